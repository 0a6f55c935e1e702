/*
 * Wraps QtKeychain jobs. deletePassword() builds a delete job and hands it to run(), which
 * connects the finished signal, turns the job's error into a Result with readable text, and starts
 * the job. The callback fires from that signal, after which the job deletes itself.
 */
#include "platform/system/SecureStore.h"

#include <qt6keychain/keychain.h>

namespace {

const char *errorName(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return "NoError";
    case QKeychain::EntryNotFound:
        return "EntryNotFound";
    case QKeychain::CouldNotDeleteEntry:
        return "CouldNotDeleteEntry";
    case QKeychain::AccessDeniedByUser:
        return "AccessDeniedByUser";
    case QKeychain::AccessDenied:
        return "AccessDenied";
    case QKeychain::NoBackendAvailable:
        return "NoBackendAvailable";
    case QKeychain::NotImplemented:
        return "NotImplemented";
    case QKeychain::OtherError:
        break;
    }
    // OtherError and any code not listed end up here, so the returned name is never null.
    return "OtherError";
}

// Starts the job; it deletes itself after reporting.
void run(QKeychain::Job *job, bool missingIsFine, std::function<void(const SecureStore::Result &)> done)
{
    job->setAutoDelete(true);
    // With the fallback off, a machine without a secret store gets an error instead of a
    // plain-text file.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [missingIsFine, done = std::move(done)](QKeychain::Job *finished) {
                         const QKeychain::Error error = finished->error();
                         SecureStore::Result result;
                         result.ok = error == QKeychain::NoError ||
                                     (missingIsFine && error == QKeychain::EntryNotFound);
                         if (!result.ok)
                             // The library's text alone is often just "Unknown error": the kind goes first.
                             result.error = QLatin1String(errorName(error)) + QLatin1String(": ") +
                                            finished->errorString();
                         if (done)
                             done(result);
                     });
    job->start();
}

} // namespace

void SecureStore::deletePassword(const QString &service, const QString &key,
                                 std::function<void(const Result &)> done)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    // Passing true makes a missing entry count as success, so deleting twice reports ok both
    // times.
    run(job, true, std::move(done));
}
