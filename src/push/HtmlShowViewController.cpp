#include "push/HtmlShowViewController.h"

#include "platform/NotificationCenter.h"

void HtmlShowViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();
    setStyleSheet(QStringLiteral("background-color: white;"));
    // The push screen sets htmlurl before posting; every live web page screen reloads from its own.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("updatehtml"),
                                                    [this](const Notification &) { initview(); });
}

void HtmlShowViewController::initview()
{
    // The web view that shows htmlurl is not part of this screen yet: nothing is shown.
}
