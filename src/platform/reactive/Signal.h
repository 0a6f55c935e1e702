#pragma once

#include <QObject>

#include <functional>
#include <type_traits>
#include <utility>

// A stream of values on Qt signals. Subscribing hands the values to `next` for as long as the context
// object lives; its destruction ends the subscription (every connection is made with it as context).
// What a subscriber receives at once, if anything, is up to the source.
// Main thread.
template <typename T> class Signal final
{
public:
    using Next = std::function<void(const T &)>;
    using Subscribe = std::function<void(QObject *context, Next next)>;

    explicit Signal(Subscribe subscribe) : m_subscribe(std::move(subscribe)) {}

    void subscribeNext(QObject *context, Next next) const { m_subscribe(context, std::move(next)); }

    // Each value passed through f.
    template <typename F>
    [[nodiscard]] auto map(F f) const -> Signal<std::decay_t<std::invoke_result_t<F, const T &>>>
    {
        using U = std::decay_t<std::invoke_result_t<F, const T &>>;
        Subscribe source = m_subscribe;
        return Signal<U>([source, f](QObject *context, typename Signal<U>::Next next) {
            source(context, [f, next = std::move(next)](const T &value) { next(f(value)); });
        });
    }

private:
    Subscribe m_subscribe;
};
