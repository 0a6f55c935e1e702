#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <memory>

class QEventLoop;

// The page of a WebView: asks its owner about every navigation, hands script alert panels to its owner
// and never passes a URL scheme the engine does not handle to the desktop's URL opener.
// Main thread.
class WebPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    enum class NavigationPolicy
    {
        Allow,
        Cancel
    };
    // Decides a navigation to url before it starts.
    using NavigationHandler = std::function<NavigationPolicy(const QUrl &url, bool isMainFrame)>;
    // Shows a script's alert text; the script waits until completion has been called.
    using AlertHandler = std::function<void(const QString &message, std::function<void()> completion)>;

    WebPage(std::shared_ptr<QWebEngineProfile> profile, QObject *parent);
    ~WebPage() override;

    void setNavigationHandler(NavigationHandler handler) { m_navigationHandler = std::move(handler); }
    void setAlertHandler(AlertHandler handler) { m_alertHandler = std::move(handler); }

    [[nodiscard]] const std::shared_ptr<QWebEngineProfile> &sharedProfile() const { return m_profile; }
    [[nodiscard]] quint64 generation() const { return m_generation; }

    // True while a script waits for its alert to be closed.
    [[nodiscard]] bool isShowingAlert() const { return m_alertLoop != nullptr; }

    // Schemes that the engine loads itself; navigations to any other scheme are never carried out.
    [[nodiscard]] static bool isEngineScheme(const QString &scheme);

Q_SIGNALS:
    // The owner closed a script's alert and the script runs on.
    void alertClosed();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;

private:
    // Released with this page; the profile itself is deleted later from the event loop, once the
    // base class has destroyed the engine's page.
    std::shared_ptr<QWebEngineProfile> m_profile;
    quint64 m_generation = 0;
    NavigationHandler m_navigationHandler;
    AlertHandler m_alertHandler;
    QEventLoop *m_alertLoop = nullptr;
};
