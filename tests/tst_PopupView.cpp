/*
 * Tests PopupView, the base of the dialogs used here: the scale curve of its pop-in, where its
 * card goes when a keyboard rises, and its fields' look. It also checks the cover that blocks taps
 * behind it and its show and dismiss animations. SampleDialog is a small subclass that supplies a
 * card with one field. LoggedDialog drives SetIPAlert, BindAlert and SignAlert, recording which
 * completion blocks fire. Animated tests run under a FrameClock, so states part-way through an
 * animation can be checked. Each dialog is dismissed or deleted before its test ends.
 */
#include "common/PopupView.h"
#include "common/SetIPAlert.h"
#include "platform/input/KeyboardNotifications.h"
#include "platform/input/SignatureView.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "push/BindAlert.h"
#include "push/SignAlert.h"
#include "support/FrameClock.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

using namespace TestSupport;

// Lets Device::Profile be held in a QVariant.
Q_DECLARE_METATYPE(Device::Profile)

namespace {

// The smallest dialog: a 200 x 100 card with one field.
class SampleDialog final : public PopupView
{
public:
    // loadview is called once SampleDialog is constructed, so the virtual cardSize and
    // loadCardContent below resolve to this class's versions.
    explicit SampleDialog(QWidget *parent = nullptr) : PopupView(parent) { loadview(); }
    // Set by loadCardContent; null until it runs.
    TextField *field = nullptr;

protected:
    // Fixed at 200 × 100, which centred on a 768 × 1024 window puts the card at (284, 462).
    QSizeF cardSize() const override { return QSizeF(200, 100); }
    void loadCardContent(View *card) override
    {
        field = new TextField(card);
        field->setGeometry(10, 10, 180, 40);
        // Gives the field the shared dialog look that fieldLook checks.
        applyFieldLook(field, QStringLiteral("请输入工号"));
    }
};

void postKeyboard(const QString &name, qreal height)
{
    // A keyboard of the given height along the bottom of a 768 × 1024 screen; with 500 it spans y
    // 524 to 1024.
    const QRectF frame(0, 1024 - height, 768, height);
    // Begin and end frames are the same, so the keyboard is reported as already in place.
    NotificationCenter::defaultCenter().post(
        name, {{UIKeyboardFrameBeginUserInfoKey, frame}, {UIKeyboardFrameEndUserInfoKey, frame}});
}

// One of the system's dialogs, shown as its callers show it, with every completion logging its name.
struct LoggedDialog
{
    // A QPointer, so it turns null once the dialog deletes itself after dismissing.
    QPointer<PopupView> dialog;
    QStringList log;
    // The dialog's buttons by what they do: "cancel", "confirm" and, on the credential dialog, "gear".
    QMap<QString, QString> buttons;
    // Where a "type" step types: the IP field, the user field, or null for the signature dialog.
    TextField *field = nullptr;

    explicit LoggedDialog(const QString &kind)
    {
        // Each branch shows its dialog, fills its fields and sets completions that only append to
        // log.
        if (kind == QLatin1String("SetIPAlert")) {
            auto *alert = KQView::init<SetIPAlert>();
            alert->show();
            // The completion's arguments are ignored; only whether it ran is recorded.
            alert->setShureipblock(
                [this](const QString &, const QString &, const QString &) { log << "shureip"; });
            type(alert->iptextfield(), QStringLiteral("127.0.0.1"));
            type(alert->usernamefield(), QStringLiteral("8001"));
            type(alert->paswordfield(), QStringLiteral("123456"));
            field = alert->iptextfield();
            buttons = {{"cancel", "cancelButton"}, {"confirm", "confirmButton"}};
            dialog = alert;
        } else if (kind == QLatin1String("BindAlert")) {
            auto *alert = KQView::init<BindAlert>();
            alert->show(QStringLiteral("*设备绑定*"));
            alert->setBindblock([this](const QString &, const QString &) { log << "bind"; });
            alert->setSetipblock([this] { log << "setip"; });
            type(alert->usernamefield(), QStringLiteral("8001"));
            type(alert->paswordfield(), QStringLiteral("123456"));
            field = alert->usernamefield();
            // Only the credential dialog has a gear button, and its block is logged as "setip".
            buttons = {{"cancel", "cancelButton"}, {"confirm", "confirmButton"}, {"gear", "gearButton"}};
            dialog = alert;
        } else {
            auto *alert = KQView::init<SignAlert>();
            alert->show();
            alert->setShureblock([this](const QString &) { log << "shure"; });
            // Drawn once the card has popped in: until then a picture of it shows.
            if (!waitFor([alert] { return !alert->isPopping(); }))
                qWarning("the signature dialog did not pop in");
            SignatureView *pad = alert->signview();
            // A horizontal stroke across the pad's middle, from 20% to 80% of its width, so the
            // pad holds a stroke when confirmed.
            drag(pad, QPointF(pad->width() * 0.2, pad->height() / 2),
                 QPointF(pad->width() * 0.8, pad->height() / 2), 12, 20);
            // The signature dialog's confirm button has a different name from the other two.
            buttons = {{"cancel", "cancelButton"}, {"confirm", "sureButton"}};
            dialog = alert;
        }
    }
    // Deletes the dialog if it is still there; deleting a null pointer does nothing when it has
    // already gone.
    ~LoggedDialog() { delete dialog.data(); }

    // A tap ("touch:" in front for a finger instead of the mouse) on the named button, or "type" into a
    // field.
    void act(const QString &step)
    {
        if (step == QLatin1String("type")) {
            // Adds one character; the test checks that it never reaches a leaving dialog.
            QTest::keyClicks(field, QStringLiteral("9"));
            return;
        }
        // "touch:" is six characters, so mid(6) leaves the key, e.g. "touch:cancel" → "cancel".
        const bool finger = step.startsWith(QLatin1String("touch:"));
        QWidget *button = find(dialog, buttons.value(finger ? step.mid(6) : step));
        // A missing button fails the step, with the step as the message.
        QVERIFY2(button, qPrintable(step));
        // A finger tap goes through touch events, the other through the mouse.
        finger ? fingerTap(button) : tap(button);
    }
};
} // namespace

class tst_PopupView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void popScale_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("scale");
        // Key frames: scale 0.01 at 0 and 0.2, 1.1 at 0.5, 0.9 at 0.75 and 1.0 at 1.
        QTest::newRow("start") << 0.0 << 0.01;
        QTest::newRow("first key time") << 0.2 << 0.01;
        QTest::newRow("1.1 at 0.5") << 0.5 << 1.1;
        QTest::newRow("0.9 at 0.75") << 0.75 << 0.9;
        QTest::newRow("identity at the end") << 1.0 << 1.0;
        // Ease in and out is symmetric: half-way in time is half-way in value.
        QTest::newRow("middle of the first step") << 0.35 << 0.555;
        // (1.1 + 0.9) / 2 = 1.0 half-way from 0.5 to 0.75; likewise 0.875 gives (0.9 + 1.0) / 2 =
        // 0.95.
        QTest::newRow("middle of the second step") << 0.625 << 1.0;
        QTest::newRow("middle of the last step") << 0.875 << 0.95;
    }
    void popScale()
    {
        QFETCH(double, progress);
        QFETCH(double, scale);
        // Within a thousandth; the message prints the value got.
        QVERIFY2(qAbs(PopupView::showScaleAt(progress) - scale) < 1e-3,
                 qPrintable(QString::number(PopupView::showScaleAt(progress))));
    }

    void popScaleIsEasedNotLinear()
    {
        // A quarter into the first step an eased curve has covered much less than a quarter.
        const qreal quarter = PopupView::showScaleAt(0.2 + 0.3 / 4);
        // 0.275 is a quarter of the way from 0.2 to 0.5; linear would give 0.01 + 1.09 / 4 =
        // 0.2825, and the eased value must be at least 0.05 lower.
        QVERIFY(quarter < 0.01 + (1.1 - 0.01) / 4 - 0.05);
    }

    void keyboardFrame_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<double>("keyboard");
        QTest::addColumn<QRectF>("expected");
        // Pad card 360 x 275: gap below the centred card = 512 - 137.5 = 374.5.
        QTest::newRow("pad, short keyboard stays centred")
            << QSizeF(768, 1024) << QSizeF(360, 275) << 300.0 << QRectF(204, 374.5, 360, 275);
        // A keyboard exactly as high as the gap still leaves the card where it is.
        QTest::newRow("pad, keyboard as high as the gap stays centred")
            << QSizeF(768, 1024) << QSizeF(360, 275) << 374.5 << QRectF(204, 374.5, 360, 275);
        // 400 exceeds the gap, so y = 1024 − 400 − 275 − 20 = 329; x stays (768 − 360) / 2 = 204.
        QTest::newRow("pad, tall keyboard: bottom 20 above it")
            << QSizeF(768, 1024) << QSizeF(360, 275) << 400.0 << QRectF(204, 1024 - 400 - 275 - 20, 360, 275);
        // Phone card 300 x 230: gap = 333.5 - 115 = 218.5.
        QTest::newRow("phone, 216 keyboard stays centred")
            << QSizeF(375, 667) << QSizeF(300, 230) << 216.0 << QRectF(37.5, 218.5, 300, 230);
        // x = (375 − 300) / 2 = 37.5; 258 exceeds 218.5, so y = 667 − 258 − 230 − 20 = 159.
        QTest::newRow("phone, 258 keyboard moves the card")
            << QSizeF(375, 667) << QSizeF(300, 230) << 258.0 << QRectF(37.5, 667 - 258 - 230 - 20, 300, 230);
    }
    void keyboardFrame()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, card);
        QFETCH(double, keyboard);
        QFETCH(QRectF, expected);
        QCOMPARE(PopupView::keyboardCardFrame(screen, card, keyboard), expected);
    }

    void keyboardMovesTheCard()
    {
        // Frame by frame: a busy machine slows the move, never skips past the state checked on the way.
        const FrameClock frames;
        // The geometries below assume the harness's 768 × 1024 window.
        AppHarness app;
        auto *dialog = KQView::init<SampleDialog>();
        dialog->show();
        View *card = dialog->alertview();
        QVERIFY(waitFor([&] { return !dialog->isPopping(); }));
        // (768 − 200) / 2 = 284 and (1024 − 100) / 2 = 462.
        QCOMPARE(card->geometry(), QRect(284, 462, 200, 100));

        // Gap below the centred card: 512 - 50 = 462; 500 is taller, so the card's bottom ends 20 above.
        postKeyboard(UIKeyboardWillShowNotification, 500);
        QVERIFY(waitFor([&] { return card->y() < 462; }));
        // 1024 − 500 − 100 − 20 = 404; a y between 404 and 462 shows the card part-way through its
        // move, not jumped there.
        QVERIFY2(card->y() > 1024 - 500 - 100 - 20, "moves over 0.2 s");
        QVERIFY(waitFor([&] { return card->geometry() == QRect(284, 1024 - 500 - 100 - 20, 200, 100); }));

        postKeyboard(UIKeyboardWillHideNotification, 500);
        // Hiding the keyboard brings the card back to the centre.
        QVERIFY(waitFor([&] { return card->geometry() == QRect(284, 462, 200, 100); }));

        postKeyboard(UIKeyboardWillShowNotification, 300);
        // 300 is below the 462 gap, so even after 0.3 s the card has not moved.
        QTest::qWait(300);
        QCOMPARE(card->geometry(), QRect(284, 462, 200, 100));
        // Dismissed without the fade before the harness goes away.
        dialog->setAnimated(false);
        dialog->dismiss();
    }

    void showAndHide()
    {
        AppHarness app;
        auto *dialog = KQView::init<SampleDialog>();
        // A QPointer, so the cover's deletion on dismiss can be checked.
        QPointer<View> cover = dialog->coverView();
        // Built: the cover lies on the window, clear; nothing of the dialog shows yet.
        QVERIFY(cover && cover->parentWidget() == app.window());
        QCOMPARE(dialog->coverAlpha(), 0.0);
        QVERIFY(!dialog->isVisible());

        // Frame by frame, so that the states on the way are there to see however busy the machine.
        const FrameClock frames;
        QElapsedTimer clock;
        clock.start();
        dialog->show();
        QCOMPARE(dialog->parentWidget(), app.window());
        // The dialog covers the whole 768 × 1024 window.
        QCOMPARE(QRectF(dialog->geometry()), QRectF(0, 0, 768, 1024));
        QVERIFY(dialog->isPopping());
        // The pop starts near the curve's first value of 0.01.
        QVERIFY(dialog->currentScale() < 0.05);
        // Past the middle the card overshoots its size before settling.
        QVERIFY(waitFor([&] { return dialog->currentScale() > 1.05; }));
        screenshot(app.window(), "popup-overshoot");
        QVERIFY(waitFor([&] { return !dialog->isPopping(); }));
        // The pop takes at least 0.38 s, and the cover reaches half alpha no sooner than 0.48 s.
        QVERIFY(clock.elapsed() >= 380);
        QVERIFY(dialog->alertview()->isVisible());
        QCOMPARE(dialog->currentScale(), 1.0);
        QVERIFY(waitFor([&] { return qFuzzyCompare(dialog->coverAlpha(), 0.5); }));
        QVERIFY(clock.elapsed() >= 480);

        // The dialog deletes itself once dismissed, so it is watched through a QPointer.
        QPointer<PopupView> weak(dialog);
        clock.restart();
        dialog->dismiss();
        // Waits for the fade to be under way, or for the dialog to be gone, which the next check
        // then fails.
        QVERIFY(waitFor([&] { return !weak || dialog->cardOpacity() < 0.9; }));
        QVERIFY(weak);
        // Part-way through, both card and cover lie between their start and end values.
        QVERIFY(dialog->cardOpacity() < 0.9 && dialog->cardOpacity() > 0.1);
        QVERIFY(dialog->coverAlpha() < 0.45 && dialog->coverAlpha() > 0.05);
        QVERIFY(waitFor([&] { return weak.isNull(); }));
        // The fade lasts at least 0.38 s, and the cover is deleted with the dialog.
        QVERIFY(clock.elapsed() >= 380);
        QVERIFY(cover.isNull());
    }

    void touchBesideTheCard()
    {
        AppHarness app;
        auto *behind = new Button(app.window());
        behind->setGeometry(10, 10, 100, 50);
        behind->show();
        int clicks = 0;
        connect(behind, &Button::clicked, this, [&clicks] { ++clicks; });

        auto *dialog = KQView::init<SampleDialog>();
        // Without animation the dialog is up at once, so the tap lands on it.
        dialog->setAnimated(false);
        dialog->show();
        QPointer<PopupView> weak(dialog);
        // The tap aims at the button but lands on the cover above it, so there is no click.
        tap(behind);
        QCOMPARE(clicks, 0);
        // A tap beside the card leaves the dialog up.
        QVERIFY(weak && dialog->isVisible());
        dialog->dismiss();
        QVERIFY(waitFor([&] { return weak.isNull(); }, 10000));
        // Once the dialog is gone the same tap reaches the button.
        tap(behind);
        QCOMPARE(clicks, 1);
    }

    // From the moment a dialog starts to leave it takes no input and runs no completion: the answer
    // given first is the only one, whatever lands on it during the 0.4 s fade.
    void leavingDialogTakesNoInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("completions");
        // In each row the second tap comes during the fade started by the first.
        const QStringList cancelThenConfirm{"cancel", "confirm"};
        const QStringList confirmTwice{"confirm", "confirm"};
        // A cancel runs no completion, and a confirm tapped during its fade runs none either.
        QTest::newRow("SignAlert: 取消 then 确定") << "SignAlert" << cancelThenConfirm << QStringList{};
        QTest::newRow("SignAlert: 取消 then 确定 by finger")
            << "SignAlert" << QStringList{"touch:cancel", "touch:confirm"} << QStringList{};
        // Two confirms run the completion once.
        QTest::newRow("SignAlert: 确定 twice") << "SignAlert" << confirmTwice << QStringList{"shure"};
        QTest::newRow("SetIPAlert: 取消 then 确定") << "SetIPAlert" << cancelThenConfirm << QStringList{};
        QTest::newRow("SetIPAlert: 确定 twice") << "SetIPAlert" << confirmTwice << QStringList{"shureip"};
        QTest::newRow("SetIPAlert: 确定 twice by finger")
            << "SetIPAlert" << QStringList{"touch:confirm", "touch:confirm"} << QStringList{"shureip"};
        // Typing into the field of a leaving dialog changes nothing.
        QTest::newRow("SetIPAlert: 取消, then typing, then 确定")
            << "SetIPAlert" << QStringList{"cancel", "type", "confirm"} << QStringList{};
        QTest::newRow("BindAlert: 取消 then 确定") << "BindAlert" << cancelThenConfirm << QStringList{};
        QTest::newRow("BindAlert: 确定 twice") << "BindAlert" << confirmTwice << QStringList{"bind"};
        QTest::newRow("BindAlert: 取消 then gear")
            << "BindAlert" << QStringList{"cancel", "gear"} << QStringList{};
        // The gear runs its own completion and leaves; the later confirm adds nothing.
        QTest::newRow("BindAlert: gear then 确定")
            << "BindAlert" << QStringList{"gear", "confirm"} << QStringList{"setip"};
    }
    void leavingDialogTakesNoInput()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, completions);
        AppHarness app;
        // The fade moves a frame per tick, not by the clock: a wait between steps never outlasts it.
        const FrameClock frames;
        LoggedDialog dialog(kind);
        // Steps start only once the pop-in is over.
        QVERIFY(waitFor([&] { return dialog.dialog && !dialog.dialog->isPopping(); }));
        // The field's text before the steps, to prove later typing is ignored.
        const QString typed = dialog.field ? dialog.field->text() : QString();

        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Every step after the first lands while the dialog is fading: its state says so.
            if (i > 0) {
                // 60 ms lets the fade begin but, since it moves a frame per tick, not end.
                QTest::qWait(60);
                QVERIFY2(dialog.dialog && dialog.dialog->isLeaving(), qPrintable(steps[i]));
            }
            dialog.act(steps[i]);
        }
        QVERIFY(dialog.dialog && dialog.dialog->isLeaving());
        if (dialog.field)
            QCOMPARE(dialog.field->text(), typed);
        // 20 s leaves room for the frame-paced fade on a slow machine.
        QVERIFY(waitFor([&] { return dialog.dialog.isNull(); }, 20000));
        // The log holds exactly the completions the first answer should run.
        QCOMPARE(dialog.log, completions);
    }

    void fieldLook()
    {
        // A 414 × 736 phone at scale 3.
        AppHarness app(Device::Profile{QStringLiteral("iPhone"), QSizeF(414, 736), 3});
        auto *dialog = KQView::init<SampleDialog>();
        TextField *field = dialog->field;
        QCOMPARE(field->placeholderText(), QStringLiteral("请输入工号"));
        QCOMPARE(field->placeholderColor(), QColor(180, 180, 180));
        // The 16-point system font.
        QCOMPARE(field->font(), Font::systemFontOfSize(16));
        QCOMPARE(field->returnKeyType(), TextField::ReturnKeyType::Done);
        // The Done return key reaches input methods as Qt's EnterKeyDone.
        QCOMPARE(field->inputMethodQuery(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeyDone));
        QVERIFY(field->leftView());
        // A left view 10 wide, always shown, and a left text margin of 10 keep the text off the
        // field's edge.
        QCOMPARE(field->leftView()->width(), 10);
        QCOMPARE(field->leftView()->height(), field->height());
        QCOMPARE(field->leftViewMode(), TextField::ViewMode::Always);
        QCOMPARE(field->textMargins().left(), 10);
        // Never shown, so it is deleted directly instead of dismissed.
        delete dialog;
    }
};

PADSIGN_TEST_MAIN(tst_PopupView)
#include "tst_PopupView.moc"
