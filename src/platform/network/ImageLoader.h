#pragma once

#include <QFlags>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class ImageView;
class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// Loads images into image views from URLs, through a disk cache that keeps the HTTP responses in
// the cache folder ("<cache>/images") and follows the HTTP caching rules. Bytes arrive on the main
// thread, are decoded on a pool thread and set on the main thread.
// Main thread.
class ImageLoader final : public QObject
{
    Q_OBJECT
public:
    enum Option
    {
        // Ask the server as the HTTP caching rules say: a stored response that is stale, marked
        // no-cache or must-revalidate is revalidated with a conditional request (If-None-Match,
        // If-Modified-Since) and taken from the cache only on "304 Not Modified". Without this
        // option any stored copy is used as it is, without asking.
        RefreshCached = 0x1,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // The application's loader, owned by the application object.
    [[nodiscard]] static ImageLoader &shared();

    explicit ImageLoader(const QString &cacheDirectory, QObject *parent = nullptr);
    ~ImageLoader() override;

    // Shows the placeholder at once (no placeholder empties the view) and the loaded image when it
    // arrives. A later call for the same view replaces this one; a failed load leaves the
    // placeholder. An invalid URL, or one that is not http or https, loads nothing.
    void setImage(ImageView *view, const QUrl &url, const QImage &placeholder = {}, Options options = {});
    // Cancels every running load; their views keep what they show.
    void cancelAll();
    // Empties the disk cache; loads started afterwards find nothing stored.
    void clearDisk();

    [[nodiscard]] int runningLoads() const { return int(m_loads.size()); }
    // Network requests this loader still holds: running, or finished and not yet freed.
    [[nodiscard]] int heldRequests() const;
    [[nodiscard]] QString cacheDirectory() const;

private:
    struct Load
    {
        QPointer<QNetworkReply> reply; // null while a stored copy is decoded; deleted by this loader
        quint64 token = 0;
        QMetaObject::Connection viewGone;
    };

    void finished(ImageView *view, QNetworkReply *reply, quint64 token);
    void decodeAndShow(ImageView *view, const QByteArray &bytes, quint64 token);
    void forget(ImageView *view);

    QNetworkAccessManager *m_network = nullptr; // child of this loader
    QNetworkDiskCache *m_cache = nullptr;       // owned by the manager
    QHash<ImageView *, Load> m_loads;
    quint64 m_nextToken = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ImageLoader::Options)
