#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>

// Where the pages of a PDF document lie when they are stacked top to bottom at a view's width, each
// as wide as the view and as tall as its proportions make it, with a gap between pages. A page far
// taller than wide is narrowed (and centred) so that it is at most kMaxAspect widths tall, and the
// whole document is narrowed the same way when it would be taller than a widget can be.
// Positions are whole points of the view.
class PdfPageLayout final
{
public:
    static constexpr int kGap = 8;          // points between two pages
    static constexpr qreal kMaxAspect = 16; // height per width of the tallest page shown at full width
    static constexpr int kMaxHeight = 16000000; // below the largest widget height

    PdfPageLayout() = default;
    // pageSizes: the pages' sizes in PDF points; empty or degenerate sizes count as A4.
    PdfPageLayout(const QList<QSizeF> &pageSizes, int width);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    [[nodiscard]] int pageCount() const { return int(m_pages.size()); }
    [[nodiscard]] QRect pageRect(int page) const { return m_pages.at(page); }
    // The pages that intersect rect, in order; empty when none does.
    [[nodiscard]] QList<int> pagesIn(const QRect &rect) const;

private:
    int m_width = 0;
    int m_height = 0;
    QList<QRect> m_pages;
};
