/*
 * Adds no behaviour: construction and loading belong to the base alone.
 */
#include "views/QMRWebViewController.h"

QMRWebViewController::QMRWebViewController(QWidget *parent) : KQViewController(parent) {}
