#include "views/QMRWebViewController.h"

QMRWebViewController::QMRWebViewController(QWidget *parent) : KQViewController(parent) {}

void QMRWebViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();
}
