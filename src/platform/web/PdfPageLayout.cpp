#include "platform/web/PdfPageLayout.h"

#include <algorithm>
#include <cmath>

namespace {

const QSizeF kA4(595, 842);

QSizeF usable(const QSizeF &size)
{
    const bool valid = std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 &&
                       size.height() > 0;
    return valid ? size : kA4;
}

} // namespace

PdfPageLayout::PdfPageLayout(const QList<QSizeF> &pageSizes, int width) : m_width(std::max(0, width))
{
    if (m_width == 0 || pageSizes.isEmpty())
        return;
    // Each page's shown size at full width, tall pages narrowed, in points before rounding.
    QList<QSizeF> shown;
    shown.reserve(pageSizes.size());
    qreal total = qreal(kGap) * qreal(pageSizes.size() - 1);
    for (const QSizeF &size : pageSizes) {
        const QSizeF page = usable(size);
        const qreal aspect = page.height() / page.width();
        const qreal height = m_width * std::min(aspect, kMaxAspect);
        shown << QSizeF(height / aspect, height);
        total += height;
    }
    // A document taller than a widget can be is narrowed as a whole; its gaps stay.
    const qreal pagesHeight = total - qreal(kGap) * qreal(pageSizes.size() - 1);
    const qreal room = qreal(kMaxHeight) - (total - pagesHeight);
    const qreal factor = total > kMaxHeight && pagesHeight > 0 ? std::max<qreal>(0, room) / pagesHeight : 1.0;
    m_pages.reserve(shown.size());
    int top = 0;
    for (const QSizeF &size : shown) {
        const int w = std::clamp(int(std::lround(size.width() * factor)), 1, m_width);
        const int h = std::max(1, int(std::lround(size.height() * factor)));
        m_pages << QRect((m_width - w) / 2, top, w, h);
        top = std::min(kMaxHeight, top + h + kGap);
    }
    m_height = std::min(kMaxHeight, m_pages.constLast().bottom() + 1);
}

QList<int> PdfPageLayout::pagesIn(const QRect &rect) const
{
    QList<int> pages;
    if (rect.isEmpty())
        return pages;
    // Pages lie in order: the first that ends at or below the rect's top, then on while they begin above
    // its bottom.
    auto first = std::lower_bound(m_pages.cbegin(), m_pages.cend(), rect.top(),
                                  [](const QRect &page, int y) { return page.bottom() < y; });
    for (auto it = first; it != m_pages.cend() && it->top() <= rect.bottom(); ++it) {
        if (it->intersects(rect))
            pages << int(it - m_pages.cbegin());
    }
    return pages;
}
