/*
 * Wraps libsodium for password hashes, keyed digests, random texts and comparison. InitCrypto has
 * to succeed before the other functions are used. Results are returned as std::string without the
 * terminating zero that libsodium's encoders write.
 */
#include "gameserver/Crypto.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace Quorvane::GameServer {

namespace {

std::string ToHex(const unsigned char* bytes, size_t length) {
    // One byte more than the digits, for the terminator sodium_bin2hex writes; pop_back removes it
    // again.
    std::string hex(length * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, length);
    hex.pop_back();
    return hex;
}

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

} // namespace

// sodium_init returns 1 when the library is already initialised, so a repeated call counts as
// success too.
bool InitCrypto() { return sodium_init() >= 0; }

std::string HashPassword(std::string_view password, const PasswordHashCost& cost) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), cost.passes, cost.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return hash;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    // The verify call needs a zero-terminated string, which a string_view does not promise.
    const std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

std::string KeyedHasher::Hash(std::string_view purpose, std::string_view value) const {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, Bytes(_secret), _secret.size());
    crypto_auth_hmacsha256_update(&state, Bytes(purpose), purpose.size());
    // The zero byte marks where the purpose ends: without it, "ab" with "c" and "a" with "bc"
    // would give the same digest.
    const unsigned char separator = 0;
    crypto_auth_hmacsha256_update(&state, &separator, 1);
    crypto_auth_hmacsha256_update(&state, Bytes(value), value.size());
    unsigned char digest[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, digest);
    return ToHex(digest, sizeof digest);
}

std::string RandomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const size_t size = sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string text(size, '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The encoded length counts the terminator, so the text is cut at the first zero byte.
    text.resize(text.find('\0'));
    return text;
}

std::string RandomFromAlphabet(std::string_view alphabet, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // randombytes_uniform avoids the bias of a plain remainder; the alphabet must not be
        // empty.
        text += alphabet[randombytes_uniform(uint32_t(alphabet.size()))];
    }
    return text;
}

std::string RandomDigits(int count) { return RandomFromAlphabet("0123456789", count); }

std::string RandomSecretHex() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return ToHex(bytes, sizeof bytes);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // sodium_memcmp takes one length for both buffers, so the sizes have to match first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace Quorvane::GameServer
