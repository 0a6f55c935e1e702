#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

// The data ended before a number read byte by byte did ("Exception" with the reason "EOFException").
class EOFException final : public std::runtime_error
{
public:
    EOFException() : std::runtime_error("EOFException") {}
    [[nodiscard]] static const char *name() { return "Exception"; }
};

// A read straight from the buffer wanted more bytes than remain.
class DataRangeException final : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// Reads back what DataOutputStream writes. A read that fails leaves the position where it was.
// One thread at a time.
class DataInputStream final
{
public:
    // No data: every read is at the end.
    DataInputStream() = default;
    // Keeps a copy of the bytes.
    explicit DataInputStream(const QByteArray &data);
    [[nodiscard]] static DataInputStream dataInputStreamWithData(const QByteArray &data);

    // The next byte as 0 to 255, or -1 at the end of the data (the position then stays).
    [[nodiscard]] int read();
    // Throws DataRangeException at the end of the data.
    [[nodiscard]] qint8 readChar();
    // Throw EOFException when the data ends inside the number.
    [[nodiscard]] qint16 readShort();
    [[nodiscard]] qint32 readInt();
    // Throws DataRangeException when fewer than 8 bytes remain.
    [[nodiscard]] qint64 readLong();
    // An unsigned 16-bit length (EOFException when it is missing), then that many bytes of UTF-8
    // (DataRangeException when fewer remain). Bytes that are not valid UTF-8 give no text; the position
    // still moves past them.
    [[nodiscard]] std::optional<QString> readUTF();

private:
    // Both the length bytes and the body must be there; else throws and the position stays.
    [[nodiscard]] QByteArray take(qsizetype count);
    [[nodiscard]] quint32 readBytewise(int count);

    QByteArray m_data;
    // Index of the next byte.
    qint64 m_length = 0;
};
