/*
 * Encrypts and decrypts text with AES-128-CBC through OpenSSL's EVP interface. encrypt and decrypt
 * each build the 16-byte key from the password in a stack KeyBytes that is wiped when the call
 * ends. Both run the shared crypt() helper with the initialisation vector fixed at build time, and
 * convert between UTF-8 text and Base64. The UTF-8 copy of the password, a failed cipher's output
 * and the decrypted bytes are cleansed before they are released.
 */
#include "common/VQAESUtil.h"

#include <QByteArray>
#include <QStringDecoder>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

#ifndef PADSIGN_AES_IV_HEX
#error "PADSIGN_AES_IV_HEX must be set by the build"
#endif

namespace {

constexpr int kBlockSize = 16;
// sizeof counts the terminating null, hence the - 1: the hex text must be exactly 32 characters,
// two per byte of the vector.
static_assert(sizeof(PADSIGN_AES_IV_HEX) - 1 == 2 * kBlockSize, "the initialisation vector must be 16 bytes");

using Key = std::array<unsigned char, VQAESUtil::kKeySize>;

// The key lives on the stack only as long as a call; it is wiped when the call ends.
struct KeyBytes
{
    Key bytes{};
    // Runs on every return path, early refusals included.
    ~KeyBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

const QByteArray &initialisationVector()
{
    // Decoded once, on first use; initialising a function-local static is thread-safe in C++11 and
    // later.
    static const QByteArray iv = QByteArray::fromHex(PADSIGN_AES_IV_HEX);
    return iv;
}

bool makeKey(const QString &password, KeyBytes &key)
{
    QByteArray utf8 = password.toUtf8();
    // A password fits at 16 UTF-8 bytes or fewer, and the rest of the key stays zero from
    // KeyBytes. For example, "abc" fills 3 bytes, while "密码" takes 6 bytes.
    const bool fits = utf8.size() <= VQAESUtil::kKeySize;
    if (fits)
        std::copy(utf8.cbegin(), utf8.cend(), key.bytes.begin());
    OPENSSL_cleanse(utf8.data(), static_cast<size_t>(utf8.size()));
    return fits;
}

struct ContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// One-shot AES-128-CBC with PKCS#7 padding; none when OpenSSL reports a failure (a wrong length, a
// padding that does not check out).
std::optional<QByteArray> crypt(const QByteArray &input, const Key &key, bool encrypting)
{
    const std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto *iv = reinterpret_cast<const unsigned char *>(initialisationVector().constData());
    // The last argument picks the direction, 1 to encrypt and 0 to decrypt. Padding is left at
    // OpenSSL's default, PKCS#7.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv, encrypting ? 1 : 0) != 1)
        return std::nullopt;
    // One spare block, because encryption always pads: 20 bytes in give 32 out, and 16 bytes in
    // also give 32.
    QByteArray output(input.size() + kBlockSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // A failed decryption may already have written plaintext, so the buffer is wiped before it
        // is dropped.
        OPENSSL_cleanse(output.data(), static_cast<size_t>(output.size()));
        return std::nullopt;
    }
    output.truncate(written + finalWritten);
    return output;
}

} // namespace

std::optional<QString> VQAESUtil::encrypt(const QString &plainText, const QString &password)
{
    KeyBytes key;
    // A null text or password, or one over 16 bytes, gives none before any cipher work. An empty,
    // non-null text still encrypts, to one padded block.
    if (plainText.isNull() || password.isNull() || !makeKey(password, key))
        return std::nullopt;
    const std::optional<QByteArray> cipher = crypt(plainText.toUtf8(), key.bytes, true);
    if (!cipher)
        return std::nullopt;
    // Base64 output is ASCII only, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> VQAESUtil::decrypt(const QString &cipherText, const QString &password)
{
    KeyBytes key;
    if (cipherText.isNull() || password.isNull() || !makeKey(password, key))
        return std::nullopt;
    // Without the abort option, Qt skips every character outside the alphabet.
    const QByteArray cipher = QByteArray::fromBase64(cipherText.toLatin1());
    // Input that decodes to no bytes at all is refused up front.
    if (cipher.isEmpty())
        return std::nullopt;
    std::optional<QByteArray> plain = crypt(cipher, key.bytes, false);
    if (!plain)
        return std::nullopt;
    // A leading byte-order mark is a character of the text as it was encrypted.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(*plain);
    // The bytes are wiped before the error check, so they are cleansed on both outcomes.
    OPENSSL_cleanse(plain->data(), static_cast<size_t>(plain->size()));
    if (decoder.hasError())
        return std::nullopt;
    // An empty plaintext decodes to a null QString; it is returned as an empty, non-null string
    // instead.
    return text.isNull() ? QString(QLatin1String("")) : text;
}
