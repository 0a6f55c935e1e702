#pragma once

#include <QString>

#include <optional>

// Text cipher: AES-128-CBC with PKCS#7 padding and the build's fixed initialisation vector, cipher
// text as Base64. The key is the password's UTF-8 bytes padded with zero bytes to 16; a longer
// password is refused. An absent (null) text or password gives none.
// Thread-safe (no state).
class VQAESUtil final
{
public:
    VQAESUtil() = delete;

    // Base64 without line breaks, or none when the cipher fails or the password does not fit the key.
    [[nodiscard]] static std::optional<QString> encrypt(const QString &plainText, const QString &password);
    // Characters outside the Base64 alphabet (line breaks, blanks) are skipped. None for cipher text
    // with no bytes, a failed cipher or padding check, and a result that is not valid UTF-8.
    [[nodiscard]] static std::optional<QString> decrypt(const QString &cipherText, const QString &password);

    static constexpr int kKeySize = 16;
};
