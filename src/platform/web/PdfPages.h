#pragma once

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <memory>

struct PdfPagesQueue;
class PdfPagesWorker;

// One PDF file, opened and drawn on the process's PDF thread, so that the GUI never waits for a page.
// open() reads the file there and reports the pages' sizes; request() names the parts of pages to draw,
// most wanted first, and each comes back as an image. Destroying this object drops whatever was asked
// and not yet delivered; the file is closed on the PDF thread afterwards. Main thread.
class PdfPages final : public QObject
{
    Q_OBJECT
public:
    // Documents with more pages show their first ones only.
    static constexpr int kMaxPages = 100000;

    // A part of one page drawn at a size: the page scaled to pageSize (device pixels), clip within it.
    struct Tile
    {
        int page = -1;
        QSize pageSize;
        QRect clip;
        friend bool operator==(const Tile &, const Tile &) = default;
    };

    explicit PdfPages(QObject *parent = nullptr);
    ~PdfPages() override;

    // Opens the file (once per object); opened follows.
    void open(const QString &path);
    // Replaces the tiles still to draw; tiles already drawn or being drawn are not drawn again.
    void request(const QList<Tile> &tiles);

    // Whether the bytes begin as a PDF file does.
    [[nodiscard]] static bool hasPdfSignature(const QByteArray &start);

Q_SIGNALS:
    // The pages' sizes in points; empty when the file is no PDF that can be shown (damaged, locked by
    // a password, no pages).
    void opened(const QList<QSizeF> &pageSizes);
    // A requested tile: white paper with the page's content drawn on it.
    void tileReady(const PdfPages::Tile &tile, const QImage &image);

private:
    std::shared_ptr<PdfPagesQueue> m_queue;
    PdfPagesWorker *m_worker = nullptr; // lives on the PDF thread; deleted there
};

size_t qHash(const PdfPages::Tile &tile, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(PdfPages::Tile)
