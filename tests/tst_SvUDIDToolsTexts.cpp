/*
 * Checks each SvUDIDTools text helper against fixed answers using Qt Test's data-driven style.
 * Every `_data` slot declares typed columns and named rows, and its paired slot fetches one row at
 * a time and compares the helper's result. The helpers covered are form encoding and percent
 * escaping, replacement, ordered joining of maps, JSON getters, masks, the ID-card pattern, emoji
 * filters, JSON and hex parsing, and MD5 digests of texts, bytes and files. The long-text emoji
 * case runs under a time bound from TestSupport::endsWithin. File cases write into a
 * QTemporaryDir, which is removed when it goes out of scope.
 */
#include "common/SvUDIDTools.h"
#include "support/Bounded.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// Text helpers and MD5 digests. Digests of fixed texts are RFC 1321's or were checked with
// `printf '<text>' | md5sum`.

class tst_SvUDIDToolsTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Pairs are joined with & in key order, and both keys and values are escaped. A non-text value
    // is turned into text first, and an empty map gives an empty string.
    void getFormDataString_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<QString>("form");
        QTest::newRow("empty") << QVariantMap{} << "";
        // The blank becomes %20, and & and = are escaped so they cannot be read as separators
        // between pairs.
        QTest::newRow("escaped pairs")
            << QVariantMap{{"a", "1"}, {"b", "x y"}, {"c", "&="}} << "a=1&b=x%20y&c=%26%3D";
        // The key is escaped too, and the number 5 comes out as the text "5".
        QTest::newRow("escaped key, number value") << QVariantMap{{"k&", 5}} << "k%26=5";
    }
    void getFormDataString()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(QString, form);
        QCOMPARE(SvUDIDTools::getFormDataString(dictionary), form);
    }

    // The rows show that letters, digits and the reserved characters listed at the "stay" row pass
    // through unchanged. Blanks, percent signs, quotes, angle and curly brackets, and the five
    // characters + ; ? & = are percent-encoded with upper-case hex.
    void escapeString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // Both a null and an empty input give empty text; the last check in escapeString() makes
        // sure it is not null.
        QTest::newRow("null") << QString() << "";
        QTest::newRow("empty") << QStringLiteral("") << "";
        QTest::newRow("ampersand") << "&"
                                   << "%26";
        QTest::newRow("equals") << "="
                                << "%3D";
        QTest::newRow("the five after escaping") << "a+b;c?d&e=f"
                                                 << "a%2Bb%3Bc%3Fd%26e%3Df";
        QTest::newRow("blank and percent") << "100 %"
                                           << "100%20%25";
        // The character is encoded as its three UTF-8 bytes, and each byte is escaped separately.
        QTest::newRow("chinese as UTF-8") << "中"
                                          << "%E4%B8%AD";
        QTest::newRow("other reserved characters stay") << "/a:b@c!$,#"
                                                        << "/a:b@c!$,#";
        QTest::newRow("quotes and brackets") << "\"<>{}"
                                             << "%22%3C%3E%7B%7D";
    }
    void escapeString()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(SvUDIDTools::escapeString(text), escaped);
        // QString's comparison treats null and empty as equal, so the test checks separately that
        // even a null input gives a non-null result.
        QVERIFY(!SvUDIDTools::escapeString(text).isNull());
    }

    // Every occurrence is replaced. A null or empty search text leaves the text as it is, and a
    // null text stays null rather than becoming empty.
    void replace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lookFor");
        QTest::addColumn<QString>("replaceWith");
        QTest::addColumn<QString>("result");
        QTest::newRow("every occurrence") << "aXbX"
                                          << "X"
                                          << "-"
                                          << "a-b-";
        // A null replacement counts as empty text, so each match is simply deleted.
        QTest::newRow("null replacement removes") << "aXbX"
                                                  << "X" << QString() << "ab";
        QTest::newRow("null search text") << "aXb" << QString() << "-"
                                          << "aXb";
        QTest::newRow("empty search text") << "aXb" << QStringLiteral("") << "-"
                                           << "aXb";
        QTest::newRow("null text") << QString() << "X"
                                   << "-" << QString();
    }
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(QString, lookFor);
        QFETCH(QString, replaceWith);
        QFETCH(QString, result);
        const QString got = SvUDIDTools::replace(text, lookFor, replaceWith);
        QCOMPARE(got, result);
        // Nullness is compared on its own, because QCOMPARE alone would accept an empty string
        // where a null one is expected.
        QCOMPARE(got.isNull(), result.isNull());
    }

    // Keys are sorted so that runs of digits compare by their numeric value, and pairs are joined
    // as key=value with &. A nested map is written in place, using the same rule, as the value of
    // its key. Nothing is escaped.
    void stringWithDict_data()
    {
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QVariantMap{} << "";
        // A plain text sort would put k10 before k2; here the digits are compared as numbers, so 1
        // < 2 < 10.
        QTest::newRow("2 before 10") << QVariantMap{{"k10", "b"}, {"k2", "a"}, {"k1", "c"}}
                                     << "k1=c&k2=a&k10=b";
        // a9a comes before a9b because the digit runs are equal and the next letter decides. a9b
        // comes before a10b because 9 < 10.
        QTest::newRow("digit runs inside keys")
            << QVariantMap{{"a10b", "2"}, {"a9b", "1"}, {"a9a", "0"}} << "a9a=0&a9b=1&a10b=2";
        // The inner map is sorted to x=1&y=2 and inserted without brackets, so its & cannot be
        // told apart from the outer separators.
        QTest::newRow("nested dictionary")
            << QVariantMap{{"b", "3"}, {"a", QVariantMap{{"y", "2"}, {"x", "1"}}}} << "a=x=1&y=2&b=3";
        QTest::newRow("nothing escaped") << QVariantMap{{"q", "a b&c"}} << "q=a b&c";
    }
    void stringWithDict()
    {
        QFETCH(QVariantMap, dictionary);
        QFETCH(QString, text);
        QCOMPARE(SvUDIDTools::stringWithDict(dictionary), text);
    }

    // Only blanks, carriage returns and line feeds are removed; the tab and the ideographic space
    // U+3000 stay.
    void removeSpaceAndNewline()
    {
        QCOMPARE(SvUDIDTools::removeSpaceAndNewline(QStringLiteral(" a b\r\n c\t\u3000")),
                 QStringLiteral("abc\t\u3000"));
    }

    // StringForSomeTagSTAG gives "-" when the key is absent, null or empty text, and otherwise
    // returns the stored value unchanged, even a number or an array. dictionForSomeTag gives
    // nothing for absent or null values but keeps empty text.
    void safeGetters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stag");
        QTest::addColumn<std::optional<QJsonValue>>("value");
        QTest::newRow("absent") << "missing" << QJsonValue("-") << std::optional<QJsonValue>();
        QTest::newRow("json null") << "nothing" << QJsonValue("-") << std::optional<QJsonValue>();
        QTest::newRow("empty text") << "empty" << QJsonValue("-")
                                    << std::optional<QJsonValue>(QJsonValue(""));
        QTest::newRow("text") << "name" << QJsonValue("张伟")
                              << std::optional<QJsonValue>(QJsonValue("张伟"));
        QTest::newRow("number") << "count" << QJsonValue(0) << std::optional<QJsonValue>(QJsonValue(0));
        QTest::newRow("array") << "list" << QJsonValue(QJsonArray{})
                               << std::optional<QJsonValue>(QJsonArray{});
    }
    void safeGetters()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stag);
        QFETCH(std::optional<QJsonValue>, value);
        // One object serves every row; each row's key picks out one of these entries, or, for
        // "missing", none of them.
        const QJsonObject dictionary{{"nothing", QJsonValue::Null},
                                     {"empty", ""},
                                     {"name", "张伟"},
                                     {"count", 0},
                                     {"list", QJsonArray{}}};
        QCOMPARE(SvUDIDTools::StringForSomeTagSTAG(dictionary, key), stag);
        QCOMPARE(SvUDIDTools::dictionForSomeTag(dictionary, key), value);
    }

    // Only undefined and JSON null count as empty; empty text and the number zero do not.
    void IsEmpty_data()
    {
        QTest::addColumn<QJsonValue>("object");
        QTest::addColumn<bool>("empty");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("json null") << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("empty text") << QJsonValue("") << false;
        QTest::newRow("zero") << QJsonValue(0) << false;
    }
    void IsEmpty()
    {
        QFETCH(QJsonValue, object);
        QFETCH(bool, empty);
        QCOMPARE(SvUDIDTools::IsEmpty(object), empty);
    }

    // phoneStar replaces the characters at positions 3 to 6 with four stars whenever the text has
    // at least seven characters. IDNumberStar acts only on 18 characters: it keeps the first six
    // and the last four and puts eight stars between them. For example, 18 ones give 111111, then
    // eight stars, then 1111.
    void masks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("identity");
        QTest::newRow("phone number") << "13812345678"
                                      << "138****5678"
                                      << "13812345678";
        // The masked digits also stand elsewhere: only the positions are masked.
        QTest::newRow("repeated digits") << "13812341234"
                                         << "138****1234"
                                         << "13812341234";
        // Masking goes by position, not by value, so masked zeros still match the zeros that
        // remain.
        QTest::newRow("all zeros after 138") << "13800000000"
                                             << "138****0000"
                                             << "13800000000";
        // With exactly seven characters, nothing follows the stars.
        QTest::newRow("seven characters") << "1234567"
                                          << "123****"
                                          << "1234567";
        // Six characters are one short of the mask, so the text is returned unchanged.
        QTest::newRow("too short for the mask") << "123456"
                                                << "123456"
                                                << "123456";
        QTest::newRow("18-character identity") << "11010519491231002X"
                                               << "110****9491231002X"
                                               << "110105********002X";
        QTest::newRow("18 ones") << "111111111111111111"
                                 << "111****11111111111"
                                 << "111111********1111";
        // phoneStar still masks this text, but IDNumberStar leaves every length other than 18
        // alone.
        QTest::newRow("15-character identity unchanged") << "110105491231002"
                                                         << "110****91231002"
                                                         << "110105491231002";
    }
    void masks()
    {
        QFETCH(QString, text);
        QFETCH(QString, phone);
        QFETCH(QString, identity);
        QCOMPARE(SvUDIDTools::phoneStar(text), phone);
        QCOMPARE(SvUDIDTools::IDNumberStar(text), identity);
    }

    // The pattern accepts 18 characters ending in a digit, X or x, or 15 digits. It rejects
    // impossible months and days, a leading zero, any other length, any other final letter, and
    // full-width digits.
    void checkUserIdCard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("18 with X") << "11010519491231002X" << true;
        QTest::newRow("18 with x") << "11010519491231002x" << true;
        QTest::newRow("18 digits") << "110105194912310021" << true;
        QTest::newRow("15 digits") << "110105491231002" << true;
        QTest::newRow("day 30") << "110105194912300021" << true;
        QTest::newRow("empty") << "" << false;
        // A non-digit placed where a day digit belongs must fail in both the 18-character and the
        // 15-character forms.
        QTest::newRow("bar as day digit, 18") << "110105194912|1002X" << false;
        QTest::newRow("bar as day digit, 15") << "1101054912|1002" << false;
        QTest::newRow("month 13") << "110105194913310021" << false;
        QTest::newRow("day 32") << "110105194912320021" << false;
        QTest::newRow("leading zero") << "010105194912310021" << false;
        QTest::newRow("17 characters") << "11010519491231002" << false;
        QTest::newRow("Y at the end") << "11010519491231002Y" << false;
        // The match must cover the whole text, so a trailing line feed is not tolerated.
        QTest::newRow("line feed after") << "11010519491231002X\n" << false;
        QTest::newRow("full-width digits") << "１１０１０５４９１２３１００２" << false;
    }
    void checkUserIdCard()
    {
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(SvUDIDTools::checkUserIdCard(text), matches);
    }

    // stringContainsEmoji and converStrEmoji use emoji rules, which count © ® ™ ⭐ keycaps and
    // flags and remove each emoji cluster whole. filterEmoji instead drops only characters whose
    // UTF-8 form starts with byte F0, so those BMP signs survive it.
    void emoji_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QString>("withoutEmoji");
        QTest::addColumn<QString>("withoutFourByte");
        QTest::newRow("plain") << "abc" << false << "abc"
                               << "abc";
        QTest::newRow("chinese") << "中文" << false << "中文"
                                 << "中文";
        QTest::newRow("face between letters") << "a😀b" << true << "ab"
                                              << "ab";
        QTest::newRow("two faces") << "😀😀" << true << ""
                                   << "";
        QTest::newRow("copyright sign") << "©2026" << true << "2026"
                                        << "©2026";
        QTest::newRow("registered sign") << "x®" << true << "x"
                                         << "x®";
        QTest::newRow("trade mark sign") << "™" << true << ""
                                         << "™";
        QTest::newRow("star") << "⭐!" << true << "!"
                              << "⭐!";
        // The digit and the combining keycap form one cluster, and the whole cluster goes, digit
        // included.
        QTest::newRow("keycap removed whole") << "x1\u20E3y" << true << "xy"
                                              << "x1\u20E3y";
        // A flag is two regional-indicator characters, each four UTF-8 bytes long, so both filters
        // remove it.
        QTest::newRow("flag") << "🇨🇳" << true << ""
                              << "";
        // U+20000 takes four UTF-8 bytes starting with F0, so filterEmoji drops it, while the
        // emoji rules keep it as plain text.
        QTest::newRow("CJK extension B kept by the emoji rules") << "中𠀀文" << false << "中𠀀文"
                                                                 << "中文";
        QTest::newRow("accent on a letter") << "e\u0301" << false << "e\u0301"
                                            << "e\u0301";
        // Four-byte sequences that start with F0 cover only U+10000 to U+3FFFF; U+E0001 starts
        // with another byte, so filterEmoji keeps it.
        QTest::newRow("beyond U+3FFFF has no F0 byte") << "a\U000E0001" << false << "a\U000E0001"
                                                       << "a\U000E0001";
        QTest::newRow("empty") << QStringLiteral("") << false << ""
                               << "";
        // An embedded U+0000 is kept, and the emoji after it is still found, so none of the
        // helpers treats zero as the end of the text.
        QTest::newRow("U+0000 does not cut the text")
            << QStringLiteral("a\u0000😀b") << true << QStringLiteral("a\u0000b")
            << QStringLiteral("a\u0000b");
    }
    void emoji()
    {
        QFETCH(QString, text);
        QFETCH(bool, contains);
        QFETCH(QString, withoutEmoji);
        QFETCH(QString, withoutFourByte);
        QCOMPARE(SvUDIDTools::stringContainsEmoji(text), contains);
        QCOMPARE(SvUDIDTools::converStrEmoji(text), withoutEmoji);
        QCOMPARE(SvUDIDTools::filterEmoji(text), withoutFourByte);
    }

    // Emoji removal goes through the text once: 200,000 units take a fraction of a second, where
    // segmenting the whole result again for every unit takes the better part of an hour. The guard
    // is far above the first and far below the second.
    void emojiRemovalOfALongText_data()
    {
        // Each piece is repeated to fill about 200,000 UTF-16 units. kept is what one piece must
        // leave after converStrEmoji.
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters, faces and keycaps") << "a😀b1\u20E3中"
                                                    << "ab中";
        QTest::newRow("plain text") << "abcdefgh"
                                    << "abcdefgh";
        QTest::newRow("faces only") << "😀"
                                    << "";
        QTest::newRow("accents") << "e\u0301\u0302x"
                                 << "e\u0301\u0302x";
        // The skin-tone modifier after a letter forms one cluster with that letter, and the
        // cluster is kept.
        QTest::newRow("skin tones joined to letters") << "a🏻"
                                                      << "a🏻";
        // A lone combining mark is a cluster of its own, and it stays.
        QTest::newRow("one cluster of marks") << "\u0301"
                                              << "\u0301";
    }
    void emojiRemovalOfALongText()
    {
        QFETCH(QString, piece);
        QFETCH(QString, kept);
        constexpr qsizetype kUnits = 200000;
        const QString text = piece.repeated(kUnits / piece.size());
        // The lambda holds its own copy of text. A result that tests false means the call did not
        // end within 60 seconds.
        const auto result = TestSupport::endsWithin(std::chrono::seconds(60),
                                                    [text] { return SvUDIDTools::converStrEmoji(text); });
        QVERIFY2(result, "did not end");
        // Checking the length first gives a short message on failure. In the first row, 3 kept
        // units times 28571 copies gives 85713.
        QCOMPARE(result->size(), kept.size() * (kUnits / piece.size()));
        QCOMPARE(*result, kept.repeated(kUnits / piece.size()));
    }

    // A JSON object or array comes back parsed. Anything that does not parse, including cut-off,
    // empty or null text, gives nothing.
    void dictionaryWithJsonString_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<std::optional<QJsonValue>>("parsed");
        QTest::newRow("object") << R"({"a":1,"b":[true]})"
                                << std::optional<QJsonValue>(QJsonObject{{"a", 1}, {"b", QJsonArray{true}}});
        QTest::newRow("array") << "[1,2]" << std::optional<QJsonValue>(QJsonArray{1, 2});
        QTest::newRow("not json") << "not json" << std::optional<QJsonValue>();
        QTest::newRow("cut off") << R"({"a":)" << std::optional<QJsonValue>();
        QTest::newRow("empty") << QStringLiteral("") << std::optional<QJsonValue>();
        QTest::newRow("null") << QString() << std::optional<QJsonValue>();
    }
    void dictionaryWithJsonString()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<QJsonValue>, parsed);
        QCOMPARE(SvUDIDTools::dictionaryWithJsonString(json), parsed);
    }

    // Hex digits are read in pairs, in either case. With an odd count the first digit stands alone
    // as a byte, so "abc" gives 0x0A and then 0xBC. Empty, null, non-hex, blanks and a 0x prefix
    // all give nothing.
    void hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        QTest::newRow("pairs") << "00ff10" << std::optional<QByteArray>(QByteArray::fromHex("00ff10"));
        QTest::newRow("upper case") << "ABCD" << std::optional<QByteArray>(QByteArray("\xAB\xCD", 2));
        QTest::newRow("odd length: first digit alone")
            << "abc" << std::optional<QByteArray>(QByteArray("\x0A\xBC", 2));
        QTest::newRow("one digit") << "f" << std::optional<QByteArray>(QByteArray("\x0F", 1));
        QTest::newRow("empty") << QStringLiteral("") << std::optional<QByteArray>();
        QTest::newRow("null") << QString() << std::optional<QByteArray>();
        QTest::newRow("not hex") << "zz" << std::optional<QByteArray>();
        QTest::newRow("blank inside") << "12 34" << std::optional<QByteArray>();
        QTest::newRow("0x prefix") << "0x12" << std::optional<QByteArray>();
    }
    void hex()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QByteArray>, bytes);
        QCOMPARE(SvUDIDTools::convertHexStrToData(text), bytes);
    }

    void DataToHexStr()
    {
        // Each byte becomes two lower-case digits, keeping a leading zero such as 00 and 0f.
        QCOMPARE(SvUDIDTools::DataToHexStr(QByteArray("\x00\xff\x10\xAB", 4)), QStringLiteral("00ff10ab"));
        QCOMPARE(SvUDIDTools::DataToHexStr({}), QStringLiteral(""));
    }

    // Both text functions must give the same lower-case, 32-digit hex MD5. As the row name says,
    // text is hashed only up to a zero, unlike computeHashForData.
    void digestsOfTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("rfc 1321 abc") << "abc"
                                      << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("chinese") << "中文"
                                 << "a7bac2239fcdcb3a067903d8077c4a07";
        QTest::newRow("stops at a zero")
            << QString::fromUtf8("ab\0cd", 5) << "187ef4436122d1cc2f40dc2b92f0eba0";
    }
    void digestsOfTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(SvUDIDTools::md532BitLower(text), digest);
        QCOMPARE(SvUDIDTools::computeHashForString(text), digest);
    }

    void digestOfData()
    {
        // All five bytes, the zero too.
        QCOMPARE(SvUDIDTools::computeHashForData(QByteArray("ab\0cd", 5)),
                 QStringLiteral("5d622b3d4d8cc07754fd386e7f29326e"));
        // Empty data gives the digest of no bytes, the same as the empty-text row.
        QCOMPARE(SvUDIDTools::computeHashForData({}), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    }

    // A row with an empty name writes no file, so the hash is asked of a path that does not exist
    // and must give nothing.
    void digestOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<QString>>("digest");
        QTest::newRow("abc") << "abc.txt" << QByteArray("abc")
                             << std::optional<QString>(QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QTest::newRow("empty file") << "empty.bin" << QByteArray()
                                    << std::optional<QString>(
                                           QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        // head -c 1048576 /dev/zero | tr '\0' 'a' | md5sum
        QTest::newRow("one megabyte")
            << "big.bin" << QByteArray(1 << 20, 'a')
            << std::optional<QString>(QStringLiteral("7202826a7791073fe2787f0c94603278"));
        QTest::newRow("no file") << "" << QByteArray() << std::optional<QString>();
    }
    void digestOfFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(std::optional<QString>, digest);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The default path is never written; only rows that have a name replace it and create the
        // file.
        QString path = dir.filePath(QStringLiteral("missing.txt"));
        if (!name.isEmpty()) {
            path = dir.filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Checking the byte count makes a short write fail here instead of showing up as a
            // wrong digest.
            QCOMPARE(file.write(content), content.size());
        }
        // The QFile closes at the end of the if block, so the contents are on disk before the file
        // is hashed.
        QCOMPARE(SvUDIDTools::computeHashForFile(QUrl::fromLocalFile(path)), digest);
    }

    // A directory, and a URL that is not a local file, both give nothing rather than a digest.
    void noDigestForAFolderOrAWebAddress()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QCOMPARE(SvUDIDTools::computeHashForFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("folder")))),
                 std::nullopt);
        QCOMPARE(SvUDIDTools::computeHashForFile(QUrl(QStringLiteral("http://127.0.0.1/abc.txt"))),
                 std::nullopt);
    }
};

// The tests run with a QCoreApplication only; no widgets are involved.
QTEST_GUILESS_MAIN(tst_SvUDIDToolsTexts)
#include "tst_SvUDIDToolsTexts.moc"
