/*
 * Shows one web page full screen through a WebDocumentArea child, which does the loading, the data
 * wipe and the tracking of leaving and coming back; this class ties that area to the screen's
 * lifecycle. The first load and every "updatehtml" notification go through initview, which wipes
 * website data and then loads m_htmlurl. viewDidDisappear tells the area the screen was left, and
 * viewWillAppear reloads when the area reports a return.
 */
#include "push/HtmlShowViewController.h"

#include "platform/widgets/NavigationController.h"
#include "platform/system/NotificationCenter.h"
#include "push/WebDocumentArea.h"

void HtmlShowViewController::viewDidLoad()
{
    DocumentViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Tied to this screen: it never keeps the screen alive and ends with it.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("updatehtml"),
                                                    [this](const Notification &) { initview(); });
    // Made before the first initview so that call has an area to load into; every method checks
    // for null because the area does not exist before viewDidLoad.
    m_web = new WebDocumentArea(this);
    addBackButton(BackButtonCorner::BottomLeft);
    initview();
}

void HtmlShowViewController::initview()
{
    // The wipe comes before the load, so the page starts without data left by an earlier page.
    clearMemary();
    if (m_web)
        m_web->load(m_htmlurl);
}

void HtmlShowViewController::showDocument(int index)
{
    Q_UNUSED(index); // one page only
    if (m_web)
        m_web->load(m_htmlurl);
}

void HtmlShowViewController::viewWillAppear(bool animated)
{
    DocumentViewController::viewWillAppear(animated);
    // Back from a screen pushed over this one: the page's data was wiped on leaving, so it loads afresh.
    if (m_web && m_web->comeBack())
        showDocument(0);
}

void HtmlShowViewController::viewDidDisappear(bool animated)
{
    // This leave is what makes comeBack report true in the next viewWillAppear.
    if (m_web)
        m_web->leave();
    DocumentViewController::viewDidDisappear(animated);
}

void HtmlShowViewController::backaction()
{
    // The back button goes to the stack's root screen, not one step back; without a stack it does
    // nothing.
    if (NavigationController *nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void HtmlShowViewController::dismisscontroller()
{
    if (NavigationController *nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void HtmlShowViewController::clearMemary()
{
    if (m_web)
        m_web->clearMemary();
}

WebView *HtmlShowViewController::webView() const
{
    // Null until viewDidLoad has made the area.
    return m_web ? m_web->webView() : nullptr;
}

ScrollView *HtmlShowViewController::webview_Base() const
{
    return m_web ? m_web->webviewBase() : nullptr;
}

ProgressView *HtmlShowViewController::progressView() const
{
    return m_web ? m_web->progressView() : nullptr;
}
