#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What a fuzz target checks besides not crashing. A broken property prints what failed and aborts, so
// that the fuzzer keeps the input and the corpus replay fails on it.
#define FUZZ_CHECK(condition)                                                                              \
    do {                                                                                                   \
        if (!(condition)) {                                                                                \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                                  \
        }                                                                                                  \
    } while (false)

namespace fuzz {

// The input as bytes, copied (the fuzzer's buffer is only valid during the call).
inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input split at line feeds into at most count fields (the last one keeps the rest), read as UTF-8.
inline QStringList fieldsOf(const QByteArray &bytes, int count)
{
    QStringList fields;
    qsizetype start = 0;
    while (fields.size() < count - 1) {
        const qsizetype feed = bytes.indexOf('\n', start);
        if (feed < 0)
            break;
        fields.append(QString::fromUtf8(bytes.mid(start, feed - start)));
        start = feed + 1;
    }
    fields.append(QString::fromUtf8(bytes.mid(start)));
    while (fields.size() < count)
        fields.append(QString());
    return fields;
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
