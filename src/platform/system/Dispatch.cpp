/*
 * Runs functions on the main thread, on the global thread pool, or after a delay, using Qt's
 * queued invocation and single-shot timers. The variants that take a context drop the function
 * when the context is destroyed first.
 */
#include "platform/system/Dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

bool Dispatch::isMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void Dispatch::main(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void Dispatch::main(const QObject *context, std::function<void()> fn)
{
    // The guard is read on the main thread, where the context is destroyed.
    QPointer<const QObject> guard(context);
    main([guard, fn = std::move(fn)] {
        if (guard)
            fn();
    });
}

void Dispatch::background(std::function<void()> fn)
{
    QThreadPool::globalInstance()->start(std::move(fn));
}

void Dispatch::after(int ms, const QObject *context, std::function<void()> fn)
{
    QPointer<const QObject> guard(context);
    auto arm = [ms, guard, fn = std::move(fn)]() mutable {
        if (!guard)
            return;
        QTimer::singleShot(ms, guard.data(), std::move(fn));
    };
    // Off the main thread, the arming itself is queued to the main thread, so the delay starts
    // only once that queued call runs.
    if (isMainThread())
        arm();
    else
        main(std::move(arm));
}
