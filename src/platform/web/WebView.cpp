#include "platform/web/WebView.h"

#include "platform/system/WebAddress.h"
#include "platform/web/PdfDocumentView.h"
#include "platform/web/PdfPages.h"
#include "platform/web/WebsiteDataStore.h"

#include <QChildEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>

namespace {

const QUrl kNoPage(QStringLiteral("about:blank"));
// The engine's code for a navigation that ended without a document of its own: stopped, refused, or
// handed over as a download.
constexpr int kAborted = -3;
// Marks a download a view has taken.
const char *const kTaken = "padsignTaken";
// Download progress goes up to this; the rest is the reading of the document.
constexpr double kDownloadShare = 0.95;

// Types under which servers send files they do not name: the content itself tells.
bool isGenericType(const QString &type)
{
    static const QStringList generic = {
        QString(), QStringLiteral("application/octet-stream"), QStringLiteral("binary/octet-stream"),
        QStringLiteral("application/binary"), QStringLiteral("application/unknown"),
        QStringLiteral("application/download"), QStringLiteral("application/x-download"),
        QStringLiteral("application/force-download")};
    return generic.contains(type);
}

bool isPdfFile(const QString &mimeType, const QString &path)
{
    const QString type = mimeType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (type == QLatin1String("application/pdf"))
        return true;
    if (!isGenericType(type))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && PdfPages::hasPdfSignature(file.read(8));
}

} // namespace

WebView::WebView(QWidget *parent) : QWebEngineView(parent)
{
    m_pdfView = new PdfDocumentView(this);
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    m_pdfView->hide();
    connect(m_pdfView, &PdfDocumentView::fileOpened, this, &WebView::documentOpened);
    m_awaitTimer.setSingleShot(true);
    m_awaitTimer.setInterval(kDownloadWaitMs);
    connect(&m_awaitTimer, &QTimer::timeout, this, [this] {
        // No document came: the navigation simply stopped.
        m_awaited.clear();
        setProgress(1.0);
    });
    // Should the engine never report the empty page, the queued navigation goes ahead all the same.
    m_blankWait.setSingleShot(true);
    m_blankWait.setInterval(kBlankWaitMs);
    connect(&m_blankWait, &QTimer::timeout, this, &WebView::loadQueued);
    ensureCurrentPage();
}

WebView::~WebView()
{
    dropIncomingDocument();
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
    // Only this view's own connections: the base class keeps its own to a page it still shows (and
    // learns from them when the page goes).
    disconnect(page, &QWebEnginePage::loadingChanged, this, nullptr);
    disconnect(page, &QWebEnginePage::loadProgress, this, nullptr);
    disconnect(page, &WebPage::mainFrameNavigationRefused, this, nullptr);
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
    connect(m_page, &WebPage::mainFrameNavigationRefused, this, [this](const QUrl &url) { m_refused = url; });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
    connect(m_page, &QWebEnginePage::loadProgress, this, &WebView::engineProgress);
    // The profile is shared by every view; each takes the downloads of its own page. Only the current
    // profile's: a page of a wiped one may be gone, and its downloads must not be asked for it.
    disconnect(m_downloads);
    m_downloads = connect(m_page->profile(), &QWebEngineProfile::downloadRequested, this,
                          &WebView::downloadRequested);
    m_blanking = false;
    m_engineOnBlank = false;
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
    // A new load supersedes whatever document was on its way. The engine may fold this navigation into
    // a load still under way (the emptying of the page) without reporting its start, so it is known
    // from here.
    dropIncomingDocument();
    if (!isWebAddress(url)) {
        // The empty page asked for is this view's navigation, even while the page was being emptied.
        m_blanking = false;
        m_page->showNoPage();
        return;
    }
    m_navigating = url;
    if (m_blanking) {
        // A navigation begun while the engine empties its page can be lost in that load: it starts
        // once the page is empty.
        m_queued = url;
        m_blankWait.start();
        setProgress(0.0);
        return;
    }
    load(url);
}

void WebView::loadQueued()
{
    m_blankWait.stop();
    if (m_queued.isEmpty())
        return;
    const QUrl url = m_queued;
    m_queued.clear();
    load(url);
}

void WebView::stopLoading()
{
    dropIncomingDocument();
    stop();
}

void WebView::dropIncomingDocument()
{
    m_awaitTimer.stop();
    m_awaited.clear();
    m_navigating.clear();
    m_queued.clear();
    m_blankWait.stop();
    if (m_download) {
        m_download->disconnect(this);
        m_download->cancel();
    }
    m_download = nullptr;
    m_documentUrl.clear();
    if (!m_readFile.isEmpty())
        m_pdfView->stopReading();
    removeFile(m_readFile);
}

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // The emptying of the engine's page under a PDF document is no navigation of the view's.
    // Its end may come after a later navigation has begun.
    if (m_blanking && info.url() == kNoPage) {
        const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        m_blanking = started;
        m_engineOnBlank = started;
        if (!started)
            loadQueued();
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        dropIncomingDocument();
        m_engineOnBlank = false;
        m_navigating = info.url();
        setProgress(0.0);
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_navigating.clear();
        // The engine shows a document of its own, or its error page.
        hidePdfView();
        setProgress(1.0);
        Q_EMIT navigationFinished(info.url());
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_navigating.clear();
        hidePdfView();
        setProgress(1.0);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
    m_navigating.clear();
    if (m_download)
        return; // the document already comes as a download
    if (info.errorCode() == kAborted && info.url() != m_refused && info.url() != kNoPage) {
        // A document the engine does not show itself comes next as a download.
        m_awaited = info.url();
        m_awaitTimer.start();
        return;
    }
    setProgress(1.0);
}

void WebView::engineProgress(int percent)
{
    // A navigation reaches 100 also when its document turns into a download; the end of the load
    // says when it is done.
    if (m_engineOnBlank || m_download || !m_awaited.isEmpty() || percent >= 100)
        return;
    setProgress(percent / 100.0);
}

void WebView::downloadRequested(QWebEngineDownloadRequest *download)
{
    // Only the document of the navigation that stops for it (the engine may report the download just
    // before or after the stop), known by its address. The download's page() is never asked: every
    // view of the shared profile hears every download, also those of pages already deleted, and
    // page() then reads the deleted page. A deleted page's download of the same address brings the
    // same document; the first view that awaits it takes it. A download nobody accepts is cancelled,
    // so a file a page offers is not kept.
    const QUrl url = download->url();
    const bool document = !url.isEmpty() && (url == m_awaited || url == m_navigating);
    if (!document || download->isSavePageDownload() || download->property(kTaken).toBool())
        return;
    download->setProperty(kTaken, true);
    m_awaitTimer.stop();
    m_awaited.clear();
    m_navigating.clear();
    if (!m_files)
        m_files = std::make_unique<QTemporaryDir>();
    if (!m_files->isValid()) {
        download->cancel();
        documentOpened(false);
        return;
    }
    download->setDownloadDirectory(m_files->path());
    download->setDownloadFileName(QStringLiteral("document-%1").arg(++m_fileCount));
    m_download = download;
    m_documentUrl = download->url();
    m_downloadStart = m_progress;
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            [this, download] { downloadProgress(download); });
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this,
            [this, download] { downloadProgress(download); });
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download] { downloadFinished(download); });
    download->accept();
}

void WebView::downloadProgress(QWebEngineDownloadRequest *download)
{
    if (download != m_download)
        return;
    const qint64 total = download->totalBytes();
    const double done = total > 0 ? std::min(1.0, double(download->receivedBytes()) / double(total)) : 0.5;
    setProgress(std::max(m_progress, m_downloadStart + (kDownloadShare - m_downloadStart) * done));
}

void WebView::downloadFinished(QWebEngineDownloadRequest *download)
{
    if (download != m_download || !download->isFinished())
        return;
    m_download = nullptr;
    download->disconnect(this);
    const QString path = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    if (download->state() != QWebEngineDownloadRequest::DownloadCompleted ||
        !isPdfFile(download->mimeType(), path)) {
        QFile::remove(path);
        documentOpened(false);
        return;
    }
    m_readFile = path;
    m_pdfView->showFile(path);
}

void WebView::documentOpened(bool ok)
{
    const QUrl url = m_documentUrl;
    m_documentUrl.clear();
    // The file of the document shown before is no longer read.
    removeFile(m_shownFile);
    if (ok) {
        m_shownFile = m_readFile;
        m_readFile.clear();
    } else {
        removeFile(m_readFile);
        m_pdfView->clear();
    }
    showPdfView();
    setProgress(1.0);
    if (ok)
        Q_EMIT navigationFinished(url);
}

void WebView::removeFile(QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
    path.clear();
}

void WebView::hidePdfView()
{
    m_pdfView->hide();
    m_pdfView->clear();
    removeFile(m_shownFile);
}

void WebView::showPdfView()
{
    m_pdfView->setGeometry(rect());
    m_pdfView->show();
    m_pdfView->raise();
    // The engine's page under the document is emptied, so that nothing of it runs on out of sight.
    if (!m_blanking && m_page->url() != kNoPage) {
        m_blanking = true;
        m_page->showNoPage();
    }
}

bool WebView::isShowingPdf() const
{
    return m_pdfView->isVisibleTo(this);
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    m_pdfView->setGeometry(rect());
}

void WebView::childEvent(QChildEvent *event)
{
    QWebEngineView::childEvent(event);
    // The engine makes its drawing widget when it needs one, on top of its siblings.
    if (event->type() == QEvent::ChildAdded && m_pdfView && event->child() != m_pdfView &&
        event->child()->isWidgetType() && !m_pdfView->isHidden())
        m_pdfView->raise();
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
    m_pdfView->scrollToTop();
    m_page->runJavaScript(QStringLiteral("window.scrollTo(0, 0);"));
}
