/*
 * Checks how UIFontZeqRuntimeFont::load changes Font::systemFontOfSize. Once loaded, plain system
 * fonts scale with the width of the device profile, divided by 375 when the model is exactly
 * iPhone and by 768 otherwise. Bold system fonts, fonts asked for by name and fonts made before
 * load keep the size they were given. Each check first sets the model and screen size through
 * Device::setProfile.
 */
#include "category/UIFontZeqRuntimeFont.h"
#include "platform/system/Device.h"
#include "platform/widgets/Font.h"
#include "support/TestSupport.h"

class tst_FontScaling : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Needs a font made before any load call, so it relies on running before the later slots,
    // which all call load. After load, size 15 on a 414-wide phone becomes 15 × 414 / 375 = 16.56.
    void fontsMadeBeforeTheScalingKeepTheirSize()
    {
        Device::setProfile({QStringLiteral("iPhone"), QSizeF(414, 736), 3});
        const QFont early = Font::systemFontOfSize(15);
        UIFontZeqRuntimeFont::load();
        QVERIFY(qAbs(Font::pointSize(early) - 15.0) < 0.001);
        QVERIFY(Font::pointSize(Font::systemFontOfSize(15)) > 16.0);
    }

    void plainSystemFontsScaleByWidth_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("expected");
        // Expected sizes are size × width / base: 14 × 414 / 375 = 15.456 on the phone, and 18 ×
        // 1024 / 768 = 24 on the pad. Another model at 384 gives 14 × 384 / 768 = 7, and
        // lower-case iphone gives 14 × 375 / 768 = 6.8359375.
        QTest::newRow("414-point phone") << "iPhone" << 414.0 << 14.0 << 15.456;
        QTest::newRow("375-point phone") << "iPhone" << 375.0 << 14.0 << 14.0;
        QTest::newRow("768-point pad") << "iPad" << 768.0 << 14.0 << 14.0;
        QTest::newRow("1024-point pad") << "iPad" << 1024.0 << 18.0 << 24.0;
        // Only the exact model "iPhone" is a phone; anything else scales by / 768.
        QTest::newRow("other model") << "iPod touch" << 384.0 << 14.0 << 7.0;
        QTest::newRow("model in lower case") << "iphone" << 375.0 << 14.0 << 6.8359375;
    }
    void plainSystemFontsScaleByWidth()
    {
        QFETCH(QString, model);
        QFETCH(qreal, width);
        QFETCH(qreal, size);
        QFETCH(qreal, expected);
        UIFontZeqRuntimeFont::load();
        Device::setProfile({model, QSizeF(width, 1000), 2});
        QVERIFY2(qAbs(Font::pointSize(Font::systemFontOfSize(size)) - expected) < 0.001,
                 qPrintable(QString::number(Font::pointSize(Font::systemFontOfSize(size)))));
    }

    void boldAndNamedFontsAreNotScaled()
    {
        UIFontZeqRuntimeFont::load();
        Device::setProfile({QStringLiteral("iPhone"), QSizeF(414, 736), 3});
        // The bold variant keeps both its size and its weight, while the plain system font is not
        // bold.
        QVERIFY(qAbs(Font::pointSize(Font::boldSystemFontOfSize(14)) - 14.0) < 0.001);
        QVERIFY(Font::boldSystemFontOfSize(14).bold());
        QVERIFY(qAbs(Font::pointSize(Font::fontWithName(QStringLiteral("Noto Sans CJK SC"), 14)) - 14.0) < 0.001);
        QVERIFY(!Font::systemFontOfSize(14).bold());
    }
};

PADSIGN_TEST_MAIN(tst_FontScaling)
#include "tst_FontScaling.moc"
