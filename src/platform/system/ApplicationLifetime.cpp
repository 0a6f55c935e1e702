#include "platform/system/ApplicationLifetime.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {

QList<QPointer<QObject>> &owned()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

void deleteOwned()
{
    QList<QPointer<QObject>> objects;
    objects.swap(owned());
    while (!objects.isEmpty())
        delete objects.takeLast().data();
}

} // namespace

void deleteWithApplication(QObject *object)
{
    // The post routines run once, at the application's end, and are then forgotten: register for
    // the first object of each application.
    if (owned().isEmpty())
        qAddPostRoutine(deleteOwned);
    owned().append(object);
}
