#include "qv/operators/password.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace qv::operators {

namespace {
constexpr char kPrefix[] = "pbkdf2-sha256";
constexpr unsigned char kLegacyKey = 0xA7; // C of the old routine

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct Digest
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool hasDigestPrefix(const QString &stored)
{
    return stored.startsWith(QLatin1String(kPrefix) + QLatin1Char('$'));
}

// Everything read from a stored digest is bounded, so that a row changed by hand cannot
// make a login compute for minutes (a huge iteration count, a digest of megabytes).
bool parseDigest(const QString &stored, Digest *out)
{
    if (stored.size() > kMaxDigestText)
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kPrefix))
        return false;
    bool ok = false;
    const int it = parts[1].toInt(&ok);
    if (!ok || it < kMinPasswordIterations || it > kMaxPasswordIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash)
        return false;
    if (salt.decoded.size() < kMinSaltBytes || salt.decoded.size() > kMaxSaltBytes || hash.decoded.size() < kMinHashBytes
        || hash.decoded.size() > kMaxHashBytes)
        return false;
    if (out) {
        out->iterations = it;
        out->salt = salt.decoded;
        out->hash = hash.decoded;
    }
    return true;
}
} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray s = salt;
        s.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        mac.reset();
        mac.addData(s);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out.append(t);
    }
    out.truncate(length);
    return out;
}

QString hashPassword(const QString &plain, int iterations)
{
    iterations = std::clamp(iterations, kMinPasswordIterations, kMaxPasswordIterations);
    QByteArray salt(16, '\0');
    QRandomGenerator *rng = QRandomGenerator::system();
    for (qsizetype i = 0; i < salt.size(); ++i)
        salt[i] = char(rng->bounded(256));
    const QByteArray hash = pbkdf2Sha256(plain.toUtf8(), salt, iterations, 32);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kPrefix))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()))
        .arg(QString::fromLatin1(hash.toBase64()));
}

bool isPasswordDigest(const QString &stored)
{
    return parseDigest(stored, nullptr);
}

QString legacyTransform(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const ushort b = out[i].unicode();
        if (b < 256)
            out[i] = QChar(ushort((kLegacyKey - 1 - b) & 0xFF));
    }
    return out;
}

bool verifyPassword(const QString &plain, const QString &stored)
{
    Digest d;
    if (parseDigest(stored, &d))
        return constantTimeEqual(pbkdf2Sha256(plain.toUtf8(), d.salt, d.iterations, int(d.hash.size())), d.hash);
    // a digest out of bounds (or damaged) matches no password
    if (hasDigestPrefix(stored))
        return false;
    return constantTimeEqual(legacyTransform(plain).toUtf8(), stored.toUtf8());
}

} // namespace qv::operators
