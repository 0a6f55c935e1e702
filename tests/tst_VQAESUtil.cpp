#include "common/VQAESUtil.h"

#include <QTest>

// Known answers made with OpenSSL's command line and the build's default initialisation vector
// "0102030405060708". The key is the password's UTF-8 bytes padded with zero bytes to 16:
//
//   IV=30313032303330343035303630373038
//   K=7061647369676e000000000000000000        # "padsign"
//   enc() { openssl enc -aes-128-cbc -K "$1" -iv $IV -base64 $2; }
//   printf ''                 | enc $K -A    -> 4GIR1zg3exZTFZh5TY9doA==
//   printf 'abcdefghijklmnop' | enc $K -A    -> 3WBHC5vJT8SZGgRsSqYq9TEgE3xyXv7+1vEum+C09vA=
//   printf '\xff\xfe'         | enc $K -A    -> 7CV7g7EwsD8fYTkIk5rOpA==   (not UTF-8 once decrypted)
//   printf '\xef\xbb\xbfabc'   | enc $K -A    -> VVy3MY7vQmm9Ql2rs+r2Ew==   (a byte-order mark, then "abc")
//   printf '\xef\xbb\xbf'      | enc $K -A    -> PLQE/Bzf9pG3hE5diCIpug==
//   printf '\xef\xbb\xbf\xef\xbb\xbf\xe7\xad\xbe' | enc $K -A -> anLfYat9Y3f36uA76Y3QTg==  (two marks, "签")
//   printf '客户签名确认' | enc e5af86e7a08100000000000000000000 -A      # "密码"
//     -> Zx0BtGmEeEwt3PrbM7eHJXN13JREDuUBuSHgSxZkNwk=
//   printf 'hello' | enc 30313233343536373839616263646566 -A            # "0123456789abcdef"
//     -> FL1SM7AKsiwls1Ghnd/yEA==
//   printf 'hello' | enc 00000000000000000000000000000000 -A            # empty password
//     -> YDUny9eEl4V+w/0oAO5iNA==
//   printf 'The customer signed the work order at the service desk, 2026-12-14 09:30.' | enc $K
//     -> Y3WPcM9+JmwWmkKeWfJbYHe4kR6m2vMQtXl7yQZ02+tNjRC/d2C2vE5fSDXw9ZUK   (line break after 64)
//        fzTvHB/TrGBDBjfs5PweJatoVzvHoTDzYF9Ic6ad4U8=
//
// "openssl enc -d" with the keys of "padsig", "padsign2" and "wrong" reports "bad decrypt" for the
// Chinese cipher text above: its padding does not check out under those keys.

namespace {

const QString kLongText =
    QStringLiteral("The customer signed the work order at the service desk, 2026-12-14 09:30.");
const QString kLongCipher = QStringLiteral("Y3WPcM9+JmwWmkKeWfJbYHe4kR6m2vMQtXl7yQZ02+tNjRC/d2C2vE5fSDXw9ZUK"
                                           "fzTvHB/TrGBDBjfs5PweJatoVzvHoTDzYF9Ic6ad4U8=");
const QString kChineseCipher = QStringLiteral("Zx0BtGmEeEwt3PrbM7eHJXN13JREDuUBuSHgSxZkNwk=");

QString withBreaksEvery(const QString &text, int width, const QString &separator)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); i += width)
        out += text.mid(i, width) + separator;
    return out;
}

} // namespace

class tst_VQAESUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownAnswers_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("cipher");
        QTest::newRow("empty text: one block of padding") << QStringLiteral("") << "padsign"
                                                          << "4GIR1zg3exZTFZh5TY9doA==";
        QTest::newRow("exactly 16 bytes: a whole extra block")
            << "abcdefghijklmnop"
            << "padsign"
            << "3WBHC5vJT8SZGgRsSqYq9TEgE3xyXv7+1vEum+C09vA=";
        QTest::newRow("chinese text and password") << "客户签名确认"
                                                   << "密码" << kChineseCipher;
        QTest::newRow("password of 16 bytes fills the key") << "hello"
                                                            << "0123456789abcdef"
                                                            << "FL1SM7AKsiwls1Ghnd/yEA==";
        QTest::newRow("empty password: zero key")
            << "hello" << QStringLiteral("") << "YDUny9eEl4V+w/0oAO5iNA==";
        QTest::newRow("five blocks, no line breaks") << kLongText << "padsign" << kLongCipher;
        // A leading byte-order mark is a character of the text like any other.
        QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFabc") << "padsign"
                                                 << "VVy3MY7vQmm9Ql2rs+r2Ew==";
        QTest::newRow("byte-order mark alone") << QStringLiteral("\uFEFF") << "padsign"
                                               << "PLQE/Bzf9pG3hE5diCIpug==";
        QTest::newRow("two byte-order marks") << QStringLiteral("\uFEFF\uFEFF签") << "padsign"
                                              << "anLfYat9Y3f36uA76Y3QTg==";
    }
    void knownAnswers()
    {
        QFETCH(QString, plain);
        QFETCH(QString, password);
        QFETCH(QString, cipher);
        QCOMPARE(VQAESUtil::encrypt(plain, password), std::optional<QString>(cipher));
        const std::optional<QString> back = VQAESUtil::decrypt(cipher, password);
        QVERIFY(back.has_value());
        QCOMPARE(*back, plain);
        QVERIFY(!back->isNull());
    }

    void lineBreaksAndBlanksAreSkipped_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::newRow("line feed every 64") << withBreaksEvery(kLongCipher, 64, QStringLiteral("\n"));
        QTest::newRow("CR LF every 76") << withBreaksEvery(kLongCipher, 76, QStringLiteral("\r\n"));
        QTest::newRow("blanks every 4") << withBreaksEvery(kLongCipher, 4, QStringLiteral(" "));
    }
    void lineBreaksAndBlanksAreSkipped()
    {
        QFETCH(QString, cipher);
        QCOMPARE(VQAESUtil::decrypt(cipher, QStringLiteral("padsign")), std::optional<QString>(kLongText));
    }

    void failuresGiveNone_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password, one letter short") << kChineseCipher << "padsig";
        QTest::newRow("wrong password, longer") << kChineseCipher << "padsign2";
        QTest::newRow("wrong password") << kChineseCipher << "wrong";
        QTest::newRow("password longer than the key") << kChineseCipher << "密码密码密码";
        QTest::newRow("empty cipher text") << QStringLiteral("") << "padsign";
        QTest::newRow("nothing decodable") << "!!!!\n"
                                           << "padsign";
        QTest::newRow("not a whole block") << "AAAA"
                                           << "padsign";
        QTest::newRow("one block cut from two") << QStringLiteral("3WBHC5vJT8SZGgRsSqYq9Q==") << "padsign";
        QTest::newRow("result not UTF-8") << "7CV7g7EwsD8fYTkIk5rOpA=="
                                          << "padsign";
        QTest::newRow("absent cipher text") << QString() << "padsign";
        QTest::newRow("absent password") << kChineseCipher << QString();
    }
    void failuresGiveNone()
    {
        QFETCH(QString, cipher);
        QFETCH(QString, password);
        QCOMPARE(VQAESUtil::decrypt(cipher, password), std::nullopt);
    }

    void encryptionRefusals_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("password");
        // 17 UTF-8 bytes: one more than the key holds.
        QTest::newRow("17-byte password") << "hello"
                                          << "0123456789abcdefg";
        QTest::newRow("six chinese characters, 18 bytes") << "hello"
                                                          << "密码密码密码";
        QTest::newRow("absent text") << QString() << "padsign";
        QTest::newRow("absent password") << "hello" << QString();
    }
    void encryptionRefusals()
    {
        QFETCH(QString, plain);
        QFETCH(QString, password);
        QCOMPARE(VQAESUtil::encrypt(plain, password), std::nullopt);
    }

    void lengthsOfTheCipherText_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("base64Length");
        // n bytes -> n rounded up to the next multiple of 16 (a whole block more at a multiple).
        QTest::newRow("0") << 0 << 24;
        QTest::newRow("15") << 15 << 24;
        QTest::newRow("16") << 16 << 44;
        QTest::newRow("31") << 31 << 44;
        QTest::newRow("32") << 32 << 64;
        QTest::newRow("1000") << 1000 << 1344; // 1008 bytes
    }
    void lengthsOfTheCipherText()
    {
        QFETCH(int, bytes);
        QFETCH(int, base64Length);
        const QString plain(bytes, QLatin1Char('x'));
        const std::optional<QString> cipher = VQAESUtil::encrypt(plain, QStringLiteral("k"));
        QVERIFY(cipher.has_value());
        QCOMPARE(cipher->size(), base64Length);
        QVERIFY(!cipher->contains(QLatin1Char('\n')));
        QCOMPARE(VQAESUtil::decrypt(*cipher, QStringLiteral("k")), std::optional<QString>(plain));
    }
};

QTEST_GUILESS_MAIN(tst_VQAESUtil)
#include "tst_VQAESUtil.moc"
