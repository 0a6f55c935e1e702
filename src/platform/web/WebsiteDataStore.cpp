#include "platform/web/WebsiteDataStore.h"

#include "platform/system/Dispatch.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

std::shared_ptr<QWebEngineProfile> makeProfile()
{
    // No storage name: off the record, nothing written to disk.
    auto *profile = new QWebEngineProfile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Deleted from the event loop, after the last page on it has been destroyed completely: the engine
    // must never see a profile go before its pages.
    return std::shared_ptr<QWebEngineProfile>(profile, [](QWebEngineProfile *p) { p->deleteLater(); });
}

} // namespace

WebsiteDataStore &WebsiteDataStore::defaultDataStore()
{
    static WebsiteDataStore *store = new WebsiteDataStore(); // lives as long as the process
    return *store;
}

std::shared_ptr<QWebEngineProfile> WebsiteDataStore::profile()
{
    if (!m_profile)
        m_profile = makeProfile();
    return m_profile;
}

void WebsiteDataStore::removeAllData(std::function<void()> completion)
{
    // The old profile is not cleared in place: clearing the cache of a profile stalls the loads that
    // run on it, such as the page a new screen has just started. A page still on the old profile
    // moves to the fresh one with its next load; the old one goes with its last page.
    m_profile.reset();
    ++m_generation;
    Dispatch::main(this, [this, completion = std::move(completion)] {
        Q_EMIT dataRemoved();
        if (completion)
            completion();
    });
}
