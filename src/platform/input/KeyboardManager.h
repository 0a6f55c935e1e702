#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QLabel;
class QToolButton;
class QWidget;

// Keeps text fields usable with an on-screen keyboard: ends editing on a press outside the field, shows
// a toolbar (previous, next, the field's placeholder, done) right above the keyboard, and shifts the
// window's root view up so that the field stays keyboardDistanceFromTextField points above the keyboard
// and its toolbar. It also posts UIKeyboardWillShowNotification / UIKeyboardWillHideNotification.
//
// Text fields are QLineEdit, QTextEdit and QPlainTextEdit. A field's tint colour is its "tintColor"
// property when set, else its palette's highlight colour.
//
// The keyboard's frame comes from the platform's input method; setKeyboardFrame() feeds it directly
// (where no virtual keyboard exists, e.g. on desktops and in tests).
// Main thread.
class KeyboardManager final : public QObject
{
    Q_OBJECT
public:
    // How previous/next walk through the fields.
    enum ToolbarManageBehaviour
    {
        BySubviews, // the fields' order among their superview's subviews
    };

    static constexpr qreal kToolbarHeight = 44.0;

    [[nodiscard]] static KeyboardManager &sharedManager();

    void setEnable(bool enable);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setShouldResignOnTouchOutside(bool resign) { m_resignOnTouchOutside = resign; }
    [[nodiscard]] bool shouldResignOnTouchOutside() const { return m_resignOnTouchOutside; }
    void setShouldToolbarUsesTextFieldTintColor(bool uses);
    [[nodiscard]] bool shouldToolbarUsesTextFieldTintColor() const { return m_useFieldTint; }
    void setToolbarManageBehaviour(ToolbarManageBehaviour behaviour) { m_behaviour = behaviour; }
    [[nodiscard]] ToolbarManageBehaviour toolbarManageBehaviour() const { return m_behaviour; }
    void setEnableAutoToolbar(bool enable);
    [[nodiscard]] bool isAutoToolbarEnabled() const { return m_autoToolbar; }
    void setShouldShowToolbarPlaceholder(bool show);
    [[nodiscard]] bool shouldShowToolbarPlaceholder() const { return m_showPlaceholder; }
    void setPlaceholderFont(const QFont &font);
    [[nodiscard]] QFont placeholderFont() const { return m_placeholderFont; }
    void setKeyboardDistanceFromTextField(qreal distance);
    [[nodiscard]] qreal keyboardDistanceFromTextField() const { return m_distance; }

    // The input method's keyboard in window points; empty while no keyboard shows.
    [[nodiscard]] QRectF keyboardFrame() const { return m_keyboard; }
    // The toolbar while one exists (it lives in the focused field's window), else null.
    [[nodiscard]] QWidget *toolbar() const { return m_toolbar; }

    // The focused text field, or null.
    [[nodiscard]] static QWidget *focusedTextField();
    [[nodiscard]] static bool isTextField(const QWidget *widget);

    // Ends editing: the focused text field loses focus.
    void resignFirstResponder();
    // Moves focus to the previous / next field; false when there is none.
    bool goPrevious();
    bool goNext();

public Q_SLOTS:
    // The keyboard's frame in window points; an empty rectangle means the keyboard went away.
    void setKeyboardFrame(const QRectF &frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardManager(QObject *parent);

    void readInputMethod();
    void update();
    void updateToolbar(QWidget *field);
    void updateShift(QWidget *field);
    void restoreShift();
    [[nodiscard]] QList<QWidget *> siblingFields(QWidget *field) const;
    [[nodiscard]] QColor tintFor(const QWidget *field) const;
    [[nodiscard]] QRectF shownKeyboardFrame() const;
    [[nodiscard]] QRectF offscreen(const QRectF &frame) const;

    bool m_enabled = false;
    bool m_resignOnTouchOutside = false;
    bool m_useFieldTint = false;
    ToolbarManageBehaviour m_behaviour = BySubviews;
    bool m_autoToolbar = false;
    bool m_showPlaceholder = false;
    QFont m_placeholderFont;
    qreal m_distance = 10;

    QRectF m_keyboard;
    // The toolbar lives in a window of the application and dies with it.
    QPointer<QWidget> m_toolbar;
    QPointer<QToolButton> m_previous;
    QPointer<QToolButton> m_next;
    QPointer<QToolButton> m_done;
    QPointer<QLabel> m_placeholder;
    // The root view shifted up, and by how much.
    QPointer<QWidget> m_shifted;
    qreal m_shift = 0;
};
