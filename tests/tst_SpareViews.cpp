/*
 * Tests a set of small widgets and helpers: table placeholders and their shared configuration, a
 * badge button, a load-failure view, a tap recognizer carrying a row's data, and two view
 * controllers. Rows supplies a table with a chosen number of rows, tableOn lays a table over the
 * harness window, and placeholders finds every placeholder view anywhere below a table.
 * Placeholder tests call placeholderBaseOnNumber or its configuration variant with a row count and
 * check the table's separator style, background view and the placeholder's layout, sampling pixels
 * from grabbed widgets. Layout tests run once per device profile through addDeviceRows and
 * profileFor.
 */
#include "category/UIImageExtension.h"
#include "common/LZNavigationController.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TextMeasure.h"
#include "platform/widgets/Window.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"
#include "views/BadgeButton.h"
#include "views/JSTapGestureRecognizer.h"
#include "views/LoadDataAnimatedView.h"
#include "views/QMRWebViewController.h"
#include "views/UITableViewPlaceholder.h"
#include "views/UITableViewPlaceholderView.h"
#include "views/ViewController.h"
#include "views/ZXTablePlaceholderConf.h"

#include <QLabel>
#include <QSignalSpy>

using namespace TestSupport;

namespace {

// Plain rows, as many as asked.
class Rows final : public TableViewDataSource
{
public:
    // The row count the table is asked for; zero is the count that makes placeholders appear.
    int count = 0;
    int numberOfRows(TableView *) override { return count; }
    TableViewCell *cellForRowAtIndexPath(TableView *table, int row) override
    {
        // Reuses a cell queued under "row" when the table offers one and creates one only
        // otherwise; the object name is set on both paths so it always matches the row.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Default, QStringLiteral("row"));
        cell->setObjectName(QStringLiteral("row%1").arg(row));
        return cell;
    }
};

// A table filling the harness window.
TableView *tableOn(Window *window, Rows *rows)
{
    auto *table = new TableView(window);
    table->setObjectName(QStringLiteral("placeholderTable"));
    // Filling the window's rect keeps the row and placeholder geometry checked later free of any
    // offset.
    table->setGeometry(window->rect());
    table->setDataSource(rows);
    table->show();
    // Raised above the harness's own children so it receives taps and shows in grabs.
    table->raise();
    return table;
}

QList<UITableViewPlaceholderView *> placeholders(TableView *table)
{
    // findChildren searches recursively, so a placeholder parented to a table's own background
    // view is still found and counted.
    return table->findChildren<UITableViewPlaceholderView *>();
}

// The colour where the separator of the row in view would be drawn: at the bottom of its cell, right
// of the inset.
QColor separatorPixel(TableView *table, int row)
{
    const QRectF rect = table->rectForRowAtIndexPath(row);
    // Grabs the viewport, where rows and separators are painted, so the sample ignores the table's
    // frame.
    const QImage shot = table->viewport()->grab().toImage();
    // x = 100 lies right of the separator inset, and one pixel above the row's bottom edge is
    // where the line is drawn.
    return shot.pixelColor(QPoint(100, int(rect.bottom()) - 1));
}

Device::Profile profileFor(bool phone)
{
    return phone ? Device::phone() : Device::pad();
}

} // namespace

class tst_SpareViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholderRestoresTheSeparatorStyle()
    {
        AppHarness app;
        Rows rows;
        rows.count = 5;
        TableView *table = tableOn(app.window(), &rows);
        // Single-line style is set explicitly so that its later return can be told apart from a
        // default.
        table->setSeparatorStyle(TableView::SeparatorStyleSingleLine);
        table->reloadData();
        const QColor line = QColor::fromRgba(TableView::kSeparatorColor);
        QCOMPARE(separatorPixel(table, 0), line);

        // A count of zero shows the placeholder and removes the separators; the empty callbacks
        // leave icon and text untouched.
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 0, {}, {});
        auto *placeholder = qobject_cast<UITableViewPlaceholderView *>(table->backgroundView());
        QVERIFY(placeholder);
        QCOMPARE(placeholder->tag(), UITableViewPlaceholder::kPlaceholderTag);
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->geometry(), table->viewport()->rect());
        QCOMPARE(table->separatorStyle(), TableView::SeparatorStyleNone);
        // With the separators gone the sampled pixel is the white of the cell.
        QCOMPARE(separatorPixel(table, 0), QColor(Qt::white)); // the lines are gone
        QVERIFY(UITableViewPlaceholder::didSetup(table));
        QCOMPARE(UITableViewPlaceholder::originalSeparatorStyle(table),
                 int(TableView::SeparatorStyleSingleLine));

        // A non-zero count hides the same placeholder view and puts back the saved style, without
        // adding a second view.
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 5, {}, {});
        QCOMPARE(table->separatorStyle(), TableView::SeparatorStyleSingleLine);
        QVERIFY(placeholder->isHidden());
        QCOMPARE(separatorPixel(table, 0), line);
        QCOMPARE(placeholders(table).size(), 1);

        // Back to none, and the style stays the one from before the first call.
        table->setSeparatorStyle(TableView::SeparatorStyleNone);
        // Only the style seen on the first call is saved, so this show and hide brings back single
        // line although None was set just before.
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 0, {}, {});
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 3, {}, {});
        QCOMPARE(table->separatorStyle(), TableView::SeparatorStyleSingleLine);
    }

    void onePlaceholderPerTable_data()
    {
        QTest::addColumn<bool>("ownBackground");
        QTest::newRow("placeholder is the background") << false;
        QTest::newRow("table has a background of its own") << true;
    }
    void onePlaceholderPerTable()
    {
        QFETCH(bool, ownBackground);
        AppHarness app;
        Rows rows;
        TableView *table = tableOn(app.window(), &rows);
        QWidget *background = nullptr;
        if (ownBackground) {
            background = new QWidget;
            table->setBackgroundView(background);
        }
        int icons = 0;
        // Counts icon callback calls; each call with a count of zero is expected to invoke it
        // once.
        const auto icon = [&icons](ImageView *) { ++icons; };
        const auto text = [](QLabel *label) { label->setText(QStringLiteral("空")); };
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 0, icon, text);
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 0, icon, text);
        // An empty text callback leaves the text set by the previous calls in place.
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 0, icon, {});
        // Three zero-count calls give three icon callbacks even though only one placeholder is
        // created.
        QCOMPARE(icons, 3);
        QCOMPARE(placeholders(table).size(), 1);
        UITableViewPlaceholderView *placeholder = placeholders(table).constFirst();
        QCOMPARE(placeholder->placeholderLabel()->text(), QStringLiteral("空"));
        QVERIFY(placeholder->isVisible());
        if (ownBackground) {
            QCOMPARE(table->backgroundView(), background); // kept
            // When the table already has a background view, the placeholder goes inside it instead
            // of replacing it.
            QCOMPARE(placeholder->parentWidget(), background);
        } else {
            QCOMPARE(table->backgroundView(), placeholder);
        }
        // Two rows hide the placeholder without destroying it, so the count stays one.
        UITableViewPlaceholder::placeholderBaseOnNumber(table, 2, icon, text);
        QVERIFY(placeholder->isHidden());
        QCOMPARE(placeholders(table).size(), 1);
    }

    // A placeholder text given by its owner is drawn as its characters.
    void placeholderTextIsNotMarkup_data() { addHostileTextRows(); }
    void placeholderTextIsNotMarkup()
    {
        QFETCH(QString, hostile);
        AppHarness app;
        Rows rows;
        TableView *table = tableOn(app.window(), &rows);
        UITableViewPlaceholder::placeholderBaseOnNumber(
            table, 0, {}, [&hostile](QLabel *label) { label->setText(hostile); });
        QCOMPARE(placeholders(table).size(), 1);
        // labelFault checks that the label shows the hostile string as its plain characters;
        // VERIFY_NO_FAULT fails on any fault it reports.
        VERIFY_NO_FAULT(labelFault(placeholders(table).constFirst()->placeholderLabel(), hostile));
    }

    void placeholderLayout_data() { addDeviceRows(); }
    void placeholderLayout()
    {
        QFETCH(bool, phone);
        AppHarness app(profileFor(phone));
        Rows rows;
        TableView *table = tableOn(app.window(), &rows);

        // The shared configuration's defaults: text, no image; the label's middle 64 above the middle.
        ZXTablePlaceholderConf *conf = ZXTablePlaceholderConf::defaultConf();
        // defaultConf returns one shared instance, so this test only reads it; a change would
        // carry into later tests.
        QCOMPARE(conf->placeholderText, QStringLiteral("没有发现数据"));
        QVERIFY(conf->placeholderImage.isNull());
        QVERIFY(conf->animImages.isEmpty());
        QVERIFY(!conf->loadingData);
        QCOMPARE(conf->placeholderFont, Font::systemFontOfSize(15));
        // A grey of 2/3 per channel, 170 on the 0 to 255 scale, which the darkest-pixel check
        // below expects.
        QCOMPARE(conf->placeholderColor, QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
        QCOMPARE(conf->animDuration, 2.0);
        UITableViewPlaceholder::placeholderBaseOnNumberWithConf(table, 0, *conf);
        auto *placeholder = qobject_cast<UITableViewPlaceholderView *>(table->backgroundView());
        QVERIFY(placeholder);
        QLabel *label = placeholder->placeholderLabel();
        QCOMPARE(label->text(), QStringLiteral("没有发现数据"));
        QCOMPARE(label->font(), Font::systemFontOfSize(15));
        QVERIFY(label->isVisible());
        const QSizeF textSize = measuredTextSize(label->text(), label->font());
        const QRectF l = frameIn(label, placeholder);
        // The label's centre sits 64 points above the placeholder's middle, within 1 point.
        QVERIFY2(qAbs(l.center().y() - (placeholder->height() / 2.0 - 64)) <= 1,
                 qPrintable(QString::number(l.center().y())));
        QVERIFY(qAbs(l.center().x() - placeholder->width() / 2.0) <= 1);
        // The label is sized to its text, so its width equals the measured text width within 1
        // point.
        QVERIFY(qAbs(l.width() - textSize.width()) <= 1);
        // With no image configured the image view collapses to zero size and takes no room.
        QCOMPARE(placeholder->placeholderImageView()->size(), QSize(0, 0));
        // Drawn in the configured light grey: its darkest pixel is that grey, not the text colour of a
        // table's viewport.
        const QImage drawn = label->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                darkest = qMin(darkest, qGray(drawn.pixel(x, y)));
        // 12 allows for antialiasing and rounding around the expected 170.
        QVERIFY2(qAbs(darkest - 170) <= 12, qPrintable(QString::number(darkest)));
        screenshot(app.window(), phone ? "placeholder-text-phone" : "placeholder-text-pad");

        // With an image: image above, a gap of 8, the pair's middle 64 above the view's middle.
        const QImage picture = Image::named(QStringLiteral("data_error")); // 120 x 100
        UITableViewPlaceholder::placeholderBaseOnNumber(
            table, 0, [&picture](ImageView *view) { view->setImage(picture); }, {});
        // The stack's height: the 100-point image, the gap of 8, then the text's measured height.
        const qreal total = 100 + textSize.height() + 8;
        // Centres the 120-wide image horizontally and puts the stack's top at half the spare
        // height, then 64 higher.
        const QRectF expectedImage((placeholder->width() - 120) / 2.0,
                                   (placeholder->height() - total) / 2 - 64, 120, 100);
        const QRectF i = frameIn(placeholder->placeholderImageView(), placeholder);
        QVERIFY2(nearFrame(i, expectedImage), qPrintable(frameMismatch(i, expectedImage)));
        // The label's top is 8 below the image's bottom, within 1 point.
        QVERIFY(qAbs(frameIn(label, placeholder).top() - (expectedImage.bottom() + 8)) <= 1);
        screenshot(app.window(), phone ? "placeholder-image-phone" : "placeholder-image-pad");
    }

    void sharedConfigurationAndLoading()
    {
        AppHarness app;
        Rows rows;
        TableView *table = tableOn(app.window(), &rows);
        ZXTablePlaceholderConf *conf = ZXTablePlaceholderConf::defaultConf();
        // Both calls return the same pointer, so the configuration is one shared object.
        QCOMPARE(ZXTablePlaceholderConf::defaultConf(), conf);
        // A copy, put back at the end so later tests see the shared defaults again.
        const ZXTablePlaceholderConf saved = *conf;
        // A change through the shared configuration holds for later users.
        conf->placeholderText = QStringLiteral("加载中");
        conf->loadingData = true;
        QImage frame(10, 10, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::red);
        conf->animImages = {frame, frame};
        UITableViewPlaceholder::placeholderBaseOnNumberWithConf(table, 0,
                                                                *ZXTablePlaceholderConf::defaultConf());
        auto *placeholder = placeholders(table).value(0);
        QVERIFY(placeholder);
        QCOMPARE(placeholder->placeholderLabel()->text(), QStringLiteral("加载中"));
        // While loading, the label is hidden and the image view animates the given frames instead.
        QVERIFY(placeholder->placeholderLabel()->isHidden());
        QVERIFY(placeholder->placeholderImageView()->isAnimating());
        QCOMPARE(placeholder->placeholderImageView()->animationImages().size(), 2);
        // The duration keeps its default of 2.0, since only text, loading state and frames were
        // changed.
        QCOMPARE(placeholder->placeholderImageView()->animationDuration(), 2.0);

        conf->loadingData = false;
        UITableViewPlaceholder::placeholderBaseOnNumberWithConf(table, 0, *conf);
        // Clearing loadingData and calling again stops the animation and shows the text.
        QVERIFY(!placeholder->placeholderImageView()->isAnimating());
        QVERIFY(placeholder->placeholderLabel()->isVisible());
        *conf = saved;
    }

    void badge_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        // Values that read as zero or have no leading number hide the badge.
        QTest::newRow("0") << "0" << false << QString();
        QTest::newRow("none") << QString() << false << QString();
        QTest::newRow("abc") << "abc" << false << QString();
        QTest::newRow("12") << "12" << true << "12";
        // The value is read as a leading integer, so leading zeros drop and "007" shows as 7.
        QTest::newRow("007") << "007" << true << "7";
        QTest::newRow("12abc reads 12") << "12abc" << true << "12";
        // A negative value is non-zero and so is shown with its sign.
        QTest::newRow("-3") << "-3" << true << "-3";
        // Only the leading digits are used, so the markup never reaches the title.
        QTest::newRow("markup after the digits") << "12<img src='badge.png'>" << true << "12";
    }
    void badge()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QWidget window;
        window.resize(200, 200);
        auto *below = new Button(&window);
        below->setGeometry(0, 0, 200, 200);
        int taps = 0;
        // Counts clicks on the button lying under the badge.
        connect(below, &Button::clicked, below, [&taps] { ++taps; });
        auto *badge = new BadgeButton(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(badge->isHidden());
        badge->setGeometry(80, 80, 30, 20);
        // Setting "5" first makes the badge visible, so each row checks the change from a shown
        // state.
        badge->setBadgeValue(QStringLiteral("5"));
        badge->setBadgeValue(value);
        // badgeValue returns the raw string as set, not the parsed number.
        QCOMPARE(badge->badgeValue(), value);
        QCOMPARE(badge->isVisible(), shown);
        if (shown)
            QCOMPARE(badge->title(), title);
        QCOMPARE(badge->geometry(), QRect(80, 80, 30, 20)); // keeps its owner's frame
        QCOMPARE(badge->titleFont(), Font::systemFontOfSize(11));
        const StretchableImage background = badge->stretchableBackgroundImage();
        QVERIFY(!background.isNull());
        QCOMPARE(background.capInsets, QMarginsF(10, 10, 9, 9)); // tabbar_badge, 20 x 20, from its middle
        // It takes no touches: a tap on it reaches what lies beneath.
        badge->show();
        // The badge is shown just before even for rows that hide it, so this tap tests that a
        // visible badge passes touches through.
        tap(badge);
        QCOMPARE(taps, 1);
    }

    void loadFailView_data() { addDeviceRows(); }
    void loadFailView()
    {
        QFETCH(bool, phone);
        AppHarness app(profileFor(phone));
        auto *host = new QWidget(app.window());
        host->setGeometry(app.window()->rect());
        new QWidget(host); // an earlier subview it must cover
        host->show();
        host->raise();
        LoadDataAnimatedView *view = LoadDataAnimatedView::loadFailViewWithShowView(host);
        QCOMPARE(view->parentWidget(), host);
        // children keeps creation order, so being last puts the view above the earlier subview.
        QCOMPARE(host->children().constLast(), view); // on top
        QCOMPARE(view->geometry(), host->rect());
        QCOMPARE(view->backgroundColor(), QColor(Qt::white));
        QVERIFY(view->isVisible());

        Button *button = view->tryButton();
        QVERIFY(button);
        // A 200 by 200 button centred on the host.
        const QRectF expected(host->width() / 2.0 - 100, host->height() / 2.0 - 100, 200, 200);
        QVERIFY2(nearFrame(button->geometry(), expected),
                 qPrintable(frameMismatch(button->geometry(), expected)));
        QCOMPARE(button->backgroundColor(), QColor(Qt::white));
        QCOMPARE(button->title(), QStringLiteral("加载失败，请检查网络后重试"));
        QCOMPARE(button->titleColor(), QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
        QCOMPARE(button->titleFont(), Font::systemFontOfSize(14));
        QCOMPARE(Image::pointSize(button->image()), QSizeF(80, 80));
        // Image above the title with a gap of 10 (style 0): insets (top, left, bottom, right).
        const qreal lw = button->titleSize().width(), lh = button->titleSize().height();
        // The 5 in the image's and the title's inset is half of the gap of 10 each; the check
        // below confirms the image ends above the title.
        QCOMPARE(button->imageEdgeInsets(), QMarginsF(0, -lh - 5, -lw, 0));
        QCOMPARE(button->titleEdgeInsets(), QMarginsF(-80, 0, 0, -80 - 5));
        QVERIFY(button->imageRect().bottom() <= button->titleRect().top());
        screenshot(app.window(), phone ? "load-failure-phone" : "load-failure-pad");

        // Without a block the retry does nothing; with one it runs the block; the view stays.
        tap(button);
        // The tap before any block is set does nothing and the view stays shown.
        QVERIFY(view->isVisible());
        int runs = 0;
        view->setMyblock([&runs] { ++runs; });
        tap(button);
        // After the block is set, one tap runs it exactly once.
        QCOMPARE(runs, 1);
        QVERIFY(view->isVisible());
        QVERIFY(host->isAncestorOf(view));
    }

    void tapCarriesItsRow()
    {
        QWidget window;
        window.resize(200, 100);
        auto *row = new QWidget(&window);
        row->setGeometry(0, 0, 200, 50);
        auto *recognizer = new JSTapGestureRecognizer(row);
        // A fresh recognizer carries no path until one is set.
        QVERIFY(!recognizer->path().isValid());
        recognizer->setPath({0, 7});
        recognizer->setDic(QVariantMap{{QStringLiteral("workid"), 42}});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        IndexPath tappedPath;
        QVariant tappedDic;
        connect(recognizer, &GestureRecognizer::action, recognizer, [&] {
            tappedPath = recognizer->path();
            tappedDic = recognizer->dic();
        });
        tap(row);
        // The handler copied path and dic when the action fired, so they hold what was set before
        // the tap.
        QCOMPARE(tappedPath, (IndexPath{0, 7}));
        QCOMPARE(tappedDic.toMap().value(QStringLiteral("workid")).toInt(), 42);
        // A tap elsewhere is not this row's.
        tappedPath = {};
        // (100, 80) lies below the 50-point-tall row, so its recognizer must not fire.
        tap(&window, QPointF(100, 80));
        QVERIFY(!tappedPath.isValid());
    }

    void emptyScreens()
    {
        AppHarness app;
        auto plain = ViewController::make<views::ViewController>();
        // The spy counts viewDidLoadCompleted, so a second load would show as 2.
        QSignalSpy plainLoaded(plain.get(), &ViewController::viewDidLoadCompleted);
        plain->loadViewIfNeeded();
        QVERIFY(plain->isViewLoaded());
        QCOMPARE(plainLoaded.size(), 1);
        // A plain controller's view has no direct child widgets.
        QVERIFY(plain->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());

        // On a stack the screen base's loading gives it the back button.
        auto web = ViewController::make<QMRWebViewController>();
        app.navigation()->pushViewController(web, false);
        // waitFor polls until the pushed controller's view has loaded, since the push itself is
        // not checked for loading at once.
        QVERIFY(waitFor([&] { return web->isViewLoaded(); }));
        // The back button is the navigation item's left bar button, drawn with the "backimg"
        // image.
        QCOMPARE(web->navigationItem()->leftBarButtonItem().imageName, QStringLiteral("backimg"));
        QVERIFY(web->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
    }
};

PADSIGN_TEST_MAIN(tst_SpareViews)
#include "tst_SpareViews.moc"
