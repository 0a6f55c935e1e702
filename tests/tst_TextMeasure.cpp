/*
 * Checks measuredTextSize, which gives the size a text takes in a font, either on unwrapped lines
 * or wrapped to a maximum width. Every test measures in the one 16-pixel font from testFont. Each
 * expectation comes from QFontMetricsF, from a one-line sample of the same text, or from painting
 * the text into an image of the measured size and comparing its ink with writtenInk. The cases run
 * from empty text through explicit line breaks and wrapping to a default width so wide that
 * nothing wraps.
 */
#include "platform/widgets/TextMeasure.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <QTextOption>

using namespace TestSupport;

namespace {

QFont testFont()
{
    QFont font;
    // A pixel size rather than a point size keeps the metrics the same whatever the screen's dots
    // per inch, so the width limits in the rows mean the same on every machine.
    font.setPixelSize(16);
    return font;
}

} // namespace

class tst_TextMeasure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTextHasNoSize()
    {
        QCOMPARE(measuredTextSize(QString(), testFont()), QSizeF(0, 0));
        // Empty text is zero by zero with or without a limit, not one empty line high.
        QCOMPARE(measuredTextSize(QString(), testFont(), 100), QSizeF(0, 0));
    }

    void oneLineIsItsAdvanceWide()
    {
        const QFontMetricsF metrics(testFont());
        const QString text = QStringLiteral("Uploading 3/5");
        const QSizeF size = measuredTextSize(text, testFont());
        // A point's tolerance leaves room for the layout rounding the advance and the line height.
        QVERIFY2(qAbs(size.width() - metrics.horizontalAdvance(text)) < 1,
                 qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - metrics.height()) < 1, qPrintable(QString::number(size.height())));
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<int>("minLines");
        QTest::addColumn<int>("maxLines");
        // Twelve copies of the three words, trimmed: 36 words in 203 characters, with no line
        // break of their own.
        const QString words = QStringLiteral("sign here please ").repeated(12).trimmed();
        QTest::newRow("a line break, no limit") << "第一行\n第二行"
                                                << "第一行" << qreal(3.4028234663852886e38) << 2 << 2;
        QTest::newRow("two line breaks, wide limit") << "a\nb\nc"
                                                     << "a" << qreal(500) << 3 << 3;
        // The largest finite float as the limit wraps nothing, so the whole run stays on one line.
        QTest::newRow("long text, no limit: one line")
            << words << "sign" << qreal(3.4028234663852886e38) << 1 << 1;
        // About 1000 points of words in lines of at most 120.
        QTest::newRow("long text wraps at 120") << words << "sign" << qreal(120) << 8 << 24;
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QString, oneLine);
        QFETCH(qreal, maxWidth);
        QFETCH(int, minLines);
        QFETCH(int, maxLines);
        // Measured unwrapped, the one-line sample gives the height of a single line in this text's
        // script.
        const qreal lineHeight = measuredTextSize(oneLine, testFont()).height();
        const QSizeF size = measuredTextSize(text, testFont(), maxWidth);
        QVERIFY2(size.width() > 0 && size.width() <= maxWidth, qPrintable(QString::number(size.width())));
        // Lines are a line's height apart, give or take the layout's rounding.
        QVERIFY2(size.height() >= minLines * lineHeight - 0.5, qPrintable(QString::number(size.height())));
        // Each line may be up to a point taller than the sample: with 19-point lines, two lines
        // must measure between 37.5 and 40.
        QVERIFY2(size.height() <= maxLines * (lineHeight + 1), qPrintable(QString::number(size.height())));
    }

    // Drawn in a box of its measured size, wrapped at words and inside a word too wide for a line, the
    // text leaves as much ink as written out: nothing is cut off.
    void measuredBoxHoldsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("maxWidth");
        const qreal unlimited = 3.4028234663852886e38;
        const QString digits = QStringLiteral("1234567890").repeated(4);
        QTest::newRow("Latin words, no limit") << "Hello world" << unlimited;
        QTest::newRow("Chinese words, no limit") << "操作 完成" << unlimited;
        QTest::newRow("Latin words wrap") << "Please sign the work order here" << qreal(90);
        QTest::newRow("40 digits at 100") << digits << qreal(100);
        // A fractional limit: the measured width must stay within it even though the box below is
        // rounded to whole points.
        QTest::newRow("40 digits at 99.5") << digits << qreal(99.5);
        QTest::newRow("address without blanks")
            << "http://192.168.100.200:8080/4s/workorder/zjlist.json" << qreal(100);
        QTest::newRow("Latin address")
            << "Room 5801, CITIC Plaza, 233 Tianhe North Road, Guangzhou" << qreal(130);
        QTest::newRow("Chinese address") << "广州市天河区天河北路233号中信广场大厦写字楼5801室" << qreal(120);
        QTest::newRow("Chinese sentence") << "工单已提交到服务器，请等待审核结果" << qreal(100);
        QTest::newRow("own line breaks") << "第一行\n第二行很长很长很长很长" << qreal(60);
    }
    void measuredBoxHoldsTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(qreal, maxWidth);
        const QSizeF size = measuredTextSize(text, testFont(), maxWidth);
        QVERIFY2(size.width() > 0 && size.width() <= maxWidth, qPrintable(QString::number(size.width())));

        // Widgets take whole points: the box a widget of this size gets.
        QImage box(size.toSize(), QImage::Format_RGB32);
        // A white ground means the only dark pixels that ink counts are the painted text.
        box.fill(Qt::white);
        QPainter painter(&box);
        painter.setFont(testFont());
        painter.setPen(Qt::black);
        QTextOption option;
        // The painter breaks at words and, for a word wider than the line, inside it; the
        // measurement must assume the same rule, or wrapped lines fall below the box.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.drawText(QRectF(QPointF(0, 0), size.toSize()), text, option);
        painter.end();
        const double drawn = ink(box);
        const double written = writtenInk(text, testFont(), Qt::black);
        // Three percent of the written ink allows for antialiasing where lines break: with 1000
        // written, anything from 970 to 1030 drawn passes.
        QVERIFY2(qAbs(drawn - written) <= 0.03 * written,
                 qPrintable(QStringLiteral("%1 of %2 drawn in %3 x %4")
                                .arg(drawn)
                                .arg(written)
                                .arg(size.width())
                                .arg(size.height())));
    }

    void hugeDefaultWidthMeasuresLikeAWideLimit()
    {
        // The default width must not overflow the layout: the same answer as any limit wider than the text.
        const QString text = QStringLiteral("很长的一行文字，").repeated(200);
        // The text is 1600 characters with no blank, so any wrapping would show in the height
        // checked below.
        const QSizeF unlimited = measuredTextSize(text, testFont());
        QCOMPARE(unlimited, measuredTextSize(text, testFont(), 1.0e6));
        QVERIFY(unlimited.width() > 10000);
        // One line's height shows that the default width wrapped nothing.
        QCOMPARE(unlimited.height(), measuredTextSize(QStringLiteral("很长"), testFont()).height());
    }
};

PADSIGN_TEST_MAIN(tst_TextMeasure)

#include "tst_TextMeasure.moc"
