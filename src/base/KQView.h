#pragma once

#include <QPointer>
#include <QWidget>

class RefreshFooter;
class RefreshHeader;

// Base of the custom views and dialogs. Made through init<T>() or initWithViewModel<T>(): the
// subclass's constructor (its frame initialiser) builds the content, then kq_setSubViews() and
// kq_bindViewModel() run. A view constructed directly gets no hook calls.
// Main thread.
class KQView : public QWidget
{
    Q_OBJECT
public:
    template <typename T, typename... Args>
    [[nodiscard]] static T *init(Args &&...args)
    {
        T *view = new T(std::forward<Args>(args)...);
        view->runHooks();
        return view;
    }

    // Same sequence as init(); the view model is not kept by this base (a subclass that needs it
    // stores it in its own constructor).
    template <typename T, typename... Args>
    [[nodiscard]] static T *initWithViewModel(QObject *viewModel, Args &&...args)
    {
        T *view = new T(viewModel, std::forward<Args>(args)...);
        view->runHooks();
        return view;
    }

    // Made on first read and the same object afterwards: the header refreshes through loadfreshData()
    // and hides its last-updated label; the footer loads through loadMoreData(). Both start as
    // hidden children of this view; a subclass puts them on its list with attachTo().
    [[nodiscard]] RefreshHeader *freshHeader();
    [[nodiscard]] RefreshFooter *freshFooter();
    // Takes the header or footer to keep instead (a parentless one becomes this view's child); the
    // replaced one is deleted unless it was put on a list.
    void setFreshHeader(RefreshHeader *header);
    void setFreshFooter(RefreshFooter *footer);

    virtual void kq_setSubViews() {}
    virtual void kq_bindViewModel() {}
    virtual void loadfreshData() {}
    virtual void loadMoreData() {}

protected:
    explicit KQView(QWidget *parent = nullptr);

private:
    void runHooks();

    // Children of this view, or of a list inside it, so they live as long as the view.
    QPointer<RefreshHeader> m_freshHeader;
    QPointer<RefreshFooter> m_freshFooter;
};
