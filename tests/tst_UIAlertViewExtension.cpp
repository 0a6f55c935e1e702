/*
 * Tests UIAlertViewExtension::showAlertViewWithTitle and the AlertController it presents. The
 * cancel title becomes action 0 and the further titles follow it. Tapping an action runs the
 * cancel block, or the dismiss block with the further title's index counted from 0, and the tap
 * closes the alert. confirm opens the alert the screens use and logs each block with a tag.
 * presented tells which controller lies above the root, or null when none does. Further tests
 * cover stacked alerts, absent blocks, taps beside the card, hostile text and the card's layout on
 * pad and phone.
 */
#include "category/UIAlertViewExtension.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Window.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"

#include <QLabel>

using namespace TestSupport;

// Registers Device::Profile with the meta-type system so it can be a column of look's data.
Q_DECLARE_METATYPE(Device::Profile)

namespace {

// Opens the confirmation alert the screens use; its blocks write what ran into log, tagged.
std::shared_ptr<AlertController> confirm(const QString &tag, QStringList *log,
                                         const QStringList &others = {QStringLiteral("确定")})
{
    // The dismiss block logs the index it is given and the cancel block just the tag, so a log
    // shows which block ran and for which alert.
    return UIAlertViewExtension::showAlertViewWithTitle(
        QStringLiteral("提示"), QStringLiteral("是否确认签署文件？"), QStringLiteral("取消"), others,
        [tag, log](qint64 index) { log->append(tag + QStringLiteral(":dismiss:") + QString::number(index)); },
        [tag, log] { log->append(tag + QStringLiteral(":cancel")); });
}

ViewController *presented(const AppHarness &app)
{
    // When nothing is presented, the top controller is the root's; it is mapped to null so a
    // dismissed alert compares equal to nullptr.
    return AlertController::topPresentedController() == app.window()->rootViewController()
               ? nullptr
               : AlertController::topPresentedController();
}

} // namespace

class tst_UIAlertViewExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneAlert_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("确定 runs dismiss with 0")
            << QStringList{"确定"} << "确定" << QStringList{"a:dismiss:0"};
        QTest::newRow("取消 runs cancel only") << QStringList{"确定"} << "取消" << QStringList{"a:cancel"};
        // With further titles 一 and 二, the actions are cancel at 0, 一 at 1 and 二 at 2, and tapping
        // 二 logs dismiss with 1: indexes count further titles only.
        QTest::newRow("second further title is 1")
            << QStringList{"一", "二"} << "二" << QStringList{"a:dismiss:1"};
    }
    void oneAlert()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, tapped);
        QFETCH(QStringList, expected);
        AppHarness app;
        QStringList log;
        auto alert = confirm("a", &log, others);
        QCOMPARE(presented(app), alert.get());
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->message(), QStringLiteral("是否确认签署文件？"));
        // There is one action more than the further titles, because the cancel title comes first
        // at index 0.
        QCOMPARE(alert->numberOfActions(), int(others.size()) + 1);
        QCOMPARE(alert->actionTitle(0), QStringLiteral("取消"));
        QCOMPARE(alert->cancelButtonIndex(), 0);

        Button *button = nullptr;
        for (int i = 0; i < alert->numberOfActions(); ++i) {
            if (alert->actionTitle(i) == tapped)
                button = alert->actionButton(i);
        }
        QVERIFY(button && button->isVisible());
        tap(button);
        QCOMPARE(log, expected);
        // A tap on any action also closes the alert.
        QCOMPARE(presented(app), nullptr);
    }

    void latestCallOwnsTheBlocks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("confirm both") << "确定"
                                      << "确定" << QStringList{"b:dismiss:0", "b:dismiss:0"};
        QTest::newRow("confirm then cancel the older") << "确定"
                                                       << "取消" << QStringList{"b:dismiss:0", "b:cancel"};
        QTest::newRow("cancel both") << "取消"
                                     << "取消" << QStringList{"b:cancel", "b:cancel"};
    }
    void latestCallOwnsTheBlocks()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, expected);
        AppHarness app;
        QStringList log;
        auto older = confirm("a", &log);
        auto newer = confirm("b", &log);
        // The newer alert lies over the older one.
        QCOMPARE(presented(app), newer.get());
        // The newer alert is presented from the older one, not from the root.
        QCOMPARE(older->presentedViewController(), newer.get());

        auto buttonFor = [](AlertController *alert, const QString &title) {
            // With one further title, cancel is action 0 and the other is action 1.
            return alert->actionButton(title == QStringLiteral("取消") ? 0 : 1);
        };
        tap(buttonFor(newer.get(), first));
        // Closing the newer alert uncovers the older one.
        QCOMPARE(presented(app), older.get());
        tap(buttonFor(older.get(), second));
        QCOMPARE(presented(app), nullptr);
        // Every entry carries tag b: the older alert's buttons run the blocks passed with the
        // latest call, not its own.
        QCOMPARE(log, expected);
    }

    void blocksMayBeAbsent()
    {
        AppHarness app;
        // With both blocks empty, tapping still closes the alert.
        auto alert = UIAlertViewExtension::showAlertViewWithTitle("提示", "m", "取消", {"确定"}, {}, {});
        tap(alert->actionButton(1));
        QCOMPARE(presented(app), nullptr);
    }

    void touchBesideTheCardReachesNothing()
    {
        AppHarness app;
        auto *behind = new Button(app.window());
        behind->setGeometry(10, 10, 100, 50);
        behind->show();
        behind->lower();
        behind->raise();
        int clicks = 0;
        connect(behind, &Button::clicked, this, [&clicks] { ++clicks; });
        tap(behind);
        // The button is on top of its siblings and takes taps before any alert is shown.
        QCOMPARE(clicks, 1);
        QStringList log;
        auto alert = confirm("a", &log);
        tap(behind);
        QCOMPARE(clicks, 1);
        // With the alert up, a tap where the button lies neither clicks it nor runs a block, and
        // the alert stays presented.
        QVERIFY(log.isEmpty());
        QCOMPARE(presented(app), alert.get());
    }

    void oneButtonAlert()
    {
        AppHarness app;
        int ran = 0;
        auto alert = AlertController::alertControllerWithTitle("提示", "共2份文件需要您的签署");
        alert->addAction("我知道了", AlertController::ActionStyle::Cancel, [&ran] { ++ran; });
        app.window()->rootViewController()->presentViewController(alert, true);
        QCOMPARE(presented(app), alert.get());
        Button *button = alert->actionButton(0);
        QVERIFY(button && button->isVisible());
        // A single action spans the card, which look measures at 270 wide.
        QCOMPARE(button->width(), 270);
        tap(button);
        QCOMPARE(ran, 1);
        QCOMPARE(presented(app), nullptr);
    }

    // A title or message from a server's reply is drawn as its characters.
    void textsAreNotMarkup_data() { addHostileTextRows(); }
    void textsAreNotMarkup()
    {
        QFETCH(QString, hostile);
        AppHarness app;
        auto alert = AlertController::alertControllerWithTitle(hostile, hostile);
        alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Cancel);
        app.window()->rootViewController()->presentViewController(alert, false);
        // The labels are checked only once the alert's button is shown.
        QVERIFY(waitFor([&] { return alert->actionButton(0) && alert->actionButton(0)->isVisible(); }));
        VERIFY_NO_FAULT(labelFault(find<QLabel>(alert.get(), "alertTitle"), hostile));
        VERIFY_NO_FAULT(labelFault(find<QLabel>(alert.get(), "alertMessage"), hostile));
        // Both labels must show the hostile text as its characters, and the card's image must show
        // no drawn markup.
        VERIFY_NO_FAULT(markupDrawn(find(alert.get(), "alertCard")->grab().toImage()));
        // The alert is tapped closed before the test ends.
        tap(alert->actionButton(0));
    }

    void look_data()
    {
        QTest::addColumn<Device::Profile>("profile");
        QTest::addColumn<QString>("name");
        QTest::newRow("pad") << Device::pad() << "alert-confirm-pad";
        QTest::newRow("phone") << Device::phone() << "alert-confirm-phone";
    }
    void look()
    {
        QFETCH(Device::Profile, profile);
        QFETCH(QString, name);
        AppHarness app(profile);
        QStringList log;
        auto alert = confirm("a", &log);
        QWidget *card = find(alert.get(), "alertCard");
        QVERIFY(card);
        const QRectF frame = frameIn(card);
        // The card is 270 wide and centred within a point on the profile's screen, on pad and
        // phone alike.
        QCOMPARE(frame.width(), 270.0);
        QVERIFY(qAbs(frame.center().x() - profile.size.width() / 2) <= 1);
        QVERIFY(qAbs(frame.center().y() - profile.size.height() / 2) <= 1);
        // Cancel on the left, the further button on the right, side by side.
        const QRectF cancel = frameIn(alert->actionButton(0));
        const QRectF ok = frameIn(alert->actionButton(1));
        QVERIFY(cancel.right() < ok.left());
        QCOMPARE(cancel.top(), ok.top());
        QCOMPARE(find<QLabel>(alert.get(), "alertTitle")->text(), QStringLiteral("提示"));
        // One screenshot per profile, under the row's name.
        screenshot(app.window(), name);
        tap(alert->actionButton(0));
    }
};

PADSIGN_TEST_MAIN(tst_UIAlertViewExtension)
#include "tst_UIAlertViewExtension.moc"
