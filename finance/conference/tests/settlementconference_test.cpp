// The settlement conference without a window: the lists by the day a settlement was typed in
// (not by its payment date), an undone settlement gone, an empty period, the totals to the
// cent across packets and a settlement whose customer or supplier was deleted.
#include "conferencia_teste.h"

#include "qv/finance/conference/settlementconference.h"
#include "qv/finance/payables/payablesettlement.h"
#include "qv/finance/settlementundo/settlementundo.h"

using namespace conftest;
using qv::finance::conference::SettlementConference;

namespace {

QStringList coluna(qv::db::ClientDataset &ds, const char *campo)
{
    QStringList v;
    ds.fetchAll();
    const int f = ds.fieldIndex(QString::fromLatin1(campo));
    for (int r = 0; r < ds.recordCount(); ++r)
        v << ds.valueAt(r, f).toString();
    return v;
}

} // namespace

TEST(SettlementConference, ASettlementTypedTodayForLastWeeksPaymentIsInTodaysListOnly)
{
    Loja l;
    const int rec = l.receber(1, 501, "1", "150");
    l.baixarReceber(rec, "152,30", kSemanaPassada, "2,30");
    const qint64 pag = l.pagar(7, "NF 1234", "2", "300", "Cheque");
    l.baixarPagar(pag, "290", kSemanaPassada, "10");
    // an open instalment of each, due in the same week, is never listed
    l.receber(2, 502, "1", "80", kHoje);
    l.pagar(8, "NF 99", "1", "45", "Duplicata/Boleto", kHoje);

    SettlementConference conf(l.c);
    struct Caso
    {
        const char *nome;
        QDate de, ate;
        int linhas;
        const char *totalRec, *totalPag;
    };
    const Caso casos[] = {
        {"today", kHoje, kHoje, 1, "152.30", "290.00"},
        {"the payment's day", kSemanaPassada, kSemanaPassada, 0, "0.00", "0.00"},
        {"last week up to yesterday", kSemanaPassada, kHoje.addDays(-1), 0, "0.00", "0.00"},
        {"last week up to today", kSemanaPassada, kHoje, 1, "152.30", "290.00"},
        {"tomorrow on", kHoje.addDays(1), kHoje.addDays(30), 0, "0.00", "0.00"},
        {"a period the wrong way round", kHoje, kSemanaPassada, 0, "0.00", "0.00"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(conf.consultarReceber(k.de, k.ate).toString(2), QString::fromLatin1(k.totalRec));
        EXPECT_EQ(conf.consultarPagar(k.de, k.ate).toString(2), QString::fromLatin1(k.totalPag));
        EXPECT_EQ(conf.totalReceber().toString(2), QString::fromLatin1(k.totalRec));
        EXPECT_EQ(conf.baixasReceber().recordCount(), k.linhas);
        EXPECT_EQ(conf.baixasPagar().recordCount(), k.linhas);
    }

    // what each list carries of the row
    conf.consultarReceber(kHoje, kHoje);
    auto &r = conf.baixasReceber();
    EXPECT_EQ(r.value("NOME_CLI").toString(), "JOÃO DA SILVA");
    EXPECT_EQ(r.value("CODPED_REC").toInt(), 501);
    EXPECT_EQ(r.value("N_PARC").toString(), "1");
    EXPECT_EQ(r.value("DATAPAG_REC").toDate(), kSemanaPassada);
    EXPECT_EQ(r.value("DATA_BAIXA_REC").toDate(), kHoje);
    EXPECT_DOUBLE_EQ(r.value("JUROS_REC").toDouble(), 2.30);
    EXPECT_EQ(r.value("MEIO_PAGTO_REC").toString(), "Crediário");
    conf.consultarPagar(kHoje, kHoje);
    auto &p = conf.baixasPagar();
    EXPECT_EQ(p.value("NOME_FOR").toString(), "DISTRIBUIDORA SÃO JOÃO");
    EXPECT_EQ(p.value("N_DOC_PAG").toString(), "NF 1234");
    EXPECT_EQ(p.value("ESPECIE_PAG").toString(), "Cheque");
    EXPECT_EQ(p.value("DATAPAG_PAG").toDate(), kSemanaPassada);
    EXPECT_DOUBLE_EQ(p.value("DESC_PAG").toDouble(), 10.0);
}

TEST(SettlementConference, AnUndoneSettlementIsNoLongerListed)
{
    Loja l;
    const int r1 = l.receber(1, 601, "1", "100");
    const int r2 = l.receber(2, 602, "1", "60");
    l.baixarReceber(r1, "100");
    l.baixarReceber(r2, "60");
    const qint64 p1 = l.pagar(7, "NF 1", "1", "200");
    const qint64 p2 = l.pagar(8, "NF 2", "1", "75,50");
    l.baixarPagar(p1, "200");
    l.baixarPagar(p2, "75,50");

    SettlementConference conf(l.c);
    EXPECT_EQ(conf.consultarReceber(kHoje, kHoje).toString(2), "160.00");
    EXPECT_EQ(conf.consultarPagar(kHoje, kHoje).toString(2), "275.50");

    // the undo of each settlement window
    const auto u = qv::finance::settlementundo::SettlementUndo(l.c).retirar({r1, 1, kHoje});
    ASSERT_TRUE(u.ok()) << u.mensagem.toStdString();
    ASSERT_EQ(qv::finance::payables::retirarBaixaPagar(l.c, p2).estado,
              qv::finance::payables::ResultadoRetirada::Estado::Retirada);

    EXPECT_EQ(conf.consultarReceber(kHoje, kHoje).toString(2), "60.00");
    EXPECT_EQ(coluna(conf.baixasReceber(), "CODPED_REC"), QStringList{"602"});
    EXPECT_EQ(conf.consultarPagar(kSemanaPassada, kHoje).toString(2), "200.00");
    EXPECT_EQ(coluna(conf.baixasPagar(), "N_DOC_PAG"), QStringList{"NF 1"});

    // settled again today: back in the list
    l.baixarReceber(r1, "100", kHoje);
    EXPECT_EQ(conf.consultarReceber(kHoje, kHoje).toString(2), "160.00");
    EXPECT_EQ(coluna(conf.baixasReceber(), "CODPED_REC"), (QStringList{"601", "602"}));
}

TEST(SettlementConference, AnEmptyPeriodGivesAnOpenEmptyListAndZero)
{
    Loja l;
    SettlementConference conf(l.c);
    EXPECT_TRUE(conf.consultarReceber(kHoje, kHoje).isZero());
    EXPECT_TRUE(conf.consultarPagar(kHoje, kHoje).isZero());
    EXPECT_TRUE(conf.baixasReceber().isOpen());
    EXPECT_TRUE(conf.baixasReceber().isEmpty());
    EXPECT_TRUE(conf.baixasPagar().isOpen());
    EXPECT_TRUE(conf.baixasPagar().isEmpty());
    conf.fecharReceber();
    EXPECT_FALSE(conf.baixasReceber().isOpen());
}

TEST(SettlementConference, ListsReadInPacketsInDayOrderWithTheWholePeriodsTotal)
{
    Loja l;
    // 1,203 settlements typed over three days, the newest keys on the first day; the values
    // have cents that add up only when each row is taken to the cent
    l.c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1203) DO BEGIN "
        "INSERT INTO RECEBER (LANC_REC, CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, DATAPAG_REC, TOTAL_REC, "
        "DATA_BAIXA_REC) VALUES (5000 - :I, 1 + MOD(:I, 2), :I, '1', 10.01, DATE '2026-05-01', DATE '2026-05-01', "
        "10.01, DATEADD(MOD(:I, 3) DAY TO DATE '2026-05-18')); "
        "INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, DATAPAG_PAG, TOTAL_PAG, DATA_BAIXA_PAG) "
        "VALUES (5000 - :I, 7, '1', 0.1, DATE '2026-05-01', DATE '2026-05-01', 0.1, "
        "DATEADD(MOD(:I, 3) DAY TO DATE '2026-05-18')); "
        "I = I + 1; END END"));
    SettlementConference conf(l.c);
    EXPECT_EQ(conf.consultarReceber(QDate(2026, 5, 18), QDate(2026, 5, 20)).toString(2), "12042.03");
    EXPECT_EQ(conf.consultarPagar(QDate(2026, 5, 18), QDate(2026, 5, 20)).toString(2), "120.30");
    for (qv::db::ClientDataset *ds : {&conf.baixasReceber(), &conf.baixasPagar()}) {
        SCOPED_TRACE(ds->objectName().toStdString());
        EXPECT_EQ(ds->recordCount(), qv::finance::conference::kPacoteConferencia);
        EXPECT_FALSE(ds->allFetched());
        ds->fetchAll();
        ASSERT_EQ(ds->recordCount(), 1203);
        const bool rec = ds == &conf.baixasReceber();
        const int dia = ds->fieldIndex(rec ? "DATA_BAIXA_REC" : "DATA_BAIXA_PAG");
        const int chave = ds->fieldIndex(rec ? "LANC_REC" : "LANC_PAG");
        for (int i = 1; i < ds->recordCount(); ++i) {
            const QDate a = ds->valueAt(i - 1, dia).toDate(), b = ds->valueAt(i, dia).toDate();
            ASSERT_TRUE(a < b || (a == b && ds->valueAt(i - 1, chave).toInt() < ds->valueAt(i, chave).toInt())) << i;
        }
        EXPECT_EQ(ds->valueAt(0, dia).toDate(), QDate(2026, 5, 18));
        EXPECT_EQ(ds->valueAt(1202, dia).toDate(), QDate(2026, 5, 20));
    }
    EXPECT_EQ(conf.consultarReceber(QDate(2026, 5, 19), QDate(2026, 5, 19)).toString(2), "4014.01");
    EXPECT_EQ(conf.baixasReceber().recordCount(), 401);
}

TEST(SettlementConference, ASettlementOfADeletedCustomerOrSupplierIsStillListedAndSummed)
{
    Loja l;
    const int rec = l.receber(2, 701, "3", "40");
    l.baixarReceber(rec, "40");
    const qint64 pag = l.pagar(8, "NF 7", "1", "25");
    l.baixarPagar(pag, "25");
    l.c.exec(QStringLiteral("DELETE FROM CLIENTES WHERE COD_CLI = 2"));
    l.c.exec(QStringLiteral("DELETE FROM FORNECEDOR WHERE AUTCOD_FOR = 8"));
    SettlementConference conf(l.c);
    EXPECT_EQ(conf.consultarReceber(kHoje, kHoje).toString(2), "40.00");
    ASSERT_EQ(conf.baixasReceber().recordCount(), 1);
    EXPECT_TRUE(conf.baixasReceber().isNull("NOME_CLI"));
    EXPECT_EQ(conf.baixasReceber().value("CODCLI_REC").toInt(), 2);
    EXPECT_EQ(conf.consultarPagar(kHoje, kHoje).toString(2), "25.00");
    ASSERT_EQ(conf.baixasPagar().recordCount(), 1);
    EXPECT_EQ(conf.baixasPagar().value("COD_FOR_PAG").toInt(), 8);
}
