#pragma once

#include <QObject>
#include <QVariant>

// Base of every view model. A view model is made with alloc<T>(), which runs kq_initialize() before
// any initialiser (initWithModel) runs, so subclasses set their defaults there.
// Main thread.
class KQViewModel : public QObject
{
    Q_OBJECT
public:
    template <typename T>
    [[nodiscard]] static T *alloc(QObject *parent = nullptr)
    {
        T *instance = new T(parent);
        instance->kq_initialize();
        return instance;
    }

    // The root initialiser; the model is not kept.
    virtual KQViewModel *initWithModel(const QVariant &model);

    virtual void kq_initialize() {}

protected:
    explicit KQViewModel(QObject *parent = nullptr) : QObject(parent) {}
};
