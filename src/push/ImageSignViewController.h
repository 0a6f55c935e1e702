#pragma once

#include "push/DocumentViewController.h"

#include <QJsonValue>
#include <QStringList>

class ScrollView;

// A pushed set of documents made of page images, under the common frame of the document screens:
// every page of the shown document is a zoomable page view one screen tall, the pages stacked in a
// vertical paging scroll view. The counter counts documents, not pages.
// Main thread.
class ImageSignViewController final : public DocumentViewController
{
    Q_OBJECT
public:
    using DocumentViewController::DocumentViewController;

    void viewDidLoad() override;
    void kq_addSubviews() override;
    void didReceiveMemoryWarning() override;

    // The page-image addresses of the shown document.
    [[nodiscard]] const QStringList &array() const { return m_array; }
    // The full-screen paging scroll view of the pages, made on first use.
    ScrollView *scroll();
    // Rebuilds the page views of the shown document and requests all their images.
    void createAllEmptyPagesForScrollView();
    // After a paging movement has come to rest: every page back at its normal size.
    void scrollViewDidEndDecelerating();
    [[nodiscard]] bool pageControlUsed() const { return m_pageControlUsed; }

protected:
    void clearDocuments() override;
    void showDocument(int index) override;
    void showNoDocument() override;

private:
    bool m_pageControlUsed = false;
    QStringList m_array;
    ScrollView *m_scroll = nullptr; // child of this screen
};
