#pragma once

#include "base/KQViewModel.h"
#include "workorders/OrderModel.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QVariantMap>

class Command;
class CommandSubscriber;
class Subject;

// The paged list of work orders waiting for final inspection and its requests: page 1 (refresh), the
// next page (load more) and the confirmation of a final inspection. Made with
// KQViewModel::alloc<OrderListViewModel>(), which sets pageSize to 20 before anything else runs.
//
// Values of the commands: refresh and load more send 0 after a reply that succeeded and 2 after a
// failure (also when the network is unreachable and nothing was sent); the final inspection sends one
// empty value after success and nothing after a failure. Each then completes.
//
// Overlapping replies: a refresh starts a new generation of the list. A page-1 reply replaces the
// rows; a load-more reply is appended only when no refresh started since it was sent and the refresh
// of its generation has already been answered; otherwise its rows are dropped (and, if the refresh was
// still under way, the page is asked again by the next load more), so rows are never duplicated or
// mixed from two generations. A refresh that fails keeps the rows and the page they reached (the next
// load more asks for the page after them) and ends its generation: load mores asked while it was under
// way add nothing.
// Main thread.
class OrderListViewModel final : public KQViewModel
{
    Q_OBJECT
public:
    [[nodiscard]] QList<OrderModel> &orderModelarry() { return m_orderModelarry; }
    void kq_initialize() override;
    [[nodiscard]] Command *refreshCommand();
    [[nodiscard]] Subject *cellselectSubject();
    [[nodiscard]] Command *loadMoreCommand();
    // Sends the list request with the form and reports its outcome to the execution's subscriber.
    void getdata(const QVariantMap &form, const CommandSubscriber &scriber);
    // Input: an OrderModel (the record the inspector confirmed) or a row index of orderModelarry,
    // resolved when the command runs. A record without "id" or an account without "userid" sends
    // nothing: the error toast shows and the execution completes without a value.
    [[nodiscard]] Command *zhongCommand();

    [[nodiscard]] int pageNo() const { return m_pageNo; }
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    void setPageSize(int pageSize) { m_pageSize = pageSize; }

private:
    friend class KQViewModel;
    explicit OrderListViewModel(QObject *parent = nullptr) : KQViewModel(parent) {}

    [[nodiscard]] QVariantMap listForm() const;
    void confirm(const QVariant &input, const CommandSubscriber &scriber);
    // Puts the rows of a successful list reply in place (or drops them, see above).
    void takePage(const QJsonValue &result, int page, bool refresh, int generation);
    void refreshFailed(int generation);

    QList<OrderModel> m_orderModelarry;
    QPointer<Command> m_refreshCommand; // children of this view model, made on first use
    QPointer<Command> m_loadMoreCommand;
    QPointer<Command> m_zhongCommand;
    QPointer<Subject> m_cellselectSubject;
    int m_pageNo = 0;
    int m_pageSize = 0;

    int m_generation = 0;          // advanced by every refresh, and again when one fails
    bool m_refreshAnswered = true; // whether the current generation's page 1 has been answered
    int m_pageReached = 0;         // the last page whose rows are in the list
};
