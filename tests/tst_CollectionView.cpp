#include "category/UICollectionViewEmptyView.h"
#include "platform/widgets/CollectionView.h"
#include "platform/widgets/Font.h"
#include "support/TestSupport.h"
#include "views/MyUICollectionViewFlowLayout.h"

#include <QLabel>

using namespace TestSupport;

namespace {

using Frames = QList<QRectF>;

// Items of fixed sizes, plain coloured cells.
class Items final : public CollectionViewDataSource
{
public:
    explicit Items(QList<QSizeF> sizes) : m_sizes(std::move(sizes)) {}
    int numberOfItems(CollectionView *) override { return int(m_sizes.size()); }
    QWidget *cellForItemAtIndexPath(CollectionView *, int item) override
    {
        auto *cell = new QWidget;
        cell->setObjectName(QStringLiteral("item%1").arg(item));
        return cell;
    }
    QSizeF sizeForItemAtIndexPath(CollectionView *, int item) override { return m_sizes[item]; }

private:
    QList<QSizeF> m_sizes;
};

} // namespace

class tst_CollectionView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packedLeft_data()
    {
        QTest::addColumn<Frames>("base");
        QTest::addColumn<qreal>("contentWidth");
        QTest::addColumn<Frames>("packed");
        QTest::newRow("no items") << Frames{} << 250.0 << Frames{};
        QTest::newRow("one item stays") << Frames{{30, 0, 100, 50}} << 250.0 << Frames{{30, 0, 100, 50}};
        // Three of 100 in 250: the second moves to the first's right edge (100 + 100 < 250); the third
        // (on the next row) keeps its place, and 200 + 100 would not be less than 250 anyway.
        QTest::newRow("three of 100 in 250")
            << Frames{{0, 0, 100, 50}, {150, 0, 100, 50}, {0, 60, 100, 50}} << 250.0
            << Frames{{0, 0, 100, 50}, {100, 0, 100, 50}, {0, 60, 100, 50}};
        QTest::newRow("a spread row packs together")
            << Frames{{0, 0, 50, 30}, {83.33, 0, 50, 30}, {166.67, 0, 50, 30}, {250, 0, 50, 30}} << 300.0
            << Frames{{0, 0, 50, 30}, {50, 0, 50, 30}, {100, 0, 50, 30}, {150, 0, 50, 30}};
        QTest::newRow("right edge cut to a whole number")
            << Frames{{0.7, 0, 100, 20}, {180, 0, 60, 20}} << 300.0
            << Frames{{0.7, 0, 100, 20}, {100, 0, 60, 20}};
        QTest::newRow("ending exactly at the width stays")
            << Frames{{0, 0, 100, 20}, {150, 0, 150, 20}} << 250.0
            << Frames{{0, 0, 100, 20}, {150, 0, 150, 20}};
        // Two rows in 305: after packing the first row ends at 200, where a 100-wide item would fit
        // (300 < 305); the next row's first item still stays at the row's start, and the row's second
        // item packs against it.
        QTest::newRow("two rows, each packed on its own")
            << Frames{{0, 0, 100, 40}, {205, 0, 100, 40}, {0, 50, 100, 40}, {205, 50, 100, 40}} << 305.0
            << Frames{{0, 0, 100, 40}, {100, 0, 100, 40}, {0, 50, 100, 40}, {100, 50, 100, 40}};
        // Items of one row centred on its middle have different tops but the same middle.
        QTest::newRow("row of mixed heights")
            << Frames{{0, 10, 40, 20}, {130, 0, 40, 40}} << 200.0 << Frames{{0, 10, 40, 20}, {40, 0, 40, 40}};
    }
    void packedLeft()
    {
        QFETCH(Frames, base);
        QFETCH(qreal, contentWidth);
        QFETCH(Frames, packed);
        QCOMPARE(MyUICollectionViewFlowLayout::packedLeft(base, contentWidth), packed);
    }

    void collectionViewPlacesPackedItems()
    {
        QWidget window;
        window.resize(250, 300);
        auto *view = new CollectionView(std::make_unique<MyUICollectionViewFlowLayout>(), &window);
        view->resize(250, 300);
        Items items({{100, 50}, {100, 50}, {100, 50}, {40, 50}});
        view->setDataSource(&items);
        view->reloadData();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->numberOfItems(), 4);
        // The base layout (spacing 10) puts two 100-wide items on the first row, spread to both edges,
        // and the other two on the second row 60 down; packing closes the gaps within each row.
        QCOMPARE(view->cellForItemAtIndexPath(0)->geometry(), QRect(0, 0, 100, 50));
        QCOMPARE(view->cellForItemAtIndexPath(1)->geometry(), QRect(100, 0, 100, 50));
        QCOMPARE(view->cellForItemAtIndexPath(2)->geometry(), QRect(0, 60, 100, 50));
        QCOMPARE(view->cellForItemAtIndexPath(3)->geometry(), QRect(100, 60, 40, 50));
        // The plain flow layout leaves the row spread.
        const Frames base =
            view->collectionViewLayout()->CollectionViewFlowLayout::layoutAttributesForElementsInRect(
                QRectF(0, 0, 250, 300), {{100, 50}, {100, 50}, {100, 50}, {40, 50}}, 250);
        QCOMPARE(base.value(1), QRectF(150, 0, 100, 50));
        QCOMPARE(base.value(3), QRectF(210, 60, 40, 50));
    }

    void emptyMessage()
    {
        QWidget window;
        window.resize(300, 400);
        auto *view = new CollectionView(std::make_unique<MyUICollectionViewFlowLayout>(), &window);
        view->resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        UICollectionViewEmptyView::CollectionDisplayWitMsg(view, QStringLiteral("暂无数据"), 0);
        QPointer<QLabel> label = qobject_cast<QLabel *>(view->backgroundView());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("暂无数据"));
        QCOMPARE(label->font(), Font::preferredBodyFont());
        QCOMPARE(Font::pointSize(label->font()), 17.0);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->geometry(),
                 view->rect()); // the background fills the view: the text sits in its middle
        QVERIFY(label->isVisible());

        // Again with no rows: a new label takes the old one's place.
        UICollectionViewEmptyView::CollectionDisplayWitMsg(view, QStringLiteral("没有了"), 0);
        QVERIFY(!label);
        QCOMPARE(view->findChildren<QLabel *>().size(), 1);
        QCOMPARE(qobject_cast<QLabel *>(view->backgroundView())->text(), QStringLiteral("没有了"));

        UICollectionViewEmptyView::CollectionDisplayWitMsg(view, QStringLiteral("暂无数据"), 3);
        QVERIFY(!view->backgroundView());
        QVERIFY(view->findChildren<QLabel *>().isEmpty());
    }
};

PADSIGN_TEST_MAIN(tst_CollectionView)
#include "tst_CollectionView.moc"
