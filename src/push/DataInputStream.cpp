/*
 * Reads big-endian numbers and length-prefixed UTF-8 text from a private copy of the bytes, with
 * one index, m_length, that every reader advances. readShort, readInt and the text length go
 * through readBytewise, which rewinds and throws EOFException when the data runs out. readChar,
 * readLong and the text body go through take, which checks the remaining count first and throws
 * DataRangeException. readUTF rewinds over its length prefix when the body is short, so a failed
 * call leaves the position where it was.
 */
#include "push/DataInputStream.h"

#include <QStringDecoder>
#include <QtEndian>

DataInputStream::DataInputStream(const QByteArray &data) : m_data(data.constData(), data.size()) {}

DataInputStream DataInputStream::dataInputStreamWithData(const QByteArray &data)
{
    return DataInputStream(data);
}

int DataInputStream::read()
{
    if (m_length >= m_data.size())
        return -1;
    return static_cast<quint8>(m_data.at(m_length++));
}

QByteArray DataInputStream::take(qsizetype count)
{
    // Compared against what remains rather than adding to m_length; with 3 bytes left, a count of
    // 4 throws before the position moves.
    if (count > m_data.size() - m_length)
        throw DataRangeException("read past the end of the data");
    const QByteArray bytes = m_data.mid(m_length, count);
    m_length += count;
    return bytes;
}

quint32 DataInputStream::readBytewise(int count)
{
    const qint64 start = m_length;
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        const int byte = read();
        if (byte < 0) {
            m_length = start;
            throw EOFException();
        }
        // Most significant byte first: the bytes 0x01 0x02 read for a short give (1 << 8) | 2 =
        // 258.
        value = (value << 8) | static_cast<quint32>(byte);
    }
    return value;
}

qint8 DataInputStream::readChar()
{
    return static_cast<qint8>(take(1).at(0));
}

qint16 DataInputStream::readShort()
{
    return static_cast<qint16>(readBytewise(2));
}

qint32 DataInputStream::readInt()
{
    return static_cast<qint32>(readBytewise(4));
}

qint64 DataInputStream::readLong()
{
    return qFromBigEndian<qint64>(take(8).constData());
}

std::optional<QString> DataInputStream::readUTF()
{
    const qint64 start = m_length;
    // The writer allows up to 65,535 bytes, so the length is unsigned.
    const auto count = static_cast<quint16>(readBytewise(2));
    QByteArray body;
    try {
        body = take(count);
    } catch (const DataRangeException &) {
        m_length = start;
        throw;
    }
    // Stateless: a sequence cut off at the end is an error, not left pending. A leading byte-order mark
    // is part of the text as written.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    // An empty body decodes to a null string; it is returned as an empty, non-null one, so a
    // zero-length text reads back as present and empty.
    return text.isNull() ? QString(QLatin1String("")) : text;
}
