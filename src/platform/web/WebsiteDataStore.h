#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWebEngineProfile;

// The website data of every web view: cookies, local and session storage, databases and the HTTP
// cache, all kept in memory by an off-the-record engine profile.
// The engine of this Qt version can clear cookies and the cache but has no call that removes stored
// page data, so a wipe also retires the profile: pages made afterwards start on a fresh, empty one,
// and a page still on the old profile moves to the new one with its next load (see WebView).
// Main thread.
class WebsiteDataStore final : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static WebsiteDataStore &defaultDataStore();

    // The profile new pages are made on. Pages hold it; it goes once its last page has gone.
    [[nodiscard]] std::shared_ptr<QWebEngineProfile> profile();

    // Removes all website data: the profile is retired for a fresh, empty one, so every load from now
    // on starts without the cookies, storage and cache of earlier pages. Returns at once; completion
    // runs afterwards on the main queue.
    void removeAllData(std::function<void()> completion = {});

    // Counts the wipes; a page made on an older generation is out of date.
    [[nodiscard]] quint64 generation() const { return m_generation; }

Q_SIGNALS:
    void dataRemoved();

private:
    WebsiteDataStore() = default;

    std::shared_ptr<QWebEngineProfile> m_profile;
    quint64 m_generation = 0;
};
