#pragma once

#include "platform/web/PdfPageLayout.h"
#include "platform/web/PdfPages.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class ScrollView;

// The pages of a PDF file alone, with no tool bar: stacked top to bottom at the view's width, white
// paper on a light grey ground, scrolled with the finger, the mouse or the wheel. A wider view draws
// them larger, so a container that enlarges the view (a zoom) gets sharp pages, not a magnified picture.
// Pages are drawn on the PDF thread at the pixel ratio of what is painted, and only the parts in
// sight or near it are drawn and kept: the memory a document costs is a few screenfuls, whatever its
// number of pages. Until the next file is read the current one stays in sight. Main thread.
class PdfDocumentView final : public QWidget
{
    Q_OBJECT
public:
    // Images kept beyond those painted last are let go once they take more than this.
    static constexpr qint64 kCacheBytes = 160LL * 1024 * 1024;
    static inline const QColor kGround = QColor(0xd8, 0xd8, 0xd8);

    explicit PdfDocumentView(QWidget *parent = nullptr);
    ~PdfDocumentView() override;

    // Reads the file on the PDF thread; fileOpened follows. The file must stay until another is shown.
    void showFile(const QString &path);
    // Shows the empty white page; a file still being read is dropped.
    void clear();
    // Drops a file still being read; what shows stays.
    void stopReading();
    void scrollToTop();

    [[nodiscard]] int pageCount() const { return m_layout.pageCount(); }
    [[nodiscard]] ScrollView *scrollView() const { return m_scroll; }
    // The pages' images held now, in bytes.
    [[nodiscard]] qint64 cachedBytes() const;

Q_SIGNALS:
    // The file of the last showFile has been read: its pages show, or (false) it is no PDF that can be
    // shown and the empty white page shows.
    void fileOpened(bool ok);
    // A paint has drawn every part of a page in sight from an image of its current size.
    void pagesDrawn();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PdfCanvas;
    struct Cached
    {
        QImage image; // null: the tile could not be drawn
        quint64 used = 0;
    };

    // Lets go of a document: it goes once the event loop comes back, as it may be reporting now.
    static void retire(PdfPages *&pages);
    void opened(PdfPages *pages, const QList<QSizeF> &sizes);
    void tileReady(const PdfPages::Tile &tile, const QImage &image);
    void layoutPages(bool keepPosition);
    // Paints the exposed part of the canvas and asks for what is missing in and near sight.
    void paintCanvas(QPainter &painter, const QRect &exposed);
    void drawPlaceholder(QPainter &painter, int page, const QRect &pageRect, const QRect &area);
    void evict(const QRect &keep);

    ScrollView *m_scroll = nullptr; // child
    QWidget *m_canvas = nullptr;    // in the scroll view: as tall as the stacked pages
    PdfPages *m_pages = nullptr;   // child: the document shown
    PdfPages *m_reading = nullptr; // child: being read, replaces m_pages once read
    QList<QSizeF> m_sizes;
    PdfPageLayout m_layout;
    QHash<PdfPages::Tile, Cached> m_cache;
    quint64 m_paints = 0;
};
