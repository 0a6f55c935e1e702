/*
 * Checks the order in which the KQ base classes call their subclass hooks. RecordingScreen and
 * RecordingView append to the shared journal, which init() clears before each test, and the tests
 * compare the journal with the expected sequence. PageSizeModel records what its initialiser saw.
 * The controller tests push screens through an AppHarness navigation stack, and the last one taps
 * the back button and waits for the pop to finish.
 */
#include "base/KQView.h"
#include "base/KQViewController.h"
#include "base/KQViewModel.h"
#include "common/LZNavigationController.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/Window.h"
#include "support/TestSupport.h"

#include <QToolButton>

using namespace TestSupport;

namespace {

// Shared by every recording class in this file; it stays per test only because init() clears it.
QStringList journal;

class RecordingScreen final : public KQViewController
{
public:
    using KQViewController::KQViewController;
    QString titleSeenByHooks;

    void viewDidLoad() override
    {
        journal << "viewDidLoad:before-base";
        KQViewController::viewDidLoad();
        // Set after the base call, so a hook that reads the title sees it only if it runs after
        // this whole method.
        navigationItem()->setTitle(QStringLiteral("Orders"));
        journal << "viewDidLoad:after-base";
    }
    void kq_addSubviews() override
    {
        titleSeenByHooks = navigationItem()->title();
        journal << "kq_addSubviews";
    }
    void kq_bindViewModel() override { journal << "kq_bindViewModel"; }
};

class RecordingView final : public KQView
{
public:
    explicit RecordingView(QWidget *parent = nullptr) : KQView(parent) { journal << "frame initialiser"; }
    // Delegates to the frame initialiser, so both construction paths log it exactly once; the
    // model is not used.
    RecordingView(QObject *viewModel, QWidget *parent = nullptr) : RecordingView(parent)
    {
        Q_UNUSED(viewModel);
    }
    void kq_setSubViews() override { journal << "kq_setSubViews"; }
    void kq_bindViewModel() override { journal << "kq_bindViewModel"; }
};

class PageSizeModel final : public KQViewModel
{
public:
    explicit PageSizeModel(QObject *parent = nullptr) : KQViewModel(parent) {}
    int pageSize = 0;
    // Starts at -1 so a row can tell an initialiser that never ran from one that ran before the
    // defaults were set, which would leave 0.
    int pageSizeSeenByInitialiser = -1;

    void kq_initialize() override { pageSize = 10; }
    KQViewModel *initWithModel(const QVariant &model) override
    {
        pageSizeSeenByInitialiser = pageSize;
        return KQViewModel::initWithModel(model);
    }
};

} // namespace

class tst_KQBases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { journal.clear(); }

    void controllerHooksRunAfterTheWholeViewDidLoadChain()
    {
        AppHarness app;
        auto screen = ViewController::make<RecordingScreen>();
        QVERIFY(journal.isEmpty()); // nothing runs before the screen loads
        app.navigation()->pushViewController(screen, false);
        // Pushing loads the view: the subclass's whole viewDidLoad, including the part after the
        // base call, comes before the two hooks.
        QCOMPARE(journal, QStringList({"viewDidLoad:before-base", "viewDidLoad:after-base", "kq_addSubviews",
                                       "kq_bindViewModel"}));
        QCOMPARE(screen->titleSeenByHooks, QStringLiteral("Orders"));

        // Loading happens once: showing the screen again runs no hook.
        app.navigation()->popViewControllerAnimated(false);
        app.navigation()->pushViewController(screen, false);
        // Still the four entries from the first push.
        QCOMPARE(journal.size(), 4);
    }

    void viewHooks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");
        const QStringList hooks{"frame initialiser", "kq_setSubViews", "kq_bindViewModel"};
        QTest::newRow("init") << "init" << hooks;
        QTest::newRow("initWithViewModel") << "initWithViewModel" << hooks;
        // Plain construction runs the constructor only; the hooks come from the init and
        // initWithViewModel factories.
        QTest::newRow("frame initialiser alone") << "direct" << QStringList{"frame initialiser"};
    }
    void viewHooks()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        QObject model;
        std::unique_ptr<RecordingView> view;
        if (how == "init")
            view.reset(KQView::init<RecordingView>());
        else if (how == "initWithViewModel")
            view.reset(KQView::initWithViewModel<RecordingView>(&model));
        else
            view = std::make_unique<RecordingView>();
        QCOMPARE(journal, expected);
    }

    void viewModelDefaultsAreSetBeforeTheInitialiser()
    {
        std::unique_ptr<PageSizeModel> model(KQViewModel::alloc<PageSizeModel>());
        model->initWithModel(QVariant());
        // kq_initialize set 10 before initWithModel ran, so the initialiser saw the default rather
        // than 0.
        QCOMPARE(model->pageSizeSeenByInitialiser, 10);
        QCOMPARE(model->pageSize, 10);
    }

    void backButtonOnlyOnPushedScreens()
    {
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        // The harness starts with one controller on the stack, and it has no back button; two
        // pushes make three.
        QVERIFY(nav->topViewController()->navigationItem()->leftBarButtonItem().isNull());

        auto first = ViewController::make<RecordingScreen>();
        auto second = ViewController::make<RecordingScreen>();
        nav->pushViewController(first, false);
        nav->pushViewController(second, false);
        QCOMPARE(second->navigationItem()->leftBarButtonItem().imageName, QStringLiteral("backimg"));
        QCOMPARE(nav->viewControllers().size(), 3);

        // The bar shows on pushed screens (the home screen hides it only for itself).
        nav->setNavigationBarHidden(false, false);
        auto *back = find<QToolButton>(app.window(), "leftBarButton");
        QVERIFY(back && back->isVisible());
        tap(back);
        // The pop may still be transitioning after the tap, so the counts are checked once the
        // transition ends.
        QVERIFY(waitFor([&] { return !nav->isTransitioning(); }));
        QCOMPARE(nav->viewControllers().size(), 2);
        QCOMPARE(nav->topViewController(), first.get());
    }
};

PADSIGN_TEST_MAIN(tst_KQBases)
#include "tst_KQBases.moc"
