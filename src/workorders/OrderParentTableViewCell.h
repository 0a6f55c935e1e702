#pragma once

#include "platform/widgets/TableView.h"

class Button;
class ImageView;
class QLabel;
class HairlineView;

// A row of the work-order list: plate number, work-order number, entry time and work groups on four
// lines at the left, the black "终检" button and the "rightcell" arrow at the right, a one-pixel line
// at the bottom. The phone and pad cells differ only in their sizes.
// Main thread.
class OrderParentTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    [[nodiscard]] ImageView *iconright() const { return m_iconright; }
    [[nodiscard]] QLabel *carlab() const { return m_carlab; }
    [[nodiscard]] QLabel *weituolab() const { return m_weituolab; }
    [[nodiscard]] QLabel *jintimelab() const { return m_jintimelab; }
    [[nodiscard]] QLabel *guwenlab() const { return m_guwenlab; }
    [[nodiscard]] HairlineView *xian() const { return m_xian; }
    [[nodiscard]] Button *zhongbtn() const { return m_zhongbtn; }

    // Sizes of one device's layout, already scaled to the screen.
    struct Metrics
    {
        qreal carFontSize = 0;    // bold, not scaled
        qreal labelFontSize = 0;  // plain, scaled by the font scaling
        qreal buttonFontSize = 0; // plain, scaled by the font scaling
        qreal labelTop = 0;
        qreal labelLeft = 0;
        qreal labelHeight = 0;
        QSizeF icon;
        qreal iconRightMargin = 0;
        QSizeF button;
    };

protected:
    OrderParentTableViewCell(CellStyle style, const QString &reuseIdentifier, const Metrics &metrics);

    void layoutSubviews() override;

private:
    Metrics m_metrics;
    ImageView *m_iconright = nullptr;
    QLabel *m_carlab = nullptr;
    QLabel *m_weituolab = nullptr;
    QLabel *m_jintimelab = nullptr;
    QLabel *m_guwenlab = nullptr;
    HairlineView *m_xian = nullptr;
    Button *m_zhongbtn = nullptr;
};
