/*
 * Opens URLs through an installed function when one is set, else through QDesktopServices; setting
 * an empty function restores the default.
 */
#include "platform/system/UrlOpener.h"

#include <QDesktopServices>

namespace {

UrlOpener::Opener &installed()
{
    static UrlOpener::Opener opener;
    return opener;
}

} // namespace

bool UrlOpener::openURL(const QUrl &url)
{
    if (const Opener &opener = installed())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setOpener(Opener opener)
{
    installed() = std::move(opener);
}
