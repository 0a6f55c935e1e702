/*
 * Checks a server address by posting a login form to it, and stores the address once a reply
 * arrives. checkServerAddress builds the form and the URL from the address and ApiLoginPad, then
 * hands them to post, which sends them through the shared network model. The reply handler stores
 * the address and calls stored; the second handler ignores every argument.
 */
#include "common/ServerLogin.h"

#include "common/SvUDIDTools.h"
#include "network/ApiUrls.h"

namespace ServerLogin {

QString serverUrl(const QString &address, const QString &path)
{
    return QStringLiteral("http://") + address + path;
}

QVariantMap loginForm(const QString &username, const QString &password)
{
    // The password is sent only as the md532BitUpper hash, never as typed.
    return {{QStringLiteral("username"), username},
            {QStringLiteral("password"), SvUDIDTools::md532BitUpper(password)}};
}

void post(const QVariantMap &form, const QString &url,
          std::function<void(const NetworkModel::Dictionary &)> done)
{
    NetworkModel::sharedNetworkModel()->ZeqhttpRequest(
        1, form, url, false, true,
        [done = std::move(done)](const QJsonValue &, const NetworkModel::Dictionary &dictionary) {
            // An empty callback is allowed and skipped.
            if (done)
                done(dictionary);
        },
        [](qint64, const QString &, const NetworkModel::Dictionary &) {});
}

void checkServerAddress(const QString &address, const QString &username, const QString &password,
                        std::function<void()> stored)
{
    post(loginForm(username, password), serverUrl(address, QLatin1String(ApiLoginPad)),
         [address, stored = std::move(stored)](const NetworkModel::Dictionary &) {
             // The address is saved only in the reply handler, so an address that gets no such
             // reply is never stored.
             SvUDIDTools::setSocketAddress(address);
             if (stored)
                 stored();
         });
}

} // namespace ServerLogin
