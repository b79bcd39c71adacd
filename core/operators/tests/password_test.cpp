#include "qv/operators/password.h"

#include <gtest/gtest.h>

using namespace qv::operators;

TEST(Password, Pbkdf2KnownVectors)
{
    // RFC 7914 section 11 (PBKDF2-HMAC-SHA256)
    EXPECT_EQ(pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(Password, DigestRoundTripAndSalt)
{
    const QString a = hashPassword("segredo", 1000);
    const QString b = hashPassword("segredo", 1000);
    EXPECT_NE(a, b); // salted
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_TRUE(isPasswordDigest(a));
    EXPECT_LE(a.size(), 128); // OPERADOR.SENHA
    EXPECT_TRUE(verifyPassword("segredo", a));
    EXPECT_FALSE(verifyPassword("Segredo", a));
    EXPECT_FALSE(verifyPassword("", a));
    EXPECT_TRUE(verifyPassword("ção ÀS", hashPassword("ção ÀS", 1000)));
    EXPECT_LE(hashPassword("x").size(), 128);
}

TEST(Password, LegacyRowsStillWork)
{
    const QString stored = legacyTransform("abc123");
    EXPECT_NE(stored, "abc123");
    EXPECT_EQ(legacyTransform(stored), "abc123"); // the routine applied twice
    EXPECT_FALSE(isPasswordDigest(stored));
    EXPECT_TRUE(verifyPassword("abc123", stored));
    EXPECT_FALSE(verifyPassword("abc124", stored));
    // malformed digests are not digests
    for (const char *s : {"pbkdf2-sha256$x$AA==$AA==", "pbkdf2-sha256$10$$AA==", "pbkdf2-sha256$10$AA=="})
        EXPECT_FALSE(isPasswordDigest(s)) << s;
}

TEST(Password, StoredDigestsOutOfBoundsMatchNothingAndCostNothing)
{
    const QString salt = QByteArray(16, 's').toBase64();
    const QString hash = QByteArray(32, 'h').toBase64();
    const auto digest = [](const QString &it, const QString &sa, const QString &ha) {
        return QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(it, sa, ha);
    };
    // inside the bounds: a digest (that simply does not match)
    EXPECT_TRUE(isPasswordDigest(digest("1000", salt, hash)));
    EXPECT_TRUE(isPasswordDigest(digest("1000000", salt, hash)));
    const QString fora[] = {
        digest("2000000000", salt, hash),                       // hours of work per login
        digest("1000001", salt, hash),
        digest("999", salt, hash),
        digest("0", salt, hash),
        digest("-5", salt, hash),
        digest("1000", QByteArray(4, 's').toBase64(), hash),     // salt too short
        digest("1000", QByteArray(65, 's').toBase64(), hash),    // salt too long
        digest("1000", salt, QByteArray(8, 'h').toBase64()),     // digest too short
        digest("1000", salt, QByteArray(1 << 20, 'h').toBase64()), // a megabyte to derive
        digest("1000", salt, QByteArray(65, 'h').toBase64()),
    };
    for (const QString &d : fora) {
        EXPECT_FALSE(isPasswordDigest(d)) << d.left(60).toStdString();
        EXPECT_FALSE(verifyPassword("segredo", d)) << d.left(60).toStdString();
        EXPECT_FALSE(verifyPassword(legacyTransform(d), d)) << "not taken for an old-style password either";
    }
    // what the program writes is always inside the bounds
    EXPECT_TRUE(hashPassword("x", 1).startsWith("pbkdf2-sha256$1000$"));
}
