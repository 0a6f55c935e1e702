/*
 * Shows a work order's documents one at a time as a paging stack of full-screen page images, and
 * lets the inspector place, remove and submit signature marks on them. getdata fetches the
 * documents, and loaded and showCurrentDocument take the current document's page URLs.
 * createAllEmptyPagesForScrollView then schedules buildPages, which makes one page view and one
 * download per URL and re-creates that document's marks through upsignlocation. A long press goes
 * through viewTapped to placeMark, which records a MarkEntry whose position is a fraction of the
 * A4 page rectangle. submit sends every entry and, on success, reloads, which drops all marks.
 */
#include "workorders/ZJImageSignViewController.h"

#include "base/KQHUDTool.h"
#include "category/UIAlertViewExtension.h"
#include "common/DocumentControls.h"
#include "common/STImageVIew.h"
#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"
#include "network/NetworkModel.h"
#include "platform/input/LongPressGestureRecognizer.h"
#include "platform/network/ImageDownload.h"
#include "platform/system/Device.h"
#include "platform/system/Dispatch.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/ScrollView.h"
#include "workorders/OrderDocuments.h"
#include "workorders/SignMarkView.h"
#include "workorders/UserDatas.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QUrl>

#include <cmath>

namespace {

constexpr qreal kIndicatorSide = 100.0;
constexpr qreal kMarkCentreOffset = 15.0; // half the mark's height: YY is the mark's top edge

const QString kOutOfBounds = QStringLiteral("签名位置超出界限");
const QString kNoPages = QStringLiteral("当前文件没有页面，无法设置签名位置");
const QString kPagesNotReady = QStringLiteral("页面正在加载，请稍后再设置签名位置");

// "%f": six decimals and a point, whatever the locale.
QString fraction(double value)
{
    return QString::asprintf("%f", value);
}

QString serverUrl(const char *path)
{
    // The host comes from SvUDIDTools::getSocketAddress() on each call, and the request always
    // uses plain http.
    return QStringLiteral("http://") + SvUDIDTools::getSocketAddress() + QLatin1String(path);
}

} // namespace

ZJImageSignViewController::ZJImageSignViewController(QWidget *parent) : KQViewController(parent) {}

ZJImageSignViewController::~ZJImageSignViewController() = default;

QString ZJImageSignViewController::workOrderId() const
{
    return m_ordermodel.orderid;
}

QString ZJImageSignViewController::inspectorName()
{
    // An account without a real name gives an empty string, because an invalid QVariant converts
    // to empty text.
    return UserDatas::sharedMemory()->realName().toString();
}

QString ZJImageSignViewController::inspectorId()
{
    return UserDatas::sharedMemory()->userid().toString();
}

QRectF ZJImageSignViewController::pageRect(const QSizeF &screen)
{
    const qreal W = screen.width();
    const qreal H = screen.height();
    // The page is laid aspect-fit. On a 375 x 667 screen, 667 / 375 ≈ 1.78 is not below 1.414, so
    // the page is 375 wide and 375 * 297 / 210 ≈ 530.4 high, starting at y ≈ 68.3. On 768 x 1024
    // the ratio is 1.33, so the page is 1024 * 210 / 297 ≈ 724 wide and starts at x = 22.
    if (H / W < kA4Ratio) {
        const qreal pw = H * 210.0 / 297.0;
        return {(W - pw) / 2, 0, pw, H};
    }
    const qreal ph = W * 297.0 / 210.0;
    return {0, (H - ph) / 2, W, ph};
}

bool ZJImageSignViewController::isInsidePage(QPointF point, const QSizeF &screen)
{
    const QRectF page = pageRect(screen);
    // Only the axis with margins is tested; on the other axis the page fills the whole screen.
    if (screen.height() / screen.width() < kA4Ratio)
        return point.x() >= page.left() && point.x() <= page.left() + page.width();
    return point.y() >= page.top() && point.y() <= page.top() + page.height();
}

QString ZJImageSignViewController::signconfigText(const QList<MarkEntry> &entries)
{
    QJsonArray configs;
    for (const MarkEntry &entry : entries) {
        // x, y and pagenum go out as the entry's strings, and the file id goes out exactly as the
        // load reply had it.
        configs.append(QJsonObject{{QStringLiteral("x"), entry.XX},
                                   {QStringLiteral("y"), entry.YY},
                                   {QStringLiteral("pagenum"), entry.numpage},
                                   {QStringLiteral("workorder_fileid"), entry.workorder_fileid}});
    }
    return SvUDIDTools::convertToJsonData(QJsonObject{{QStringLiteral("signconfigs"), configs}});
}

void ZJImageSignViewController::viewDidLoad()
{
    KQViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Loading starts here; the page stack is built when the reply arrives.
    getdata();
}

void ZJImageSignViewController::kq_addSubviews()
{
    const QRectF bounds = Screen::bounds();
    m_scroll = new ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setGeometry(bounds.toRect());
    m_scroll->setPagingEnabled(true);
    m_scroll->setContentOffset(QPointF(0, 0));
    // When paging stops, the page in view is recomputed; placeMark relies on that index.
    connect(m_scroll, &ScrollView::didEndDecelerating, this, [this] { scrollViewDidEndDecelerating(); });
    m_scroll->show();

    Button *back = DocumentControls::backButton(this, DocumentControls::Corner::TopLeft);
    connect(back, &Button::clicked, this, [this] { backaction(); });

    // The bottom bar's step buttons go to loadthis and its sign button to showsignview.
    const DocumentControls::BottomBar controls = DocumentControls::bottomBar(
        this, [this](Button *sender) { loadthis(sender); }, [this] { showsignview(); });
    m_numlable = controls.numlable;
    m_signbtn = controls.signbtn;
    m_signbtn->setTitleColor(Qt::white);
    m_signbtn->setTitleFont(Font::systemFontOfSize(15));

    m_activityIndicator = new ActivityIndicatorView(this);
    m_activityIndicator->setObjectName(QStringLiteral("activityIndicator"));
    m_activityIndicator->setColor(QColor(128, 128, 128));
    m_activityIndicator->setGeometry(QRectF(bounds.center() - QPointF(kIndicatorSide / 2, kIndicatorSide / 2),
                                            QSizeF(kIndicatorSide, kIndicatorSide))
                                         .toRect());

    m_longPress = new LongPressGestureRecognizer(this);
    m_longPress->setMinimumPressDuration(kMinimumPressMs);
    LongPressGestureRecognizer *press = m_longPress;
    // The whole screen takes the press, and the recognizer is passed on so viewTapped can read its
    // state and location.
    connect(press, &GestureRecognizer::action, this, [this, press] { viewTapped(press); });
}

void ZJImageSignViewController::viewWillAppear(bool animated)
{
    // Cleared on each appearance, so rebuilds scheduled from now on run again.
    m_left = false;
    KQViewController::viewWillAppear(animated);
}

void ZJImageSignViewController::viewDidDisappear(bool animated)
{
    // A rebuild still waiting belongs to a screen nobody sees any more.
    m_left = true;
    KQViewController::viewDidDisappear(animated);
}

void ZJImageSignViewController::getdata()
{
    QVariantMap param;
    param.insert(QStringLiteral("workorder_id"), workOrderId());
    // The reply may come after the screen is destroyed; the guarded pointer turns that reply into
    // a no-op.
    QPointer<ZJImageSignViewController> weakSelf(this);
    NetworkModel::sharedNetworkModel()->ZeqhttpRequest(
        1, param, serverUrl(ApiInspectionShowInfo), false, true,
        [weakSelf](const QJsonValue &result, const NetworkModel::Dictionary &) {
            if (weakSelf)
                weakSelf->loaded(result.toObject().value(QStringLiteral("responseData")));
        },
        // The request has shown its message; the screen keeps what it shows.
        [](qint64, const QString &, const NetworkModel::Dictionary &) {});
}

void ZJImageSignViewController::loaded(const QJsonValue &documents)
{
    // A reply whose responseData is not an array leaves documents, marks and pages as they were.
    if (!documents.isArray())
        return;
    m_everLoaded = true;
    m_pdfarry = documents.toArray();
    m_array.clear();
    // Every mark is dropped, including those of other documents; a submit relies on this to clear
    // what it sent.
    m_updatearry.clear();
    // A reload may bring fewer documents than before: stay on the last one there is.
    if (m_current >= m_pdfarry.size())
        m_current = qMax(0, int(m_pdfarry.size()) - 1);
    showCurrentDocument();
}

void ZJImageSignViewController::showCurrentDocument()
{
    m_array.clear();
    // With no documents the page list stays empty, so the rebuild makes an empty stack.
    if (m_current < m_pdfarry.size())
        m_array = OrderDocuments::pagesOf(m_pdfarry.at(m_current));
    createAllEmptyPagesForScrollView();
    updateCounter();
}

void ZJImageSignViewController::updateCounter()
{
    if (!m_numlable)
        return;
    if (m_pdfarry.isEmpty())
        m_numlable->setText(QStringLiteral("0/0"));
    else
        m_numlable->setText(QStringLiteral("%1/%2").arg(m_current + 1).arg(m_pdfarry.size()));
}

QList<STImageVIew *> ZJImageSignViewController::pageViews() const
{
    QList<STImageVIew *> pages;
    for (const QPointer<STImageVIew> &page : m_pages) {
        // Page views already destroyed are skipped, so callers get only live views.
        if (page)
            pages.append(page);
    }
    return pages;
}

void ZJImageSignViewController::createAllEmptyPagesForScrollView()
{
    if (!m_scroll)
        return;
    // The indicator keeps spinning until the first page image of the new stack arrives.
    m_activityIndicator->startAnimating();
    // The page views take their marks and their downloads with them.
    for (const QPointer<STImageVIew> &page : std::as_const(m_pages)) {
        if (!page)
            continue;
        page->hide();
        // The views are detached first so they vanish at once, and deleteLater frees them once
        // pending events are done.
        page->setParent(nullptr);
        page->deleteLater();
    }
    m_pages.clear();
    const quint64 generation = ++m_rebuild;
    // Until buildPages runs, placeMark refuses presses, because m_pages is empty.
    m_rebuildPending = true;
    // Each call bumps the generation, so when documents are switched twice quickly, generation 1's
    // callback finds m_rebuild == 2 and does nothing.
    Dispatch::after(kRebuildDelayMs, this, [this, generation] { buildPages(generation); });
}

void ZJImageSignViewController::buildPages(quint64 generation)
{
    if (generation != m_rebuild || m_left)
        return;
    m_rebuildPending = false;
    const qreal W = Screen::width();
    const qreal H = Screen::height();
    // Each page is one screen tall, so a document with n pages scrolls through n * H.
    m_scroll->setContentSize(QSizeF(W, H * m_array.size()));
    // Reset to match the offset, which goes back to the top at the end.
    m_currentPage = 0;
    // Pages are decoded no larger than the screen shows them, at the window's pixel density.
    const qreal density = window() ? window()->devicePixelRatioF() : 1.0;
    // For example, a 375 x 667 screen at density 2 decodes pages to at most 750 x 1334 pixels.
    const QSize maxPixels = (QSizeF(W, H) * density).toSize();
    for (int i = 0; i < m_array.size(); ++i) {
        auto *page = new STImageVIew(QRectF(0, H * i, W, H));
        page->setObjectName(QStringLiteral("page%1").arg(i));
        page->setCouldsacled(false);
        page->setContentMode(ImageView::ScaleAspectFit);
        m_scroll->addSubview(page);
        page->show();
        m_pages.append(page);
        // Belongs to the page view: a page removed meanwhile cancels its download.
        auto *download = new ImageDownload(QUrl(m_array.at(i), QUrl::StrictMode), maxPixels, page);
        // The lambda can use the raw page pointer because the download is the page's child:
        // deleting the page also deletes the download and this connection.
        connect(download, &ImageDownload::finished, this, [this, page](const QImage &image) {
            // Any finished download stops the indicator, so it stops at the first page to arrive.
            m_activityIndicator->stopAnimating();
            page->setImage(image);
        });
    }
    m_scroll->setContentOffset(QPointF(0, 0));
    // Runs only after m_pages is filled, because upsignlocation finds the target page views by
    // index.
    upsignlocation();
}

void ZJImageSignViewController::scrollViewDidEndDecelerating()
{
    const qreal h = m_scroll->height();
    const qreal o = m_scroll->contentOffset().y();
    // Rounds the offset to the nearest page. With h = 667, offset 1334 gives floor(1.5) + 1 = 2,
    // and offset 0 gives floor(-0.5) + 1 = 0.
    m_currentPage = int(std::floor((o - h / 2) / h)) + 1;
    for (QWidget *view : m_scroll->subviews()) {
        // Matches the exact class name, so only views of exactly this class are reset.
        if (qstrcmp(view->metaObject()->className(), "STImageVIew") == 0)
            static_cast<STImageVIew *>(view)->resetView();
    }
}

void ZJImageSignViewController::loadthis(Button *sender)
{
    // step moves m_current and returns false when there is no move, which leaves the screen
    // unchanged.
    if (!DocumentControls::step(sender, m_current, int(m_pdfarry.size())))
        return;
    // The rebuild re-creates the new document's marks once its page views exist.
    showCurrentDocument();
}

void ZJImageSignViewController::viewTapped(LongPressGestureRecognizer *recognizer)
{
    // Only the start of the press counts, so one press places one mark, however long it is held.
    if (recognizer->state() != GestureRecognizer::State::Began)
        return;
    QWidget *top = window();
    // The press location is mapped to window coordinates, which placeMark treats as screen
    // coordinates.
    placeMark(top ? mapTo(top, recognizer->location()) : recognizer->location());
}

void ZJImageSignViewController::placeMark(QPointF point)
{
    const QSizeF screen = Screen::bounds().size();
    // The checks run in order: the press position first, then the state of loading, then whether
    // the document has pages, then whether the page in view has a view.
    if (!isInsidePage(point, screen)) {
        KQHUDShowInfo(kOutOfBounds);
        return;
    }
    // Before the documents are in, or while the stack waits for its rebuild, there is no page yet.
    if (!m_everLoaded || m_rebuildPending) {
        KQHUDShowInfo(kPagesNotReady);
        return;
    }
    if (m_array.isEmpty()) {
        KQHUDShowInfo(kNoPages);
        return;
    }
    // The index comes from the last scroll stop, so the page view it names may have been replaced
    // or removed.
    if (m_currentPage < 0 || m_currentPage >= m_pages.size() || !m_pages.at(m_currentPage)) {
        KQHUDShowInfo(kPagesNotReady);
        return;
    }
    const QRectF page = pageRect(screen);
    MarkEntry entry;
    // Ids start at 1 and only grow, so removing one entry never matches another.
    entry.id = m_nextEntryId++;
    entry.workorder_fileid = currentFileId();
    entry.numpage = QString::number(m_currentPage);
    // On 375 x 667, a press at (187.5, 300) gives XX = 0.5, or "0.500000", and YY = (300 - 15 -
    // 68.3) / 530.4 ≈ 0.4086.
    entry.XX = fraction((point.x() - page.left()) / page.width());
    entry.YY = fraction((point.y() - kMarkCentreOffset - page.top()) / page.height());
    // The page view covers the screen while the stack rests on it: the point is used unchanged.
    entry.signview = signview(m_pages.at(m_currentPage), point.x(), point.y(), entry.id);
    m_updatearry.append(entry);
}

SignMarkView *ZJImageSignViewController::signview(STImageVIew *page, qreal x, qreal y, quint64 entryId)
{
    // The mark is the page's child, so it is deleted with its page, and it shows the shared
    // account's real name.
    auto *mark = new SignMarkView(inspectorName(), QPointF(x, y), page);
    mark->setEntryId(entryId);
    // Captures the mark so the tap handler knows which entry to remove.
    connect(mark, &SignMarkView::deleteTapped, this, [this, mark] { handleSingleTap(mark); });
    return mark;
}

QJsonValue ZJImageSignViewController::currentFileId() const
{
    // An undefined id means no document; sameFile decides whether anything matches it.
    if (m_current >= m_pdfarry.size())
        return QJsonValue(QJsonValue::Undefined);
    return m_pdfarry.at(m_current).toObject().value(QStringLiteral("workorder_fileid"));
}

void ZJImageSignViewController::upsignlocation()
{
    if (m_updatearry.isEmpty())
        return;
    const QRectF page = pageRect(Screen::bounds().size());
    const QJsonValue fileId = currentFileId();
    for (const MarkEntry &entry : std::as_const(m_updatearry)) {
        // Marks of other documents are skipped but stay in the list for submit and for the next
        // time their document is shown.
        if (!OrderDocuments::sameFile(entry.workorder_fileid, fileId))
            continue;
        const int index = entry.numpage.toInt();
        if (index < 0 || index >= m_pages.size() || !m_pages.at(index))
            continue;
        const qreal x = page.left() + entry.XX.toDouble() * page.width();
        // This reverses placeMark's arithmetic and adds back the 15 it took off. YY 0.4086 on the
        // 375 x 667 page gives 68.3 + 216.7 + 15 ≈ 300.
        const qreal y = page.top() + entry.YY.toDouble() * page.height() + kMarkCentreOffset;
        // The entry keeps the view made when the mark was placed; this one only knows its entry.
        signview(m_pages.at(index), x, y, entry.id);
    }
}

void ZJImageSignViewController::handleSingleTap(SignMarkView *mark)
{
    const quint64 id = mark->entryId();
    mark->hide();
    mark->setParent(nullptr);
    // Later: the tap is still being reported by one of the mark's children.
    mark->deleteLater();
    // Matching by id removes the entry whether the tapped view is the original or a re-created
    // one.
    m_updatearry.removeIf([id](const MarkEntry &entry) { return entry.id == id; });
}

void ZJImageSignViewController::showsignview()
{
    // With no marks there is no request, only a hint.
    if (m_updatearry.isEmpty()) {
        KQHUDShowInfo(QStringLiteral("请先长按界面设置签名位置"));
        return;
    }
    QPointer<ZJImageSignViewController> weakSelf(this);
    UIAlertViewExtension::showAlertViewWithTitle(
        QStringLiteral("提示"), QStringLiteral("是否确认签署文件？"), QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [weakSelf](qint64) {
            // Only the confirm button's callback submits, and only if the screen still exists.
            if (weakSelf)
                weakSelf->submit();
        },
        [] {});
}

void ZJImageSignViewController::submit()
{
    QVariantMap param;
    param.insert(QStringLiteral("workorder_id"), workOrderId());
    param.insert(QStringLiteral("userid"), inspectorId());
    // Sends the marks of every document, not only the current one.
    param.insert(QStringLiteral("signconfig"), signconfigText(m_updatearry));
    QPointer<ZJImageSignViewController> weakSelf(this);
    NetworkModel::sharedNetworkModel()->ZeqhttpRequest(
        1, param, serverUrl(ApiInspectionSign), false, true,
        [weakSelf](const QJsonValue &, const NetworkModel::Dictionary &) {
            if (weakSelf)
                weakSelf->getdata();
        },
        // The request has shown its message; every mark stays for another try.
        [](qint64, const QString &, const NetworkModel::Dictionary &) {});
}

void ZJImageSignViewController::backaction()
{
    // Outside a navigation stack the back button does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
