/*
 * Appends each value to one buffer in big-endian order through appendBigEndian, which converts
 * into a stack array with qToBigEndian and appends exactly sizeof(T) bytes. writeUTF puts a 16-bit
 * length before its UTF-8 bytes, the form DataInputStream::readUTF reads back as unsigned.
 */
#include "push/DataOutputStream.h"

#include <QtEndian>

namespace {

template <typename T> void appendBigEndian(QByteArray &data, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    data.append(bytes, sizeof(T));
}

} // namespace

void DataOutputStream::writeChar(qint8 value)
{
    m_data.append(static_cast<char>(value));
}

void DataOutputStream::writeShort(qint16 value)
{
    appendBigEndian(m_data, value);
}

void DataOutputStream::writeInt(qint32 value)
{
    appendBigEndian(m_data, value);
}

void DataOutputStream::writeLong(qint64 value)
{
    appendBigEndian(m_data, value);
}

bool DataOutputStream::writeUTF(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Checked before anything is appended, so a refused text leaves the buffer as it was; exactly
    // 65,535 bytes is still accepted.
    if (utf8.size() > kMaxUTFLength)
        return false;
    appendBigEndian(m_data, static_cast<quint16>(utf8.size()));
    m_data.append(utf8);
    return true;
}

void DataOutputStream::writeBytes(const QByteArray &bytes)
{
    m_data.append(bytes);
}

QByteArray DataOutputStream::toByteArray() const
{
    // Detached at once, so that the copy never shares storage with the growing buffer.
    return QByteArray(m_data.constData(), m_data.size());
}
