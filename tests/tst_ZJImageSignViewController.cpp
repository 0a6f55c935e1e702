#include "category/UIAlertViewExtension.h"
#include "common/LZNavigationController.h"
#include "common/STImageVIew.h"
#include "common/SvUDIDTools.h"
#include "devserver/DealershipReplies.h"
#include "devserver/HttpStandIn.h"
#include "network/NetworkModel.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Window.h"
#include "support/ClientReplies.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"
#include "workorders/SignMarkView.h"
#include "workorders/UserDatas.h"
#include "workorders/ZJImageSignViewController.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTimer>

using namespace TestSupport;

namespace {

const QHostAddress kServerAddress(QStringLiteral("127.0.0.153"));
const QString kShowInfo = QStringLiteral("/4s/workorder/zjshowinfo.json");
const QString kSign = QStringLiteral("/4s/workorder/zjsign.json");
const QString kName = QStringLiteral("张伟");
// Above ZJImageSignViewController::kMinimumPressMs, which holdAt compares against, so a default
// hold is recognised as a press. The 350 ms rows use a hold below it.
constexpr int kHoldMs = 850;

// The page rectangle of the two profiles, from the A4 rule: the pad (768 x 1024) is wider than A4,
// the phone (375 x 667) taller.
QRectF expectedPage(bool phone)
{
    if (phone) {
        // Phone: the full width 375 is kept and the height follows A4, 375 × 297 / 210 ≈ 530.36.
        // It is centred vertically from (667 − 530.36) / 2 ≈ 68.32, so the page ends at 598.68.
        const double ph = 375.0 * 297.0 / 210.0;
        return {0, (667.0 - ph) / 2, 375.0, ph};
    }
    // Pad: the full height 1024 is kept and the width is 1024 × 210 / 297 ≈ 724.04. It is centred
    // horizontally from (768 − 724.04) / 2 ≈ 21.98, so the right edge falls at 746.02.
    const double pw = 1024.0 * 210.0 / 297.0;
    return {(768.0 - pw) / 2, 0, pw, 1024.0};
}

QString sixDecimals(double value)
{
    // %f prints six decimals, for example 0.5 becomes "0.500000". The entries' XX and YY are
    // compared against strings built this way.
    return QString::asprintf("%f", value);
}

// Whole-point widget frames may differ from exact design values by rounding.
bool near(const QRectF &actual, const QRectF &expected)
{
    // Positions may be off by half a point and sizes by a whole one, since a size can take the
    // rounding of both its edges.
    return qAbs(actual.x() - expected.x()) <= 0.5 && qAbs(actual.y() - expected.y()) <= 0.5 &&
           qAbs(actual.width() - expected.width()) <= 1.0 && qAbs(actual.height() - expected.height()) <= 1.0;
}

QList<SignMarkView *> marksOn(QWidget *page)
{
    // A null page gives an empty list, so a missing page view from pageViews().value(i) simply
    // counts as no marks.
    return page ? page->findChildren<SignMarkView *>() : QList<SignMarkView *>{};
}

int markCount(ZJImageSignViewController *screen)
{
    int count = 0;
    // Counts only the page views currently built, so marks of a document that is not shown are not
    // counted.
    for (STImageVIew *page : screen->pageViews())
        count += int(marksOn(page).size());
    return count;
}

Button *alertButton(const QString &title)
{
    // Looks only at the top presented controller. With no alert there, or no action of that title,
    // the caller gets null.
    auto *alert = qobject_cast<AlertController *>(AlertController::topPresentedController());
    if (!alert)
        return nullptr;
    for (int i = 0; i < alert->numberOfActions(); ++i) {
        if (alert->actionTitle(i) == title)
            return alert->actionButton(i);
    }
    return nullptr;
}

// A document of the load reply.
QJsonObject document(const QJsonValue &fileId, const QStringList &pages)
{
    // workorder_fileid is taken as a JSON value so tests can give it as a number or as a string.
    // No test checks the title field.
    return {{QStringLiteral("workorder_fileid"), fileId},
            {QStringLiteral("title"), QStringLiteral("ignored")},
            {QStringLiteral("pages"), QJsonArray::fromStringList(pages)}};
}

} // namespace

class tst_ZJImageSignViewController : public QObject
{
    Q_OBJECT
private:
    HttpStandIn m_server;

    QStringList pages(int fileId) const { return DealershipReplies::pageUrls(m_server.baseUrl(), fileId); }

    // The load reply: these documents, in this order.
    // A held reply waits until the test releases it.
    void serveDocuments(const QJsonArray &documents, bool held = false)
    {
        // Result code 0 with the documents under responseData is the success envelope. The
        // malformed rows further down vary each of these parts.
        const HttpStandIn::Reply reply =
            HttpStandIn::Reply::envelope(0, QString(), {{QStringLiteral("responseData"), documents}});
        // A later call for the same path sets what the next load gets; reloadWithFewerDocuments
        // relies on this.
        m_server.script(kShowInfo, held ? reply.held() : reply);
    }

    // Lets the held replies go once the request has come.
    [[nodiscard]] bool releaseDocuments()
    {
        // Waits for the request first, since releasing earlier would find nothing held.
        const bool came = waitFor([&] { return m_server.heldCount() > 0; });
        // Released whether or not the request came. The return value lets the caller's QVERIFY
        // report a request that never arrived.
        m_server.releaseHeld();
        return came;
    }

    // Pushes the signing screen for work order 57 and waits for the first document's page views.
    std::shared_ptr<ZJImageSignViewController> open(AppHarness &app, int expectedPages = -1)
    {
        auto screen = ViewController::make<ZJImageSignViewController>();
        OrderModel order;
        order.orderid = QStringLiteral("57");
        order.car_number = QStringLiteral("粤A10000");
        screen->setOrdermodel(order);
        app.navigation()->pushViewController(screen, false);
        // With the default -1 the caller does its own waiting, as tests with a held or empty reply
        // must. Otherwise it waits for that many page views and for the HUD to go. It warns
        // instead of failing, so the caller's own checks say what went wrong.
        if (expectedPages >= 0 &&
            !waitFor([&] { return screen->pageViews().size() == expectedPages && !hudVisible(); }))
            qWarning("the pages did not appear");
        return screen;
    }

    // Holds the left button down at a point of the window, as an inspector presses a page.
    static void holdAt(AppHarness &app, QPointF point, int holdMs = kHoldMs)
    {
        // Clears any HUD left by an earlier step, so a rejection shown by this hold can be told
        // apart.
        KQHUDDismiss();
        // The release comes from a timer: the loop runs timers in the order they fall due, so a hold
        // shorter than the press's 0.7 s (its timer started before the press) ends before the press
        // is recognised, and a longer one after, however late a busy machine runs them.
        const QObject scope;
        bool released = false;
        const auto releaseNow = [&] {
            release(app.window(), point);
            released = true;
        };
        if (holdMs < ZJImageSignViewController::kMinimumPressMs)
            QTimer::singleShot(holdMs, Qt::PreciseTimer, &scope, releaseNow);
        press(app.window(), point);
        if (holdMs >= ZJImageSignViewController::kMinimumPressMs)
            QTimer::singleShot(holdMs, Qt::PreciseTimer, &scope, releaseNow);
        // Allows 10 s beyond the hold for a slow machine. On timeout it only warns, and the
        // caller's checks fail instead.
        if (!waitFor([&] { return released; }, holdMs + 10000))
            qWarning("the hold did not end");
    }

    // One wheel notch down: the stack pages to the next page and rests.
    static bool nextPage(ZJImageSignViewController *screen)
    {
        // The spy exists before the wheel event, so a rest that comes at once is not missed.
        QSignalSpy rested(screen->scroll(), &ScrollView::didEndDecelerating);
        // -120 is one standard wheel notch, downward.
        wheel(screen->scroll(), QPoint(0, -120));
        return rested.wait(3000);
    }

    static bool switchTo(AppHarness &app, ZJImageSignViewController *screen, const QString &button,
                         int expectedPages)
    {
        Q_UNUSED(app);
        KQHUDDismiss();
        // Waits for the new document's page count. If the current document already has that many
        // views, this returns at once.
        tap(find<Button>(screen, button));
        return waitFor([&] { return screen->pageViews().size() == expectedPages; });
    }

    static bool confirmSubmit(ZJImageSignViewController *screen)
    {
        KQHUDDismiss();
        tap(screen->signbtn());
        // The alert is looked up right after the tap, so it must already be presented. Its button
        // is tapped only once it is visible.
        Button *ok = alertButton(QStringLiteral("确定"));
        if (!ok || !waitFor([ok] { return ok->isVisible(); }))
            return false;
        tap(ok);
        // Returns once the confirmation is tapped; the caller waits for whatever the submit
        // brings.
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        useWiredNetwork();
        // Fails the whole run if the address cannot be bound, since every test talks to this
        // server.
        QVERIFY2(m_server.listen(kServerAddress), qPrintable(m_server.errorString()));
        // The name drawn in each mark, and the userid sent with a submit.
        UserDatas::sharedMemory()->setRealName(kName);
        UserDatas::sharedMemory()->setUserid(QStringLiteral("1001"));
    }
    void init()
    {
        m_server.clearScripts();
        m_server.clearRequests();
        SvUDIDTools::setSocketAddress(m_server.serverAddress());
        // Restores the name, which markShowsTheNameAsText replaces with each hostile row.
        UserDatas::sharedMemory()->setRealName(kName);
        KQHUDDismiss();
    }

    void layout_data() { addDeviceRows(); }
    void layout()
    {
        QFETCH(bool, phone);
        AppHarness app(phone ? Device::phone() : Device::pad());
        const QSizeF size = phone ? QSizeF(375, 667) : QSizeF(768, 1024);
        // Until the reply comes the counter reads "0/0".
        serveDocuments({document(571, pages(571)), document(572, pages(572))}, true);
        auto screen = open(app);
        QVERIFY(waitFor([&] { return screen->isVisible(); }));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("0/0"));
        QVERIFY(app.navigation()->isNavigationBarHidden());
        QVERIFY(screen->prefersStatusBarHidden());
        QCOMPARE(screen->palette().color(QPalette::Window), QColor(Qt::white));

        QVERIFY(near(frameIn(screen->scroll()), QRectF(QPointF(0, 0), size)));
        QVERIFY(screen->scroll()->isPagingEnabled());
        QVERIFY(near(frameIn(find(screen.get(), "backButton")),
                     phone ? QRectF(15, 15, 30, 30) : QRectF(15, 15, 40, 40)));
        // The bottom bar is 35 high on the phone and 50 on the pad, 10 above the bottom edge. On
        // the pad its top is 1024 − 10 − 50 = 964.
        const qreal barHeight = phone ? 35 : 50;
        const qreal barTop = size.height() - 10 - barHeight;
        // Previous, counter and next are each one step wide, side by side with a 1-point gap: on
        // the pad at x 15, 106 and 197.
        const qreal step = phone ? 60 : 90;
        QVERIFY(near(frameIn(find(screen.get(), "bottomBar")), QRectF(0, barTop, size.width(), barHeight)));
        QVERIFY(near(frameIn(find(screen.get(), "previousButton")), QRectF(15, barTop, step, barHeight)));
        QVERIFY(near(frameIn(screen->numlable()), QRectF(15 + step + 1, barTop, step, barHeight)));
        QVERIFY(near(frameIn(find(screen.get(), "nextButton")),
                     QRectF(15 + 2 * step + 2, barTop, step, barHeight)));
        // The sign button keeps a 15 margin on the right, so on the pad it starts at x 768 − 15 −
        // 120 = 633.
        const qreal signWidth = phone ? 90 : 120;
        QVERIFY(near(frameIn(screen->signbtn()),
                     QRectF(size.width() - 15 - signWidth, barTop, signWidth, barHeight)));
        QCOMPARE(find<Button>(screen.get(), "previousButton")->tag(), 1);
        QCOMPARE(find<Button>(screen.get(), "nextButton")->tag(), 2);
        // The activity indicator is a 100 × 100 square centred on the screen.
        QVERIFY(near(frameIn(screen->activityIndicator()),
                     QRectF(size.width() / 2 - 50, size.height() / 2 - 50, 100, 100)));

        // The first document: its three pages stacked, full screen each, no zoom.
        QVERIFY(releaseDocuments());
        QVERIFY(waitFor([&] { return screen->pageViews().size() == 3; }));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/2"));
        // Content is one screen height per page, three pages tall.
        QCOMPARE(screen->scroll()->contentSize(), QSizeF(size.width(), size.height() * 3));
        const QList<STImageVIew *> views = screen->pageViews();
        for (int i = 0; i < views.size(); ++i) {
            QCOMPARE(QRectF(views[i]->geometry()), QRectF(0, size.height() * i, size.width(), size.height()));
            QVERIFY(!views[i]->couldsacled());
            QCOMPARE(views[i]->contentMode(), ImageView::ScaleAspectFit);
        }
        // The page image comes over loopback HTTP: a busy machine may take more than a moment.
        QVERIFY(waitFor([&] { return !views[0]->image().isNull(); }, 20000));
        // By the time the first image is in, the indicator has stopped.
        QVERIFY(!screen->activityIndicator()->isAnimating());

        // Two marks on the first page; each is a hairline box with the name centred on the press.
        const QRectF page = expectedPage(phone);
        // Both points lie well inside the page on either profile. One is a quarter of the page
        // height above its centre. The other is a sixth of the width right of the centre and a
        // fifth of the height below it.
        const QList<QPointF> points = {page.center() - QPointF(0, page.height() / 4),
                                       page.center() + QPointF(page.width() / 6, page.height() / 5)};
        for (const QPointF &point : points)
            holdAt(app, point.toPoint());
        const QList<SignMarkView *> marks = marksOn(views[0]);
        QCOMPARE(marks.size(), 2);
        // tw is the name's advance in the size-20 system font. The mark is tw + 40 wide and 30
        // high, with its left at x − tw / 2 and its top at y − 15. The 30 × 30 delete icon sits
        // inside it at x tw + 10.
        const qreal tw = QFontMetricsF(Font::systemFontOfSize(20)).horizontalAdvance(kName);
        for (int i = 0; i < 2; ++i) {
            const QPointF at = points[i].toPoint();
            QVERIFY(near(QRectF(marks[i]->geometry()), QRectF(at.x() - tw / 2, at.y() - 15, tw + 40, 30)));
            QCOMPARE(marks[i]->label()->text(), kName);
            QVERIFY(near(QRectF(marks[i]->deleteIcon()->geometry()), QRectF(tw + 10, 0, 30, 30)));
            QVERIFY(!marks[i]->deleteIcon()->image().isNull());
        }
        // Lets pending paints finish before the screenshot.
        QTest::qWait(100);
        screenshot(app.window(), phone ? "ZJImageSign-marks-phone" : "ZJImageSign-marks-pad");

        tap(find(screen.get(), "backButton"));
        // Back pops to the single root controller.
        QVERIFY(waitFor([&] { return app.navigation()->viewControllers().size() == 1; }));
    }

    // The inspector's name is drawn in the mark as its own characters, and the box fits those.
    void markShowsTheNameAsText_data() { addHostileTextRows(); }
    void markShowsTheNameAsText()
    {
        QFETCH(QString, hostile);
        // The mark picks up the name set here; init restores kName for the next test.
        UserDatas::sharedMemory()->setRealName(hostile);
        AppHarness app(Device::pad());
        serveDocuments({document(571, pages(571))});
        auto screen = open(app, 3);
        QVERIFY(waitFor([&] { return !screen->pageViews().value(0)->image().isNull(); }));
        const QPoint at = expectedPage(false).center().toPoint();
        holdAt(app, at);
        const QList<SignMarkView *> marks = marksOn(screen->pageViews().value(0));
        QCOMPARE(marks.size(), 1);
        // The expected width uses the hostile text's own advance, so any text the label changes or
        // drops shows up as a size mismatch.
        const qreal tw = QFontMetricsF(Font::systemFontOfSize(20)).horizontalAdvance(hostile);
        QVERIFY(near(QRectF(marks[0]->geometry()), QRectF(at.x() - tw / 2, at.y() - 15, tw + 40, 30)));
        VERIFY_NO_FAULT(labelFault(marks[0]->label(), hostile));
        VERIFY_NO_FAULT(markupDrawn(marks[0]->grab().toImage()));
        VERIFY_NO_FAULT(labelsNotPlainIn(app.window()));
        // The data tag, with blanks turned into hyphens, names each screenshot.
        screenshot(app.window(), QStringLiteral("ZJImageSign-outside-name-%1")
                                     .arg(QTest::currentDataTag())
                                     .replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    // Where a press lands decides whether a mark goes there, and the fractions it records.
    void pressRules_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("accepted");
        // The pad is wider than A4: page 724.04 wide from x 21.98, the whole height.
        QTest::newRow("pad, left margin") << false << QPointF(21, 500) << kHoldMs << false;
        QTest::newRow("pad, just inside the left edge") << false << QPointF(22, 500) << kHoldMs << true;
        QTest::newRow("pad, just inside the right edge") << false << QPointF(746, 500) << kHoldMs << true;
        // The right edge is at 21.98 + 724.04 = 746.02, so 746 is in and 747 is out.
        QTest::newRow("pad, right margin") << false << QPointF(747, 500) << kHoldMs << false;
        // y 4 gives YY = (4 − 15) / 1024 ≈ "-0.010742": accepted, with a negative fraction.
        QTest::newRow("pad, top within 15") << false << QPointF(400, 4) << kHoldMs << true;
        QTest::newRow("pad, near the bottom") << false << QPointF(400, 1020) << kHoldMs << true;
        // 350 ms is below the minimum press, so nothing is recorded and no HUD appears.
        QTest::newRow("pad, short press") << false << QPointF(400, 500) << 350 << false;
        // The phone is taller than A4: page 530.36 high from y 68.32, the whole width.
        QTest::newRow("phone, top margin") << true << QPointF(200, 68) << kHoldMs << false;
        QTest::newRow("phone, just inside the top edge") << true << QPointF(200, 69) << kHoldMs << true;
        // y 80 gives YY = (80 − 15 − 68.32) / 530.36 ≈ "-0.006260".
        QTest::newRow("phone, within 15 of the top") << true << QPointF(200, 80) << kHoldMs << true;
        QTest::newRow("phone, just inside the bottom edge") << true << QPointF(200, 598) << kHoldMs << true;
        // The page ends at 68.32 + 530.36 = 598.68, so 598 is in and 599 is out.
        QTest::newRow("phone, bottom margin") << true << QPointF(200, 599) << kHoldMs << false;
        // The phone page spans the full width, so x 1 is inside.
        QTest::newRow("phone, left edge of the screen") << true << QPointF(1, 300) << kHoldMs << true;
        QTest::newRow("phone, short press") << true << QPointF(200, 300) << 350 << false;
    }
    void pressRules()
    {
        QFETCH(bool, phone);
        QFETCH(QPointF, point);
        QFETCH(int, holdMs);
        QFETCH(bool, accepted);
        AppHarness app(phone ? Device::phone() : Device::pad());
        serveDocuments({document(571, pages(571))});
        auto screen = open(app, 3);
        holdAt(app, point, holdMs);
        if (!accepted) {
            QCOMPARE(screen->updatearry().size(), 0);
            QCOMPARE(markCount(screen.get()), 0);
            // Only a hold long enough to be recognised shows the rejection text; a short one shows
            // no HUD at all.
            if (holdMs >= kHoldMs) {
                QCOMPARE(hudForm(), ProgressHUD::Form::Info);
                QCOMPARE(hudText(), QStringLiteral("签名位置超出界限"));
            } else {
                QVERIFY(!hudVisible());
            }
            return;
        }
        QVERIFY(!hudVisible());
        QCOMPARE(screen->updatearry().size(), 1);
        // Each entry holds the shown document's file id and the page index as text. XX and YY are
        // six-decimal fractions of the page, with YY taken at the mark's top, 15 above the press.
        // For the pad point (746, 500): XX = (746 − 21.98) / 724.04 ≈ "0.999972", and YY = 485 /
        // 1024 ≈ "0.473633".
        const ZJImageSignViewController::MarkEntry &entry = screen->updatearry().first();
        const QRectF page = expectedPage(phone);
        QCOMPARE(entry.workorder_fileid, QJsonValue(571));
        QCOMPARE(entry.numpage, QStringLiteral("0"));
        QCOMPARE(entry.XX, sixDecimals((point.x() - page.left()) / page.width()));
        QCOMPARE(entry.YY, sixDecimals((point.y() - 15 - page.top()) / page.height()));
        // Within 15 of the page's top the mark's top edge lies above it.
        QCOMPARE(entry.YY.startsWith(QLatin1Char('-')), point.y() - 15 < page.top());
        QCOMPARE(marksOn(screen->pageViews().first()).size(), 1);
        // The entry keeps a pointer to the mark view it made on page 0.
        QCOMPARE(entry.signview.data(), marksOn(screen->pageViews().first()).first());

        // Holding on past the minimum adds nothing more: one mark per press.
        KQHUDDismiss();
        press(app.window(), point);
        // 1.8 s is more than twice the minimum press, yet only one more entry appears.
        QTest::qWait(1800);
        release(app.window(), point);
        QCOMPARE(screen->updatearry().size(), 2);
    }

    // A long press on a control of the screen is a press on the page, not a tap on the control: the
    // control does nothing (no switch, no confirmation, no pop), and the mark follows the page rule.
    // The pad's page reaches the back button and the bar; the phone's page lies between them.
    void longPressOnAControl_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("finger");
        // Sixteen rows: two profiles, four controls, and mouse or finger.
        for (bool phone : {false, true}) {
            for (const char *control : {"nextButton", "previousButton", "signbtn", "backButton"}) {
                for (bool finger : {false, true}) {
                    QTest::addRow("%s, %s, %s", phone ? "phone" : "pad", control, finger ? "finger" : "mouse")
                        << phone << QString::fromLatin1(control) << finger;
                }
            }
        }
    }
    void longPressOnAControl()
    {
        QFETCH(bool, phone);
        QFETCH(QString, control);
        QFETCH(bool, finger);
        // Static, so a single touch device is created and shared by all rows.
        static QPointingDevice *touchScreen = QTest::createTouchDevice();
        AppHarness app(phone ? Device::phone() : Device::pad());
        // The middle one of three documents: "上一篇" and "下一篇" would each switch.
        serveDocuments({document(571, pages(571)), document(572, pages(572)), document(573, pages(573))});
        auto screen = open(app, 3);
        // Moves to the middle document first, so a previous or next that wrongly fired would
        // change current from 1.
        QVERIFY(switchTo(app, screen.get(), "nextButton", 2));
        QCOMPARE(screen->current(), 1);
        auto *button = find<Button>(screen.get(), control);
        QVERIFY(button && button->isVisible());
        const QRectF frame = frameIn(button);
        const QPoint at = frame.center().toPoint();
        // On the pad each control's centre lies on the page. On the phone they sit in the margins
        // above 68.32 and below 598.68: the back button's centre is at y 30, and the bar's at 622
        // + 17.5 = 639.5.
        const bool inside = ZJImageSignViewController::isInsidePage(at, QSizeF(app.window()->size()));
        QCOMPARE(inside, !phone);

        KQHUDDismiss();
        QWindow *window = app.window()->windowHandle();
        if (finger)
            QTest::touchEvent(window, touchScreen).press(0, at, window);
        else
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        // The press is held until the screen has answered, with an entry or the rejection text.
        // Only then is it released, so the release comes after recognition however slow the
        // machine.
        QVERIFY(waitFor([&] {
            return !screen->updatearry().isEmpty() || hudText() == QStringLiteral("签名位置超出界限");
        }));
        if (finger)
            QTest::touchEvent(window, touchScreen).release(0, at, window);
        else
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);

        // Nothing a tap on the control would do has happened: same document, same counter, no push
        // or pop, and no alert.
        QCOMPARE(screen->current(), 1);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/3"));
        QCOMPARE(app.navigation()->topViewController(), screen.get());
        QCOMPARE(app.navigation()->viewControllers().size(), qsizetype(2));
        QCOMPARE(qobject_cast<AlertController *>(AlertController::topPresentedController()), nullptr);
        if (inside) {
            QVERIFY(!hudVisible());
            QCOMPARE(screen->updatearry().size(), qsizetype(1));
            const ZJImageSignViewController::MarkEntry &entry = screen->updatearry().first();
            const QRectF page = expectedPage(phone);
            QCOMPARE(entry.workorder_fileid, QJsonValue(572));
            QCOMPARE(entry.XX, sixDecimals((at.x() - page.left()) / page.width()));
            QCOMPARE(entry.YY, sixDecimals((at.y() - 15 - page.top()) / page.height()));
            QCOMPARE(markCount(screen.get()), 1);
        } else {
            QCOMPARE(hudForm(), ProgressHUD::Form::Info);
            QCOMPARE(hudText(), QStringLiteral("签名位置超出界限"));
            QCOMPARE(screen->updatearry().size(), qsizetype(0));
            QCOMPARE(markCount(screen.get()), 0);
        }
        // The button must not be left drawn as pressed.
        QVERIFY(!button->isDown());
    }

    void fractionsUseAPointWhateverTheLocale()
    {
        // The default locale is saved so it can be restored before comparing.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Both Qt's default locale and the C library's numeric locale write a comma as the decimal
        // sign in German.
        setlocale(LC_NUMERIC, "de_DE.UTF-8");
        AppHarness app;
        serveDocuments({document(571, pages(571))});
        auto screen = open(app, 3);
        holdAt(app, QPointF(300, 300));
        // Restored before sixDecimals runs, so the expected string is built with a point.
        setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(before);
        QCOMPARE(screen->updatearry().size(), 1);
        const QRectF page = expectedPage(false);
        QCOMPARE(screen->updatearry().first().XX, sixDecimals((300 - page.left()) / page.width()));
        // Guards against both sides agreeing on a comma.
        QVERIFY(screen->updatearry().first().XX.contains(QLatin1Char('.')));
    }

    // Marks on two documents travel in one text, in placing order, each with its document's id as the
    // load reply typed it; a successful submit reloads without marks at the same document.
    void submitMarksOfTwoDocuments()
    {
        AppHarness app;
        // 901 as a number and "902" as a string; the submitted JSON must keep each in the type it
        // came in.
        serveDocuments({document(901, pages(571)), document(QStringLiteral("902"), pages(572))});
        auto screen = open(app, 3);
        const QRectF page = expectedPage(false);
        holdAt(app, QPointF(100, 200));
        // A wheel notch moves to page 1 of the first document before the second mark.
        QVERIFY(nextPage(screen.get()));
        QCOMPARE(screen->currentPage(), 1);
        holdAt(app, QPointF(600, 900));
        QVERIFY(switchTo(app, screen.get(), "nextButton", 2));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        QCOMPARE(screen->currentPage(), 0);
        // y 10 lies within 15 of the top, so this entry's y is (10 − 15) / 1024 ≈ "-0.004883".
        holdAt(app, QPointF(384, 10));
        QCOMPARE(screen->updatearry().size(), 3);

        QVERIFY(confirmSubmit(screen.get()));
        // A second load request is the reload that follows a successful submit; the sign request
        // has been recorded by then.
        QVERIFY(waitFor([&] { return m_server.requests(kShowInfo).size() == 2; }));
        const QList<HttpStandIn::Request> signs = m_server.requests(kSign);
        QCOMPARE(signs.size(), 1);
        QCOMPARE(signs[0].method, QByteArray("POST"));
        QCOMPARE(signs[0].field("workorder_id"), QStringLiteral("57"));
        QCOMPARE(signs[0].field("userid"), QStringLiteral("1001"));
        auto x = [&](qreal v) { return sixDecimals((v - page.left()) / page.width()); };
        auto y = [&](qreal v) { return sixDecimals((v - 15 - page.top()) / page.height()); };
        // Entries appear in placing order. pagenum, x and y are strings, and each workorder_fileid
        // keeps its JSON type from the load reply.
        const QString expected =
            QStringLiteral("{\"signconfigs\":["
                           "{\"pagenum\":\"0\",\"workorder_fileid\":901,\"x\":\"%1\",\"y\":\"%2\"},"
                           "{\"pagenum\":\"1\",\"workorder_fileid\":901,\"x\":\"%3\",\"y\":\"%4\"},"
                           "{\"pagenum\":\"0\",\"workorder_fileid\":\"902\",\"x\":\"%5\",\"y\":\"%6\"}]}")
                .arg(x(100), y(200), x(600), y(900), x(384), y(10));
        QCOMPARE(signs[0].field("signconfig"), expected);

        // Reloaded: the same document, no marks left.
        QVERIFY(waitFor([&] { return screen->updatearry().isEmpty() && screen->pageViews().size() == 2; }));
        // The reload keeps the second document selected.
        QCOMPARE(screen->current(), 1);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        QCOMPARE(markCount(screen.get()), 0);
    }

    void submitFailureKeepsEveryMark()
    {
        AppHarness app;
        serveDocuments({document(571, pages(571))});
        // Result code 3 with a message is a refusal; the screen shows the server's message as an
        // error.
        m_server.script(kSign, HttpStandIn::Reply::envelope(3, QStringLiteral("签署失败，请重试")));
        auto screen = open(app, 3);
        holdAt(app, QPointF(200, 300));
        holdAt(app, QPointF(500, 700));
        QVERIFY(confirmSubmit(screen.get()));
        QVERIFY(waitFor([&] { return hudForm() == ProgressHUD::Form::Error; }));
        QCOMPARE(hudText(), QStringLiteral("签署失败，请重试"));
        QCOMPARE(m_server.requests(kSign).size(), 1);
        // Waits past a rebuild delay to show that no reload was asked for and no rebuild cleared
        // the marks.
        QTest::qWait(ZJImageSignViewController::kRebuildDelayMs + 100);
        QCOMPARE(m_server.requests(kShowInfo).size(), 1);
        QCOMPARE(screen->updatearry().size(), 2);
        QCOMPARE(markCount(screen.get()), 2);
    }

    void submitNeedsMarksAndConfirmation()
    {
        AppHarness app;
        serveDocuments({document(571, pages(571))});
        auto screen = open(app, 3);
        // With no mark, the sign button shows an info text and presents no confirmation.
        tap(screen->signbtn());
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("请先长按界面设置签名位置"));
        QCOMPARE(alertButton(QStringLiteral("确定")), nullptr);

        holdAt(app, QPointF(300, 300));
        tap(screen->signbtn());
        auto *alert = qobject_cast<AlertController *>(AlertController::topPresentedController());
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->message(), QStringLiteral("是否确认签署文件？"));
        Button *cancel = alertButton(QStringLiteral("取消"));
        QVERIFY(cancel);
        tap(cancel);
        // Gives a cancelled confirmation time to send a request, if it wrongly did.
        QTest::qWait(300);
        QCOMPARE(m_server.requests(kSign).size(), 0);
        QCOMPARE(screen->updatearry().size(), 1);
    }

    // Marks come back where they were when their document is shown again; deleting one removes its
    // entry and no other, not even an entry of a mark at the same point elsewhere.
    void marksComeBackAndDeleteExactlyTheirEntry()
    {
        AppHarness app;
        serveDocuments({document(901, pages(571)), document(902, pages(572))});
        auto screen = open(app, 3);
        const QPointF spot(300, 400);
        holdAt(app, spot); // document 1, page 0
        QVERIFY(switchTo(app, screen.get(), "nextButton", 2));
        holdAt(app, spot);              // document 2, page 0: same point as on document 1
        holdAt(app, QPointF(500, 800)); // document 2, page 0
        QVERIFY(nextPage(screen.get()));
        holdAt(app, spot); // document 2, page 1: same point again
        QCOMPARE(screen->updatearry().size(), 4);
        // Four entries exist, one on document 1 and three on document 2. Only the shown document
        // has views, so three mark views are collected here.
        QList<QRect> before;
        for (STImageVIew *view : screen->pageViews()) {
            for (SignMarkView *mark : marksOn(view))
                before.append(mark->geometry());
        }
        QCOMPARE(before.size(), 3);

        QVERIFY(switchTo(app, screen.get(), "previousButton", 3));
        QCOMPARE(markCount(screen.get()), 1); // document 1's own mark only
        QVERIFY(switchTo(app, screen.get(), "nextButton", 2));
        QList<QRect> after;
        for (STImageVIew *view : screen->pageViews()) {
            for (SignMarkView *mark : marksOn(view))
                after.append(mark->geometry());
        }
        // Switching back re-creates document 2's marks at the same geometry and in the same order.
        QCOMPARE(after, before);
        const QList<SignMarkView *> page0 = marksOn(screen->pageViews().at(0));
        QCOMPARE(page0.size(), 2);
        QCOMPARE(marksOn(screen->pageViews().at(1)).size(), 1);

        // Delete the re-created mark at the shared point on page 0 of document 2.
        SignMarkView *shared = page0.at(0)->geometry() == before.at(0) ? page0.at(0) : page0.at(1);
        // The list is copied before deleting. The shared-point mark on page 0 of document 2 is
        // entries[1], so entries 0, 2 and 3 must remain. Entry 0 has equal fractions on document
        // 1, and entry 3 has equal fractions on page 1.
        const QList<ZJImageSignViewController::MarkEntry> entries = screen->updatearry();
        KQHUDDismiss();
        tap(shared->deleteIcon());
        QVERIFY(waitFor([&] { return marksOn(screen->pageViews().at(0)).size() == 1; }));
        QCOMPARE(screen->updatearry().size(), 3);
        QList<quint64> left;
        for (const auto &entry : screen->updatearry())
            left.append(entry.id);
        QCOMPARE(left, (QList<quint64>{entries[0].id, entries[2].id, entries[3].id}));
        QCOMPARE(marksOn(screen->pageViews().at(1)).size(), 1);
    }

    void documentBoundaries()
    {
        AppHarness app;
        serveDocuments({document(571, pages(571)), document(572, pages(572))});
        auto screen = open(app, 3);
        // Previous on the first document, like next on the last one below, shows an info text and
        // leaves current unchanged.
        tap(find<Button>(screen.get(), "previousButton"));
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("当前为第一篇"));
        QCOMPARE(screen->current(), 0);
        QVERIFY(switchTo(app, screen.get(), "nextButton", 2));
        QCOMPARE(screen->numlable()->text(), QStringLiteral("2/2"));
        // array() holds the shown document's page URLs.
        QCOMPARE(screen->array(), pages(572));
        tap(find<Button>(screen.get(), "nextButton"));
        QCOMPARE(hudText(), QStringLiteral("当前为最后一篇"));
        QCOMPARE(screen->current(), 1);
    }

    void noDocuments()
    {
        AppHarness app;
        serveDocuments({});
        auto screen = open(app);
        QVERIFY(waitFor([&] { return m_server.requests(kShowInfo).size() == 1 && !hudVisible(); }));
        // Waits past the rebuild delay, so a late rebuild would have shown by then.
        QTest::qWait(ZJImageSignViewController::kRebuildDelayMs + 100);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("0/0"));
        QCOMPARE(screen->pageViews().size(), 0);
        // Next with no documents reports the last-document text rather than moving.
        tap(find<Button>(screen.get(), "nextButton"));
        QCOMPARE(hudText(), QStringLiteral("当前为最后一篇"));
        // A press with no pages gets its own info text, not the bounds one, and records nothing.
        holdAt(app, QPointF(300, 300));
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("当前文件没有页面，无法设置签名位置"));
        QCOMPARE(screen->updatearry().size(), 0);
    }

    void pressBeforeThePagesExist()
    {
        AppHarness app;
        // The documents come only when the test lets them.
        serveDocuments({document(571, pages(571)), document(572, pages(572))}, true);
        auto screen = open(app);
        QVERIFY(waitFor([&] { return screen->isVisible(); }));
        KQHUDDismiss();
        press(app.window(), QPointF(300, 300));
        // Recognised while held: the screen answers at once.
        QVERIFY(waitFor([] { return hudForm() == ProgressHUD::Form::Info; }));
        QVERIFY(screen->pageViews().isEmpty());
        // After release, the info text is the one for pages still loading.
        release(app.window(), QPointF(300, 300));
        QCOMPARE(hudForm(), ProgressHUD::Form::Info);
        QCOMPARE(hudText(), QStringLiteral("页面正在加载，请稍后再设置签名位置"));
        QCOMPARE(screen->updatearry().size(), 0);
        QVERIFY(releaseDocuments());
        QVERIFY(waitFor([&] { return screen->pageViews().size() == 3; }));
        // The early press left nothing behind to be attached once the pages arrived.
        QCOMPARE(markCount(screen.get()), 0);
    }

    void reloadWithFewerDocuments()
    {
        AppHarness app;
        serveDocuments({document(571, pages(571)), document(572, pages(572)), document(573, pages(573))});
        auto screen = open(app, 3);
        QVERIFY(switchTo(app, screen.get(), "nextButton", 2));
        QVERIFY(switchTo(app, screen.get(), "nextButton", 3));
        QCOMPARE(screen->current(), 2);
        holdAt(app, QPointF(300, 300));
        // The reply to the reload after this submit: one document, while current was 2.
        serveDocuments({document(572, pages(572))});
        QVERIFY(confirmSubmit(screen.get()));
        QVERIFY(waitFor([&] { return screen->pdfarry().size() == 1 && screen->pageViews().size() == 2; }));
        // current falls back to 0, since index 2 no longer exists.
        QCOMPARE(screen->current(), 0);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/1"));
        QCOMPARE(screen->array(), pages(572));

        // And a reload with no document at all leaves an empty stack.
        serveDocuments({});
        // A mark is needed before the sign button submits.
        holdAt(app, QPointF(300, 300));
        QVERIFY(confirmSubmit(screen.get()));
        QVERIFY(waitFor([&] { return screen->pdfarry().isEmpty(); }));
        // Waits past the rebuild delay so the empty rebuild has run before the counter is read.
        QTest::qWait(ZJImageSignViewController::kRebuildDelayMs + 100);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("0/0"));
        QCOMPARE(screen->pageViews().size(), 0);
        QCOMPARE(screen->current(), 0);
    }

    void malformedOrFailedLoadChangesNothing_data()
    {
        QTest::addColumn<HttpStandIn::Reply>("reload");
        // Each row is the reply to the reload that follows a successful submit.
        QTest::newRow("no responseData") << HttpStandIn::Reply::envelope(0, QStringLiteral("ok"));
        QTest::newRow("responseData not a list")
            << HttpStandIn::Reply::envelope(0, QString(), {{QStringLiteral("responseData"), 5}});
        QTest::newRow("server refuses") << HttpStandIn::Reply::envelope(9, QStringLiteral("工单不存在"));
        QTest::newRow("empty body") << HttpStandIn::Reply::raw("", "application/json");
        QTest::newRow("connection dropped") << HttpStandIn::Reply::dropped();
    }
    void malformedOrFailedLoadChangesNothing()
    {
        QFETCH(HttpStandIn::Reply, reload);
        AppHarness app;
        serveDocuments({document(571, pages(571))});
        // The sign succeeds, so the screen goes on to reload with the row's reply.
        m_server.script(kSign, HttpStandIn::Reply::envelope(0, QStringLiteral("签署成功")));
        auto screen = open(app, 3);
        holdAt(app, QPointF(300, 300));
        m_server.script(kShowInfo, reload);
        QVERIFY(confirmSubmit(screen.get()));
        // Waits for the reload to be asked for and its loading HUD to end.
        QVERIFY(waitFor(
            [&] {
                return m_server.requests(kShowInfo).size() >= 2 && hudForm() != ProgressHUD::Form::Loading;
            },
            15000));
        QTest::qWait(ZJImageSignViewController::kRebuildDelayMs + 100);
        // The old document, its three pages and even its mark entry survive a reload that brings
        // no usable list.
        QCOMPARE(screen->pdfarry().size(), 1);
        QCOMPARE(screen->pageViews().size(), 3);
        QCOMPARE(screen->updatearry().size(), 1);
        QCOMPARE(screen->numlable()->text(), QStringLiteral("1/1"));
    }

    // Two quick switches: only the latest document's pages are built, once.
    void quickSwitchesBuildOnlyTheLatest()
    {
        AppHarness app;
        serveDocuments({document(571, pages(571)), document(572, pages(572)), document(573, pages(573))});
        auto screen = open(app, 3);
        // Waits for every first-document image, so no fetch for document 571 lands after the
        // requests are cleared.
        const QList<STImageVIew *> first = screen->pageViews();
        QVERIFY(waitFor([&] {
            return std::all_of(first.begin(), first.end(),
                               [](STImageVIew *p) { return !p->image().isNull(); });
        }));
        m_server.clearRequests();
        // Two taps 200 ms apart, then time for two rebuild delays.
        tap(find<Button>(screen.get(), "nextButton"));
        QTest::qWait(200);
        tap(find<Button>(screen.get(), "nextButton"));
        QTest::qWait(ZJImageSignViewController::kRebuildDelayMs * 2 + 200);
        QCOMPARE(screen->pageViews().size(), 3);
        // Exactly three views in the scroll: nothing is left from the first document or from the
        // one skipped over.
        QCOMPARE(screen->scroll()->subviews().size(), 3);
        QCOMPARE(screen->array(), pages(573));
        // Extra time for the image fetches of the last build.
        QTest::qWait(500);
        QStringList fetched;
        // Only page fetches under /samples/ count. Sorted, they must be exactly document 573's
        // URLs, each once, so document 572's pages were never fetched.
        for (const HttpStandIn::Request &request : m_server.requests()) {
            if (request.path.startsWith(QLatin1String("/samples/")))
                fetched.append(m_server.baseUrl() + request.path);
        }
        fetched.sort();
        QCOMPARE(fetched, pages(573));
    }

    void leavingStopsTheRebuildAndLateReplies()
    {
        AppHarness app;
        serveDocuments({document(571, pages(571))}, true);
        // Counts the client's replies on the load path that have ended.
        const ClientReplies replies(kShowInfo);
        auto screen = open(app);
        // The QPointer goes null once the screen object is deleted.
        QPointer<ZJImageSignViewController> watched(screen.get());
        QVERIFY(waitFor([&] { return screen->isVisible(); }));
        app.navigation()->popViewControllerAnimated(false);
        // The reply arrives after the screen has left: nothing is built for it, not even once a
        // rebuild would have fallen due.
        QVERIFY(waitFor([&] { return m_server.requests(kShowInfo).size() == 1; }));
        QVERIFY(releaseDocuments());
        QVERIFY(waitFor([&] { return replies.ended() == 1; }));
        QVERIFY(waitPast(ZJImageSignViewController::kRebuildDelayMs + 100));
        // The test's shared pointer still holds the screen, so the object exists but has built no
        // pages.
        QCOMPARE(screen->pageViews().size(), 0);

        // Released while a reply is still on its way: the reply finds nothing to touch.
        auto second = open(app);
        QVERIFY(waitFor([&] { return second->isVisible() && m_server.requests(kShowInfo).size() == 2; }));
        app.navigation()->popViewControllerAnimated(false);
        QPointer<ZJImageSignViewController> gone(second.get());
        // Both shared pointers are released. The wait proves both objects are gone before the
        // reply is let go.
        second.reset();
        screen.reset();
        QVERIFY(waitFor([&] { return !gone && !watched; }));
        QVERIFY(releaseDocuments());
        QVERIFY(waitFor([&] { return replies.ended() == 2; }));
        // Nothing is left to compare; reaching the end after a rebuild delay is the check.
        QVERIFY(waitPast(ZJImageSignViewController::kRebuildDelayMs + 100));
    }

    void failedPageStaysBlank()
    {
        AppHarness app;
        QStringList urls = pages(571);
        // Page 1 points at a path whose fetch is expected to fail.
        urls[1] = m_server.baseUrl() + QStringLiteral("/samples/pages/missing.png");
        serveDocuments({document(571, urls)});
        auto screen = open(app, 3);
        const QList<STImageVIew *> views = screen->pageViews();
        QVERIFY(waitFor([&] { return !views[0]->image().isNull() && !views[2]->image().isNull(); }));
        // Extra time, so a late image for page 1 would have arrived.
        QTest::qWait(200);
        QVERIFY(views[1]->image().isNull());
        // A failed page neither keeps the indicator spinning nor raises a HUD.
        QVERIFY(!screen->activityIndicator()->isAnimating());
        QVERIFY(!hudVisible());
    }

    void pageTracking_data()
    {
        // The notches wheeled before the press, and the page index the press should land on.
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("page");
        QTest::newRow("one down") << 1 << 1;
        QTest::newRow("two down") << 2 << 2;
    }
    void pageTracking()
    {
        QFETCH(int, notches);
        QFETCH(int, page);
        AppHarness app;
        serveDocuments({document(571, pages(571))});
        auto screen = open(app, 3);
        for (int i = 0; i < notches; ++i)
            QVERIFY(nextPage(screen.get()));
        QCOMPARE(screen->currentPage(), page);
        holdAt(app, QPointF(300, 300));
        // numpage is the page index written as text.
        QCOMPARE(screen->updatearry().first().numpage, QString::number(page));
        QCOMPARE(marksOn(screen->pageViews().at(page)).size(), 1);
        // The mark stands where the press was on the screen.
        const QRectF mark = frameIn(marksOn(screen->pageViews().at(page)).first());
        // The mark's top is at y − 15 and it is 30 high, so a press at screen y 300 must give a
        // centre at y 300 within a pixel on the scrolled page.
        QVERIFY(qAbs(mark.center().y() - 300) <= 1);
    }
};

PADSIGN_TEST_MAIN(tst_ZJImageSignViewController)
#include "tst_ZJImageSignViewController.moc"
