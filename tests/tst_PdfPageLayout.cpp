/*
 * Checks how PdfPageLayout stacks pages, given in PDF points, into one column for a view of a
 * given pixel width. Each page is scaled to the width and pages are separated by kGap. The
 * layout's height ends at the last page's bottom. The rows also cover extreme page shapes, sizes
 * that are zero, negative or NaN, a zero width, a document taller than kMaxHeight, and which pages
 * a visible rectangle touches.
 */
#include "platform/web/PdfPageLayout.h"
#include "support/TestSupport.h"

class tst_PdfPageLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pages_data()
    {
        // Each row gives the page sizes in points, the view width in pixels and the rectangle each
        // page should get.
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("expected");
        // The gap is read from the class, so the rows stay right if its value changes.
        const int gap = PdfPageLayout::kGap;
        // 842 × 768 / 595 = 1086.8, so the height is rounded to 1087 rather than cut down.
        QTest::newRow("A4 at the pad's width") << QList<QSizeF>{{595, 842}} << 768
                                               << QList<QRect>{{0, 0, 768, 1087}};
        // At 375 wide the portrait page is 842 × 375 / 595 = 530.7 → 531 high and the landscape
        // one 595 × 375 / 842 = 264.99 → 265, starting one gap below the first.
        QTest::newRow("pages of two sizes stacked")
            << QList<QSizeF>{{595, 842}, {842, 595}} << 375
            << QList<QRect>{{0, 0, 375, 531}, {0, 531 + gap, 375, 265}};
        // A page of the largest size PDF allows is as wide as the view, like any other.
        QTest::newRow("huge square page") << QList<QSizeF>{{14400, 14400}} << 768
                                          << QList<QRect>{{0, 0, 768, 768}};
        // A strip 720 times taller than wide is narrowed to 16 widths' height and centred.
        QTest::newRow("tall strip narrowed") << QList<QSizeF>{{20, 14400}} << 768
                                             << QList<QRect>{{375, 0, 17, 768 * 16}};
        // 3 × 375 / 14400 is under a tenth of a pixel, yet the page keeps a height of 1.
        QTest::newRow("flat strip keeps a pixel") << QList<QSizeF>{{14400, 3}} << 375
                                                  << QList<QRect>{{0, 0, 375, 1}};
        // A zero width, a negative height or a NaN makes the whole size fall back to 595 × 842,
        // which at 595 wide is exactly its own size.
        QTest::newRow("sizes that are none count as A4")
            << QList<QSizeF>{{0, 842}, {595, -1}, {qQNaN(), 10}} << 595
            << QList<QRect>{{0, 0, 595, 842}, {0, 842 + gap, 595, 842}, {0, 2 * (842 + gap), 595, 842}};
        // With no width there are no pages and the height is 0.
        QTest::newRow("no width") << QList<QSizeF>{{595, 842}} << 0 << QList<QRect>{};
    }
    void pages()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(int, width);
        QFETCH(QList<QRect>, expected);
        const PdfPageLayout layout(sizes, width);
        QList<QRect> rects;
        // Rects are gathered up to pageCount, so a layout with more or fewer pages than expected
        // fails the comparison.
        for (int page = 0; page < layout.pageCount(); ++page)
            rects << layout.pageRect(page);
        QCOMPARE(rects, expected);
        // QRect's bottom is its last row, so the layout's height must be one past the last page's
        // bottom, or 0 with no pages.
        QCOMPARE(layout.height(), expected.isEmpty() ? 0 : expected.constLast().bottom() + 1);
    }

    // A document taller than a widget can be is narrowed as a whole and still ends inside it.
    void tooTallDocumentFits()
    {
        // 20000 A4 pages at 1536 wide would be about 2173.6 pixels each, far more in all than
        // kMaxHeight.
        const PdfPageLayout layout(QList<QSizeF>(20000, QSizeF(595, 842)), 1536);
        QCOMPARE(layout.pageCount(), 20000);
        QVERIFY(layout.height() <= PdfPageLayout::kMaxHeight);
        const QRect last = layout.pageRect(19999);
        // The last page must still end inside the limit and stay over 100 pixels high; on failure
        // the message shows its height.
        QVERIFY2(last.bottom() < PdfPageLayout::kMaxHeight && last.height() > 100, qPrintable(QString::number(last.height())));
        QVERIFY(last.width() < 1536);
        // Narrowed pages stay centred on the same column as the first.
        QCOMPARE(last.center().x(), layout.pageRect(0).center().x());
    }

    void pagesInARect_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QList<int>>("pages");
        // Three A4 pages at 595: 0-841, 850-1691, 1700-2541.
        QTest::newRow("top of the first") << QRect(0, 0, 595, 100) << QList<int>{0};
        // 800 to 899 covers the end of page 0 and the start of page 1 at 850.
        QTest::newRow("across a gap") << QRect(0, 800, 595, 100) << QList<int>{0, 1};
        // 843 to 847 lies wholly between page 0's end at 841 and page 1's start at 850.
        QTest::newRow("inside a gap") << QRect(0, 843, 595, 5) << QList<int>{};
        // A rect that starts above the document still finds every page it overlaps.
        QTest::newRow("all") << QRect(0, -50, 595, 5000) << QList<int>{0, 1, 2};
        QTest::newRow("below the end") << QRect(0, 3000, 595, 100) << QList<int>{};
        // A null rect selects nothing.
        QTest::newRow("empty") << QRect() << QList<int>{};
    }
    void pagesInARect()
    {
        QFETCH(QRect, rect);
        QFETCH(QList<int>, pages);
        // Three A4 pages at their own width, which gives the y ranges listed above.
        const PdfPageLayout layout(QList<QSizeF>(3, QSizeF(595, 842)), 595);
        QCOMPARE(layout.pagesIn(rect), pages);
    }
};

PADSIGN_TEST_MAIN(tst_PdfPageLayout)
#include "tst_PdfPageLayout.moc"
