// Stored login settings and other stored entries of SvUDIDTools.

#include "common/SvUDIDTools.h"

#include "platform/system/SecureStore.h"
#include "platform/system/UserDefaults.h"

// Both flags are set before the store is asked, so they read false while the deletion is pending
// and also if it fails.
void SvUDIDTools::SessionOut(std::function<void(bool deleted, const QString &error)> done)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(false, QStringLiteral("isLogin"));
    defaults.setObject(false, QStringLiteral("remember"));
    SecureStore::deletePassword(QLatin1String(kSecureStoreService), QLatin1String(kPasswordKey),
                                [done = std::move(done)](const SecureStore::Result &result) {
                                    // An empty done, the default, is skipped; result.ok and
                                    // result.error are passed on unchanged.
                                    if (done)
                                        done(result.ok, result.error);
                                });
}

void SvUDIDTools::DeleteOtherAppScheme()
{
    UserDefaults &defaults = UserDefaults::standard();
    for (const char *key : {"rnkey", "schemes", "jumpvalidId"})
        defaults.removeObjectForKey(QLatin1String(key));
    // Written now rather than at a later save.
    defaults.synchronize();
}
