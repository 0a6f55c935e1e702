// VQAESUtil's decrypt on any cipher text, and encrypt, utility functions that no screen calls yet: the
// first byte gives the password's length in bytes, the password follows, the rest is the cipher text. A
// password longer than the key opens and makes nothing; otherwise encrypting and decrypting give a text
// back.

#include "FuzzCheck.h"

#include "common/VQAESUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t passwordSize = qMin<size_t>(data[0] % (VQAESUtil::kKeySize + 2), size - 1);
    const QString password = QString::fromUtf8(fuzz::bytesOf(data + 1, passwordSize));
    const bool keyFits = password.toUtf8().size() <= VQAESUtil::kKeySize;
    const QByteArray rest = fuzz::bytesOf(data + 1 + passwordSize, size - 1 - passwordSize);
    const QString cipherText = QString::fromUtf8(rest);

    const std::optional<QString> plain = VQAESUtil::decrypt(cipherText, password);
    FUZZ_CHECK(keyFits || !plain);
    if (plain) {
        const std::optional<QString> again = VQAESUtil::encrypt(*plain, password);
        FUZZ_CHECK(again && VQAESUtil::decrypt(*again, password) == plain);
    }

    // The same bytes as a plain text.
    const std::optional<QString> cipher = VQAESUtil::encrypt(cipherText, password);
    FUZZ_CHECK(cipher.has_value() == (keyFits && !cipherText.isNull()));
    if (cipher)
        FUZZ_CHECK(VQAESUtil::decrypt(*cipher, password) == cipherText);
    return 0;
}
