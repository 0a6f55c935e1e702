#pragma once

#include "platform/web/WebPage.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <memory>

class PdfDocumentView;
class QTemporaryDir;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;

// A browser view for pages and PDF documents: the owner decides every navigation, shows script alert
// panels itself and follows the loading progress as a fraction. Only web addresses (http, https) load.
// A navigation whose document is a PDF file (by its type, or by its signature when the server calls it
// generic data) shows the file's pages alone, drawn by a PdfDocumentView over the engine's page; a
// document that is neither a page nor a readable PDF shows an empty white page. Web pages, and links
// followed from them, stay with the engine.
// The view may be destroyed at any time, also while its page waits in a script's alert. Every load runs on
// the current website data (WebsiteDataStore): after a wipe the view continues on a fresh page. Main thread.
class WebView final : public QWebEngineView
{
    Q_OBJECT
    Q_PROPERTY(double estimatedProgress READ estimatedProgress NOTIFY estimatedProgressChanged)
public:
    // How long a navigation that stopped without a document may take to hand its document over as a
    // download; the engine does so a few milliseconds after the stop.
    static constexpr int kDownloadWaitMs = 3000;
    // The longest a load waits for the engine to empty its page under a PDF document.
    static constexpr int kBlankWaitMs = 1000;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Loads url; an empty or invalid URL loads nothing, and an address that is not http or https
    // shows the empty page.
    void loadRequest(const QUrl &url);
    // Stops the current load, and the download or reading of a PDF document it brought.
    void stopLoading();

    // Loading progress of the current navigation, 0 to 1.
    [[nodiscard]] double estimatedProgress() const { return m_progress; }

    void setNavigationHandler(WebPage::NavigationHandler handler);
    void setAlertHandler(WebPage::AlertHandler handler);

    // Scrolls the page or document back to its top-left corner.
    void scrollToOrigin();

    [[nodiscard]] WebPage *webPage() const { return m_page; }
    // The pages of a PDF document, in sight while a PDF document (or the empty page of one that could
    // not be read) is what the view shows.
    [[nodiscard]] PdfDocumentView *pdfView() const { return m_pdfView; }
    [[nodiscard]] bool isShowingPdf() const;

Q_SIGNALS:
    void estimatedProgressChanged(double progress);
    // A navigation finished loading successfully: a page, or a PDF document ready to draw.
    void navigationFinished(const QUrl &url);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    // Moves to a new page on the store's current profile when the page's data has been wiped.
    void ensureCurrentPage();
    // Lets go of a page that this view no longer shows: it keeps no handler of the view, and one that
    // waits in a nested loop is deleted once that loop has ended.
    void releasePage(WebPage *page);
    void setProgress(double progress);

    void loadingChanged(const QWebEngineLoadingInfo &info);
    void engineProgress(int percent);
    void downloadRequested(QWebEngineDownloadRequest *download);
    void downloadProgress(QWebEngineDownloadRequest *download);
    void downloadFinished(QWebEngineDownloadRequest *download);
    void documentOpened(bool ok);
    // Drops the document on its way: its download, its reading and the wait for it.
    void dropIncomingDocument();
    // Starts the load that waited for the engine's page to be emptied.
    void loadQueued();
    // The PDF document's pages (or its empty page) show over the engine's page, which is emptied.
    void showPdfView();
    // The engine's own page shows; the PDF document and its file go.
    void hidePdfView();
    // Removes the file, if any, and forgets its path.
    static void removeFile(QString &path);

    WebPage *m_page = nullptr; // owned: child of this view
    WebPage::NavigationHandler m_navigationHandler;
    WebPage::AlertHandler m_alertHandler;
    double m_progress = 0.0;

    PdfDocumentView *m_pdfView = nullptr; // child
    QMetaObject::Connection m_downloads;  // to the current profile's downloads
    QUrl m_refused;      // the last main-frame navigation the page refused
    QUrl m_navigating;   // the main-frame navigation under way
    QUrl m_awaited;      // a navigation stopped without a document: its download is awaited
    QTimer m_awaitTimer; // ends the wait
    QPointer<QWebEngineDownloadRequest> m_download; // the document being downloaded
    double m_downloadStart = 0.0;                    // the progress when it began
    QUrl m_documentUrl;   // the PDF document being read
    QString m_shownFile;  // the file of the PDF document in sight
    QString m_readFile;   // the file being read
    std::unique_ptr<QTemporaryDir> m_files; // downloaded documents
    int m_fileCount = 0;
    QUrl m_queued;                // a load waiting for the page to be emptied
    QTimer m_blankWait;           // bounds that wait
    bool m_blanking = false;      // the engine's page is being emptied under a PDF document
    bool m_engineOnBlank = false; // and that is the load the engine reports progress of
};
