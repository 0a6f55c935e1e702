/*
 * Runs the push screen. It keeps one LineSocket to the stored server address and shows the
 * connection state on the status button. It retries after failures and sends heartbeats while
 * connected. Each received JSON object becomes either a new document screen pushed on the
 * navigation stack or an update of the matching screen already on top. Socket callbacks arrive on
 * the socket thread: they use the socket directly but reach widgets and document screens only
 * through onMain, and m_socketMutex and m_timerMutex guard the socket and heartbeat pointers that
 * both threads share. The status button and a hidden triple-tap button open BindAlert dialogs, for
 * device binding and for the user's own signature.
 */
#include "push/GWSocketViewController.h"

#include "app/AppDelegate.h"
#include "app/Version.h"
#include "base/KQHUDTool.h"
#include "common/ServerLogin.h"
#include "common/SetIPAlert.h"
#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"
#include "network/NetworkModel.h"
#include "platform/input/TapGestureRecognizer.h"
#include "platform/system/Device.h"
#include "platform/system/DeviceIdentifier.h"
#include "platform/system/Dispatch.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "push/BindAlert.h"
#include "push/HtmlShowViewController.h"
#include "push/ImageSignViewController.h"
#include "push/PDFSignViewController.h"
#include "push/SignAlert.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace {

using ServerLogin::loginForm;
using ServerLogin::post;
using ServerLogin::serverUrl;

const QString kConnected = QStringLiteral("连接成功");
const QString kConnectFailed = QStringLiteral("连接推送服务器失败");

quint16 pushPort()
{
    // ApiSocketPort is text: toUInt gives 0 when it is not a number, and the cast to quint16 keeps
    // only the low 16 bits of a larger value.
    return quint16(QByteArray(ApiSocketPort).toUInt());
}

const QString kBindTitle = QStringLiteral("*设备绑定*");
const QString kSignTitle = QStringLiteral("*设置签名*");
const QString kBindSucceeded = QStringLiteral("设备绑定成功");
const QString kSignSucceeded = QStringLiteral("设置签名成功");
const QString kNoAddress = QStringLiteral("请先设置服务器地址");
// The number of taps in a row on the hidden button that opens the own-signature dialog.
constexpr int kSignTaps = 3;

// The binding and the session login: the device information read afresh, then the login fields.
QVariantMap credentialForm(const QString &username, const QString &password)
{
    // Device information goes in first; inserting the login form then replaces any key the two
    // share.
    QVariantMap form = SvUDIDTools::getPhoneINFO();
    form.insert(loginForm(username, password));
    return form;
}

// "responseData"."sessionid" of the login reply as text; empty when it is missing or null.
QString sessionIdOf(const NetworkModel::Dictionary &dictionary)
{
    // A null dictionary yields an empty id, which still opens the signature dialog.
    if (!dictionary)
        return {};
    const QJsonValue id =
        dictionary->value(QStringLiteral("responseData")).toObject().value(QStringLiteral("sessionid"));
    // A numeric id goes through QVariant, so 12345 becomes "12345"; any other JSON type yields
    // empty.
    if (id.isString() || id.isDouble())
        return id.toVariant().toString();
    return {};
}

} // namespace

GWSocketViewController::~GWSocketViewController()
{
    // Nothing reaches this screen any more: the socket's delegate, the timer's target and every
    // delayed step hold it weakly, so closing here reports to nobody and schedules no retry.
    NotificationCenter::defaultCenter().removeObserver(this);
    // Both releases take their own locks. What they leave behind is destroyed outside those locks.
    timeclose();
    closeSession();
}

void GWSocketViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The observers are keyed by this screen, and the destructor removes them by that key.
    center.addObserver(this, UIApplicationDidBecomeActiveNotification,
                       [this](const Notification &) { didBecomeActive(); });
    center.addObserver(this, UIApplicationDidEnterBackgroundNotification,
                       [this](const Notification &) { didEnterBackground(); });
    // The first connection is tried only when an address has been stored; otherwise the status
    // button leads to the address dialog.
    if (!SvUDIDTools::getSocketAddress().isEmpty())
        connectSocket();
}

void GWSocketViewController::kq_addSubviews()
{
    static const char *const backgrounds[] = {"a01.jpg", "a02.jpg", "a03.jpg"};
    // One of three backgrounds, picked at random each time the views are built; bounded(3) yields
    // 0, 1 or 2.
    m_backgroundName = QLatin1String(backgrounds[QRandomGenerator::global()->bounded(3)]);
    m_backimgview = new ImageView(this);
    m_backimgview->setObjectName(QStringLiteral("backimgview"));
    m_backimgview->setContentMode(ImageView::ScaleToFill);
    m_backimgview->setImage(Image::named(m_backgroundName));

    m_statusbtn = new Button(this);
    m_statusbtn->setObjectName(QStringLiteral("statusbtn"));
    m_statusbtn->setBackgroundImage(Image::named(QStringLiteral("lianjieno")));

    m_backButton = new Button(this);
    m_backButton->setObjectName(QStringLiteral("backbtn"));
    m_backButton->setBackgroundImage(Image::named(QStringLiteral("backicon")));
    connect(m_backButton, &Button::clicked, this, [this] { backaction(); });

    // Transparent, with neither image nor title: found only by those who know it.
    m_hiddenButton = new Button(this);
    m_hiddenButton->setObjectName(QStringLiteral("hiddenbtn"));
    connect(m_statusbtn, &Button::clicked, this, [this] { statusaction(); });
    // Attached to the hidden button; it calls setmysignimgtap after kSignTaps (3) taps.
    auto *signTap = new TapGestureRecognizer(m_hiddenButton, kSignTaps);
    connect(signTap, &GestureRecognizer::action, this, [this] { setmysignimgtap(); });

    // A child created after its parent is shown stays hidden until it is shown itself, so each
    // child is shown here.
    for (QWidget *view : {static_cast<QWidget *>(m_backimgview), static_cast<QWidget *>(m_statusbtn),
                          static_cast<QWidget *>(m_backButton), static_cast<QWidget *>(m_hiddenButton)})
        view->show();
    layoutSubviews();
}

void GWSocketViewController::resizeEvent(QResizeEvent *event)
{
    KQViewController::resizeEvent(event);
    layoutSubviews();
}

void GWSocketViewController::layoutSubviews()
{
    // A resize can arrive before kq_addSubviews has built the views; then there is nothing to
    // place.
    if (!m_backimgview)
        return;
    const qreal width = this->width();
    const qreal height = this->height();
    m_backimgview->setGeometry(rect());

    // Status button at the top left, back button at the bottom left, hidden button at the top
    // right, each inset by the same margin.
    const QSizeF status(Screen::w(50, 100), Screen::h(50, 100));
    m_statusbtn->setGeometry(QRectF(QPointF(Screen::w(15, 15), Screen::h(15, 15)), status).toRect());

    const QSizeF back(Screen::w(30, 40), Screen::h(30, 40));
    m_backButton->setGeometry(
        QRectF(QPointF(Screen::w(15, 15), height - Screen::h(15, 15) - back.height()), back).toRect());

    const QSizeF hidden(Screen::w(50, 60), Screen::h(50, 60));
    m_hiddenButton->setGeometry(
        QRectF(QPointF(width - Screen::w(15, 15) - hidden.width(), Screen::h(15, 15)), hidden).toRect());
}

void GWSocketViewController::backaction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// ---- binding, own signature, server address --------------------------------------------------

void GWSocketViewController::statusaction()
{
    // Without a stored address there is no server to bind to, so the address dialog opens instead.
    if (SvUDIDTools::getSocketAddress().isEmpty()) {
        IpAlert();
        return;
    }
    auto *alert = KQView::init<BindAlert>();
    alert->show(kBindTitle);
    // The bind callback holds nothing of this screen: it reads the address again at confirmation
    // and can finish after the screen is gone.
    alert->setBindblock([](const QString &username, const QString &password) {
        post(credentialForm(username, password), serverUrl(SvUDIDTools::getSocketAddress(), ApiBindPad),
             [](const NetworkModel::Dictionary &) { KQHUDShowSuccess(kBindSucceeded); });
    });
    // The dialog may outlive the screen.
    QPointer<GWSocketViewController> weak(this);
    alert->setSetipblock([weak] {
        if (weak)
            weak->IpAlert();
    });
}

void GWSocketViewController::setmysignimgtap()
{
    auto *alert = KQView::init<BindAlert>();
    alert->show(kSignTitle);
    QPointer<GWSocketViewController> weak(this);
    alert->setBindblock([weak](const QString &username, const QString &password) {
        // Read when the user confirms; with no address stored, the login is not attempted and only
        // a hint is shown.
        const QString address = SvUDIDTools::getSocketAddress();
        if (address.isEmpty()) {
            KQHUDShowInfo(kNoAddress);
            return;
        }
        post(credentialForm(username, password), serverUrl(address, ApiLoginPad),
             [weak](const NetworkModel::Dictionary &dictionary) {
                 // The session id from the reply, empty if it is missing, opens the signature
                 // dialog, but only while the screen exists.
                 if (weak)
                     weak->signAlert(sessionIdOf(dictionary));
             });
    });
    alert->setSetipblock([weak] {
        if (weak)
            weak->IpAlert();
    });
}

void GWSocketViewController::signAlert(const QString &sessionid)
{
    auto *alert = KQView::init<SignAlert>();
    alert->show();
    // The session id is captured by value and the address is read again at upload time, so the
    // upload does not depend on this screen.
    alert->setShureblock([sessionid](const QString &signature) {
        // The session id is a path parameter: escaped, so that nothing in it can end the path.
        const QString path =
            QLatin1String(ApiSetMySignPic) + QString::fromLatin1(QUrl::toPercentEncoding(sessionid));
        post({{QStringLiteral("signedimage"), signature}}, serverUrl(SvUDIDTools::getSocketAddress(), path),
             [](const NetworkModel::Dictionary &) { KQHUDShowSuccess(kSignSucceeded); });
    });
}

void GWSocketViewController::IpAlert()
{
    auto *alert = KQView::init<SetIPAlert>();
    alert->show();
    QPointer<GWSocketViewController> weak(this);
    alert->setShureipblock([weak](const QString &address, const QString &username, const QString &password) {
        // When the address check completes, its callback reconnects the socket if the screen still
        // exists.
        ServerLogin::checkServerAddress(address, username, password, [weak] {
            if (weak)
                weak->connectSocket();
        });
    });
}

// ---- connection --------------------------------------------------------------------------------

std::shared_ptr<LineSocket> GWSocketViewController::socket() const
{
    // The shared pointer is copied under the lock, so the caller can still use the socket after
    // closeSession has cleared m_socket.
    QMutexLocker lock(&m_socketMutex);
    return m_socket;
}

void GWSocketViewController::connectSocket()
{
    std::shared_ptr<LineSocket> sock;
    {
        QMutexLocker lock(&m_socketMutex);
        // Made once and reused across reconnects. Its delegate is this screen, held weakly, so the
        // socket never keeps the screen alive.
        if (!m_socket)
            m_socket = std::make_shared<LineSocket>(std::weak_ptr<LineSocketDelegate>(weak_from_this()));
        sock = m_socket;
    }
    // An open connection is left alone, so calls from becoming active or from a retry do not
    // reconnect. A start that is refused reports failure at once, and that also schedules a retry;
    // otherwise the result arrives through socketDidConnectToHost or socketDidDisconnect.
    if (sock->isConnected())
        return;
    // The stored address is the host name as it stands, also when it carries a port after a colon.
    if (!sock->connectToHost(SvUDIDTools::getSocketAddress(), pushPort()))
        setStatusBackImg(false);
}

void GWSocketViewController::closeSession()
{
    std::shared_ptr<LineSocket> sock;
    {
        QMutexLocker lock(&m_socketMutex);
        // The swap empties m_socket under the lock, so the next connectSocket builds a fresh
        // socket.
        sock.swap(m_socket);
    }
    if (sock)
        sock->disconnect();
    // Released outside the lock: the heartbeat may hold it a moment longer.
}

void GWSocketViewController::setStatusBackImg(bool connected)
{
    // Hops to the main thread, because socket callbacks report here and the button and the HUD are
    // main-thread objects.
    onMain([connected](GWSocketViewController &self) {
        if (connected) {
            KQHUDShowSuccess(kConnected);
            self.m_statusbtn->setBackgroundImage(Image::named(QStringLiteral("lianjie")));
            return;
        }
        KQHUDShowError(kConnectFailed);
        self.m_statusbtn->setBackgroundImage(Image::named(QStringLiteral("lianjieno")));
        // Only failures schedule a retry. After a success, a retry already pending still fires,
        // and its connectSocket returns at once while connected.
        self.scheduleRetry();
    });
}

void GWSocketViewController::scheduleRetry()
{
    // One retry at a time: failures while one is pending (a close on entering the background, the
    // attempt made on becoming active, a retry that meets an attempt under way) join it, so the
    // retries never multiply however often the application goes back and forth.
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        // A precise timer: a coarse one may fire a few per cent early.
        m_retry->setTimerType(Qt::PreciseTimer);
        // The delay is read only when the timer is made; later changes to m_retryDelay do not
        // reach it.
        m_retry->setInterval(m_retryDelay);
        // Held weakly, so a retry that fires after the screen is gone does nothing.
        connect(m_retry, &QTimer::timeout, this, [weak = weak_from_this()] {
            if (std::shared_ptr<GWSocketViewController> screen = weak.lock())
                screen->connectSocket();
        });
    }
    // A running timer is not restarted, so a second failure does not push the pending retry
    // further out.
    if (!m_retry->isActive())
        m_retry->start();
}

void GWSocketViewController::didBecomeActive()
{
    if (!SvUDIDTools::getSocketAddress().isEmpty())
        connectSocket();
}

void GWSocketViewController::didEnterBackground()
{
    // Shown as disconnected at once, before the socket and the heartbeat are dropped.
    m_statusbtn->setBackgroundImage(Image::named(QStringLiteral("lianjieno")));
    closeSession();
    timeclose();
}

// ---- heartbeat ---------------------------------------------------------------------------------

void GWSocketViewController::timeopen()
{
    // Built before the lock is taken. The swap installs it and leaves the old timer in the local
    // variable.
    auto timer = RepeatingTimer::scheduledTimer(m_heartbeatInterval, weak_from_this(),
                                                &GWSocketViewController::timerFunc);
    QMutexLocker lock(&m_timerMutex);
    m_timerepet.swap(timer);
    // The replaced timer stops as it goes out of scope.
}

void GWSocketViewController::timeclose()
{
    // Declared before the lock, so the old timer is destroyed after the lock has been released.
    std::unique_ptr<RepeatingTimer> timer;
    QMutexLocker lock(&m_timerMutex);
    timer.swap(m_timerepet);
}

bool GWSocketViewController::isRetryPending() const
{
    return m_retry && m_retry->isActive();
}

bool GWSocketViewController::isHeartbeatRunning() const
{
    QMutexLocker lock(&m_timerMutex);
    return m_timerepet && m_timerepet->isValid();
}

void GWSocketViewController::timerFunc()
{
    const std::shared_ptr<LineSocket> sock = socket();
    // A tick that finds no socket, or a closed one, writes nothing, so a heartbeat outliving its
    // connection is harmless.
    if (sock && sock->isConnected())
        sock->writeData(PushProtocol::heartbeatLine(), PushProtocol::kHeartbeatTag);
}

// ---- socket callbacks (socket thread) -----------------------------------------------------------

void GWSocketViewController::socketDidConnectToHost(LineSocket &sock, const QString &, quint16)
{
    // The heartbeat starts as soon as the connection is up, before the greeting is sent.
    timeopen();
    setStatusBackImg(true);
    // The first read is queued here; completing the greeting's write queues another.
    sock.readDataToNewline(PushProtocol::kReadTag);
    // An injected identifier source, when set, is used instead of the device identifier.
    const QString padid = m_identifierSource ? m_identifierSource() : DeviceIdentifier::identifier();
    // When greetingLine yields no line, no greeting is written and only the first read is pending.
    if (const std::optional<QByteArray> greeting = PushProtocol::greetingLine(padid, Version::shortVersion()))
        sock.writeData(*greeting, PushProtocol::kGreetingTag);
}

void GWSocketViewController::socketDidWriteDataWithTag(LineSocket &sock, long tag)
{
    // Only the greeting's completion adds a read; from then on two reads are pending.
    if (tag != 0)
        sock.readDataToNewline(PushProtocol::kReadTag);
}

void GWSocketViewController::socketDidReadData(LineSocket &sock, const QByteArray &data, long)
{
    PushProtocol::ReceivedLine line = PushProtocol::readLine(data);
    // Every line, control line or message, queues the next read.
    sock.readDataToNewline(PushProtocol::kReadTag);
    if (line.control)
        return;
    // Acknowledged before it is handled, whatever it holds.
    sock.writeData(PushProtocol::acknowledgement(), PushProtocol::kAckTag);
    // The line moves into the main-thread task; parsing and dispatch happen there, never on the
    // socket thread.
    onMain([line = std::move(line)](GWSocketViewController &self) {
        // Only JSON objects are dispatched; lines that are not (empty, not UTF-8, not JSON, an array)
        // were acknowledged and are dropped here.
        if (const std::optional<QJsonObject> message = PushProtocol::parseMessage(line))
            self.handleData(*message);
    });
}

void GWSocketViewController::socketDidDisconnect(LineSocket &, const QString &)
{
    // Reports failure, which schedules a retry, and stops the heartbeat so that no ticks go to a
    // dead connection.
    setStatusBackImg(false);
    timeclose();
}

void GWSocketViewController::onMain(std::function<void(GWSocketViewController &)> fn)
{
    // Captured weakly, so a task queued from the socket thread runs only if the screen is still
    // alive when the main thread reaches it.
    std::weak_ptr<GWSocketViewController> weak = weak_from_this();
    auto run = [weak, fn = std::move(fn)] {
        if (std::shared_ptr<GWSocketViewController> screen = weak.lock())
            fn(*screen);
    };
    // On the main thread the function runs at once, in order with the caller's own steps; from
    // other threads it is queued.
    if (Dispatch::isMainThread())
        run();
    else
        Dispatch::main(std::move(run));
}

// ---- dispatch (main thread) ---------------------------------------------------------------------

ViewController *GWSocketViewController::theTopviewControler()
{
    // Without a delegate or a window there is no top controller, and heldKindOnTop then reports
    // none.
    AppDelegate *delegate = AppDelegate::shared();
    if (!delegate || !delegate->window)
        return nullptr;
    ViewController *top = delegate->window->rootViewController();
    // A screen in a stack may present a controller itself (a page's alert); the walk goes on from
    // whatever it reaches, so such an alert is the top controller as well.
    while (top) {
        // Presented controllers are followed before navigation stacks. The walk stops at a
        // controller that presents nothing and is not a navigation controller with a top.
        if (ViewController *presented = top->presentedViewController())
            top = presented;
        else if (auto *nav = qobject_cast<NavigationController *>(top); nav && nav->topViewController())
            top = nav->topViewController();
        else
            break;
    }
    return top;
}

std::optional<PushProtocol::DocumentKind> GWSocketViewController::heldKindOnTop() const
{
    const ViewController *top = theTopviewControler();
    if (!top)
        return std::nullopt;
    // A held document screen counts only while it is exactly the top controller; one that is
    // covered, even by its own alert, gives no kind.
    if (m_htmlshow && top == m_htmlshow.get())
        return PushProtocol::DocumentKind::WebPage;
    if (m_imagesign && top == m_imagesign.get())
        return PushProtocol::DocumentKind::PageImages;
    if (m_pdfsign && top == m_pdfsign.get())
        return PushProtocol::DocumentKind::Pdf;
    return std::nullopt;
}

// Outside a navigation stack this does nothing, so the new screen is held but never shown.
void GWSocketViewController::push(const ViewControllerPtr &vc)
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(vc, true);
}

namespace {

// All four inputs are replaced on every message, so a key missing from a new message becomes
// undefined instead of keeping the old value.
template <typename Screen> void setDocument(Screen &screen, const QJsonObject &message)
{
    screen.setWorkid(message.value(QLatin1String("workorderid")));
    screen.setPdftype(message.value(QLatin1String("pdftype")));
    screen.setWorkorderfileid(message.value(QLatin1String("workorderfileid")));
    screen.setPdfarry(message.value(QLatin1String("pdf")));
}

} // namespace

void GWSocketViewController::handleData(const QJsonObject &message)
{
    SvUDIDTools::playMp3();
    // Given the kind held on top, the route chooses between updating that screen (refreshTop) and
    // pushing a new one.
    const PushProtocol::Route route =
        PushProtocol::route(message, SvUDIDTools::getSocketAddress(), heldKindOnTop());
    const QString notification = PushProtocol::updateNotification(route.kind);
    switch (route.kind) {
    case PushProtocol::DocumentKind::WebPage:
        if (!route.refreshTop) {
            // The held pointer now names the new screen, which is what heldKindOnTop compares the
            // top against.
            m_htmlshow = ViewController::make<HtmlShowViewController>();
            m_htmlshow->setHtmlurl(route.pageAddress);
            push(m_htmlshow);
            // A freshly pushed screen gets no update notification; the return skips the post
            // below.
            return;
        }
        // Updated in place: the screen already shown gets the new address, then the notification
        // below.
        m_htmlshow->setHtmlurl(route.pageAddress);
        break;
    case PushProtocol::DocumentKind::PageImages:
        if (!route.refreshTop) {
            m_imagesign = ViewController::make<ImageSignViewController>();
            setDocument(*m_imagesign, message);
            push(m_imagesign);
            return;
        }
        setDocument(*m_imagesign, message);
        break;
    case PushProtocol::DocumentKind::Pdf:
        if (!route.refreshTop) {
            m_pdfsign = ViewController::make<PDFSignViewController>();
            setDocument(*m_pdfsign, message);
            push(m_pdfsign);
            return;
        }
        setDocument(*m_pdfsign, message);
        break;
    }
    // Posted only after an update in place, under the name updateNotification gave for the route's
    // kind.
    NotificationCenter::defaultCenter().post(notification);
}
