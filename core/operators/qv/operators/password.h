#pragma once
// Operators' passwords as OPERADOR.SENHA holds them.
//
// New and changed passwords are stored as a salted one-way digest:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>"
// (PBKDF2-HMAC-SHA256, 16 random bytes of salt, 32 bytes of digest). A stored value in
// any other form was written by an older installation with the reversible per-character
// routine (legacyTransform); it is still accepted and replaced by a digest after the
// first successful login.
#include <QString>

namespace qv::operators {

inline constexpr int kPasswordIterations = 60000;

// What a stored digest may hold; anything outside is not a digest and matches no password
// (a row changed by hand cannot stall the login).
inline constexpr int kMinPasswordIterations = 1000;
inline constexpr int kMaxPasswordIterations = 1000000;
inline constexpr int kMinSaltBytes = 8;
inline constexpr int kMaxSaltBytes = 64;
inline constexpr int kMinHashBytes = 16;
inline constexpr int kMaxHashBytes = 64;
inline constexpr int kMaxDigestText = 256;

QString hashPassword(const QString &plain, int iterations = kPasswordIterations);
bool isPasswordDigest(const QString &stored);
// True when `plain` matches `stored` (digest or legacy form). Comparison in constant time.
bool verifyPassword(const QString &plain, const QString &stored);
// The reversible routine of older installations: each character code b (0..255) becomes
// (C - 1 - b) mod 256; applied twice it gives the text back. Characters above 255 are
// kept as they are.
QString legacyTransform(const QString &text);

// PBKDF2-HMAC-SHA256 (RFC 8018), exposed for tests.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

} // namespace qv::operators
