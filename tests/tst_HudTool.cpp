#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextMeasure.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "support/FrameClock.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"
#include "views/HudTool.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <memory>

using namespace TestSupport;

namespace {

QList<View *> covers(QWidget *window)
{
    return window->findChildren<View *>(QStringLiteral("hudCover"), Qt::FindDirectChildrenOnly);
}

QList<View *> cards(QWidget *window)
{
    return window->findChildren<View *>(QStringLiteral("hudCard"), Qt::FindDirectChildrenOnly);
}

Device::Profile profileFor(bool phone)
{
    return phone ? Device::phone() : Device::pad();
}

// A button lying on the window under where the toasts appear, counting its taps.
Button *tapTarget(Window *window, int *taps)
{
    auto *button = new Button(window);
    button->setObjectName(QStringLiteral("underneath"));
    button->setTitle(QStringLiteral("below"));
    button->setBackgroundColor(Qt::blue);
    button->setGeometry(QRect(QPoint(window->width() / 2 - 60, window->height() / 2 - 30), QSize(120, 60)));
    button->show();
    button->raise();
    QObject::connect(button, &Button::clicked, button, [taps] { ++*taps; });
    return button;
}

} // namespace

class tst_HudTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coverSwallowsTapsUntilTheToastHasGone()
    {
        // Frame by frame: the fade lasts its frames, so a check that falls due as it begins finds it on.
        const FrameClock frames;
        AppHarness app;
        int taps = 0;
        Button *below = tapTarget(app.window(), &taps);
        tap(below);
        QCOMPARE(taps, 1);

        // Timers of the same thread fire in the order they fall due, however late a busy machine runs
        // them: the taps land while the toast shows and as its fade begins, not when the test's waits
        // happen to end.
        int coveredTaps = 0;
        auto tapWhileCovered = [&] {
            if (!covers(app.window()).isEmpty()) {
                tap(below);
                ++coveredTaps;
            }
        };
        const QObject checks; // ends the checks with the test, should it stop early
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(HudTool::kMessageDelayMs / 2, Qt::PreciseTimer, &checks, tapWhileCovered);
        HudTool::showMessage(QStringLiteral("保存成功"));
        QTimer::singleShot(HudTool::kMessageDelayMs, Qt::PreciseTimer, &checks, tapWhileCovered); // fading
        QCOMPARE(covers(app.window()).size(), 1);
        // The window itself stays enabled: the cover is what takes the taps.
        QVERIFY(app.window()->isEnabled());
        tap(below);
        QVERIFY(waitFor([&] { return covers(app.window()).isEmpty(); }, 10000));
        const qint64 gone = clock.elapsed();
        QCOMPARE(coveredTaps, 2);
        QCOMPARE(taps, 1);
        QVERIFY2(gone >= 2400, qPrintable(QString::number(gone)));
        QVERIFY(cards(app.window()).isEmpty());
        tap(below);
        QCOMPARE(taps, 2);
    }

    void twoToastsStack()
    {
        // Frame by frame: a fade takes its frames however busy the machine, so one that began earlier
        // ends earlier.
        const FrameClock frames;
        AppHarness app;
        int taps = 0;
        Button *below = tapTarget(app.window(), &taps);
        HudTool::showMessage(QStringLiteral("第一"));
        QPointer<View> firstCover = covers(app.window()).value(0);
        QVERIFY(firstCover);
        // The second comes once the first has begun to fade, so that the first goes first on any machine.
        QVERIFY(waitFor([&] { return !firstCover || firstCover->alpha() < HudTool::kCoverAlpha; }, 30000));
        QVERIFY2(firstCover, "gone without fading");
        HudTool::showGreenMessage(QStringLiteral("第二"));
        QCOMPARE(covers(app.window()).size(), 2);
        QCOMPARE(cards(app.window()).size(), 2);
        // The later cover lies over the earlier card, the later card over both.
        const QList<QObject *> order = app.window()->children();
        auto *green = app.window()->findChild<QLabel *>(QStringLiteral("hudTitle"));
        QVERIFY(green);
        QWidget *firstCard = find<ImageView>(app.window(), "hudIcon")->parentWidget();
        QVERIFY(order.indexOf(covers(app.window()).constLast()) > order.indexOf(firstCard));
        QVERIFY(order.indexOf(green->parentWidget()) > order.indexOf(covers(app.window()).constLast()));

        // The first goes; the second cover still takes the taps.
        QVERIFY(waitFor([&] { return !firstCover; }, 30000));
        QCOMPARE(covers(app.window()).size(), 1);
        QVERIFY(app.window()->findChild<QLabel *>(QStringLiteral("hudTitle")));
        tap(below);
        QCOMPARE(taps, 0);
        QVERIFY(waitFor([&] { return covers(app.window()).isEmpty(); }, 30000));
        tap(below);
        QCOMPARE(taps, 1);
    }

    void completionWithTheWindowOrCardGone_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("fading");
        QTest::newRow("window gone before the fade") << "window" << false;
        QTest::newRow("window gone during the fade") << "window" << true;
        QTest::newRow("card gone before the fade") << "card" << false;
        QTest::newRow("card gone during the fade") << "card" << true;
    }
    void completionWithTheWindowOrCardGone()
    {
        QFETCH(QString, what);
        QFETCH(bool, fading);
        // Frame by frame, so that the fade is caught half way on a busy machine too.
        const FrameClock frames;
        auto app = std::make_unique<AppHarness>();
        // Falls due after the toast's own delay: once it has fired, the toast's end would have begun.
        bool pastTheDelay = false;
        const QObject checks; // ends the check with the test, should it stop early
        HudTool::showGreenMessage(QStringLiteral("已提交"));
        QTimer::singleShot(HudTool::kGreenMessageDelayMs + 1, Qt::PreciseTimer, &checks,
                           [&] { pastTheDelay = true; });
        QPointer<View> cover = covers(app->window()).value(0);
        QVERIFY(cover);
        if (fading) {
            QVERIFY(waitFor([&] { return !cover || cover->alpha() < HudTool::kCoverAlpha; }, 30000));
            QVERIFY2(cover, "gone without fading");
        } else {
            QCOMPARE(cover->alpha(), HudTool::kCoverAlpha);
        }
        if (what == QLatin1String("window")) {
            app.reset();
            QVERIFY(!cover);
            // Past the delay and then a fade's frames: nothing may run on what is gone.
            QVERIFY(waitFor([&] { return pastTheDelay; }, 30000));
            QTest::qWait(HudTool::kFadeMs + 100);
        } else {
            delete cards(app->window()).value(0);
            QVERIFY(waitFor([&] { return !cover; }, 30000));
            QVERIFY(cards(app->window()).isEmpty());
        }
    }

    void messageLayout_data() { addDeviceRows(); }
    void messageLayout()
    {
        QFETCH(bool, phone);
        AppHarness app(profileFor(phone));
        const qreal W = Screen::width(), H = Screen::height();
        HudTool::showMessage(QStringLiteral("签名已保存"));
        View *cover = covers(app.window()).value(0);
        View *card = cards(app.window()).value(0);
        QVERIFY(cover && card);
        QCOMPARE(cover->geometry(), app.window()->rect());
        QCOMPARE(cover->backgroundColor(), QColor(Qt::black));
        QCOMPARE(cover->alpha(), 0.5);
        QCOMPARE(card->backgroundColor(), QColor(Qt::white));
        QCOMPARE(card->cornerRadius(), 10.0);
        QVERIFY(card->clipsToBounds());

        const QSizeF cardSize(W * 160 / 375, H * 110 / 667);
        const QRectF expectedCard(
            QPointF(W / 2, H / 2) - QPointF(cardSize.width() / 2, cardSize.height() / 2), cardSize);
        QVERIFY2(nearFrame(frameIn(card), expectedCard),
                 qPrintable(frameMismatch(frameIn(card), expectedCard)));

        auto *icon = find<ImageView>(card, "hudIcon");
        QVERIFY(icon && !icon->image().isNull());
        const QRectF expectedIcon(cardSize.width() / 2 - 20, 20, 40, 40);
        QVERIFY2(nearFrame(frameIn(icon, card), expectedIcon),
                 qPrintable(frameMismatch(frameIn(icon, card), expectedIcon)));

        auto *message = find<QLabel>(card, "hudMessage");
        QVERIFY(message);
        QCOMPARE(message->text(), QStringLiteral("签名已保存"));
        QCOMPARE(message->font(), Font::systemFontOfSize(14));
        QCOMPARE(message->palette().color(QPalette::WindowText), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
        QVERIFY(message->wordWrap());
        QCOMPARE(message->alignment(), Qt::AlignCenter);
        const QRectF m = frameIn(message, card);
        QVERIFY2(qAbs(m.top() - (60 + H * 13 / 667)) <= 1, qPrintable(QString::number(m.top())));
        QVERIFY(qAbs(m.center().x() - cardSize.width() / 2) <= 1);
        screenshot(app.window(), phone ? "toast-message-phone" : "toast-message-pad");
    }

    void greenMessageLayout_data() { addDeviceRows(); }
    void greenMessageLayout()
    {
        QFETCH(bool, phone);
        AppHarness app(profileFor(phone));
        const qreal W = Screen::width(), H = Screen::height();
        const QString text = QStringLiteral("工单已提交到服务器，请等待审核结果，审核通过后可在列表中查看；"
                                            "如有疑问请联系服务顾问或者前台接待人员，我们会尽快为您处理");
        HudTool::showGreenMessage(text);
        View *card = cards(app.window()).value(0);
        QVERIFY(card);

        const qreal textHeight =
            measuredTextSize(text, Font::systemFontOfSize(15), W * 300 / 375 - W * 40 / 375).height();
        QVERIFY(textHeight >
                measuredTextSize(QStringLiteral("工"), Font::systemFontOfSize(15)).height()); // wraps
        const QSizeF cardSize(W * 300 / 375, textHeight + H * 80 / 667);
        const QRectF expectedCard(
            QPointF(W / 2, H / 2) - QPointF(cardSize.width() / 2, cardSize.height() / 2), cardSize);
        QVERIFY2(nearFrame(frameIn(card), expectedCard),
                 qPrintable(frameMismatch(frameIn(card), expectedCard)));

        auto *title = find<QLabel>(card, "hudTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("操作成功"));
        QVERIFY(title->font().bold());
        QCOMPARE(Font::pointSize(title->font()), 16.0); // never scaled
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(85, 193, 70));
        const QRectF t = frameIn(title, card);
        QVERIFY2(qAbs(t.top() - H * 20 / 667) <= 1, qPrintable(QString::number(t.top())));
        QVERIFY(qAbs(t.center().x() - cardSize.width() / 2) <= 1);

        auto *message = find<QLabel>(card, "hudMessage");
        QVERIFY(message);
        QCOMPARE(message->font(), Font::systemFontOfSize(15));
        const QRectF expectedMessage(W * 20 / 375, t.bottom() + H * 20 / 667,
                                     cardSize.width() - 2 * W * 20 / 375, textHeight);
        QVERIFY2(nearFrame(frameIn(message, card), expectedMessage),
                 qPrintable(frameMismatch(frameIn(message, card), expectedMessage)));
        screenshot(app.window(), phone ? "toast-green-phone" : "toast-green-pad");
    }

    // The message of either toast is drawn as its characters.
    void messagesAreNotMarkup_data() { addHostileTextRows(); }
    void messagesAreNotMarkup()
    {
        QFETCH(QString, hostile);
        AppHarness app;
        HudTool::showMessage(hostile);
        HudTool::showGreenMessage(hostile);
        const QList<View *> shown = cards(app.window());
        QCOMPARE(shown.size(), 2);
        for (View *card : shown)
            VERIFY_NO_FAULT(labelFault(find<QLabel>(card, "hudMessage"), hostile));
    }

    // The message shows whole: it lies inside its card, and drawn it leaves as much ink as the text
    // written out, so no word and no character is cut off.
    void messageShowsWhole_data()
    {
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("text");
        const QString digits = QStringLiteral("1234567890").repeated(4);
        const QString address =
            QStringLiteral("http://192.168.100.200:8080/4s/workorder/finishwork_zj_withpad.json");
        const QString chinese =
            QStringLiteral("广州市天河区天河北路233号中信广场大厦写字楼5801室，请到前台签字确认");
        for (const bool phone : {true, false}) {
            const char *device = phone ? "phone" : "pad";
            QTest::addRow("%s: Latin words", device) << false << phone << QStringLiteral("Hello world");
            QTest::addRow("%s: Chinese words", device) << false << phone << QStringLiteral("操作 完成");
            QTest::addRow("%s, green: 40 digits", device) << true << phone << digits;
            QTest::addRow("%s, green: address", device) << true << phone << address;
            QTest::addRow("%s, green: Chinese", device) << true << phone << chinese;
            QTest::addRow("%s, green: Latin words", device)
                << true << phone
                << QStringLiteral("The work order has been signed and sent to the service desk");
        }
    }
    void messageShowsWhole()
    {
        QFETCH(bool, green);
        QFETCH(bool, phone);
        QFETCH(QString, text);
        AppHarness app(profileFor(phone));
        if (green)
            HudTool::showGreenMessage(text);
        else
            HudTool::showMessage(text);
        View *card = cards(app.window()).value(0);
        QVERIFY(card);
        auto *message = find<QLabel>(card, "hudMessage");
        QVERIFY(message);
        QVERIFY2(card->rect().contains(message->geometry()),
                 qPrintable(frameMismatch(frameIn(message, card), QRectF(card->rect()))));
        const double drawn = drawnInk(message);
        const double written =
            writtenInk(text, message->font(), message->palette().color(QPalette::WindowText));
        QVERIFY2(qAbs(drawn - written) <= 0.03 * written,
                 qPrintable(QStringLiteral("%1 of %2 drawn").arg(drawn).arg(written)));
    }

    void greenMessageStaysThreeSeconds()
    {
        AppHarness app;
        QElapsedTimer clock;
        clock.start();
        // Due before the toast's own timer, so it runs first however late (see above).
        int cardsLate = -1;
        const QObject checks; // ends the check with the test, should it stop early
        QTimer::singleShot(2700, Qt::PreciseTimer, &checks,
                           [&] { cardsLate = int(cards(app.window()).size()); });
        HudTool::showGreenMessage(QStringLiteral("完成"));
        QVERIFY(waitFor([&] { return covers(app.window()).isEmpty(); }, 10000));
        QCOMPARE(cardsLate, 1); // a plain toast would be gone by then
        QVERIFY2(clock.elapsed() >= 3450, qPrintable(QString::number(clock.elapsed())));
    }
};

PADSIGN_TEST_MAIN(tst_HudTool)
#include "tst_HudTool.moc"
