/*
 * Keeps a tap recogniser's row context behind one mutex. Each getter and setter holds the mutex
 * for its whole read or write, and getters return a copy made under the lock.
 */
#include "views/JSTapGestureRecognizer.h"

#include <QMutexLocker>

JSTapGestureRecognizer::JSTapGestureRecognizer(QWidget *view, int numberOfTapsRequired)
    : TapGestureRecognizer(view, numberOfTapsRequired)
{
}

IndexPath JSTapGestureRecognizer::path() const
{
    QMutexLocker locker(&m_lock);
    return m_path;
}

void JSTapGestureRecognizer::setPath(const IndexPath &path)
{
    QMutexLocker locker(&m_lock);
    m_path = path;
}

QVariant JSTapGestureRecognizer::dic() const
{
    QMutexLocker locker(&m_lock);
    return m_dic;
}

void JSTapGestureRecognizer::setDic(const QVariant &dic)
{
    QMutexLocker locker(&m_lock);
    m_dic = dic;
}
