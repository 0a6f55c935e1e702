#include "push/ImageSignViewController.h"

#include "platform/NotificationCenter.h"

void ImageSignViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();
    setStyleSheet(QStringLiteral("background-color: white;"));
    // The push screen sets the inputs before posting; every live screen of this kind reloads from its own.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("updateimageui"),
                                                    [this](const Notification &) { initview(); });
}

void ImageSignViewController::initview()
{
    // The document area that shows pdfarry is not part of this screen yet: nothing is shown.
}
