#pragma once

#include "platform/widgets/View.h"

#include <functional>

class Button;

// A white page over a view whose content failed to load: one large button with the "data_error"
// picture above the text "加载失败，请检查网络后重试". A tap on it runs myblock when one is set; the
// view stays until its owner removes it.
// Main thread.
class LoadDataAnimatedView final : public View
{
    Q_OBJECT
public:
    static constexpr qreal kButtonSide = 200.0;
    static constexpr qreal kImageSide = 80.0;
    static constexpr qreal kImageTitleGap = 10.0;

    // A new view over showView's bounds, on top of its subviews; showView owns it.
    static LoadDataAnimatedView *loadFailViewWithShowView(QWidget *showView);
    explicit LoadDataAnimatedView(QWidget *showView);

    [[nodiscard]] std::function<void()> myblock() const { return m_myblock; }
    void setMyblock(std::function<void()> block) { m_myblock = std::move(block); }

    [[nodiscard]] Button *tryButton() const { return m_tryButton; }

private:
    void tryBtnClicked();

    Button *m_tryButton = nullptr;
    std::function<void()> m_myblock;
};
