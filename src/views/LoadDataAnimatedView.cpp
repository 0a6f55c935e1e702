/*
 * Builds the load-failure page in its constructor. The page takes the host's bounds, sits on top
 * of its siblings and centres one square button with the error picture over the retry text. A
 * click goes to tryBtnClicked, which runs the stored block.
 */
#include "views/LoadDataAnimatedView.h"

#include "category/UIButtonImageTitleSpacing.h"
#include "category/UIImageExtension.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"

LoadDataAnimatedView *LoadDataAnimatedView::loadFailViewWithShowView(QWidget *showView)
{
    // With a null showView the view has no parent, so the caller owns it and its bounds are empty.
    return new LoadDataAnimatedView(showView);
}

LoadDataAnimatedView::LoadDataAnimatedView(QWidget *showView) : View(showView)
{
    setObjectName(QStringLiteral("loadFailView"));
    setBackgroundColor(Qt::white);
    if (showView) {
        setGeometry(showView->rect());
        raise();
    }

    m_tryButton = new Button(this);
    m_tryButton->setObjectName(QStringLiteral("tryBtn"));
    m_tryButton->setBackgroundColor(Qt::white);
    const QSizeF bounds = showView ? QSizeF(showView->size()) : QSizeF(0, 0);
    // Centred in the host: on a 375 x 667 host the square starts at (87.5, 233.5) before the frame
    // becomes whole pixels; with no host it sits at (-100, -100).
    m_tryButton->setGeometry(QRectF(bounds.width() / 2 - kButtonSide / 2,
                                    bounds.height() / 2 - kButtonSide / 2, kButtonSide, kButtonSide)
                                 .toRect());
    m_tryButton->setTitle(QStringLiteral("加载失败，请检查网络后重试"));
    m_tryButton->setTitleColor(QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f)); // light grey
    m_tryButton->setTitleFont(Font::systemFontOfSize(14));
    if (const auto picture = UIImageExtension::imageWithName(QStringLiteral("data_error"))) {
        if (const auto sized = UIImageExtension::imagetosize(*picture, QSizeF(kImageSide, kImageSide)))
            m_tryButton->setImage(sized->toImage());
    }
    UIButtonImageTitleSpacing::layoutButtonWithEdgeInsetsStyle(
        m_tryButton, UIButtonImageTitleSpacing::ImageTop, kImageTitleGap);
    connect(m_tryButton, &Button::clicked, this, &LoadDataAnimatedView::tryBtnClicked);
    m_tryButton->show();
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    show();
}

void LoadDataAnimatedView::tryBtnClicked()
{
    if (m_myblock)
        m_myblock();
}
