#include "platform/system/ApplicationLifetime.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <memory>
#include <utility>

namespace {

// From the first object of an application to that application's end. A plain pointer, so that it
// is still there when an application that is itself a static object ends, after other statics.
QList<QPointer<QObject>> *owned = nullptr;

void deleteOwned()
{
    const std::unique_ptr<QList<QPointer<QObject>>> objects(std::exchange(owned, nullptr));
    while (objects && !objects->isEmpty())
        delete objects->takeLast().data();
}

} // namespace

void deleteWithApplication(QObject *object)
{
    // The post routines run once, at the application's end, and are then forgotten: register for
    // the first object of each application.
    if (!owned) {
        owned = new QList<QPointer<QObject>>;
        qAddPostRoutine(deleteOwned);
    }
    owned->append(object);
}
