/*
 * Follows focus and the input method's keyboard rectangle, and recomputes everything in update()
 * from the focused text field, the keyboard frame and the settings; focus changes and most setters
 * call it. With a field focused and a keyboard shown, it places the toolbar above the keyboard in
 * the field's window and shifts the root view. Otherwise it hides the toolbar and undoes the
 * shift. setKeyboardFrame() posts will-show and will-hide notifications whose frames include a
 * visible toolbar. An application-wide event filter ends editing when a press lands outside the
 * field and the toolbar.
 */
#include "platform/input/KeyboardManager.h"

#include "platform/input/KeyboardNotifications.h"
#include "platform/system/Device.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr QColor kDefaultTint(0, 122, 255);
constexpr QColor kPlaceholderColor(153, 153, 153);
constexpr QColor kToolbarColor(247, 247, 247);
constexpr QColor kToolbarLineColor(204, 204, 204);

// The bar above the keyboard: a light background with a hairline on top.
class KeyboardToolbar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kToolbarColor);
        // A strip one hairline tall across the top, painted over the background fill.
        painter.fillRect(QRectF(0, 0, width(), Screen::hairline()), kToolbarLineColor);
    }
};

QString placeholderOf(const QWidget *field)
{
    if (auto *line = qobject_cast<const QLineEdit *>(field))
        return line->placeholderText();
    if (auto *text = qobject_cast<const QTextEdit *>(field))
        return text->placeholderText();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->placeholderText();
    // Widgets of any other type have no placeholder, so the label shows nothing.
    return {};
}

// An up or down chevron in the colour, for the previous and next buttons.
QIcon chevron(bool up, const QColor &color)
{
    // Drawn in device pixels at the screen scale so the 22-point icon stays sharp, while the
    // painter works in points.
    const qreal ratio = Screen::scale();
    QPixmap pixmap(QSize(22, 22) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal tip = up ? 7 : 15;
    const qreal ends = up ? 15 : 7;
    // For up, the middle point (11, 7) sits above the ends at y 15, giving a caret; for down, the
    // tip at y 15 sits below the ends at y 7.
    painter.drawPolyline(QPolygonF({QPointF(4, ends), QPointF(11, tip), QPointF(18, ends)}));
    return QIcon(pixmap);
}

bool contains(const QWidget *outer, const QWidget *inner)
{
    // True for the widget itself or any descendant; a null on either side gives false.
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

// The view that moves to keep a field visible: the root view of our window, when the field is in it.
QWidget *rootViewOf(QWidget *field)
{
    // A field whose top-level widget is not a Window, or whose Window has no root view controller,
    // is never shifted.
    auto *window = qobject_cast<Window *>(field->window());
    if (!window || !window->rootViewController())
        return nullptr;
    QWidget *root = window->rootViewController();
    // A field outside the root view controller's widget, elsewhere in the same window, is not
    // shifted.
    return contains(root, field) ? root : nullptr;
}

} // namespace

KeyboardManager &KeyboardManager::sharedManager()
{
    // Owned by the application object, so it goes with it.
    static QPointer<KeyboardManager> shared;
    // QPointer becomes null if the manager is deleted, and the next call then creates a new one.
    if (!shared)
        shared = new KeyboardManager(qApp);
    return *shared;
}

KeyboardManager::KeyboardManager(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    // Focus changes rerun update(), so the toolbar and the shift follow the newly focused field.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    // Both signals go through readInputMethod(), which treats a hidden input method as an empty
    // frame.
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, [this] { readInputMethod(); });
    connect(inputMethod, &QInputMethod::visibleChanged, this, [this] { readInputMethod(); });
}

void KeyboardManager::setEnable(bool enable)
{
    m_enabled = enable;
    update();
}

void KeyboardManager::setShouldToolbarUsesTextFieldTintColor(bool uses)
{
    m_useFieldTint = uses;
    update();
}

void KeyboardManager::setEnableAutoToolbar(bool enable)
{
    m_autoToolbar = enable;
    update();
}

void KeyboardManager::setShouldShowToolbarPlaceholder(bool show)
{
    m_showPlaceholder = show;
    update();
}

void KeyboardManager::setPlaceholderFont(const QFont &font)
{
    m_placeholderFont = font;
    update();
}

void KeyboardManager::setKeyboardDistanceFromTextField(qreal distance)
{
    m_distance = distance;
    update();
}

bool KeyboardManager::isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

QWidget *KeyboardManager::focusedTextField()
{
    QWidget *focus = QApplication::focusWidget();
    // A text edit's focus sits on the edit itself; its viewport never takes it.
    return isTextField(focus) ? focus : nullptr;
}

void KeyboardManager::resignFirstResponder()
{
    if (QWidget *field = focusedTextField())
        field->clearFocus();
}

QList<QWidget *> KeyboardManager::siblingFields(QWidget *field) const
{
    QList<QWidget *> fields;
    QWidget *superview = field->parentWidget();
    // A field with no parent is its own only sibling, so previous and next are both unavailable.
    if (!superview)
        return {field};
    // children() keeps the subview order: creation order, changed by raise() and lower().
    for (QObject *child : superview->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Hidden and disabled fields are skipped. Only direct children of the same parent count,
        // not fields nested in sibling containers.
        if (widget && isTextField(widget) && widget->isVisible() && widget->isEnabled())
            fields.append(widget);
    }
    return fields;
}

bool KeyboardManager::goPrevious()
{
    QWidget *field = focusedTextField();
    if (!field)
        return false;
    const QList<QWidget *> fields = siblingFields(field);
    const qsizetype index = fields.indexOf(field);
    // An index of -1 (the field is not listed, for example because it is invisible) or 0 (the
    // first field) gives no previous field.
    if (index <= 0)
        return false;
    fields.at(index - 1)->setFocus(Qt::BacktabFocusReason);
    return true;
}

bool KeyboardManager::goNext()
{
    QWidget *field = focusedTextField();
    if (!field)
        return false;
    const QList<QWidget *> fields = siblingFields(field);
    const qsizetype index = fields.indexOf(field);
    // Example with fields A, B and C and focus on C: index 2, and 2 + 1 >= 3, so there is no next
    // field.
    if (index < 0 || index + 1 >= fields.size())
        return false;
    fields.at(index + 1)->setFocus(Qt::TabFocusReason);
    return true;
}

void KeyboardManager::readInputMethod()
{
    const QInputMethod *inputMethod = QGuiApplication::inputMethod();
    setKeyboardFrame(inputMethod->isVisible() ? inputMethod->keyboardRectangle() : QRectF());
}

QRectF KeyboardManager::shownKeyboardFrame() const
{
    // With no keyboard shown, nothing is reported, even if the toolbar is still up.
    if (m_keyboard.isEmpty())
        return {};
    // The toolbar belongs to the keyboard as the user sees it.
    if (m_toolbar && m_toolbar->isVisible())
        return m_keyboard.adjusted(0, -kToolbarHeight, 0, 0);
    return m_keyboard;
}

QRectF KeyboardManager::offscreen(const QRectF &frame) const
{
    // The same frame moved to start at the screen's bottom edge; it is used as the start of a show
    // and the end of a hide.
    return QRectF(QPointF(frame.left(), Screen::height()), frame.size());
}

void KeyboardManager::setKeyboardFrame(const QRectF &frame)
{
    const bool wasShown = !m_keyboard.isEmpty();
    // Read before m_keyboard changes, because update() below may show or hide the toolbar and so
    // change shownKeyboardFrame().
    const QRectF before = shownKeyboardFrame();
    // Any empty rectangle is normalised to a null QRectF, so keyboardFrame() reports one form of
    // "no keyboard".
    m_keyboard = frame.isEmpty() ? QRectF() : frame;
    // update() runs before posting, so receivers find the toolbar and shift already applied, and
    // after includes a toolbar shown by this call.
    update();

    if (m_keyboard.isEmpty()) {
        // A hide is posted only on a shown-to-hidden transition; repeated empty frames post
        // nothing.
        if (wasShown) {
            NotificationCenter::defaultCenter().post(UIKeyboardWillHideNotification,
                                                     {{UIKeyboardFrameBeginUserInfoKey, before},
                                                      {UIKeyboardFrameEndUserInfoKey, offscreen(before)}});
        }
        return;
    }
    const QRectF after = shownKeyboardFrame();
    // A new frame whose shown frame is unchanged posts nothing. A first show starts its begin
    // frame from offscreen(after).
    if (wasShown && after == before)
        return;
    NotificationCenter::defaultCenter().post(
        UIKeyboardWillShowNotification,
        {{UIKeyboardFrameBeginUserInfoKey, wasShown ? before : offscreen(after)},
         {UIKeyboardFrameEndUserInfoKey, after}});
}

void KeyboardManager::update()
{
    QWidget *field = focusedTextField();
    // Any missing condition hides the toolbar and undoes the shift; the toolbar widget is kept for
    // reuse.
    if (!m_enabled || !field || m_keyboard.isEmpty()) {
        if (m_toolbar)
            m_toolbar->hide();
        restoreShift();
        return;
    }
    // The toolbar goes first because updateShift() reads shownKeyboardFrame(), which counts the
    // toolbar only while it is visible.
    updateToolbar(field);
    updateShift(field);
}

QColor KeyboardManager::tintFor(const QWidget *field) const
{
    if (!m_useFieldTint)
        return kDefaultTint;
    // A "tintColor" property that is unset or not a valid colour falls back to the palette's
    // highlight colour.
    const QVariant tint = field->property("tintColor");
    if (tint.canConvert<QColor>() && tint.value<QColor>().isValid())
        return tint.value<QColor>();
    return field->palette().color(QPalette::Highlight);
}

void KeyboardManager::updateToolbar(QWidget *field)
{
    if (!m_autoToolbar) {
        if (m_toolbar)
            m_toolbar->hide();
        return;
    }
    QWidget *window = field->window();
    // The toolbar is a child of one window. When focus moves to a field in another window, the
    // toolbar is deleted, QPointer nulls m_toolbar and its child buttons, and the block below
    // builds a new one there.
    if (m_toolbar && m_toolbar->parentWidget() != window) {
        delete m_toolbar.data();
    }
    if (!m_toolbar) {
        m_toolbar = new KeyboardToolbar(window);
        m_toolbar->setObjectName(QStringLiteral("keyboardToolbar"));
        auto *layout = new QHBoxLayout(m_toolbar);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(4);
        auto makeButton = [this](const QString &name) {
            auto *button = new QToolButton(m_toolbar);
            button->setObjectName(name);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus); // pressing it must not take focus from the field
            button->setFixedSize(44, 44);
            button->setIconSize(QSize(22, 22));
            button->setFont(Font::plainSystemFontOfSize(16));
            return button;
        };
        m_previous = makeButton(QStringLiteral("keyboardPrevious"));
        m_next = makeButton(QStringLiteral("keyboardNext"));
        m_done = makeButton(QStringLiteral("keyboardDone"));
        m_done->setText(QStringLiteral("完成"));
        m_done->setFixedWidth(60);
        m_placeholder = new Label(m_toolbar);
        m_placeholder->setObjectName(QStringLiteral("keyboardPlaceholder"));
        m_placeholder->setAlignment(Qt::AlignCenter);
        QPalette labelPalette = m_placeholder->palette();
        labelPalette.setColor(QPalette::WindowText, kPlaceholderColor);
        m_placeholder->setPalette(labelPalette);
        layout->addWidget(m_previous);
        layout->addWidget(m_next);
        // Stretch factor 1 gives the placeholder all the width that the fixed-size buttons leave.
        layout->addWidget(m_placeholder, 1);
        layout->addWidget(m_done);
        connect(m_previous, &QToolButton::clicked, this, [this] { goPrevious(); });
        connect(m_next, &QToolButton::clicked, this, [this] { goNext(); });
        connect(m_done, &QToolButton::clicked, this, [this] { resignFirstResponder(); });
    }

    const QList<QWidget *> fields = siblingFields(field);
    const qsizetype index = fields.indexOf(field);
    // Recomputed on each update, because focus or the set of sibling fields may have changed since
    // the toolbar was built.
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index >= 0 && index + 1 < fields.size());

    const QColor tint = tintFor(field);
    for (QToolButton *button : {m_previous.data(), m_next.data(), m_done.data()}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, tint);
        palette.setColor(QPalette::WindowText, tint);
        button->setPalette(palette);
    }
    // The icons are redrawn in the tint because a pixmap does not follow the palette.
    m_previous->setIcon(chevron(true, tint));
    m_next->setIcon(chevron(false, tint));

    m_placeholder->setFont(m_placeholderFont);
    m_placeholder->setText(m_showPlaceholder ? placeholderOf(field) : QString());

    // Placed in window coordinates directly above the keyboard and as wide as it; raise() keeps it
    // above widgets added to the window later.
    m_toolbar->setGeometry(
        QRectF(m_keyboard.left(), m_keyboard.top() - kToolbarHeight, m_keyboard.width(), kToolbarHeight)
            .toRect());
    m_toolbar->show();
    m_toolbar->raise();
}

void KeyboardManager::updateShift(QWidget *field)
{
    QWidget *root = rootViewOf(field);
    // When focus moves to a field under another root view, the old root first returns to its
    // place.
    if (root != m_shifted)
        restoreShift();
    if (!root)
        return;

    // Where the field would be with the root view in its place.
    const QPoint at = field->mapTo(field->window(), QPoint(0, 0));
    // mapTo() gives the field's current, already shifted position; adding m_shift recovers where
    // it would be unshifted.
    const qreal top = at.y() + m_shift;
    const qreal bottom = top + field->height();
    const qreal keyboardTop = shownKeyboardFrame().top();
    // Just enough to clear the keyboard, but never so far that the field's top leaves the window.
    const qreal shift = qBound(0.0, bottom + m_distance - keyboardTop, qMax(0.0, top));

    // Moves by the difference between the old and new shift, so repeated updates do not
    // accumulate. A shift of 70 recomputed as 70 moves the root by 0.
    const int rootY = root->y() + int(m_shift) - int(shift);
    m_shifted = root;
    m_shift = shift;
    root->move(root->x(), rootY);
}

void KeyboardManager::restoreShift()
{
    // Moves the root back down by what updateShift() took. If the root is gone, QPointer is null
    // and only the bookkeeping resets.
    if (m_shifted && m_shift != 0)
        m_shifted->move(m_shifted->x(), m_shifted->y() + int(m_shift));
    m_shifted = nullptr;
    m_shift = 0;
}

bool KeyboardManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Sees the press before the widgets do and never consumes it, so the pressed widget still
    // handles it.
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) && m_enabled &&
        m_resignOnTouchOutside && watched->isWidgetType()) {
        const auto *target = static_cast<QWidget *>(watched);
        QWidget *field = focusedTextField();
        // Only presses in the field's own window count; presses on the field, its children or the
        // toolbar keep editing.
        if (field && target->window() == field->window() && !contains(field, target) &&
            !contains(m_toolbar, target))
            resignFirstResponder();
    }
    return QObject::eventFilter(watched, event);
}
