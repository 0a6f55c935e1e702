// DataInputStream, the reader of the binary data streams, a utility that no screen calls yet, with every
// read in any order: the first byte says how many of the following bytes are reads to make (each picks
// one of the six reads), the rest is the data. Each read is checked against the big-endian layout of the
// data read here byte by byte, a text against a UTF-8 reading written here and against what
// DataOutputStream writes for it, and a failed read must leave the position where it was.

#include "FuzzCheck.h"

#include "push/DataInputStream.h"
#include "push/DataOutputStream.h"

namespace {

// The bytes of data from position on, as an unsigned big-endian number of count bytes.
quint64 bigEndian(const QByteArray &data, qsizetype position, int count)
{
    quint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<quint8>(data[position + i]);
    return value;
}

template <typename Exception, typename Read>
bool throws(Read read)
{
    try {
        read();
    } catch (const Exception &) {
        return true;
    }
    return false;
}

// A read of a fixed width: the value of the next bytes, or the exception when fewer remain.
template <typename Exception, typename Value>
void checkFixed(DataInputStream &stream, const QByteArray &data, qsizetype &position, int width,
                Value (DataInputStream::*read)())
{
    if (data.size() - position < width) {
        FUZZ_CHECK(throws<Exception>([&] { (void)(stream.*read)(); }));
        return;
    }
    FUZZ_CHECK((stream.*read)() == static_cast<Value>(bigEndian(data, position, width)));
    position += width;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype readCount = qMin<qsizetype>(input[0] % 64, qsizetype(size) - 1);
    const QByteArray reads = fuzz::bytesOf(input + 1, size_t(readCount));
    const QByteArray data = fuzz::bytesOf(input + 1 + readCount, size - 1 - size_t(readCount));

    DataInputStream stream = DataInputStream::dataInputStreamWithData(data);
    qsizetype position = 0;
    for (const char pick : reads) {
        const qsizetype left = data.size() - position;
        switch (static_cast<quint8>(pick) % 6) {
        case 0: {
            const int byte = stream.read();
            FUZZ_CHECK(byte == (left > 0 ? static_cast<quint8>(data[position]) : -1));
            position += left > 0 ? 1 : 0;
            break;
        }
        case 1:
            checkFixed<DataRangeException>(stream, data, position, 1, &DataInputStream::readChar);
            break;
        case 2:
            checkFixed<EOFException>(stream, data, position, 2, &DataInputStream::readShort);
            break;
        case 3:
            checkFixed<EOFException>(stream, data, position, 4, &DataInputStream::readInt);
            break;
        case 4:
            checkFixed<DataRangeException>(stream, data, position, 8, &DataInputStream::readLong);
            break;
        default: {
            if (left < 2) {
                FUZZ_CHECK(throws<EOFException>([&] { (void)stream.readUTF(); }));
                break;
            }
            const auto length = qsizetype(bigEndian(data, position, 2));
            if (left - 2 < length) {
                FUZZ_CHECK(throws<DataRangeException>([&] { (void)stream.readUTF(); }));
                break;
            }
            const QByteArray body = data.mid(position + 2, length);
            const std::optional<QString> text = stream.readUTF();
            position += 2 + length;
            // A text is its bytes' characters, a leading byte-order mark included; bytes that are not
            // UTF-8 are no text.
            const std::optional<std::u32string> codes = fuzz::utf8CodePoints(body);
            FUZZ_CHECK(text.has_value() == codes.has_value());
            FUZZ_CHECK(!text || *text == fuzz::textOf(*codes));
            if (text) {
                // Written again, the text gives the bytes it was read from.
                DataOutputStream out;
                FUZZ_CHECK(out.writeUTF(*text));
                FUZZ_CHECK(out.toByteArray() == data.mid(position - 2 - length, 2 + length));
            }
        }
        }
    }
    // Whatever failed on the way, the stream stands where the successful reads left it.
    const qsizetype left = data.size() - position;
    FUZZ_CHECK(stream.read() == (left > 0 ? static_cast<quint8>(data[position]) : -1));
    return 0;
}
