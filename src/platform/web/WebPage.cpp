#include "platform/web/WebPage.h"

#include "platform/web/WebsiteDataStore.h"

#include <QColor>
#include <QEventLoop>
#include <QPointer>
#include <QWebEngineSettings>

WebPage::WebPage(std::shared_ptr<QWebEngineProfile> profile, QObject *parent)
    : QWebEnginePage(profile.get(), parent), m_profile(std::move(profile)),
      m_generation(WebsiteDataStore::defaultDataStore().generation())
{
    QWebEngineSettings *s = settings();
    // Pushed PDF documents show in the engine's own viewer instead of becoming downloads.
    s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Without this a link to an application scheme never reaches acceptNavigationRequest, and the
    // page could not signal its end that way.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    setBackgroundColor(Qt::white);
}

WebPage::~WebPage()
{
    if (m_alertLoop)
        m_alertLoop->quit();
}

bool WebPage::isEngineScheme(const QString &scheme)
{
    static const QStringList schemes = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob"),
        QStringLiteral("qrc"),  QStringLiteral("ws"),    QStringLiteral("wss")};
    return schemes.contains(scheme.toLower());
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    const NavigationPolicy policy =
        m_navigationHandler ? m_navigationHandler(url, isMainFrame) : NavigationPolicy::Allow;
    // Accepting a scheme the engine does not load would hand the URL to the desktop, which must never
    // open what a page sends to this application.
    return policy == NavigationPolicy::Allow && isEngineScheme(url.scheme());
}

void WebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    Q_UNUSED(securityOrigin);
    if (!m_alertHandler)
        return;
    // The engine's alert is synchronous: the script resumes when this returns. The owner's alert is
    // asynchronous, so wait here until it calls back, as the engine's own dialog does.
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<WebPage> self(this);
    QPointer<QEventLoop> loopGuard(&loop);
    m_alertLoop = &loop;
    m_alertHandler(message, [done, loopGuard] {
        *done = true;
        if (loopGuard)
            loopGuard->quit();
    });
    if (!*done)
        loop.exec(QEventLoop::DialogExec);
    if (self) {
        m_alertLoop = nullptr;
        Q_EMIT alertClosed();
    }
}
