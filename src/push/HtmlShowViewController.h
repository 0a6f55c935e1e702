#pragma once

#include "push/DocumentViewController.h"

class ProgressView;
class ScrollView;
class WebDocumentArea;
class WebView;

// One web page full screen: a pushed page or the dealership's web system. No bottom bar; the back
// button returns to the home screen, a page that is done closes only this screen.
// Main thread.
class HtmlShowViewController final : public DocumentViewController
{
    Q_OBJECT
public:
    using DocumentViewController::DocumentViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Wipes the website data and loads htmlurl.
    void initview() override;
    void backaction() override;
    void dismisscontroller() override;

    [[nodiscard]] QString htmlurl() const { return m_htmlurl; }
    void setHtmlurl(const QString &url) { m_htmlurl = url; }

    // Removes all website data; returns at once.
    void clearMemary();

    [[nodiscard]] WebView *webView() const;
    [[nodiscard]] ScrollView *webview_Base() const;
    [[nodiscard]] ProgressView *progressView() const;

protected:
    void showDocument(int index) override;

private:
    QString m_htmlurl;
    WebDocumentArea *m_web = nullptr; // owned: child
};
