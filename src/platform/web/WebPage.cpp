#include "platform/web/WebPage.h"

#include "platform/web/WebsiteDataStore.h"

#include "platform/system/WebAddress.h"

#include <QColor>
#include <QEventLoop>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineSettings>
#include <QWebEngineView>

WebPage::WebPage(std::shared_ptr<QWebEngineProfile> profile, QObject *parent)
    : QWebEnginePage(profile.get(), parent), m_profile(std::move(profile)),
      m_generation(WebsiteDataStore::defaultDataStore().generation())
{
    QWebEngineSettings *s = settings();
    // PDF documents come to the view as downloads, which it draws itself: the engine's viewer never
    // shows one.
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Without this a link to an application scheme never reaches acceptNavigationRequest, and the
    // page could not signal its end that way.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    setBackgroundColor(Qt::white);
}

WebPage::~WebPage()
{
    // Only reached here when someone else deletes a waiting page: the loop must not outlive it.
    endNestedLoops();
}

namespace {

const QUrl kNoPage(QStringLiteral("about:blank"));

// Schemes that a page's frames may show besides web addresses: empty and generated documents.
bool isFrameScheme(const QString &scheme)
{
    static const QStringList schemes = {QStringLiteral("about"), QStringLiteral("blob"),
                                        QStringLiteral("data")};
    return schemes.contains(scheme.toLower());
}

// The file patterns of the types a page's file input accepts (".pdf", "image/png", "image/*").
QStringList namePatterns(const QStringList &accepted)
{
    QStringList patterns;
    const QMimeDatabase db;
    for (const QString &type : accepted) {
        if (type.startsWith(QLatin1Char('.'))) {
            patterns << QLatin1Char('*') + type;
        } else if (type.endsWith(QLatin1String("/*"))) {
            for (const QMimeType &known : db.allMimeTypes()) {
                if (known.name().startsWith(type.chopped(1)))
                    patterns << known.globPatterns();
            }
        } else {
            patterns << db.mimeTypeForName(type).globPatterns();
        }
    }
    patterns.removeDuplicates();
    return patterns;
}

} // namespace

void WebPage::endNestedLoops()
{
    if (m_alertLoop)
        m_alertLoop->quit();
    m_alertEnded = true;
    if (m_fileDialog)
        m_fileDialog->reject();
}

void WebPage::leaveNestedLoop()
{
    if (--m_nestedLoops == 0)
        Q_EMIT nestedLoopsEnded();
}

void WebPage::showNoPage()
{
    load(kNoPage);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    const NavigationPolicy policy =
        m_navigationHandler ? m_navigationHandler(url, isMainFrame) : NavigationPolicy::Allow;
    // Accepting a scheme the engine does not load would hand the URL to the desktop, which must never
    // open what a page sends to this application; local files and resources are never shown.
    if (!isMainFrame)
        return policy == NavigationPolicy::Allow && (isWebAddress(url) || isFrameScheme(url.scheme()));
    const bool accepted = policy == NavigationPolicy::Allow && (isWebAddress(url) || url == kNoPage);
    if (!accepted)
        Q_EMIT mainFrameNavigationRefused(url);
    return accepted;
}

void WebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    Q_UNUSED(securityOrigin);
    if (!m_alertHandler)
        return;
    // The engine's alert is synchronous: the script resumes when this returns. The owner's alert is
    // asynchronous, so wait here until it calls back, as the engine's own dialog does.
    const AlertHandler handler = m_alertHandler; // the owner may replace it meanwhile
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<WebPage> self(this);
    QPointer<QEventLoop> loopGuard(&loop);
    m_alertLoop = &loop;
    m_alertEnded = false;
    enterNestedLoop();
    handler(message, [done, loopGuard] {
        *done = true;
        if (loopGuard)
            loopGuard->quit();
    });
    if (!*done && !m_alertEnded)
        loop.exec(QEventLoop::DialogExec);
    if (self) {
        m_alertLoop = nullptr;
        leaveNestedLoop();
    }
}

bool WebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    Q_UNUSED(securityOrigin);
    Q_UNUSED(message);
    // The document screens answer only alerts; a question gets "no" at once, with no panel.
    return false;
}

bool WebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                               const QString &defaultValue, QString *result)
{
    Q_UNUSED(securityOrigin);
    Q_UNUSED(message);
    Q_UNUSED(defaultValue);
    Q_UNUSED(result);
    // As a cancelled prompt: the script gets no text.
    return false;
}

QStringList WebPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                 const QStringList &acceptedMimeTypes)
{
    // The engine's own chooser keeps its dialog on the stack as a child of the view, and a view
    // destroyed meanwhile would delete it from under that stack: this dialog lives on the heap, over
    // the window, and ends with endNestedLoops.
    QWidget *view = QWebEngineView::forPage(this);
    auto *dialog = new QFileDialog(view ? view->window() : nullptr);
    m_fileDialog = dialog;
    switch (mode) {
    case FileSelectOpen:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileSelectOpenMultiple:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileSelectUploadFolder:
        dialog->setFileMode(QFileDialog::Directory);
        break;
    case FileSelectSave:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    }
    if (!oldFiles.isEmpty())
        dialog->selectFile(oldFiles.constFirst());
    const QStringList patterns = namePatterns(acceptedMimeTypes);
    if (!patterns.isEmpty())
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    QPointer<WebPage> self(this);
    QPointer<QFileDialog> dialogGuard(dialog); // the window may take it along when it goes
    enterNestedLoop();
    const bool accepted = dialog->exec() == QDialog::Accepted;
    QStringList files;
    if (dialogGuard && accepted)
        files = dialogGuard->selectedFiles();
    delete dialogGuard.data();
    if (self)
        leaveNestedLoop();
    return files;
}
