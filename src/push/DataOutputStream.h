#pragma once

#include <QByteArray>
#include <QString>

// Writes numbers, UTF-8 text and raw bytes into a growing buffer, big-endian, without tags or padding.
// One thread at a time.
class DataOutputStream final
{
public:
    DataOutputStream() = default;

    // The low 8 bits of the value.
    void writeChar(qint8 value);
    void writeShort(qint16 value);
    void writeInt(qint32 value);
    void writeLong(qint64 value);
    // The UTF-8 length as an unsigned 16-bit number, then the bytes. A text whose UTF-8 form is longer
    // than 65,535 bytes cannot carry its length: it is refused and nothing is written.
    [[nodiscard]] bool writeUTF(const QString &text);
    // The bytes as they are, with no length before them.
    void writeBytes(const QByteArray &bytes);

    // A copy of what was written so far; later writes do not change it.
    [[nodiscard]] QByteArray toByteArray() const;

    static constexpr qsizetype kMaxUTFLength = 0xFFFF;

private:
    // The buffer's size is the number of bytes written so far.
    QByteArray m_data;
};
