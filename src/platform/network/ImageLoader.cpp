#include "platform/network/ImageLoader.h"

#include "platform/system/ApplicationLifetime.h"
#include "platform/system/Dispatch.h"
#include "platform/system/WebAddress.h"
#include "platform/widgets/ImageView.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>

#include <memory>

ImageLoader &ImageLoader::shared()
{
    static QPointer<ImageLoader> loader;
    if (!loader) {
        const QString dir =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
        loader = new ImageLoader(dir);
        deleteWithApplication(loader);
    }
    return *loader;
}

ImageLoader::ImageLoader(const QString &cacheDirectory, QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_cache(new QNetworkDiskCache)
{
    m_cache->setCacheDirectory(cacheDirectory);
    m_network->setCache(m_cache);
}

ImageLoader::~ImageLoader()
{
    cancelAll();
}

int ImageLoader::heldRequests() const
{
    return int(m_network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly).size());
}

QString ImageLoader::cacheDirectory() const
{
    return m_cache->cacheDirectory();
}

void ImageLoader::setImage(ImageView *view, const QUrl &url, const QImage &placeholder, Options options)
{
    if (!view)
        return;
    forget(view);
    view->setImage(placeholder);
    // Images come only from web servers; no address from outside reads local files or resources.
    if (!isWebAddress(url))
        return;

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "image/*,*/*;q=0.8");
    const QNetworkCacheMetaData stored = m_cache->metaData(url);
    if (!options.testFlag(RefreshCached) && stored.isValid()) {
        if (std::unique_ptr<QIODevice> body{m_cache->data(url)}) {
            const quint64 token = m_nextToken++;
            const auto gone = connect(view, &QObject::destroyed, this, [this, view] { forget(view); });
            m_loads.insert(view, Load{nullptr, token, gone});
            decodeAndShow(view, body->readAll(), token);
            return;
        }
    }
    QNetworkRequest::CacheLoadControl control = QNetworkRequest::PreferNetwork;
    const bool expired = stored.isValid() && stored.expirationDate().isValid() &&
                         stored.expirationDate() <= QDateTime::currentDateTimeUtc();
    if (options.testFlag(RefreshCached) && expired) {
        // The network layer judges freshness in whole seconds and would take a response that
        // expired within the current second (max-age=0) as fresh: revalidate it here.
        control = QNetworkRequest::AlwaysNetwork;
        request.setRawHeader("Cache-Control", "max-age=0");
        for (const auto &[name, value] : stored.rawHeaders()) {
            if (name.compare("ETag", Qt::CaseInsensitive) == 0)
                request.setRawHeader("If-None-Match", value);
            else if (name.compare("Last-Modified", Qt::CaseInsensitive) == 0)
                request.setRawHeader("If-Modified-Since", value);
        }
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, control);
    QNetworkReply *reply = m_network->get(request);
    const quint64 token = m_nextToken++;
    connect(reply, &QNetworkReply::finished, this,
            [this, view, reply, token] { finished(view, reply, token); });
    // A view that goes away takes its load with it.
    const auto gone = connect(view, &QObject::destroyed, this, [this, view] { forget(view); });
    m_loads.insert(view, Load{reply, token, gone});
}

void ImageLoader::finished(ImageView *view, QNetworkReply *reply, quint64 token)
{
    reply->deleteLater();
    const auto it = m_loads.constFind(view);
    if (it == m_loads.constEnd() || it->token != token)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        forget(view);
        return;
    }
    QByteArray bytes = reply->readAll();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 304) {
        // Our own revalidation: the stored body is still good.
        if (std::unique_ptr<QIODevice> stored{m_cache->data(reply->url())})
            bytes = stored->readAll();
    }
    decodeAndShow(view, bytes, token);
}

void ImageLoader::decodeAndShow(ImageView *view, const QByteArray &bytes, quint64 token)
{
    // Both guards are made here on the main thread and read there again.
    const QPointer<ImageLoader> self(this);
    const QPointer<ImageView> target(view);
    Dispatch::background([self, bytes, target, view, token] {
        QImage image = QImage::fromData(bytes);
        Dispatch::main([self, image = std::move(image), target, view, token] {
            if (!self)
                return;
            const auto it = self->m_loads.constFind(view);
            if (it == self->m_loads.constEnd() || it->token != token)
                return; // cancelled or replaced meanwhile
            self->forget(view);
            if (target && !image.isNull())
                target->setImage(image);
        });
    });
}

void ImageLoader::forget(ImageView *view)
{
    const Load load = m_loads.take(view);
    disconnect(load.viewGone);
    if (load.reply && load.reply->isRunning()) {
        // Freed now, not from the event loop: views replaced faster than the loop comes round (a
        // burst of refreshes) would otherwise leave their requests piling up until it does.
        load.reply->disconnect(this);
        load.reply->abort();
        delete load.reply.data();
    }
}

void ImageLoader::cancelAll()
{
    const QList<ImageView *> views = m_loads.keys();
    for (ImageView *view : views)
        forget(view);
}

void ImageLoader::clearDisk()
{
    // Done before returning (a handful of files): loads started right after must not revalidate
    // against entries that vanish before the server's "304 Not Modified" arrives.
    m_cache->clear();
}
