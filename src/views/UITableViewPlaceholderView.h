#pragma once

#include "platform/widgets/View.h"

class ImageView;
class QLabel;

// What an empty table shows behind its rows: an image above a text, the pair centred horizontally and
// lifted 64 points above the middle.
// Main thread.
class UITableViewPlaceholderView final : public View
{
    Q_OBJECT
public:
    static constexpr qreal kLift = 64.0;
    static constexpr qreal kImageTextGap = 8.0;

    explicit UITableViewPlaceholderView(QWidget *parent = nullptr);

    [[nodiscard]] ImageView *placeholderImageView() const { return m_imageView; }
    [[nodiscard]] QLabel *placeholderLabel() const { return m_label; }

    // Places the image and the label for what they hold now; runs on every resize too.
    void layoutSubviews();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *m_imageView = nullptr;
    QLabel *m_label = nullptr;
};
