/*
 * Checks that UIImageViewExtension::getImageWithURL leaves an ImageView showing its current image,
 * not the placeholder, and never connects to the local server named in the URL.
 */
#include "category/UIImageViewExtension.h"
#include "platform/widgets/ImageView.h"
#include "support/TestSupport.h"

#include <QTcpServer>

using namespace TestSupport;

class tst_UIImageViewExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Neither the placeholder nor anything from the address ever shows, and nothing is asked.
    void getImageWithURLDoesNothing()
    {
        QTcpServer server;
        // Listening on a free local port lets the test notice any request made to the URL.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QImage shown(4, 4, QImage::Format_RGB32);
        shown.fill(Qt::green);
        QImage placeholder(4, 4, QImage::Format_RGB32);
        placeholder.fill(Qt::red);
        ImageView view;
        view.setImage(shown);
        UIImageViewExtension::getImageWithURL(
            &view, QUrl(QStringLiteral("http://127.0.0.1:%1/page.png").arg(server.serverPort())),
            placeholder);
        QCOMPARE(view.image(), shown);
        // Waits 300 ms for a connection that must not come, then checks the image again in case it
        // changed later.
        QVERIFY(!server.waitForNewConnection(300));
        QCOMPARE(view.image(), shown);
    }
};

PADSIGN_TEST_MAIN(tst_UIImageViewExtension)
#include "tst_UIImageViewExtension.moc"
