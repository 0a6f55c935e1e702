#pragma once

#include "base/KQViewController.h"
#include "workorders/OrderModel.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>

class ActivityIndicatorView;
class Button;
class LongPressGestureRecognizer;
class QLabel;
class ScrollView;
class SignMarkView;
class STImageVIew;

// The inspector's signing view for one work order: the order's documents from the server, one at a
// time, as a vertical paging stack of full-screen page images; a long press on a page places a mark
// (the inspector's name in a box) where the signature goes; marks of every document are kept until
// they are submitted together, and come back on their pages when their document is shown again.
// Main thread: the page images are decoded on pool threads and handed back here.
class ZJImageSignViewController final : public KQViewController
{
    Q_OBJECT
public:
    static constexpr int kRebuildDelayMs = 500;
    static constexpr qint64 kMinimumPressMs = 700;
    // A4 portrait: height / width.
    static constexpr double kA4Ratio = 297.0 / 210.0;

    // One placed mark. The texts are what the submit request sends.
    struct MarkEntry
    {
        quint64 id = 0;                  // identifies the entry for its mark views
        QJsonValue workorder_fileid;     // the document's file id as the load reply had it
        QString numpage;                 // page index from 0
        QString XX;                      // horizontal position / page width, "%f"
        QString YY;                      // top edge of the mark / page height, "%f"
        QPointer<SignMarkView> signview; // the view made when the mark was placed; gone with its page
    };

    explicit ZJImageSignViewController(QWidget *parent = nullptr);
    ~ZJImageSignViewController() override;

    // Set by the list screen before the push.
    void setOrdermodel(const OrderModel &ordermodel) { m_ordermodel = ordermodel; }
    [[nodiscard]] const OrderModel &ordermodel() const { return m_ordermodel; }

    [[nodiscard]] bool prefersStatusBarHidden() const { return true; }
    void viewDidLoad() override;
    void kq_addSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Loads the documents of the order; a successful reply replaces them and drops every mark.
    void getdata();
    // Rebuilds the page stack of the current document kRebuildDelayMs from now; a newer rebuild or
    // leaving the screen meanwhile makes this one do nothing.
    void createAllEmptyPagesForScrollView();
    // The stack has come to rest: the page in view becomes currentPage.
    void scrollViewDidEndDecelerating();
    // Previous (any tag but 2) or next (tag 2) document.
    void loadthis(Button *sender);
    // A long press on the screen: places a mark when it begins.
    void viewTapped(LongPressGestureRecognizer *recognizer);
    // Places a mark for a press at point (screen coordinates), or says why not.
    void placeMark(QPointF point);
    // Makes a mark view on page at (x, y) of it, for the entry with entryId.
    SignMarkView *signview(STImageVIew *page, qreal x, qreal y, quint64 entryId);
    // Re-creates the marks of the current document on its page views.
    void upsignlocation();
    // Removes the mark and exactly its entry.
    void handleSingleTap(SignMarkView *mark);
    // Asks to confirm, then submits the positions of every mark.
    void showsignview();
    void backaction();

    // The page rectangle: where an A4 portrait page lies when drawn aspect-fit on a screen of size.
    [[nodiscard]] static QRectF pageRect(const QSizeF &screen);
    // Whether a press at point lies within the page rectangle along the axis where the screen has
    // margins (edges count as inside).
    [[nodiscard]] static bool isInsidePage(QPointF point, const QSizeF &screen);
    // The "signconfig" form field for the entries, in their order.
    [[nodiscard]] static QString signconfigText(const QList<MarkEntry> &entries);

    [[nodiscard]] const QJsonArray &pdfarry() const { return m_pdfarry; }
    [[nodiscard]] const QList<MarkEntry> &updatearry() const { return m_updatearry; }
    [[nodiscard]] const QStringList &array() const { return m_array; }
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] ScrollView *scroll() const { return m_scroll; }
    [[nodiscard]] QLabel *numlable() const { return m_numlable; }
    [[nodiscard]] Button *signbtn() const { return m_signbtn; }
    [[nodiscard]] ActivityIndicatorView *activityIndicator() const { return m_activityIndicator; }
    // The page views of the current document, top page first (empty until the rebuild has run).
    [[nodiscard]] QList<STImageVIew *> pageViews() const;

protected:
    [[nodiscard]] bool hidesNavigationBarWhileShown() const override { return true; }

private:
    // The screen's inputs.
    [[nodiscard]] QString workOrderId() const;
    [[nodiscard]] static QString inspectorName();
    [[nodiscard]] static QString inspectorId();

    void loaded(const QJsonValue &documents);
    void showCurrentDocument();
    void updateCounter();
    void buildPages(quint64 generation);
    void submit();
    [[nodiscard]] QJsonValue currentFileId() const;

    OrderModel m_ordermodel;
    QJsonArray m_pdfarry;
    QList<MarkEntry> m_updatearry;
    QStringList m_array;
    int m_current = 0;
    int m_currentPage = 0;
    quint64 m_nextEntryId = 1;
    quint64 m_rebuild = 0;         // generation of the latest rebuild; older ones are stale
    bool m_everLoaded = false;     // a load has succeeded
    bool m_rebuildPending = false; // the page views are about to be remade
    bool m_left = false;           // disappeared and not shown again
    QList<QPointer<STImageVIew>> m_pages;

    ScrollView *m_scroll = nullptr;                       // child
    QLabel *m_numlable = nullptr;                         // child of the bottom bar
    Button *m_signbtn = nullptr;                          // child of the bottom bar
    ActivityIndicatorView *m_activityIndicator = nullptr; // child
    LongPressGestureRecognizer *m_longPress = nullptr;    // owned by this screen
};
