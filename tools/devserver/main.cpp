// padsign-devserver: the dealership server stand-in for demos and manual tests.
//   padsign-devserver --host 127.0.0.1 --port 8080
// Then enter "127.0.0.1:8080" as the server address on the device (staff number 8001, password 123456).
// The push side listens on port 23026 of the same address; the page "/admin" lists the connected pads
// and pushes sample documents to them. The device connects its push channel to the stored address as
// a host name, so push works with an address typed without a port: serve HTTP on port 80 for that.
// --update optional|forced publishes a newer build in the version file, so that the application shows
// its update prompt at launch.

#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "devserver/PushAdmin.h"
#include "devserver/PushServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QHostAddress>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing the sample documents needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("padsign-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the dealership server (HTTP and push)."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("HTTP port (0 = any free port)."),
                                        QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption updateOption(
        QStringLiteral("update"),
        QStringLiteral("Publish a newer build in the version file: optional or forced."),
        QStringLiteral("kind"));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    parser.addOption(updateOption);
    parser.process(app);

    const QHostAddress host(parser.value(hostOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (host.isNull() || !portOk || port > 65535) {
        std::fprintf(stderr, "padsign-devserver: invalid --host or --port\n");
        return 2;
    }
    const QString update = parser.value(updateOption);
    if (!update.isEmpty() && update != QLatin1String("optional") && update != QLatin1String("forced")) {
        std::fprintf(stderr, "padsign-devserver: --update takes optional or forced\n");
        return 2;
    }

    HttpStandIn http;
    if (!http.listen(host, quint16(port))) {
        std::fprintf(stderr, "padsign-devserver: cannot listen on %s:%u: %s\n", qPrintable(host.toString()),
                     port, qPrintable(http.errorString()));
        return 1;
    }
    std::printf("padsign-devserver: HTTP on %s (server address to enter: %s)\n", qPrintable(http.baseUrl()),
                qPrintable(http.serverAddress()));
    if (!update.isEmpty()) {
        http.replies().publishNewerBuild(update == QLatin1String("forced"));
        std::printf("padsign-devserver: version file publishes a newer %s build at <any segment>%s\n",
                    qPrintable(update), DealershipReplies::kVersionFileSuffix);
    }

    PushServer push;
    if (push.listen(host))
        std::printf("padsign-devserver: push on %s:%u, admin page %s/admin\n", qPrintable(host.toString()),
                    unsigned(PushServer::kPort), qPrintable(http.baseUrl()));
    else
        std::fprintf(stderr, "padsign-devserver: no push side, cannot listen on %s:%u: %s\n",
                     qPrintable(host.toString()), unsigned(PushServer::kPort),
                     qPrintable(push.errorString()));
    PushAdmin admin(&http, &push);
    std::fflush(stdout);
    return QGuiApplication::exec();
}
