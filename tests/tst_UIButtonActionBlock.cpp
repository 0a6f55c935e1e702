/*
 * Tests that a block attached to a Button through UIButtonActionBlock runs on real taps, receives
 * the tapped button, replaces rather than stacks on a second add, can be stored without listening
 * to taps, and is released with the button. Each tap test builds a fresh TapScene and waits for
 * its window to be exposed before tapping, since taps travel through the shown window.
 */
#include "category/UIButtonActionBlock.h"
#include "platform/widgets/Button.h"
#include "support/TestSupport.h"

#include <QPointer>

using namespace TestSupport;

namespace {

// A shown window with one button in it, so that taps travel the real way.
struct TapScene
{
    TapScene()
    {
        window.resize(300, 200);
        // Parented to the window, which deletes the button when the scene goes out of scope.
        button = new Button(&window);
        button->setTitle(QStringLiteral("确定"));
        // The geometry keeps the whole button inside the 300 x 200 window so a tap reaches it.
        button->setGeometry(20, 20, 120, 44);
        window.show();
    }
    QWidget window;
    Button *button = nullptr;
};

} // namespace

class tst_UIButtonActionBlock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tapRunsTheBlockWithTheButton()
    {
        TapScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // Before any add, actionBlock reports no stored block.
        QVERIFY(!UIButtonActionBlock::actionBlock(scene.button));
        QList<Button *> senders;
        UIButtonActionBlock::addActionBlock(scene.button, [&senders](Button *b) { senders.append(b); });
        QVERIFY(UIButtonActionBlock::actionBlock(scene.button));
        tap(scene.button);
        // The block receives the tapped button itself, once per tap.
        QCOMPARE(senders, QList<Button *>{scene.button});
        tap(scene.button);
        QCOMPARE(senders.size(), 2);
    }

    void storingAloneDoesNotListenToTaps()
    {
        TapScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        int runs = 0;
        // setActionBlock only stores the block; the zero count after a real tap shows it does not
        // connect to taps the way addActionBlock does.
        UIButtonActionBlock::setActionBlock(scene.button, [&runs](Button *) { ++runs; });
        tap(scene.button);
        QCOMPARE(runs, 0);
        // Called by hand it runs the stored block.
        UIButtonActionBlock::btnTapped(scene.button);
        QCOMPARE(runs, 1);
    }

    void addingAgainReplacesWithoutDoubling()
    {
        TapScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        int first = 0;
        int second = 0;
        UIButtonActionBlock::addActionBlock(scene.button, [&first](Button *) { ++first; });
        // A second add must replace the first block without a second connection: a doubled
        // connection would leave second at 2, and a kept first block would leave first at 1.
        UIButtonActionBlock::addActionBlock(scene.button, [&second](Button *) { ++second; });
        tap(scene.button);
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
    }

    void tappedWithoutBlockDoesNothing()
    {
        TapScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // An empty function is stored; taps, manual calls and a null button must all pass without
        // invoking anything.
        UIButtonActionBlock::addActionBlock(scene.button, {});
        tap(scene.button);
        UIButtonActionBlock::btnTapped(scene.button);
        UIButtonActionBlock::btnTapped(nullptr);
        QVERIFY(!UIButtonActionBlock::actionBlock(nullptr));
    }

    void blockReplacingItselfWhileItRuns()
    {
        TapScene scene;
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        // The use count of token shows whether the first block's captures are freed once that
        // block has replaced itself.
        auto token = std::make_shared<int>(7);
        int seen = 0;
        int laterRuns = 0;
        UIButtonActionBlock::addActionBlock(scene.button, [token, &seen, &laterRuns](Button *b) {
            UIButtonActionBlock::setActionBlock(b, [&laterRuns](Button *) { ++laterRuns; });
            // Still alive: the running block is a copy.
            seen = *token;
        });
        tap(scene.button);
        QCOMPARE(seen, 7);
        // After the run only the local reference remains, so the replaced block and its capture of
        // token are gone.
        QCOMPARE(token.use_count(), 1);
        tap(scene.button);
        QCOMPARE(laterRuns, 1);
    }

    void blockGoesWithTheButton()
    {
        auto token = std::make_shared<int>(1);
        auto *button = new Button;
        UIButtonActionBlock::addActionBlock(button, [token](Button *) {});
        // One reference held by the stored block's copy of the lambda, one by the local token.
        QCOMPARE(token.use_count(), 2);
        delete button;
        // Deleting the button frees the stored block with it.
        QCOMPARE(token.use_count(), 1);
    }
};

PADSIGN_TEST_MAIN(tst_UIButtonActionBlock)
#include "tst_UIButtonActionBlock.moc"
