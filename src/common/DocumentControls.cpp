/*
 * Builds the back button and bottom bar that document screens share, placed in absolute
 * coordinates from the Screen helpers, and steps a document index. bottomBar routes taps to the
 * caller's callbacks, with parent as the context object. step tells previous from next by tag and
 * keeps the index within 0 to count-1, showing a HUD message when it refuses to move at either
 * end.
 */
#include "common/DocumentControls.h"

#include "base/KQHUDTool.h"

#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Label.h"

Button *DocumentControls::backButton(QWidget *parent, Corner corner)
{
    auto *button = new Button(parent);
    button->setObjectName(QStringLiteral("backButton"));
    button->setBackgroundImage(Image::named(QStringLiteral("backicon")), Button::Normal);
    // The side follows the width scale in both directions, so the button stays square.
    const qreal side = Screen::w(30, 40);
    const qreal left = Screen::w(15);
    // In the bottom corner the top edge is the screen height minus the 15 margin and the button's
    // side. This leaves the bottom edge 15 above the screen's bottom, measured from the screen
    // rather than the parent.
    const qreal top = corner == Corner::TopLeft ? Screen::h(15) : Screen::height() - Screen::h(15) - side;
    button->setGeometry(QRectF(left, top, side, side).toRect());
    button->show();
    return button;
}

DocumentControls::BottomBar DocumentControls::bottomBar(QWidget *parent,
                                                        const std::function<void(Button *)> &stepTapped,
                                                        const std::function<void()> &signTapped)
{
    BottomBar controls;
    auto *bar = new QWidget(parent);
    controls.bar = bar;
    bar->setObjectName(QStringLiteral("bottomBar"));
    const qreal barHeight = Screen::h(35, 50);
    bar->setGeometry(
        QRectF(0, Screen::height() - Screen::h(10) - barHeight, Screen::width(), barHeight).toRect());

    const qreal stepWidth = Screen::w(60, 90);
    auto *previous = new Button(bar);
    controls.previous = previous;
    previous->setObjectName(QStringLiteral("previousButton"));
    previous->setTag(kPreviousTag);
    previous->setBackgroundImage(Image::named(QStringLiteral("upbtn")), Button::Normal);
    previous->setGeometry(QRectF(Screen::w(15), 0, stepWidth, barHeight).toRect());

    auto *numlable = new Label(bar);
    controls.numlable = numlable;
    numlable->setObjectName(QStringLiteral("numlable"));
    numlable->setText(QStringLiteral("0/0"));
    numlable->setFont(Font::systemFontOfSize(17));
    numlable->setAlignment(Qt::AlignCenter);
    numlable->setAutoFillBackground(true);
    QPalette palette = numlable->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    numlable->setPalette(palette);
    // One point between the neighbours, unscaled.
    const QRectF previousFrame(previous->geometry());
    // The geometry is read back from the integer rectangle set on previous, so the one-point gap
    // is measured from where previous actually landed.
    const QRectF counterFrame(previousFrame.right() + 1, 0, stepWidth, barHeight);
    numlable->setGeometry(counterFrame.toRect());

    auto *next = new Button(bar);
    controls.next = next;
    next->setObjectName(QStringLiteral("nextButton"));
    next->setTag(kNextTag);
    next->setBackgroundImage(Image::named(QStringLiteral("nextbtn")), Button::Normal);
    next->setGeometry(QRectF(counterFrame.right() + 1, 0, stepWidth, barHeight).toRect());

    auto *signbtn = new Button(bar);
    controls.signbtn = signbtn;
    signbtn->setObjectName(QStringLiteral("signbtn"));
    signbtn->setBackgroundImage(Image::named(QStringLiteral("signnormal")), Button::Normal);
    signbtn->setBackgroundImage(Image::named(QStringLiteral("signselect")), Button::Highlighted);
    const qreal signWidth = Screen::w(90, 120);
    signbtn->setGeometry(
        QRectF(Screen::width() - Screen::w(15) - signWidth, 0, signWidth, barHeight).toRect());

    for (Button *stepButton : {previous, next})
        QObject::connect(stepButton, &Button::clicked, parent,
                         [stepTapped, stepButton] { stepTapped(stepButton); });
    QObject::connect(signbtn, &Button::clicked, parent, signTapped);

    bar->show();
    return controls;
}

bool DocumentControls::step(const Button *sender, int &current, int count)
{
    // A null sender, or any tag other than next, is treated as previous.
    if (sender && sender->tag() == kNextTag) {
        // The test current + 1 >= count also refuses to move forward when count is 0; current is
        // left unchanged.
        if (current + 1 >= count) {
            KQHUDShowInfo(QStringLiteral("当前为最后一篇"));
            return false;
        }
        ++current;
        return true;
    }
    // Moving back stops at 0; e.g. current 0 returns false and stays 0, while current 3 becomes 2.
    if (current <= 0) {
        KQHUDShowInfo(QStringLiteral("当前为第一篇"));
        return false;
    }
    --current;
    return true;
}
