/*
 * Checks the persisted account store UserDatas. It covers what a fresh process reads from the
 * archive file, how saveLogin replaces and writes values, how damaged or half-written files are
 * handled, and the exact keyed-archive property-list layout on disk. main routes
 * "--account-process" to runChild, and most tests compare the lines such a child prints. init
 * deletes the archive before every test, so each test starts with no file unless it writes one.
 * Values are printed with their kind, so a number and its text form stay apart, and libplist is
 * used directly to inspect archives and alter them at the byte level.
 */
#include "platform/system/Application.h"
#include "platform/system/KeyedArchiver.h"
#include "support/TestSupport.h"
#include "workorders/UserDatas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <plist/plist.h>

#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>

#include <sys/resource.h>

// The shared account is made once per process, so what happens at start-up is watched in child
// processes of this executable: "--account-process" followed by steps, each "show" (print the shared
// account), "login:<reply JSON>" (saveLogin with the reply's "responseData") or "limit:<bytes>" (no file
// of this process may grow beyond that size from now on, so that a longer write fails half-way).

namespace {

const char *const kChildFlag = "--account-process";

// An invalid QVariant prints as "missing". Int and LongLong both print as "integer:", so "1001"
// and 1001 give different lines, and any unlisted type prints as "other:".
QString kindAndValue(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("missing");
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("text:") + value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QStringLiteral("integer:") + value.toString();
    case QMetaType::Double:
        return QStringLiteral("real:") + value.toString();
    case QMetaType::Bool:
        return QStringLiteral("bool:") + value.toString();
    default:
        return QStringLiteral("other:") + value.toString();
    }
}

QString shown(const UserDatas &account)
{
    // Tests compare whole lines, so the field order and the separators are part of every expected
    // string.
    return QStringLiteral("userid=%1|username=%2|realName=%3")
        .arg(kindAndValue(account.userid()), kindAndValue(account.username()),
             kindAndValue(account.realName()));
}

int runChild(int argc, char *argv[])
{
    // The application object is set up before the first step touches the shared account.
    QCoreApplication app(argc, argv);
    Application::setIdentity();
    // argv[1] is the flag, so steps start at index 2 and run in order; a step that matches none of
    // the three forms is ignored.
    for (int i = 2; i < argc; ++i) {
        const QString step = QString::fromUtf8(argv[i]);
        if (step == QLatin1String("show")) {
            // Printed to standard output, which child() splits into lines.
            std::printf("%s\n", shown(*UserDatas::sharedMemory()).toUtf8().constData());
        } else if (step.startsWith(QLatin1String("login:"))) {
            // mid(6) drops "login:". Text that is not a JSON object yields an empty object, whose
            // "responseData" is undefined.
            const QJsonObject reply = QJsonDocument::fromJson(step.mid(6).toUtf8()).object();
            UserDatas::sharedMemory()->saveLogin(reply.value(QStringLiteral("responseData")));
        } else if (step.startsWith(QLatin1String("limit:"))) {
            std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of ending the process
            // mid(6) drops "limit:"; text that is not a number converts to 0.
            const rlim_t bytes = step.mid(6).toULongLong();
            // Soft and hard limits are equal, so the limit holds for the rest of the child.
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    // Exits 0 whatever the steps did, so a failed write shows only in what the steps print.
    return 0;
}

// Runs a child with the steps; its printed lines. The store writes no log: anything the child writes
// to standard error comes last, as a line of its own that no test expects.
QStringList child(const QStringList &steps)
{
    QProcess process;
    // The child is this same executable, run in child mode by the flag.
    process.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(kChildFlag)} + steps);
    // After 30 s without finishing, or on a non-zero exit, the result is a single "child failed:"
    // line carrying standard error. No expected list holds that line, so the comparing test fails
    // and shows it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("child failed: ") + QString::fromUtf8(process.readAllStandardError())};
    QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QByteArray errors = process.readAllStandardError();
    if (!errors.isEmpty())
        lines << QStringLiteral("standard error: ") + QString::fromUtf8(errors);
    return lines;
}

QString login(const QJsonObject &reply)
{
    // Compact JSON has no newlines, so the whole reply travels as one argument.
    return QStringLiteral("login:") + QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

QJsonObject reply(const QJsonObject &responseData)
{
    // Of this object the child's login step reads only "responseData".
    return {{QStringLiteral("code"), 0},
            {QStringLiteral("msg"), QStringLiteral("登录成功")},
            {QStringLiteral("responseData"), responseData}};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which differs from any archive that was
    // written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

struct PlistFree
{
    // Lets Plist free the whole node tree with plist_free when it goes out of scope.
    void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

Plist parse(const QByteArray &data)
{
    // Starts null, so a parse that produces nothing yields an empty Plist that QVERIFY(top)
    // rejects.
    plist_t node = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &node);
    return Plist(node);
}

QString text(plist_t node)
{
    // A placeholder that no expected text can equal stands in for a null node or one that is not a
    // string.
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return QStringLiteral("<not a string>");
    char *value = nullptr;
    plist_get_string_val(node, &value);
    const QString result = QString::fromUtf8(value);
    // plist_get_string_val hands back an allocated copy, which the caller frees.
    free(value);
    return result;
}

qint64 uid(plist_t node)
{
    // -1 marks a node that is not a UID.
    if (!node || plist_get_node_type(node) != PLIST_UID)
        return -1;
    uint64_t value = 0;
    plist_get_uid_val(node, &value);
    return qint64(value);
}

} // namespace

class tst_UserDatas : public QObject
{
    Q_OBJECT
private:
    // Taken once in initTestCase and used by every test.
    QString m_archive;

private Q_SLOTS:
    void initTestCase() { m_archive = UserDatas::archivePath(); }
    void init() { QFile::remove(m_archive); }

    void firstLaunchIsEmptyAndWritesNothing()
    {
        // With no file present, all three fields are missing, and merely reading them creates no
        // file.
        QCOMPARE(child({QStringLiteral("show")}),
                 QStringList{QStringLiteral("userid=missing|username=missing|realName=missing")});
        QVERIFY(!QFile::exists(m_archive));
    }

    void accountSurvivesTheProcess_data()
    {
        QTest::addColumn<QJsonObject>("responseData");
        QTest::addColumn<QString>("expected");
        // Each value keeps its JSON kind. A numeric id stays an integer and a text id stays text
        // with its spaces. An empty realName stays empty text rather than missing, and 2.5 stays a
        // real.
        QTest::newRow("number id") << QJsonObject{{"userid", 1001},
                                                  {"username", "8001"},
                                                  {"realName", "张伟"}}
                                   << "userid=integer:1001|username=text:8001|realName=text:张伟";
        QTest::newRow("text id") << QJsonObject{{"userid", "1001"}, {"username", " 8001 "}, {"realName", ""}}
                                 << "userid=text:1001|username=text: 8001 |realName=text:";
        QTest::newRow("real and number name")
            << QJsonObject{{"userid", 2.5}, {"username", 8002}, {"realName", "李娜"}}
            << "userid=real:2.5|username=integer:8002|realName=text:李娜";
        QTest::newRow("negative id") << QJsonObject{{"userid", -7}, {"username", "x"}, {"realName", "y"}}
                                     << "userid=integer:-7|username=text:x|realName=text:y";
    }
    void accountSurvivesTheProcess()
    {
        QFETCH(QJsonObject, responseData);
        QFETCH(QString, expected);
        // The second child starts fresh, so the expected line can only come from the file.
        QCOMPARE(child({login(reply(responseData)), QStringLiteral("show")}), QStringList{expected});
        QCOMPARE(child({QStringLiteral("show")}), QStringList{expected});
    }

    void loginReplacesEveryValue_data()
    {
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("archivedKeys");
        // The second login follows a full first login. Fields absent or null in it become missing
        // instead of keeping the first login's values, and the archive then holds only the keys
        // that have values. A reply with no responseData, or one that is not an object, clears all
        // three fields and archives no keys.
        QTest::newRow("no realName") << reply({{"userid", 1002}, {"username", "8002"}})
                                     << "userid=integer:1002|username=text:8002|realName=missing"
                                     << QStringList{"userid", "username"};
        QTest::newRow("null realName")
            << reply({{"userid", 1002}, {"username", "8002"}, {"realName", QJsonValue()}})
            << "userid=integer:1002|username=text:8002|realName=missing" << QStringList{"userid", "username"};
        QTest::newRow("no responseData")
            << QJsonObject{{"code", 0}, {"msg", "ok"}} << "userid=missing|username=missing|realName=missing"
            << QStringList{};
        QTest::newRow("responseData not an object")
            << QJsonObject{{"code", 0}, {"responseData", "8002"}}
            << "userid=missing|username=missing|realName=missing" << QStringList{};
    }
    void loginReplacesEveryValue()
    {
        QFETCH(QJsonObject, second);
        QFETCH(QString, expected);
        QFETCH(QStringList, archivedKeys);
        const QJsonObject first = reply({{"userid", 1001}, {"username", "8001"}, {"realName", "张伟"}});
        QCOMPARE(child({login(first), login(second), QStringLiteral("show")}), QStringList{expected});

        // The file itself: an account object with exactly the keys that have values.
        QVERIFY(QFile::exists(m_archive));
        const std::optional<KeyedArchiver::Object> stored =
            KeyedArchiver::unarchivedObject(readFile(m_archive));
        QVERIFY(stored);
        QCOMPARE(stored->className(), QStringLiteral("UserDatas"));
        QStringList keys;
        // The tests take no order from values, so the keys are sorted; archivedKeys is written
        // already sorted.
        for (const auto &[key, value] : stored->values)
            keys.append(key);
        keys.sort();
        QCOMPARE(keys, archivedKeys);
        QCOMPARE(child({QStringLiteral("show")}), QStringList{expected});
    }

    void unreadableArchiveStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A genuine archive, used as the base for the damaged variants below.
        const QByteArray valid =
            KeyedArchiver::archivedData(UserDatas(1001, "8001", "张伟").encodeWithCoder());
        // Half of a valid archive.
        QTest::newRow("truncated") << valid.left(valid.size() / 2);
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xff\xfe not a plist", 24);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("bplist header only") << QByteArray("bplist00");
        QTest::newRow("json") << QByteArray(R"({"userid":1001,"username":"8001"})");
        // A well-formed archive whose class is not UserDatas.
        QTest::newRow("other class") << KeyedArchiver::archivedData(
            {{"NSDictionary", "NSObject"}, {{"username", "8001"}}});
        KeyedArchiver::Object noClass{{}, {{"username", "8001"}}};
        QTest::newRow("no class name") << KeyedArchiver::archivedData(noClass);
        QByteArray dangling = valid;
        // A UID past the end of "$objects" as the root: the bytes stay a valid property list.
        Plist top = parse(valid);
        plist_dict_set_item(plist_dict_get_item(top.get(), "$top"), "root", plist_new_uid(99));
        char *bytes = nullptr;
        uint32_t length = 0;
        // Serialised back to binary. The buffer from plist_to_bin is copied into the QByteArray
        // and then freed with plist_to_bin_free.
        plist_to_bin(top.get(), &bytes, &length);
        dangling = QByteArray(bytes, length);
        plist_to_bin_free(bytes);
        QTest::newRow("root out of range") << dangling;
        // Texts with a zero character, written in place of others of the same length.
        QByteArray zeroKey = valid;
        // Keeping the byte length the same keeps every offset in the binary list valid, so the
        // file still parses and only the text itself is odd.
        zeroKey.replace(QByteArray("username"), QByteArray("user\0ame", 8));
        QTest::newRow("zero in a key") << zeroKey;
        QByteArray zeroText = valid;
        zeroText.replace(QByteArray("8001"), QByteArray("80\0" "1", 4));
        QTest::newRow("zero in a text") << zeroText;
    }
    void unreadableArchiveStartsEmpty()
    {
        QFETCH(QByteArray, content);
        writeFile(m_archive, content);
        // One child shows, logs in and shows again. The damaged file reads as an empty account,
        // and the later login replaces it, as the third child at the end confirms.
        const QStringList lines =
            child({QStringLiteral("show"),
                   login(reply({{"userid", 1001}, {"username", "8001"}, {"realName", "张伟"}})),
                   QStringLiteral("show")});
        QCOMPARE(lines, (QStringList{"userid=missing|username=missing|realName=missing",
                                     "userid=integer:1001|username=text:8001|realName=text:张伟"}));
        QCOMPARE(child({QStringLiteral("show")}),
                 QStringList{QStringLiteral("userid=integer:1001|username=text:8001|realName=text:张伟")});
    }

    void keyGivenTwiceKeepsItsFirstValue()
    {
        // "realName" becomes a second "username" (same length), so the root names that key twice.
        QByteArray data = KeyedArchiver::archivedData(UserDatas(1001, "8001", "张伟").encodeWithCoder());
        // Confirms the pattern is there, so the replace below really changes the data.
        QVERIFY(data.contains("XrealName"));
        data.replace(QByteArray("XrealName"), QByteArray("Xusername"));
        const std::optional<KeyedArchiver::Object> object = KeyedArchiver::unarchivedObject(data);
        QVERIFY(object);
        QStringList keys;
        for (const auto &[key, value] : object->values)
            keys.append(key);
        // Even with two entries under the name, values holds a single "username", and it carries
        // the first value, "8001".
        QCOMPARE(keys.count(QStringLiteral("username")), 1);
        QCOMPARE(object->value(QStringLiteral("username")), QVariant(QStringLiteral("8001")));
        // Written again, the archive reads back as the same object.
        const std::optional<KeyedArchiver::Object> again =
            KeyedArchiver::unarchivedObject(KeyedArchiver::archivedData(*object));
        QVERIFY(again);
        // Writing and reading again gives equal values, so the duplicate does not return.
        QCOMPARE(again->values, object->values);
    }

    void failedWriteLeavesThePreviousArchiveWhole()
    {
        const QString first = QStringLiteral("userid=integer:1001|username=text:8001|realName=text:张伟");
        QCOMPARE(child({login(reply({{"userid", 1001}, {"username", "8001"}, {"realName", "张伟"}})),
                        QStringLiteral("show")}),
                 QStringList{first});
        const QByteArray before = readFile(m_archive);
        // Below the 300-byte limit that the next child sets, so the limit blocks only the larger
        // second archive.
        QVERIFY(before.size() < 300);

        // The second archive is larger than the process may write: the write stops part-way.
        const QString longName(400, QLatin1Char('x'));
        const QStringList lines =
            child({QStringLiteral("limit:300"),
                   login(reply({{"userid", 1002}, {"username", "8002"}, {"realName", longName}})),
                   QStringLiteral("show")});
        // The in-memory account still shows the new login even though the write failed.
        QCOMPARE(lines, QStringList{QStringLiteral("userid=integer:1002|username=text:8002|realName=text:") +
                                    longName});
        QCOMPARE(readFile(m_archive), before);
        // The folder holds only the archive's own name, so the failed write left no other file
        // behind.
        QCOMPARE(QDir(QFileInfo(m_archive).path()).entryList(QDir::Files), QStringList{"pushaccount.data"});
        // A fresh process reads the first login, not part of the second.
        QCOMPARE(child({QStringLiteral("show")}), QStringList{first});
    }

    // Archives made by Python's plistlib in the device archiver's shapes (tests/fixtures).
    void independentArchiveReads_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("expected");
        QTest::newRow("device") << "pushaccount.data"
                                << "userid=integer:1001|username=text:8001|realName=text:张伟";
        QTest::newRow("null name") << "pushaccount-nullname.data"
                                   << "userid=real:7.5|username=text:inspector 2|realName=missing";
    }
    void independentArchiveReads()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, expected);
        // QFINDTESTDATA returns empty when the fixture is not found. Copying the fixture into
        // place lets a child read an archive this code did not write.
        const QString source = QFINDTESTDATA(QStringLiteral("fixtures/") + fixture);
        QVERIFY(!source.isEmpty());
        QVERIFY(QFile::copy(source, m_archive));
        QCOMPARE(child({QStringLiteral("show")}), QStringList{expected});
    }

    // What the device's unarchiver is handed: the archiver's own layout.
    void archiveLayout()
    {
        const UserDatas account(1001, QStringLiteral("8001"), QStringLiteral("张伟"));
        // save writes its argument, which here is the account itself.
        QVERIFY(account.save(account));
        const QByteArray data = readFile(m_archive);
        QVERIFY(data.startsWith("bplist00"));
        Plist top = parse(data);
        QVERIFY(top);
        uint64_t version = 0;
        plist_get_uint_val(plist_dict_get_item(top.get(), "$version"), &version);
        QCOMPARE(version, uint64_t(100000));
        QCOMPARE(text(plist_dict_get_item(top.get(), "$archiver")), QStringLiteral("NSKeyedArchiver"));
        // The root object is at index 1 of "$objects", after the "$null" entry at index 0.
        QCOMPARE(uid(plist_dict_get_item(plist_dict_get_item(top.get(), "$top"), "root")), 1);
        plist_t objects = plist_dict_get_item(top.get(), "$objects");
        QCOMPARE(text(plist_array_get_item(objects, 0)), QStringLiteral("$null"));
        plist_t root = plist_array_get_item(objects, 1);
        // Four entries: "$class" plus the three fields.
        QCOMPARE(plist_dict_get_size(root), 4u);
        // The "$class" UID is an index into "$objects", leading to the class record.
        plist_t record = plist_array_get_item(objects, uint32_t(uid(plist_dict_get_item(root, "$class"))));
        QCOMPARE(text(plist_dict_get_item(record, "$classname")), QStringLiteral("UserDatas"));
        plist_t classes = plist_dict_get_item(record, "$classes");
        QCOMPARE(plist_array_get_size(classes), 2u);
        QCOMPARE(text(plist_array_get_item(classes, 0)), QStringLiteral("UserDatas"));
        QCOMPARE(text(plist_array_get_item(classes, 1)), QStringLiteral("NSObject"));

        plist_t userid = plist_array_get_item(objects, uint32_t(uid(plist_dict_get_item(root, "userid"))));
        // userid is stored as an unsigned integer node, not as text.
        QCOMPARE(plist_get_node_type(userid), PLIST_UINT);
        uint64_t id = 0;
        plist_get_uint_val(userid, &id);
        QCOMPARE(id, uint64_t(1001));
        QCOMPARE(text(plist_array_get_item(objects, uint32_t(uid(plist_dict_get_item(root, "username"))))),
                 QStringLiteral("8001"));
        QCOMPARE(text(plist_array_get_item(objects, uint32_t(uid(plist_dict_get_item(root, "realName"))))),
                 QStringLiteral("张伟"));
    }

    // Our file read by an independent reader (Python's plistlib), as the device would read it.
    void archiveReadsElsewhere()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // Skips rather than fails when the independent reader is not available.
        if (python.isEmpty())
            QSKIP("python3 is not installed; the independent reader cannot run");
        UserDatas account(1001, QStringLiteral("8001"), QStringLiteral("张伟"));
        QVERIFY(account.save(account));
        QProcess process;
        // With --read, the script prints the archive's contents as JSON on standard output.
        process.start(python,
                      {QFINDTESTDATA("fixtures/make_pushaccount.py"), QStringLiteral("--read"), m_archive});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QJsonObject read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(read.value("$classname").toString(), QStringLiteral("UserDatas"));
        // An integral JSON number converts to qlonglong, which the comparison requires.
        QCOMPARE(read.value("userid").toVariant(), QVariant(qlonglong(1001)));
        QCOMPARE(read.value("username").toString(), QStringLiteral("8001"));
        QCOMPARE(read.value("realName").toString(), QStringLiteral("张伟"));
    }

    void saveWritesItsArgument()
    {
        UserDatas receiver(1, QStringLiteral("receiver"), QStringLiteral("甲"));
        const UserDatas argument(2, QStringLiteral("argument"), QVariant());
        // The archive receives the argument's values while the receiver stays as it was.
        QVERIFY(receiver.save(argument));
        const std::optional<KeyedArchiver::Object> stored =
            KeyedArchiver::unarchivedObject(readFile(m_archive));
        QVERIFY(stored);
        const std::optional<UserDatas> read = UserDatas::initWithCoder(*stored);
        QVERIFY(read);
        QCOMPARE(shown(*read), QStringLiteral("userid=integer:2|username=text:argument|realName=missing"));
        QCOMPARE(shown(receiver), QStringLiteral("userid=integer:1|username=text:receiver|realName=text:甲"));
    }

    void saveLoginWritesTheSharedAccount()
    {
        UserDatas other(5, QStringLiteral("other"), QStringLiteral("乙"));
        // saveLogin on a separate instance updates the shared account and leaves that instance
        // unchanged; the text id "1002" stays text.
        other.saveLogin(QJsonObject{{"userid", "1002"}, {"username", "8002"}, {"realName", "李娜"}});
        QCOMPARE(shown(other), QStringLiteral("userid=integer:5|username=text:other|realName=text:乙"));
        QCOMPARE(shown(*UserDatas::sharedMemory()),
                 QStringLiteral("userid=text:1002|username=text:8002|realName=text:李娜"));
        // Every call returns the same shared object.
        QCOMPARE(UserDatas::sharedMemory(), UserDatas::sharedMemory());
    }

    // A write that cannot happen reports nothing, not even a log line, and keeps the new values in memory.
    void failedWriteKeepsValuesInMemory()
    {
        // A folder at the archive's path makes writing the file impossible.
        QVERIFY(QDir().mkpath(m_archive)); // a folder where the file should be
        // Any warning at all fails the test, so the failed write must log nothing.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        UserDatas::sharedMemory()->saveLogin(QJsonObject{{"userid", 3}, {"username", "8003"}});
        QCOMPARE(shown(*UserDatas::sharedMemory()),
                 QStringLiteral("userid=integer:3|username=text:8003|realName=missing"));
        QVERIFY(QFileInfo(m_archive).isDir());
        // The folder is removed here because init's QFile::remove deletes only files.
        QVERIFY(QDir(m_archive).removeRecursively());
    }

    void resetLeavesAnEmptyArchive()
    {
        UserDatas::sharedMemory()->saveLogin(
            QJsonObject{{"userid", 4}, {"username", "8004"}, {"realName", "丙"}});
        // Kept so the test can tell that reset put a new shared instance in its place.
        const std::shared_ptr<UserDatas> before = UserDatas::sharedMemory();
        before->resetaccount();
        QVERIFY(UserDatas::sharedMemory() != before);
        QCOMPARE(shown(*UserDatas::sharedMemory()),
                 QStringLiteral("userid=missing|username=missing|realName=missing"));
        const std::optional<KeyedArchiver::Object> stored =
            KeyedArchiver::unarchivedObject(readFile(m_archive));
        QVERIFY(stored);
        QCOMPARE(stored->className(), QStringLiteral("UserDatas"));
        // Reset writes an archive that has the class name and no values.
        QVERIFY(stored->values.isEmpty());
    }

    void equalityHashAndCopy_data()
    {
        // a and b go into the same field of two accounts; equal decides isEqual in both directions
        // and, when true, equal hashes. Integer 1001 equals real 1001.0 and NaN equals NaN. Text
        // "1001" does not equal the number, and missing does not equal empty text.
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same text") << QVariant("8001") << QVariant("8001") << true;
        QTest::newRow("both missing") << QVariant() << QVariant() << true;
        QTest::newRow("integer and real of one value") << QVariant(qint64(1001)) << QVariant(1001.0) << true;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("NaN and NaN") << QVariant(nan) << QVariant(nan) << true;
        QTest::newRow("NaN and a number") << QVariant(nan) << QVariant(1001.0) << false;
        QTest::newRow("text and number") << QVariant("1001") << QVariant(qint64(1001)) << false;
        QTest::newRow("missing and empty text") << QVariant() << QVariant("") << false;
        QTest::newRow("different text") << QVariant("8001") << QVariant("8002") << false;
    }
    void equalityHashAndCopy()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, equal);
        // Each of the three fields takes a and b in turn while the other two stay identical.
        for (int slot = 0; slot < 3; ++slot) {
            QVariant left[3] = {1, "8001", "张伟"};
            QVariant right[3] = {1, "8001", "张伟"};
            left[slot] = a;
            right[slot] = b;
            const UserDatas x(left[0], left[1], left[2]);
            const UserDatas y(right[0], right[1], right[2]);
            QCOMPARE(x.isEqual(&y), equal);
            QCOMPARE(y.isEqual(&x), equal);
            if (equal)
                QCOMPARE(x.hash(), y.hash());
            // The copy must be a distinct object, equal to the original and printing the same
            // line.
            const std::shared_ptr<UserDatas> copy = x.copyWithZone();
            QVERIFY(copy.get() != &x);
            QVERIFY(copy->isEqual(&x));
            QCOMPARE(shown(*copy), shown(x));
        }
        // Mixed values: isEqual(nullptr) is false, an account equals itself, and description names
        // the class.
        const UserDatas x(a, b, a);
        QVERIFY(!x.isEqual(nullptr));
        QVERIFY(x.isEqual(&x));
        QVERIFY(x.description().contains(QStringLiteral("UserDatas")));
    }
};

int main(int argc, char *argv[])
{
    // Checked first, so a child runs only runChild and never the test object.
    if (argc >= 2 && qstrcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);
    TestSupport::prepareEnvironment();
    QCoreApplication app(argc, argv);
    tst_UserDatas test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UserDatas.moc"
