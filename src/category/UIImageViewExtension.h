#pragma once

#include <QImage>
#include <QUrl>

class ImageView;

// Image-view helpers.
// Main thread.
class UIImageViewExtension final
{
public:
    // Does nothing: the view, its image and the network are left alone. Pages load their images
    // through the image loader.
    static void getImageWithURL(ImageView *view, const QUrl &url, const QImage &placeholder);

    UIImageViewExtension() = delete;
};
