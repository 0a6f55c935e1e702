#include "platform/network/ImageDownload.h"

#include "platform/system/Dispatch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// One cache-less client for every plain download, owned by the application object.
QNetworkAccessManager *plainNetwork()
{
    static QPointer<QNetworkAccessManager> network;
    if (!network)
        network = new QNetworkAccessManager(QCoreApplication::instance());
    return network;
}

} // namespace

ImageDownload::ImageDownload(const QUrl &url, const QSize &maxPixels, QObject *parent)
    : QObject(parent), m_url(url), m_maxPixels(maxPixels)
{
    if (!url.isValid() || url.isRelative()) {
        // Reported like any other failure, after the caller has connected.
        Dispatch::main(this, [this] { report({}); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = plainNetwork()->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &ImageDownload::received);
}

ImageDownload::~ImageDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ImageDownload::received()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        report({});
        return;
    }
    const QByteArray data = reply->readAll();
    const QSize maxPixels = m_maxPixels;
    // The guard is made here and read on the main thread, where this download is destroyed.
    const QPointer<ImageDownload> self(this);
    Dispatch::background([self, data, maxPixels] {
        QImage image = decode(data, maxPixels);
        Dispatch::main([self, image = std::move(image)] {
            if (self)
                self->report(image);
        });
    });
}

void ImageDownload::report(const QImage &image)
{
    if (m_done)
        return;
    m_done = true;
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
