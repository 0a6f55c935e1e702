#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <memory>

class QEventLoop;
class QFileDialog;

// The page of a WebView: asks its owner about every navigation, hands script alert panels to its owner,
// answers a script's confirm and prompt itself, loads only web addresses in its main frame and never
// passes a URL scheme the engine does not handle to the desktop's URL opener.
// Where the engine waits for an answer (an alert, a file chooser), the page waits in a nested event
// loop; a page must not be deleted while it does (isInNestedLoop), as the engine's call still runs
// below that loop.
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

    // True while a call of the engine waits in a nested event loop of this page.
    [[nodiscard]] bool isInNestedLoop() const { return m_nestedLoops > 0; }
    // Ends what the page waits for: a waiting alert returns to its script, a file chooser closes with
    // no files. nestedLoopsEnded follows once the calls have returned.
    void endNestedLoops();

    // Shows the empty page, with nothing of the page before it.
    void showNoPage();

Q_SIGNALS:
    // A navigation of the main frame was refused: it ends without a document.
    void mainFrameNavigationRefused(const QUrl &url);
    // The last nested loop of the page has ended and the engine's call returned to it.
    void nestedLoopsEnded();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    void enterNestedLoop() { ++m_nestedLoops; }
    void leaveNestedLoop();

    // Released with this page; the profile itself is deleted later from the event loop, once the
    // base class has destroyed the engine's page.
    std::shared_ptr<QWebEngineProfile> m_profile;
    quint64 m_generation = 0;
    NavigationHandler m_navigationHandler;
    AlertHandler m_alertHandler;
    int m_nestedLoops = 0;
    QPointer<QEventLoop> m_alertLoop;   // on the stack of javaScriptAlert while an alert waits
    bool m_alertEnded = false;          // endNestedLoops came before the alert's loop ran
    QPointer<QFileDialog> m_fileDialog; // owned by chooseFiles while it waits
};
