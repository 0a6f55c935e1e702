#include "workorders/UserDatas.h"

#include "platform/system/Paths.h"

#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>

#include <cmath>
#include <mutex>

namespace {

const QString kUserid = QStringLiteral("userid");
const QString kUsername = QStringLiteral("username");
const QString kRealName = QStringLiteral("realName");

// The process-wide slot of the shared account.
struct SharedSlot
{
    std::once_flag made;
    QMutex mutex;
    std::shared_ptr<UserDatas> account;
};

SharedSlot &sharedSlot()
{
    static SharedSlot slot;
    return slot;
}

void replaceShared(std::shared_ptr<UserDatas> account)
{
    SharedSlot &slot = sharedSlot();
    QMutexLocker lock(&slot.mutex);
    slot.account = std::move(account);
}

// A text equals only a text; numbers (and bools) compare by value, so 1001 equals 1001.0.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText || bText)
        return aText && bText && a.toString() == b.toString();
    // NaN is unordered even against itself, yet two NaNs are one value here, as hashOf says.
    if (std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return true;
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

size_t hashOf(const QVariant &value)
{
    if (!value.isValid())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return qHash(value.toString());
    return qHash(value.toDouble());
}

// What a reply value becomes: text, a number as sent, a bool; nothing for null, objects and arrays.
QVariant propertyValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
    case QJsonValue::Double: // an integer comes out as qint64, any other number as double
    case QJsonValue::Bool:
        return value.toVariant();
    default:
        return {};
    }
}

QString describe(const QVariant &value)
{
    return value.isValid() ? value.toString() : QStringLiteral("(null)");
}

std::shared_ptr<UserDatas> loadShared()
{
    QFile file(UserDatas::archivePath());
    if (!file.exists())
        return std::make_shared<UserDatas>();
    std::optional<UserDatas> stored;
    if (file.open(QIODevice::ReadOnly)) {
        if (const std::optional<KeyedArchiver::Object> object =
                KeyedArchiver::unarchivedObject(file.readAll()))
            stored = UserDatas::initWithCoder(*object);
    }
    // The next successful login replaces a file that holds no account; until then nobody is signed in.
    if (!stored)
        return std::make_shared<UserDatas>();
    return std::make_shared<UserDatas>(*stored);
}

} // namespace

UserDatas::UserDatas(QVariant userid, QVariant username, QVariant realName)
    : m_userid(std::move(userid)), m_username(std::move(username)), m_realName(std::move(realName))
{
}

std::shared_ptr<UserDatas> UserDatas::sharedMemory()
{
    SharedSlot &slot = sharedSlot();
    std::call_once(slot.made, [] {
        std::shared_ptr<UserDatas> account = loadShared();
        replaceShared(account);
        account->addobserve();
    });
    QMutexLocker lock(&slot.mutex);
    return slot.account;
}

QString UserDatas::archivePath()
{
    return Paths::documents() + QStringLiteral("/pushaccount.data");
}

KeyedArchiver::Object UserDatas::encodeWithCoder() const
{
    KeyedArchiver::Object object;
    object.classes = {QLatin1String(kClassName), QStringLiteral("NSObject")};
    const QPair<QString, QVariant> properties[] = {
        {kUserid, m_userid}, {kUsername, m_username}, {kRealName, m_realName}};
    for (const auto &property : properties) {
        if (property.second.isValid())
            object.values.append(property);
    }
    return object;
}

std::optional<UserDatas> UserDatas::initWithCoder(const KeyedArchiver::Object &coder)
{
    if (coder.className() != QLatin1String(kClassName))
        return std::nullopt;
    return UserDatas(coder.value(kUserid), coder.value(kUsername), coder.value(kRealName));
}

std::shared_ptr<UserDatas> UserDatas::copyWithZone() const
{
    return std::make_shared<UserDatas>(*this);
}

size_t UserDatas::hash() const
{
    return qHashMulti(0, hashOf(m_userid), hashOf(m_username), hashOf(m_realName));
}

bool UserDatas::isEqual(const UserDatas *other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    return sameValue(m_userid, other->m_userid) && sameValue(m_username, other->m_username) &&
           sameValue(m_realName, other->m_realName);
}

QString UserDatas::description() const
{
    return QStringLiteral("<%1: userid = %2, username = %3, realName = %4>")
        .arg(QLatin1String(kClassName), describe(m_userid), describe(m_username), describe(m_realName));
}

bool UserDatas::save(const UserDatas &account) const
{
    const QByteArray data = KeyedArchiver::archivedData(account.encodeWithCoder());
    QSaveFile file(archivePath());
    // Flushed here, not by commit(): QSaveFile (Qt 6.4) ignores a write that fails while closing
    // and would put the cut-short file in place of the previous one.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void UserDatas::saveLogin(const QJsonValue &responseData)
{
    const QJsonObject reply = responseData.toObject();
    const std::shared_ptr<UserDatas> shared = sharedMemory();
    shared->setUserid(propertyValue(reply.value(kUserid)));
    shared->setRealName(propertyValue(reply.value(kRealName)));
    shared->setUsername(propertyValue(reply.value(kUsername)));
    save(*shared);
}

void UserDatas::resetaccount()
{
    QFile::remove(archivePath());
    (void)sharedMemory(); // the first load must not replace the new account afterwards
    auto account = std::make_shared<UserDatas>();
    replaceShared(account);
    save(*account);
}
