// The account password as the database keeps it.
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mail/senha.h"
#include "qv/schema/testdatabase.h"

#include <gtest/gtest.h>

using namespace qv::mail;

TEST(SenhaProtegida, StoredTextDiffersRoundTripsAndFitsTheColumn)
{
    qv::schema::TestDatabase db;
    auto &c = db.connection();
    for (const QString &clara : {QStringLiteral("s3nh@"), QStringLiteral("çãõ ÁÉÍ 密码"), QString(20, QLatin1Char('x'))}) {
        const QString p1 = protegerSenha(c, clara);
        const QString p2 = protegerSenha(c, clara);
        EXPECT_TRUE(senhaProtegida(p1));
        EXPECT_FALSE(p1.contains(clara));
        EXPECT_NE(p1, p2); // a new nonce each time
        EXPECT_LE(p1.size(), 255);
        EXPECT_EQ(recuperarSenha(c, p1), clara);
        EXPECT_EQ(recuperarSenha(c, p2), clara);
        // the column takes it
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM REG_EMAIL"));
            qv::db::execute(tr, QStringLiteral("INSERT INTO REG_EMAIL (SENHA_ID) VALUES (:S)"), {{QStringLiteral("S"), p1}});
        });
    }
    // one key for the database, made once
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        EXPECT_EQ(qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM CHAVE_PROTECAO")).toInt(), 1);
    });
    EXPECT_TRUE(protegerSenha(c, QString()).isEmpty());
}

TEST(SenhaProtegida, ClearOldValuesPassAndForeignOrDamagedOnesGiveNothing)
{
    qv::schema::TestDatabase a;
    qv::schema::TestDatabase b;
    // a password kept in clear by an earlier version is taken as it is
    EXPECT_EQ(recuperarSenha(a.connection(), QStringLiteral("antiga123")), QStringLiteral("antiga123"));
    EXPECT_FALSE(senhaProtegida(QStringLiteral("antiga123")));
    const QString deA = protegerSenha(a.connection(), QStringLiteral("segredo"));
    // another database's key cannot open it
    EXPECT_TRUE(recuperarSenha(b.connection(), deA).isEmpty());
    QString danificada = deA;
    danificada[danificada.size() - 3] = danificada[danificada.size() - 3] == QLatin1Char('A') ? QLatin1Char('B')
                                                                                            : QLatin1Char('A');
    EXPECT_TRUE(recuperarSenha(a.connection(), danificada).isEmpty());
    EXPECT_TRUE(recuperarSenha(a.connection(), QStringLiteral("QVP1:abc")).isEmpty());
}
