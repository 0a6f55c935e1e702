#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

class Command;

// The sending end of one execution of a command: at most one value, then completion. A value after
// the first, or anything after completion, is dropped. When the last copy of an execution's
// subscriber goes away without completing (a callback that was never called), the execution
// completes then, so the command never stays busy for good.
// Main thread.
class CommandSubscriber final
{
public:
    void sendNext(const QVariant &value) const;
    void sendCompleted() const;
    [[nodiscard]] bool isCompleted() const;

private:
    friend class Command;
    struct State;
    explicit CommandSubscriber(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

// A reactive command: execute(input) starts one execution of its block, which reports through a
// CommandSubscriber. One execution runs at a time; execute() while one runs is refused and does
// nothing. Subscribers receive the values of the latest execution (next) and learn when executions
// start and end (executing). Subscriptions hold their receiver weakly.
// Main thread.
class Command final : public QObject
{
    Q_OBJECT
public:
    using Block = std::function<void(const QVariant &input, const CommandSubscriber &subscriber)>;

    explicit Command(Block block, QObject *parent = nullptr);
    ~Command() override;

    // Starts an execution; false (and nothing happens) while one is running.
    bool execute(const QVariant &input = {});
    [[nodiscard]] bool isExecuting() const { return m_running != nullptr; }
    // How many executions have started (refused ones do not count).
    [[nodiscard]] int executionCount() const { return m_started; }

    // fn(const QVariant &) runs for each value of the latest execution while receiver lives.
    template <typename Fn> QMetaObject::Connection subscribeNext(const QObject *receiver, Fn &&fn)
    {
        return connect(this, &Command::next, receiver, std::forward<Fn>(fn));
    }

Q_SIGNALS:
    void next(const QVariant &value);
    void executing(bool running);

private:
    friend class CommandSubscriber;
    void deliver(const CommandSubscriber::State *execution, const QVariant &value);
    void finish(const CommandSubscriber::State *execution);

    Block m_block;
    const CommandSubscriber::State *m_running = nullptr; // the execution under way, or null
    int m_started = 0;
};
