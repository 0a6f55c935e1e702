#pragma once

// Date tests run in the device zone Asia/Shanghai (UTC+8, no daylight saving) and the Chinese locale,
// whatever the machine's own settings are.

#include "support/TestSupport.h"

#include <QDateTime>

namespace TestSupport {

// A moment given by its wall time in Beijing.
[[nodiscard]] QDateTime beijing(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                int ms = 0);

// Sets the Chinese locale as the device's; fails the test when the zone is not Beijing's. Call from
// initTestCase().
void expectBeijingDevice();

} // namespace TestSupport

// main() of a date test: the zone set before anything reads it, then as PADSIGN_TEST_MAIN.
#define PADSIGN_BEIJING_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        qputenv("TZ", "Asia/Shanghai");                                                                      \
        TestSupport::prepareEnvironment();                                                                   \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
