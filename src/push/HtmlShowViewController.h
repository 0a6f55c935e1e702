#pragma once

#include "base/KQViewController.h"

#include <QString>

// Shows one web page full screen. Its input is htmlurl, set before the screen is pushed; while the
// screen is on top the push screen replaces it and posts "updatehtml", on which the screen reloads.
// Main thread.
class HtmlShowViewController final : public KQViewController
{
    Q_OBJECT
public:
    using KQViewController::KQViewController;

    [[nodiscard]] QString htmlurl() const { return m_htmlurl; }
    void setHtmlurl(const QString &htmlurl) { m_htmlurl = htmlurl; }

    void viewDidLoad() override;
    // Shows the page of htmlurl; run on every "updatehtml".
    void initview();

private:
    QString m_htmlurl;
};
