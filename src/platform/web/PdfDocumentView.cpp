/*
 * Shows a PDF as pages stacked on a canvas inside a scroll view, drawn tile by tile by PdfPages. A
 * file being read sits in m_reading and replaces m_pages only once it opens with pages, so the old
 * document stays in sight meanwhile. Each paint draws cached tiles of the current pixel size,
 * covers missing ones with the page's images of other sizes, and asks for tiles in sight before
 * those near it. Tiles are cached under page, pixel size and clip, and evict drops those out of
 * reach and then, above kCacheBytes, stale ones oldest first.
 */
#include "platform/web/PdfDocumentView.h"

#include "platform/widgets/ScrollView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// A page drawn larger than this is drawn in bands, so that no single image is large.
constexpr qint64 kTilePixels = 4LL * 1024 * 1024;
// A page only just over the limit is cut into a few tall bands rather than many thin ones.
constexpr int kMinBandRows = 512;

// The parts a page of this size in pixels is drawn in: the whole page, or full-width bands.
QList<QRect> tilesOf(const QSize &page)
{
    const qint64 pixels = qint64(page.width()) * page.height();
    if (pixels <= kTilePixels)
        return {QRect(QPoint(0, 0), page)};
    // For example, a 2000 by 5000 page has 10,000,000 pixels, which gives 3 bands of 1667 rows,
    // and the last band is 1666 rows.
    const int bands = int((pixels + kTilePixels - 1) / kTilePixels);
    const int rows = std::max(kMinBandRows, (page.height() + bands - 1) / bands);
    QList<QRect> tiles;
    for (int top = 0; top < page.height(); top += rows)
        tiles << QRect(0, top, page.width(), std::min(rows, page.height() - top));
    return tiles;
}

// Where a tile lies on the canvas when its page lies at pageRect.
QRectF placed(const PdfPages::Tile &tile, const QRect &pageRect)
{
    // Clips are in device pixels of a page of pageSize, and scaling by the page rect over pageSize
    // maps them to canvas points. At pixel ratio 2, an 800-pixel-wide page in a 400-point rect
    // gives sx 0.5.
    const qreal sx = qreal(pageRect.width()) / tile.pageSize.width();
    const qreal sy = qreal(pageRect.height()) / tile.pageSize.height();
    return {pageRect.x() + tile.clip.x() * sx, pageRect.y() + tile.clip.y() * sy, tile.clip.width() * sx,
            tile.clip.height() * sy};
}

} // namespace

// The stacked pages, as tall as they are; paints through its view.
class PdfCanvas final : public QWidget
{
public:
    // Opaque because paintCanvas fills every exposed point, so Qt need not clear the background
    // first.
    explicit PdfCanvas(PdfDocumentView *view) : m_view(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_view->paintCanvas(painter, event->rect());
    }

private:
    PdfDocumentView *m_view;
};

PdfDocumentView::PdfDocumentView(QWidget *parent) : QWidget(parent), m_scroll(new ScrollView(this))
{
    m_scroll->setBackgroundColor(Qt::white);
    m_canvas = new PdfCanvas(this);
    m_scroll->addSubview(m_canvas);
    // Lays out the empty document so that the canvas and the scroll content start at the view's
    // width.
    layoutPages(false);
}

PdfDocumentView::~PdfDocumentView() = default;

void PdfDocumentView::retire(PdfPages *&pages)
{
    if (pages)
        pages->deleteLater();
    pages = nullptr;
}

void PdfDocumentView::showFile(const QString &path)
{
    retire(m_reading);
    // Each document is a child of the view. The lambdas capture which PdfPages reports, so a
    // retired document's opened is ignored unless it is still m_reading, and its tiles are ignored
    // unless it is m_pages.
    auto *pages = new PdfPages(this);
    m_reading = pages;
    connect(pages, &PdfPages::opened, this,
            [this, pages](const QList<QSizeF> &sizes) { opened(pages, sizes); });
    connect(pages, &PdfPages::tileReady, this, [this, pages](const PdfPages::Tile &tile, const QImage &image) {
        if (pages == m_pages)
            tileReady(tile, image);
    });
    pages->open(path);
}

void PdfDocumentView::stopReading()
{
    retire(m_reading);
}

void PdfDocumentView::clear()
{
    retire(m_reading);
    retire(m_pages);
    m_sizes.clear();
    m_cache.clear();
    layoutPages(false);
}

void PdfDocumentView::opened(PdfPages *pages, const QList<QSizeF> &sizes)
{
    if (pages != m_reading)
        return;
    // No sizes means the file could not be read as a PDF. The document shown before goes too, and
    // the white page shows.
    if (sizes.isEmpty()) {
        clear();
        Q_EMIT fileOpened(false);
        return;
    }
    retire(m_pages);
    m_pages = m_reading;
    m_reading = nullptr;
    m_sizes = sizes;
    // Cached tiles belong to the old document, and their page indices and sizes would be drawn
    // over the new one.
    m_cache.clear();
    layoutPages(false);
    Q_EMIT fileOpened(true);
}

void PdfDocumentView::scrollToTop()
{
    m_scroll->setContentOffset(QPointF(0, 0));
}

qint64 PdfDocumentView::cachedBytes() const
{
    qint64 bytes = 0;
    for (const Cached &cached : m_cache)
        bytes += cached.image.sizeInBytes();
    return bytes;
}

void PdfDocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    layoutPages(true);
}

void PdfDocumentView::layoutPages(bool keepPosition)
{
    // A wider view shows the same place of the document: the offset grows with the pages.
    const qreal oldHeight = m_layout.height();
    // An offset of 500 in a layout 2000 tall gives 0.25, which becomes an offset of 1000 once the
    // new layout is 4000 tall.
    const qreal fraction = keepPosition && oldHeight > 0 ? m_scroll->contentOffset().y() / oldHeight : 0;
    m_layout = PdfPageLayout(m_sizes, width());
    m_canvas->setGeometry(0, 0, width(), m_layout.height());
    m_scroll->setContentSize(QSizeF(width(), m_layout.height()));
    m_scroll->setContentOffset(QPointF(0, fraction * m_layout.height()));
    m_canvas->update();
}

void PdfDocumentView::tileReady(const PdfPages::Tile &tile, const QImage &image)
{
    // The tile is stamped with the current paint count, which keeps it out of the size-based
    // eviction until another paint has run.
    m_cache.insert(tile, Cached{image, m_paints});
    if (tile.page < m_layout.pageCount())
        m_canvas->update(placed(tile, m_layout.pageRect(tile.page)).toAlignedRect());
}

void PdfDocumentView::paintCanvas(QPainter &painter, const QRect &exposed)
{
    // Each paint gets a new count. Tiles it touches take that count, and evict treats any tile
    // with an older count as stale.
    ++m_paints;
    painter.fillRect(exposed, m_pages ? kGround : QColor(Qt::white));
    if (!m_pages)
        return;
    // Tiles are sized in device pixels, so the same page at another pixel ratio makes separate
    // cache entries.
    const qreal dpr = painter.device()->devicePixelRatioF();
    QRect visible = m_canvas->visibleRegion().boundingRect();
    // When Qt reports no visible region, the exposed rect stands for what is in sight.
    if (visible.isEmpty())
        visible = exposed;
    // What is drawn ahead: half a screen above and below what is in sight.
    const QRect keep = visible.adjusted(0, -visible.height() / 2, 0, visible.height() / 2);
    QList<PdfPages::Tile> inSight;
    QList<PdfPages::Tile> near;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const int page : m_layout.pagesIn(keep.united(exposed))) {
        const QRect pageRect = m_layout.pageRect(page);
        // Each side is at least one pixel, so a tiny page still makes a tile with an area.
        const QSize pixels(std::max(1, int(std::lround(pageRect.width() * dpr))),
                           std::max(1, int(std::lround(pageRect.height() * dpr))));
        for (const QRect &clip : tilesOf(pixels)) {
            const PdfPages::Tile tile{page, pixels, clip};
            const QRectF target = placed(tile, pageRect);
            const bool shown = target.intersects(exposed);
            const auto it = m_cache.find(tile);
            if (it != m_cache.end()) {
                it->used = m_paints;
                // A null image marks a tile that could not be drawn. It shows as blank paper and,
                // being cached, is not asked for again.
                if (shown && it->image.isNull())
                    painter.fillRect(target, Qt::white);
                else if (shown)
                    painter.drawImage(target, it->image);
                continue;
            }
            if (shown) {
                painter.fillRect(target, Qt::white);
                // A missing tile shows white paper at once, then whatever images of the same page
                // at other sizes cover it, scaled to fit.
                drawPlaceholder(painter, page, pageRect, target.toAlignedRect() & exposed);
            }
            // Only missing tiles are listed: those in sight go ahead of those that are merely
            // near.
            if (target.intersects(visible))
                inSight << tile;
            else if (target.intersects(keep))
                near << tile;
        }
    }
    m_pages->request(inSight + near);
    // Eviction runs after the paint has stamped the tiles it used, so those tiles count as
    // current.
    evict(keep);
    // pagesDrawn fires when nothing in sight was missing, even though tiles near sight may still
    // be pending.
    if (inSight.isEmpty())
        Q_EMIT pagesDrawn();
}

void PdfDocumentView::drawPlaceholder(QPainter &painter, int page, const QRect &pageRect, const QRect &area)
{
    // Until the page is drawn at its new size, it shows as it was drawn at another (before a zoom).
    painter.save();
    painter.setClipRect(area);
    // Images of the same page at other sizes are drawn in cache order, each clipped to the missing
    // area.
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        if (it.key().page != page || it->image.isNull())
            continue;
        const QRectF target = placed(it.key(), pageRect);
        if (target.intersects(area))
            painter.drawImage(target, it->image);
    }
    painter.restore();
}

void PdfDocumentView::evict(const QRect &keep)
{
    qint64 bytes = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // Tiles of pages no longer in the layout, or placed outside keep, go whatever their age.
        // The bytes of the rest are summed.
        const bool away = it.key().page >= m_layout.pageCount() ||
                          !placed(it.key(), m_layout.pageRect(it.key().page)).intersects(keep);
        if (away) {
            it = m_cache.erase(it);
            continue;
        }
        bytes += it->image.sizeInBytes();
        ++it;
    }
    // Images of another size (another zoom or pixel ratio) go, oldest first, once there are too many.
    while (bytes > kCacheBytes) {
        auto oldest = m_cache.end();
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            // Only tiles with a count older than the latest paint may go. If every tile is
            // current, the loop stops even above the limit.
            if (it->used < m_paints && (oldest == m_cache.end() || it->used < oldest->used))
                oldest = it;
        }
        if (oldest == m_cache.end())
            break;
        bytes -= oldest->image.sizeInBytes();
        m_cache.erase(oldest);
    }
}
