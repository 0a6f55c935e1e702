#pragma once

#include "platform/widgets/Label.h"

// A label laid out and drawn as measuredTextSize measures it: wrapped at words, and
// inside a word that alone is wider than the label. Its size hints come from the same measure, so a
// label given its measured size shows the whole text.
// Main thread.
class WrappingLabel final : public Label
{
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The space around the text: the frame, the contents margins and the label's margin.
    [[nodiscard]] QMargins textMargins() const;
};
