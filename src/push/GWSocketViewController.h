#pragma once

#include "base/KQViewController.h"
#include "platform/network/LineSocket.h"
#include "platform/system/RepeatingTimer.h"
#include "push/PushProtocol.h"

#include <QJsonObject>
#include <QMutex>

#include <chrono>
#include <functional>
#include <memory>

class Button;
class HtmlShowViewController;
class ImageSignViewController;
class ImageView;
class PDFSignViewController;
class QTimer;

// The advisor's push screen. While it exists it keeps one connection to the dealership server's push
// port: it greets the server, sends a heartbeat, acknowledges every pushed message with "ok" and turns
// each message into a document screen, pushing a new one or refreshing the one on top. The status
// button shows whether the connection stands; every failure is shown and retried 4 s later.
//
// Made with ViewController::make (it hands weak references to itself to its socket and its timer).
// Leaving the screen closes the connection for good: no toast, no retry.
class GWSocketViewController final : public KQViewController,
                                     public LineSocketDelegate,
                                     public std::enable_shared_from_this<GWSocketViewController>
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kHeartbeatInterval{15000};
    static constexpr int kRetryDelayMs = 4000;

    using KQViewController::KQViewController;
    ~GWSocketViewController() override;

    // Main thread.
    void viewDidLoad() override;
    void kq_addSubviews() override;

    void connectSocket();
    // Shows the connection state; a failure also schedules connectSocket 4 s later. Any thread: the
    // work is done on the main thread.
    void setStatusBackImg(bool connected);
    void closeSession();
    void didBecomeActive();
    void didEnterBackground();
    // The dispatcher of a pushed message.
    void handleData(const QJsonObject &message);
    // The controller on top: from the window's root through presented controllers and stacks' top
    // screens; a view laid over the window (a popup dialog) does not count.
    [[nodiscard]] static ViewController *theTopviewControler();
    void backaction();

    // Device binding, own signature and the server address, each through a dialog over the window.
    // Main thread.
    // The status button: the binding dialog while an address is stored, else the address dialog.
    void statusaction();
    // Three taps on the hidden button: the own-signature dialog.
    void setmysignimgtap();
    // The address dialog; a typed address is stored, and the push connection started, only once a
    // login against it succeeds.
    void IpAlert();
    // The signature dialog; its signature is stored on the server under the session.
    void signAlert(const QString &sessionid);

    // The heartbeat; any thread.
    void timeopen();
    void timeclose();
    void timerFunc();

    // The push connection, or null; any thread.
    [[nodiscard]] std::shared_ptr<LineSocket> socket() const;
    [[nodiscard]] bool isHeartbeatRunning() const;
    // Whether a retry is waiting for its time. Main thread.
    [[nodiscard]] bool isRetryPending() const;

    // Main thread.
    [[nodiscard]] Button *statusbtn() const { return m_statusbtn; }
    [[nodiscard]] ImageView *backimgview() const { return m_backimgview; }
    [[nodiscard]] std::shared_ptr<HtmlShowViewController> htmlshow() const { return m_htmlshow; }
    [[nodiscard]] std::shared_ptr<ImageSignViewController> imagesign() const { return m_imagesign; }
    [[nodiscard]] std::shared_ptr<PDFSignViewController> pdfsign() const { return m_pdfsign; }
    // The background picture's asset name, chosen when the screen was built.
    [[nodiscard]] QString backgroundImageName() const { return m_backgroundName; }

    // Settings for tests, before the screen is pushed: the heartbeat's interval, the delay of a retry
    // after a failure and where the device identifier comes from (by default the platform's persistent
    // identifier).
    void setHeartbeatInterval(std::chrono::milliseconds interval) { m_heartbeatInterval = interval; }
    void setRetryDelay(std::chrono::milliseconds delay) { m_retryDelay = delay; }
    void setDeviceIdentifierSource(std::function<QString()> source)
    {
        m_identifierSource = std::move(source);
    }

    // Socket callbacks: on the socket's thread, one at a time.
    void socketDidConnectToHost(LineSocket &sock, const QString &host, quint16 port) override;
    void socketDidReadData(LineSocket &sock, const QByteArray &data, long tag) override;
    void socketDidWriteDataWithTag(LineSocket &sock, long tag) override;
    void socketDidDisconnect(LineSocket &sock, const QString &error) override;

protected:
    [[nodiscard]] bool hidesNavigationBarWhileShown() const override { return true; }
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutSubviews();
    // connectSocket after the retry delay (4 s), unless a retry is already pending. Main thread.
    void scheduleRetry();
    // Runs fn on the main thread while the screen is still held by someone.
    void onMain(std::function<void(GWSocketViewController &)> fn);
    [[nodiscard]] std::optional<PushProtocol::DocumentKind> heldKindOnTop() const;
    void push(const ViewControllerPtr &vc);

    // Main thread.
    ImageView *m_backimgview = nullptr;
    Button *m_statusbtn = nullptr;
    Button *m_backButton = nullptr;
    Button *m_hiddenButton = nullptr;
    QString m_backgroundName;
    std::shared_ptr<PDFSignViewController> m_pdfsign;
    std::shared_ptr<HtmlShowViewController> m_htmlshow;
    std::shared_ptr<ImageSignViewController> m_imagesign;
    std::chrono::milliseconds m_heartbeatInterval = kHeartbeatInterval;
    std::chrono::milliseconds m_retryDelay{kRetryDelayMs};
    std::function<QString()> m_identifierSource;
    QTimer *m_retry = nullptr; // child; made by the first failure

    // Set and cleared on the main thread, read by the heartbeat and the callbacks.
    mutable QMutex m_socketMutex;
    std::shared_ptr<LineSocket> m_socket;
    mutable QMutex m_timerMutex;
    std::unique_ptr<RepeatingTimer> m_timerepet;
};
