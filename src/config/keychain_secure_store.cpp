#include "config/keychain_secure_store.h"

#include "config/secure_store_error.h"
#include "platform/app_paths.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

/// A job may still be inside its own signal emission when the awaiting coroutine resumes,
/// so it is released through the event loop rather than deleted on the spot.
struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename JobType>
using JobPtr = std::unique_ptr<JobType, LaterDeleter>;

template <typename JobType>
JobPtr<JobType> makeJob(const QString &service, const QString &key)
{
    JobPtr<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

QCoro::Task<std::optional<QString>> readEntry(QString service, QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service, key);
    auto finished = qCoro(job.get(), &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(key, job->errorString());
    co_return job->textData();
}

QCoro::Task<void> writeEntry(QString service, QString key, QString value)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(service, key);
    job->setTextData(value);
    auto finished = qCoro(job.get(), &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(key, job->errorString());
}

} // namespace

KeychainSecureStore::KeychainSecureStore()
    : KeychainSecureStore(AppPaths::secureStoreService())
{ }

KeychainSecureStore::KeychainSecureStore(QString service)
    : _service(std::move(service))
{ }

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    // The work runs in a free coroutine with its own copies, so it does not depend on this
    // store object outliving the wait.
    return readEntry(_service, std::move(key));
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    return writeEntry(_service, std::move(key), std::move(value));
}
