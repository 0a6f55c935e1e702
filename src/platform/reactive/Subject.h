#pragma once

#include <QObject>
#include <QVariant>

#include <utility>

// Forwards every value sent into it to its subscribers, in the order of subscribing. A subscription
// lasts as long as its receiver: the receiver is held weakly and the subscription ends with it.
// Main thread.
class Subject final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void sendNext(const QVariant &value) { Q_EMIT next(value); }

    // fn(const QVariant &) runs for every later value while receiver lives.
    template <typename Fn> QMetaObject::Connection subscribeNext(const QObject *receiver, Fn &&fn)
    {
        return connect(this, &Subject::next, receiver, std::forward<Fn>(fn));
    }

Q_SIGNALS:
    void next(const QVariant &value);
};
