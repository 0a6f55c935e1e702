// Screen functions of SvUDIDTools: the visible screen, a warning alert, line spacing, and the
// documents-folder check.

#include "common/SvUDIDTools.h"

#include "platform/system/Paths.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

bool SvUDIDTools::isPlistFileExists(const QString &fileName)
{
    // A plain name only: "../x" or "a/b" must not reach outside the documents folder.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".") ||
        fileName == QLatin1String(".."))
        return false;
    return QFileInfo::exists(QDir(Paths::documents()).filePath(fileName));
}

ViewController *SvUDIDTools::currentViewController()
{
    Window *window = Window::keyWindow();
    ViewController *controller = window ? window->rootViewController() : nullptr;
    while (controller) {
        // There are no tab-bar controllers on this platform; navigation stacks and presented screens
        // remain.
        if (auto *navigation = qobject_cast<NavigationController *>(controller)) {
            if (ViewController *visible = navigation->visibleViewController();
                visible && visible != navigation)
                controller = visible;
        }
        ViewController *presented = controller->presentedViewController();
        if (!presented || presented == controller)
            return controller;
        controller = presented;
    }
    return nullptr;
}

void SvUDIDTools::ShowAlertWarn(const QString &message, ViewController *vc)
{
    if (!vc)
        return;
    const std::shared_ptr<AlertController> alert =
        AlertController::alertControllerWithTitle(QStringLiteral("提示"), message);
    alert->addAction(QStringLiteral("确定"), AlertController::ActionStyle::Cancel);
    vc->presentViewController(alert, true);
}

void SvUDIDTools::setLineSpace(qreal lineSpace, const QString &text, QLabel *label)
{
    if (text.isNull() || !label)
        return;
    // The spacing goes between the lines; blanks and line breaks stay as written. Wrapping and
    // alignment remain the label's own.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p style=\"white-space:pre-wrap; margin:0; line-height:%1px; "
                                  "-qt-line-height-type:line-distance;\">%2</p>")
                       .arg(QString::number(lineSpace), html));
}
