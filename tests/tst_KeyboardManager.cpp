/*
 * Drives the shared KeyboardManager by setting its keyboard frame directly and checks what
 * follows: the toolbar, moves between fields, field offsets and posted notifications. Form builds
 * three line fields and one text view in the navigation's root view. focus() waits until a field
 * really holds focus before a frame is set, because the tests expect the toolbar and offsets to
 * follow the field being edited. The manager is one shared instance across tests, so cleanup
 * clears its frame after each test.
 */
#include "common/LZNavigationController.h"
#include "platform/widgets/Font.h"
#include "platform/input/KeyboardManager.h"
#include "platform/input/KeyboardNotifications.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

using namespace TestSupport;

namespace {

// Three fields in one superview of the launched app's root view, in a pad window (768 x 1024).
struct Form
{
    // Lays out field0 to field2 as 300 x 40 line fields 60 apart (tops 100, 160, 220) and notes
    // below them at y 300, all listed in fields in that order. It then waits for the window to
    // become active so that focus requests are honoured.
    explicit Form(AppHarness &app)
    {
        view = new QWidget(app.navigation());
        view->setGeometry(app.navigation()->rect());
        for (int i = 0; i < 3; ++i) {
            auto *field = new QLineEdit(view);
            field->setObjectName(QStringLiteral("field%1").arg(i));
            // Placeholders count from 1, so field1 shows the text numbered 2;
            // toolbarShowsAboveKeyboard compares against these texts.
            field->setPlaceholderText(QStringLiteral("请输入第%1项").arg(i + 1));
            field->setGeometry(100, 100 + 60 * i, 300, 40);
            fields.append(field);
        }
        notes = new QTextEdit(view);
        notes->setObjectName(QStringLiteral("notes"));
        notes->setGeometry(100, 300, 300, 80);
        fields.append(notes);
        view->show();
        app.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.window()));
    }
    // Deleting the view deletes its child fields too, so no field outlives the test.
    ~Form() { delete view; }

    QWidget *view = nullptr;
    QList<QWidget *> fields;
    QTextEdit *notes = nullptr;
};

// Gives a field focus and polls until Qt reports it, since focus can arrive after setFocus
// returns.
void focus(QWidget *field)
{
    field->setFocus(Qt::OtherFocusReason);
    QVERIFY(waitFor([field] { return field->hasFocus(); }));
}

} // namespace

class tst_KeyboardManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The manager is shared, so each test ends with an empty frame (no keyboard). This keeps a
    // toolbar or a moved field from one test out of the next.
    void cleanup() { KeyboardManager::sharedManager().setKeyboardFrame(QRectF()); }

    void settingsAtLaunch_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<qreal>("placeholderSize");
        QTest::newRow("pad") << "iPad" << QSizeF(768, 1024) << 14.0;
        QTest::newRow("phone") << "iPhone" << QSizeF(375, 667) << 14.0;
        // 14 x 414 / 375: the toolbar's font is made after scaling is installed.
        QTest::newRow("larger phone") << "iPhone" << QSizeF(414, 736) << 15.456;
    }
    // Each row launches with its own device profile and checks the manager's defaults. The
    // placeholder size is compared within 0.01 because the scaled size, 15.456 for the 414-wide
    // phone, is not a whole number.
    void settingsAtLaunch()
    {
        QFETCH(QString, model);
        QFETCH(QSizeF, screen);
        QFETCH(qreal, placeholderSize);
        AppHarness app(Device::Profile{model, screen, 2});
        const KeyboardManager &manager = KeyboardManager::sharedManager();
        QVERIFY(manager.isEnabled());
        QVERIFY(manager.shouldResignOnTouchOutside());
        QVERIFY(manager.shouldToolbarUsesTextFieldTintColor());
        QCOMPARE(manager.toolbarManageBehaviour(), KeyboardManager::BySubviews);
        QVERIFY(manager.isAutoToolbarEnabled());
        QVERIFY(manager.shouldShowToolbarPlaceholder());
        QVERIFY(qAbs(Font::pointSize(manager.placeholderFont()) - placeholderSize) < 0.01);
        QCOMPARE(manager.keyboardDistanceFromTextField(), 10.0);
    }

    void pressOutsideEndsEditing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QPointF>("pressAt"); // in the form's coordinates
        QTest::addColumn<bool>("stillEditing");
        QTest::newRow("line field, empty area") << "field0" << QPointF(600, 700) << false;
        QTest::newRow("line field, inside it") << "field0" << QPointF(120, 120) << true;
        QTest::newRow("text view, empty area") << "notes" << QPointF(20, 20) << false;
        QTest::newRow("text view, inside it") << "notes" << QPointF(150, 340) << true;
    }
    // Focuses a field, presses a point of the form and checks whether editing survives. (600, 700)
    // and (20, 20) lie outside every field. (120, 120) falls in field0 (x 100 to 400, y 100 to
    // 140) and (150, 340) in notes (y 300 to 380).
    void pressOutsideEndsEditing()
    {
        QFETCH(QString, field);
        QFETCH(QPointF, pressAt);
        QFETCH(bool, stillEditing);
        AppHarness app;
        Form form(app);
        QWidget *editing = find(form.view, field);
        focus(editing);
        tap(form.view, pressAt);
        QCOMPARE(editing->hasFocus(), stillEditing);
    }

    void toolbarShowsAboveKeyboard()
    {
        AppHarness app;
        Form form(app);
        QWidget *middle = form.fields.at(1);
        // The tint is set before focus so the toolbar buttons can pick it up once the field is
        // editing.
        middle->setProperty("tintColor", QColor(200, 30, 40));
        focus(middle);
        KeyboardManager &manager = KeyboardManager::sharedManager();
        // Before any keyboard frame, the toolbar either does not exist yet or is hidden.
        QVERIFY(!manager.toolbar() || manager.toolbar()->isHidden());

        // A 264-high keyboard at y 760 ends at 1024, the pad's bottom edge; the 44-high toolbar is
        // expected directly on top of it, at y 716.
        manager.setKeyboardFrame(QRectF(0, 760, 768, 264));
        QWidget *toolbar = manager.toolbar();
        QVERIFY(toolbar && toolbar->isVisible());
        QCOMPARE(frameIn(toolbar), QRectF(0, 760 - 44, 768, 44));

        auto *placeholder = find<QLabel>(toolbar, "keyboardPlaceholder");
        QCOMPARE(placeholder->text(), QStringLiteral("请输入第2项"));
        QCOMPARE(Font::pointSize(placeholder->font()), 14.0);
        auto *previous = find<QToolButton>(toolbar, "keyboardPrevious");
        auto *next = find<QToolButton>(toolbar, "keyboardNext");
        auto *done = find<QToolButton>(toolbar, "keyboardDone");
        // For the middle field all three buttons are enabled, since it has a field both before and
        // after it.
        QVERIFY(previous->isEnabled() && next->isEnabled() && done->isEnabled());
        for (QToolButton *button : {previous, next, done})
            QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(200, 30, 40));
        screenshot(app.window(), "keyboard-toolbar");

        // Focus on another field follows: its placeholder, and no previous for the first one.
        focus(form.fields.at(0));
        QCOMPARE(placeholder->text(), QStringLiteral("请输入第1项"));
        // field0 is first in order, so previous is disabled.
        QVERIFY(!previous->isEnabled());

        // An empty frame means the keyboard is gone, and the toolbar is expected to hide with it.
        manager.setKeyboardFrame(QRectF());
        QVERIFY(toolbar->isHidden());
    }

    void previousNextDone_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected"); // empty: editing ended
        // Subview order is field1, field2, notes, field0: field0 was raised to the front.
        QTest::newRow("next") << "field1"
                              << "keyboardNext"
                              << "field2";
        QTest::newRow("next into text view") << "field2"
                                             << "keyboardNext"
                                             << "notes";
        QTest::newRow("next to the raised field") << "notes"
                                                  << "keyboardNext"
                                                  << "field0";
        // field0 is last after the raise, so next has nowhere to go and focus stays where it was.
        QTest::newRow("next at the last") << "field0"
                                          << "keyboardNext"
                                          << "field0";
        QTest::newRow("previous") << "field0"
                                  << "keyboardPrevious"
                                  << "notes";
        // field1 is first after the raise, so previous leaves focus where it was.
        QTest::newRow("previous at the first") << "field1"
                                               << "keyboardPrevious"
                                               << "field1";
        QTest::newRow("done") << "field2"
                              << "keyboardDone"
                              << "";
    }
    void previousNextDone()
    {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        AppHarness app;
        Form form(app);
        // Raising moves field0 to the end of the view's children, and the toolbar's previous and
        // next are expected to follow that order.
        form.fields.at(0)->raise();
        focus(find(form.view, start));
        // The toolbar is looked up only after a frame is set, since before that it may not exist.
        KeyboardManager::sharedManager().setKeyboardFrame(QRectF(0, 760, 768, 264));
        auto *pressed = find<QToolButton>(KeyboardManager::sharedManager().toolbar(), button);
        QVERIFY(pressed);
        tap(pressed);
        QWidget *focused = KeyboardManager::focusedTextField();
        // No focused field maps to an empty name, which matches the empty expectation of the done
        // row.
        QCOMPARE(focused ? focused->objectName() : QString(), expected);
    }

    // Worked case: 700 minus the 44 toolbar, the 10 gap and the 40 field height gives 606, the
    // lowest top that stays clear. A field at 611 moves up 5, and one at 606 or above keeps its
    // place.
    void fieldKeptAboveKeyboard_data()
    {
        QTest::addColumn<qreal>("fieldTop");
        QTest::addColumn<QRectF>("keyboard");
        QTest::addColumn<qreal>("expectedTop");
        // The toolbar (44) sits on the keyboard; the field ends 10 above the toolbar.
        QTest::newRow("covered field moves up") << 900.0 << QRectF(0, 700, 768, 324) << 700.0 - 44 - 10 - 40;
        QTest::newRow("field just clear stays") << 606.0 << QRectF(0, 700, 768, 324) << 606.0;
        QTest::newRow("field 5 too low moves 5") << 611.0 << QRectF(0, 700, 768, 324) << 606.0;
        QTest::newRow("high field stays") << 100.0 << QRectF(0, 700, 768, 324) << 100.0;
    }
    void fieldKeptAboveKeyboard()
    {
        QFETCH(qreal, fieldTop);
        QFETCH(QRectF, keyboard);
        QFETCH(qreal, expectedTop);
        AppHarness app;
        Form form(app);
        // The third entry is a 40-high line field, the height the expected tops are worked out
        // with.
        QWidget *field = form.fields.at(2);
        field->move(100, int(fieldTop));
        focus(field);
        KeyboardManager::sharedManager().setKeyboardFrame(keyboard);
        QCOMPARE(frameIn(field).top(), expectedTop);
        QVERIFY(frameIn(field).bottom() <= keyboard.top() - 44 - 10);

        // A taller keyboard moves it further; the keyboard going away puts it back.
        KeyboardManager::sharedManager().setKeyboardFrame(keyboard.adjusted(0, -100, 0, 0));
        // The keyboard now starts at 600, so the limit is 600 - 44 - 10 - 40 = 506. The 900 row
        // moves to 506, while rows already above that keep their own top.
        QCOMPARE(frameIn(field).top(), qMin(fieldTop, keyboard.top() - 100 - 44 - 10 - 40));
        KeyboardManager::sharedManager().setKeyboardFrame(QRectF());
        // With the keyboard gone the field returns to where move() put it.
        QCOMPARE(frameIn(field).top(), fieldTop);
    }

    // Records every will-show and will-hide notification. Each frame change should post exactly
    // one, with the previous frame as begin and the new frame as end.
    void notificationsCarryFrames()
    {
        AppHarness app;
        Form form(app);
        focus(form.fields.at(0));
        QList<Notification> posted;
        QObject observer;
        for (const QString &name : {UIKeyboardWillShowNotification, UIKeyboardWillHideNotification})
            NotificationCenter::defaultCenter().addObserver(
                &observer, name, [&posted](const Notification &n) { posted.append(n); });
        KeyboardManager &manager = KeyboardManager::sharedManager();
        // Expects exactly one notification since the last check and compares its name and both
        // frames. It then empties the list for the next step.
        auto check = [&posted](const QString &name, const QRectF &begin, const QRectF &end) {
            QCOMPARE(posted.size(), 1);
            QCOMPARE(posted.first().name, name);
            QCOMPARE(posted.first().userInfo.value(UIKeyboardFrameBeginUserInfoKey).toRectF(), begin);
            QCOMPARE(posted.first().userInfo.value(UIKeyboardFrameEndUserInfoKey).toRectF(), end);
            posted.clear();
        };

        // Frames are of the keyboard as seen: the toolbar on top of the input method's rectangle.
        manager.setKeyboardFrame(QRectF(0, 760, 768, 264));
        // With the toolbar, the keyboard as seen is 264 + 44 = 308 high. It begins below the
        // 1024-high screen and ends at 1024 - 308 = 716.
        check(UIKeyboardWillShowNotification, QRectF(0, 1024, 768, 308), QRectF(0, 716, 768, 308));
        // Setting the same frame again changes nothing and posts nothing.
        manager.setKeyboardFrame(QRectF(0, 760, 768, 264));
        QVERIFY(posted.isEmpty());
        manager.setKeyboardFrame(QRectF(0, 700, 768, 324));
        // The taller keyboard begins where the last one ended and ends at 700 - 44 = 656, with a
        // height of 324 + 44 = 368.
        check(UIKeyboardWillShowNotification, QRectF(0, 716, 768, 308), QRectF(0, 656, 768, 368));
        manager.setKeyboardFrame(QRectF());
        // Hiding keeps the 368 height and moves it down to the screen's bottom edge; a second
        // empty frame posts nothing.
        check(UIKeyboardWillHideNotification, QRectF(0, 656, 768, 368), QRectF(0, 1024, 768, 368));
        manager.setKeyboardFrame(QRectF());
        QVERIFY(posted.isEmpty());

        // With no field editing there is no toolbar: the frames are the input method's own.
        form.fields.at(0)->clearFocus();
        manager.setKeyboardFrame(QRectF(0, 760, 768, 264));
        // The bare 264-high rectangle begins off-screen at 1024 and ends at 760.
        check(UIKeyboardWillShowNotification, QRectF(0, 1024, 768, 264), QRectF(0, 760, 768, 264));
    }
};

PADSIGN_TEST_MAIN(tst_KeyboardManager)
#include "tst_KeyboardManager.moc"
