#include "app/AppDelegate.h"
#include "common/LZNavigationController.h"
#include "common/SetIPAlert.h"
#include "common/SvUDIDTools.h"
#include "devserver/PushServer.h"
#include "platform/system/DeviceIdentifier.h"
#include "platform/system/Lifecycle.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/SystemSound.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/View.h" // SetIPAlert.h hands out its views without defining them
#include "platform/widgets/Window.h"
#include "push/GWSocketViewController.h"
#include "push/HtmlShowViewController.h"
#include "push/ImageSignViewController.h"
#include "push/PDFSignViewController.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>

using namespace TestSupport;
using namespace std::chrono_literals;
using Kind = PushServer::Record::Kind;

namespace {

// This test binary's own loopback address; the push port is fixed.
const QString kHost = QStringLiteral("127.0.5.3");
const QString kPadId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kConnected = QStringLiteral("连接成功");
const QString kFailed = QStringLiteral("连接推送服务器失败");
// What a busy machine may need for a step that takes a moment on an idle one.
constexpr int kSlowStepMs = 20000;
// A retry delay for the tests that only need a retry to come after its delay, not the real one.
constexpr std::chrono::milliseconds kShortRetry{800};

QByteArray line(const char *json)
{
    // Messages in the tests are written with single quotes for readability.
    return QByteArray(json).replace('\'', '"') + '\n';
}

bool showsImage(Button *button, const char *name)
{
    return button->backgroundImage() == Image::named(QLatin1String(name));
}

// Records the names of the posted notifications.
class NotificationLog final : public QObject
{
public:
    NotificationLog()
    {
        for (const char *name : {"updatehtml", "updateimageui", "updatepdfui"}) {
            NotificationCenter::defaultCenter().addObserver(
                this, QLatin1String(name), [this](const Notification &n) { names.append(n.name); });
        }
    }
    QStringList names;
};

} // namespace

class tst_GWSocketViewController : public QObject
{
    Q_OBJECT

    // The push screen on a launched application, pushed over the home screen.
    struct Opened
    {
        std::shared_ptr<GWSocketViewController> screen;
        int pad = 0;
        // The server's clock just before the push: everything the screen does comes after it.
        qint64 pushedAtMs = 0;
    };

    // Without a retry delay the screen keeps its own.
    Opened open(AppHarness &app, const QString &padid = kPadId, std::chrono::milliseconds heartbeat = 15s,
                std::optional<std::chrono::milliseconds> retryDelay = std::nullopt)
    {
        Opened opened;
        opened.screen = ViewController::make<GWSocketViewController>();
        opened.screen->setHeartbeatInterval(heartbeat);
        if (retryDelay)
            opened.screen->setRetryDelay(*retryDelay);
        opened.screen->setDeviceIdentifierSource([padid] { return padid; });
        const int accepted = m_server->acceptedCount();
        opened.pushedAtMs = m_server->elapsedMs();
        app.navigation()->pushViewController(opened.screen, false);
        if (!waitFor([&] { return m_server->acceptedCount() == accepted + 1 && m_server->lastPad() != 0; },
                     kSlowStepMs))
            return opened;
        const int pad = m_server->lastPad();
        const bool connected = waitFor(
            [&] {
                return opened.screen->socket() && opened.screen->socket()->isConnected() &&
                       hudText() == kConnected;
            },
            kSlowStepMs);
        const bool greeted = padid.isEmpty() ||
                             waitFor([&] { return m_server->count(Kind::Greeting, pad) == 1; }, kSlowStepMs);
        if (connected && greeted)
            opened.pad = pad;
        return opened;
    }

    [[nodiscard]] int soundRequests() const { return int(m_sounds->size()); }

    // Sends the lines and waits until the screen has dispatched `messages` more messages (two alert
    // sound requests each) and the server has every acknowledgement.
    bool deliver(const Opened &opened, const QByteArray &bytes, int messages, int acks)
    {
        const int sounds = soundRequests() + 2 * messages;
        const int acked = m_server->count(Kind::Ack, opened.pad) + acks;
        m_server->send(opened.pad, bytes);
        return waitFor(
            [&] { return soundRequests() >= sounds && m_server->count(Kind::Ack, opened.pad) >= acked; },
            20000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new PushServer(this);
        QVERIFY2(m_server->listen(QHostAddress(kHost)), qPrintable(m_server->errorString()));
        m_sounds = new QSignalSpy(&SystemSound::shared(), &SystemSound::playbackRequested);
    }

    void init()
    {
        // The previous case's connection ends once its screen has gone: a busy loop may take a while.
        QVERIFY(waitFor([&] { return m_server->pads().isEmpty(); }, kSlowStepMs));
        m_server->setRefusing(false);
        m_server->clearRecords();
        m_sounds->clear();
        Lifecycle::setInBackground(false);
        SvUDIDTools::setSocketAddress(kHost);
        KQHUDDismiss();
    }

    void advisorEntryOpensThePushScreen()
    {
        AppHarness app;
        tap(find<Button>(app.window(), QStringLiteral("advisorEntry")));
        QVERIFY(waitFor([&] {
            return qobject_cast<GWSocketViewController *>(app.navigation()->topViewController()) != nullptr;
        }));
        QCOMPARE(app.navigation()->viewControllers().size(), 2);
        // The platform's persistent identifier is the one in the greeting.
        QVERIFY(waitFor([&] { return m_server->count(Kind::Greeting) == 1; }));
        const QString padid = DeviceIdentifier::identifier();
        QCOMPARE(padid.size(), 32);
        QCOMPARE(m_server->records(Kind::Greeting).at(0).bytes,
                 QStringLiteral("@padid@%1@ver@ios-%2\n")
                     .arg(padid, QStringLiteral(PADSIGN_SHORT_VERSION))
                     .toUtf8());
    }

    void layout_data() { addDeviceRows(); }
    void layout()
    {
        QFETCH(bool, phone);
        SvUDIDTools::setSocketAddress(QString());
        AppHarness app(phone ? Device::phone() : Device::pad());
        auto screen = ViewController::make<GWSocketViewController>();
        app.navigation()->pushViewController(screen, false);
        QVERIFY(app.navigation()->isNavigationBarHidden());

        const QSizeF size = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        QCOMPARE(frameIn(screen->backimgview()), QRectF(QPointF(0, 0), size));
        QCOMPARE(screen->backimgview()->contentMode(), ImageView::ScaleToFill);
        QVERIFY((QStringList{"a01.jpg", "a02.jpg", "a03.jpg"}).contains(screen->backgroundImageName()));
        QVERIFY(!screen->backimgview()->image().isNull());

        auto *status = find<Button>(screen.get(), QStringLiteral("statusbtn"));
        QCOMPARE(status, screen->statusbtn());
        const qreal statusSide = phone ? 50 : 100;
        QCOMPARE(frameIn(status), QRectF(15, 15, statusSide, statusSide));
        QVERIFY(showsImage(status, "lianjieno"));

        auto *back = find<Button>(screen.get(), QStringLiteral("backbtn"));
        const qreal backSide = phone ? 30 : 40;
        QCOMPARE(frameIn(back), QRectF(15, size.height() - 15 - backSide, backSide, backSide));
        QVERIFY(showsImage(back, "backicon"));

        auto *hidden = find<Button>(screen.get(), QStringLiteral("hiddenbtn"));
        const qreal hiddenSide = phone ? 50 : 60;
        QCOMPARE(frameIn(hidden), QRectF(size.width() - 15 - hiddenSide, 15, hiddenSide, hiddenSide));
        QVERIFY(hidden->backgroundImage().isNull() && hidden->image().isNull() && hidden->title().isEmpty());

        // Lowest first: background, status, back, hidden.
        const QObjectList children = screen->children();
        QVERIFY(children.indexOf(screen->backimgview()) < children.indexOf(status));
        QVERIFY(children.indexOf(status) < children.indexOf(back));
        QVERIFY(children.indexOf(back) < children.indexOf(hidden));
        screenshot(app.window(), phone ? "push-screen-phone" : "push-screen-pad");

        // Leaving it for a screen that keeps the bar shows the bar again.
        app.navigation()->pushViewController(ViewController::make<KQViewController>(), false);
        QVERIFY(!app.navigation()->isNavigationBarHidden());
        app.navigation()->popViewControllerAnimated(false);
        QVERIFY(app.navigation()->isNavigationBarHidden());
    }

    void backgroundIsChosenAtRandom()
    {
        SvUDIDTools::setSocketAddress(QString());
        AppHarness app;
        QSet<QString> seen;
        for (int i = 0; i < 40 && seen.size() < 3; ++i) {
            auto screen = ViewController::make<GWSocketViewController>();
            screen->loadViewIfNeeded();
            seen.insert(screen->backgroundImageName());
        }
        QCOMPARE(seen, (QSet<QString>{"a01.jpg", "a02.jpg", "a03.jpg"}));
    }

    void noStoredAddressNoAttempt()
    {
        SvUDIDTools::setSocketAddress(QString());
        AppHarness app;
        const int accepted = m_server->acceptedCount();
        auto screen = ViewController::make<GWSocketViewController>();
        app.navigation()->pushViewController(screen, false);
        QTest::qWait(600);
        QCOMPARE(m_server->acceptedCount(), accepted);
        QVERIFY(!screen->socket());
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
        QVERIFY(showsImage(screen->statusbtn(), "lianjieno"));
    }

    void greeting_data()
    {
        QTest::addColumn<QString>("padid");
        QTest::addColumn<QByteArray>("greeting");
        QTest::newRow("identifier") << kPadId
                                    << QByteArray("@padid@" + kPadId.toLatin1() +
                                                  "@ver@ios-" PADSIGN_SHORT_VERSION "\n");
        QTest::newRow("empty identifier: no greeting") << QString() << QByteArray();
    }
    void greeting()
    {
        QFETCH(QString, padid);
        QFETCH(QByteArray, greeting);
        AppHarness app;
        const Opened opened = open(app, padid);
        QVERIFY(opened.pad);
        QVERIFY(waitFor([&] { return hudText() == kConnected; }));
        QCOMPARE(hudForm(), ProgressHUD::Form::Success);
        QVERIFY(waitFor([&] { return showsImage(opened.screen->statusbtn(), "lianjie"); }));
        QVERIFY(opened.screen->isHeartbeatRunning());
        screenshot(app.window(), QStringLiteral("push-screen-connected"));

        // Either way the device reads and handles what the server sends.
        QVERIFY(deliver(opened, line("{'sourcetype':'img'}"), 1, 1));
        QVERIFY(qobject_cast<ImageSignViewController *>(app.navigation()->topViewController()));
        // A greeting is written on connecting, before anything is read: once the acknowledgement is
        // in, every greeting there is has arrived before it.
        const QList<PushServer::Record> greetings = m_server->records(Kind::Greeting, opened.pad);
        if (greeting.isEmpty()) {
            QVERIFY(greetings.isEmpty());
            QVERIFY(m_server->records(Kind::Other, opened.pad).isEmpty());
        } else {
            QCOMPARE(greetings.size(), 1);
            QCOMPARE(greetings.at(0).bytes, greeting);
        }
    }

    void heartbeat()
    {
        QCOMPARE(GWSocketViewController::kHeartbeatInterval, 15000ms);
        AppHarness app;
        const std::chrono::milliseconds interval = 400ms;
        const Opened opened = open(app, kPadId, interval);
        QVERIFY(opened.pad);
        QVERIFY(waitFor([&] { return m_server->count(Kind::Heartbeat, opened.pad) >= 3; }, kSlowStepMs));
        const QList<PushServer::Record> beats = m_server->records(Kind::Heartbeat, opened.pad);
        for (const PushServer::Record &beat : beats)
            QCOMPARE(beat.bytes, QByteArray("@heartjump@cok\n"));
        // The heartbeat starts on connecting, after the push: the n-th beat is due n intervals after
        // that at the soonest, however late a busy machine delivers any of them. (1 ms: both times
        // are whole milliseconds.)
        for (int i = 0; i < 3; ++i) {
            const qint64 since = beats.at(i).atMs - opened.pushedAtMs;
            QVERIFY2(since >= (i + 1) * interval.count() - 1,
                     qPrintable(QStringLiteral("beat %1 after %2 ms").arg(i + 1).arg(since)));
        }
        // Heartbeats are neither acknowledged nor answered: the server's count of acks stays 0.
        QCOMPARE(m_server->count(Kind::Ack, opened.pad), 0);

        // No heartbeat while the connection is down.
        m_server->setRefusing(true);
        m_server->drop(opened.pad);
        QVERIFY(waitFor([&] { return !opened.screen->isHeartbeatRunning(); }));
        const int total = m_server->count(Kind::Heartbeat);
        QTest::qWait(1000);
        QCOMPARE(m_server->count(Kind::Heartbeat), total);
        QVERIFY(!opened.screen->isHeartbeatRunning());
    }

    void acknowledgements_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("acks");
        QTest::addColumn<int>("dispatched");

        QTest::newRow("control lines") << line("@tips@welcome") + line("@heartjump@") << 0 << 0;
        QTest::newRow("control lines after spaces and tabs")
            << line("   @tips@x") + line("\t @heartjump@cok") + line("\xe3\x80\x80@tips@") << 0 << 0;
        QTest::newRow("control lines then a message")
            << line("@tips@a") + line("@heartjump@") + line("@tips@b") + line("{'sourcetype':'img'}") << 1
            << 1;
        QTest::newRow("two messages in one segment")
            << line("{'sourcetype':'img'}") + line("{'sourcetype':'img'}") << 2 << 2;
        QTest::newRow("empty line") << QByteArray("\n") + line("{}") << 2 << 1;
        QTest::newRow("blank line") << QByteArray(" \t \n") + line("{}") << 2 << 1;
        QTest::newRow("not UTF-8") << QByteArray("{\"url\":\"\xff\xfe\"}\n") + line("{}") << 2 << 1;
        QTest::newRow("not JSON") << line("hello server") + line("{}") << 2 << 1;
        QTest::newRow("JSON array") << line("[{'messagetype':'html'}]") + line("{}") << 2 << 1;
        QTest::newRow("megabyte line")
            << line(("{'messagetype':'html','url':'/" + QByteArray(1 << 20, 'p') + "'}").constData()) +
                   line("{}")
            << 2 << 2;
        QByteArray flood;
        for (int i = 0; i < 1000; ++i)
            flood += (i % 10 == 0) ? line("@tips@") : line("{'sourcetype':'img','workorderid':1}");
        QTest::newRow("flood") << flood << 900 << 900;
    }
    void acknowledgements()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, acks);
        QFETCH(int, dispatched);
        AppHarness app;
        const Opened opened = open(app);
        QVERIFY(opened.pad);
        QVERIFY(deliver(opened, bytes, dispatched, acks));
        // Nothing more arrives later.
        QTest::qWait(300);
        QCOMPARE(m_server->count(Kind::Ack, opened.pad), acks);
        QCOMPARE(soundRequests(), 2 * dispatched);
        for (const PushServer::Record &ack : m_server->records(Kind::Ack, opened.pad))
            QCOMPARE(ack.bytes, QByteArray("ok"));
        // The reading goes on: one more message is acknowledged and dispatched.
        QVERIFY(deliver(opened, line("{'sourcetype':'pdf'}"), 1, 1));
        QVERIFY(qobject_cast<PDFSignViewController *>(app.navigation()->topViewController()));
    }

    void twoMessagesInOneSegmentInOrder()
    {
        AppHarness app;
        const Opened opened = open(app);
        QVERIFY(opened.pad);
        QVERIFY(deliver(opened, line("{'messagetype':'html','url':'/first'}") + line("{'sourcetype':'pdf'}"),
                        2, 2));
        const QList<ViewControllerPtr> stack = app.navigation()->viewControllers();
        QCOMPARE(stack.size(), 4);
        QVERIFY(qobject_cast<HtmlShowViewController *>(stack.at(2).get()));
        QVERIFY(qobject_cast<PDFSignViewController *>(stack.at(3).get()));
        // Each acknowledgement went out before the next line was handled.
        QCOMPARE(m_server->count(Kind::Ack, opened.pad), 2);
    }

    void dispatch_data()
    {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QString>("cover"); // "", "dialog" laid over the window, "alert" presented
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("topClass");
        QTest::addColumn<int>("stack");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<QString>("notification");
        QTest::addColumn<QString>("htmlurl");

        const QList<QByteArray> none;
        const QByteArray image = line(
            "{'sourcetype':'img','workorderid':7,'pdftype':'sign','workorderfileid':70,'pdf':[['p1.jpg']]}");
        const QByteArray pdf = line(
            "{'sourcetype':'pdf','workorderid':8,'pdftype':'read','workorderfileid':80,'pdf':['a.pdf']}");
        const QByteArray html = line("{'messagetype':'html','url':'/4s/a.html'}");

        QTest::newRow("web page with baseurl")
            << none << ""
            << line("{'messagetype':'html','baseurl':'http://docs.example/app','url':'/p.html'}")
            << "HtmlShowViewController" << 3 << false << ""
            << "http://docs.example/app/p.html";
        QTest::newRow("web page without baseurl")
            << none << "" << html << "HtmlShowViewController" << 3 << false << ""
            << "http://127.0.5.3/4s/a.html";
        QTest::newRow("web page with (null) baseurl")
            << none << "" << line("{'messagetype':'html','baseurl':'(null)','url':'/4s/b.html'}")
            << "HtmlShowViewController" << 3 << false << ""
            << "http://127.0.5.3/4s/b.html";
        QTest::newRow("web page over the held web page: refresh")
            << QList<QByteArray>{html} << "" << line("{'messagetype':'html','url':'/4s/c.html'}")
            << "HtmlShowViewController" << 3 << true << "updatehtml"
            << "http://127.0.5.3/4s/c.html";
        QTest::newRow("web page while the held one lies lower: new screen")
            << QList<QByteArray>{html, pdf} << "" << line("{'messagetype':'html','url':'/4s/d.html'}")
            << "HtmlShowViewController" << 5 << false << ""
            << "http://127.0.5.3/4s/d.html";
        QTest::newRow("document without sourcetype: page images")
            << none << ""
            << line("{'workorderid':7,'pdftype':'sign','workorderfileid':70,'pdf':[['p1.jpg']]}")
            << "ImageSignViewController" << 3 << false << ""
            << "";
        QTest::newRow("page images over the held image screen: refresh")
            << QList<QByteArray>{line("{}")} << "" << image << "ImageSignViewController" << 3 << true
            << "updateimageui"
            << "";
        QTest::newRow("PDF over the image screen: new screen")
            << QList<QByteArray>{image} << "" << pdf << "PDFSignViewController" << 4 << false << ""
            << "";
        QTest::newRow("refresh under an open dialog")
            << QList<QByteArray>{line("{'sourcetype':'pdf'}")} << "dialog" << pdf << "PDFSignViewController"
            << 3 << true << "updatepdfui"
            << "";
        QTest::newRow("new screen over an alert")
            << QList<QByteArray>{line("{'sourcetype':'pdf'}")} << "alert" << pdf << "PDFSignViewController"
            << 4 << false << ""
            << "";
    }
    void dispatch()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QString, cover);
        QFETCH(QByteArray, message);
        QFETCH(QString, topClass);
        QFETCH(int, stack);
        QFETCH(bool, refreshed);
        QFETCH(QString, notification);
        QFETCH(QString, htmlurl);

        AppHarness app;
        const Opened opened = open(app);
        QVERIFY(opened.pad);
        for (const QByteArray &earlier : before)
            QVERIFY(deliver(opened, earlier, 1, 1));
        ViewController *topBefore = app.navigation()->topViewController();

        QPointer<SetIPAlert> dialog;
        if (cover == QLatin1String("dialog")) {
            // A popup dialog is a view over the window, not a controller.
            dialog = KQView::init<SetIPAlert>();
            dialog->show();
            QVERIFY(dialog->isVisible());
            QCOMPARE(GWSocketViewController::theTopviewControler(), topBefore);
        } else if (cover == QLatin1String("alert")) {
            // A page's script alert: an alert controller that the document screen presents.
            auto alert = AlertController::alertControllerWithTitle(QString(), QStringLiteral("page says"));
            alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default);
            topBefore->presentViewController(alert, false);
            QCOMPARE(GWSocketViewController::theTopviewControler(), alert.get());
        }

        NotificationLog log;
        QVERIFY(deliver(opened, message, 1, 1));
        ViewController *top = app.navigation()->topViewController();
        QCOMPARE(QString::fromLatin1(top->metaObject()->className()), topClass);
        QCOMPARE(app.navigation()->viewControllers().size(), stack);
        QCOMPARE(top == topBefore, refreshed);
        QCOMPARE(log.names, notification.isEmpty() ? QStringList() : QStringList{notification});

        const QJsonObject sent = QJsonDocument::fromJson(message).object();
        if (auto *web = qobject_cast<HtmlShowViewController *>(top)) {
            QCOMPARE(opened.screen->htmlshow().get(), web);
            QCOMPARE(web->htmlurl(), htmlurl);
        } else if (auto *images = qobject_cast<ImageSignViewController *>(top)) {
            QCOMPARE(opened.screen->imagesign().get(), images);
            QCOMPARE(images->workid(), sent.value("workorderid"));
            QCOMPARE(images->pdftype(), sent.value("pdftype"));
            QCOMPARE(images->workorderfileid(), sent.value("workorderfileid"));
            QCOMPARE(images->pdfarry(), sent.value("pdf"));
        } else if (auto *pdfs = qobject_cast<PDFSignViewController *>(top)) {
            QCOMPARE(opened.screen->pdfsign().get(), pdfs);
            QCOMPARE(pdfs->workid(), sent.value("workorderid"));
            QCOMPARE(pdfs->pdftype(), sent.value("pdftype"));
            QCOMPARE(pdfs->workorderfileid(), sent.value("workorderfileid"));
            QCOMPARE(pdfs->pdfarry(), sent.value("pdf"));
        }
        if (cover == QLatin1String("alert"))
            topBefore->dismissViewControllerAnimated(false);
        if (dialog)
            dialog->dismiss();
    }

    void reconnectsFourSecondsAfterTheServerDrops()
    {
        AppHarness app;
        const Opened opened = open(app);
        QVERIFY(opened.pad);
        const int accepted = m_server->acceptedCount();
        QElapsedTimer clock;
        clock.start();
        m_server->drop(opened.pad);
        QVERIFY(waitFor([&] { return hudText() == kFailed; }));
        QCOMPARE(hudForm(), ProgressHUD::Form::Error);
        QVERIFY(showsImage(opened.screen->statusbtn(), "lianjieno"));
        QVERIFY(!opened.screen->isHeartbeatRunning());
        // The socket object stays for the retry.
        QVERIFY(opened.screen->socket());

        // The retry waits its 4 s (a bound a busy machine cannot break) and then comes: the deadline
        // is what a slow loop may need on top, not a measure of the wait.
        QVERIFY(waitFor([&] { return m_server->acceptedCount() == accepted + 1; }, 15000));
        const qint64 after = clock.elapsed();
        QVERIFY2(after >= 3900, qPrintable(QString::number(after)));
        QVERIFY(waitFor([&] { return m_server->count(Kind::Greeting, m_server->lastPad()) == 1; }));
        QVERIFY(waitFor([&] { return showsImage(opened.screen->statusbtn(), "lianjie"); }));
        QCOMPARE(hudText(), kConnected);
    }

    void failedAttemptsAreRetriedAfterTheDelay_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("server refuses") << kHost;
        // The stored address is the host name as it stands: a port after a colon is not split off.
        QTest::newRow("address with a port") << kHost + QStringLiteral(":23026");
    }
    void failedAttemptsAreRetriedAfterTheDelay()
    {
        QFETCH(QString, address);
        SvUDIDTools::setSocketAddress(address);
        m_server->setRefusing(address == kHost);
        AppHarness app;
        const int accepted = m_server->acceptedCount();
        auto screen = ViewController::make<GWSocketViewController>();
        screen->setRetryDelay(kShortRetry);
        // A toast stays up for seconds: each failure is told apart by dismissing its toast once seen.
        int errors = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (hudForm() == ProgressHUD::Form::Error && hudText() == kFailed) {
                ++errors;
                KQHUDDismiss();
            }
        });
        watch.start(20);
        QElapsedTimer clock;
        clock.start();
        app.navigation()->pushViewController(screen, false);
        QVERIFY(waitFor([&] { return errors == 1; }, kSlowStepMs));
        QVERIFY(showsImage(screen->statusbtn(), "lianjieno"));
        // The next attempt waits its delay after the first failure, which came after the start: the
        // second failure is never sooner. The deadline is only what a slow loop may need on top.
        QVERIFY(waitFor([&] { return errors == 2; }, kSlowStepMs));
        const qint64 second = clock.elapsed();
        QVERIFY2(second >= kShortRetry.count(), qPrintable(QString::number(second)));
        QCOMPARE(m_server->acceptedCount(), accepted);
    }

    void connectWhileAnAttemptIsUnderWay()
    {
        // A listener whose accept queue is full drops further handshakes: an attempt to it stays under
        // way for minutes, as one to an unreachable host would.
        const QHostAddress silent(QStringLiteral("127.0.5.4"));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(PushServer::kPort);
        address.sin_addr.s_addr = htonl(silent.toIPv4Address());
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(fd, 0) == 0);
        const auto closeListener = qScopeGuard([fd] { ::close(fd); });
        QTcpSocket filler;
        filler.connectToHost(silent, PushServer::kPort);
        QVERIFY(filler.waitForConnected(2000));

        SvUDIDTools::setSocketAddress(silent.toString());
        AppHarness app;
        auto screen = ViewController::make<GWSocketViewController>();
        screen->setRetryDelay(kShortRetry);
        app.navigation()->pushViewController(screen, false);
        QTest::qWait(300);
        QVERIFY(screen->socket() && !screen->socket()->isConnected() && !screen->socket()->isDisconnected());
        QCOMPARE(hudForm(), ProgressHUD::Form::None);

        // Becoming active while the attempt is under way: the new one cannot start.
        QElapsedTimer clock;
        clock.start();
        screen->didBecomeActive();
        QCOMPARE(hudForm(), ProgressHUD::Form::Error);
        QCOMPARE(hudText(), kFailed);
        QVERIFY(showsImage(screen->statusbtn(), "lianjieno"));
        KQHUDDismiss();
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
        // ... and its retry, never sooner than its delay later, meets the same attempt and says so again.
        QVERIFY(waitFor([] { return hudText() == kFailed && hudForm() == ProgressHUD::Form::Error; },
                        kSlowStepMs));
        const qint64 retried = clock.elapsed();
        QVERIFY2(retried >= kShortRetry.count(), qPrintable(QString::number(retried)));
    }

    void leavingClosesWithoutRetry_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back button") << "back";
        QTest::newRow("stack back to the home screen from a document screen") << "root";
    }
    void leavingClosesWithoutRetry()
    {
        QFETCH(QString, how);
        AppHarness app;
        Opened opened = open(app, kPadId, 15s, kShortRetry);
        QVERIFY(opened.pad);
        if (how == QLatin1String("root"))
            QVERIFY(deliver(opened, line("{'messagetype':'html','url':'/x'}"), 1, 1));
        std::weak_ptr<GWSocketViewController> watch = opened.screen;
        opened.screen.reset();
        KQHUDDismiss();
        const int accepted = m_server->acceptedCount();

        if (how == QLatin1String("back")) {
            tap(find<Button>(app.window(), QStringLiteral("backbtn")));
        } else {
            app.navigation()->popToRootViewControllerAnimated(true);
        }
        QVERIFY(waitFor([&] { return m_server->pads().isEmpty(); }));
        QVERIFY(waitFor([&] { return watch.expired(); }));
        QCOMPARE(app.navigation()->viewControllers().size(), 1);
        // A retry left behind would have come within three of its delays.
        QTest::qWait(3 * int(kShortRetry.count()));
        QCOMPARE(m_server->acceptedCount(), accepted);
        QCOMPARE(hudForm(), ProgressHUD::Form::None);
    }

    void backgroundAndForeground()
    {
        AppHarness app;
        const Opened opened = open(app);
        QVERIFY(opened.pad);
        QVERIFY(showsImage(opened.screen->statusbtn(), "lianjie"));
        KQHUDDismiss();

        Lifecycle::setInBackground(true);
        // At once: the image, the socket released, the heartbeat stopped.
        QVERIFY(showsImage(opened.screen->statusbtn(), "lianjieno"));
        QVERIFY(!opened.screen->socket());
        QVERIFY(!opened.screen->isHeartbeatRunning());
        QVERIFY(waitFor([&] { return m_server->pads().isEmpty(); }));
        // The close is reported like any end of the connection.
        QVERIFY(waitFor([&] { return hudText() == kFailed; }));

        // The close's failure left its retry waiting (the screen's own 4 s).
        const int accepted = m_server->acceptedCount();
        // Coming back connects at once: the connection is in while that retry still waits.
        bool retryPendingAtConnect = false;
        QObject watch;
        connect(m_server, &PushServer::padConnected, &watch,
                [&] { retryPendingAtConnect = opened.screen->isRetryPending(); });
        Lifecycle::setInBackground(false);
        QVERIFY(waitFor([&] { return m_server->acceptedCount() == accepted + 1; }, kSlowStepMs));
        QVERIFY(retryPendingAtConnect);
        const int pad = m_server->lastPad();
        QVERIFY(waitFor([&] { return showsImage(opened.screen->statusbtn(), "lianjie"); }));
        QVERIFY(waitFor([&] { return hudText() == kConnected; }));
        // The retry finds the socket connected and leaves it alone.
        QVERIFY(waitFor([&] { return !opened.screen->isRetryPending(); }, kSlowStepMs));
        QTest::qWait(500);
        QCOMPARE(m_server->acceptedCount(), accepted + 1);
        QCOMPARE(m_server->pads().size(), 1);
        QCOMPARE(m_server->lastPad(), pad);
        QVERIFY(opened.screen->socket() && opened.screen->socket()->isConnected());
    }

    // However many times the application goes to the background and back while the server fails, one
    // retry at a time is pending: an attempt every retry delay, not one more chain of retries per cycle.
    void retriesDoNotPileUpOverBackgroundCycles_data()
    {
        QTest::addColumn<int>("cycles");
        QTest::newRow("one cycle") << 1;
        QTest::newRow("three cycles") << 3;
    }
    void retriesDoNotPileUpOverBackgroundCycles()
    {
        QFETCH(int, cycles);
        // A failing server: it takes each connection and drops it at once. When it took each one is
        // noted first: the failure, and so the retry's delay, comes after that.
        QList<qint64> acceptedAt;
        QObject failing;
        connect(m_server, &PushServer::padConnected, &failing, [&](int pad) {
            acceptedAt.append(m_server->elapsedMs());
            m_server->drop(pad);
        });
        AppHarness app;
        auto screen = ViewController::make<GWSocketViewController>();
        screen->setRetryDelay(kShortRetry);
        const qint64 delay = kShortRetry.count();
        app.navigation()->pushViewController(screen, false);
        QVERIFY(waitFor([&] { return !acceptedAt.isEmpty(); }, kSlowStepMs));
        // The cycles a quarter of the delay apart, as a user switching apps: each leaves its own
        // failures behind.
        for (int i = 0; i < cycles; ++i) {
            QTest::qWait(int(delay / 4));
            Lifecycle::setInBackground(true);
            QTest::qWait(int(delay / 10));
            Lifecycle::setInBackground(false);
        }
        // From here on only retries connect. The first two connections may still come from the last
        // cycle (its own attempt, and a retry its close had already scheduled); each one after them
        // is a retry that a failure scheduled after the connection before: never sooner than the
        // delay after it. A second chain of retries would put two connections closer together.
        const qsizetype after = acceptedAt.size();
        QVERIFY(waitFor([&] { return acceptedAt.size() >= after + 4; }, kSlowStepMs));
        for (qsizetype i = after + 2; i < after + 4; ++i) {
            const qint64 gap = acceptedAt.at(i) - acceptedAt.at(i - 1);
            // 1 ms: both times are whole milliseconds.
            QVERIFY2(gap >= delay - 1, qPrintable(QStringLiteral("%1 ms between connections %2 and %3")
                                                      .arg(gap)
                                                      .arg(i)
                                                      .arg(i + 1)));
        }
    }

private:
    PushServer *m_server = nullptr;
    QSignalSpy *m_sounds = nullptr;
};

PADSIGN_TEST_MAIN(tst_GWSocketViewController)
#include "tst_GWSocketViewController.moc"
