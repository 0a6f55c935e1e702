#pragma once

#include "push/DocumentViewController.h"

class ProgressView;
class ScrollView;
class WebDocumentArea;
class WebView;

// A pushed set of PDF documents, one at a time in the web view of the zoomable frame, with the bottom
// bar to step through them and to sign the set once.
// Main thread.
class PDFSignViewController final : public DocumentViewController
{
    Q_OBJECT
public:
    using DocumentViewController::DocumentViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void kq_addSubviews() override;

    // Removes all website data; returns at once.
    void clearMemary();

    [[nodiscard]] WebView *webView() const;
    [[nodiscard]] ScrollView *webview_Base() const;
    [[nodiscard]] ProgressView *progressView() const;

protected:
    void clearDocuments() override;
    void showDocument(int index) override;
    void showNoDocument() override;

private:
    WebDocumentArea *m_web = nullptr; // owned: child
};
