/*
 * Shows pushed documents made of page images. The base class picks which document is shown;
 * showDocument copies that document's page addresses into m_array, and
 * createAllEmptyPagesForScrollView replaces every page view in the scroll view with one zoomable
 * view per address, each filled by the shared ImageLoader. The "updateimageui" notification runs
 * initview again. Clearing the documents and a memory warning both empty the loader's disk cache
 * and cancel its requests.
 */
#include "push/ImageSignViewController.h"

#include "common/STImageVIew.h"
#include "push/DocumentSet.h"
#include "platform/system/Device.h"
#include "platform/network/ImageLoader.h"
#include "platform/system/NotificationCenter.h"
#include "platform/widgets/ScrollView.h"

#include <QUrl>

void ImageSignViewController::viewDidLoad()
{
    DocumentViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Tied to this screen: it never keeps the screen alive and ends with it.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("updateimageui"),
                                                    [this](const Notification &) { initview(); });
}

void ImageSignViewController::kq_addSubviews()
{
    // The scroll view is made first, so the back button and bottom bar added after it lie above
    // it.
    scroll();
    addBackButton(BackButtonCorner::TopLeft);
    addBottomBar();
    initview();
}

ScrollView *ImageSignViewController::scroll()
{
    // Made once; every later call returns the same view.
    if (m_scroll)
        return m_scroll;
    m_scroll = new ScrollView(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    // Sized to the whole screen rather than to this widget, so one paging step equals one page
    // view's height.
    m_scroll->setGeometry(Screen::bounds().toRect());
    m_scroll->setPagingEnabled(true);
    m_scroll->setScrollEnabled(true);
    m_scroll->setContentOffset(QPointF(0, 0));
    connect(m_scroll, &ScrollView::didEndDecelerating, this, [this] { scrollViewDidEndDecelerating(); });
    m_scroll->show();
    return m_scroll;
}

void ImageSignViewController::clearDocuments()
{
    ImageLoader &loader = ImageLoader::shared();
    // These act on the shared loader.
    loader.clearDisk();
    loader.cancelAll();
}

void ImageSignViewController::showDocument(int index)
{
    m_array.clear();
    // The array is replaced, not added to: it holds only the shown document's pages.
    m_array.append(DocumentSet::pagesOf(documents().at(index)));
    createAllEmptyPagesForScrollView();
}

void ImageSignViewController::showNoDocument()
{
    m_array.clear();
    // With no document the array is empty, so every page view goes and the content height becomes
    // 0.
    createAllEmptyPagesForScrollView();
}

void ImageSignViewController::createAllEmptyPagesForScrollView()
{
    ScrollView *pages = scroll();
    // Deleted at once, and their image requests with them: refreshes may come faster than the event
    // loop comes round.
    const QList<QWidget *> gone = pages->subviews();
    qDeleteAll(gone);
    const qreal width = Screen::width();
    const qreal height = Screen::height();
    // Pages stack one screen height apart: with 3 pages on a screen 1024 tall, the content is 3072
    // tall and page 2 starts at y 2048.
    pages->setContentSize(QSizeF(width, height * m_array.size()));
    for (int i = 0; i < m_array.size(); ++i) {
        auto *page = new STImageVIew(QRectF(0, i * height, width, height));
        page->setCouldsacled(true);
        page->setContentMode(ImageView::ScaleAspectFit);
        pages->addSubview(page);
        // Revalidated with the server by the HTTP caching rules rather than taken from the cache unasked.
        ImageLoader::shared().setImage(page, QUrl(m_array.at(i), QUrl::StrictMode), {},
                                       ImageLoader::RefreshCached);
    }
    // After a rebuild the first page is shown.
    pages->setContentOffset(QPointF(0, 0));
}

void ImageSignViewController::scrollViewDidEndDecelerating()
{
    m_pageControlUsed = false;
    for (QWidget *view : scroll()->subviews()) {
        // The exact class name is compared, so only the page views are reset; a subclass would
        // report its own name and be skipped.
        if (qstrcmp(view->metaObject()->className(), "STImageVIew") == 0)
            static_cast<STImageVIew *>(view)->resetView();
    }
}

void ImageSignViewController::didReceiveMemoryWarning()
{
    DocumentViewController::didReceiveMemoryWarning();
    ImageLoader &loader = ImageLoader::shared();
    loader.clearDisk();
    loader.cancelAll();
}
