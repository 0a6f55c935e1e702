#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class DocumentViewController;
class ProgressView;
class ScrollView;
class WebView;

// The web part of the document screens that show pages and PDF files: a full-screen zoom container
// (1.0 to 2.0, content centred when smaller) holding the web view, a red loading bar across the top,
// the website-data wipe before each set, the alert panels of page scripts and the page's close signal,
// a navigation to the "notaryCallback" scheme, which pops the screen.
// Owned by its screen (a child object); the views it makes are the screen's children.
// Main thread.
class WebDocumentArea final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBarHideDelayMs = 700;
    // The engine hands schemes over in lower case, so this is the form a navigation arrives in.
    static inline const QString kCloseScheme = QStringLiteral("notarycallback");

    // Builds the container with the web view and the loading bar on the screen, in that order.
    explicit WebDocumentArea(DocumentViewController *screen);

    [[nodiscard]] WebView *webView() const { return m_webView; }
    [[nodiscard]] ScrollView *webviewBase() const { return m_base; }
    [[nodiscard]] ProgressView *progressView() const { return m_progressView; }

    // Loads the address; text that is no valid URL loads nothing and shows no page.
    void load(const QString &address);
    // Shows no page until the next load: the current one stops and its view is hidden.
    void clear();
    // Removes all website data; returns at once.
    void clearMemary();

    // The screen left the window: progress is no longer followed and the website data is wiped.
    void leave();
    // The screen is back after leaving: progress is followed again. True when it had left, so the
    // screen shows its document again.
    bool comeBack();

    // The loading bar for one report of the web view's progress.
    void observeProgress(double progress);

private:
    void centreContent();
    void followProgress(bool follow);

    QPointer<DocumentViewController> m_screen; // owns this object
    ScrollView *m_base = nullptr;              // child of the screen
    WebView *m_webView = nullptr;              // child of the container
    ProgressView *m_progressView = nullptr;    // child of the screen
    QMetaObject::Connection m_progressConnection;
    bool m_left = false;
};
