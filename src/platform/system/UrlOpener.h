#pragma once

#include <QUrl>

#include <functional>

// The platform's "open this URL": hands a link to the desktop's URL handler (the browser for web
// links). Tests install their own opener so that no browser starts.
// Main thread.
class UrlOpener final
{
public:
    // Returns whether the link was handed over.
    using Opener = std::function<bool(const QUrl &url)>;

    // Through the installed opener, else QDesktopServices::openUrl. Nothing is checked here: the
    // caller decides which links may be opened.
    static bool openURL(const QUrl &url);

    // Replaces the opener; an empty one restores the desktop's.
    static void setOpener(Opener opener);

    UrlOpener() = delete;
};
