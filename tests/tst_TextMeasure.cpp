#include "platform/widgets/TextMeasure.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QTest>

namespace {

QFont testFont()
{
    QFont font;
    font.setPixelSize(16);
    return font;
}

} // namespace

class tst_TextMeasure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTextHasNoSize()
    {
        QCOMPARE(measuredTextSize(QString(), testFont()), QSizeF(0, 0));
        QCOMPARE(measuredTextSize(QString(), testFont(), 100), QSizeF(0, 0));
    }

    void oneLineIsItsAdvanceWide()
    {
        const QFontMetricsF metrics(testFont());
        const QString text = QStringLiteral("Uploading 3/5");
        const QSizeF size = measuredTextSize(text, testFont());
        QVERIFY2(qAbs(size.width() - metrics.horizontalAdvance(text)) < 1,
                 qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - metrics.height()) < 1, qPrintable(QString::number(size.height())));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<int>("minLines");
        QTest::addColumn<int>("maxLines");
        const QString words = QStringLiteral("sign here please ").repeated(12).trimmed();
        QTest::newRow("a line break, no limit") << "第一行\n第二行"
                                                << "第一行" << qreal(3.4028234663852886e38) << 2 << 2;
        QTest::newRow("two line breaks, wide limit") << "a\nb\nc"
                                                     << "a" << qreal(500) << 3 << 3;
        QTest::newRow("long text, no limit: one line")
            << words << "sign" << qreal(3.4028234663852886e38) << 1 << 1;
        // About 1000 points of words in lines of at most 120.
        QTest::newRow("long text wraps at 120") << words << "sign" << qreal(120) << 8 << 24;
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QString, oneLine);
        QFETCH(qreal, maxWidth);
        QFETCH(int, minLines);
        QFETCH(int, maxLines);
        const qreal lineHeight = measuredTextSize(oneLine, testFont()).height();
        const QSizeF size = measuredTextSize(text, testFont(), maxWidth);
        QVERIFY2(size.width() > 0 && size.width() <= maxWidth, qPrintable(QString::number(size.width())));
        // Lines are a line's height apart, give or take the layout's rounding.
        QVERIFY2(size.height() >= minLines * lineHeight - 0.5, qPrintable(QString::number(size.height())));
        QVERIFY2(size.height() <= maxLines * (lineHeight + 1), qPrintable(QString::number(size.height())));
    }

    void hugeDefaultWidthMeasuresLikeAWideLimit()
    {
        // The default width must not overflow the layout: the same answer as any limit wider than the text.
        const QString text = QStringLiteral("很长的一行文字，").repeated(200);
        const QSizeF unlimited = measuredTextSize(text, testFont());
        QCOMPARE(unlimited, measuredTextSize(text, testFont(), 1.0e6));
        QVERIFY(unlimited.width() > 10000);
        QCOMPARE(unlimited.height(), measuredTextSize(QStringLiteral("很长"), testFont()).height());
    }
};

PADSIGN_TEST_MAIN(tst_TextMeasure)

#include "tst_TextMeasure.moc"
