/*
 * Tests the binding dialog's measured layout on phone and pad, its one-pixel dividers at each
 * screen scale, its plain-text titles, and what the confirm, gear and cancel buttons and a tap
 * beside the card each do. Most tests build the dialog through showDialog, which shows it
 * unanimated and wires both blocks to a Calls record. They then drive it with typed text and taps,
 * and read back the counts and the captured strings. A QPointer to the dialog turns null once the
 * dialog is deleted, and closed() waits for that. A dialog that should stay open is checked after
 * a short wait instead.
 */
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/TextField.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "push/BindAlert.h"
#include "support/FrameClock.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"

#include <QLabel>

using namespace TestSupport;

namespace {

// The blocks capture this record by reference, so it has to live as long as any block can still
// run.
struct Calls
{
    // Runs of the bind block. An accepted confirm leaves this at exactly 1.
    int bind = 0;
    int setip = 0;
    // Last strings passed to the bind block, compared with what was typed, spaces included.
    QString username;
    QString password;
};

// A dialog shown over the harness window with both blocks recording their calls.
QPointer<BindAlert> showDialog(Calls &calls, bool animated = false)
{
    // The title is shown before the blocks are set. The blocks only need to be in place before the
    // first tap.
    auto *dialog = KQView::init<BindAlert>();
    // Unanimated by default, so show and dismiss take effect without a fade.
    // cancelClosesWithoutBlocks passes true to watch the fade.
    dialog->setAnimated(animated);
    dialog->show(QStringLiteral("*设备绑定*"));
    dialog->setBindblock([&calls](const QString &username, const QString &password) {
        ++calls.bind;
        calls.username = username;
        calls.password = password;
    });
    dialog->setSetipblock([&calls] { ++calls.setip; });
    return dialog;
}

// True only if the QPointer goes null within 10 s, that is, the dialog object was deleted after it
// dismissed.
bool closed(const QPointer<BindAlert> &dialog)
{
    return waitFor([&] { return dialog.isNull(); }, 10000);
}

} // namespace

class tst_BindAlert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per device kind, giving the phone flag that layout reads.
    void layout_data()
    {
        addDeviceRows();
    }
    // Compares each frame with the design numbers of the device's own design screen, then fills
    // both fields and saves a screenshot named for the device.
    void layout()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        auto *dialog = KQView::init<BindAlert>();
        dialog->setAnimated(false);

        // Design values of the device's own design screen are taken as they stand.
        const QSizeF screen = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        // On phone the 300-wide card gives a field box 270 wide (inset 15 each side) and a gear at
        // x = 300 - 15 - 20 = 265.
        const QSizeF card = phone ? QSizeF(300, 190) : QSizeF(360, 225);
        const qreal gear = phone ? 20 : 25;
        const qreal boxHeight = phone ? 80 : 100;
        const qreal fieldHeight = phone ? 40 : 50;
        const qreal barHeight = phone ? 45 : 50;

        // title() can be read before show and holds a default text until show replaces it with the
        // text passed.
        QLabel *title = dialog->title();
        QCOMPARE(title->objectName(), QStringLiteral("title"));
        QCOMPARE(title->text(), QStringLiteral("*业务员*"));
        dialog->show(QStringLiteral("*设置签名*"));
        QCOMPARE(title->text(), QStringLiteral("*设置签名*"));

        View *alertview = dialog->alertview();
        // The centre checks allow 1 point, so a half-point origin still passes, such as phone's
        // (375 - 300) / 2 = 37.5.
        const QRectF cardFrame = frameIn(alertview);
        QCOMPARE(cardFrame.size(), card);
        QVERIFY(qAbs(cardFrame.center().x() - screen.width() / 2) <= 1);
        QVERIFY(qAbs(cardFrame.center().y() - screen.height() / 2) <= 1);
        QCOMPARE(alertview->backgroundColor(), QColor(Qt::white));
        QCOMPARE(alertview->cornerRadius(), 10.0);

        // The title's top sits 15 below the card's top. The field box is then placed 15 below the
        // title's measured bottom, so the box moves with the title's height.
        const QRectF titleFrame = frameIn(title, alertview);
        QCOMPARE(titleFrame.top(), 15.0);
        QVERIFY(qAbs(titleFrame.center().x() - card.width() / 2) <= 1);
        QCOMPARE(Font::pointSize(title->font()), 15.0);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(51, 51, 51));

        auto *gearButton = find<Button>(alertview, "gearButton");
        QVERIFY(gearButton);
        // The gear is inset 15 from the right and 10 from the top. On pad that gives 360 - 15 - 25
        // = 320, so the frame is (320, 10, 25, 25).
        QCOMPARE(frameIn(gearButton, alertview), QRectF(card.width() - 15 - gear, 10, gear, gear));
        QVERIFY(!gearButton->backgroundImage().isNull());

        auto *box = find<View>(alertview, "fieldBox");
        QVERIFY(box);
        // The box holds two fields with no gap. On phone it is 270 by 80, which is exactly two
        // 40-high fields.
        QCOMPARE(frameIn(box, alertview), QRectF(15, titleFrame.bottom() + 15, card.width() - 30, boxHeight));
        QCOMPARE(box->borderColor(), QColor(234, 234, 234));
        QCOMPARE(box->cornerRadius(), 4.0);
        QVERIFY(box->clipsToBounds());

        TextField *username = dialog->usernamefield();
        TextField *password = dialog->paswordfield();
        QCOMPARE(username->objectName(), QStringLiteral("usernamefield"));
        QCOMPARE(password->objectName(), QStringLiteral("paswordfield"));
        // The password field starts at fieldHeight, which is also where the divider's top must be.
        QCOMPARE(frameIn(username, box), QRectF(0, 0, card.width() - 30, fieldHeight));
        QCOMPARE(frameIn(password, box), QRectF(0, fieldHeight, card.width() - 30, fieldHeight));
        auto *divider = find<View>(box, "fieldDivider");
        QVERIFY(divider);
        QCOMPARE(frameIn(divider, box).top(), fieldHeight);
        QCOMPARE(divider->width(), box->width());
        QCOMPARE(divider->backgroundColor(), QColor(234, 234, 234));

        // Both fields share their styling. Only the placeholder and secure entry differ, and only
        // the password field hides its text.
        const struct
        {
            TextField *field;
            QString placeholder;
            bool secure;
        } fields[] = {{username, QStringLiteral("请输入工号"), false},
                      {password, QStringLiteral("请输入密码"), true}};
        for (const auto &f : fields) {
            QCOMPARE(f.field->placeholderText(), f.placeholder);
            QCOMPARE(f.field->placeholderColor(), QColor(180, 180, 180));
            QCOMPARE(Font::pointSize(f.field->font()), 16.0);
            QCOMPARE(f.field->returnKeyType(), TextField::ReturnKeyType::Done);
            QVERIFY(f.field->leftView());
            QCOMPARE(f.field->leftView()->width(), 10);
            QCOMPARE(f.field->isSecureTextEntry(), f.secure);
        }

        auto *bar = find<View>(alertview, "buttonBar");
        QVERIFY(bar);
        // The bar spans the card's bottom edge. On phone it sits at y = 190 - 45 = 145, and cancel
        // and confirm each take half of it, 150 wide.
        QCOMPARE(frameIn(bar, alertview), QRectF(0, card.height() - barHeight, card.width(), barHeight));
        auto *cancel = find<Button>(bar, "cancelButton");
        auto *confirm = find<Button>(bar, "confirmButton");
        QVERIFY(cancel && confirm);
        QCOMPARE(cancel->title(), QStringLiteral("取消"));
        QCOMPARE(confirm->title(), QStringLiteral("确定"));
        QCOMPARE(frameIn(cancel, bar), QRectF(0, 0, card.width() / 2, barHeight));
        QCOMPARE(frameIn(confirm, bar), QRectF(card.width() / 2, 0, card.width() / 2, barHeight));
        for (Button *button : {cancel, confirm}) {
            QCOMPARE(button->backgroundColor(), QColor(Qt::white));
            QCOMPARE(button->titleColor(Button::Normal), QColor(51, 51, 51));
        }
        // barDivider runs along the bar's top. buttonDivider runs down its full height within 1
        // point of the card's half-width line.
        auto *barDivider = find<View>(bar, "barDivider");
        auto *buttonDivider = find<View>(bar, "buttonDivider");
        QVERIFY(barDivider && buttonDivider);
        QCOMPARE(frameIn(barDivider, bar).topLeft(), QPointF(0, 0));
        QCOMPARE(barDivider->width(), bar->width());
        QCOMPARE(buttonDivider->height(), bar->height());
        QVERIFY(qAbs(frameIn(buttonDivider, bar).center().x() - card.width() / 2) <= 1);

        // The fields are filled before the screenshot, so it records typed text rather than
        // placeholders.
        type(username, QStringLiteral("8001"));
        type(password, QStringLiteral("123456"));
        screenshot(app.window(), phone ? "bindalert-phone" : "bindalert-pad");
    }

    // Every divider is one device pixel of grey 234 on each screen scale, where the layout puts it:
    // along the password field's top, along the bar's top and down the bar's middle.
    void dividersAreOnePixel_data() { addDeviceScaleRows(); }
    // A pixel is 1 / scale in points, so at scale 2 a divider is 0.5 point thick. The middle
    // divider starts half a pixel left of w / 2 so that it is centred. The test passes only when
    // lineFaults reports nothing.
    void dividersAreOnePixel()
    {
        QFETCH(bool, phone);
        const qreal scale = deviceScaleRow().scale;
        AppHarness app(deviceScaleRow());
        Calls calls;
        const QPointer<BindAlert> dialog = showDialog(calls);
        View *card = dialog->alertview();
        const QRectF box = frameIn(find(card, "fieldBox"), card);
        const QRectF bar = frameIn(find(card, "buttonBar"), card);
        const qreal w = card->width();
        const qreal pixel = 1 / scale;
        // The field divider's expected top is the box top plus the field height, 40 on phone and
        // 50 on pad, the same as fieldHeight in layout.
        const QString faults = lineFaults(
            card, scale,
            {QRectF(box.left(), box.top() + (phone ? 40 : 50), box.width(), pixel),
             QRectF(0, bar.top(), w, pixel), QRectF(w / 2 - pixel / 2, bar.top(), pixel, bar.height())},
            QColor(234, 234, 234));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The title is drawn as its characters, centred at its natural width.
    void titleIsNotMarkup_data() { addHostileTextRows(); }
    // Each row shows its own hostile string as the title, and labelFault compares the label with
    // that string.
    void titleIsNotMarkup()
    {
        QFETCH(QString, hostile);
        AppHarness app;
        auto *dialog = KQView::init<BindAlert>();
        dialog->setAnimated(false);
        dialog->show(hostile);
        VERIFY_NO_FAULT(labelFault(dialog->title(), hostile));
        dialog->dismiss();
    }

    // Only whether each field is empty decides acceptance. The last row shows that whitespace is
    // not trimmed, neither for the check nor in what the block receives.
    void confirm_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("password empty") << QStringLiteral("8001") << QString() << false;
        QTest::newRow("staff number empty") << QString() << QStringLiteral("123456") << false;
        QTest::newRow("both filled") << QStringLiteral("8001") << QStringLiteral("123456") << true;
        QTest::newRow("spaces are kept and count as filled")
            << QStringLiteral(" 80 01 ") << QStringLiteral("  ") << true;
    }
    // A refused confirm shows the info HUD, runs no block and leaves the dialog open with the
    // typed text. An accepted confirm runs the bind block once with the exact strings, and the
    // dialog then closes.
    void confirm()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        AppHarness app;
        Calls calls;
        QPointer<BindAlert> dialog = showDialog(calls);
        type(dialog->usernamefield(), username);
        type(dialog->paswordfield(), password);

        tap(find<Button>(dialog, "confirmButton"));

        // Confirm never runs the set-IP block, whether it is accepted or refused.
        QCOMPARE(calls.setip, 0);
        if (!accepted) {
            QCOMPARE(hudForm(), ProgressHUD::Form::Info);
            QCOMPARE(hudText(), QStringLiteral("输入框不能为空"));
            QCOMPARE(calls.bind, 0);
            // The short wait lets any deferred close run before visibility is checked.
            QTest::qWait(50);
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->usernamefield()->text(), username);
            return;
        }
        QCOMPARE(calls.bind, 1);
        QCOMPARE(calls.username, username);
        QCOMPARE(calls.password, password);
        QVERIFY(closed(dialog));
    }

    // With no bind block set, a confirm with both fields filled leaves the dialog open and raises
    // no info HUD.
    void confirmWithoutBlockStaysOpen()
    {
        AppHarness app;
        auto *created = KQView::init<BindAlert>();
        created->setAnimated(false);
        created->show(QStringLiteral("*设备绑定*"));
        QPointer<BindAlert> dialog(created);
        type(dialog->usernamefield(), QStringLiteral("8001"));
        type(dialog->paswordfield(), QStringLiteral("123456"));
        tap(find<Button>(dialog, "confirmButton"));
        QTest::qWait(50);
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(hudForm() != ProgressHUD::Form::Info);
    }

    void gear_data()
    {
        QTest::addColumn<bool>("withBlock");
        QTest::newRow("with a block") << true;
        QTest::newRow("without a block") << false;
    }
    // The gear runs only the set-IP block and the dialog then closes. With that block cleared to
    // an empty function, the gear runs nothing and the dialog stays open.
    void gear()
    {
        QFETCH(bool, withBlock);
        AppHarness app;
        Calls calls;
        QPointer<BindAlert> dialog = showDialog(calls);
        if (!withBlock)
            dialog->setSetipblock({});
        // Filled fields must not tempt the gear into running the credential block.
        type(dialog->usernamefield(), QStringLiteral("8001"));
        type(dialog->paswordfield(), QStringLiteral("123456"));

        tap(find<Button>(dialog, "gearButton"));

        QCOMPARE(calls.bind, 0);
        QCOMPARE(calls.setip, withBlock ? 1 : 0);
        if (withBlock) {
            QVERIFY(closed(dialog));
        } else {
            QTest::qWait(50);
            QVERIFY(dialog && dialog->isVisible());
        }
    }

    // The dialog is animated here, unlike the other tests that use showDialog.
    void cancelClosesWithoutBlocks()
    {
        // Frame by frame: a busy machine slows the fade, never skips past the state checked on the way.
        const FrameClock frames;
        AppHarness app;
        Calls calls;
        QPointer<BindAlert> dialog = showDialog(calls, true);
        type(dialog->usernamefield(), QStringLiteral("8001"));
        type(dialog->paswordfield(), QStringLiteral("123456"));
        // Waits for the pop-in to finish so that the cancel tap hits a settled card.
        QVERIFY(waitFor([&] { return !dialog->isPopping(); }));

        tap(find<Button>(dialog, "cancelButton"));
        // It fades out over 0.4 s, then leaves the window: a half-faded card is seen on the way.
        QVERIFY(waitFor([&] { return !dialog || dialog->cardOpacity() < 1.0; }, 30000));
        // Fails if the pointer went null before the opacity dropped, meaning the dialog left
        // without fading.
        QVERIFY2(dialog, "closed without fading");
        QVERIFY(closed(dialog));
        QCOMPARE(calls.bind, 0);
        QCOMPARE(calls.setip, 0);
    }

    // The point (10, 10) lies outside the centred card. Such a tap must neither close the dialog
    // nor run either block.
    void tapBesideTheCardKeepsItOpen()
    {
        AppHarness app;
        Calls calls;
        QPointer<BindAlert> dialog = showDialog(calls);
        tap(dialog, QPointF(10, 10));
        QTest::qWait(50);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(calls.bind + calls.setip, 0);
    }
};

PADSIGN_TEST_MAIN(tst_BindAlert)
#include "tst_BindAlert.moc"
