/*
 * Builds one row's widgets once in the constructor and places them in layoutSubviews from the
 * Metrics the subclass passed in. The four labels stack down the left from labelTop, each
 * labelHeight tall. The arrow icon is centred vertically at iconRightMargin from the right edge,
 * the button sits 15 to its left, also centred, and a hairline runs along the bottom.
 */
#include "workorders/OrderParentTableViewCell.h"

#include "category/UILabelExtension.h"
#include "common/JQColorManager.h"
#include "platform/system/Device.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/HairlineView.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"

#include <QLabel>

namespace {

const QColor kTextColor(51, 51, 51);
const QColor kLineColor(234, 234, 234);

} // namespace

OrderParentTableViewCell::OrderParentTableViewCell(CellStyle style, const QString &reuseIdentifier,
                                                   const Metrics &metrics)
    : TableViewCell(style, reuseIdentifier), m_metrics(metrics)
{
    setBackgroundColor(JQColorManager::sharedMemory().JQWhite());

    m_iconright = new ImageView(this);
    m_iconright->setObjectName(QStringLiteral("iconright"));
    m_iconright->setImage(Image::named(QStringLiteral("rightcell")));

    auto label = [this](const QString &name, const QFont &font) {
        QLabel *made = UILabelExtension::labelWithText(QString(), font, kTextColor, this);
        made->setObjectName(name);
        return made;
    };
    const QFont plain = Font::systemFontOfSize(metrics.labelFontSize);
    m_carlab = label(QStringLiteral("carlab"), Font::boldSystemFontOfSize(metrics.carFontSize));
    m_weituolab = label(QStringLiteral("weituolab"), plain);
    m_jintimelab = label(QStringLiteral("jintimelab"), plain);
    m_guwenlab = label(QStringLiteral("guwenlab"), plain);

    m_xian = new HairlineView(this);
    m_xian->setObjectName(QStringLiteral("xian"));
    m_xian->setBackgroundColor(kLineColor);

    m_zhongbtn = new Button(this);
    m_zhongbtn->setObjectName(QStringLiteral("zhongbtn"));
    m_zhongbtn->setTitle(QStringLiteral("终检"));
    m_zhongbtn->setTitleColor(Qt::white);
    m_zhongbtn->setBackgroundColor(Qt::black);
    m_zhongbtn->setTitleFont(Font::systemFontOfSize(metrics.buttonFontSize));
}

void OrderParentTableViewCell::layoutSubviews()
{
    const Metrics &m = m_metrics;
    const QRectF bounds(rect());
    qreal top = m.labelTop;
    for (QLabel *label : {m_carlab, m_weituolab, m_jintimelab, m_guwenlab}) {
        // Each label is as wide as its sizeHint, that is its current text. With labelTop 5 and
        // labelHeight 30, the rows start at y 5, 35, 65 and 95.
        label->setGeometry(QRectF(m.labelLeft, top, label->sizeHint().width(), m.labelHeight).toRect());
        top += m.labelHeight;
    }
    // Example: a 400 × 100 cell with margin 15 and an 8 × 13 icon puts the icon at x 377, y 43.5.
    // A 105-wide button then starts at x 377 − 15 − 105 = 257.
    const QRectF icon(bounds.width() - m.iconRightMargin - m.icon.width(),
                      (bounds.height() - m.icon.height()) / 2, m.icon.width(), m.icon.height());
    m_iconright->setGeometry(icon.toRect());
    // 15 points between the button and the arrow, on every device.
    const QRectF button(icon.left() - 15 - m.button.width(), (bounds.height() - m.button.height()) / 2,
                        m.button.width(), m.button.height());
    m_zhongbtn->setGeometry(button.toRect());
    const qreal line = Screen::hairline();
    // The line is Screen::hairline() tall and placed so its bottom meets the cell's bottom edge.
    m_xian->setLineFrame(QRectF(0, bounds.height() - line, bounds.width(), line));
}
