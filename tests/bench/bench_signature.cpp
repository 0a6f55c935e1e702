// How long "signature -> Base64 PNG" takes against a plain PNG encode of the same bitmap.
// Run: build/bench_signature (QT_QPA_PLATFORM=offscreen).

#include "platform/input/SignatureView.h"
#include "push/SignAlert.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QtMath>

namespace {

void send(QWidget *widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A handwriting-like signature: a few loops across the pad in three strokes.
void sign(SignatureView *pad)
{
    const qreal w = pad->width();
    const qreal h = pad->height();
    for (int stroke = 0; stroke < 3; ++stroke) {
        const qreal left = w * (0.08 + 0.3 * stroke);
        send(pad, QEvent::MouseButtonPress, QPointF(left, h / 2));
        QPointF at;
        for (int i = 1; i <= 120; ++i) {
            const qreal t = i / 120.0;
            at = QPointF(left + t * w * 0.26 + 14 * qCos(t * 14),
                         h / 2 + h * 0.28 * qSin(t * 9) * (1 - 0.5 * t));
            send(pad, QEvent::MouseMove, at);
        }
        send(pad, QEvent::MouseButtonRelease, at);
    }
}

} // namespace

class bench_signature : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Device::setProfile(Device::pad());
        m_pad.resize(768, 350);
        m_pad.setStrokeColor(QColor(0, 13, 112));
        sign(&m_pad);
        QVERIFY(m_pad.hasSignature());
        m_signature = m_pad.signatureImage();
    }

    // The whole road: redraw at 329.5 x 125 points, PNG, Base64.
    void signatureText()
    {
        QString text;
        QBENCHMARK
        {
            text = SignAlert::signatureText(m_signature);
        }
        QVERIFY(!text.isEmpty());
    }

    // Drawing as the pen moves: one whole signature (3 strokes, 363 pointer events) into the bitmap.
    void drawSignature()
    {
        QBENCHMARK
        {
            m_pad.erase();
            sign(&m_pad);
        }
        QVERIFY(m_pad.hasSignature());
    }

    // Baselines: a plain PNG encode of the pad's bitmap, and of the bitmap redrawn at the sent size.
    void plainPng_data()
    {
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("pad bitmap") << false;
        QTest::newRow("redrawn bitmap") << true;
    }
    void plainPng()
    {
        QFETCH(bool, redrawn);
        const QImage bitmap =
            redrawn ? SignAlert::imageWithImageSimple(m_signature, SignAlert::kSignatureSize) : m_signature;
        QByteArray png;
        QBENCHMARK
        {
            png.clear();
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            bitmap.save(&buffer, "PNG");
        }
        QVERIFY(!png.isEmpty());
    }

private:
    SignatureView m_pad;
    QImage m_signature;
};

PADSIGN_TEST_MAIN(bench_signature)
#include "bench_signature.moc"
