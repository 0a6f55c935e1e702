/*
 * Checks the global progress overlay driven by the KQHUD functions: how long toasts stay, which
 * form replaces which, calls made from another thread, touches held behind the overlay, its size
 * and font, and that message text is drawn literally. Rows name calls as "kind:text" strings, and
 * call() turns each one into a single KQHUD function, so a row can list a sequence. Each test
 * builds its own AppHarness and reads the overlay through hudForm, hudText and hudVisible.
 * cleanup() dismisses whatever is left, so the next test starts with no overlay.
 */
#include "base/KQHUDTool.h"
#include "common/LZNavigationController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/ViewProgressHUD.h"
#include "platform/widgets/Window.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QTimer>

#include <thread>

using namespace TestSupport;
using Form = ProgressHUD::Form;

// Registered so the data tables can carry these types as columns for QFETCH.
Q_DECLARE_METATYPE(ProgressHUD::Form)
Q_DECLARE_METATYPE(Device::Profile)

namespace {

// One HUD call by name, so that tables can list sequences of calls.
void call(const QString &step)
{
    // The kind is the text before the first colon. The text is everything after it, further colons
    // included, so messages that contain colons reach the overlay whole. A step with no colon,
    // such as "dismiss", gets an empty text.
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString text = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("success"))
        KQHUDShowSuccess(text);
    else if (kind == QLatin1String("info"))
        KQHUDShowInfo(text);
    else if (kind == QLatin1String("error"))
        KQHUDShowError(text);
    else if (kind == QLatin1String("loading"))
        KQHUDShowLoading(text);
    else if (kind == QLatin1String("progress"))
        KQHUDShowProgress(text, 0.25);
    else if (kind == QLatin1String("dismiss"))
        KQHUDDismiss();
    else
        qFatal("unknown step %s", qPrintable(step));
}

} // namespace

class tst_KQHUDTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // Runs after every test function, so a leftover toast or spinner does not hold touches or
        // change hudForm() in the next test. processEvents lets a queued change take effect.
        KQHUDDismiss();
        QCoreApplication::processEvents();
    }

    void toastDuration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("empty") << QString() << 2.0;
        QTest::newRow("10 characters") << QString(10, QLatin1Char('a')) << 2.0;
        QTest::newRow("25 characters") << QString(25, QChar(0x5B57)) << 2.0;
        // The rows bear out two seconds for up to 25 UTF-16 units and 0.06 s for each unit beyond
        // that: 26 units give 2.06, and 40 give 2 + 15 × 0.06 = 2.9.
        QTest::newRow("26 characters") << QString(26, QChar(0x5B57)) << 2.06;
        QTest::newRow("40 characters") << QString(40, QLatin1Char('x')) << 2.9;
        // Characters outside the basic plane count as two UTF-16 units each.
        QTest::newRow("20 emoji = 40 units") << QString::fromUtf8("😀").repeated(20) << 2.9;
    }
    void toastDuration()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        // Compared within 1e-9 rather than exactly, since values such as 2.06 need not come out
        // bit for bit equal. The failure message prints the actual duration.
        QVERIFY2(qAbs(ProgressHUD::displayDurationForString(text) - seconds) < 1e-9,
                 qPrintable(QString::number(ProgressHUD::displayDurationForString(text))));
    }

    void toastHidesItself_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stillShowingAtMs");
        QTest::addColumn<int>("goneByMs");
        // Each row brackets the toast's end. 10 characters last 2 s, so the check at 1800 ms
        // should still see the toast and the one at 2400 ms should not. 40 characters last 2.9 s
        // and are checked at 2700 and 3300.
        QTest::newRow("info, 10 characters: 2 s") << "info" << 10 << 1800 << 2400;
        QTest::newRow("error, 40 characters: 2.9 s") << "error" << 40 << 2700 << 3300;
        QTest::newRow("success, 25 characters: 2 s") << "success" << 25 << 1800 << 2400;
    }
    void toastHidesItself()
    {
        QFETCH(QString, kind);
        QFETCH(int, length);
        QFETCH(int, stillShowingAtMs);
        QFETCH(int, goneByMs);
        AppHarness app;
        // Timers of the same thread fire in the order they fall due, however late a busy machine
        // runs them: one started before the toast and due before its end sees it showing, one started
        // after it and due after its end sees it gone.
        int stillShowing = -1;
        // Both start at -1, so a timer that never fired fails its comparison with 1.
        int gone = -1;
        const QObject checks; // ends the checks with the test, should it stop early
        QTimer::singleShot(stillShowingAtMs, Qt::PreciseTimer, &checks, [&] { stillShowing = hudVisible(); });
        call(kind + QLatin1Char(':') + QString(length, QLatin1Char('m')));
        QVERIFY(hudVisible());
        QTimer::singleShot(goneByMs, Qt::PreciseTimer, &checks, [&] { gone = !hudVisible(); });
        // The wait allows ten seconds beyond the later check for a slow machine.
        QVERIFY(waitFor([&] { return gone != -1; }, goneByMs + 10000));
        QCOMPARE(stillShowing, 1);
        QCOMPARE(gone, 1);
        // A toast that has hidden itself also leaves no form behind.
        QCOMPARE(hudForm(), Form::None);
    }

    void spinnerAndRingStay_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Form>("form");
        QTest::newRow("spinner") << QStringList{"loading:正在加载"} << Form::Loading;
        QTest::newRow("ring") << QStringList{"progress:上传中"} << Form::Progress;
        // The toast's own timer must not hide what replaced it.
        QTest::newRow("spinner after a toast")
            << QStringList{"error:失败", "loading:正在加载"} << Form::Loading;
        QTest::newRow("ring after a toast")
            << QStringList{"success:成功", "progress:上传中"} << Form::Progress;
    }
    void spinnerAndRingStay()
    {
        QFETCH(QStringList, steps);
        QFETCH(Form, form);
        AppHarness app;
        for (const QString &step : steps)
            call(step);
        // 2.3 s outlasts the 2 s of every short toast in these rows, so the form checked is the
        // one that stayed.
        QVERIFY(waitPast(2300)); // past any toast's 2 s of the steps
        QCOMPARE(hudForm(), form);
        QVERIFY(hudVisible());
        KQHUDDismiss();
        // Dismissing hides the overlay at once, with no event loop run in between.
        QVERIFY(!hudVisible());
    }

    void replacement_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("text");
        QTest::newRow("error replaces spinner")
            << QStringList{"loading:正在加载", "error:网络错误"} << Form::Error << "网络错误";
        QTest::newRow("spinner replaces toast")
            << QStringList{"info:提示", "loading:正在加载"} << Form::Loading << "正在加载";
        QTest::newRow("ring replaces spinner")
            << QStringList{"loading:a", "progress:b"} << Form::Progress << "b";
        QTest::newRow("toast replaces toast") << QStringList{"success:a", "info:b"} << Form::Info << "b";
        QTest::newRow("dismiss hides a toast") << QStringList{"success:a", "dismiss"} << Form::None << "";
        QTest::newRow("dismiss hides the ring") << QStringList{"progress:a", "dismiss"} << Form::None << "";
    }
    void replacement()
    {
        QFETCH(QStringList, steps);
        QFETCH(Form, form);
        QFETCH(QString, text);
        AppHarness app;
        // On the main thread every call takes effect before it returns.
        for (const QString &step : steps)
            call(step);
        QCOMPARE(hudForm(), form);
        QCOMPARE(hudText(), text);
        // The overlay is visible exactly when a form is left; the dismiss rows expect no form and
        // an empty text.
        QCOMPARE(hudVisible(), form != Form::None);
    }

    void progressFraction()
    {
        AppHarness app;
        KQHUDShowProgress(QStringLiteral("上传中"), 0.375);
        // 0.375 is exact in binary, so the stored float can be compared exactly.
        QCOMPARE(ProgressHUD::shared()->progress(), 0.375f);
        QCOMPARE(hudForm(), Form::Progress);
    }

    void backgroundThreadCalls_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Form>("form");
        QTest::addColumn<QString>("text");
        QTest::newRow("spinner then dismiss ends hidden")
            << QStringList{"loading:正在加载", "dismiss"} << Form::None << "";
        QTest::newRow("order kept: last toast wins")
            << QStringList{"loading:a", "error:b", "info:c"} << Form::Info << "c";
        QTest::newRow("order kept: spinner after toast")
            << QStringList{"info:c", "loading:a"} << Form::Loading << "a";
    }
    void backgroundThreadCalls()
    {
        QFETCH(QStringList, steps);
        QFETCH(Form, form);
        QFETCH(QString, text);
        AppHarness app;
        KQHUDShowSuccess(QStringLiteral("before"));
        // The steps are captured by value, so the worker owns its own copy.
        std::thread worker([steps] {
            for (const QString &step : steps)
                call(step);
        });
        worker.join();
        // The calls returned before the overlay changed.
        QCOMPARE(hudForm(), Form::Success);
        QCOMPARE(hudText(), QStringLiteral("before"));
        // Waiting runs the event loop until the worker's calls have all been applied in order; the
        // last of them decides the form and text.
        QVERIFY(waitFor([&] { return hudForm() == form && hudText() == text; }, 30000));
        // One more pass shows that nothing still queued changes the result.
        QCoreApplication::processEvents();
        QCOMPARE(hudForm(), form);
        QCOMPARE(hudVisible(), form != Form::None);
    }

    void touchesBehindAreBlocked_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("touch");
        QTest::newRow("success, click") << "success:好" << false;
        QTest::newRow("info, click") << "info:提示" << false;
        QTest::newRow("error, click") << "error:错" << false;
        QTest::newRow("spinner, click") << "loading:正在加载" << false;
        QTest::newRow("ring, click") << "progress:上传" << false;
        QTest::newRow("spinner, touch") << "loading:正在加载" << true;
        QTest::newRow("info, touch") << "info:提示" << true;
    }
    void touchesBehindAreBlocked()
    {
        QFETCH(QString, step);
        QFETCH(bool, touch);
        AppHarness app;
        // A button far from the box in the middle, so that only the clear mask lies over it.
        auto *button = new Button(app.window());
        button->setTitle(QStringLiteral("behind"));
        button->setGeometry(20, 20, 120, 60);
        button->show();
        QSignalSpy clicked(button, &Button::clicked);
        // Made once and kept for all rows, since the test needs only one touch device.
        static QPointingDevice *device = QTest::createTouchDevice();
        auto hit = [&] {
            if (touch) {
                // Touch events take window coordinates, so the button's centre is mapped from the
                // button's own coordinates.
                const QPoint at = button->mapTo(app.window(), button->rect().center());
                QTest::touchEvent(app.window()->windowHandle(), device).press(0, at);
                QTest::touchEvent(app.window()->windowHandle(), device).release(0, at);
            } else {
                tap(button);
            }
            QCoreApplication::processEvents();
        };

        call(step);
        hit();
        // Every form, toasts included, holds the hit while it shows.
        QCOMPARE(clicked.count(), 0);
        KQHUDDismiss();
        hit();
        // The same hit now lands, so the earlier zero came from the overlay and not from a miss.
        QCOMPARE(clicked.count(), 1);
    }

    // A toast speaks of the screen it was shown on: once another screen comes on top it stays in sight
    // but lets that screen be touched. The spinner and the ring keep holding touches, and a toast shown
    // on the new screen holds them as before.
    void aToastReleasesTheScreenThatComesAfterIt_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<bool>("reaches");
        // before is called ahead of the push, and after is called once the pushed screen shows; an
        // empty string skips that call. Only a toast shown on the earlier screen lets the button
        // be reached.
        QTest::newRow("success, then a push, click") << "success:连接成功"
                                                     << "" << false << true;
        QTest::newRow("success, then a push, touch") << "success:连接成功"
                                                     << "" << true << true;
        QTest::newRow("info, then a push") << "info:提示"
                                           << "" << false << true;
        QTest::newRow("error, then a push, touch") << "error:连接推送服务器失败"
                                                   << "" << true << true;
        QTest::newRow("spinner, then a push") << "loading:正在加载"
                                              << "" << false << false;
        QTest::newRow("spinner, then a push, touch") << "loading:正在加载"
                                                     << "" << true << false;
        QTest::newRow("ring, then a push") << "progress:上传"
                                           << "" << false << false;
        QTest::newRow("a push, then success") << ""
                                              << "success:好" << false << false;
        QTest::newRow("success, a push, success again") << "success:好"
                                                        << "success:好" << true << false;
        QTest::newRow("success, a push, then a spinner") << "success:好"
                                                         << "loading:正在加载" << false << false;
    }
    void aToastReleasesTheScreenThatComesAfterIt()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, touch);
        QFETCH(bool, reaches);
        AppHarness app;
        auto next = ViewController::make<ViewController>();
        auto *button = new Button(next.get());
        button->setTitle(QStringLiteral("next"));
        button->setGeometry(20, 120, 120, 60);
        QSignalSpy clicked(button, &Button::clicked);

        if (!before.isEmpty())
            call(before);
        app.navigation()->pushViewController(next, true);
        // The push is animated, so the button is hit only once the transition has ended and the
        // button is on screen.
        QVERIFY(waitFor([&] { return !app.navigation()->isTransitioning() && button->isVisible(); }));
        if (!after.isEmpty())
            call(after);
        QVERIFY(ProgressHUD::shared()->isShowing());

        if (touch) {
            fingerTap(button);
        } else {
            tap(button);
        }
        QCoreApplication::processEvents();
        QCOMPARE(clicked.count(), reaches ? 1 : 0);
        // The overlay reports holding touches exactly when the button was not reached.
        QCOMPARE(ProgressHUD::shared()->holdsTouches(), !reaches);
        // Still in sight for the rest of its time.
        QVERIFY(ProgressHUD::shared()->isShowing());
    }

    void look_data()
    {
        QTest::addColumn<Device::Profile>("profile");
        QTest::addColumn<double>("scaledFifteen");
        QTest::newRow("pad") << Device::pad() << 15.0;
        QTest::newRow("phone") << Device::phone() << 15.0;
        // A 414-wide profile scales 15 to 15 × 414 / 375 = 16.56 points.
        QTest::newRow("larger phone")
            << Device::Profile{QStringLiteral("iPhone"), QSizeF(414, 736), 3} << 15.0 * 414 / 375;
    }
    void look()
    {
        QFETCH(Device::Profile, profile);
        QFETCH(double, scaledFifteen);
        AppHarness app(profile);
        // The screens' fonts are scaled, the overlay's is not.
        QVERIFY(qAbs(Font::pointSize(Font::systemFontOfSize(15)) - scaledFifteen) < 0.01);
        QVERIFY(qAbs(Font::pointSize(ProgressHUD::style().font) - 15.0) < 0.01);

        KQHUDShowInfo(QStringLiteral("请先在顾问/质检 中设置服务器地址"));
        const QRectF box = ProgressHUD::shared()->boxRect();
        const QPointF centre(profile.size.width() / 2, profile.size.height() / 2);
        // The box is centred on the profile's logical size to within half a point, and the overlay
        // itself fills the window.
        QVERIFY(qAbs(box.center().x() - centre.x()) < 0.5);
        QVERIFY(qAbs(box.center().y() - centre.y()) < 0.5);
        QCOMPARE(ProgressHUD::shared()->geometry(), app.window()->rect());
    }

    // A message from a server or a user is drawn as its characters in every form of the overlay.
    void messagesAreNotMarkup_data() { addHostileTextRows(); }
    void messagesAreNotMarkup()
    {
        QFETCH(QString, hostile);
        AppHarness app;
        // Every form that takes text is tried in turn with the same message.
        for (const QString &kind : QStringList{"success", "info", "error", "loading", "progress"}) {
            call(kind + QLatin1Char(':') + hostile);
            QCOMPARE(hudText(), hostile);
            // Gives the overlay time to paint before the window is grabbed.
            QTest::qWait(50);
            const QImage shot = app.window()->grab().toImage();
            const QRectF box = ProgressHUD::shared()->boxRect();
            const qreal dpr = shot.devicePixelRatio();
            // boxRect() is in logical coordinates. Scaling it by the image's device pixel ratio
            // finds the same box in the grabbed pixels, and toAlignedRect rounds it outward to
            // whole pixels.
            const QRectF pixels(box.topLeft() * dpr, box.size() * dpr);
            VERIFY_NO_FAULT(markupDrawn(shot.copy(pixels.toAlignedRect())));
        }
        KQHUDDismiss();
        // The overlay of a single view draws its label the same way.
        ViewProgressHUD *own = ViewProgressHUD::showHUDAddedTo(app.navigation(), false);
        own->setMode(ViewProgressHUD::Mode::Text);
        own->setLabelText(hostile);
        // Only the box is grabbed, so the rest of the window does not count.
        VERIFY_NO_FAULT(markupDrawn(own->grab(own->boxRect().toAlignedRect()).toImage()));
        // Hidden without animation before the next row runs.
        own->hideAnimated(false);
    }

    void screenshots()
    {
        AppHarness app;
        const QStringList steps{"success:设置成功", "info:输入框不能为空", "error:连接失败，请检查网络",
                                "loading:正在加载", "progress:正在上传"};
        for (const QString &step : steps) {
            call(step);
            QTest::qWait(50);
            // One image per kind, named after the part before the colon, such as hud-success.
            screenshot(app.window(), QStringLiteral("hud-") + step.section(QLatin1Char(':'), 0, 0));
        }
    }
};

PADSIGN_TEST_MAIN(tst_KQHUDTool)
#include "tst_KQHUDTool.moc"
