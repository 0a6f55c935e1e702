#include "base/KQHUDTool.h"

#include "platform/system/Dispatch.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/ProgressHUD.h"

#include <mutex>

namespace {

// Runs the overlay work now on the main thread, or queued to it from any other thread (the arguments
// travel by value inside the task).
void onMain(std::function<void()> work)
{
    if (Dispatch::isMainThread())
        work();
    else
        Dispatch::main(std::move(work));
}

} // namespace

void KQHUDShowSuccess(const QString &text)
{
    onMain([text] { ProgressHUD::shared()->showSuccess(text); });
}

void KQHUDShowInfo(const QString &text)
{
    onMain([text] { ProgressHUD::shared()->showInfo(text); });
}

void KQHUDShowError(const QString &text)
{
    onMain([text] { ProgressHUD::shared()->showError(text); });
}

void KQHUDShowLoading(const QString &text)
{
    onMain([text] { ProgressHUD::shared()->showLoading(text); });
}

void KQHUDShowProgress(const QString &text, double progress)
{
    const float fraction = float(progress);
    onMain([text, fraction] { ProgressHUD::shared()->showProgress(text, fraction); });
}

void KQHUDDismiss()
{
    onMain([] { ProgressHUD::shared()->dismiss(); });
}

void KQHUDTool::load()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ProgressHUD::Style &look = ProgressHUD::style();
        look.backgroundColor = QColor::fromRgbF(0, 0, 0, 0.7f);
        look.foregroundColor = Qt::white;
        look.minimumDismissTimeInterval = 2.0;
        // Never scaled: the messages read the same on every device.
        look.font = Font::plainSystemFontOfSize(15);
        look.offsetFromCenter = QPointF(0, 0);
        look.cornerRadius = 5.0;
    });
}
