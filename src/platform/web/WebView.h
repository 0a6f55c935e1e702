#pragma once

#include "platform/web/WebPage.h"

#include <QUrl>
#include <QWebEngineView>

// A browser view for pages and PDF documents: the owner decides every navigation, shows script alert
// panels itself and follows the loading progress as a fraction. Only web addresses (http, https) load.
// The view may be destroyed at any time, also while its page waits in a script's alert. Every load runs on
// the current website data (WebsiteDataStore): after a wipe the view continues on a fresh page. Main thread.
class WebView final : public QWebEngineView
{
    Q_OBJECT
    Q_PROPERTY(double estimatedProgress READ estimatedProgress NOTIFY estimatedProgressChanged)
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Loads url; an empty or invalid URL loads nothing, and an address that is not http or https
    // shows the empty page.
    void loadRequest(const QUrl &url);

    // Loading progress of the current navigation, 0 to 1.
    [[nodiscard]] double estimatedProgress() const { return m_progress; }

    void setNavigationHandler(WebPage::NavigationHandler handler);
    void setAlertHandler(WebPage::AlertHandler handler);

    // Scrolls the page back to its top-left corner.
    void scrollToOrigin();

    [[nodiscard]] WebPage *webPage() const { return m_page; }

Q_SIGNALS:
    void estimatedProgressChanged(double progress);
    // A navigation finished loading successfully.
    void navigationFinished(const QUrl &url);

private:
    // Moves to a new page on the store's current profile when the page's data has been wiped.
    void ensureCurrentPage();
    // Lets go of a page that this view no longer shows: it keeps no handler of the view, and one that
    // waits in a nested loop is deleted once that loop has ended.
    void releasePage(WebPage *page);
    void setProgress(double progress);

    WebPage *m_page = nullptr; // owned: child of this view
    WebPage::NavigationHandler m_navigationHandler;
    WebPage::AlertHandler m_alertHandler;
    double m_progress = 0.0;
};
