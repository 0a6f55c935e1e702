#pragma once

#include "platform/system/KeyedArchiver.h"

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The account of the inspector who last signed in through the inspection login: one shared instance,
// loaded from the archive "pushaccount.data" in the documents folder on first use and rewritten
// after every successful inspection login. Nothing signs the inspector out.
//
// Each property holds exactly what the login reply carried under its key: a QString, a number
// (qint64 for an integer, double otherwise) or a bool; invalid when the key was missing. Requests
// send a property's text form (toString()).
class UserDatas final
{
public:
    UserDatas() = default;
    UserDatas(QVariant userid, QVariant username, QVariant realName);

    // Thread-safe. The shared account: on the first call it is read from the archive, or made empty
    // when there is no archive or the file does not decode to an account. Later calls return the
    // same object until resetaccount() replaces it.
    [[nodiscard]] static std::shared_ptr<UserDatas> sharedMemory();

    // The archive's path: "<documents>/pushaccount.data".
    [[nodiscard]] static QString archivePath();

    // Main thread, like every operation below.
    void addobserve() {}

    // The archived form: one value per property that has one, under the property's name.
    [[nodiscard]] KeyedArchiver::Object encodeWithCoder() const;
    // The account an archived object holds; nothing when its class is not this one.
    [[nodiscard]] static std::optional<UserDatas> initWithCoder(const KeyedArchiver::Object &coder);

    [[nodiscard]] std::shared_ptr<UserDatas> copyWithZone() const;
    [[nodiscard]] size_t hash() const;
    // True for the same object or an account whose three values are equal (two missing ones count
    // as equal); false for null.
    [[nodiscard]] bool isEqual(const UserDatas *other) const;
    [[nodiscard]] QString description() const;

    // Archives the GIVEN account (not the receiver) as the whole archive file, replacing it
    // atomically: a failed or interrupted write leaves the previous file whole. The result says
    // whether the file was written; the application ignores it.
    bool save(const UserDatas &account) const;

    // Writes "userid", "realName" and "username" of the login reply's "responseData" into the SHARED
    // account, whichever account receives this, and saves it. A missing key, a null, or a value
    // that is neither text nor a number nor a bool clears its property; a responseData that is not an
    // object clears all three.
    void saveLogin(const QJsonValue &responseData);

    // Deletes the archive, replaces the shared account with an empty one and saves that.
    void resetaccount();

    [[nodiscard]] QVariant userid() const { return m_userid; }
    void setUserid(const QVariant &userid) { m_userid = userid; }
    [[nodiscard]] QVariant username() const { return m_username; }
    void setUsername(const QVariant &username) { m_username = username; }
    [[nodiscard]] QVariant realName() const { return m_realName; }
    void setRealName(const QVariant &realName) { m_realName = realName; }

    // The class name recorded in the archive.
    static constexpr const char *kClassName = "UserDatas";

private:
    QVariant m_userid;
    QVariant m_username;
    QVariant m_realName;
};
