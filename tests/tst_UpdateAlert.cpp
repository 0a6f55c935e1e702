/*
 * Tests UpdateAlert, the new-version prompt, shown over an AppHarness window. It checks the layout
 * scaled to phone and pad, how notes are split into lines, which links the update button hands to
 * UrlOpener, the fades on showing and leaving, and that the prompt stays above whatever the window
 * shows after it and takes the taps there. OpenedLinks swaps UrlOpener's opener for a recorder
 * while it lives, so no test starts a browser. FrameClock makes animations move a frame per tick,
 * so states midway through a fade can be observed. Frames are compared within a pixel, and both
 * sides are printed on failure.
 */
#include "common/LZNavigationController.h"
#include "common/SetIPAlert.h"
#include "common/UpdateAlert.h"
#include "platform/input/KeyboardNotifications.h"
#include "platform/system/NotificationCenter.h"
#include "platform/system/UrlOpener.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/View.h"
#include "platform/widgets/Window.h"
#include "support/FrameClock.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QToolButton>
#include <QUrl>

using namespace TestSupport;

namespace {

// The notice a forced update shows in mustlab.
const QString kNotice = QStringLiteral("本次更新涉及重要内容，需更新后使用");
// Six items split by full-width semicolons, one more than the five note lines the prompt shows.
const QString kSixNotes = QStringLiteral("一；二；三；四；五；六");

// Every edge within one pixel either way, which absorbs rounding of the scaled design sizes into
// integer widget geometry.
bool near(const QRectF &actual, const QRectF &expected)
{
    return qAbs(actual.x() - expected.x()) <= 1 && qAbs(actual.y() - expected.y()) <= 1 &&
           qAbs(actual.width() - expected.width()) <= 1 && qAbs(actual.height() - expected.height()) <= 1;
}

QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// QVERIFY2 with near() rather than QCOMPARE, whose QRectF equality would be exact; the message
// prints both rects as x,y wxh.
#define COMPARE_FRAME(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected),                                                                         \
             qPrintable(describe(actual) + QStringLiteral(" vs ") + describe(expected)))

#define COMPARE_NEAR(actual, expected)                                                                       \
    QVERIFY2(qAbs((actual) - (expected)) <= 1,                                                               \
             qPrintable(QStringLiteral("%1 vs %2").arg(actual).arg(expected)))

// Records the links handed to the desktop instead of starting a browser.
class OpenedLinks final
{
public:
    OpenedLinks()
    {
        // The opener records the link and reports success; the destructor sets an empty opener so
        // the captured this is not used after the object is gone.
        UrlOpener::setOpener([this](const QUrl &url) {
            urls.append(url);
            return true;
        });
    }
    ~OpenedLinks() { UrlOpener::setOpener({}); }
    // Copying is deleted because the installed lambda captures this, so a copy would still record
    // into the original.
    OpenedLinks(const OpenedLinks &) = delete;
    OpenedLinks &operator=(const OpenedLinks &) = delete;

    QList<QUrl> urls;
};

QStringList noteLines(UpdateAlert *alert)
{
    QList<QLabel *> lines = alert->centerview()->findChildren<QLabel *>(QStringLiteral("noteLine"));
    // Sorted by y so the texts follow the on-screen order from top to bottom, whatever order
    // findChildren returns.
    std::sort(lines.begin(), lines.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
    QStringList texts;
    for (QLabel *line : lines)
        texts.append(line->text());
    return texts;
}

// A screen that is one large button, with a bar button of its own; it counts the taps on either.
class ProbeScreen final : public ViewController
{
public:
    void viewDidLoad() override
    {
        button = new Button(this);
        button->setObjectName(QStringLiteral("probeButton"));
        button->setTitle(QStringLiteral("probe"));
        // The button and the bar's left item both count into taps, so one counter tells whether
        // any tap reached this screen.
        QObject::connect(button, &Button::clicked, this, [this] { ++taps; });
        navigationItem()->setLeftBarButtonItem(BarButtonItem{QStringLiteral("backicon"), [this] { ++taps; }});
    }

    Button *button = nullptr;
    int taps = 0;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ViewController::resizeEvent(event);
        // The button is refitted on every resize to cover the whole screen, so a tap anywhere on
        // it reaches the button unless something lies above.
        button->setGeometry(rect());
    }
};

// What comes into the window while the prompt shows, and the control of it that a tap would work.
enum class Later
{
    Push,
    PushAndPop,
    Bar,
    Alert,
    Dialog,
    // A HUD message is shown first, then the same push as Push.
    ToastAndPush
};

// The one widget of the window that a tap at the point reaches is the prompt (or a part of it).
bool promptTakes(const AppHarness &app, const UpdateAlert *alert, const QWidget *target)
{
    // The target's centre is mapped into window coordinates, and childAt gives the visible child
    // there; the prompt takes the tap if that child is the alert or lies inside it.
    const QPoint at = target->mapTo(app.window(), target->rect().center());
    const QWidget *hit = app.window()->childAt(at);
    return hit && (hit == alert || alert->isAncestorOf(hit));
}

} // namespace

Q_DECLARE_METATYPE(Later)

class tst_UpdateAlert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { KQHUDDismiss(); }

    void layout_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("forced");
        QTest::newRow("pad optional") << false << false;
        QTest::newRow("pad forced") << false << true;
        QTest::newRow("phone optional") << true << false;
        QTest::newRow("phone forced") << true << true;
    }
    void layout()
    {
        QFETCH(bool, phone);
        QFETCH(bool, forced);
        const Device::Profile profile = phone ? Device::phone() : Device::pad();
        AppHarness app(profile);
        const qreal sw = profile.size.width();
        const qreal sh = profile.size.height();
        // Design scales: by width and by height of the device's design screen, and the phone's width
        // that the horizontal insets use on every device. Vertical spacing follows the device's own
        // height, so that the five note lines and the notice fit the card above the button.
        const qreal byWidth = sw / (phone ? 375.0 : 768.0);
        const qreal byHeight = sh / (phone ? 667.0 : 1024.0);
        const qreal by375 = sw / 375.0;

        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        alert->show(QStringLiteral("3.1"),
                    QStringLiteral(
                        "签名更流畅；支持手机竖屏；质检列表下拉刷新；修复推送断线后不重连；优化图片加载速度"),
                    QStringLiteral("https://example.com/padsign"), forced);

        // On the window above the root screen, with its cover right under it.
        QCOMPARE(alert->parentWidget(), static_cast<QWidget *>(app.window()));
        // The alert and its cover are both children of the window and kept on top there, so
        // screens the navigation controller shows later stay below them.
        QCOMPARE(alert->coverView()->parentWidget(), static_cast<QWidget *>(app.window()));
        QVERIFY(app.window()->isKeptOnTop(alert));
        QVERIFY(app.window()->isKeptOnTop(alert->coverView()));
        QCOMPARE(alert->coverAlpha(), 0.5);

        // Phone card 300 x 330, pad 320 x 360, both scaled by width only, so the card keeps its
        // shape; it is centred on the screen.
        const QSizeF card = phone ? QSizeF(300, 330) * byWidth : QSizeF(320, 360) * byWidth;
        View *cardView = alert->alertview();
        const QRectF c = frameIn(cardView);
        COMPARE_FRAME(c,
                      QRectF((sw - card.width()) / 2, (sh - card.height()) / 2, card.width(), card.height()));
        QCOMPARE(cardView->backgroundColor(), QColor(Qt::white));
        QCOMPARE(cardView->cornerRadius(), 10.0);
        QVERIFY(cardView->clipsToBounds());

        auto *corner = find<ImageView>(cardView, "cornerImage");
        // A square corner image, 50 units scaled by height, flush with the card's top-right
        // corner.
        const qreal cornerSide = 50 * byHeight;
        COMPARE_FRAME(frameIn(corner, cardView),
                      QRectF(card.width() - cornerSide, 0, cornerSide, cornerSide));
        QVERIFY(!corner->image().isNull());

        Button *close = alert->deletebtn();
        QCOMPARE(close->parentWidget(), alert);
        QVERIFY(!close->image().isNull());
        // The close button is a child of the alert, not of the card that clips to its bounds, so
        // it can sit above the card with its bottom-right corner on the card's top-right corner.
        const qreal closeSide = (phone ? 40 : 50) * byWidth;
        COMPARE_FRAME(frameIn(close),
                      QRectF(c.right() - closeSide, c.top() - closeSide, closeSide, closeSide));

        auto *title = find<QLabel>(cardView, "titleLabel");
        QCOMPARE(title->text(), QStringLiteral("发现新版本"));
        QCOMPARE(title->font(), Font::boldSystemFontOfSize(16));
        QCOMPARE(Font::pointSize(title->font()), 16.0);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(51, 51, 51));
        const QRectF t = frameIn(title, cardView);
        // The title is 15 units below the card's top, the version 10 below the title, and the
        // features label 30 below the version, 15 width units from the left.
        COMPARE_NEAR(t.top(), 15 * byHeight);
        COMPARE_NEAR(t.center().x(), card.width() / 2);

        QLabel *version = alert->versionlab();
        QCOMPARE(version->text(), QStringLiteral("3.1"));
        QCOMPARE(version->font(), Font::systemFontOfSize(14));
        QCOMPARE(version->palette().color(QPalette::WindowText), QColor(102, 102, 102));
        const QRectF v = frameIn(version, cardView);
        COMPARE_NEAR(v.top(), t.bottom() + 10 * byHeight);
        COMPARE_NEAR(v.center().x(), card.width() / 2);

        auto *features = find<QLabel>(cardView, "featuresLabel");
        QCOMPARE(features->text(), QStringLiteral("新版本特性："));
        QCOMPARE(features->font(), Font::systemFontOfSize(14));
        QCOMPARE(features->palette().color(QPalette::WindowText), QColor(102, 102, 102));
        const QRectF f = frameIn(features, cardView);
        COMPARE_NEAR(f.top(), v.bottom() + 30 * byHeight);
        COMPARE_NEAR(f.left(), 15 * by375);

        // The notes area starts 4 units below the features label, is inset 15 width units on both
        // sides and is 130 units high: room for five 25-unit lines with 5 to spare.
        const QRectF centre = frameIn(alert->centerview(), cardView);
        COMPARE_FRAME(
            centre, QRectF(15 * by375, f.bottom() + 4 * byHeight, card.width() - 30 * by375, 130 * byHeight));
        const QList<QLabel *> lines = alert->centerview()->findChildren<QLabel *>(QStringLiteral("noteLine"));
        // Five lines for an eight-item note: the prompt shows at most five.
        QCOMPARE(lines.size(), 5);
        for (int i = 0; i < lines.size(); ++i) {
            QLabel *line = lines[i];
            COMPARE_FRAME(frameIn(line, alert->centerview()),
                          QRectF(0, 25 * byHeight * i, centre.width(), 25 * byHeight));
            QCOMPARE(line->font(), Font::systemFontOfSize(14));
            QCOMPARE(line->palette().color(QPalette::WindowText), QColor(102, 102, 102));
            QVERIFY(line->wordWrap());
        }

        QLabel *must = alert->mustlab();
        QCOMPARE(must->text(), kNotice);
        QCOMPARE(must->font(), Font::systemFontOfSize(14));
        QCOMPARE(must->palette().color(QPalette::WindowText), QColor(244, 88, 91));
        const QRectF m = frameIn(must, cardView);
        // The notice starts where the notes area ends.
        COMPARE_NEAR(m.top(), centre.bottom());
        COMPARE_NEAR(m.center().x(), card.width() / 2);

        Button *update = alert->updateButton();
        QCOMPARE(update->title(), QStringLiteral("立即更新"));
        QCOMPARE(update->titleFont(), Font::systemFontOfSize(16));
        QCOMPARE(update->titleColor(Button::Normal), QColor(Qt::white));
        QCOMPARE(update->backgroundColor(), QColor(50, 165, 254));
        const QSizeF button(200 * byWidth, 45 * byHeight);
        const QRectF u = frameIn(update, cardView);
        // The update button is 200 x 45 design units, centred and 15 units above the card's
        // bottom.
        COMPARE_FRAME(u, QRectF((card.width() - button.width()) / 2,
                                card.height() - 15 * byHeight - button.height(), button.width(),
                                button.height()));
        // Nothing overlaps: the last note line and the notice end above the button, inside the card.
        QVERIFY(frameIn(lines.last(), cardView).bottom() <= u.top() + 0.5);
        QVERIFY(m.bottom() <= u.top() + 0.5);

        // A forced update hides the close button and shows the notice; an optional one the reverse.
        QCOMPARE(close->isVisible(), !forced);
        QCOMPARE(must->isVisible(), forced);
        QCOMPARE(alert->mustto(), forced);
        // Read with no wait because animation is off, so the close button's fade-in has already
        // ended.
        QCOMPARE(alert->deleteButtonAlpha(), 1.0);

        screenshot(app.window(), QStringLiteral("update-%1-%2")
                                     .arg(forced ? QStringLiteral("forced") : QStringLiteral("optional"),
                                          phone ? QStringLiteral("phone") : QStringLiteral("pad")));
        alert->dismiss();
    }

    // The version file comes from outside: its name and notes are shown as their characters.
    void outsideTextsAreNotMarkup_data() { addHostileTextRows(); }
    void outsideTextsAreNotMarkup()
    {
        QFETCH(QString, hostile);
        AppHarness app;
        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        // The hostile text serves as the version and as both items of a two-item note split at the
        // full-width semicolon.
        alert->show(hostile, hostile + QStringLiteral("；") + hostile, std::nullopt, false);
        VERIFY_NO_FAULT(labelFault(alert->versionlab(), hostile));
        QCOMPARE(noteLines(alert), (QStringList{hostile, hostile}));
        for (QLabel *line : alert->centerview()->findChildren<QLabel *>(QStringLiteral("noteLine")))
            VERIFY_NO_FAULT(labelFault(line, hostile));
    }

    void emptyPrompt()
    {
        // Nothing given: the parts stay empty, the empty version takes no height.
        AppHarness app(Device::phone());
        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        // Version, notes and link are all std::nullopt.
        alert->show(std::nullopt, std::nullopt, std::nullopt, false);
        QVERIFY(alert->versionlab()->text().isEmpty());
        QVERIFY(noteLines(alert).isEmpty());
        QVERIFY(alert->ipaurl().isEmpty());
        const QRectF t = frameIn(find(alert, "titleLabel"), alert->alertview());
        const QRectF f = frameIn(find(alert, "featuresLabel"), alert->alertview());
        // With no version height, the features label sits the two gaps that surround the version,
        // 10 + 30, below the title; on this phone profile they are compared unscaled.
        COMPARE_NEAR(f.top(), t.bottom() + 10 + 30);
        alert->dismiss();
    }

    void notes_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("six items: the first five") << kSixNotes << QStringList{"一", "二", "三", "四", "五"};
        QTest::newRow("five items") << QStringLiteral("a；b；c；d；e")
                                    << QStringList{"a", "b", "c", "d", "e"};
        // Only the full-width semicolon splits the notes; ASCII ones stay in the text.
        QTest::newRow("ASCII semicolons: one line") << QStringLiteral("a;b;c") << QStringList{"a;b;c"};
        QTest::newRow("one item") << QStringLiteral("修复已知问题") << QStringList{"修复已知问题"};
        // Empty items, a trailing one included, become empty lines and are not dropped: four items
        // give four lines.
        QTest::newRow("empty items stay") << QStringLiteral("a；；b；") << QStringList{"a", "", "b", ""};
    }
    void notes()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, lines);
        AppHarness app(Device::phone());
        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        alert->show(QStringLiteral("3.1"), note, std::nullopt, false);
        QCOMPARE(noteLines(alert), lines);
        alert->dismiss();
    }

    void updateButton_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << false << QStringLiteral("https://example.com/padsign.ipa") << true;
        QTest::newRow("http, forced") << true << QStringLiteral("http://10.0.0.5:81/download?v=3.1") << true;
        // The scheme is matched whatever its case.
        QTest::newRow("upper-case scheme") << false << QStringLiteral("HTTPS://example.com/a") << true;
        QTest::newRow("installer scheme")
            << false << QStringLiteral("itms-services://?action=download-manifest") << false;
        QTest::newRow("script") << true << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("local file") << false << QStringLiteral("file:///etc/passwd") << false;
        // A link needs a host as well as an accepted scheme.
        QTest::newRow("no host") << false << QStringLiteral("http://") << false;
        QTest::newRow("not a link") << false << QStringLiteral("下载地址") << false;
        // An empty link opens nothing, even on a forced prompt.
        QTest::newRow("empty") << true << QString() << false;
    }
    void updateButton()
    {
        QFETCH(bool, forced);
        QFETCH(QString, link);
        QFETCH(bool, opened);
        OpenedLinks links;
        AppHarness app;
        // Animations move a frame per tick: every state of the fade is there to be seen.
        const FrameClock frames;
        auto *alert = KQView::init<UpdateAlert>();
        alert->show(QStringLiteral("3.1"), kSixNotes, link, forced);
        QPointer<UpdateAlert> weak(alert);
        QVERIFY(waitFor([&] { return !alert->isPopping(); }));

        tap(alert->updateButton());

        // Checked right after the tap: the link is handed over at once, before the fade has run.
        QCOMPARE(links.urls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(links.urls.first(), QUrl(link));
        // Fades out over 0.4 s, then is gone.
        QVERIFY(waitFor([&] { return !weak || alert->cardOpacity() < 1.0; }));
        QVERIFY(weak);
        QVERIFY(alert->cardOpacity() > 0.0);
        QVERIFY(waitFor([&] { return weak.isNull(); }));
        // No window-wide HUD is left once the prompt is gone.
        QVERIFY(!hudVisible());
    }

    void noLink()
    {
        // Without a link the update button only closes the prompt.
        OpenedLinks links;
        AppHarness app;
        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        alert->show(QStringLiteral("3.1"), kSixNotes, std::nullopt, true);
        QPointer<UpdateAlert> weak(alert);
        tap(alert->updateButton());
        QVERIFY(waitFor([&] { return weak.isNull(); }, 10000));
        QVERIFY(links.urls.isEmpty());
    }

    void closeButton()
    {
        OpenedLinks links;
        AppHarness app;
        const FrameClock frames;
        auto *alert = KQView::init<UpdateAlert>();
        alert->show(QStringLiteral("3.1"), kSixNotes, QStringLiteral("https://example.com/a"), false);
        QPointer<UpdateAlert> weak(alert);
        // The close button starts invisible and fades in with the cover over 0.5 s.
        QVERIFY(alert->deleteButtonAlpha() < 0.5);
        QVERIFY(waitFor([&] { return alert->deleteButtonAlpha() > 0.0; }));
        QVERIFY(alert->deleteButtonAlpha() < 1.0);
        // It settles at full alpha with the cover at 0.5, the same values the layout test reads
        // with animation off.
        QVERIFY(waitFor([&] { return alert->deleteButtonAlpha() == 1.0 && alert->coverAlpha() == 0.5; }));

        tap(alert->deletebtn());
        // It fades out with the cover and the card.
        QVERIFY(waitFor([&] { return !weak || alert->deleteButtonAlpha() < 1.0; }));
        QVERIFY(weak);
        QVERIFY(alert->coverAlpha() < 0.5);
        QVERIFY(waitFor([&] { return weak.isNull(); }));
        QVERIFY(links.urls.isEmpty());
    }

    void tapsDuringTheFade()
    {
        OpenedLinks links;
        AppHarness app;
        // The fade moves a frame per tick: the wait below never outlasts it.
        const FrameClock frames;
        auto *alert = KQView::init<UpdateAlert>();
        alert->show(QStringLiteral("3.1"), kSixNotes, QStringLiteral("https://example.com/a"), false);
        QPointer<UpdateAlert> weak(alert);
        QVERIFY(waitFor([&] { return !alert->isPopping() && alert->deleteButtonAlpha() == 1.0; }));
        Window *window = app.window();
        // The home screen's advisor entry lies under the card; its centre is kept in window
        // coordinates so it can be tapped once the card starts leaving.
        const QPointF advisor = frameIn(find(window, "advisorEntry")).center();

        tap(alert->updateButton());
        QTest::qWait(100);
        // 100 ms into the leave, the alert is leaving but not yet deleted.
        QVERIFY(weak && alert->isLeaving());
        // A second tap on the update button, a tap on the close button and one on the home screen's
        // entry under the card all land while the prompt fades out.
        tap(alert->updateButton());
        tap(alert->deletebtn());
        tap(window, advisor);
        QVERIFY(waitFor([&] { return weak.isNull(); }));

        // One link and one screen: the taps during the fade repeat no update and push nothing from
        // the entry under the card.
        QCOMPARE(links.urls.size(), 1);
        QCOMPARE(app.navigation()->viewControllers().size(), 1);
    }

    // Whatever comes into the window after the prompt - a pushed screen, the screen a pop goes back
    // to, the bar, an alert, another dialog, a toast - lies under it: the prompt stays in sight and
    // takes the taps meant for it. Only the prompt's own buttons leave it.
    void staysAboveWhatComesLater_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<Later>("later");
        // Each kind of later content is tried once with a forced prompt and once with an optional
        // one.
        for (bool forced : {true, false}) {
            const char *kind = forced ? "forced" : "optional";
            QTest::addRow("%s, a screen pushed", kind) << forced << Later::Push;
            QTest::addRow("%s, a screen pushed and popped", kind) << forced << Later::PushAndPop;
            QTest::addRow("%s, the bar shown", kind) << forced << Later::Bar;
            QTest::addRow("%s, an alert", kind) << forced << Later::Alert;
            QTest::addRow("%s, a dialog", kind) << forced << Later::Dialog;
            QTest::addRow("%s, a toast and a push", kind) << forced << Later::ToastAndPush;
        }
    }
    void staysAboveWhatComesLater()
    {
        QFETCH(bool, forced);
        QFETCH(Later, later);
        OpenedLinks links;
        AppHarness app;
        LZNavigationController *nav = app.navigation();
        // The advisor's screen is open when the version reply comes.
        auto below = ViewController::make<ProbeScreen>();
        // The prompt opens over a ProbeScreen already pushed without animation; for Bar the bar is
        // hidden first, so that showing it comes after the prompt.
        nav->pushViewController(below, false);
        if (later == Later::Bar)
            nav->setNavigationBarHidden(true, false);

        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        alert->show(QStringLiteral("3.1"), kSixNotes, QStringLiteral("https://example.com/a"), forced);
        QPointer<UpdateAlert> weak(alert);

        QWidget *target = nullptr;
        std::function<bool()> reached;
        std::shared_ptr<ProbeScreen> pushed;
        int alertTaps = 0;
        // A QPointer, because the dialog is deleted once it has left.
        QPointer<SetIPAlert> dialog;
        switch (later) {
        case Later::ToastAndPush:
            KQHUDShowInfo(QStringLiteral("已连接"));
            // The toast case then does exactly what Push does.
            [[fallthrough]];
        case Later::Push:
            pushed = ViewController::make<ProbeScreen>();
            nav->pushViewController(pushed, true);
            target = pushed->button;
            reached = [&] { return pushed->taps > 0; };
            break;
        case Later::PushAndPop:
            nav->pushViewController(ViewController::make<ProbeScreen>(), true);
            // The pop waits for the push to end, so the stack is back to the root and below.
            QVERIFY(waitFor([&] { return !nav->isTransitioning(); }));
            nav->popViewControllerAnimated(true);
            target = below->button;
            reached = [&] { return below->taps > 0; };
            break;
        case Later::Bar:
            nav->setNavigationBarHidden(false, false);
            // The bar's left button comes from below's own BarButtonItem, so its taps count on
            // below.
            target = nav->navigationBar()->leftButton();
            QVERIFY(target->isVisible());
            reached = [&] { return below->taps > 0; };
            break;
        case Later::Alert: {
            auto shown =
                AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("?"));
            shown->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Default,
                             [&] { ++alertTaps; });
            AlertController::presentOverWindow(shown);
            target = shown->actionButton(0);
            reached = [&] { return alertTaps > 0; };
            break;
        }
        case Later::Dialog:
            dialog = KQView::init<SetIPAlert>();
            dialog->setAnimated(false);
            dialog->show();
            target = find<Button>(dialog, "cancelButton");
            // The dialog counts as reached once its cancel has started its leave or it is gone.
            reached = [&] { return !dialog || dialog->isLeaving(); };
            break;
        }
        QVERIFY(target);
        // All checks run after any push or pop animation has ended, so the later content is in
        // place.
        QVERIFY(waitFor([&] { return !nav->isTransitioning(); }));

        // In sight above all of it, at the control and beside the card.
        QVERIFY(alert->isVisible());
        QVERIFY(promptTakes(app, alert, target));
        QVERIFY(promptTakes(app, alert, nav->navigationBar()));
        QVERIFY(promptTakes(app, alert, alert->updateButton()));
        // Two kinds of tap are tried at the control; neither may reach it.
        tap(target);
        fingerTap(target);
        QVERIFY(!reached());
        // The stack holds the root and below, plus the pushed screen in the push cases: 3, else 2.
        QCOMPARE(nav->viewControllers().size(),
                 qsizetype(later == Later::Push || later == Later::ToastAndPush ? 3 : 2));

        if (forced) {
            // No close button to leave it by: where it would be, a tap does nothing.
            QVERIFY(alert->deletebtn()->isHidden());
            // Tapping where the hidden close button would be starts no leave; only the update
            // button opens the link and closes the prompt.
            tap(alert->deletebtn());
            QVERIFY(weak && !alert->isLeaving());
            tap(alert->updateButton());
            QCOMPARE(links.urls.size(), 1);
        } else {
            // An optional prompt closes by its close button, which opens no link.
            tap(alert->deletebtn());
            QVERIFY(links.urls.isEmpty());
        }
        QVERIFY(waitFor([&] { return weak.isNull(); }));
        // Gone, it leaves the control to the next tap.
        tap(target);
        QVERIFY(reached());
    }

    void keyboardLeavesTheCard()
    {
        AppHarness app(Device::phone());
        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        alert->show(QStringLiteral("3.1"), kSixNotes, std::nullopt, false);
        const QRect card = alert->alertview()->geometry();
        // A keyboard frame over the lower 300 of the screen leaves the card where it was: the
        // prompt does not move for the keyboard.
        NotificationCenter::defaultCenter().post(
            UIKeyboardWillShowNotification, {{UIKeyboardFrameBeginUserInfoKey, QRectF(0, 367, 375, 300)}});
        QCOMPARE(alert->alertview()->geometry(), card);
        alert->dismiss();
    }

    void tapOutsideTheCard()
    {
        OpenedLinks links;
        AppHarness app(Device::phone());
        auto *alert = KQView::init<UpdateAlert>();
        alert->setAnimated(false);
        // Forced: only the update button leaves it.
        alert->show(QStringLiteral("3.1"), kSixNotes, QStringLiteral("https://example.com/a"), true);
        QPointer<UpdateAlert> weak(alert);
        // (10, 10) is near the top-left corner and (187, 650) near the bottom centre, both outside
        // the card on this phone.
        tap(alert, QPointF(10, 10));
        tap(alert, QPointF(187, 650));
        // A short wait gives any leave those taps might start time to show.
        QTest::qWait(50);
        QVERIFY(weak && alert->isVisible());
        QVERIFY(!alert->isLeaving());
        QVERIFY(links.urls.isEmpty());
        alert->dismiss();
    }
};

PADSIGN_TEST_MAIN(tst_UpdateAlert)
#include "tst_UpdateAlert.moc"
