#pragma once

#include <QString>

#include <unicode/unistr.h>

// Qt and ICU both keep text as UTF-16: these copy it across unchanged.
// Any thread.
[[nodiscard]] icu::UnicodeString toIcu(const QString &text);
[[nodiscard]] QString fromIcu(const icu::UnicodeString &text);
