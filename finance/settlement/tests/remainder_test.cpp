// The remainder of a partial payment: its number by the letter rule and the RECEBER and
// PAGAR rows, written inside the caller's transaction.
#include "lojabaixa.h"

#include "qv/finance/settlement/remainder.h"

using namespace baixatest;
using namespace qv::finance::settlement;

TEST(NumeroRestante, LetterRule)
{
    const struct { const char *de; const char *para; } casos[] = {
        {"1", "1A"}, {"1A", "1B"}, {"12B", "12C"}, {"12", "12A"}, {"ENT", "ENF"}, {"3Y", "3Z"},
        {"1a", "1B"}, {" 7 ", "7A"},
        // refused: no letter after Z, no room for a letter, nothing to number
        {"3Z", nullptr}, {"Z", nullptr}, {"100", nullptr}, {"", nullptr}, {"  ", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.de);
        const auto n = numeroRestante(QString::fromLatin1(c.de));
        if (c.para) {
            ASSERT_TRUE(n.has_value());
            EXPECT_EQ(*n, QString::fromLatin1(c.para));
        } else {
            EXPECT_FALSE(n.has_value());
            EXPECT_FALSE(motivoSemNumeroRestante(QString::fromLatin1(c.de)).isEmpty());
        }
    }
    EXPECT_TRUE(motivoSemNumeroRestante(QStringLiteral("3Z")).contains(QStringLiteral("letra Z")));
    EXPECT_TRUE(motivoSemNumeroRestante(QStringLiteral("100")).contains(QStringLiteral("3 caracteres")));
}

TEST(Restante, ReceivableRowsPlainAndRevolvingGoWithTheTransaction)
{
    qv::schema::TestDatabase db;
    LojaTeste loja(db.connection());
    RestanteReceber simples{2, dec("12.34"), QDate(2026, 6, 5), QStringLiteral("1A"), 77, false,
                            QStringLiteral("05/04/2026"), QDate(2026, 5, 20)};
    RestanteReceber rotativo = simples;
    rotativo.codCli = 1;
    rotativo.rotativo = true;
    rotativo.numero = QStringLiteral("1B");
    rotativo.codPed = 0;
    int l1 = 0, l2 = 0;
    qv::db::runInTransaction(db.connection(), [&](qv::db::Transaction &tr) {
        l1 = gravarRestanteReceber(tr, simples);
        l2 = gravarRestanteReceber(tr, rotativo);
    });
    EXPECT_GT(l1, 0);
    EXPECT_GT(l2, l1);
    EXPECT_EQ(qv::db::rowsAsText(db.connection(),
                                 QStringLiteral("SELECT CODCLI_REC, VLR_REC, VENC_REC, N_PARC, CODPED_REC, DESCR_REC, "
                                                "MEIO_PAGTO_REC, STATUS_ROT, FORM_PAG, DATA_LANC_REC, DATAPAG_REC, "
                                                "CODVENDA_REC FROM RECEBER ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("2|12.34|05/06/2026|1A|77|Resto da parcela que venceu dia: 05/04/2026|"
                                          "Crediário||A PRAZO|20/05/2026||"),
                           QStringLiteral("1|12.34|05/06/2026|1B|0|Resto-COMPRA ROTATIVO Vencimento: 05/04/2026|"
                                          "Cred-Rotativo|S|A PRAZO|20/05/2026||")}));

    // a transaction that does not commit takes its remainder with it
    {
        qv::db::Transaction tr(db.connection());
        gravarRestanteReceber(tr, simples);
    }
    EXPECT_EQ(loja.contar(QStringLiteral("RECEBER")), 2);
}

TEST(Restante, PayableRowKeepsCategoryAndDocument)
{
    qv::schema::TestDatabase db;
    RestantePagar r{5, dec("99.90"), QDate(2026, 7, 1), QStringLiteral("2A"), QStringLiteral("FORNECEDORES"),
                    QStringLiteral("NF 4512"), QStringLiteral("01/06/2026"), QDate(2026, 6, 10)};
    int lanc = 0;
    qv::db::runInTransaction(db.connection(), [&](qv::db::Transaction &tr) { lanc = gravarRestantePagar(tr, r); });
    EXPECT_GT(lanc, 0);
    EXPECT_EQ(qv::db::rowsAsText(db.connection(),
                                 QStringLiteral("SELECT COD_FOR_PAG, VLR_PAG, VENC_PAG, N_PARC_PAG, DESCR_PAG, FORM_PAG, "
                                                "ESPECIE_PAG, CATEGORIA_PAG, N_DOC_PAG, DATA_LANC_PAG, DATAPAG_PAG "
                                                "FROM PAGAR")),
              QStringList{QStringLiteral("5|99.90|01/07/2026|2A|Resto da parcela que venceu dia: 01/06/2026|A PRAZO|"
                                         "Duplicatas|FORNECEDORES|NF 4512|10/06/2026|")});
}
