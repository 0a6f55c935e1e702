/*
 * Ignores the model and returns the object itself, so it chains after alloc<T>().
 */
#include "base/KQViewModel.h"

KQViewModel *KQViewModel::initWithModel(const QVariant &model)
{
    Q_UNUSED(model);
    return this;
}
