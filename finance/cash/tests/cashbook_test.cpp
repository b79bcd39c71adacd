// The cash book's rules on a real database: the list and figures of a day, the manual
// entry with its PIX receipt in one transaction, the change and the change of date, the
// deletion rights and the carried previous balance.
#include "qv/datamodule/testing.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/cash/cashbook.h"
#include "qv/operators/operatorsession.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace qv::finance::cash;

namespace {

const QDate kDia(2026, 3, 10);

struct Caixa
{
    explicit Caixa(int mon = 0) : t(mon), cb(t.dm, sessao, mon)
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 1;
        sessao.NivelOperador = 1;
        t.dm.apontarMonitora(1);
    }
    void exec(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) { qv::db::execute(tr, sql, p); });
    }
    QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql, p);
    }
    QVariantMap linha(int seq)
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectRow(tr, "SELECT * FROM CAIXA WHERE SEQ = :S", {{"S", seq}}).value_or(QVariantMap());
    }
    // a row as other windows write it
    int mov(int oper, const QString &tipo, const QString &especie, double total, const QDate &dia = kDia,
            int categoria = 16, const QString &doc = QString(), int cli = 0)
    {
        return qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            const int seq = int(qv::datamodule::TDM::novoId(tr, "SP_GEN_CAIXA_ID"));
            qv::datamodule::TDM::executarProcedimento(
                tr, "CAIXA_INS",
                {seq, dia, cli, dia, QString("MOV %1").arg(seq), doc.isEmpty() ? QVariant() : QVariant(doc),
                 total < 0 ? 0.0 : total, total, especie, categoria, tipo, oper});
            return seq;
        });
    }
    QStringList descricoes()
    {
        QStringList out;
        auto &l = cb.lista();
        for (l.first(); !l.eof(); l.next())
            out << l.value("DESCRICAO").toString();
        return out;
    }
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    CashBook cb;
};

QString txt(const std::optional<qv::Money> &m) { return m ? m->toString(2) : QStringLiteral("-"); }

} // namespace

TEST(CashBook, TotalizarByFilterLevelAndPix)
{
    Caixa c;
    // operator 1
    const int a1 = c.mov(1, "C", "Dinheiro", 100);
    const int a2 = c.mov(1, "D", "Dinheiro", 30);
    const int a3 = c.mov(1, "C", "PIX", 50);
    const int a4 = c.mov(1, "D", "PIX", 5);
    const int a5 = c.mov(1, "C", "Permuta", 70);
    const int a6 = c.mov(1, "C", "Dinheiro", -40, kDia, 18, "SLD_ANT"); // negative previous balance
    // operator 2
    const int b1 = c.mov(2, "C", "Dinheiro", 200);
    const int b2 = c.mov(2, "D", "Cheque", 20);
    const int b3 = c.mov(2, "C", "PIX", 10);
    // operator 0 (the level 4 "Todos" case) and another day
    const int z1 = c.mov(0, "C", "Dinheiro", 1);
    c.mov(1, "C", "Dinheiro", 999, kDia.addDays(-1));
    const auto m = [&](int seq) { return QString("MOV %1").arg(seq); };

    struct Caso
    {
        int nivel;
        int filtro; // -1: "Todos"
        bool semPix;
        QStringList lista;
        QString cre, deb, saldoOp, saldoOutros, total;
    };
    // op1: C 100+50-40 = 110 (PIX 50), D 30+5 = 35; op2: C 210 (PIX 10), D 20; op0: C 1;
    // under "Todos" the credit and debit shown are those of every operator but code 0
    const QList<Caso> casos = {
        {1, 1, false, {m(a1), m(a2), m(a3), m(a4), m(a5)}, "110.00", "35.00", "75.00", "191.00", "266.00"},
        {1, 1, true, {m(a1), m(a2), m(a5)}, "60.00", "35.00", "25.00", "181.00", "206.00"},
        {1, 2, false, {m(b1), m(b2), m(b3)}, "210.00", "20.00", "190.00", "76.00", "266.00"},
        {1, -1, false, {m(a1), m(a2), m(a3), m(a4), m(a5), m(b1), m(b2), m(b3), m(z1)}, "320.00", "55.00", "-", "-",
         "266.00"},
        {1, -1, true, {m(a1), m(a2), m(a5), m(b1), m(b2), m(z1)}, "260.00", "55.00", "-", "-", "206.00"},
        {4, -1, false, {m(z1)}, "320.00", "55.00", "-", "-", "266.00"},
        {4, 1, false, {m(a1), m(a2), m(a3), m(a4), m(a5)}, "110.00", "35.00", "75.00", "191.00", "266.00"},
    };
    EXPECT_TRUE(a6 > 0);
    for (const auto &k : casos) {
        SCOPED_TRACE(QString("nivel %1 filtro %2 semPix %3").arg(k.nivel).arg(k.filtro).arg(k.semPix).toStdString());
        c.sessao.NivelOperador = k.nivel;
        const auto f = c.cb.totalizar({kDia, k.filtro < 0 ? 0 : k.filtro, k.filtro < 0, k.semPix});
        EXPECT_EQ(c.descricoes(), k.lista);
        EXPECT_EQ(f.credito.toString(2), k.cre);
        EXPECT_EQ(f.debito.toString(2), k.deb);
        EXPECT_EQ(txt(f.saldoOperador), k.saldoOp);
        EXPECT_EQ(txt(f.saldoOutros), k.saldoOutros);
        EXPECT_EQ(f.saldoTotal.toString(2), k.total);
    }
}

TEST(CashBook, SaveChecksInOrderAndPixEntryInOneTransaction)
{
    Caixa c;
    c.sessao.PermMovCaixaOutro = 0;
    const Lancamento ok{"TROCO", qv::Money(50), "C", "Dinheiro", "DIVERSOS"};
    struct Caso
    {
        int filtro;
        Lancamento l;
        QString msg;
        CampoLancamento campo;
    };
    const QList<Caso> casos = {
        {2, ok, kOutrosOperadores, CampoLancamento::Nenhum},
        {1, {"", qv::Money(50), "C", "Dinheiro", "DIVERSOS"}, "", CampoLancamento::Descricao},
        {1, {"X", qv::Money(), "C", "Dinheiro", "DIVERSOS"}, "", CampoLancamento::Descricao},
        {1, {"X", qv::Money(5), "", "Dinheiro", ""}, kInformeCategoria, CampoLancamento::Categoria},
        {1, {"X", qv::Money(5), "", "Dinheiro", "DIVERSOS"}, kInformeTipo, CampoLancamento::Tipo},
    };
    for (const auto &k : casos) {
        const auto r = c.cb.verificar(k.filtro, k.l);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mensagem, k.msg);
        EXPECT_EQ(r->campo, k.campo);
    }
    EXPECT_FALSE(c.cb.verificar(1, ok));
    c.sessao.PermMovCaixaOutro = 1;
    EXPECT_FALSE(c.cb.verificar(2, ok)) << "the right over other operators' cash";
    EXPECT_EQ(c.cb.categoriaPorNome("diversos"), std::optional<int>(16));
    EXPECT_FALSE(c.cb.categoriaPorNome("NAO EXISTE"));

    // a PIX entry writes its receipt with order 0, origin "CX" and "VIA CAIXA"
    const QDateTime agora(QDate(2026, 3, 11), QTime(14, 5));
    const int seq = c.cb.incluir(kDia, {"PIX DO JOAO", qv::Money(25), "C", "PIX", "DIVERSOS"}, 16, agora);
    const auto r = c.linha(seq);
    EXPECT_EQ(r.value("DT_CAIXA").toDate(), kDia);
    EXPECT_EQ(r.value("COD_OPER").toInt(), 1);
    EXPECT_DOUBLE_EQ(r.value("TOTAL_PG").toDouble(), 25.0);
    EXPECT_TRUE(r.value("DOC_ORIG").toString().isEmpty());
    qv::db::Transaction tr(c.t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const auto p = *qv::db::selectRow(tr, "SELECT * FROM PIX_TRANSF");
    tr.commit();
    EXPECT_EQ(p.value("PED_VEND").toInt(), 0);
    EXPECT_EQ(p.value("GEROU_VIA").toString(), "CX");
    EXPECT_EQ(p.value("OBS").toString(), "VIA CAIXA");
    EXPECT_EQ(p.value("TIPO").toString(), "PIX");
    EXPECT_EQ(p.value("DATA_TRANSF").toDate(), agora.date());
    // the previous-balance category marks its row
    const int s2 = c.cb.incluir(kDia, {"SALDO", qv::Money(9), "C", "Dinheiro", "saldo anterior"}, 18, agora);
    EXPECT_EQ(c.linha(s2).value("DOC_ORIG").toString(), kSldAnt);

    // a failure in the cash row leaves no receipt; a failure in the receipt leaves no cash row
    c.exec("CREATE EXCEPTION E_TESTE 'falha forcada'");
    c.exec("CREATE TRIGGER T_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN IF (NEW.DESCRICAO = 'FALHA') THEN "
           "EXCEPTION E_TESTE; END");
    c.exec("CREATE TRIGGER T_PIX FOR PIX_TRANSF BEFORE INSERT AS BEGIN IF (NEW.VALOR = 77) THEN "
           "EXCEPTION E_TESTE; END");
    EXPECT_THROW(c.cb.incluir(kDia, {"FALHA", qv::Money(30), "C", "PIX", "DIVERSOS"}, 16, agora), qv::db::DbError);
    EXPECT_THROW(c.cb.incluir(kDia, {"OUTRO", qv::Money(77), "C", "PIX", "DIVERSOS"}, 16, agora), qv::db::DbError);
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM PIX_TRANSF").toInt(), 1);
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM CAIXA").toInt(), 2);
}

TEST(CashBook, ChangeAndRedateKeepTheRowsOwnFields)
{
    Caixa c;
    // a settlement's row of operator 2 with customer and origin
    const int seq = c.mov(2, "C", "Dinheiro", 80, kDia, 17, "4711", 33);
    c.cb.alterar(seq, kDia, {"RECEBIMENTO CORRIGIDO", qv::Money(85), "C", "Cheque", ""}, std::nullopt,
                 QDateTime::currentDateTime());
    auto r = c.linha(seq);
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM CAIXA").toInt(), 1) << "rewritten, not added";
    EXPECT_EQ(r.value("DESCRICAO").toString(), "RECEBIMENTO CORRIGIDO");
    EXPECT_DOUBLE_EQ(r.value("TOTAL_PG").toDouble(), 85.0);
    EXPECT_EQ(r.value("ESPECIE").toString(), "Cheque");
    EXPECT_EQ(r.value("CATEGORIA").toInt(), 17) << "the row's own category when none is chosen";
    EXPECT_EQ(r.value("COD_CLI").toInt(), 33);
    EXPECT_EQ(r.value("DOC_ORIG").toString(), "4711");
    EXPECT_EQ(r.value("COD_OPER").toInt(), 2);
    c.cb.alterar(seq, kDia, {"RECEBIMENTO", qv::Money(85), "C", "Cheque", "DIVERSOS"}, 16, QDateTime::currentDateTime());
    EXPECT_EQ(c.linha(seq).value("CATEGORIA").toInt(), 16);

    // CAIXA_INS with a SEQ of 0 or none still inserts a row with a new key
    qv::db::runInTransaction(c.t.dm.CONEX, [&](qv::db::Transaction &tr) {
        for (const QVariant &s : {QVariant(0), QVariant()})
            qv::datamodule::TDM::executarProcedimento(
                tr, "CAIXA_INS", {s, kDia, 0, kDia, "NOVA", QVariant(), 1.0, 1.0, "Dinheiro", 16, "C", 1});
    });
    EXPECT_EQ(c.valor("SELECT COUNT(DISTINCT SEQ) FROM CAIXA WHERE DESCRICAO = 'NOVA' AND SEQ > 0").toInt(), 2);
    c.cb.mudarData(seq, kDia.addDays(2));
    r = c.linha(seq);
    EXPECT_EQ(r.value("DT_CAIXA").toDate(), kDia.addDays(2));
    EXPECT_EQ(r.value("DT_MOV").toDate(), kDia.addDays(2));
    EXPECT_EQ(r.value("DOC_ORIG").toString(), "4711");
    EXPECT_EQ(r.value("COD_OPER").toInt(), 2);
    EXPECT_EQ(r.value("DESCRICAO").toString(), "RECEBIMENTO");
    // a row deleted by another workstation meanwhile: nothing is written
    c.exec("DELETE FROM CAIXA");
    EXPECT_THROW(c.cb.mudarData(seq, kDia), qv::db::DbError);
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM CAIXA").toInt(), 0);
}

TEST(CashBook, DeletionRights)
{
    Caixa c;
    struct Caso
    {
        int nivel, autorizacao;
        bool pode;
    };
    for (const auto &k : {Caso{1, 0, true}, Caso{2, 0, true}, Caso{3, 0, false}, Caso{3, 1, true}, Caso{4, 0, false}}) {
        c.sessao.NivelOperador = k.nivel;
        c.sessao.AutorizacaoTemp = k.autorizacao;
        EXPECT_EQ(c.cb.podeExcluir(), k.pode) << k.nivel << "/" << k.autorizacao;
    }
    const int pix = c.mov(1, "C", "PIX", 10);
    const int din = c.mov(1, "C", "Dinheiro", 10);
    c.exec("INSERT INTO PIX_TRANSF (PED_VEND, VALOR, GEROU_VIA) VALUES (0, 10, 'CX')");
    EXPECT_TRUE(c.cb.excluir(pix));
    EXPECT_FALSE(c.cb.excluir(din));
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM CAIXA").toInt(), 0);
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM PIX_TRANSF").toInt(), 1) << "the receipt stays";
    // log lines only with the activity log on
    c.cb.log("LINHA DE TESTE");
    Caixa comLog(1);
    comLog.cb.log("LINHA DE TESTE");
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM MONIT WHERE RASTREIO_MON CONTAINING 'LINHA DE TESTE'").toInt(), 0);
    EXPECT_EQ(comLog.valor("SELECT COUNT(*) FROM MONIT WHERE RASTREIO_MON CONTAINING 'LINHA DE TESTE'").toInt(), 1);
}

TEST(CashBook, PreviousBalance)
{
    Caixa c;
    // no earlier movement
    EXPECT_EQ(c.cb.incluirSaldoAnterior(kDia).mensagem, kSemMovimento);
    // balance 0
    c.mov(3, "C", "Dinheiro", 40, kDia.addDays(-3));
    c.mov(3, "D", "Dinheiro", 40, kDia.addDays(-3));
    EXPECT_EQ(c.cb.incluirSaldoAnterior(kDia).mensagem, kSaldoZero);
    // the last day with rows before the shown day, all operators and species
    c.mov(2, "C", "Permuta", 100, kDia.addDays(-2));
    c.mov(3, "D", "PIX", 30, kDia.addDays(-2));
    c.mov(2, "C", "Dinheiro", 999, kDia.addDays(1)); // a later day is not carried back
    auto r = c.cb.incluirSaldoAnterior(kDia);
    EXPECT_EQ(r.mensagem, kSaldoIncluido);
    const int seq = c.valor("SELECT SEQ FROM CAIXA WHERE DT_CAIXA = :D AND DOC_ORIG = 'SLD_ANT'", {{"D", kDia}}).toInt();
    auto l = c.linha(seq);
    EXPECT_EQ(l.value("DESCRICAO").toString(), "****** SALDO ANTERIOR ( DIA: 08/03/26 ) ******");
    EXPECT_DOUBLE_EQ(l.value("TOTAL_PG").toDouble(), 70.0);
    EXPECT_DOUBLE_EQ(l.value("VALOR").toDouble(), 70.0);
    EXPECT_EQ(l.value("CATEGORIA").toInt(), 18);
    EXPECT_EQ(l.value("COD_OPER").toInt(), 1);
    // pressed again by another operator after a change of the earlier day: same SEQ, rewritten
    c.mov(3, "D", "Dinheiro", 100, kDia.addDays(-2));
    c.sessao.CodOperador = 5;
    r = c.cb.incluirSaldoAnterior(kDia);
    EXPECT_EQ(r.mensagem, kSaldoAtualizado.arg(1));
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM CAIXA WHERE DOC_ORIG = 'SLD_ANT'").toInt(), 1);
    l = c.linha(seq);
    EXPECT_DOUBLE_EQ(l.value("TOTAL_PG").toDouble(), -30.0) << "a negative balance stays negative";
    EXPECT_DOUBLE_EQ(l.value("VALOR").toDouble(), 0.0);
    EXPECT_EQ(l.value("COD_OPER").toInt(), 5);
    // it is not listed but lowers the day's figures
    c.sessao.NivelOperador = 1;
    const auto f = c.cb.totalizar({kDia, 5, false, false});
    EXPECT_TRUE(c.cb.lista().isEmpty());
    EXPECT_EQ(f.credito.toString(2), "-30.00");
    // the next day carries the day's own balance on, its previous-balance row included
    c.mov(5, "C", "Dinheiro", 50, kDia);
    r = c.cb.incluirSaldoAnterior(kDia.addDays(1));
    EXPECT_EQ(r.mensagem, kSaldoIncluido);
    EXPECT_DOUBLE_EQ(c.valor("SELECT TOTAL_PG FROM CAIXA WHERE DT_CAIXA = :D AND DOC_ORIG = 'SLD_ANT'",
                             {{"D", kDia.addDays(1)}})
                         .toDouble(),
                     20.0);
}

TEST(CashBook, PreviousBalanceFindsTheLastDayAcrossLongGaps)
{
    // the last earlier day 1, 30, 200 and 900 days back; rows after the shown day never count
    for (int atras : {1, 30, 200, 900}) {
        Caixa c;
        c.mov(2, "C", "Dinheiro", 11, kDia.addDays(-1000));
        c.mov(2, "C", "Dinheiro", atras, kDia.addDays(-atras));
        c.mov(2, "C", "Dinheiro", 77, kDia);
        c.mov(2, "C", "Dinheiro", 99, kDia.addDays(3));
        EXPECT_EQ(c.cb.incluirSaldoAnterior(kDia).mensagem, kSaldoIncluido) << atras;
        EXPECT_DOUBLE_EQ(
            c.valor("SELECT TOTAL_PG FROM CAIXA WHERE DOC_ORIG = 'SLD_ANT' AND DT_CAIXA = :D", {{"D", kDia}}).toDouble(),
            double(atras))
            << atras;
    }
}

TEST(CashBook, TwoTillsCarryingTheBalanceAtOnceWriteOneRow)
{
    Caixa c;
    c.mov(2, "C", "Dinheiro", 60, kDia.addDays(-1));
    // the other till: takes the same turn, writes its previous-balance row a moment later
    std::promise<void> travado;
    std::thread outra([&] {
        qv::db::Connection c2(c.t.db.params());
        qv::db::Transaction tr(c2);
        qv::db::execute(tr, "UPDATE CATEGORIA_DESP SET USO = USO WHERE AUTOCOD = 18");
        travado.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        qv::db::execute(tr, "INSERT INTO CAIXA (DT_CAIXA, DT_MOV, DESCRICAO, DOC_ORIG, VALOR, TOTAL_PG, ESPECIE, "
                            "CATEGORIA, TIPO, COD_OPER) VALUES (:D, :D, 'OUTRO CAIXA', 'SLD_ANT', 60, 60, 'Dinheiro', "
                            "18, 'C', 9)",
                        {{"D", kDia}});
        tr.commit();
    });
    travado.get_future().wait();
    const auto r = c.cb.incluirSaldoAnterior(kDia);
    outra.join();
    EXPECT_EQ(r.mensagem, kSaldoAtualizado.arg(9));
    EXPECT_EQ(c.valor("SELECT COUNT(*) FROM CAIXA WHERE DOC_ORIG = 'SLD_ANT'").toInt(), 1);
}
