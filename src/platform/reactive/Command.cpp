/*
 * Runs one execution at a time. Every copy of an execution's CommandSubscriber shares one State,
 * and m_running holds that State's address. deliver and finish act only for the current State, so
 * reports from an earlier execution are dropped. An execution ends on sendCompleted or when its
 * last subscriber copy is destroyed, whichever comes first.
 */
#include "platform/reactive/Command.h"

// What the copies of one execution's subscriber share. Its destructor completes the execution.
struct CommandSubscriber::State
{
    QPointer<Command> command; // may go before its executions end
    bool sentValue = false;
    bool completed = false;

    ~State()
    {
        // A subscriber dropped without completing still ends its execution; the QPointer check
        // skips this once the command itself is gone.
        if (!completed && command)
            command->finish(this);
    }
};

void CommandSubscriber::sendNext(const QVariant &value) const
{
    if (m_state->completed || m_state->sentValue)
        return;
    m_state->sentValue = true;
    if (m_state->command)
        m_state->command->deliver(m_state.get(), value);
}

void CommandSubscriber::sendCompleted() const
{
    if (m_state->completed)
        return;
    m_state->completed = true;
    if (m_state->command)
        m_state->command->finish(m_state.get());
}

bool CommandSubscriber::isCompleted() const
{
    return m_state->completed;
}

Command::Command(Block block, QObject *parent) : QObject(parent), m_block(std::move(block)) {}

Command::~Command() = default;

bool Command::execute(const QVariant &input)
{
    if (m_running)
        return false;
    auto state = std::make_shared<CommandSubscriber::State>();
    state->command = this;
    // Set before the block runs, so a block that completes synchronously is already current when
    // it reaches finish, and finish clears it.
    m_running = state.get();
    ++m_started;
    Q_EMIT executing(true);
    const CommandSubscriber subscriber(std::move(state));
    if (m_block)
        m_block(input, subscriber);
    return true;
}

void Command::deliver(const CommandSubscriber::State *execution, const QVariant &value)
{
    if (execution == m_running)
        Q_EMIT next(value);
}

void Command::finish(const CommandSubscriber::State *execution)
{
    if (execution != m_running)
        return;
    m_running = nullptr;
    Q_EMIT executing(false);
}
