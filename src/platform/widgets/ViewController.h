#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class NavigationController;
class ViewController;

using ViewControllerPtr = std::shared_ptr<ViewController>;

// A bar button: an image (drawn in the bar's tint colour) and the action of a tap, or a view of its own
// that the bar shows in the button's place as it is (the view handles its taps itself). The item owns
// the view; a bar only borrows it while the item is shown.
struct BarButtonItem
{
    QString imageName;
    std::function<void()> action;
    std::shared_ptr<QWidget> customView = {};
    [[nodiscard]] bool isNull() const { return imageName.isEmpty() && !action && !customView; }
};

// What the navigation bar shows while its controller is on top.
class NavigationItem final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] const BarButtonItem &leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(const BarButtonItem &item);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    BarButtonItem m_left;
};

// A screen: a widget with the mobile lifecycle (loaded once, will/did appear and disappear), a place
// in a navigation stack and, optionally, a controller it presents over the window.
// Screens are shared objects: the navigation stack holds them, and so may whoever wants one back
// later. Make them with ViewController::make.
// Main thread.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    template <typename T, typename... Args> [[nodiscard]] static std::shared_ptr<T> make(Args &&...args)
    {
        // deleteLater: a screen may be released from inside one of its own event handlers.
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *vc) { vc->deleteLater(); });
    }

    // Runs viewDidLoad once, then viewDidLoadCompleted.
    void loadViewIfNeeded();
    [[nodiscard]] bool isViewLoaded() const { return m_loaded; }

    // The stack this screen is on, or null.
    [[nodiscard]] NavigationController *navigationController() const;
    [[nodiscard]] NavigationItem *navigationItem() const { return m_navigationItem; }

    [[nodiscard]] bool hidesBottomBarWhenPushed() const { return m_hidesBottomBar; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBar = hides; }

    // Presents vc over the whole window (modal). While shown it is presentedViewController().
    void presentViewController(const ViewControllerPtr &vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents (or, when it is itself presented, itself).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    [[nodiscard]] ViewController *presentedViewController() const { return m_presented.get(); }
    [[nodiscard]] ViewController *presentingViewController() const { return m_presenting; }

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void didReceiveMemoryWarning() {}

Q_SIGNALS:
    // Emitted after the whole viewDidLoad chain has returned.
    void viewDidLoadCompleted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class NavigationController;

    bool m_loaded = false;
    bool m_hidesBottomBar = false;
    NavigationItem *m_navigationItem = nullptr;
    QPointer<NavigationController> m_navigationController;
    ViewControllerPtr m_presented;
    QPointer<ViewController> m_presenting;
};
