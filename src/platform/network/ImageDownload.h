#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

// A plain download of one image that keeps nothing: no cache is read or written. The bytes are
// read on the downloads' own thread; decoding runs on a pool thread at idle priority, scaled down
// there to fit maxPixels when the image is larger (a big scan then costs the main thread nothing when
// it is painted), and the result comes back on the main thread. The download starts when it is made;
// destroying it (or its parent) cancels it, and nothing is reported after that. Main thread (decode() is
// thread-safe). Only web addresses (http, https) are fetched; any other fails like a bad address.
class ImageDownload final : public QObject
{
    Q_OBJECT
public:
    // maxPixels empty: the image at its own size.
    ImageDownload(const QUrl &url, const QSize &maxPixels, QObject *parent);
    ~ImageDownload() override;

    [[nodiscard]] QUrl url() const { return m_url; }

    // The image in data, scaled down with its aspect ratio kept to fit maxPixels when it is larger;
    // null when data is no image.
    [[nodiscard]] static QImage decode(const QByteArray &data, const QSize &maxPixels);

Q_SIGNALS:
    // Exactly once unless cancelled: the image, or a null image when the download failed or its data
    // is no image.
    void finished(const QImage &image);

private:
    void report(const QImage &image);

    QUrl m_url;
    QSize m_maxPixels;
    quint64 m_id = 0;       // the download's number on the downloads' thread
    bool m_running = false; // on the network, not yet reported
    bool m_done = false;
};
