#include "platform/web/PdfPages.h"

#include "platform/system/ApplicationLifetime.h"

#include <QHashFunctions>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPointer>
#include <QThread>

namespace {

// A tile larger than this is never drawn: what the view asks for is a screenful at most.
constexpr qint64 kMaxTilePixels = 64LL * 1024 * 1024;
// PDFium works in floats; a page scaled beyond this is not drawn.
constexpr int kMaxPageSide = 1 << 20;

// The one thread that reads and draws PDF files: PDFium serves one caller at a time anyway.
class PdfThread final : public QThread
{
public:
    PdfThread()
    {
        setObjectName(QStringLiteral("pdf"));
        start();
    }
    ~PdfThread() override
    {
        // Documents still open on the thread are deleted as it finishes.
        quit();
        wait();
    }
};

QThread *pdfThread()
{
    static QPointer<QThread> thread;
    if (!thread) {
        thread = new PdfThread;
        deleteWithApplication(thread);
    }
    return thread;
}

bool drawable(const PdfPages::Tile &tile, int pageCount)
{
    return tile.page >= 0 && tile.page < pageCount && tile.pageSize.width() > 0 &&
           tile.pageSize.height() > 0 && tile.pageSize.width() <= kMaxPageSide &&
           tile.pageSize.height() <= kMaxPageSide && !tile.clip.isEmpty() &&
           QRect(QPoint(0, 0), tile.pageSize).contains(tile.clip) &&
           qint64(tile.clip.width()) * tile.clip.height() <= kMaxTilePixels;
}

} // namespace

// What the main thread asks of the PDF thread, guarded by the mutex.
struct PdfPagesQueue
{
    QMutex mutex;
    QList<PdfPages::Tile> pending; // most wanted first
    QList<PdfPages::Tile> taken;   // being drawn, or drawn and not yet handed over
    bool scheduled = false;        // a drawing step is queued on the PDF thread
    bool cancelled = false;
};

// The document on the PDF thread.
class PdfPagesWorker final : public QObject
{
    Q_OBJECT
public:
    explicit PdfPagesWorker(std::shared_ptr<PdfPagesQueue> queue) : m_queue(std::move(queue)) {}

    void open(const QString &path)
    {
        m_document = new QPdfDocument(this);
        QList<QSizeF> sizes;
        if (m_document->load(path) == QPdfDocument::Error::None &&
            m_document->status() == QPdfDocument::Status::Ready) {
            const int count = std::min(m_document->pageCount(), PdfPages::kMaxPages);
            sizes.reserve(count);
            for (int page = 0; page < count; ++page)
                sizes << m_document->pagePointSize(page);
        }
        m_pageCount = int(sizes.size());
        Q_EMIT opened(sizes);
    }

    void drawNext()
    {
        PdfPages::Tile tile;
        {
            QMutexLocker lock(&m_queue->mutex);
            if (m_queue->cancelled || m_queue->pending.isEmpty()) {
                m_queue->scheduled = false;
                return;
            }
            tile = m_queue->pending.takeFirst();
            m_queue->taken << tile;
        }
        Q_EMIT tileReady(tile, draw(tile));
        QMutexLocker lock(&m_queue->mutex);
        if (m_queue->cancelled || m_queue->pending.isEmpty()) {
            m_queue->scheduled = false;
            return;
        }
        // One tile a step: the thread's queue stays free for the other documents and for deletion.
        QMetaObject::invokeMethod(this, &PdfPagesWorker::drawNext, Qt::QueuedConnection);
    }

Q_SIGNALS:
    void opened(const QList<QSizeF> &pageSizes);
    void tileReady(const PdfPages::Tile &tile, const QImage &image);

private:
    QImage draw(const PdfPages::Tile &tile)
    {
        if (!m_document || !drawable(tile, m_pageCount))
            return {};
        QImage paper(tile.clip.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        options.setScaledSize(tile.pageSize);
        options.setScaledClipRect(tile.clip);
        // The page's content comes on a transparent ground.
        const QImage content = m_document->render(tile.page, tile.clip.size(), options);
        QPainter painter(&paper);
        painter.drawImage(0, 0, content);
        return paper;
    }

    std::shared_ptr<PdfPagesQueue> m_queue;
    QPdfDocument *m_document = nullptr; // child
    int m_pageCount = 0;
};

PdfPages::PdfPages(QObject *parent)
    : QObject(parent), m_queue(std::make_shared<PdfPagesQueue>()), m_worker(new PdfPagesWorker(m_queue))
{
    m_worker->moveToThread(pdfThread());
    connect(m_worker, &PdfPagesWorker::opened, this, &PdfPages::opened, Qt::QueuedConnection);
    connect(m_worker, &PdfPagesWorker::tileReady, this,
            [this](const PdfPages::Tile &tile, const QImage &image) {
                {
                    QMutexLocker lock(&m_queue->mutex);
                    m_queue->taken.removeOne(tile);
                }
                Q_EMIT tileReady(tile, image);
            },
            Qt::QueuedConnection);
}

PdfPages::~PdfPages()
{
    {
        QMutexLocker lock(&m_queue->mutex);
        m_queue->cancelled = true;
        m_queue->pending.clear();
    }
    m_worker->deleteLater();
}

void PdfPages::open(const QString &path)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, path] { worker->open(path); }, Qt::QueuedConnection);
}

void PdfPages::request(const QList<Tile> &tiles)
{
    QMutexLocker lock(&m_queue->mutex);
    m_queue->pending.clear();
    for (const Tile &tile : tiles) {
        if (!m_queue->taken.contains(tile) && !m_queue->pending.contains(tile))
            m_queue->pending << tile;
    }
    if (m_queue->pending.isEmpty() || m_queue->scheduled)
        return;
    m_queue->scheduled = true;
    QMetaObject::invokeMethod(m_worker, &PdfPagesWorker::drawNext, Qt::QueuedConnection);
}

size_t qHash(const PdfPages::Tile &tile, size_t seed) noexcept
{
    return qHashMulti(seed, tile.page, tile.pageSize.width(), tile.pageSize.height(), tile.clip.x(),
                      tile.clip.y(), tile.clip.width(), tile.clip.height());
}

bool PdfPages::hasPdfSignature(const QByteArray &start)
{
    return start.startsWith("%PDF-");
}

#include "PdfPages.moc"
