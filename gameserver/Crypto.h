#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quorvane::GameServer {

// Argon2id work factors. The default is the secure one (2 passes over 19 MiB, the floor the
// server promises); tests and benchmarks that create many accounts may pass `Fast()`.
struct PasswordHashCost {
    uint64_t passes = 2;
    size_t memoryBytes = size_t(19) * 1024 * 1024;

    static PasswordHashCost Fast() { return {1, 64 * 1024}; }
};

// Initialises libsodium; false when the library cannot start (no entropy source).
bool InitCrypto();

// The Argon2id hash string of a password (salt and parameters included).
std::string HashPassword(std::string_view password, const PasswordHashCost& cost);
bool VerifyPassword(std::string_view hash, std::string_view password);

// Keyed hashes (HMAC-SHA-256 with the server secret) of bearer tokens, reset codes and reset
// tokens: the database holds only these, so a copy of it signs nobody in. `purpose` separates the
// kinds, so a reset code can never pass as a token.
class KeyedHasher {
public:
    explicit KeyedHasher(std::string secret) : _secret(std::move(secret)) {}
    // Lower-case hexadecimal digest of purpose, a zero byte, and value.
    std::string Hash(std::string_view purpose, std::string_view value) const;

private:
    std::string _secret;
};

// 32 random bytes written as unpadded base64url (43 characters).
std::string RandomToken();
// `count` random decimal digits, each uniform.
std::string RandomDigits(int count);
// `count` characters drawn uniformly from `alphabet`.
std::string RandomFromAlphabet(std::string_view alphabet, int count);
// 32 random bytes as 64 hexadecimal digits: a fresh server secret.
std::string RandomSecretHex();
// Equality that takes the same time wherever the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

} // namespace Quorvane::GameServer
