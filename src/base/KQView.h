#pragma once

#include <QWidget>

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

    virtual void kq_setSubViews() {}
    virtual void kq_bindViewModel() {}
    virtual void loadfreshData() {}
    virtual void loadMoreData() {}

protected:
    explicit KQView(QWidget *parent = nullptr);

private:
    void runHooks();
};
