/*
 * Tests UIButtonExtension's button factories and title-position helper, and
 * UIButtonImageTitleSpacing's edge-inset layout. initTestCase first sets a 414-point phone profile
 * and loads the runtime font, so systemFontOfSize and plainSystemFontOfSize differ and the font
 * checks can tell them apart. Insets are written in table order top, left, bottom, right through
 * insets(). The layout tests compare both the stored insets and where the image and title rects
 * end up against those of an untouched imageTitleButton.
 */
#include "category/UIButtonExtension.h"
#include "category/UIButtonImageTitleSpacing.h"
#include "category/UIFontZeqRuntimeFont.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <memory>

using namespace TestSupport;

namespace {

// Edge insets as the table writes them: top, left, bottom, right.
QMarginsF insets(qreal top, qreal left, qreal bottom, qreal right)
{
    // QMarginsF takes left, top, right, bottom, so the table-order arguments are reordered here.
    return QMarginsF(left, top, right, bottom);
}

// A 200 x 120 button with a 40 x 30 image and the title "确定" in a 15-point font.
std::unique_ptr<Button> imageTitleButton()
{
    auto button = std::make_unique<Button>();
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGreen);
    button->setImage(image);
    button->setTitle(QStringLiteral("确定"));
    button->setTitleFont(Font::plainSystemFontOfSize(15));
    button->resize(200, 120);
    return button;
}

bool near(qreal a, qreal b)
{
    // Tolerance for rect positions computed from halves of the gap.
    return qAbs(a - b) < 0.01;
}

} // namespace

class tst_UIButtonExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // On a 414-point phone a scaled system font differs from the plain one of the same size.
        Device::setProfile(Device::Profile{QStringLiteral("iPhone"), QSizeF(414, 736), 3});
        UIFontZeqRuntimeFont::load();
        // Guards the later font checks: if both fonts were equal, matching systemFontOfSize would
        // prove nothing.
        QVERIFY(Font::systemFontOfSize(16) != Font::plainSystemFontOfSize(16));
    }

    void standardDialogButton()
    {
        // A null target and an empty action; with no parent, the unique_ptr owns the button.
        std::unique_ptr<Button> button(UIButtonExtension::buttonWithTitle("取消", QString(), nullptr, {}));
        QCOMPARE(button->title(), QStringLiteral("取消"));
        QCOMPARE(button->backgroundColor(), QColor(50, 165, 254));
        QCOMPARE(button->titleColor(Button::Normal), QColor(Qt::white));
        QCOMPARE(button->titleColor(Button::Highlighted), QColor(Qt::white));
        QCOMPARE(button->titleFont(), Font::systemFontOfSize(16));
        QVERIFY(button->image().isNull());
        // Sized to its title.
        QVERIFY(qAbs(button->width() - button->titleSize().width()) <= 1);
        QVERIFY(qAbs(button->height() - button->titleSize().height()) <= 1);
    }

    void standardButtonAction_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("targetAlive");
        QTest::addColumn<int>("runs");
        QTest::newRow("action runs on a tap") << true << true << 1;
        QTest::newRow("no action, nothing runs") << false << true << 0;
        // The action is given, but the target is destroyed before the tap.
        QTest::newRow("target gone, action dropped") << true << false << 0;
    }
    void standardButtonAction()
    {
        QFETCH(bool, withAction);
        QFETCH(bool, targetAlive);
        QFETCH(int, runs);
        QWidget window;
        window.resize(300, 200);
        auto target = std::make_unique<QObject>();
        int count = 0;
        std::function<void()> action;
        if (withAction)
            action = [&count] { ++count; };
        // Parented to the window, which deletes it at the end of the test.
        Button *button = UIButtonExtension::buttonWithTitle("确定", QString(), target.get(), action, &window);
        button->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!targetAlive)
            target.reset();
        tap(button);
        QCOMPARE(count, runs);
    }

    void edgeInsetsStyles_data()
    {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<double>("gap");
        QTest::newRow("0 image above") << 0u << 10.0;
        QTest::newRow("1 image left") << 1u << 10.0;
        QTest::newRow("2 image below") << 2u << 10.0;
        QTest::newRow("3 image right") << 3u << 10.0;
        // 7 is none of the four styles; the expected insets stay the default zero margins and the
        // rects must match an untouched button.
        QTest::newRow("7 clears") << 7u << 10.0;
        QTest::newRow("1 image left, no gap") << 1u << 0.0;
    }
    void edgeInsetsStyles()
    {
        QFETCH(unsigned, style);
        QFETCH(double, gap);
        auto button = imageTitleButton();
        const qreal iw = 40, ih = 30;
        const qreal lw = button->titleSize().width(), lh = button->titleSize().height();
        const qreal s = gap;
        // Earlier insets must not survive.
        button->setImageEdgeInsets(insets(3, 3, 3, 3));
        button->setTitleEdgeInsets(insets(3, 3, 3, 3));
        // Reference rects come from a fresh button with no insets; that temporary button is
        // destroyed at the end of each statement.
        const QRectF image0 = imageTitleButton()->imageRect();
        const QRectF title0 = imageTitleButton()->titleRect();

        UIButtonImageTitleSpacing::layoutButtonWithEdgeInsetsStyle(button.get(), style, gap);

        QMarginsF image, title;
        switch (style) {
        case 0:
            // Image above: its top inset of minus the title height minus half the gap raises it,
            // and a right inset of minus the title width centres it; the title moves left by the
            // image width and down by the image height plus half the gap.
            image = insets(-lh - s / 2, 0, 0, -lw);
            title = insets(0, -iw, -ih - s / 2, 0);
            break;
        case 1:
            // With a gap of 10, the image gets left -5 and right 5 and the title left 5 and right
            // -5, so each moves 5 outward and they end 10 apart, as the rect checks below confirm.
            image = insets(0, -s / 2, 0, s / 2);
            title = insets(0, s / 2, 0, -s / 2);
            break;
        case 2:
            image = insets(0, 0, -lh - s / 2, -lw);
            title = insets(-ih - s / 2, -iw, 0, 0);
            break;
        case 3:
            // Image right: the image moves right by the title width plus half the gap and the
            // title moves left by the image width plus half the gap, swapping their order.
            image = insets(0, lw + s / 2, 0, -lw - s / 2);
            title = insets(0, -iw - s / 2, 0, iw + s / 2);
            break;
        default:
            break;
        }
        QCOMPARE(button->imageEdgeInsets(), image);
        QCOMPARE(button->titleEdgeInsets(), title);

        // Where the two end up on the button.
        const QRectF img = button->imageRect();
        const QRectF txt = button->titleRect();
        const qreal centreX = button->width() / 2.0;
        switch (style) {
        case 0:
            QVERIFY(near(img.center().x(), centreX) && near(txt.center().x(), centreX));
            // Stacked with the image wholly above the title.
            QVERIFY(img.bottom() < txt.top());
            break;
        case 1:
            QVERIFY(near(img.left(), image0.left() - s / 2));
            QVERIFY(near(txt.left(), title0.left() + s / 2));
            QVERIFY(near(txt.left() - img.right(), s));
            break;
        case 2:
            QVERIFY(near(img.center().x(), centreX) && near(txt.center().x(), centreX));
            QVERIFY(txt.bottom() < img.top());
            break;
        case 3:
            // After the swap the image starts exactly one gap after the title ends.
            QVERIFY(near(img.left() - txt.right(), s));
            break;
        default:
            // With no recognised style, the image and title sit where an untouched button puts
            // them.
            QCOMPARE(img, image0);
            QCOMPARE(txt, title0);
        }
    }

    void titlePositionWithType_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("0: title below the image") << 0;
        QTest::newRow("1 changes nothing") << 1;
        QTest::newRow("-1 changes nothing") << -1;
        QTest::newRow("5 changes nothing") << 5;
    }
    void titlePositionWithType()
    {
        QFETCH(int, type);
        auto button = imageTitleButton();
        // Non-zero starting insets, so type 0 must replace them and any other type must leave them
        // as they are.
        const QMarginsF before = insets(1, 2, 3, 4);
        button->setImageEdgeInsets(before);
        button->setTitleEdgeInsets(before);
        const QSizeF image = button->imageRect().size();
        const QSizeF title = button->titleRect().size();
        UIButtonExtension::setTitlePositionWithType(button.get(), type);
        if (type == 0) {
            // Type 0 uses a fixed 2-point gap, with sizes measured before the call while the
            // earlier insets were still set.
            QCOMPARE(button->titleEdgeInsets(), insets(0, -image.width(), -(image.height() + 2), 0));
            QCOMPARE(button->imageEdgeInsets(), insets(-(title.height() + 2), 0, 0, -title.width()));
            QVERIFY(button->imageRect().bottom() < button->titleRect().top());
        } else {
            // Every other type, including negative and out-of-range ones, leaves both insets
            // unchanged.
            QCOMPARE(button->titleEdgeInsets(), before);
            QCOMPARE(button->imageEdgeInsets(), before);
        }
    }

    void plainFactories()
    {
        std::unique_ptr<Button> a(
            UIButtonExtension::buttonWithTitleColor("重试", QColor(51, 51, 51), 14, QString(), QString()));
        QCOMPARE(a->title(), QStringLiteral("重试"));
        QCOMPARE(a->titleColor(), QColor(51, 51, 51));
        QCOMPARE(a->titleFont(), Font::systemFontOfSize(14));
        QCOMPARE(a->backgroundColor(), QColor(Qt::transparent));
        QVERIFY(a->image().isNull() && a->backgroundImage().isNull());

        // The two-argument colour factory takes a Qt::GlobalColor and still gives no background
        // image for an empty string.
        std::unique_ptr<Button> b(UIButtonExtension::buttonWithTitleTitleColor("返回", Qt::red, QString()));
        QCOMPARE(b->title(), QStringLiteral("返回"));
        QCOMPARE(b->titleColor(), QColor(Qt::red));
        QVERIFY(b->backgroundImage().isNull());
    }
};

PADSIGN_TEST_MAIN(tst_UIButtonExtension)
#include "tst_UIButtonExtension.moc"
