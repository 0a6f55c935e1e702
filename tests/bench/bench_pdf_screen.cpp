// A PDF document on the document screens' web view (768 x 1024, the pad): the time from the load request
// to the first page drawn, against a bare QPdfDocument reading the same file and drawing its first page
// at the same size. Medians over repeated runs, for a one-page file whose font is not embedded and a
// 50-page file, twice: warm (every run in one process, PDFium and its fonts ready) and cold (each run
// the first document of a process of its own). With --viewer it also times the web engine's own PDF
// viewer on the same files (seconds each). Prints the times; run it by hand, it is not a test.

#include "devserver/HttpStandIn.h"
#include "platform/web/PdfDocumentView.h"
#include "platform/web/WebView.h"
#include "support/HandWrittenPdf.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <algorithm>
#include <cstdio>

using namespace TestSupport;

namespace {

const QSize kScreen(768, 1024);
constexpr int kRuns = 15;
constexpr int kColdRuns = 5;
constexpr int kViewerRuns = 3;

struct Sample
{
    QString name;
    QString path; // on the stand-in
    QByteArray bytes;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// QPdfDocument alone: read the file and draw its first page at the view's width.
double bareMs(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    QPdfDocument document;
    document.load(file);
    const QSizeF page = document.pagePointSize(0);
    const QSize size(kScreen.width(), qRound(kScreen.width() * page.height() / page.width()));
    const QImage image = document.render(0, size);
    if (image.isNull())
        qFatal("the bare render failed");
    return double(timer.nsecsElapsed()) / 1e6;
}

// The web view: from the load request to the first paint that has every part in sight drawn.
double screenMs(WebView &view, const QUrl &url)
{
    // The view may still show the document before: only a paint after this one's arrival counts.
    bool arrived = false;
    qint64 drawnAt = -1;
    QElapsedTimer timer;
    const QMetaObject::Connection finished =
        QObject::connect(&view, &WebView::navigationFinished, [&] { arrived = true; });
    const QMetaObject::Connection drawn = QObject::connect(view.pdfView(), &PdfDocumentView::pagesDrawn, [&] {
        if (arrived && drawnAt < 0)
            drawnAt = timer.nsecsElapsed();
    });
    timer.start();
    view.loadRequest(url);
    const bool ok = waitFor([&] { return drawnAt >= 0; }, 20000);
    QObject::disconnect(finished);
    QObject::disconnect(drawn);
    if (!ok)
        qFatal("the document was not drawn");
    return double(drawnAt) / 1e6;
}

// The engine's viewer: from the load request until the page's black letters show.
double viewerMs(QWebEngineView &view, const QUrl &url)
{
    view.load(QUrl(QStringLiteral("about:blank")));
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    view.load(url);
    auto lettersShow = [&] {
        const QImage image = view.grab().toImage();
        for (int y = 60; y < image.height() / 2; y += 2) {
            for (int x = image.width() / 3; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
                    return true;
            }
        }
        return false;
    };
    if (!waitFor(lettersShow, 180000))
        qFatal("the viewer did not draw the page");
    return double(timer.nsecsElapsed()) / 1e6;
}

// This program again, as a process of its own with the arguments: the time it printed.
double coldMs(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // The stand-in answers from this process's event loop meanwhile.
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 120000) ||
        process.exitCode() != 0)
        qFatal("the cold run failed");
    return process.readAllStandardOutput().trimmed().toDouble();
}

// Shows a view as the screen does and prints how long its first document took.
int coldScreen(const QUrl &url)
{
    WebView view;
    view.resize(kScreen);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    // The engine itself has started when the screen shows.
    QSignalSpy started(&view, &WebView::navigationFinished);
    view.loadRequest(QUrl(QStringLiteral("about:blank")));
    if (!started.wait(20000))
        return 1;
    std::printf("%.1f\n", screenMs(view, url));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--cold-bare")) {
        std::printf("%.1f\n", bareMs(arguments.at(2)));
        return 0;
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--cold-screen"))
        return coldScreen(QUrl(arguments.at(2)));
    const bool withViewer = arguments.contains(QStringLiteral("--viewer"));

    HttpStandIn server;
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("the stand-in could not listen");
    const QList<Sample> samples = {
        {QStringLiteral("one page, font not embedded"), QStringLiteral("/bench/one.pdf"),
         HandWrittenPdf::pages({QStringLiteral("Work order 12345 - vehicle handover record")})},
        {QStringLiteral("50 pages"), QStringLiteral("/bench/fifty.pdf"), HandWrittenPdf::numberedPages(50)}};
    QTemporaryDir files;
    for (const Sample &sample : samples) {
        server.script(sample.path, HttpStandIn::Reply::raw(sample.bytes, "application/pdf"));
        QFile file(files.filePath(sample.path.section(QLatin1Char('/'), -1)));
        if (!file.open(QIODevice::WriteOnly) || file.write(sample.bytes) != sample.bytes.size())
            qFatal("could not write the sample");
    }

    WebView view;
    view.resize(kScreen);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        qFatal("the window did not show");

    std::printf("%-30s %14s %14s %8s\n", "warm: document", "screen (ms)", "bare (ms)", "ratio");
    for (const Sample &sample : samples) {
        const QString file = files.filePath(sample.path.section(QLatin1Char('/'), -1));
        const QUrl url(server.baseUrl() + sample.path);
        // One of each first: the engine's process, PDFium and the fonts start once.
        screenMs(view, url);
        bareMs(file);
        QList<double> screen;
        QList<double> bare;
        for (int run = 0; run < kRuns; ++run) {
            screen << screenMs(view, url);
            bare << bareMs(file);
        }
        std::printf("%-30s %14.1f %14.1f %8.2f\n", qPrintable(sample.name), median(screen), median(bare),
                    median(screen) / median(bare));
        std::fflush(stdout);
    }

    std::printf("\n%-30s %14s %14s %8s\n", "cold: document", "screen (ms)", "bare (ms)", "ratio");
    for (const Sample &sample : samples) {
        const QString file = files.filePath(sample.path.section(QLatin1Char('/'), -1));
        const QString url = server.baseUrl() + sample.path;
        QList<double> screen;
        QList<double> bare;
        for (int run = 0; run < kColdRuns; ++run) {
            screen << coldMs({QStringLiteral("--cold-screen"), url});
            bare << coldMs({QStringLiteral("--cold-bare"), file});
        }
        std::printf("%-30s %14.1f %14.1f %8.2f\n", qPrintable(sample.name), median(screen), median(bare),
                    median(screen) / median(bare));
        std::fflush(stdout);
    }

    if (withViewer) {
        QWebEngineView viewer;
        viewer.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        viewer.settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        viewer.resize(kScreen);
        viewer.show();
        std::printf("\n%-30s %14s\n", "document", "engine viewer (ms)");
        for (const Sample &sample : samples) {
            QList<double> times;
            for (int run = 0; run < kViewerRuns; ++run)
                times << viewerMs(viewer, QUrl(server.baseUrl() + sample.path));
            std::printf("%-30s %14.1f\n", qPrintable(sample.name), median(times));
            std::fflush(stdout);
        }
    }
    return 0;
}
