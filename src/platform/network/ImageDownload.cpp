#include "platform/network/ImageDownload.h"

#include "platform/system/Dispatch.h"
#include "platform/system/WebAddress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <functional>

namespace {

// The downloads' own thread with one cache-less client: the bytes of big page images are read
// there, never on the main thread. Made on first use, stopped when the application object goes.
class DownloadWorker final : public QObject
{
public:
    using Done = std::function<void(const QByteArray &data, bool ok)>;

    // Main thread.
    static DownloadWorker *instance()
    {
        static DownloadWorker *worker = nullptr;
        static QThread *thread = nullptr;
        if (!worker) {
            thread = new QThread;
            thread->setObjectName(QStringLiteral("ImageDownload"));
            worker = new DownloadWorker;
            worker->moveToThread(thread);
            thread->start();
            qAddPostRoutine([] {
                QMetaObject::invokeMethod(
                    worker, [] { delete worker; }, Qt::BlockingQueuedConnection);
                worker = nullptr;
                thread->quit();
                thread->wait();
                delete thread;
                thread = nullptr;
            });
        }
        return worker;
    }

    // Worker thread, like everything below. done runs there, once, unless cancelled first.
    void fetch(quint64 id, const QUrl &url, Done done)
    {
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network->get(request);
        m_running.insert(id, reply);
        connect(reply, &QNetworkReply::finished, this, [this, id, reply, done = std::move(done)] {
            m_running.remove(id);
            reply->deleteLater();
            const bool ok = reply->error() == QNetworkReply::NoError;
            done(ok ? reply->readAll() : QByteArray(), ok);
        });
    }

    void cancel(quint64 id)
    {
        QNetworkReply *reply = m_running.take(id);
        if (!reply)
            return;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

private:
    QNetworkAccessManager *m_network = nullptr; // child, made in the worker thread
    QHash<quint64, QNetworkReply *> m_running;
};

quint64 nextId()
{
    static quint64 id = 0;
    return ++id;
}

} // namespace

ImageDownload::ImageDownload(const QUrl &url, const QSize &maxPixels, QObject *parent)
    : QObject(parent), m_url(url), m_maxPixels(maxPixels), m_id(nextId())
{
    // The guard is made here and read only on the main thread; other threads merely carry it.
    const QPointer<ImageDownload> self(this);
    // Any thread: the result goes to the download on the main thread, unless it has gone by then.
    const auto reportLater = [self](const QImage &image) {
        Dispatch::main([self, image] {
            if (self)
                self->report(image);
        });
    };
    if (!isWebAddress(url)) {
        // Reported like any other failure, after the caller has connected.
        reportLater({});
        return;
    }
    m_running = true;
    DownloadWorker *worker = DownloadWorker::instance();
    QMetaObject::invokeMethod(worker, [worker, id = m_id, url, maxPixels, reportLater] {
        worker->fetch(id, url, [reportLater, maxPixels](const QByteArray &data, bool ok) {
            if (!ok) {
                reportLater({});
                return;
            }
            Dispatch::background([reportLater, data, maxPixels] {
                // Decoding gives way to the main thread: a page arriving must never stall the screen.
                // Never the idle priority: that one gets no processor while anything else runs, so a
                // busy machine would never show the page, and the scheduling it sets outlasts the
                // restore below, on a worker thread that others share.
                QThread *thread = QThread::currentThread();
                const QThread::Priority priority = thread->priority();
                thread->setPriority(QThread::LowestPriority);
                const QImage image = decode(data, maxPixels);
                thread->setPriority(priority == QThread::InheritPriority ? QThread::NormalPriority
                                                                         : priority);
                reportLater(image);
            });
        });
    });
}

ImageDownload::~ImageDownload()
{
    if (!m_running)
        return;
    DownloadWorker *worker = DownloadWorker::instance();
    QMetaObject::invokeMethod(worker, [worker, id = m_id] { worker->cancel(id); });
}

void ImageDownload::report(const QImage &image)
{
    if (m_done)
        return;
    m_done = true;
    m_running = false;
    Q_EMIT finished(image);
}

QImage ImageDownload::decode(const QByteArray &data, const QSize &maxPixels)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (maxPixels.isValid() && !maxPixels.isEmpty() && size.isValid() &&
        (size.width() > maxPixels.width() || size.height() > maxPixels.height())) {
        // The JPEG reader scales while it decodes, far cheaper than a full decode and a scale.
        reader.setScaledSize(size.scaled(maxPixels, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The form the painter draws fastest.
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   : image.convertToFormat(QImage::Format_RGB32);
}
