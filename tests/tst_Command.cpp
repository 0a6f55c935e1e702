/*
 * Tests Command and Subject. A Command runs its block on execute and refuses a new execute while
 * an execution is open. The block's CommandSubscriber delivers at most one value to subscribeNext
 * receivers and ends the execution by completing or by being dropped. Subscriptions hold their
 * receivers weakly, and a subscriber can outlive its command without harm. Subject forwards every
 * value to each receiver in subscription order.
 */
#include "platform/reactive/Command.h"
#include "platform/reactive/Subject.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

// Commands and subjects: what the list screen relies on to run one request at a time and to hear
// only the answer of the request it started.
class tst_Command : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void executionsOneAtATime_data()
    {
        QTest::addColumn<bool>("completeFirst");
        QTest::addColumn<int>("started");
        QTest::newRow("second refused while the first runs") << false << 1;
        QTest::newRow("second runs after the first completed") << true << 2;
    }
    // Subscribers are kept in held so the first execution stays open. Completing it lets
    // execute(2) start a second one. Either way the command is still executing at the end, held
    // open by the first or by the second execution.
    void executionsOneAtATime()
    {
        QFETCH(bool, completeFirst);
        QFETCH(int, started);
        QList<CommandSubscriber> held;
        QVariantList inputs;
        Command command([&](const QVariant &input, const CommandSubscriber &subscriber) {
            inputs.append(input);
            held.append(subscriber);
        });
        QSignalSpy executing(&command, &Command::executing);
        QVERIFY(command.execute(1));
        QVERIFY(command.isExecuting());
        if (completeFirst)
            held.first().sendCompleted();
        QCOMPARE(command.execute(2), completeFirst);
        QCOMPARE(command.executionCount(), started);
        QCOMPARE(inputs.size(), started);
        QCOMPARE(inputs.first(), QVariant(1));
        QVERIFY(command.isExecuting());
        // The first emission of executing is true, for the first start.
        QCOMPARE(executing.first().first().toBool(), true);
    }

    void atMostOneValueThenCompletion_data()
    {
        QTest::addColumn<QVariantList>("sent");
        QTest::addColumn<bool>("completeBeforeSending");
        QTest::addColumn<QVariantList>("received");
        QTest::newRow("one value") << QVariantList{0} << false << QVariantList{0};
        QTest::newRow("only the first of two") << QVariantList{0, 2} << false << QVariantList{0};
        QTest::newRow("nothing after completion") << QVariantList{2} << true << QVariantList{};
        QTest::newRow("an empty value counts")
            << QVariantList{QVariant()} << false << QVariantList{QVariant()};
    }
    // The block only stores its subscriber, so values are sent by hand. Only the first value sent
    // before completion reaches receivers: sending {0, 2} delivers {0}, and an invalid QVariant is
    // delivered like any other value.
    void atMostOneValueThenCompletion()
    {
        QFETCH(QVariantList, sent);
        QFETCH(bool, completeBeforeSending);
        QFETCH(QVariantList, received);
        std::optional<CommandSubscriber> held;
        Command command([&](const QVariant &, const CommandSubscriber &subscriber) { held = subscriber; });
        QVariantList values;
        command.subscribeNext(this, [&values](const QVariant &value) { values.append(value); });
        command.execute();
        if (completeBeforeSending)
            held->sendCompleted();
        for (const QVariant &value : sent)
            held->sendNext(value);
        // In the row that completes early this is a second completion, and it must be tolerated.
        held->sendCompleted();
        QCOMPARE(values, received);
        QVERIFY(!command.isExecuting());
    }

    // The block lets its subscriber go without sending anything. execute still returns true,
    // executing fires twice (start and end), and the next execute is accepted at once.
    void droppedSubscriberEndsTheExecution()
    {
        // A request refused before it went out drops its callbacks without calling them.
        Command command([](const QVariant &, const CommandSubscriber &) {});
        QSignalSpy executing(&command, &Command::executing);
        QVERIFY(command.execute());
        QVERIFY(!command.isExecuting());
        QCOMPARE(executing.size(), 2);
        QVERIFY(command.execute());
    }

    // held[0] belongs to the finished first execution, so its 7 is ignored while held[1]'s 0
    // arrives.
    void laterExecutionOwnsTheValues()
    {
        // A subscriber of an execution that already completed cannot send into the next one.
        QList<CommandSubscriber> held;
        Command command(
            [&](const QVariant &, const CommandSubscriber &subscriber) { held.append(subscriber); });
        QVariantList values;
        command.subscribeNext(this, [&values](const QVariant &value) { values.append(value); });
        command.execute();
        held.at(0).sendCompleted();
        command.execute();
        held.at(0).sendNext(7);
        held.at(1).sendNext(0);
        QCOMPARE(values, QVariantList{0});
    }

    // The reply comes on a 20 ms timer, so execute("b") meets a running execution and is refused.
    // QTRY_VERIFY spins the event loop until the timer fires.
    void valueArrivingLater()
    {
        Command command([this](const QVariant &input, const CommandSubscriber &subscriber) {
            QTimer::singleShot(20, this, [input, subscriber] {
                subscriber.sendNext(input);
                subscriber.sendCompleted();
            });
        });
        QVariantList values;
        command.subscribeNext(this, [&values](const QVariant &value) { values.append(value); });
        command.execute(QStringLiteral("a"));
        QVERIFY(!command.execute(QStringLiteral("b")));
        QTRY_VERIFY(!command.isExecuting());
        QCOMPARE(values, QVariantList{QStringLiteral("a")});
    }

    // Deleting the receiver before any value is sent drops its subscriptions on both the command
    // and the subject, so neither counter moves.
    void subscriptionsHoldTheirReceiverWeakly()
    {
        std::optional<CommandSubscriber> held;
        Command command([&](const QVariant &, const CommandSubscriber &subscriber) { held = subscriber; });
        Subject subject;
        int commandValues = 0;
        int subjectValues = 0;
        auto receiver = std::make_unique<QObject>();
        command.subscribeNext(receiver.get(), [&commandValues](const QVariant &) { ++commandValues; });
        subject.subscribeNext(receiver.get(), [&subjectValues](const QVariant &) { ++subjectValues; });
        command.execute();
        receiver.reset();
        held->sendNext(0);
        subject.sendNext(1);
        QCOMPARE(commandValues, 0);
        QCOMPARE(subjectValues, 0);
    }

    // The subscriber outlives its command, and after sending into nothing it still reports itself
    // completed.
    void commandGoneBeforeItsExecution()
    {
        std::optional<CommandSubscriber> held;
        auto command = std::make_unique<Command>(
            [&](const QVariant &, const CommandSubscriber &subscriber) { held = subscriber; });
        command->execute();
        command.reset();
        held->sendNext(0); // a reply after the screen went: nothing to reach, nothing breaks
        held->sendCompleted();
        QVERIFY(held->isCompleted());
    }

    // Each value reaches every receiver in subscription order before the next value is sent.
    void subjectForwardsEveryValueInOrder()
    {
        Subject subject;
        QStringList log;
        subject.subscribeNext(this,
                              [&log](const QVariant &v) { log.append(QStringLiteral("a") + v.toString()); });
        subject.subscribeNext(this,
                              [&log](const QVariant &v) { log.append(QStringLiteral("b") + v.toString()); });
        subject.sendNext(1);
        subject.sendNext(2);
        QCOMPARE(log, (QStringList{"a1", "b1", "a2", "b2"}));
    }
};

QTEST_GUILESS_MAIN(tst_Command)
#include "tst_Command.moc"
