/*
 * Decodes one still frame from a local file or web address with FFmpeg. It opens the input, picks
 * the best video stream, seeks back to a key frame at or before the asked time, and decodes
 * forward until a frame's timestamp passes that time. The last frame at or before the time is
 * converted to RGBA and turned upright from the stream's display matrix. Each FFmpeg object is
 * held by a unique_ptr with one of the deleters below, so every early return frees what was
 * opened.
 */
#include "platform/system/VideoFrame.h"

#include "platform/system/WebAddress.h"

#include <QTransform>
#include <QtNumeric>

#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

// FFmpeg's free functions take the address of the pointer, so each deleter passes the address of
// its own copy.
struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct CodecFreer
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ScaleFreer
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

// Converts from the frame's own pixel format to RGBA at the same size, writing straight into the
// image's buffer. A zero-size frame, a format swscale cannot convert or a conversion that returns
// fewer rows all give a null image.
QImage toImage(const AVFrame *frame)
{
    if (frame->width <= 0 || frame->height <= 0)
        return {};
    std::unique_ptr<SwsContext, ScaleFreer> scale(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scale)
        return {};
    QImage image(frame->width, frame->height, QImage::Format_RGBA8888);
    // RGBA is packed into one plane, so only the first plane and stride are set.
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        frame->height)
        return {};
    return image;
}

// Degrees the frame turns clockwise to be shown upright, from the stream's display matrix.
int clockwiseTurn(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double counterclockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(counterclockwise))
        return 0;
    // av_display_rotation_get counts counterclockwise, so the value is negated and wrapped into
    // 0..359: 90 counterclockwise gives -90, then 270.
    int degrees = int(std::lround(-counterclockwise)) % 360;
    if (degrees < 0)
        degrees += 360;
    return degrees;
}

int64_t timestampOf(const AVFrame *frame)
{
    // best_effort_timestamp is FFmpeg's estimate and is preferred. pts is the fallback, and either
    // may still be AV_NOPTS_VALUE.
    return frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
}

} // namespace

QImage VideoFrame::frameAt(const QUrl &url, qint64 value, int timescale)
{
    // A negative time or a non-positive timescale gives no frame before any file is opened.
    if (timescale <= 0 || value < 0 || !url.isValid())
        return {};
    // A file that cannot be read gives no frame, without FFmpeg's own lines on standard error.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    // Local files go to FFmpeg as UTF-8 paths and web addresses in encoded form. Any other scheme
    // gives no frame.
    QByteArray location;
    if (url.isLocalFile())
        location = url.toLocalFile().toUtf8();
    else if (isWebAddress(url))
        location = url.toEncoded();
    else
        return {};

    // Only plain files and web addresses: no protocol of FFmpeg's that reads other sources.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file,http,https,tcp,tls", 0);
    AVFormatContext *raw = nullptr;
    // On failure avformat_open_input frees the context itself, so raw is wrapped only after
    // success, while the options are freed either way.
    const int opened = avformat_open_input(&raw, location.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return {};
    Input input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return {};
    const AVCodec *decoder = nullptr;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return {};
    AVStream *stream = input->streams[index];
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return {};

    // A time beyond what the stream's clock can count lies past its end. FFmpeg reports such a
    // rescaling as INT64_MIN, which would otherwise seek to the very first frame.
    int64_t target = av_rescale_q(value, AVRational{1, timescale}, stream->time_base);
    if (target == INT64_MIN)
        return {};
    // The time is rescaled to the stream's clock and moved by its start. For example, 3 s at
    // timescale 1 on a 1/90000 clock gives 270000, plus start_time. An overflow means the time
    // lies past the stream.
    if (stream->start_time != AV_NOPTS_VALUE && qAddOverflow(target, stream->start_time, &target))
        return {};
    // A backward seek lands on a key frame at or before target, from which decoding can reach it.
    // After a failed seek, decoding goes on from where the input stands. The flush drops frames
    // the decoder still held from before the seek.
    if (av_seek_frame(input.get(), index, target, AVSEEK_FLAG_BACKWARD) >= 0)
        avcodec_flush_buffers(codec.get());

    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    Frame shown(av_frame_alloc());
    if (!packet || !frame || !shown)
        return {};
    // shown holds the latest frame at or before target. draining is set once the input is
    // exhausted and the decoder has been sent the null packet that asks for its buffered frames.
    bool haveShown = false;
    bool found = false;
    bool draining = false;
    while (!found) {
        if (!draining) {
            const int read = av_read_frame(input.get(), packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(codec.get(), nullptr);
            } else {
                // Packets of other streams are read and dropped. Each packet is unreferenced after
                // sending, so the next read starts from an empty packet.
                if (packet->stream_index == index)
                    avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        while (!found) {
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            // The decoder needs more input, so the outer loop reads another packet.
            if (received == AVERROR(EAGAIN))
                break;
            if (received < 0) {
                // The end: the last frame is the one shown, unless the time lies past the stream.
                // A file's own duration and start may add up past 64 bits: then it has no end.
                int64_t end = INT64_MAX;
                if (stream->duration != AV_NOPTS_VALUE &&
                    qAddOverflow(stream->duration,
                                 stream->start_time != AV_NOPTS_VALUE ? stream->start_time : int64_t(0),
                                 &end))
                    end = INT64_MAX;
                if (!haveShown || target >= end)
                    return {};
                found = true;
                break;
            }
            const int64_t at = timestampOf(frame.get());
            // With frames at 0, 3000 and 6000 and a target of 4000, the frame at 3000 is held in
            // shown, and the frame at 6000 ends the search with it. A frame without a timestamp
            // counts as at or before the target.
            if (at != AV_NOPTS_VALUE && at > target) {
                // The frame before this one is on screen at the time; without one, this is the first.
                if (!haveShown) {
                    av_frame_unref(shown.get());
                    av_frame_move_ref(shown.get(), frame.get());
                    haveShown = true;
                }
                found = true;
                break;
            }
            av_frame_unref(shown.get());
            av_frame_move_ref(shown.get(), frame.get());
            haveShown = true;
            // An exact match ends the search without decoding further.
            if (at == target)
                found = true;
        }
    }

    QImage image = toImage(shown.get());
    const int turn = clockwiseTurn(stream);
    // A null image is returned as it is. Otherwise the picture is turned by the stream's angle.
    if (!image.isNull() && turn != 0)
        image = image.transformed(QTransform().rotate(turn), Qt::FastTransformation);
    return image;
}
