/*
 * Encrypts and decrypts account tokens of a fixed size. open must succeed first, since it fetches
 * the main key; seal and unseal then share run, which derives a key for the account and applies
 * the cipher in the wanted direction.
 */
#include "Classes/app/seal/TokenSeal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

TokenSeal::~TokenSeal() { OPENSSL_cleanse(m_key, sizeof m_key); }

bool TokenSeal::open(TokenKeyStore* store, bool create) {
    // A null store or a failed fetch leaves the seal closed, and run then refuses to work.
    m_open = store && store->getKey(m_key, create);
    return m_open;
}

bool TokenSeal::run(bool encrypt, const std::string& account, const unsigned char in[kTokenSize],
                    unsigned char out[kTokenSize]) const {
    if (!m_open) return false;
    static const char kLabel[] = "kro account token v1:";
    // Account "42" gives "kro account token v1:42". Changing the label changes every derived key,
    // so tokens sealed before could no longer be read.
    std::string message = kLabel + account;
    unsigned char subkey[EVP_MAX_MD_SIZE];
    unsigned int subkeyLen = 0;
    if (!HMAC(EVP_sha256(), m_key, sizeof m_key, reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), subkey, &subkeyLen) ||
        subkeyLen != 32)
        return false;
    bool ok = false;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx) {
        int n = 0;
        unsigned char buf[kTokenSize * 2];
        // Without padding the output is as long as the input, which requires kTokenSize to be a
        // multiple of the 16-byte AES block.
        ok = EVP_CipherInit_ex(ctx, EVP_aes_256_ecb(), nullptr, subkey, nullptr, encrypt ? 1 : 0) == 1 &&
             EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_CipherUpdate(ctx, buf, &n, in, kTokenSize) == 1 &&
             n == kTokenSize;
        int tail = 0;
        ok = ok && EVP_CipherFinal_ex(ctx, buf + n, &tail) == 1 && tail == 0;
        // out is written only after full success, and through buf, so in and out may be the same
        // array.
        if (ok)
            for (int i = 0; i < kTokenSize; ++i) out[i] = buf[i];
        OPENSSL_cleanse(buf, sizeof buf);
        EVP_CIPHER_CTX_free(ctx);
    }
    OPENSSL_cleanse(subkey, sizeof subkey);
    return ok;
}

bool TokenSeal::seal(const std::string& account, const unsigned char in[kTokenSize],
                     unsigned char out[kTokenSize]) const {
    return run(true, account, in, out);
}

bool TokenSeal::unseal(const std::string& account, const unsigned char in[kTokenSize],
                       unsigned char out[kTokenSize]) const {
    return run(false, account, in, out);
}
