#pragma once

#include "network/NetworkModel.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// The pieces every login against the dealership server shares: the URL, the form, the request.
// Main thread.
namespace ServerLogin {

// "http://" + address + path.
[[nodiscard]] QString serverUrl(const QString &address, const QString &path);

// "username" as typed and "password" as its upper-case MD5 digest: the typed password never leaves
// the device.
[[nodiscard]] QVariantMap loginForm(const QString &username, const QString &password);

// A form-encoded POST through the shared service, with its loading overlay and error toasts; done
// receives the reply dictionary on success. A failure has been shown by the service and changes
// nothing here.
void post(const QVariantMap &form, const QString &url,
          std::function<void(const NetworkModel::Dictionary &)> done);

// The server-address check of the address dialog: an advisor login against the typed address; only
// when it succeeds is the address stored, unchanged, and then stored (may be empty) runs. Refers to
// no screen, so it completes also when the screen that opened the dialog is gone.
void checkServerAddress(const QString &address, const QString &username, const QString &password,
                        std::function<void()> stored = {});

} // namespace ServerLogin
