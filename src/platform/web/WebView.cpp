#include "platform/web/WebView.h"

#include "platform/system/WebAddress.h"
#include "platform/web/WebsiteDataStore.h"

WebView::WebView(QWidget *parent) : QWebEngineView(parent)
{
    ensureCurrentPage();
}

WebView::~WebView()
{
    // The pages go before the view, while the view can still let go of them: the current one and any
    // earlier one that still waits in a nested loop.
    m_page = nullptr;
    for (WebPage *page : findChildren<WebPage *>(QString(), Qt::FindDirectChildrenOnly)) {
        releasePage(page);
        if (!page->isInNestedLoop()) {
            delete page;
            continue;
        }
        // The engine's call that waits in the page's nested loop runs on once the loop ends; deleting
        // the page now would pull it away under that call. It leaves the view and goes afterwards.
        page->setParent(nullptr);
        page->endNestedLoops();
    }
}

void WebView::releasePage(WebPage *page)
{
    // Only this view's own connections: the base class keeps its own to a page it still shows.
    disconnect(page, &QWebEnginePage::loadStarted, this, nullptr);
    disconnect(page, &QWebEnginePage::loadProgress, this, nullptr);
    disconnect(page, &QWebEnginePage::loadFinished, this, nullptr);
    // Its handlers point at this view: a page let go of shows no more alerts and goes nowhere.
    page->setAlertHandler({});
    page->setNavigationHandler([](const QUrl &, bool) { return WebPage::NavigationPolicy::Cancel; });
    if (page->isInNestedLoop())
        connect(page, &WebPage::nestedLoopsEnded, page, &QObject::deleteLater);
}

void WebView::ensureCurrentPage()
{
    WebsiteDataStore &store = WebsiteDataStore::defaultDataStore();
    if (m_page && m_page->generation() == store.generation())
        return;
    WebPage *old = m_page;
    m_page = new WebPage(store.profile(), this);
    m_page->setNavigationHandler([this](const QUrl &url, bool isMainFrame) {
        return m_navigationHandler ? m_navigationHandler(url, isMainFrame) : WebPage::NavigationPolicy::Allow;
    });
    m_page->setAlertHandler([this](const QString &message, std::function<void()> completion) {
        if (m_alertHandler)
            m_alertHandler(message, std::move(completion));
        else
            completion();
    });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { setProgress(0.0); });
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int percent) { setProgress(percent / 100.0); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        setProgress(1.0);
        if (ok)
            Q_EMIT navigationFinished(m_page->url());
    });
    setPage(m_page);
    if (old) {
        // Never deleted at once, as this may run from inside one of the old page's own callbacks; and a
        // page that waits in a nested loop goes only once that loop has ended.
        releasePage(old);
        if (!old->isInNestedLoop())
            old->deleteLater();
    }
}

void WebView::setProgress(double progress)
{
    if (qFuzzyCompare(progress + 1.0, m_progress + 1.0))
        return;
    m_progress = progress;
    Q_EMIT estimatedProgressChanged(progress);
}

void WebView::loadRequest(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid())
        return;
    ensureCurrentPage();
    if (!isWebAddress(url)) {
        m_page->showNoPage();
        return;
    }
    load(url);
}

void WebView::setNavigationHandler(WebPage::NavigationHandler handler)
{
    m_navigationHandler = std::move(handler);
}

void WebView::setAlertHandler(WebPage::AlertHandler handler)
{
    m_alertHandler = std::move(handler);
}

void WebView::scrollToOrigin()
{
    m_page->runJavaScript(QStringLiteral("window.scrollTo(0, 0);"));
}
