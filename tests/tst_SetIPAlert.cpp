/*
 * Tests the server-address dialog: its layout on the pad and phone profiles, the one-pixel
 * dividers, its three text fields, what the confirm and cancel buttons do, taps outside the card,
 * moving the card for a phone keyboard, and a screenshot of the empty-field toast. Each test
 * builds the dialog with KQView::init inside an AppHarness. It then reads frames in card or box
 * coordinates, the shared HUD's state, or whether a QPointer to the dialog has been cleared. Most
 * tests turn animation off before show() so they can check frames at once. Confirm and cancel keep
 * the fade and wait on it.
 */
#include "common/SetIPAlert.h"
#include "platform/input/KeyboardNotifications.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "support/FrameClock.h"
#include "support/TestSupport.h"

#include <QLabel>

using namespace TestSupport;

// Registers the profile type so it can be a column in layout_data.
Q_DECLARE_METATYPE(Device::Profile)

namespace {

// Records what the confirm callback received: how many times it ran, and the three texts from its
// last call. These are compared as a whole with the typed list.
struct Completion
{
    int calls = 0;
    QStringList texts;
};

// True when each edge position and size differs by at most one point. This lets frames worked out
// in fractions, such as a card centred at 37.5, match a widget placed on whole points.
bool near(const QRectF &actual, const QRectF &expected)
{
    return qAbs(actual.x() - expected.x()) <= 1 && qAbs(actual.y() - expected.y()) <= 1 &&
           qAbs(actual.width() - expected.width()) <= 1 && qAbs(actual.height() - expected.height()) <= 1;
}

// On failure it prints both rectangles as "x,y wxh vs x,y wxh". Each argument is evaluated several
// times, so pass only expressions without side effects.
#define COMPARE_FRAME(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected), qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6 %7x%8")                 \
                                                    .arg(actual.x())                                         \
                                                    .arg(actual.y())                                         \
                                                    .arg(actual.width())                                     \
                                                    .arg(actual.height())                                    \
                                                    .arg(expected.x())                                       \
                                                    .arg(expected.y())                                       \
                                                    .arg(expected.width())                                   \
                                                    .arg(expected.height())))

} // namespace

class tst_SetIPAlert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function. It dismisses the shared HUD so a toast left by confirm
    // cannot make hudVisible() true in the next row.
    void cleanup() { KQHUDDismiss(); }

    void layout_data()
    {
        QTest::addColumn<Device::Profile>("profile");
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<double>("boxHeight");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("bar");
        // In both rows boxHeight is three times row, one row per field: the pad has a 360 x 275
        // card with 50-high rows and a 50-high bar, the phone a 300 x 230 card with 40-high rows
        // and a 45-high bar.
        QTest::newRow("pad") << Device::pad() << QSizeF(360, 275) << 150.0 << 50.0 << 50.0;
        QTest::newRow("phone") << Device::phone() << QSizeF(300, 230) << 120.0 << 40.0 << 45.0;
    }
    void layout()
    {
        QFETCH(Device::Profile, profile);
        QFETCH(QSizeF, card);
        QFETCH(double, boxHeight);
        QFETCH(double, row);
        QFETCH(double, bar);
        AppHarness app(profile);
        auto *alert = KQView::init<SetIPAlert>();
        alert->setAnimated(false);
        alert->show();
        // The dialog itself must cover the whole screen from the origin; only the card inside it
        // is centred.
        const QSizeF screen = profile.size;

        QCOMPARE(QRectF(alert->geometry()), QRectF(QPointF(0, 0), screen));
        View *cardView = alert->alertview();
        const QRectF c = frameIn(cardView);
        // Phone example: (375 - 300) / 2 = 37.5 and (667 - 230) / 2 = 218.5. The keyboard test
        // relies on the same y.
        COMPARE_FRAME(c, QRectF((screen.width() - card.width()) / 2, (screen.height() - card.height()) / 2,
                                card.width(), card.height()));
        QCOMPARE(cardView->backgroundColor(), QColor(Qt::white));
        QCOMPARE(cardView->cornerRadius(), 10.0);
        QVERIFY(cardView->clipsToBounds());

        auto *title = find<QLabel>(cardView, "titleLabel");
        QCOMPARE(title->text(), QStringLiteral("设置服务器地址"));
        QCOMPARE(title->font(), Font::systemFontOfSize(15));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(51, 51, 51));
        const QRectF t = frameIn(title, cardView);
        // The title sits 15 below the card's top and is centred within one point.
        QCOMPARE(t.top(), 15.0);
        QVERIFY(qAbs(t.center().x() - card.width() / 2) <= 1);

        auto *box = find<View>(cardView, "fieldBox");
        const QRectF b = frameIn(box, cardView);
        // The box starts 15 below the title and is inset 15 on each side, so on the phone it is
        // 270 wide.
        COMPARE_FRAME(b, QRectF(15, t.bottom() + 15, card.width() - 30, boxHeight));
        QCOMPARE(box->borderColor(), QColor(234, 234, 234));
        QCOMPARE(box->borderWidth(), 0.5);
        QCOMPARE(box->cornerRadius(), 4.0);
        QVERIFY(box->clipsToBounds());

        const QList<TextField *> fields{alert->iptextfield(), alert->usernamefield(), alert->paswordfield()};
        for (int i = 0; i < fields.size(); ++i)
            COMPARE_FRAME(frameIn(fields[i], box), QRectF(0, i * row, b.width(), row));
        // The dividers are one point high and lie along the tops of the second and third fields.
        COMPARE_FRAME(frameIn(find(box, "fieldDivider1"), box), QRectF(0, row, b.width(), 1));
        COMPARE_FRAME(frameIn(find(box, "fieldDivider2"), box), QRectF(0, 2 * row, b.width(), 1));

        auto *barView = find(cardView, "buttonBar");
        // The bar is flush with the card's bottom. On the phone it starts at 230 - 45 = 185.
        COMPARE_FRAME(frameIn(barView, cardView), QRectF(0, card.height() - bar, card.width(), bar));
        auto *cancel = find<Button>(barView, "cancelButton");
        auto *confirm = find<Button>(barView, "confirmButton");
        // The buttons split the bar into halves, 150 wide each on the phone.
        COMPARE_FRAME(frameIn(cancel, barView), QRectF(0, 0, card.width() / 2, bar));
        COMPARE_FRAME(frameIn(confirm, barView), QRectF(card.width() / 2, 0, card.width() / 2, bar));
        for (Button *button : {cancel, confirm}) {
            QCOMPARE(button->backgroundColor(), QColor(Qt::white));
            QCOMPARE(button->titleColor(Button::Normal), QColor(51, 51, 51));
        }
        QCOMPARE(cancel->title(), QStringLiteral("取消"));
        QCOMPARE(confirm->title(), QStringLiteral("确定"));
        COMPARE_FRAME(frameIn(find(barView, "barDivider"), barView), QRectF(0, 0, card.width(), 1));
        const QRectF divider = frameIn(find(barView, "buttonDivider"), barView);
        // The vertical divider only has to be centred within a point; its width is checked in the
        // pixel test.
        QVERIFY(qAbs(divider.center().x() - card.width() / 2) <= 1);
        QCOMPARE(divider.height(), bar);

        // The screenshot name is chosen by the profile's model.
        screenshot(app.window(), profile.model == QLatin1String("iPad") ? "setip-pad" : "setip-phone");
        alert->dismiss();
    }

    // Every divider is one device pixel of grey 234 on each screen scale, where the layout puts it:
    // along the tops of the second and third fields, along the bar's top and down the bar's middle.
    void dividersAreOnePixel_data() { addDeviceScaleRows(); }
    void dividersAreOnePixel()
    {
        QFETCH(bool, phone);
        const qreal scale = deviceScaleRow().scale;
        AppHarness app(deviceScaleRow());
        auto *alert = KQView::init<SetIPAlert>();
        alert->setAnimated(false);
        alert->show();
        View *card = alert->alertview();
        const QRectF box = frameIn(find(card, "fieldBox"), card);
        const QRectF bar = frameIn(find(card, "buttonBar"), card);
        // The row height must match layout_data's 40 and 50, because the expected line positions
        // are derived from it rather than read from the divider views.
        const qreal row = phone ? 40 : 50;
        const qreal w = card->width();
        // One device pixel in points, e.g. 0.5 at scale 2. The vertical line is centred by
        // starting it half a pixel left of the middle.
        const qreal pixel = 1 / scale;
        const QString faults = lineFaults(card, scale,
                                          {QRectF(box.left(), box.top() + row, box.width(), pixel),
                                           QRectF(box.left(), box.top() + 2 * row, box.width(), pixel),
                                           QRectF(0, bar.top(), w, pixel),
                                           QRectF(w / 2 - pixel / 2, bar.top(), pixel, bar.height())},
                                          QColor(234, 234, 234));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        alert->dismiss();
    }

    void fields()
    {
        // The dialog is never shown here, so it is deleted directly instead of dismissed.
        AppHarness app;
        auto *alert = KQView::init<SetIPAlert>();
        QVERIFY(alert->iptextfield()->placeholderText().startsWith(QStringLiteral("服务器地址,如")));
        QVERIFY(alert->iptextfield()->placeholderText().endsWith(QStringLiteral("：81")));
        QCOMPARE(alert->usernamefield()->placeholderText(), QStringLiteral("请输入工号"));
        QCOMPARE(alert->paswordfield()->placeholderText(), QStringLiteral("请输入密码"));
        QVERIFY(alert->paswordfield()->isSecureTextEntry());
        QVERIFY(!alert->usernamefield()->isSecureTextEntry());
        for (TextField *field : {alert->iptextfield(), alert->usernamefield(), alert->paswordfield()}) {
            QCOMPARE(field->placeholderColor(), QColor(180, 180, 180));
            QCOMPARE(field->font(), Font::systemFontOfSize(16));
            QCOMPARE(field->returnKeyType(), TextField::ReturnKeyType::Done);
            QCOMPARE(field->leftView()->width(), 10);
            QVERIFY(field->text().isEmpty());
        }
        // Made once, on first use.
        QCOMPARE(alert->iptextfield(), alert->iptextfield());
        delete alert;
    }

    void confirm_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("withCompletion");
        QTest::addColumn<bool>("toast");
        QTest::addColumn<bool>("closes");
        // Any empty field gives the toast and no call. Whitespace counts as filled, and the texts
        // reach the completion untrimmed. Without a completion, confirm neither toasts nor closes.
        QTest::newRow("all empty") << QStringList{"", "", ""} << true << true << false;
        QTest::newRow("only the password empty")
            << QStringList{"10.0.0.5:81", "007", ""} << true << true << false;
        QTest::newRow("only the address empty") << QStringList{"", "007", "secret"} << true << true << false;
        QTest::newRow("only the job number empty")
            << QStringList{"10.0.0.5", "", "secret"} << true << true << false;
        QTest::newRow("all filled: texts unchanged")
            << QStringList{"  10.0.0.5:81 ", " 007", "pass word "} << true << false << true;
        QTest::newRow("spaces count as filled") << QStringList{" ", "  ", "   "} << true << false << true;
        QTest::newRow("no completion: stays open")
            << QStringList{"10.0.0.5", "007", "secret"} << false << false << false;
    }
    void confirm()
    {
        QFETCH(QStringList, typed);
        QFETCH(bool, withCompletion);
        QFETCH(bool, toast);
        QFETCH(bool, closes);
        // Frame by frame: a busy machine slows the fade, never skips past the state checked on the way.
        const FrameClock frames;
        AppHarness app;
        auto *alert = KQView::init<SetIPAlert>();
        alert->show();
        // The QPointer becomes null once the dialog is deleted after closing; that is how closing
        // is detected.
        QPointer<SetIPAlert> weak(alert);
        Completion completion;
        // The callers set the completion after show().
        if (withCompletion) {
            alert->setShureipblock([&completion](const QString &a, const QString &u, const QString &p) {
                ++completion.calls;
                completion.texts = {a, u, p};
            });
        }
        // Typing starts only after the pop-in finishes, so the fields are on a settled card.
        QVERIFY(waitFor([&] { return !alert->isPopping(); }));
        const QList<TextField *> fields{alert->iptextfield(), alert->usernamefield(), alert->paswordfield()};
        for (int i = 0; i < 3; ++i)
            type(fields[i], typed[i]);

        tap(find<Button>(alert, "confirmButton"));

        QCOMPARE(hudVisible(), toast);
        if (toast) {
            QCOMPARE(hudForm(), ProgressHUD::Form::Info);
            QCOMPARE(hudText(), QStringLiteral("输入框不能为空"));
            // The toast shows above the dialog.
            QCOMPARE(app.window()->childAt(app.window()->rect().center()), ProgressHUD::shared());
        }
        // The completion runs synchronously within the tap, so the count is already final here.
        QCOMPARE(completion.calls, closes ? 1 : 0);
        if (closes) {
            QCOMPARE(completion.texts, typed);
            // Fades out over 0.4 s, then is gone.
            QTest::qWait(150);
            // 150 ms into a 0.4 s fade, the dialog must still exist.
            QVERIFY(weak);
            QVERIFY(waitFor([&] { return weak.isNull(); }));
        } else {
            // 500 ms is longer than the fade, so a close that had started would be over by now.
            // The card must still be fully opaque.
            QTest::qWait(500);
            QVERIFY(weak && alert->isVisible());
            QCOMPARE(alert->cardOpacity(), 1.0);
            // The animation is turned off so this dismiss ends the dialog within the test.
            alert->setAnimated(false);
            alert->dismiss();
        }
    }

    void cancel()
    {
        AppHarness app;
        auto *alert = KQView::init<SetIPAlert>();
        alert->show();
        QPointer<SetIPAlert> weak(alert);
        int calls = 0;
        alert->setShureipblock([&calls](const QString &, const QString &, const QString &) { ++calls; });
        type(alert->iptextfield(), "10.0.0.5");
        type(alert->usernamefield(), "007");
        type(alert->paswordfield(), "secret");
        // The fields are typed into while the pop-in may still be running; cancel is tapped only
        // once it is over.
        QVERIFY(waitFor([&] { return !alert->isPopping(); }, 10000));
        tap(find<Button>(alert, "cancelButton"));
        QVERIFY(waitFor([&] { return weak.isNull(); }, 10000));
        QCOMPARE(calls, 0);
        // Cancel never validates the fields, so no toast appears even though all three are filled.
        QVERIFY(!hudVisible());
    }

    void tapOutsideTheCard()
    {
        AppHarness app(Device::phone());
        auto *alert = KQView::init<SetIPAlert>();
        alert->setAnimated(false);
        alert->show();
        QPointer<SetIPAlert> weak(alert);
        // Both points are on the cover and outside the phone card, which spans y 218.5 to 448.5.
        // Neither tap may close the dialog.
        tap(alert, QPointF(10, 10));
        tap(alert, QPointF(187, 650));
        QTest::qWait(50);
        QVERIFY(weak && alert->isVisible());
        alert->dismiss();
    }

    void keyboardOnPhone_data()
    {
        QTest::addColumn<double>("keyboard");
        QTest::addColumn<double>("top");
        // Phone card 230 high: gap below the centred card = 333.5 - 115 = 218.5.
        QTest::newRow("216 high: stays centred") << 216.0 << 218.5;
        // With 258 the keyboard's top is at 409, above the centred card's bottom at 448.5, so the
        // card rises to 159 and ends 20 above it. With 216 the top is at 451, below the card, so
        // the card stays.
        QTest::newRow("258 high: bottom 20 above it") << 258.0 << 667.0 - 258 - 230 - 20;
    }
    void keyboardOnPhone()
    {
        QFETCH(double, keyboard);
        QFETCH(double, top);
        AppHarness app(Device::phone());
        auto *alert = KQView::init<SetIPAlert>();
        alert->setAnimated(false);
        alert->show();
        // The keyboard spans the phone's full width at the bottom. Only the begin frame is posted,
        // so the dialog must work from that key.
        const QRectF frame(0, 667 - keyboard, 375, keyboard);
        NotificationCenter::defaultCenter().post(UIKeyboardWillShowNotification,
                                                 {{UIKeyboardFrameBeginUserInfoKey, frame}});
        QVERIFY(qAbs(alert->alertview()->y() - top) <= 1);
        NotificationCenter::defaultCenter().post(UIKeyboardWillHideNotification,
                                                 {{UIKeyboardFrameBeginUserInfoKey, frame}});
        // Hiding the keyboard puts the card back at its centred y.
        QVERIFY(qAbs(alert->alertview()->y() - 218.5) <= 1);
        alert->dismiss();
    }

    void emptyFieldToastScreenshot()
    {
        AppHarness app;
        auto *alert = KQView::init<SetIPAlert>();
        alert->setAnimated(false);
        alert->show();
        // Only the address is filled, so confirm shows the empty-field toast that the screenshot
        // captures.
        type(alert->iptextfield(), "10.0.0.5:81");
        tap(find<Button>(alert, "confirmButton"));
        screenshot(app.window(), "setip-empty-field-pad");
        alert->dismiss();
    }
};

PADSIGN_TEST_MAIN(tst_SetIPAlert)
#include "tst_SetIPAlert.moc"
