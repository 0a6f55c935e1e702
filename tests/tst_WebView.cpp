#include "platform/web/PdfDocumentView.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ScrollView.h"
#include "platform/web/WebsiteDataStore.h"
#include "support/DrawnDocument.h"
#include "support/HandWrittenPdf.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>

using namespace TestSupport;
using namespace DrawnDocument;

namespace {

// A few fixed pages over real HTTP on loopback; remembers the Cookie header of every request.
class PageServer final : public QObject
{
public:
    struct Reply
    {
        QByteArray contentType;
        QByteArray body;
        QByteArray extraHeaders;
    };

    PageServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("the page server could not listen");
    }

    void route(const QByteArray &path, Reply reply) { m_routes.insert(path, std::move(reply)); }
    [[nodiscard]] QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Cookie header sent with the last request of path ("" when none).
    [[nodiscard]] QByteArray lastCookie(const QByteArray &path) const { return m_cookies.value(path); }
    [[nodiscard]] int hits(const QByteArray &path) const { return m_hits.value(path); }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            m_buffers.remove(socket);
            const QByteArray path = lines.value(0).split(' ').value(1).split('?').value(0);
            QByteArray cookie;
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("cookie:"))
                    cookie = line.mid(7).trimmed();
            }
            m_cookies.insert(path, cookie);
            m_hits[path] += 1;
            const auto it = m_routes.constFind(path);
            QByteArray response;
            if (it == m_routes.constEnd()) {
                response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                const QByteArray type =
                    it->contentType.isNull() ? QByteArray() : "Content-Type: " + it->contentType + "\r\n";
                response = "HTTP/1.1 200 OK\r\n" + type + "Content-Length: " + QByteArray::number(it->body.size()) +
                           "\r\nCache-Control: no-store\r\n" + it->extraHeaders +
                           "Connection: close\r\n\r\n" + it->body;
            }
            socket->write(response);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QByteArray, QByteArray> m_cookies;
    QHash<QByteArray, int> m_hits;
};

QByteArray html(const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>start</title></head><body>" + body +
           "</body></html>";
}

// The resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(1).toLongLong() * 4096;
}

// Waits for the next finished load of view.
bool loadAndWait(WebView &view, const QUrl &url)
{
    // The view's own signal: a load after a wipe runs on a new page.
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.loadRequest(url);
    return finished.wait(20000) && finished.last().value(0).toBool();
}

// Loads url and waits until the view reports that navigation finished (the engine's own signal also
// comes for the page it empties under a PDF document).
bool showAndWait(WebView &view, const QUrl &url)
{
    QSignalSpy finished(&view, &WebView::navigationFinished);
    view.loadRequest(url);
    return waitFor([&] {
        for (const QList<QVariant> &arguments : finished) {
            if (arguments.value(0).toUrl() == url)
                return true;
        }
        return false;
    });
}

// Counts the connections made to it and never answers: shows whether a client tried an address.
class SilentServer final : public QTcpServer
{
public:
    SilentServer()
    {
        if (!listen(QHostAddress::LocalHost))
            qFatal("the silent server could not listen");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                ++connections;
            }
        });
    }
    [[nodiscard]] QUrl url(const QString &scheme) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/marker").arg(scheme).arg(serverPort()));
    }
    int connections = 0;
};

// A dialog window of the desktop that is open now, if any.
QDialog *openDesktopDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QVariant evaluate(WebView &view, const QString &script)
{
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!waitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return result;
}

} // namespace

class tst_WebView : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // Stands in for the desktop's URL opener of the application scheme.
    void openedOnTheDesktop(const QUrl &url) { m_desktopOpened << url; }

private Q_SLOTS:
    void initTestCase()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("notarycallback"), this, "openedOnTheDesktop");
        m_server.route("/page", {"text/html; charset=utf-8", html("<p>hello</p>"), {}});
        m_server.route("/other", {"text/html; charset=utf-8", html("<p>other</p>"), {}});
        m_server.route("/alert", {"text/html; charset=utf-8",
                                  html("<script>alert('请签署'); document.title = 'after';</script>"),
                                  {}});
        m_server.route("/setcookie", {"text/html; charset=utf-8", html("<p>cookie</p>"),
                                      "Set-Cookie: order=12345; Path=/\r\n"});
        m_server.route("/check", {"text/html; charset=utf-8", html("<p>check</p>"), {}});
        m_server.route("/doc.pdf", {"application/pdf", HandWrittenPdf::pages({QStringLiteral("Work order 12345")}), {}});
        m_server.route("/pages.pdf", {"application/pdf", HandWrittenPdf::numberedPages(300), {}});
        m_server.route("/marker", {"text/html; charset=utf-8",
                                   "<html><head><title>marker</title></head><body>marker</body></html>",
                                   {}});
        m_server.route("/questions",
                       {"text/html; charset=utf-8",
                        html("<script>var answers = [confirm('继续吗？'), prompt('车牌号', '京A12345')];"
                             "document.title = JSON.stringify(answers);</script>"),
                        {}});
        m_server.route("/choosefile", {"text/html; charset=utf-8",
                                       html("<input type=\"file\" style=\"position:absolute; left:0; top:0;"
                                            " width:300px; height:120px\">"),
                                       {}});
    }

    void progressEndsAtOne()
    {
        WebView view;
        view.resize(375, 667);
        view.show();
        QList<double> reported;
        connect(&view, &WebView::estimatedProgressChanged, this, [&](double p) { reported << p; });
        QVERIFY(loadAndWait(view, m_server.url("/page")));
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.last(), 1.0);
        QCOMPARE(view.estimatedProgress(), 1.0);
        for (double p : reported)
            QVERIFY2(p >= 0.0 && p <= 1.0, qPrintable(QString::number(p)));
    }

    void navigationPolicy_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QString>("seenScheme");
        QTest::addColumn<bool>("leavesPage");
        // The engine reports application schemes in lower case.
        QTest::newRow("application scheme") << "notaryCallback://done" << true << "notarycallback" << false;
        QTest::newRow("application scheme refused")
            << "notaryCallback://done" << false << "notarycallback" << false;
        QTest::newRow("web page allowed") << "/other" << true << "http" << true;
        QTest::newRow("web page refused") << "/other" << false << "http" << false;
    }
    void navigationPolicy()
    {
        QFETCH(QString, target);
        QFETCH(bool, allow);
        QFETCH(QString, seenScheme);
        QFETCH(bool, leavesPage);
        m_desktopOpened.clear();

        WebView view;
        view.resize(375, 667);
        view.show();
        QList<QUrl> asked;
        bool decide = false; // the first page loads freely
        view.setNavigationHandler([&](const QUrl &url, bool) {
            if (!decide)
                return WebPage::NavigationPolicy::Allow;
            asked << url;
            return allow ? WebPage::NavigationPolicy::Allow : WebPage::NavigationPolicy::Cancel;
        });
        QVERIFY(loadAndWait(view, m_server.url("/page")));
        decide = true;

        const QUrl url = target.startsWith(QLatin1Char('/')) ? m_server.url(target) : QUrl(target);
        const int otherHits = m_server.hits("/other");
        view.page()->runJavaScript(QStringLiteral("location.href = '%1';").arg(url.toString()));
        QVERIFY(waitFor([&] { return !asked.isEmpty(); }, 10000));
        QCOMPARE(asked.first().scheme(), seenScheme);
        if (leavesPage) {
            QTRY_COMPARE_WITH_TIMEOUT(view.url(), url, 10000);
        } else {
            QTest::qWait(500);
            QCOMPARE(view.url(), m_server.url("/page"));
            QCOMPARE(m_server.hits("/other"), otherHits);
        }
        QCOMPARE(m_desktopOpened, QList<QUrl>());
    }

    void scriptAlertWaitsForTheOwner()
    {
        WebView view;
        view.resize(375, 667);
        view.show();
        QStringList messages;
        QString titleWhileShown;
        view.setAlertHandler([&](const QString &message, std::function<void()> completion) {
            messages << message;
            titleWhileShown = view.title();
            // The owner closes its alert a little later, as a person would.
            QTimer::singleShot(200, &view, completion);
        });
        QVERIFY(loadAndWait(view, m_server.url("/alert")));
        QCOMPARE(messages, QStringList{QStringLiteral("请签署")});
        QVERIFY(titleWhileShown != QStringLiteral("after"));
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), QStringLiteral("after"), 10000);
    }

    void wipeAndLoadWhileAnAlertWaits()
    {
        WebView view;
        view.resize(375, 667);
        view.show();
        bool reloaded = false;
        view.setAlertHandler([&](const QString &, std::function<void()> completion) {
            // A new set arrives while the alert shows: the data is wiped and another page loads; the
            // person closes the alert afterwards.
            QTimer::singleShot(100, &view, [&view, &reloaded, this] {
                WebsiteDataStore::defaultDataStore().removeAllData();
                view.loadRequest(m_server.url("/other"));
                reloaded = true;
            });
            QTimer::singleShot(1500, &view, completion);
        });
        view.loadRequest(m_server.url("/alert"));
        QVERIFY(waitFor([&] { return reloaded; }, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(view.url(), m_server.url("/other"), 20000);
        QVERIFY(waitFor([&] { return view.estimatedProgress() == 1.0; }, 20000));
    }

    void wipeRemovesWebsiteData_data()
    {
        QTest::addColumn<bool>("wipe");
        QTest::newRow("kept without a wipe") << false;
        QTest::newRow("gone after a wipe") << true;
    }
    void wipeRemovesWebsiteData()
    {
        QFETCH(bool, wipe);
        WebView view;
        view.resize(375, 667);
        view.show();
        QVERIFY(loadAndWait(view, m_server.url("/setcookie")));
        QCOMPARE(
            evaluate(view, QStringLiteral(
                               "localStorage.setItem('order', '12345'); localStorage.getItem('order');")),
            QVariant(QStringLiteral("12345")));

        if (wipe) {
            bool completed = false;
            WebsiteDataStore::defaultDataStore().removeAllData([&] { completed = true; });
            QVERIFY(!completed); // asynchronous
            QVERIFY(waitFor([&] { return completed; }));
        }
        QVERIFY(loadAndWait(view, m_server.url("/check")));
        const QByteArray expectedCookie = wipe ? QByteArray() : QByteArray("order=12345");
        QCOMPARE(m_server.lastCookie("/check"), expectedCookie);
        const QVariant stored = evaluate(view, QStringLiteral("localStorage.getItem('order');"));
        QCOMPARE(stored.isNull() || !stored.isValid(), wipe);
    }

    // A script's confirm and prompt get their answers at once, with no panel on the screen: no to the
    // question and no text for the prompt.
    void scriptQuestionsAreAnsweredWithoutAPanel()
    {
        WebView view;
        view.resize(375, 667);
        view.show();
        int alerts = 0;
        view.setAlertHandler([&](const QString &, std::function<void()> completion) {
            ++alerts;
            completion();
        });
        // A desktop dialog would wait for a person; note it and close it so that the test ends.
        QStringList dialogs;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QDialog *dialog = openDesktopDialog()) {
                dialogs << dialog->windowTitle();
                dialog->reject();
            }
        });
        closer.start(50);
        view.loadRequest(m_server.url("/questions"));
        QVERIFY(waitFor([&] { return view.title().startsWith(QLatin1Char('[')); }, 20000));
        QCOMPARE(dialogs, QStringList());
        QCOMPARE(view.title(), QStringLiteral("[false,null]"));
        QCOMPARE(alerts, 0);
    }

    // The view goes away while its page waits inside a dialog of its own (the owner's alert, the
    // desktop's file chooser): nothing crashes, the page goes once its call has returned, and a late
    // answer to the alert reaches nobody.
    void destroyedWhileThePageWaitsInADialog_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("script alert") << "/alert";
        QTest::newRow("file chooser") << "/choosefile";
    }
    void destroyedWhileThePageWaitsInADialog()
    {
        QFETCH(QString, path);
        auto *view = new WebView;
        view->resize(375, 667);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QPointer<WebView> viewGuard(view);
        QPointer<WebPage> page(view->webPage());
        std::function<void()> lateAnswer;
        bool alertWaits = false;
        view->setAlertHandler([&](const QString &, std::function<void()> completion) {
            lateAnswer = std::move(completion);
            alertWaits = true;
        });
        // The page waits inside a nested event loop, below which this test's own waiting stands
        // still: the view is destroyed from a timer, as a screen that the navigation drops.
        bool dialogSeen = false;
        QTimer destroyer;
        connect(&destroyer, &QTimer::timeout, this, [&] {
            dialogSeen = dialogSeen || openDesktopDialog() != nullptr;
            if (viewGuard && (alertWaits || dialogSeen))
                delete viewGuard.data();
        });
        destroyer.start(100);
        if (path == QLatin1String("/alert")) {
            // The page does not finish loading while its script waits.
            view->loadRequest(m_server.url(path));
        } else {
            QVERIFY(loadAndWait(*view, m_server.url(path)));
            QTest::qWait(300);
            tap(view, QPointF(100, 60));
        }
        QVERIFY(waitFor([&] { return viewGuard.isNull(); }, 20000));
        QVERIFY(alertWaits || dialogSeen);
        QVERIFY(waitFor([&] { return page.isNull(); }, 10000));
        if (lateAnswer)
            lateAnswer();
        QTest::qWait(200);
        QVERIFY(!openDesktopDialog());
    }

    // Addresses load only over http and https; any other scheme shows no page and fetches nothing.
    void onlyWebSchemesLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loads");
        QTest::newRow("http") << "http" << true;
        QTest::newRow("https") << "https" << true;
        QTest::newRow("HTTP in capitals") << "HTTP" << true;
        QTest::newRow("file") << "file" << false;
        QTest::newRow("data") << "data" << false;
        QTest::newRow("qrc") << "qrc" << false;
        QTest::newRow("javascript") << "javascript" << false;
        QTest::newRow("ftp") << "ftp" << false;
        QTest::newRow("ws") << "ws" << false;
    }
    void onlyWebSchemesLoad()
    {
        QFETCH(QString, kind);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        QFile local(dir.filePath(QStringLiteral("local.html")));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("<html><head><title>marker</title></head><body>marker</body></html>");
        local.close();
        SilentServer silent;
        QUrl url;
        if (kind == QLatin1String("http"))
            url = m_server.url("/marker");
        else if (kind == QLatin1String("HTTP"))
            url = QUrl(m_server.url("/marker").toString().replace(0, 4, QStringLiteral("HTTP")));
        else if (kind == QLatin1String("file"))
            url = QUrl::fromLocalFile(local.fileName());
        else if (kind == QLatin1String("data"))
            url = QUrl(QStringLiteral("data:text/html,<title>marker</title>marker"));
        else if (kind == QLatin1String("qrc"))
            url = QUrl(QStringLiteral("qrc:/images/a01.jpg"));
        else if (kind == QLatin1String("javascript"))
            url =
                QUrl(QStringLiteral("javascript:document.title='marker';document.body.innerText='marker';"));
        else
            url = silent.url(kind);

        WebView view;
        view.resize(375, 667);
        view.show();
        QVERIFY(loadAndWait(view, m_server.url("/page")));
        view.loadRequest(url);
        auto bodyText = [&] {
            return evaluate(view, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
        };
        if (kind == QLatin1String("https")) {
            QVERIFY(waitFor([&] { return silent.connections > 0; }, 10000));
            return;
        }
        if (loads) {
            QVERIFY(waitFor([&] { return view.title() == QLatin1String("marker"); }, 10000));
            return;
        }
        // Nothing is shown, not even the page that was there before.
        QVERIFY(waitFor([&] { return bodyText().isEmpty(); }, 10000));
        QTest::qWait(1000);
        QCOMPARE(bodyText(), QString());
        QVERIFY(view.title() != QLatin1String("marker"));
        QVERIFY(view.url().scheme() != url.scheme());
        QCOMPARE(silent.connections, 0);
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("notarycallback")); }

    // A PDF document shows as its pages alone: the letters at the top left, white paper across the
    // whole width and nothing else, no tool bar or side column.
    void pdfShowsItsPagesAlone()
    {
        WebView view;
        view.resize(375, 667);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy finished(&view, &WebView::navigationFinished);
        QList<bool> shownAt; // at each progress report, whether the document was in sight
        connect(&view, &WebView::estimatedProgressChanged, this,
                [&](double p) { shownAt << (p == 1.0 && view.isShowingPdf()); });
        view.loadRequest(m_server.url("/doc.pdf"));
        QVERIFY(waitFor([&] { return !finished.isEmpty(); }));
        QCOMPARE(finished.constFirst().value(0).toUrl(), m_server.url("/doc.pdf"));
        // The bar reaches its end once the document is there, and only then.
        QCOMPARE(view.estimatedProgress(), 1.0);
        QVERIFY(shownAt.constLast());
        QCOMPARE(shownAt.count(true), 1);
        QVERIFY(view.isShowingPdf());
        QVERIFY(waitFor([&] { return !inkBox(grabbed(&view)).isEmpty(); }));
        const QImage image = grabbed(&view);
        const QRect ink = inkBox(image);
        // 24-point letters 72 points from the left of a 595-point page, near its top.
        const qreal scale = 375.0 / 595;
        QVERIFY2(qAbs(ink.left() - HandWrittenPdf::kTextLeft * scale) <= 3, qPrintable(QString::number(ink.left())));
        QVERIFY2(qAbs(ink.top() - HandWrittenPdf::kTextTop * scale) <= 3, qPrintable(QString::number(ink.top())));
        QVERIFY(ink.height() < 24);
        QCOMPARE(strayPixels(image, ink.adjusted(-2, -2, 2, 2)), 0);
        screenshot(&view, QStringLiteral("webview-pdf"));
    }

    // What the engine does not show itself is a PDF by its type, or by its first bytes when the server
    // calls it generic data; anything else, and a PDF that cannot be read, is an empty white page. The
    // view goes on to the next document either way.
    void documentsThatAreNoPage_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("pdf");
        const QByteArray pdf = HandWrittenPdf::pages({QStringLiteral("Document")});
        QTest::newRow("PDF") << QByteArray("application/pdf") << pdf << true;
        QTest::newRow("PDF with parameters") << QByteArray("Application/PDF; name=a.pdf") << pdf << true;
        QTest::newRow("PDF sent as generic data") << QByteArray("application/octet-stream") << pdf << true;
        QTest::newRow("PDF sent without a type") << QByteArray() << pdf << true;
        QTest::newRow("PDF sent under another type") << QByteArray("application/zip") << pdf << false;
        QTest::newRow("generic data, not a PDF") << QByteArray("application/octet-stream")
                                                 << QByteArray("PK\x03\x04 not a pdf") << false;
        QTest::newRow("says PDF, is a page") << QByteArray("application/pdf") << html("<p>hello</p>") << false;
        QTest::newRow("damaged PDF") << QByteArray("application/pdf") << HandWrittenPdf::damaged() << false;
        QTest::newRow("password-protected PDF") << QByteArray("application/pdf") << HandWrittenPdf::locked()
                                                << false;
        QTest::newRow("empty body") << QByteArray("application/pdf") << QByteArray() << false;
    }
    void documentsThatAreNoPage()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(bool, pdf);
        m_server.route("/document", {type, body, {}});
        WebView view;
        view.resize(375, 667);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A page with letters in sight first: an empty page is then seen to replace it.
        m_server.route("/letters", {"text/html; charset=utf-8",
                                    html("<p style=\"font-size:40px; margin:0\">WWWWWWWW</p>"), {}});
        QVERIFY(showAndWait(view, m_server.url("/letters")));
        QVERIFY(waitFor([&] { return !inkBox(grabbed(&view)).isEmpty(); }));

        QSignalSpy finished(&view, &WebView::navigationFinished);
        view.loadRequest(m_server.url("/document"));
        QVERIFY(waitFor([&] { return view.isShowingPdf() && view.estimatedProgress() == 1.0; }));
        if (pdf) {
            QCOMPARE(finished.count(), 1);
            QVERIFY(waitFor([&] { return !inkBox(grabbed(&view)).isEmpty(); }));
            QCOMPARE(view.pdfView()->pageCount(), 1);
        } else {
            QCOMPARE(finished.count(), 0);
            QCOMPARE(view.pdfView()->pageCount(), 0);
            QVERIFY(waitPast(300));
            QCOMPARE(strayPixels(grabbed(&view), QRect()), 0);
        }

        // The next page shows as usual.
        QVERIFY(showAndWait(view, m_server.url("/page")));
        QVERIFY(!view.isShowingPdf());
        QCOMPARE(evaluate(view, QStringLiteral("document.body.innerText")).toString().trimmed(), QStringLiteral("hello"));
    }

    // A load asked for while the engine empties its page under a PDF document that has just come still
    // shows its page.
    void loadWhileThePageUnderAPdfIsEmptied()
    {
        WebView view;
        view.resize(375, 667);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QUrl page = m_server.url("/page");
        QList<QUrl> finished;
        connect(&view, &WebView::navigationFinished, this, [&](const QUrl &url) { finished << url; });
        // The engine's next load once the document is there is the emptying of its page.
        connect(view.page(), &QWebEnginePage::loadStarted, this, [&] {
            if (finished.size() == 1 && view.isShowingPdf())
                view.loadRequest(page);
        });
        view.loadRequest(m_server.url("/doc.pdf"));
        QVERIFY(waitFor([&] { return finished.size() == 2; }));
        QCOMPARE(finished, (QList<QUrl>{m_server.url("/doc.pdf"), page}));
        QVERIFY(!view.isShowingPdf());
        QCOMPARE(view.estimatedProgress(), 1.0);
        QCOMPARE(evaluate(view, QStringLiteral("document.body.innerText")).toString().trimmed(), QStringLiteral("hello"));
    }

    // A view closed just as its navigation turns into the document's download leaves that download
    // behind, its page gone; another view asking for the same document shows it, and nothing asks the
    // gone page for anything.
    void documentOfAClosedView()
    {
        const QUrl url = m_server.url("/doc.pdf");
        WebView view;
        view.resize(375, 667);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy finished(&view, &WebView::navigationFinished);
        auto *closed = new WebView;
        // The navigation has stopped for the download, which the engine reports a moment later.
        connect(closed->page(), &QWebEnginePage::loadingChanged, this, [&](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
                QTimer::singleShot(0, closed, [&] {
                    delete closed;
                    closed = nullptr;
                    view.loadRequest(url);
                });
            }
        });
        closed->loadRequest(url);
        QVERIFY(waitFor([&] { return !finished.isEmpty(); }));
        QVERIFY(!closed);
        QVERIFY(waitFor([&] { return !inkBox(grabbed(&view)).isEmpty(); }));
    }

    // A document of 300 pages scrolled from top to bottom costs a few screenfuls of images, not its pages.
    void longDocumentKeepsMemoryBounded()
    {
        WebView view;
        view.resize(768, 1024);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy finished(&view, &WebView::navigationFinished);
        PdfDocumentView *pdf = view.pdfView();
        QSignalSpy drawn(pdf, &PdfDocumentView::pagesDrawn);
        view.loadRequest(m_server.url("/pages.pdf"));
        QVERIFY(waitFor([&] { return !finished.isEmpty(); }));
        QCOMPARE(pdf->pageCount(), 300);
        ScrollView *scroll = pdf->scrollView();
        const qreal bottom = scroll->contentSize().height() - scroll->height();
        QVERIFY(bottom > 300 * 1000);
        QVERIFY(waitFor([&] { return !drawn.isEmpty(); }));
        const qint64 screenful = 768LL * 1024 * 4;
        const qint64 residentBefore = residentBytes();
        qint64 most = 0;
        for (qreal y = 512; y < bottom + 512; y += 512) {
            drawn.clear();
            scroll->setContentOffset(QPointF(0, std::min(y, bottom)));
            QVERIFY2(waitFor([&] { return !drawn.isEmpty(); }), qPrintable(QString::number(y)));
            most = std::max(most, pdf->cachedBytes());
        }
        QVERIFY2(most <= 4 * screenful, qPrintable(QString::number(most)));
        // Resident memory grew by far less than the 300 pages' images (about 1 GB) would take.
        const qint64 grown = residentBytes() - residentBefore;
        QVERIFY2(grown < 150LL * 1024 * 1024, qPrintable(QString::number(grown)));
        // The last page is in sight, with its letters.
        QCOMPARE(scroll->contentOffset().y(), bottom);
        QVERIFY(!inkBox(grabbed(&view)).isEmpty());
    }

private:
    PageServer m_server;
    QList<QUrl> m_desktopOpened;
};

PADSIGN_TEST_MAIN(tst_WebView)
#include "tst_WebView.moc"
