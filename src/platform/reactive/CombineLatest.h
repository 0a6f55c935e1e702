#pragma once

#include "platform/reactive/Signal.h"

#include <QList>

#include <memory>
#include <optional>

// The latest value of every source, as one list in the sources' order: sent each time a source sends,
// from the moment every source has sent at least once. Each subscription keeps its own latest values.
// Main thread.
template <typename T> [[nodiscard]] Signal<QList<T>> combineLatest(QList<Signal<T>> sources)
{
    return Signal<QList<T>>([sources](QObject *context, typename Signal<QList<T>>::Next next) {
        auto latest = std::make_shared<QList<std::optional<T>>>(sources.size());
        auto send = std::make_shared<typename Signal<QList<T>>::Next>(std::move(next));
        for (qsizetype i = 0; i < sources.size(); ++i) {
            sources.at(i).subscribeNext(context, [latest, send, i](const T &value) {
                (*latest)[i] = value;
                QList<T> values;
                values.reserve(latest->size());
                for (const std::optional<T> &entry : *latest) {
                    if (!entry)
                        return;
                    values.append(*entry);
                }
                (*send)(values);
            });
        }
    });
}
