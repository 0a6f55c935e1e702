#pragma once

#include "platform/widgets/ViewController.h"

// The application's own plain screen. It lives in this namespace because the platform's screen base
// has the same name.
namespace views {

// An empty screen: loading it runs only the base's loading.
// Main thread.
class ViewController final : public ::ViewController
{
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);
};

} // namespace views
