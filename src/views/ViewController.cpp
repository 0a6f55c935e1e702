#include "views/ViewController.h"

namespace views {

ViewController::ViewController(QWidget *parent) : ::ViewController(parent) {}

void ViewController::viewDidLoad()
{
    ::ViewController::viewDidLoad();
}

} // namespace views
