/*
 * Provides an image-view helper whose single method has an empty body.
 */
#include "category/UIImageViewExtension.h"

void UIImageViewExtension::getImageWithURL(ImageView *, const QUrl &, const QImage &) {}
