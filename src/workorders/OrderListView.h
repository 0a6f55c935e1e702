#pragma once

#include "base/KQView.h"
#include "platform/widgets/EmptyDataSet.h"
#include "platform/widgets/TableView.h"

#include <QPointer>

class Button;
class OrderListViewModel;

// The work-order table and everything it shows: one row per record of the view model, the
// pull-to-refresh header (page 1) and load-more footer (next page), the "终检" confirmation, and the
// empty-state overlay once the first list result has arrived.
// Made with KQView::initWithViewModel<OrderListView>(viewModel).
// Main thread.
class OrderListView final : public KQView,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public EmptyDataSetSource
{
    Q_OBJECT
public:
    static constexpr const char *kCellIdentifier = "Cell";

    explicit OrderListView(QObject *viewModel, QWidget *parent = nullptr);
    ~OrderListView() override;

    void kq_setSubViews() override;
    void kq_bindViewModel() override;

    // TableViewDataSource, TableViewDelegate
    [[nodiscard]] TableViewCell *cellForRowAtIndexPath(TableView *tableView, int row) override;
    [[nodiscard]] int numberOfRows(TableView *tableView) override;
    [[nodiscard]] qreal heightForRowAtIndexPath(TableView *tableView, int row) override;
    void didSelectRowAtIndexPath(TableView *tableView, int row) override;

    // EmptyDataSetSource
    [[nodiscard]] QImage imageForEmptyDataSet(QWidget *scrollView) override;
    [[nodiscard]] bool emptyDataSetShouldDisplay(QWidget *scrollView) override;
    [[nodiscard]] Description descriptionForEmptyDataSet(QWidget *scrollView) override;

    [[nodiscard]] TableView *tableview();
    // The "终检" button of a row was tapped: asks for confirmation, then confirms that row's order.
    void zhongaction(Button *sender);
    void loadfreshData() override;
    void loadMoreData() override;

    [[nodiscard]] OrderListViewModel *viewmodel() const { return m_viewmodel; }
    [[nodiscard]] bool showEmpty() const { return m_showEmpty; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A list command answered: 0 (loaded) and 2 (failed) end the header's or footer's refreshing and
    // reload the table; other values change nothing.
    void listAnswered(const QVariant &value, bool fromRefresh);

    QPointer<OrderListViewModel> m_viewmodel; // the screen's; may go first at teardown
    TableView *m_tableview = nullptr;         // child, made on first use
    bool m_showEmpty = false;
};
