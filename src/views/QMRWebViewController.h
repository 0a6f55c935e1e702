#pragma once

#include "base/KQViewController.h"

// An empty screen on the application's screen base: loading it runs only the base's loading.
// Main thread.
class QMRWebViewController final : public KQViewController
{
    Q_OBJECT
public:
    explicit QMRWebViewController(QWidget *parent = nullptr);
};
