/*
 * Builds and drives the web part of a document screen. The constructor places a zoomable container
 * holding the web view, plus a loading bar, on the screen, and wires navigation, script alerts,
 * finished loads and progress. load() and clear() switch between showing a page and showing none.
 * leave() and comeBack() pair up around the screen leaving the window, turning progress reporting
 * off and on through followProgress().
 */
#include "push/WebDocumentArea.h"

#include "platform/widgets/AlertController.h"
#include "platform/system/Device.h"
#include "platform/system/Dispatch.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ProgressView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/web/WebView.h"
#include "platform/web/WebsiteDataStore.h"
#include "push/DocumentViewController.h"

namespace {

constexpr qreal kBarHeight = 4.0; // points, not scaled

} // namespace

WebDocumentArea::WebDocumentArea(DocumentViewController *screen) : QObject(screen), m_screen(screen)
{
    const QRectF bounds(0, 0, Screen::width(), Screen::height());

    m_base = new ScrollView(screen);
    m_base->setObjectName(QStringLiteral("webview_Base"));
    m_base->setGeometry(bounds.toRect());
    m_base->setBackgroundColor(Qt::white);
    m_base->setMinimumZoomScale(1.0);
    m_base->setMaximumZoomScale(2.0);
    m_base->setMultipleTouchEnabled(true);
    m_base->setViewForZooming([this] { return static_cast<QWidget *>(m_webView); });
    // The page is drawn larger instead of being stretched as a picture.
    m_base->setContentScaler(
        [](QWidget *view, qreal scale) { static_cast<WebView *>(view)->setZoomFactor(scale); });
    // After each zoom the web view is recentred, so content smaller than the container sits in the
    // middle rather than at the top-left.
    connect(m_base, &ScrollView::didZoom, this, &WebDocumentArea::centreContent);

    m_webView = new WebView();
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(bounds.toRect());
    m_base->addSubview(m_webView);
    m_base->setContentSize(bounds.size());
    m_webView->setNavigationHandler([this](const QUrl &url, bool) {
        // Every navigation goes ahead; a page that is done says so through the close scheme.
        if (url.scheme() == kCloseScheme) {
            // The pop is posted rather than run inside the navigation handler, and it captures the
            // guarded screen, so a screen deleted meanwhile is skipped.
            Dispatch::main(m_screen, [screen = m_screen] {
                NavigationController *nav = screen ? screen->navigationController() : nullptr;
                // Only the screen the customer sees closes; a page hidden below never pops another.
                if (nav && nav->topViewController() == screen)
                    nav->popViewControllerAnimated(true);
            });
        }
        return WebPage::NavigationPolicy::Allow;
    });
    m_webView->setAlertHandler([this](const QString &message, std::function<void()> completion) {
        // With the screen gone no panel is shown, but the completion is still called so the page's
        // script is not left waiting.
        if (!m_screen) {
            completion();
            return;
        }
        auto alert = AlertController::alertControllerWithTitle(QStringLiteral("提醒"), message);
        alert->addAction(QStringLiteral("知道了"), AlertController::ActionStyle::Cancel,
                         std::move(completion));
        // Presented in the window's context, as the navigation stack's screens present: the alert is
        // then the top controller for whoever looks for it.
        AlertController::presentOverWindow(alert);
    });
    connect(m_webView, &WebView::navigationFinished, this, [this] {
        // Each finished page starts at its top-left, both inside the web view and in the zoom
        // container.
        m_webView->scrollToOrigin();
        m_base->setContentOffset(QPointF(0, 0));
    });

    m_progressView = new ProgressView(screen);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->setGeometry(QRectF(0, 0, bounds.width(), kBarHeight).toRect());
    m_progressView->setProgressTintColor(Qt::red);
    m_progressView->setTrackTintColor(Qt::white);
    m_progressView->setProgress(0.0, false);
    followProgress(true);
}

void WebDocumentArea::followProgress(bool follow)
{
    // Dropping the old connection first keeps repeated calls from adding duplicate connections;
    // disconnecting an empty connection does nothing.
    disconnect(m_progressConnection);
    if (follow)
        m_progressConnection =
            connect(m_webView, &WebView::estimatedProgressChanged, this, &WebDocumentArea::observeProgress);
}

void WebDocumentArea::observeProgress(double progress)
{
    // Only exactly 1.0 counts as finished: the bar fills, then after kBarHideDelayMs it hides and
    // resets to 0 for the next load. Any other value shows the bar again.
    if (progress == 1.0) {
        m_progressView->setProgress(1.0, true);
        Dispatch::after(kBarHideDelayMs, m_progressView, [bar = m_progressView] {
            bar->hide();
            bar->setProgress(0.0, false);
        });
        return;
    }
    m_progressView->show();
    m_progressView->setProgress(progress, true);
}

void WebDocumentArea::centreContent()
{
    const QSizeF content = m_base->contentSize();
    const QSizeF container = m_base->size();
    // Content narrower than the container is offset by half the difference: 300 wide in 375 gives
    // dx 37.5 and a centre x of 187.5. Wider content gets dx 0.
    const qreal dx = container.width() > content.width() ? (container.width() - content.width()) / 2 : 0;
    const qreal dy = container.height() > content.height() ? (container.height() - content.height()) / 2 : 0;
    const QPointF centre(content.width() / 2 + dx, content.height() / 2 + dy);
    QRectF frame(m_webView->geometry());
    frame.moveCenter(centre);
    m_webView->setGeometry(frame.toRect());
}

void WebDocumentArea::load(const QString &address)
{
    // StrictMode rejects malformed text instead of repairing it, and text without a scheme, such
    // as a bare host name, is refused as well.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        // Whatever showed before is not this document.
        clear();
        return;
    }
    m_webView->show();
    m_webView->loadRequest(url);
}

void WebDocumentArea::clear()
{
    // The load is stopped as well as hidden, so the old page does not keep loading out of sight.
    m_webView->stopLoading();
    m_webView->hide();
}

void WebDocumentArea::clearMemary()
{
    WebsiteDataStore::defaultDataStore().removeAllData();
}

void WebDocumentArea::leave()
{
    followProgress(false);
    clearMemary();
    m_left = true;
}

bool WebDocumentArea::comeBack()
{
    // comeBack() without an earlier leave(), or called a second time, changes nothing and returns
    // false.
    if (!m_left)
        return false;
    m_left = false;
    followProgress(true);
    return true;
}
