/*
 * Tests textSignal, which turns a QLineEdit into a Signal<QString>, and combineLatest, which joins
 * signals into lists of their latest values. The signal gives the field's text on subscribing and
 * then the text after each user edit. Delivery lasts only while the QObject given as the
 * subscriber's context exists. combinedFields maps the joined texts of two fields to whether both
 * hold text. combineWaitsForEverySource pushes values through hand-built signals to show when
 * joined lists start.
 */
#include "platform/reactive/CombineLatest.h"
#include "platform/reactive/TextSignal.h"
#include "support/TestSupport.h"

#include <QLineEdit>

#include <memory>

using namespace TestSupport;

// Text signals of real fields and their combination, as a screen binds a button to its fields.
class tst_TextSignal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textNowThenEveryEdit()
    {
        QLineEdit field;
        field.setText(QStringLiteral("80"));
        field.show();
        QStringList seen;
        QObject subscriber;
        textSignal(&field).subscribeNext(&subscriber, [&seen](const QString &text) { seen.append(text); });
        // Subscribing delivers the current text at once, before any edit.
        QCOMPARE(seen, QStringList{QStringLiteral("80")});

        // With the cursor after both characters, typed keys append: 0 and 1 give 800 and 8001, and
        // the backspace gives 800 again, one value per key.
        field.setCursorPosition(2);
        type(&field, QStringLiteral("01"));
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(seen, (QStringList{"80", "800", "8001", "800"}));

        // Text set by the program is not an edit.
        field.setText(QStringLiteral("9"));
        QCOMPARE(seen.size(), 4);
    }

    void subscriptionEndsWithItsContext()
    {
        QLineEdit field;
        field.show();
        int received = 0;
        auto subscriber = std::make_unique<QObject>();
        textSignal(&field).subscribeNext(subscriber.get(), [&received](const QString &) { ++received; });
        type(&field, QStringLiteral("a"));
        // Two values: the empty text given on subscribing, then a.
        QCOMPARE(received, 2);
        subscriber.reset();
        type(&field, QStringLiteral("b"));
        // Destroying the context ended the subscription, so typing b adds nothing.
        QCOMPARE(received, 2);
    }

    void signalOutlivingItsField()
    {
        auto field = std::make_unique<QLineEdit>();
        const Signal<QString> text = textSignal(field.get());
        field.reset();
        int received = 0;
        QObject subscriber;
        text.subscribeNext(&subscriber, [&received](const QString &) { ++received; });
        // Subscribing after the field is destroyed gives no value, not even an initial one.
        QCOMPARE(received, 0);
    }

    // Edits: "<field index>:<text typed>" or "<field index>:<backspaces as '-'>".
    void combinedFields_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QList<bool>>("values");
        QTest::newRow("both empty") << QStringList{"", ""} << QStringList{} << QList<bool>{false};
        QTest::newRow("first then second")
            << QStringList{"", ""} << QStringList{"0:8", "1:x"} << QList<bool>{false, false, true};
        QTest::newRow("prefilled first")
            << QStringList{"8001", ""} << QStringList{"1:1"} << QList<bool>{false, true};
        QTest::newRow("spaces count")
            << QStringList{"", ""} << QStringList{"0: ", "1: "} << QList<bool>{false, false, true};
        QTest::newRow("erased again")
            << QStringList{"a", "b"} << QStringList{"1:-"} << QList<bool>{true, false};
    }
    void combinedFields()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, edits);
        QFETCH(QList<bool>, values);
        QLineEdit first(start.at(0));
        QLineEdit second(start.at(1));
        first.show();
        second.show();
        QList<bool> seen;
        QObject subscriber;
        // Joined values start only once both fields have given their first text. In the first then
        // second row, both empty gives false, 8 in the first still gives false, and x in the
        // second gives true.
        combineLatest<QString>({textSignal(&first), textSignal(&second)})
            .map([](const QList<QString> &texts) { return !texts.at(0).isEmpty() && !texts.at(1).isEmpty(); })
            .subscribeNext(&subscriber, [&seen](const bool &filled) { seen.append(filled); });
        for (const QString &edit : edits) {
            QLineEdit *field = edit.startsWith(QLatin1Char('0')) ? &first : &second;
            // The character before the colon picks the field. The text after it is typed, or a
            // lone - means one backspace at the end.
            const QString text = edit.mid(2);
            if (text == QLatin1String("-")) {
                field->setFocus();
                // Moving to the end without selecting makes the backspace erase the last
                // character.
                field->end(false);
                QTest::keyClick(field, Qt::Key_Backspace);
            } else {
                type(field, text);
            }
        }
        QCOMPARE(seen, values);
    }

    void combineWaitsForEverySource()
    {
        // Each slot receives its source's next function on subscribing, so the test can push
        // values by hand.
        QList<std::function<void(const int &)>> senders(2);
        auto source = [&senders](int index) {
            return Signal<int>(
                [&senders, index](QObject *, Signal<int>::Next next) { senders[index] = next; });
        };
        QList<QList<int>> seen;
        QObject subscriber;
        combineLatest<int>({source(0), source(1)}).subscribeNext(&subscriber, [&seen](const QList<int> &v) {
            seen.append(v);
        });
        senders[0](1);
        senders[0](2);
        QVERIFY(seen.isEmpty());
        senders[1](10);
        senders[0](3);
        // 2 overwrites 1 before the second source gives anything, so the first list pairs the
        // latest 2 with 10. After that the new value 3 gives a list at once.
        QCOMPARE(seen, (QList<QList<int>>{{2, 10}, {3, 10}}));
    }
};

PADSIGN_TEST_MAIN(tst_TextSignal)
#include "tst_TextSignal.moc"
