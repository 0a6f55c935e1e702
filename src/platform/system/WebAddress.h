#pragma once

#include <QUrl>

// Whether url is a web address: http or https. Addresses that arrive from outside are loaded only
// when they are, so that no pushed text puts local files, resources or scripts on the screen.
[[nodiscard]] inline bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
