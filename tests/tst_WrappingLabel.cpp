/*
 * Checks that WrappingLabel wraps plain text without cutting any of it. Its height for a width
 * must equal the measured height of the text laid out at that width. Its size hint must equal the
 * text's unwrapped measured size. Drawing at either size must leave about the same ink as the text
 * written out. A second case checks that margin and contents margins are added on top of the
 * text's size.
 */
#include "platform/widgets/TextMeasure.h"
#include "platform/widgets/WrappingLabel.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace TestSupport;

namespace {

// A pixel size keeps both the measurements and the drawing independent of the screen's
// point-to-pixel conversion.
QFont testFont()
{
    QFont font;
    font.setPixelSize(15);
    return font;
}

} // namespace

class tst_WrappingLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A label as high as its height for its width shows the whole text: drawn, it leaves as much ink as
    // the text written out. Its size hint shows the text on the text's own lines.
    void wholeTextShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<Qt::Alignment>("alignment");
        const Qt::Alignment centre = Qt::AlignCenter;
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
        QTest::newRow("Latin words") << "Hello world" << 60 << centre;
        QTest::newRow("Chinese words") << "操作 完成" << 50 << centre;
        QTest::newRow("40 digits at 100") << QStringLiteral("1234567890").repeated(4) << 100 << centre;
        QTest::newRow("address without blanks")
            << "http://192.168.100.200:8080/4s/workorder/zjlist.json" << 100 << left;
        QTest::newRow("Latin address")
            << "Room 5801, CITIC Plaza, 233 Tianhe North Road, Guangzhou" << 130 << left;
        QTest::newRow("Chinese address")
            << "广州市天河区天河北路233号中信广场大厦写字楼5801室" << 120 << centre;
        QTest::newRow("own line breaks") << "第一行\n第二行很长很长很长很长" << 60 << left;
    }
    void wholeTextShows()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(Qt::Alignment, alignment);
        WrappingLabel label;
        label.setFont(testFont());
        label.setAlignment(alignment);
        label.setText(text);
        QVERIFY(label.wordWrap());
        QCOMPARE(label.textFormat(), Qt::PlainText);
        // The reference ink is taken once, in the label's own text colour. Both drawings below are
        // held to within 3 % of it, so anti-aliasing differences pass but a clipped line does not.
        const double written = writtenInk(text, testFont(), label.palette().color(QPalette::WindowText));

        const int height = label.heightForWidth(width);
        // With no margins the label adds nothing of its own, so its height for the width is the
        // measured text height at that width, rounded.
        QCOMPARE(height, qRound(measuredTextSize(text, testFont(), width).height()));
        label.resize(width, height);
        double drawn = drawnInk(&label);
        QVERIFY2(
            qAbs(drawn - written) <= 0.03 * written,
            qPrintable(
                QStringLiteral("%1 of %2 drawn at %3 x %4").arg(drawn).arg(written).arg(width).arg(height)));

        const QSize hint = label.sizeHint();
        QCOMPARE(hint, measuredTextSize(text, testFont()).toSize());
        label.resize(hint);
        drawn = drawnInk(&label);
        QVERIFY2(qAbs(drawn - written) <= 0.03 * written,
                 qPrintable(QStringLiteral("%1 of %2 drawn at the size hint").arg(drawn).arg(written)));
    }

    // Frame and margins add to the text's size.
    void marginsAddToTheSize()
    {
        WrappingLabel label;
        label.setFont(testFont());
        label.setText(QStringLiteral("1234567890").repeated(4));
        const QSizeF text = measuredTextSize(label.text(), testFont(), 100);
        label.setMargin(4);
        label.setContentsMargins(1, 2, 3, 5);
        // setMargin(4) counts on every side, giving 8 in each direction. The contents margins add
        // 1 + 3 = 4 across and 2 + 5 = 7 down. Asking at 112 therefore leaves the text exactly the
        // 100 it was measured at.
        QCOMPARE(label.heightForWidth(100 + 8 + 4), int(text.height()) + 8 + 7);
        QCOMPARE(label.sizeHint(), measuredTextSize(label.text(), testFont()).toSize() + QSize(8 + 4, 8 + 7));
    }
};

PADSIGN_TEST_MAIN(tst_WrappingLabel)

#include "tst_WrappingLabel.moc"
