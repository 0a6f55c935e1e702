#pragma once

#include <QString>

// Folders of the application's own data.
class Paths final
{
public:
    // "<application data>/Documents", made when missing.
    [[nodiscard]] static QString documents();
    // "<application data>", made when missing.
    [[nodiscard]] static QString appData();
};
