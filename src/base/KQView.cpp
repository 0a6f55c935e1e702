#include "base/KQView.h"

KQView::KQView(QWidget *parent) : QWidget(parent) {}

void KQView::runHooks()
{
    kq_setSubViews();
    kq_bindViewModel();
}
