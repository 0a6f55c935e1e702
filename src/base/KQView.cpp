/*
 * Runs the subclass hooks once a view is constructed, and makes or swaps the refresh header and
 * footer. Both stay children of this view unless a list took them.
 */
#include "base/KQView.h"

#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"

KQView::KQView(QWidget *parent) : QWidget(parent) {}

void KQView::runHooks()
{
    kq_setSubViews();
    kq_bindViewModel();
}

RefreshHeader *KQView::freshHeader()
{
    if (!m_freshHeader) {
        auto *header = new RefreshHeader(this);
        // loadfreshData is virtual, so a subclass's override is what the header calls.
        header->setRefreshingTarget(this, [this] { loadfreshData(); });
        header->setLastUpdatedTimeLabelHidden(true);
        m_freshHeader = header;
    }
    return m_freshHeader;
}

RefreshFooter *KQView::freshFooter()
{
    if (!m_freshFooter) {
        auto *footer = new RefreshFooter(this);
        footer->setRefreshingTarget(this, [this] { loadMoreData(); });
        m_freshFooter = footer;
    }
    return m_freshFooter;
}

void KQView::setFreshHeader(RefreshHeader *header)
{
    // The one replaced goes unless a list took it.
    if (m_freshHeader && m_freshHeader != header && m_freshHeader->parent() == this)
        m_freshHeader->deleteLater();
    // A header that already has a parent, such as a list, keeps that parent.
    if (header && !header->parent())
        header->setParent(this);
    // Passing null clears it; the next freshHeader() call makes a new one.
    m_freshHeader = header;
}

void KQView::setFreshFooter(RefreshFooter *footer)
{
    // The same ownership rule as setFreshHeader applies to the footer.
    if (m_freshFooter && m_freshFooter != footer && m_freshFooter->parent() == this)
        m_freshFooter->deleteLater();
    if (footer && !footer->parent())
        footer->setParent(this);
    m_freshFooter = footer;
}
