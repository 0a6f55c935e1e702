#pragma once

#include <QImage>
#include <QUrl>

// One frame of a video through FFmpeg: a synchronous open, seek and decode (the platform's own media
// classes in Qt 6.4 only decode asynchronously). The frame is turned as the stream's display matrix
// says and keeps the coded picture's pixels (no aspect correction).
// Thread-safe (no state; each call opens the file anew).
class VideoFrame final
{
public:
    // The frame shown at value / timescale seconds, or a null image when the file cannot be read,
    // has no video or no frame at that time. Local files, and http or https addresses.
    [[nodiscard]] static QImage frameAt(const QUrl &url, qint64 value, int timescale);

    VideoFrame() = delete;
};
