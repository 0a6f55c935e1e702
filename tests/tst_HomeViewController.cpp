/*
 * Drives the home screen through a test app harness and checks three things: where the three entry
 * buttons and the version label sit on phone and pad screens, how design sizes scale on a larger
 * phone, and what happens when the web entry is tapped with no server address stored. The last
 * tests tap an entry or a back button twice while the navigation slide is still running, and
 * expect exactly one screen to be pushed or popped. Widgets are found by object name, and frames
 * are taken in the window's coordinates.
 */
#include "app/HomeViewController.h"
#include "common/LZNavigationController.h"
#include "platform/system/UserDefaults.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/Window.h"
#include "support/FrameClock.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"
#include "workorders/LoginViewController.h"

#include <QLabel>

using namespace TestSupport;

class tst_HomeViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data() { addDeviceRows(); }
    void layout()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        Window *window = app.window();
        // These are the design screens. Layout values are used unscaled only on these two sizes.
        const QSizeF screen = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        QCOMPARE(QSizeF(window->size()), screen);
        // The home screen hides the navigation bar, so the buttons are laid out against the full
        // window height.
        QVERIFY(app.navigation()->navigationBar()->isHidden());

        auto *inspection = find<Button>(window, "inspectionEntry");
        auto *advisor = find<Button>(window, "advisorEntry");
        auto *web = find<Button>(window, "webEntry");
        QVERIFY(inspection && advisor && web);
        // Each entry button must carry this exact tag value.
        QCOMPARE(inspection->tag(), 2);
        QCOMPARE(advisor->tag(), 1);
        QCOMPARE(web->tag(), 3);

        // Design sizes on the device's own design screen are taken as they stand.
        const QSizeF entry = phone ? QSizeF(220, 90) : QSizeF(315, 130);
        const qreal gap = 20;
        const QRectF inspectionFrame = frameIn(inspection);
        QCOMPARE(inspectionFrame.size(), entry);
        // The inspection entry is centred on the screen, and the other two are placed relative to
        // it.
        QVERIFY(qAbs(inspectionFrame.center().x() - screen.width() / 2) <= 1);
        QVERIFY(qAbs(inspectionFrame.center().y() - screen.height() / 2) <= 1);
        const QRectF advisorFrame = frameIn(advisor);
        QCOMPARE(advisorFrame.size(), entry);
        // The advisor entry sits above the inspection entry with a 20-point gap, within one point
        // of rounding.
        QVERIFY(qAbs(advisorFrame.bottom() + 1 + gap - inspectionFrame.top()) <= 1);
        QCOMPARE(advisorFrame.center().x(), inspectionFrame.center().x());
        const QRectF webFrame = frameIn(web);
        QVERIFY(qAbs(webFrame.top() - (inspectionFrame.bottom() + 1 + gap)) <= 1);
        QCOMPARE(webFrame.center().x(), inspectionFrame.center().x());

        auto *version = find<QLabel>(window, "versionLabel");
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("V%1_%2").arg(PADSIGN_SHORT_VERSION, PADSIGN_BUILD_NUMBER));
        const QRectF versionFrame = frameIn(version);
        QVERIFY(qAbs(versionFrame.center().x() - screen.width() / 2) <= 1);
        // The version label's bottom edge sits 15 points above the bottom of the screen.
        QVERIFY(qAbs(screen.height() - (versionFrame.bottom() + 1) - 15) <= 1);
        QCOMPARE(version->palette().color(QPalette::WindowText), QColor(51, 51, 51));

        VERIFY_NO_FAULT(labelsNotPlainIn(window)); // no text on the screen is read as markup

        screenshot(window, phone ? "home-phone" : "home-pad");
    }

    void scaledDesignUnitsOnALargerPhone()
    {
        // A 414 x 736 phone scales horizontal values by 414/375 and vertical ones by 736/667.
        AppHarness app(Device::Profile{QStringLiteral("iPhone"), QSizeF(414, 736), 3});
        auto *inspection = find<Button>(app.window(), "inspectionEntry");
        const QRectF frame = frameIn(inspection);
        // 220 × 414 / 375 is about 242.88 and 90 × 736 / 667 is about 99.31, each checked to
        // within one point.
        QVERIFY(qAbs(frame.width() - 220 * 414.0 / 375) <= 1);
        QVERIFY(qAbs(frame.height() - 90 * 736.0 / 667) <= 1);
    }

    void webEntryWithoutAnAddressAsksForOne_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("nothing stored") << QVariant();
        // A missing value and an empty string must both count as no address.
        QTest::newRow("empty address") << QVariant(QStringLiteral(""));
    }
    void webEntryWithoutAnAddressAsksForOne()
    {
        QFETCH(QVariant, stored);
        // The address is stored before the harness starts, so the home screen reads this value.
        UserDefaults::standard().setObject(stored, QStringLiteral("socketaddress"));
        AppHarness app;
        const qsizetype depth = app.navigation()->viewControllers().size();
        tap(find<Button>(app.window(), "webEntry"));
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("请先在顾问/质检 中设置服务器地址"));
        // Gives a push time to begin, if one were wrongly started, before the stack depth is
        // compared.
        QTest::qWait(50);
        QCOMPARE(app.navigation()->viewControllers().size(), depth);
        // Closes the info HUD that the tap raised.
        KQHUDDismiss();
    }

    // A hurried double tap: the second tap lands while the first screen slides in.
    void doubleTapOpensOneScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("finger");
        // Each of the three entries gets a mouse row and a finger row, six rows in all.
        for (const char *entry : {"advisorEntry", "inspectionEntry", "webEntry"}) {
            QTest::addRow("%s, mouse", entry) << QString::fromLatin1(entry) << false;
            QTest::addRow("%s, finger", entry) << QString::fromLatin1(entry) << true;
        }
    }
    void doubleTapOpensOneScreen()
    {
        QFETCH(QString, entry);
        QFETCH(bool, finger);
        // A stored address makes the web entry open a screen instead of showing the info HUD.
        UserDefaults::standard().setObject(QStringLiteral("127.0.0.1"), QStringLiteral("socketaddress"));
        // Frame by frame: however late the second tap comes on a busy machine, the slide is still on.
        const FrameClock frames;
        AppHarness app;
        const qsizetype depth = app.navigation()->viewControllers().size();
        auto *button = find<Button>(app.window(), entry);
        finger ? fingerTap(button) : tap(button);
        // Confirms the slide has started, so the second tap really arrives during the transition.
        QVERIFY(app.navigation()->isTransitioning());
        finger ? fingerTap(button) : tap(button);
        // Waits up to 30 seconds for the slide to finish, because frames are paced by the frame
        // clock.
        QVERIFY(waitFor([&] { return !app.navigation()->isTransitioning(); }, 30000));
        // Exactly one screen was pushed, so the second tap had no effect.
        QCOMPARE(app.navigation()->viewControllers().size(), depth + 1);
    }

    // The same for the way back: a double tap on a back button leaves one screen only.
    void doubleTapOnBackLeavesOneScreen()
    {
        const FrameClock frames;
        AppHarness app;
        const qsizetype depth = app.navigation()->viewControllers().size();
        // Two login screens are pushed without animation, so the top one has a back button and one
        // pop leaves depth + 1.
        for (int i = 0; i < 2; ++i)
            app.navigation()->pushViewController(ViewController::make<LoginViewController>(), false);
        auto *back = find<Button>(app.navigation()->topViewController(), "backbtn");
        // The back button is tapped only once it is shown, so the first tap starts a pop.
        QVERIFY(waitFor([&] { return back->isVisible(); }));
        tap(back);
        QVERIFY(app.navigation()->isTransitioning());
        tap(back);
        QVERIFY(waitFor([&] { return !app.navigation()->isTransitioning(); }, 30000));
        // Only one pop happened; a second would have returned the stack to its starting depth.
        QCOMPARE(app.navigation()->viewControllers().size(), depth + 1);
    }
};

PADSIGN_TEST_MAIN(tst_HomeViewController)
#include "tst_HomeViewController.moc"
