/*
 * Tests the crash reporter by running this same binary again as a child that crashes on purpose.
 * main checks the crash mode variable. When it is set, crashChild starts the reporter, stores a
 * marker value in the settings and the environment, and dies the way asked. Otherwise the normal
 * tests run. The parent checks that the child still dies, that one report named with the child's
 * pid appears, and that the report's header, time and backtrace are right while the marker is
 * absent.
 */
#include "app/Version.h"
#include "platform/system/Application.h"
#include "platform/system/CrashReporter.h"
#include "platform/system/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// Set under AddressSanitizer, detected by GCC's macro or Clang's feature test. The fatal-signal
// test is skipped then.
#define PADSIGN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PADSIGN_UNDER_ASAN 1
#endif
#endif

namespace {

// Set in the environment of the re-run test binary: the way it should die.
constexpr char kCrashModeVariable[] = "PADSIGN_CRASH_MODE";
// The marker is placed in both the child's environment and its settings, so the report can be
// searched for it.
constexpr char kSecretVariable[] = "PADSIGN_TEST_SECRET";
constexpr char kSecret[] = "s3cr3t-pass-7781";

// The child: start the reporter as the launch does, hold a secret in the settings and the
// environment, then crash the way asked.
[[noreturn]] void crashChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Application::setIdentity();
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore); // no core file for a crash we cause on purpose
    // The marker is stored in the settings and synchronized, so it is held there when the crash
    // happens.
    UserDefaults::standard().setObject(QString::fromLatin1(kSecret), QStringLiteral("password"));
    UserDefaults::standard().synchronize();
    // Exit code 3 means the reporter did not start, and 4 means the mode named no crash. Both are
    // normal exits, so the parent's CrashExit check fails.
    if (!CrashReporter::start(Version::appIdentifier()))
        std::_Exit(3);

    const QByteArray mode = qgetenv(kCrashModeVariable);
    if (mode == "segv") {
        // volatile keeps the compiler from removing the write through the null pointer.
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "ill") {
        __builtin_trap();
    } else if (mode == "fpe") {
        std::raise(SIGFPE);
    } else if (mode == "bus") {
        std::raise(SIGBUS);
    }
    std::_Exit(4);
}

} // namespace

class tst_CrashReporter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Empties the reports folder before each test, so the count of reports starts from zero.
    void init() { QDir(CrashReporter::reportsDirectory()).removeRecursively(); }

    void fatalSignalWritesReport_data()
    {
#ifdef PADSIGN_UNDER_ASAN
        QSKIP("AddressSanitizer owns the fatal signals in this build; the crash reporter is tested in the "
              "plain build");
#endif
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("signalName");
        QTest::newRow("null write") << "segv" << SIGSEGV << "SIGSEGV";
        QTest::newRow("abort") << "abort" << SIGABRT << "SIGABRT";
        QTest::newRow("trap instruction") << "ill" << SIGILL << "SIGILL";
        QTest::newRow("floating point") << "fpe" << SIGFPE << "SIGFPE";
        QTest::newRow("bus error") << "bus" << SIGBUS << "SIGBUS";
    }
    void fatalSignalWritesReport()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(QString, signalName);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCrashModeVariable), mode);
        env.insert(QString::fromLatin1(kSecretVariable), QString::fromLatin1(kSecret));
        child.setProcessEnvironment(env);
        // before and after widen the window by a second on each side, because the report's time is
        // given only to whole seconds.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        const qint64 pid = child.processId();
        QVERIFY(child.waitForFinished(30000));
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        // The process still dies of the signal: the reporter does not swallow the crash.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QDir folder(CrashReporter::reportsDirectory());
        const QStringList reports = folder.entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        // A child with pid 12345 must have a report name ending in -12345.txt.
        QVERIFY(reports.first().contains(QStringLiteral("-%1.txt").arg(pid)));
        QFile file(folder.filePath(reports.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(file.readAll());

        QVERIFY2(report.startsWith(QStringLiteral("Application: %1\n").arg(Version::appIdentifier())),
                 qPrintable(report));
        QVERIFY(report.contains(
            QStringLiteral("Version: %1 (%2)\n").arg(Version::shortVersion(), Version::build())));
        QVERIFY(report.contains(QStringLiteral("Signal: %1 (%2)\n").arg(signal).arg(signalName)));

        const QRegularExpressionMatch time =
            QRegularExpression(QStringLiteral("\nTime: (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\n"))
                .match(report);
        QVERIFY(time.hasMatch());
        const QDateTime at = QDateTime::fromString(time.captured(1), Qt::ISODate);
        QVERIFY2(at >= before && at <= after, qPrintable(time.captured(1)));

        const qsizetype backtrace = report.indexOf(QStringLiteral("\nBacktrace:\n"));
        QVERIFY(backtrace > 0);
        // The offset 12 skips the twelve characters of the backtrace marker. At least two
        // non-empty frame lines must follow it.
        const QStringList frames = report.mid(backtrace + 12).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(frames.size() >= 2, qPrintable(report));

        // Nothing of the settings or the environment reaches the report.
        QVERIFY(!report.contains(QString::fromLatin1(kSecret)));
        // The variable's name is checked too, which shows that no environment text was copied into
        // the report.
        QVERIFY(!report.contains(QString::fromLatin1(kCrashModeVariable)));
    }

    // Runs in-process after init removed the folder. start creates the folder, and the folder lies
    // inside the test sandbox.
    void reportsFolderIsMadeAtStart()
    {
        QVERIFY(!QDir(CrashReporter::reportsDirectory()).exists());
        QVERIFY(CrashReporter::start(Version::appIdentifier()));
        QVERIFY(QDir(CrashReporter::reportsDirectory()).exists());
        QVERIFY(CrashReporter::reportsDirectory().startsWith(TestSupport::sandboxPath()));
    }
};

// The crash mode is checked before any test setup, so the child never runs the tests.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kCrashModeVariable))
        crashChild(argc, argv);
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    tst_CrashReporter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CrashReporter.moc"
