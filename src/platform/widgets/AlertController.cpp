/*
 * Builds a modal alert screen. Actions are collected with their titles, styles and handlers.
 * Loading the view, or adding an action after it has loaded, creates the card, its two labels and
 * a button for each action that has none yet, then lays them out. Layout stacks the visible
 * labels, then places either two buttons side by side or each button in its own row under a
 * separator, and centres the card in the dimmed view. A tap dismisses the alert and then calls the
 * stored handler; presentation walks the key window's chain of presented controllers to its end.
 */
#include "platform/widgets/AlertController.h"

#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kCardWidth = 270.0;
constexpr qreal kCornerRadius = 13.0;
constexpr qreal kSidePadding = 16.0;
constexpr qreal kTopPadding = 20.0;
constexpr qreal kTextSpacing = 4.0;
constexpr qreal kBottomPadding = 20.0;
constexpr qreal kButtonHeight = 44.0;
// Black at alpha 102 of 255 dims the window behind the card by about 40%.
const QColor kDimColor(0, 0, 0, 102);
const QColor kCardColor(248, 248, 248);
const QColor kSeparatorColor(219, 219, 223);
const QColor kTintColor(0, 122, 255);

// The white rounded card; its children are clipped to the rounded shape.
class AlertCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        // The mask is rebuilt on every resize so that buttons and separators, which reach the
        // card's edges, are cut to the rounded corners; the mask is a whole-pixel polygon, while
        // paintEvent draws the smooth antialiased edge.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(shape, kCardColor);
    }
};

QLabel *makeLabel(QWidget *parent, const QFont &font, const QString &name)
{
    auto *label = new Label(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Word wrap is what lets layoutCard get the label's height for the fixed text width through
    // heightForWidth.
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QWidget *makeSeparator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kSeparatorColor);
    line->setPalette(palette);
    return line;
}

} // namespace

AlertController::AlertController(const QString &title, const QString &message, QWidget *parent)
    : ViewController(parent), m_title(title), m_message(message)
{
    setObjectName(QStringLiteral("AlertController"));
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(const QString &title,
                                                                           const QString &message)
{
    return ViewController::make<AlertController>(title, message);
}

int AlertController::addAction(const QString &title, ActionStyle style, std::function<void()> handler)
{
    // The button stays null until viewDidLoad makes it.
    Action action{title, style, std::move(handler), nullptr};
    m_actions.append(std::move(action));
    // Once the view is loaded, the card is updated at once: viewDidLoad keeps the existing
    // buttons, makes only the new one and lays everything out again.
    if (isViewLoaded())
        viewDidLoad();
    // Indices follow the order of adding, not the display order.
    return int(m_actions.size()) - 1;
}

QString AlertController::actionTitle(int index) const
{
    return index >= 0 && index < m_actions.size() ? m_actions.at(index).title : QString();
}

int AlertController::cancelButtonIndex() const
{
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).style == ActionStyle::Cancel)
            return i;
    }
    return -1;
}

Button *AlertController::actionButton(int index) const
{
    return index >= 0 && index < m_actions.size() ? m_actions.at(index).button : nullptr;
}

ViewController *AlertController::topPresentedController()
{
    Window *window = Window::keyWindow();
    if (!window)
        return nullptr;
    ViewController *top = window->rootViewController();
    // Following the chain puts the alert over whatever already shows, another alert included.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void AlertController::presentOverWindow(const std::shared_ptr<AlertController> &alert)
{
    ViewController *top = topPresentedController();
    if (!top || !alert)
        return;
    // The presenter holds the alert while it shows.
    top->presentViewController(alert, true);
}

void AlertController::tapAction(int index)
{
    if (index < 0 || index >= m_actions.size())
        return;
    // Copied first: dismissing releases the presenter's hold on the alert.
    std::function<void()> handler = m_actions.at(index).handler;
    dismissViewControllerAnimated(true);
    // An action without a handler only closes the alert.
    if (handler)
        handler();
}

void AlertController::viewDidLoad()
{
    // Builds (or, after a late addAction, rebuilds) the card.
    if (!m_card) {
        m_card = new AlertCard(this);
        m_card->setObjectName(QStringLiteral("alertCard"));
        m_titleLabel = makeLabel(m_card, Font::boldSystemFontOfSize(17), QStringLiteral("alertTitle"));
        m_messageLabel = makeLabel(m_card, Font::plainSystemFontOfSize(13), QStringLiteral("alertMessage"));
    }
    m_titleLabel->setText(m_title);
    // Empty text hides the label, and layoutCard then skips both the label and its spacing.
    m_titleLabel->setVisible(!m_title.isEmpty());
    m_messageLabel->setText(m_message);
    m_messageLabel->setVisible(!m_message.isEmpty());

    for (int i = 0; i < m_actions.size(); ++i) {
        Action &action = m_actions[i];
        // Buttons already made are kept, so a rebuild after addAction neither duplicates them nor
        // drops their connections.
        if (action.button)
            continue;
        auto *button = new Button(m_card);
        button->setObjectName(QStringLiteral("alertButton%1").arg(i));
        button->setTitle(action.title);
        button->setTitleColor(kTintColor);
        button->setTitleFont(action.style == ActionStyle::Cancel ? Font::boldSystemFontOfSize(17)
                                                                 : Font::plainSystemFontOfSize(17));
        // The index is captured by value; tapAction checks it against m_actions again before using
        // it.
        connect(button, &Button::clicked, this, [this, i] { tapAction(i); });
        action.button = button;
    }
    layoutCard();
}

QList<int> AlertController::displayOrder() const
{
    QList<int> order;
    for (int i = 0; i < m_actions.size(); ++i)
        order.append(i);
    // With one or two actions the order stays as added; with three or more, the first cancel-style
    // action moves to the end. Example: Cancel, A, B gives 1, 2, 0.
    if (m_actions.size() > 2) {
        const int cancel = cancelButtonIndex();
        if (cancel >= 0) {
            order.removeOne(cancel);
            order.append(cancel);
        }
    }
    return order;
}

void AlertController::layoutCard()
{
    if (!m_card)
        return;
    // Separators are thrown away and made again on each layout, because their number and places
    // depend on the number of actions.
    qDeleteAll(m_separators);
    m_separators.clear();

    const qreal textWidth = kCardWidth - 2 * kSidePadding;
    qreal y = kTopPadding;
    for (QLabel *label : {m_titleLabel, m_messageLabel}) {
        if (label->isHidden())
            continue;
        // Spacing goes only between two visible labels: y has passed the top padding only once a
        // label has been placed.
        if (y > kTopPadding)
            y += kTextSpacing;
        const int height = label->heightForWidth(int(textWidth));
        label->setGeometry(QRectF(kSidePadding, y, textWidth, height).toRect());
        y += height;
    }
    y += kBottomPadding;

    const qreal hairline = 1.0;
    const QList<int> order = displayOrder();
    // Two buttons share one row, split at the card's middle by a vertical hairline. The right
    // button starts one point later and is one point narrower so the line stays visible: the left
    // one is 135 wide, and the right one starts at 136 with width 134.
    if (order.size() == 2) {
        QWidget *top = makeSeparator(m_card);
        top->setGeometry(QRectF(0, y, kCardWidth, hairline).toRect());
        QWidget *middle = makeSeparator(m_card);
        middle->setGeometry(QRectF(kCardWidth / 2, y, hairline, kButtonHeight).toRect());
        m_separators << top << middle;
        m_actions[order.at(0)].button->setGeometry(QRectF(0, y, kCardWidth / 2, kButtonHeight).toRect());
        m_actions[order.at(1)].button->setGeometry(
            QRectF(kCardWidth / 2 + hairline, y, kCardWidth / 2 - hairline, kButtonHeight).toRect());
        y += kButtonHeight;
    } else {
        // Each button gets a row of 45 points: a full-width hairline, then the 44-point button
        // under it.
        for (int index : order) {
            QWidget *line = makeSeparator(m_card);
            line->setGeometry(QRectF(0, y, kCardWidth, hairline).toRect());
            m_separators << line;
            m_actions[index].button->setGeometry(QRectF(0, y + hairline, kCardWidth, kButtonHeight).toRect());
            y += hairline + kButtonHeight;
        }
    }
    // Child widgets made after their parent is shown stay hidden until shown, so the new
    // separators are shown here.
    for (QWidget *line : std::as_const(m_separators))
        line->show();

    const QSizeF card(kCardWidth, y);
    m_card->setGeometry(
        QRectF(QPointF((width() - card.width()) / 2, (height() - card.height()) / 2), card).toRect());
    m_card->raise();
}

void AlertController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Keeps the card centred whenever the alert's view changes size.
    layoutCard();
}

void AlertController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the dim is painted here; the card paints itself.
    painter.fillRect(rect(), kDimColor);
}

void AlertController::mousePressEvent(QMouseEvent *event)
{
    // Modal: a touch beside the card reaches nothing.
    event->accept();
}
