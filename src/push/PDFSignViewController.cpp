#include "push/PDFSignViewController.h"

#include "platform/system/NotificationCenter.h"
#include "push/WebDocumentArea.h"

void PDFSignViewController::viewDidLoad()
{
    DocumentViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Tied to this screen: it never keeps the screen alive and ends with it.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("updatepdfui"),
                                                    [this](const Notification &) { initview(); });
}

void PDFSignViewController::kq_addSubviews()
{
    m_web = new WebDocumentArea(this);
    addBackButton(BackButtonCorner::TopLeft);
    addBottomBar();
    initview();
}

void PDFSignViewController::viewWillAppear(bool animated)
{
    DocumentViewController::viewWillAppear(animated);
    // Back from a screen pushed over this one: the set's data was wiped on leaving, so the document
    // is loaded afresh.
    if (m_web && m_web->comeBack() && !documents().isEmpty())
        showDocument(current());
}

void PDFSignViewController::viewDidDisappear(bool animated)
{
    if (m_web)
        m_web->leave();
    DocumentViewController::viewDidDisappear(animated);
}

void PDFSignViewController::clearMemary()
{
    if (m_web)
        m_web->clearMemary();
}

void PDFSignViewController::clearDocuments()
{
    clearMemary();
}

void PDFSignViewController::showDocument(int index)
{
    // Only text addresses are documents of this kind; anything else reads as no address, which
    // shows no page.
    if (m_web)
        m_web->load(documents().at(index).toString());
}

void PDFSignViewController::showNoDocument()
{
    if (m_web)
        m_web->clear();
}

WebView *PDFSignViewController::webView() const
{
    return m_web ? m_web->webView() : nullptr;
}

ScrollView *PDFSignViewController::webview_Base() const
{
    return m_web ? m_web->webviewBase() : nullptr;
}

ProgressView *PDFSignViewController::progressView() const
{
    return m_web ? m_web->progressView() : nullptr;
}
