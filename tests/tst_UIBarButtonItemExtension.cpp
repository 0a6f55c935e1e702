/*
 * Tests UIBarButtonItemExtension::itemWithImage. It builds a BarButtonItem whose custom view is a
 * Button with the first image as its normal background and the second as its highlighted one. The
 * block runs on a tap only while the target object lives. BarScene gives a phone-wide window whose
 * NavigationBar shows one NavigationItem. The tests set that item's left bar button item, check
 * that the custom view takes the bar's own left button's place, and check that the item, not the
 * bar, owns the view.
 */
#include "category/UIBarButtonItemExtension.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/NavigationBar.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QToolButton>

using namespace TestSupport;

namespace {

// A phone-wide window holding a navigation bar.
struct BarScene
{
    BarScene()
    {
        window.resize(375, 100);
        bar = new NavigationBar(&window);
        // The bar sits 20 points down at its own height, across the window's full 375 width.
        bar->setGeometry(0, 20, 375, NavigationBar::kHeight);
        item = new NavigationItem(&window);
        item->setTitle(QStringLiteral("签名"));
        bar->setItem(item);
        window.show();
    }
    QWidget window;
    NavigationBar *bar = nullptr;
    NavigationItem *item = nullptr;
};

} // namespace

class tst_UIBarButtonItemExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemIsAButtonWithBothBackgrounds()
    {
        const BarButtonItem item = UIBarButtonItemExtension::itemWithImage(
            QStringLiteral("guwennormal"), QStringLiteral("guwenselect"), nullptr, [] {});
        // The item's custom view is a Button; the cast gives null if it is anything else.
        auto *button = qobject_cast<Button *>(item.customView.get());
        QVERIFY(button);
        QVERIFY(!item.isNull());
        QVERIFY(!button->backgroundImage(Button::Normal).isNull());
        QCOMPARE(button->backgroundImage(Button::Normal), Image::named(QStringLiteral("guwennormal")));
        QCOMPARE(button->backgroundImage(Button::Highlighted), Image::named(QStringLiteral("guwenselect")));
        // The two backgrounds differ, so a pressed button looks different from a resting one.
        QVERIFY(button->backgroundImage(Button::Normal) != button->backgroundImage(Button::Highlighted));
    }

    void shownInTheBarAndTapped_data()
    {
        QTest::addColumn<bool>("targetAlive");
        QTest::addColumn<int>("runs");
        QTest::newRow("target alive: runs") << true << 1;
        QTest::newRow("target gone: dropped") << false << 0;
    }
    void shownInTheBarAndTapped()
    {
        QFETCH(bool, targetAlive);
        QFETCH(int, runs);
        BarScene scene;
        auto target = std::make_unique<QObject>();
        int count = 0;
        scene.item->setLeftBarButtonItem(UIBarButtonItemExtension::itemWithImage(
            QStringLiteral("guwennormal"), QStringLiteral("guwenselect"), target.get(),
            [&count] { ++count; }));
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QWidget *view = scene.item->leftBarButtonItem().customView.get();
        // Set as the left item, the custom view is moved into the bar and takes the geometry of
        // the bar's own left button, which is hidden.
        QCOMPARE(view->parentWidget(), scene.bar);
        QVERIFY(view->isVisible());
        QVERIFY(!scene.bar->leftButton()->isVisible());
        QCOMPARE(view->geometry(), scene.bar->leftButton()->geometry());
        screenshot(&scene.window, QStringLiteral("bar_item_custom_view"));
        // When the target is gone before the tap, the block is dropped and count stays 0.
        if (!targetAlive)
            target.reset();
        tap(view);
        QCOMPARE(count, runs);
    }

    void replacedItemLeavesTheBar()
    {
        BarScene scene;
        scene.item->setLeftBarButtonItem(UIBarButtonItemExtension::itemWithImage(
            QStringLiteral("guwennormal"), QStringLiteral("guwenselect"), nullptr, [] {}));
        QPointer<QWidget> view = scene.item->leftBarButtonItem().customView.get();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // An item given an image name and a block uses the bar's own left button again.
        scene.item->setLeftBarButtonItem({QStringLiteral("backimg"), [] {}});
        QVERIFY(scene.bar->leftButton()->isVisible());
        // The replaced item owned its view: it goes once released.
        QVERIFY(QTest::qWaitFor([&] { return view.isNull(); }, 2000));
    }

    void viewOutlivesTheBar()
    {
        BarScene scene;
        const BarButtonItem item = UIBarButtonItemExtension::itemWithImage(
            QStringLiteral("guwennormal"), QStringLiteral("guwenselect"), nullptr, [] {});
        // The local item keeps its custom view alive after the bar is deleted.
        scene.item->setLeftBarButtonItem(item);
        QPointer<QWidget> view = item.customView.get();
        QCOMPARE(view->parentWidget(), scene.bar);
        delete scene.bar;
        // Processing events lets any deferred deletion happen before the view is checked.
        QCoreApplication::processEvents();
        // Still the item's: a bar only borrows it.
        QVERIFY(!view.isNull());
        QVERIFY(!view->isVisible());
    }
};

PADSIGN_TEST_MAIN(tst_UIBarButtonItemExtension)
#include "tst_UIBarButtonItemExtension.moc"
