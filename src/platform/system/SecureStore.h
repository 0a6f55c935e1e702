#pragma once

#include <QString>

#include <functional>

// The desktop's secret store (Secret Service or KWallet through QtKeychain) for remembered passwords.
// There is no fallback to a plain file: where no store answers, the operation fails and says so.
// Main thread; the result arrives later on the main thread.
class SecureStore final
{
public:
    struct Result
    {
        bool ok = false;
        QString error; // when not ok: the library's kind of error and its text, "OtherError: Unknown error"
    };

    // Deletes the entry; an entry that is not there counts as deleted.
    static void deletePassword(const QString &service, const QString &key,
                               std::function<void(const Result &)> done);
};
