#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AlertController;

// The two-choice confirmation alert with block callbacks. The process keeps ONE pair of blocks: every
// call replaces the pair, and whichever alert is closed runs the pair of the latest call.
// Main thread.
class UIAlertViewExtension final
{
public:
    using DismissBlock = std::function<void(qint64 buttonIndex)>;
    using CancelBlock = std::function<void()>;

    // Shows an alert with the cancel button first, then one button per further title, and returns it.
    // A tap on the cancel button runs the stored cancel block; a tap on a further button runs the
    // stored dismiss block with that title's position in otherButtonTitles. Absent blocks are not run.
    static std::shared_ptr<AlertController>
    showAlertViewWithTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                           const QStringList &otherButtonTitles, DismissBlock onDismiss,
                           CancelBlock onCancel);

    // The alert's callback once it has closed with the button at buttonIndex (cancel button first).
    static void alertViewDidDismissWithButtonIndex(const AlertController *alertView, qint64 buttonIndex);

    UIAlertViewExtension() = delete;
};
