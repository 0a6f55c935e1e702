/*
 * Checks that VideoFrame::frameAt and SvUDIDTools::thumbnailImageForVideo pick the frame for a
 * given time, apply a clip's display rotation, and give nothing for times outside the clip, for
 * unreadable files and for URLs that are not local files. The test clips are encoded here with
 * FFmpeg by writeClip, one per rotation, into a temporary directory and reused by file name across
 * test functions. Every frame has four differently coloured quarters, so sampling the quarter
 * centres with a tolerance tells both which frame came back and how it is oriented, despite lossy
 * encoding.
 */
#include "common/SvUDIDTools.h"
#include "platform/system/VideoFrame.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

using namespace TestSupport;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kFramesPerSecond = 10;
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
// The top left quarter of frame k takes colour k, which tells the three frames apart; frameImage
// indexes this list, so k must be 0, 1 or 2.
const QList<QColor> kFrameMarks{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

// Frame k: the top left quarter in the k-th mark colour, white top right, black bottom left, grey
// bottom right.
QImage frameImage(int k)
{
    // RGBA8888 matches the AV_PIX_FMT_RGBA source format given to sws_getContext, so the image's
    // bytes go to swscale unchanged.
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool left = x < kWidth / 2;
            const bool top = y < kHeight / 2;
            // The quarters split at x 32 and y 16; for example pixel (40, 5) is top right and
            // white.
            image.setPixelColor(x, y, top ? (left ? kFrameMarks[k] : kWhite) : (left ? kBlack : kGrey));
        }
    }
    return image;
}

// Writes an MP4 clip of the three frames at 10 frames a second, every frame a key frame, whose
// display matrix turns it clockwise by the given degrees. Made here with FFmpeg's own MPEG-4 encoder.
bool writeClip(const QString &path, int clockwise)
{
    const QByteArray file = path.toUtf8();
    AVFormatContext *output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, "mp4", file.constData()) < 0)
        return false;
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream *stream = avformat_new_stream(output, nullptr);
    AVCodecContext *codec = avcodec_alloc_context3(encoder);
    codec->width = kWidth;
    codec->height = kHeight;
    codec->time_base = AVRational{1, kFramesPerSecond};
    codec->framerate = AVRational{kFramesPerSecond, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // A group of pictures of one makes every frame a key frame, so a decoder seeking to any time
    // lands on that exact frame.
    codec->gop_size = 1;
    codec->bit_rate = 400000;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = avcodec_open2(codec, encoder, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    // The muxer may change the stream time base when the header is written, which is why drain
    // rescales packet times from the codec's base.
    stream->time_base = codec->time_base;
    // A clip with no rotation gets no display matrix side data at all.
    if (ok && clockwise != 0) {
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
        av_display_rotation_set(matrix, clockwise);
    }
    ok = ok && avio_open(&output->pb, file.constData(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(output, nullptr) >= 0;

    SwsContext *scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    AVPacket *packet = av_packet_alloc();
    // Writes out every packet the encoder has ready; it is called after each frame and again after
    // the flush.
    auto drain = [&] {
        while (avcodec_receive_packet(codec, packet) >= 0) {
            // Each frame lasts a tenth of a second, the last one too.
            packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(output, packet);
        }
    };
    for (int k = 0; ok && k < kFrameMarks.size(); ++k) {
        const QImage image = frameImage(k);
        const uint8_t *planes[1] = {image.constBits()};
        const int strides[1] = {int(image.bytesPerLine())};
        // The encoder may still hold a reference to the frame buffer, so it is made writable
        // before swscale overwrites it.
        av_frame_make_writable(frame);
        sws_scale(scale, planes, strides, 0, kHeight, frame->data, frame->linesize);
        frame->pts = k;
        ok = avcodec_send_frame(codec, frame) >= 0;
        drain();
    }
    // A null frame flushes the encoder, and drain then writes any packets still held; this runs
    // even when an earlier step failed.
    avcodec_send_frame(codec, nullptr);
    drain();
    // The trailer is written only when every earlier step succeeded.
    if (ok)
        ok = av_write_trailer(output) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scale);
    avcodec_free_context(&codec);
    // pb stays null when avio_open failed or was never reached.
    if (output->pb)
        avio_closep(&output->pb);
    avformat_free_context(output);
    return ok;
}

// A tolerance of 40 per channel absorbs the colour shift from YUV 4:2:0 conversion and MPEG-4
// compression.
bool close(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 40 && qAbs(actual.green() - expected.green()) <= 40 &&
           qAbs(actual.blue() - expected.blue()) <= 40;
}

// The colours at the centres of the four quarters: top left, top right, bottom left, bottom right.
QList<QColor> quarters(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // For 64 by 32 these are (16, 8), (48, 8), (16, 24) and (48, 24), well away from the quarter
    // borders where chroma subsampling blurs colours.
    return {image.pixelColor(w / 4, h / 4), image.pixelColor(3 * w / 4, h / 4),
            image.pixelColor(w / 4, 3 * h / 4), image.pixelColor(3 * w / 4, 3 * h / 4)};
}

} // namespace

class tst_VideoFrame : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Reuses an existing clip; if writing fails it returns an empty, invalid URL, which each test
    // checks before use.
    QUrl clip(int clockwise)
    {
        const QString path = dir.filePath(QStringLiteral("clip-%1.mp4").arg(clockwise));
        if (!QFile::exists(path) && !writeClip(path, clockwise))
            return {};
        return QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void frameAtTime_data()
    {
        // Sixtieths of a second; a frame lasts six of them.
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("frame");
        // At 10 frames a second a frame spans six sixtieths: 5.9 falls in frame 0, 6 in frame 1,
        // and 13 / 6 ≈ 2.17 in frame 2; -1 means no image is expected.
        QTest::newRow("0: the first frame") << 0.0 << 0;
        QTest::newRow("5.9 is 5: still the first") << 5.9 << 0;
        QTest::newRow("6: the second") << 6.0 << 1;
        QTest::newRow("13: the third") << 13.0 << 2;
        // 600 sixtieths is ten seconds, well past the 0.3 s clip.
        QTest::newRow("600: past the end") << 600.0 << -1;
        QTest::newRow("negative") << -6.0 << -1;
        // Far past the end, however the stream's clock counts it.
        QTest::newRow("1e18: past the end") << 1e18 << -1;
        // 2^63 is one more than the largest signed 64-bit integer.
        QTest::newRow("2^63: no 64-bit count") << 9223372036854775808.0 << -1;
        QTest::newRow("1e300") << 1e300 << -1;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << -1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << -1;
    }
    void frameAtTime()
    {
        QFETCH(double, time);
        QFETCH(int, frame);
        const QUrl url = clip(0);
        QVERIFY(url.isValid());
        const SvUDIDTools::ImageResult image = SvUDIDTools::thumbnailImageForVideo(url, time);
        // An image must come back exactly when a frame index is expected.
        QCOMPARE(image.has_value(), frame >= 0);
        if (!image)
            return;
        QCOMPARE(image->bitmap.size(), QSize(kWidth, kHeight));
        const QList<QColor> seen = quarters(image->bitmap);
        // The top left quarter identifies the frame; the other three confirm that the unrotated
        // picture is upright.
        QVERIFY2(close(seen[0], kFrameMarks[frame]), qPrintable(seen[0].name()));
        QVERIFY(close(seen[1], kWhite));
        QVERIFY(close(seen[2], kBlack));
        QVERIFY(close(seen[3], kGrey));
    }

    void timesBeyondTheClock_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("timescale");
        // Each row is a value counted in 1/timescale seconds; these extremes must give a null
        // image rather than any frame.
        QTest::newRow("INT64_MAX sixtieths") << std::numeric_limits<qint64>::max() << 60;
        QTest::newRow("INT64_MAX seconds") << std::numeric_limits<qint64>::max() << 1;
        QTest::newRow("INT64_MIN") << std::numeric_limits<qint64>::min() << 60;
    }
    void timesBeyondTheClock()
    {
        QFETCH(qint64, value);
        QFETCH(int, timescale);
        const QUrl url = clip(0);
        QVERIFY(url.isValid());
        QVERIFY(VideoFrame::frameAt(url, value, timescale).isNull());
    }

    void rotation_data()
    {
        QTest::addColumn<int>("clockwise");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QColor>>("shown");
        const QColor red = kFrameMarks[0];
        QTest::newRow("none") << 0 << QSize(kWidth, kHeight) << QList<QColor>{red, kWhite, kBlack, kGrey};
        // Turned 90° clockwise, the 64 by 32 picture becomes 32 by 64; black from the bottom left
        // moves to the top left and red from the top left moves to the top right.
        QTest::newRow("90 clockwise")
            << 90 << QSize(kHeight, kWidth) << QList<QColor>{kBlack, red, kGrey, kWhite};
        QTest::newRow("180") << 180 << QSize(kWidth, kHeight) << QList<QColor>{kGrey, kBlack, kWhite, red};
        QTest::newRow("270 clockwise")
            << 270 << QSize(kHeight, kWidth) << QList<QColor>{kWhite, kGrey, red, kBlack};
    }
    void rotation()
    {
        QFETCH(int, clockwise);
        QFETCH(QSize, size);
        QFETCH(QList<QColor>, shown);
        const QUrl url = clip(clockwise);
        QVERIFY(url.isValid());
        // Time 0 in sixtieths asks for the first frame, whose top left quarter is red.
        const QImage image = VideoFrame::frameAt(url, 0, 60);
        QCOMPARE(image.size(), size);
        const QList<QColor> seen = quarters(image);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(close(seen[i], shown[i]),
                     qPrintable(QStringLiteral("%1: %2").arg(i).arg(seen[i].name())));
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("missing file") << QString();
        QTest::newRow("not a video") << QStringLiteral("hello");
    }
    void unreadable()
    {
        QFETCH(QString, content);
        // One path serves both rows; removing it first makes sure the missing file row really has
        // no file.
        const QString path = dir.filePath(QStringLiteral("other.mp4"));
        QFile::remove(path);
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
        }
        QVERIFY(VideoFrame::frameAt(QUrl::fromLocalFile(path), 0, 60).isNull());
        // The thumbnail call must give an empty result for the same file.
        QVERIFY(!SvUDIDTools::thumbnailImageForVideo(QUrl::fromLocalFile(path), 0));
    }

    void otherSchemesAreNotRead()
    {
        const QUrl url = clip(0);
        // The plain file URL must decode, so the null results below are due to the scheme alone.
        QVERIFY(!VideoFrame::frameAt(url, 0, 60).isNull());
        // A concat: URL over the same readable file, and an ftp URL, must both give a null image.
        QVERIFY(VideoFrame::frameAt(QUrl(QStringLiteral("concat:") + url.toLocalFile()), 0, 60).isNull());
        QVERIFY(VideoFrame::frameAt(QUrl(QStringLiteral("ftp://127.0.0.1/clip.mp4")), 0, 60).isNull());
    }
};

PADSIGN_TEST_MAIN(tst_VideoFrame)
#include "tst_VideoFrame.moc"
