/*
 * Checks the byte format of DataOutputStream and DataInputStream by writing values, comparing the
 * bytes as hex, and reading them back. Numbers are big-endian in two's complement. Text is a
 * two-byte unsigned length followed by UTF-8. Raw bytes go out with no length in front. Writer and
 * reader share no state: each reader is built from a writer's toByteArray() or from fixed hex, and
 * the read-failure rows also pin which exception a short input raises and where the read position
 * stands afterwards.
 */
#include "push/DataInputStream.h"
#include "push/DataOutputStream.h"

#include <QTest>

#include <functional>

namespace {

// Turns the hex literals of the data rows into raw bytes. Calling toHex() on both sides of a
// QCOMPARE makes a mismatch print readably.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Writes one item of the given kind and reads it back the same way.
void writeItem(DataOutputStream &out, const QString &kind, const QVariant &value)
{
    // Picks the writer call from the row's kind text. The char and short kinds narrow the
    // variant's int with static_cast, so -1 becomes the single byte ff. An unknown kind writes
    // nothing, and for utf a false writeUTF fails the running test and returns from this helper.
    if (kind == QLatin1String("char"))
        out.writeChar(static_cast<qint8>(value.toInt()));
    else if (kind == QLatin1String("short"))
        out.writeShort(static_cast<qint16>(value.toInt()));
    else if (kind == QLatin1String("int"))
        out.writeInt(value.toInt());
    else if (kind == QLatin1String("long"))
        out.writeLong(value.toLongLong());
    else if (kind == QLatin1String("utf"))
        QVERIFY(out.writeUTF(value.toString()));
    else if (kind == QLatin1String("bytes"))
        out.writeBytes(value.toByteArray());
}

// Mirrors writeItem but widens char and short to int, so the result compares equal to the
// QVariant(int) held in the data rows.
QVariant readItem(DataInputStream &in, const QString &kind)
{
    if (kind == QLatin1String("char"))
        return int(in.readChar());
    if (kind == QLatin1String("short"))
        return int(in.readShort());
    if (kind == QLatin1String("int"))
        return in.readInt();
    if (kind == QLatin1String("long"))
        return in.readLong();
    if (kind == QLatin1String("utf")) {
        const std::optional<QString> text = in.readUTF();
        return text ? QVariant(*text) : QVariant(QStringLiteral("<none>"));
    }
    return in.read();
}

} // namespace

class tst_DataStreams : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a value and its exact encoding. For short -256 the encoding is ff00, the
    // 16-bit two's complement of -256, and int 258 is 00000102 because 258 is 0x0102. Text rows
    // count bytes, not characters: abc has length 0003, two three-byte characters have 0006, and a
    // character outside the Basic Multilingual Plane is one four-byte sequence. A leading
    // byte-order mark is encoded and read back like any other character.
    void itemBytes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("char -1") << "char" << QVariant(-1) << hex("ff");
        QTest::newRow("char 65") << "char" << QVariant(65) << hex("41");
        QTest::newRow("short -256") << "short" << QVariant(-256) << hex("ff00");
        QTest::newRow("short 32767") << "short" << QVariant(32767) << hex("7fff");
        QTest::newRow("short -32768") << "short" << QVariant(-32768) << hex("8000");
        QTest::newRow("int 258") << "int" << QVariant(258) << hex("00000102");
        QTest::newRow("int -2") << "int" << QVariant(-2) << hex("fffffffe");
        QTest::newRow("int min") << "int" << QVariant(int(0x80000000)) << hex("80000000");
        QTest::newRow("long -1") << "long" << QVariant(qint64(-1)) << hex("ffffffffffffffff");
        QTest::newRow("long bytes in order")
            << "long" << QVariant(qint64(0x0102030405060708)) << hex("0102030405060708");
        QTest::newRow("utf abc") << "utf" << QVariant(QStringLiteral("abc")) << hex("0003616263");
        QTest::newRow("utf empty") << "utf" << QVariant(QStringLiteral("")) << hex("0000");
        QTest::newRow("utf chinese") << "utf" << QVariant(QStringLiteral("中文")) << hex("0006e4b8ade69687");
        QTest::newRow("utf four-byte character")
            << "utf" << QVariant(QStringLiteral("\U0001F600")) << hex("0004f09f9880");
        QTest::newRow("utf byte-order mark kept")
            << "utf" << QVariant(QStringLiteral("\uFEFFa")) << hex("0004efbbbf61");
    }
    // Checks both directions against the same bytes. The reader built by dataInputStreamWithData
    // must return the value and then -1, which shows the read took exactly the encoded bytes.
    void itemBytes()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, bytes);
        DataOutputStream out;
        writeItem(out, kind, value);
        QCOMPARE(out.toByteArray().toHex(), bytes.toHex());

        DataInputStream in = DataInputStream::dataInputStreamWithData(bytes);
        QCOMPARE(readItem(in, kind), value);
        QCOMPARE(in.read(), -1);
    }

    // writeBytes emits 0a0b with no length prefix, so the reader takes them back with two
    // single-byte read() calls between the text and the long.
    void mixedItemsReadBackInOrder()
    {
        DataOutputStream out;
        out.writeInt(7);
        QVERIFY(out.writeUTF(QStringLiteral("签名")));
        out.writeBytes(hex("0a0b"));
        out.writeLong(-5);
        out.writeChar(-128);
        QCOMPARE(out.toByteArray().toHex(), hex("00000007"
                                                "0006e7adbee5908d"
                                                "0a0b"
                                                "fffffffffffffffb"
                                                "80")
                                                .toHex());

        DataInputStream in(out.toByteArray());
        QCOMPARE(in.readInt(), 7);
        QCOMPARE(in.readUTF(), std::optional<QString>(QStringLiteral("签名")));
        QCOMPARE(in.read(), 0x0a);
        QCOMPARE(in.read(), 0x0b);
        QCOMPARE(in.readLong(), qint64(-5));
        QCOMPARE(in.readChar(), qint8(-128));
        QCOMPARE(in.read(), -1);
    }

    // read() yields the byte as an unsigned value from 0 to 255, then -1, and stays at -1 on
    // repeated calls. readChar on the same byte gives signed -1. On an empty stream read() returns
    // -1, while readShort and readChar throw exceptions of different types.
    void readByteAndEnd()
    {
        DataInputStream in(hex("ff"));
        QCOMPARE(in.read(), 255);
        QCOMPARE(in.read(), -1);
        QCOMPARE(in.read(), -1);

        DataInputStream fresh(hex("ff"));
        QCOMPARE(fresh.readChar(), qint8(-1));

        DataInputStream empty;
        QCOMPARE(empty.read(), -1);
        QVERIFY_THROWS_EXCEPTION(EOFException, (void)empty.readShort());
        QVERIFY_THROWS_EXCEPTION(DataRangeException, (void)empty.readChar());
    }

    // Each read on the given bytes ends in a value, the end-of-data error or the out-of-range error; then
    // read() shows where the position is.
    void readOutcomes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("nextByte");
        QTest::newRow("short 00 01") << hex("0001") << "short"
                                     << "value" << QVariant(1) << -1;
        QTest::newRow("short over one byte") << hex("00") << "short"
                                             << "eof" << QVariant() << 0x00;
        QTest::newRow("int over three bytes") << hex("7f0102") << "int"
                                              << "eof" << QVariant() << 0x7f;
        QTest::newRow("char at the end") << hex("") << "char"
                                         << "range" << QVariant() << -1;
        QTest::newRow("long over seven bytes") << hex("11000000000000") << "long"
                                               << "range" << QVariant() << 0x11;
        QTest::newRow("utf without length") << hex("00") << "utf"
                                            << "eof" << QVariant() << 0x00;
        QTest::newRow("utf body too short") << hex("000361") << "utf"
                                            << "range" << QVariant() << 0x00;
        QTest::newRow("utf invalid byte moves on") << hex("0001ff7a") << "utf"
                                                   << "value" << QVariant("<none>") << 0x7a;
        QTest::newRow("utf cut-off sequence moves on") << hex("0001c37a") << "utf"
                                                       << "value" << QVariant("<none>") << 0x7a;
        QTest::newRow("utf overlong encoding refused") << hex("0002c0af7a") << "utf"
                                                       << "value" << QVariant("<none>") << 0x7a;
        QTest::newRow("utf encoded surrogate refused") << hex("0003eda0807a") << "utf"
                                                       << "value" << QVariant("<none>") << 0x7a;
    }
    // Each exception branch records which outcome happened instead of failing. One comparison then
    // checks it against the row, and the final read() checks the position in every case.
    void readOutcomes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        QFETCH(QVariant, value);
        QFETCH(int, nextByte);
        DataInputStream in(bytes);
        QString got;
        QVariant read;
        try {
            read = readItem(in, kind);
            got = QStringLiteral("value");
        } catch (const EOFException &error) {
            // Pins the text of EOFException: what() gives the class name, and the static name()
            // gives Exception.
            QCOMPARE(error.what(), "EOFException");
            QCOMPARE(EOFException::name(), "Exception");
            got = QStringLiteral("eof");
        } catch (const DataRangeException &) {
            got = QStringLiteral("range");
        }
        QCOMPARE(got, outcome);
        if (outcome == QLatin1String("value"))
            QCOMPARE(read, value);
        QCOMPARE(in.read(), nextByte);
    }

    // The length prefix is unsigned: 32,768 bytes is written as 8000 and reads back as that
    // length. Also, 21,845 three-byte characters make exactly 65,535 bytes, the largest count two
    // bytes hold.
    void longTextsUpToTheUnsignedLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("lengthBytes");
        QTest::newRow("32,768 bytes") << QString(32768, QLatin1Char('a')) << hex("8000");
        QTest::newRow("65,535 bytes") << QString(65535, QLatin1Char('b')) << hex("ffff");
        QTest::newRow("three-byte characters, 65,535 bytes") << QString(21845, QChar(0x4E2D)) << hex("ffff");
    }
    void longTextsUpToTheUnsignedLimit()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, lengthBytes);
        DataOutputStream out;
        QVERIFY(out.writeUTF(text));
        const QByteArray bytes = out.toByteArray();
        QCOMPARE(bytes.left(2).toHex(), lengthBytes.toHex());
        DataInputStream in(bytes);
        QCOMPARE(in.readUTF(), std::optional<QString>(text));
        QCOMPARE(in.read(), -1);
    }

    void tooLongTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("65,536 bytes") << QString(65536, QLatin1Char('c'));
        QTest::newRow("one byte over in three-byte characters")
            << QString(21845, QChar(0x4E2D)) + QLatin1Char('d');
    }
    // Writing the short first shows that a refused writeUTF returns false and adds nothing. Only
    // 0009 remains, with no partial length or body.
    void tooLongTextIsRefused()
    {
        QFETCH(QString, text);
        DataOutputStream out;
        out.writeShort(9);
        QVERIFY(!out.writeUTF(text));
        QCOMPARE(out.toByteArray().toHex(), QByteArray("0009"));
    }

    // toByteArray hands out a copy. Bytes taken earlier keep their content while the writer goes
    // on appending.
    void copiesAreSnapshots()
    {
        DataOutputStream out;
        out.writeChar(1);
        const QByteArray first = out.toByteArray();
        out.writeChar(2);
        const QByteArray second = out.toByteArray();
        QCOMPARE(first.toHex(), QByteArray("01"));
        QCOMPARE(second.toHex(), QByteArray("0102"));
        // The writer stays usable after a copy.
        out.writeShort(3);
        QCOMPARE(out.toByteArray().toHex(), QByteArray("01020003"));
        QCOMPARE(first.toHex(), QByteArray("01"));
    }
};

QTEST_GUILESS_MAIN(tst_DataStreams)
#include "tst_DataStreams.moc"
