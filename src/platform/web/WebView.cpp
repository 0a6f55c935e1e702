#include "platform/web/WebView.h"

#include "platform/web/WebsiteDataStore.h"

WebView::WebView(QWidget *parent) : QWebEngineView(parent)
{
    ensureCurrentPage();
}

WebView::~WebView()
{
    // The page goes before the view, while the view can still let go of it.
    WebPage *page = m_page;
    m_page = nullptr;
    delete page;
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
        old->disconnect(this);
        // Never deleted at once, as this may run from inside one of the old page's own callbacks; and a
        // page whose script waits in an alert goes only once that alert is closed.
        if (old->isShowingAlert())
            connect(old, &WebPage::alertClosed, old, &QObject::deleteLater);
        else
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
