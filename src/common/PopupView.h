#pragma once

#include "base/KQView.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class HairlineView;
class QVariantAnimation;
class TextField;
class View;
struct Notification;

// The frame every popup dialog is built on: a black cover over the top view that fades to 0.5 when the
// dialog shows, the dialog itself over the whole screen (a touch beside the card reaches nothing and
// does not close it), a white rounded card in the middle that pops in with a key-frame scale and fades
// out with the cover, and keyboard moves of the card.
//
// A dialog subclass gives its card size and content and calls loadview() from its own constructor
// (so that its overrides are the ones called). Made with KQView::init<T>(); shown with show(); gone
// (deleted) once hideAnimation() has run. While it shows, the top view owns it. Its cover is removed
// together with it.
// Main thread.
class PopupView : public KQView
{
    Q_OBJECT
public:
    static constexpr qreal kCoverAlpha = 0.5;
    static constexpr int kCoverFadeMs = 500;
    static constexpr int kPopMs = 400;
    static constexpr int kHideMs = 400;
    static constexpr int kKeyboardMoveMs = 200;
    static constexpr qreal kCardCornerRadius = 10.0;

    ~PopupView() override;

    // What the dialog lies over: the key window (dialogs may choose another view).
    [[nodiscard]] virtual QWidget *topView() const;
    // Origin (0, 0) and the size of the main screen's bounds.
    [[nodiscard]] static QRectF screenBounds();

    [[nodiscard]] View *coverView() const { return m_cover; }
    [[nodiscard]] View *alertview() const { return m_card; }

    // Fades the cover in, puts the dialog on the top view and pops the card in. (Hides QWidget::show
    // on purpose: a dialog is shown only this way.)
    void show();
    void showAnimation();
    // Fades the cover and the card out, then removes the dialog from its superview and deletes it.
    // From its start the dialog takes no input: its buttons, fields and pad are dead.
    void hideAnimation();
    [[nodiscard]] bool isLeaving() const;
    // The cancel action of every dialog: hideAnimation().
    virtual void dismiss();

    // Without animation every step completes at once (for tests and for callers that need it).
    void setAnimated(bool animated) { m_animated = animated; }
    [[nodiscard]] bool isAnimated() const { return m_animated; }

    // A blank left view as high as the field and width wide, shown always: the text starts width in.
    static void setTextFieldLeftPadding(TextField *field, qreal width);
    // The shared look of dialog fields: placeholder RGB(180,180,180), system font 16, Done return key,
    // left padding 10.
    static void applyFieldLook(TextField *field, const QString &placeholder);
    // The dialogs' dividers: a line of RGB(234,234,234) with the name, frame in the parent's
    // coordinates, its thin side one device pixel (Screen::hairline()) on every screen.
    static HairlineView *addHairline(QWidget *parent, const QString &name, const QRectF &frame);

    void keyboardWillShow(const Notification &notification);
    void keyboardWillHide(const Notification &notification);

    // Where the card goes when a keyboard of the height shows: its bottom 20 above the keyboard when
    // the keyboard is taller than the gap below the centred card, else centred.
    [[nodiscard]] static QRectF keyboardCardFrame(QSizeF screen, QSizeF card, qreal keyboardHeight);
    // The card's scale at a point (0 to 1) of the pop-in: 0.01 until 0.2, then 1.1 at 0.5, 0.9 at
    // 0.75 and 1 at the end, each step eased in and out.
    [[nodiscard]] static qreal showScaleAt(qreal progress);

    // What shows now, for tests and tools.
    [[nodiscard]] qreal coverAlpha() const;
    [[nodiscard]] qreal cardOpacity() const;
    [[nodiscard]] bool isPopping() const { return !m_snapshot.isNull(); }
    [[nodiscard]] qreal currentScale() const { return m_scale; }

protected:
    explicit PopupView(QWidget *parent = nullptr);

    // Builds the frame: the dialog's frame, the cover on the top view, the card with its content, the
    // keyboard observation.
    void loadview();
    [[nodiscard]] virtual QSizeF cardSize() const = 0;
    virtual void loadCardContent(View *card) = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void finishPop();
    void stopTakingInput();
    void moveCard(const QRectF &frame);

    View *m_card = nullptr;
    // Lives on the top view, which owns it; removed with the dialog.
    QPointer<View> m_cover;
    QPointer<QVariantAnimation> m_coverFade;
    QPointer<QVariantAnimation> m_pop;
    QPointer<QVariantAnimation> m_hide;
    QPixmap m_snapshot;
    qreal m_scale = 1.0;
    bool m_animated = true;
};
