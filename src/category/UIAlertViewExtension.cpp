#include "category/UIAlertViewExtension.h"

#include "platform/widgets/AlertController.h"

#include <QPointer>

namespace {

struct Blocks
{
    UIAlertViewExtension::DismissBlock dismiss;
    UIAlertViewExtension::CancelBlock cancel;
};

// The one pair for the whole process; filled by the first alert, replaced by every later one.
Blocks &blocks()
{
    static Blocks pair;
    return pair;
}

} // namespace

std::shared_ptr<AlertController> UIAlertViewExtension::showAlertViewWithTitle(
    const QString &title, const QString &message, const QString &cancelButtonTitle,
    const QStringList &otherButtonTitles, DismissBlock onDismiss, CancelBlock onCancel)
{
    blocks().cancel = std::move(onCancel);
    blocks().dismiss = std::move(onDismiss);

    auto alert = AlertController::alertControllerWithTitle(title, message);
    // The alert is alive whenever one of its buttons runs (it is released only afterwards).
    const AlertController *raw = alert.get();
    auto report = [raw](int index) {
        return [raw, index] { alertViewDidDismissWithButtonIndex(raw, index); };
    };
    if (!cancelButtonTitle.isEmpty())
        alert->addAction(cancelButtonTitle, AlertController::ActionStyle::Cancel, report(0));
    for (const QString &other : otherButtonTitles)
        alert->addAction(other, AlertController::ActionStyle::Default, report(alert->numberOfActions()));
    AlertController::presentOverWindow(alert);
    return alert;
}

void UIAlertViewExtension::alertViewDidDismissWithButtonIndex(const AlertController *alertView,
                                                              qint64 buttonIndex)
{
    const int cancelIndex = alertView ? alertView->cancelButtonIndex() : -1;
    // Copies: a block may start another alert, which replaces the stored pair.
    if (buttonIndex == cancelIndex) {
        const CancelBlock cancel = blocks().cancel;
        if (cancel)
            cancel();
        return;
    }
    const DismissBlock dismiss = blocks().dismiss;
    // The further titles follow the cancel button; without one they start at 0.
    if (dismiss)
        dismiss(cancelIndex >= 0 ? buttonIndex - 1 : buttonIndex);
}
