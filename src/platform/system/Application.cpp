/*
 * Sets process-wide attributes and the web engine's environment variables before the application
 * object exists, then its identity. Each variable is written only when it is empty, so a value
 * already in the environment is kept.
 */
#include "platform/system/Application.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

void Application::prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")
        && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    setIdentity();
}

void Application::setIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("padsign"));
    QCoreApplication::setApplicationName(QStringLiteral("padsign"));
    // The version is a build-time macro.
    QCoreApplication::setApplicationVersion(QStringLiteral(PADSIGN_SHORT_VERSION));
}
