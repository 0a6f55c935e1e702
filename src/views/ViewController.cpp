/*
 * Only forwards the parent to the platform base of the same name.
 */
#include "views/ViewController.h"

namespace views {

ViewController::ViewController(QWidget *parent) : ::ViewController(parent) {}

} // namespace views
