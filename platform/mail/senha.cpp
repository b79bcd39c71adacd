#include "qv/mail/senha.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace qv::mail {

namespace {

const QString kPrefixo = QStringLiteral("QVP1:");
constexpr int kNonce = 12;
constexpr int kEtiqueta = 16;
constexpr int kChave = 32;

QByteArray aleatorio(int n)
{
    QByteArray b(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(b.data()), n) != 1)
        throw std::runtime_error("sem fonte de números aleatórios");
    return b;
}

// The database's key; made and stored the first time it is wanted. Two programs that
// make it at once: the second insert fails on the key and reads the first one's.
QByteArray chave(qv::db::Connection &c)
{
    const QString ler = QStringLiteral("SELECT CHAVE FROM CHAVE_PROTECAO WHERE ID = 1");
    QByteArray k;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const QVariant v = qv::db::selectValue(tr, ler);
        k = v.isNull() ? QByteArray() : QByteArray::fromBase64(v.toString().toLatin1());
    });
    if (k.size() == kChave)
        return k;
    try {
        const QByteArray nova = aleatorio(kChave);
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("INSERT INTO CHAVE_PROTECAO (ID, CHAVE) VALUES (1, :CHAVE)"),
                            {{QStringLiteral("CHAVE"), QString::fromLatin1(nova.toBase64())}});
        });
        return nova;
    } catch (const qv::db::DbError &e) {
        if (!e.isUniqueViolation())
            throw;
    }
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        k = QByteArray::fromBase64(qv::db::selectValue(tr, ler).toString().toLatin1());
    });
    return k;
}

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

bool senhaProtegida(const QString &armazenada)
{
    return armazenada.startsWith(kPrefixo);
}

QString protegerSenha(qv::db::Connection &c, const QString &senhaClara)
{
    if (senhaClara.isEmpty())
        return {};
    const QByteArray k = chave(c);
    const QByteArray nonce = aleatorio(kNonce);
    const QByteArray claro = senhaClara.toUtf8();
    QByteArray selado(claro.size() + 16, '\0');
    QByteArray etiqueta(kEtiqueta, '\0');
    Contexto ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, fim = 0;
    const auto u = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, u(k), u(nonce)) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(selado.data()), &n, u(claro),
                             static_cast<int>(claro.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(selado.data()) + n, &fim) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kEtiqueta, etiqueta.data()) != 1)
        throw std::runtime_error("falha ao proteger a senha");
    selado.truncate(n + fim);
    return kPrefixo + QString::fromLatin1((nonce + selado + etiqueta).toBase64());
}

QString recuperarSenha(qv::db::Connection &c, const QString &armazenada)
{
    if (!senhaProtegida(armazenada))
        return armazenada;
    const QByteArray tudo = QByteArray::fromBase64(armazenada.mid(kPrefixo.size()).toLatin1());
    if (tudo.size() < kNonce + kEtiqueta)
        return {};
    const QByteArray k = chave(c);
    const QByteArray nonce = tudo.left(kNonce);
    const QByteArray selado = tudo.mid(kNonce, tudo.size() - kNonce - kEtiqueta);
    QByteArray etiqueta = tudo.right(kEtiqueta);
    QByteArray claro(selado.size() + 16, '\0');
    Contexto ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int n = 0, fim = 0;
    const auto u = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, u(k), u(nonce)) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(claro.data()), &n, u(selado),
                             static_cast<int>(selado.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kEtiqueta, etiqueta.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(claro.data()) + n, &fim) != 1)
        return {};
    claro.truncate(n + fim);
    return QString::fromUtf8(claro);
}

} // namespace qv::mail
