#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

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

// The code points of well-formed UTF-8, or none: Unicode's table of well-formed byte sequences, written
// apart from any decoder the code under test uses. Each row: the range of the first byte, the range of
// the second, and how many bytes the character has; every byte after the second is 80..BF.
inline std::optional<std::u32string> utf8CodePoints(const QByteArray &bytes)
{
    struct Row
    {
        uint8_t firstLow, firstHigh, secondLow, secondHigh;
        int length;
    };
    static constexpr Row kRows[] = {
        {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    static constexpr uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::u32string out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const Row *row = nullptr;
        for (const Row &candidate : kRows) {
            if (first >= candidate.firstLow && first <= candidate.firstHigh)
                row = &candidate;
        }
        if (!row || i + row->length > bytes.size())
            return std::nullopt;
        char32_t code = first & kLeadMask[row->length];
        for (int k = 1; k < row->length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            const bool fits =
                k == 1 ? next >= row->secondLow && next <= row->secondHigh : next >= 0x80 && next <= 0xBF;
            if (!fits)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(code);
        i += row->length;
    }
    return out;
}

// The text of code points, each as it is (QString::fromUcs4 would drop a leading byte-order mark).
inline QString textOf(const std::u32string &codes)
{
    QString text;
    for (const char32_t code : codes) {
        if (QChar::requiresSurrogates(code)) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
    }
    return text;
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
