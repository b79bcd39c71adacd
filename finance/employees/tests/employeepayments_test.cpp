// EmployeePayments on a real database: the accepted dates with today fixed, the checks in
// their order, the totals, the periods, the payment with its cash debit in one
// transaction (a forced failure of the debit leaves nothing), the deletions, and the
// report's statement.
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/employees/employeepayments.h"
#include "qv/format.h"
#include "qv/operators/operatorsession.h"

#include <gtest/gtest.h>

using namespace qv::finance::employees;

namespace {

const QDate kHoje(2024, 5, 10);

struct Loja
{
    Loja()
    {
        sessao.CodOperador = qv::datamodule::inserirOperador(t.dm.CONEX, "ANA", "x", 1);
        sessao.NomeOperador = "ANA";
        sessao.NivelOperador = 1;
        t.dm.apontarMonitora(sessao.CodOperador);
        funcionario(1, "JOÃO DA SILVA", 1500);
        funcionario(2, "MARIA SEM SALÁRIO", 0);
    }
    void funcionario(int cod, const QString &nome, double salario)
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, "INSERT INTO FUNCIONARIO (AUTCOD_VDD, NOME_VDD, SALARIO_VDD) VALUES (:C, :N, :S)",
                            {{"C", cod}, {"N", nome}, {"S", salario}});
        });
    }
    int periodo(int func, const QString &status, const QDate &inicio, const QDate &fecha = {})
    {
        return qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            const int id = int(qv::datamodule::TDM::novoId(tr, "SP_GEN_PAGTO_FUNC_ID"));
            qv::db::execute(tr,
                            "INSERT INTO PAGTO_FUNC (AUTCOD_PG, CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA) "
                            "VALUES (:P, :C, :S, :I, :F)",
                            {{"P", id}, {"C", func}, {"S", status}, {"I", inicio},
                             {"F", fecha.isValid() ? QVariant(fecha) : QVariant()}});
            return id;
        });
    }
    void pagamento(int periodo, int func, const QDate &data, const QString &descr, double valor)
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr,
                            "INSERT INTO PAGTO_FUNC_DET (CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR) "
                            "VALUES (:P, :C, :D, :DS, :V)",
                            {{"P", periodo}, {"C", func}, {"D", data}, {"DS", descr}, {"V", valor}});
        });
    }
    QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        qv::db::Transaction tr(t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, sql, p);
    }
    int contar(const QString &sql, const QVariantMap &p = {}) { return valor(sql, p).toInt(); }

    qv::datamodule::TestDataModule t{1};
    qv::operators::OperatorSession sessao;
};

EntradaPagamento entrada(const QString &descr, qv::Money valor, const QDate &data, const QString &caixa)
{
    return EntradaPagamento{descr, valor, data, caixa};
}

} // namespace

TEST(EmployeePayments, AcceptedDatesAreTodayAndTheThreeDaysBefore)
{
    Loja l;
    l.periodo(1, kAberta, kHoje.addDays(-20));
    EmployeePayments p(l.t.dm, l.sessao, 0);
    ASSERT_TRUE(p.carregar(1));
    struct Caso
    {
        QDate data;
        QString recusa;
    };
    const QList<Caso> casos = {
        {QDate(2024, 5, 7), {}},           {QDate(2024, 5, 8), {}},
        {QDate(2024, 5, 9), {}},           {QDate(2024, 5, 10), {}},
        {QDate(2024, 5, 6), kDataAntiga},  {QDate(2024, 5, 11), kDataFutura},
        {QDate(2023, 5, 10), kDataAntiga}, {QDate(), kDataAntiga},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(qv::formatDate(c.data).toStdString());
        const auto r = p.verificar(entrada("VALE", 10, c.data, "N"), kHoje);
        if (c.recusa.isEmpty()) {
            EXPECT_FALSE(r);
        } else {
            ASSERT_TRUE(r);
            EXPECT_EQ(r->mensagem, c.recusa);
            EXPECT_EQ(r->campo, Campo::Data);
        }
    }
}

TEST(EmployeePayments, ChecksInTheirOrder)
{
    Loja l;
    l.funcionario(3, "SEM PERÍODO", 900);
    l.periodo(2, kFechada, kHoje.addDays(-40), kHoje.addDays(-10));
    l.periodo(1, kAberta, kHoje.addDays(-5));
    EmployeePayments p(l.t.dm, l.sessao, 0);
    struct Caso
    {
        int func;                // 0: no employee
        EntradaPagamento e;
        QString mensagem;
        Campo campo;
    };
    const QList<Caso> casos = {
        // each fault hides the ones after it
        {0, entrada("VALE", 0, kHoje.addDays(1), ""), kInformeFuncionario, Campo::Codigo},
        {2, entrada("VALE", 0, kHoje.addDays(1), ""), kDataFutura, Campo::Data},
        {2, entrada("VALE", 0, kHoje.addDays(-4), ""), kDataAntiga, Campo::Data},
        {2, entrada("VALE", 0, kHoje, ""), kSemPeriodoAberto, Campo::Descricao},   // closed period
        {3, entrada("VALE", 0, kHoje, ""), kSemPeriodoAberto, Campo::Descricao},   // no period
        {1, entrada("VALE", 0, kHoje, ""), QString(), Campo::Valor},
        {1, entrada("VALE", -5, kHoje, "S"), QString(), Campo::Valor},
        {1, entrada("VALE", 10, kHoje, ""), kInformeCaixa, Campo::Caixa},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.func);
        if (c.func)
            ASSERT_TRUE(p.carregar(c.func));
        else
            p.limpar();
        const auto r = p.verificar(c.e, kHoje);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mensagem, c.mensagem);
        EXPECT_EQ(r->campo, c.campo);
        // nothing is written by a refused inclusion
        EXPECT_FALSE(p.incluir(c.e, kHoje).ok);
    }
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET"), 0);
    ASSERT_TRUE(p.carregar(1));
    EXPECT_FALSE(p.verificar(entrada("", 10, kHoje, "N"), kHoje)) << "the description may be empty";
}

TEST(EmployeePayments, TotalsOfCalculaSaldo)
{
    struct Caso
    {
        qv::Money total, salario;
        QString t, s, x;
    };
    const QList<Caso> casos = {
        {qv::Money(1700), qv::Money(1500), "R$ 1.700,00", "R$ 0,00", "R$ 200,00"},
        {qv::Money(500), qv::Money(1500), "R$ 500,00", "R$ 1.000,00", "R$ 0,00"},
        {qv::Money(1500), qv::Money(1500), "R$ 1.500,00", "R$ 0,00", "R$ 0,00"},
        {qv::Money(700), qv::Money(0), "R$ 700,00", "R$ 0,00", "R$ 700,00"},
        {qv::Money(0), qv::Money(1500), "R$ 0,00", "R$ 0,00", "R$ 0,00"},
    };
    for (const auto &c : casos) {
        const Totais t = calcularTotais(c.total, c.salario);
        EXPECT_EQ(qv::formatMoney(t.total), c.t);
        EXPECT_EQ(qv::formatMoney(t.saldo), c.s);
        EXPECT_EQ(qv::formatMoney(t.extras), c.x);
    }

    // from the database: 1.500,00 of salary, 500,00 and 1.200,00 paid
    Loja l;
    const int per = l.periodo(1, kAberta, kHoje.addDays(-3));
    l.pagamento(per, 1, kHoje.addDays(-2), "VALE", 500);
    l.pagamento(per, 1, kHoje, "SALÁRIO", 1200);
    EmployeePayments p(l.t.dm, l.sessao, 0);
    ASSERT_TRUE(p.carregar(1));
    EXPECT_EQ(p.funcionario()->salario, qv::Money(1500));
    const Totais t = p.totais();
    EXPECT_EQ(t.total, qv::Money(1700));
    EXPECT_EQ(t.saldo, qv::Money());
    EXPECT_EQ(t.extras, qv::Money(200));
    // salary 0 and no payment
    ASSERT_TRUE(p.carregar(2));
    EXPECT_EQ(p.funcionario()->salario, qv::Money());
    EXPECT_EQ(p.totais().total, qv::Money());
    EXPECT_EQ(p.totais().saldo, qv::Money());
}

TEST(EmployeePayments, PeriodsOpenedWrittenWithTheFirstPaymentAndClosed)
{
    Loja l;
    EmployeePayments p(l.t.dm, l.sessao, 0);
    // without an employee
    auto r = p.abrirPeriodo(kHoje);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, kInformeFuncionario);

    ASSERT_TRUE(p.carregar(1));
    EXPECT_FALSE(p.periodoAtual().existe());
    EXPECT_TRUE(p.podeAbrir());
    EXPECT_FALSE(p.podeFechar());
    ASSERT_FALSE(p.abrirPeriodo(kHoje));
    EXPECT_TRUE(p.periodoAtual().novo());
    EXPECT_EQ(p.periodoAtual().inicio, kHoje);
    EXPECT_EQ(p.periodoAtual().status, kAberta);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 0) << "not written before its first payment";
    // "Cancelar" drops it; opened again and written with its first payment
    p.cancelarAbertura();
    EXPECT_FALSE(p.periodoAtual().existe());
    ASSERT_FALSE(p.abrirPeriodo(kHoje));
    const Resultado inc = p.incluir(entrada("VALE", qv::Money(100), kHoje, "N"), kHoje);
    ASSERT_TRUE(inc.ok) << inc.mensagem.toStdString() << inc.detalhe.toStdString();
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC WHERE CODFUNC = 1 AND STATUSMOV = 'ABERTA' AND DATAINICIO = :D",
                       {{"D", kHoje}}),
              1);
    EXPECT_FALSE(p.periodoAtual().novo());
    EXPECT_EQ(p.pagamentos().recordCount(), 1);
    EXPECT_FALSE(p.podeAbrir());
    EXPECT_TRUE(p.podeFechar());

    // a second one names the open one's start date and opens nothing
    l.t.dm.CONEX.exec("UPDATE PAGTO_FUNC SET DATAINICIO = :D", {{"D", QDate(2024, 5, 2)}});
    ASSERT_TRUE(p.carregar(1));
    r = p.abrirPeriodo(kHoje);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensagem, kJaExisteAberto + "02/05/2024");
    EXPECT_FALSE(p.periodoAtual().novo());

    // closing without a typed date writes today; the next period then opens
    ASSERT_TRUE(p.fecharPeriodo(kHoje, QDate(), QDate()).ok);
    EXPECT_EQ(l.valor("SELECT DATAFECHA FROM PAGTO_FUNC").toDate(), kHoje);
    EXPECT_EQ(l.valor("SELECT STATUSMOV FROM PAGTO_FUNC").toString(), kFechada);
    EXPECT_EQ(p.periodoAtual().status, kFechada);
    EXPECT_FALSE(p.podeFechar());
    EXPECT_TRUE(p.podeAbrir());
    const auto fechado = p.verificar(entrada("VALE", qv::Money(1), kHoje, "N"), kHoje);
    ASSERT_TRUE(fechado);
    EXPECT_EQ(fechado->mensagem, kSemPeriodoAberto);
    // a typed closing date is kept
    ASSERT_FALSE(p.abrirPeriodo(kHoje));
    ASSERT_TRUE(p.incluir(entrada("VALE", qv::Money(50), kHoje, "N"), kHoje).ok);
    ASSERT_TRUE(p.fecharPeriodo(kHoje, QDate(), QDate(2024, 5, 31)).ok);
    EXPECT_EQ(l.valor("SELECT DATAFECHA FROM PAGTO_FUNC ORDER BY AUTCOD_PG DESC ROWS 1").toDate(), QDate(2024, 5, 31));
    EXPECT_EQ(p.periodos().recordCount(), 2);
    EXPECT_EQ(p.periodos().recNo(), 2);

    // another workstation opened a period meanwhile: the new one is refused at writing
    ASSERT_FALSE(p.abrirPeriodo(kHoje));
    l.periodo(1, kAberta, QDate(2024, 5, 9));
    const Resultado dup = p.incluir(entrada("VALE", qv::Money(5), kHoje, "N"), kHoje);
    EXPECT_FALSE(dup.ok);
    EXPECT_EQ(dup.mensagem, kJaExisteAberto + "09/05/2024");
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 3);
}

TEST(EmployeePayments, CashDescriptionFitsTheCashBook)
{
    const QString nome80 = QString("ABCDEFGHIJ").repeated(8);
    EXPECT_EQ(descricaoCaixa("Vale", nome80), "Vale-" + nome80.left(70));
    EXPECT_EQ(descricaoCaixa("Vale", nome80).size(), 75);
    EXPECT_EQ(descricaoCaixa("VALE", "ANA"), "VALE-ANA");
    const QString d50 = QString("D").repeated(50);
    EXPECT_EQ(descricaoCaixa(d50, nome80), d50 + "-" + nome80.left(24));
    EXPECT_EQ(descricaoCaixa(QString("X").repeated(80), "ANA").size(), 75);
}

TEST(EmployeePayments, PaymentWithItsCashDebitInOneTransaction)
{
    Loja l;
    const QString nome50 = QString("JOSÉ ").repeated(10);
    l.funcionario(5, nome50, 2000);
    EmployeePayments p(l.t.dm, l.sessao, 1);
    ASSERT_TRUE(p.carregar(5));
    ASSERT_FALSE(p.abrirPeriodo(kHoje));

    // a failure forced in the debit: no payment and no new period
    l.t.dm.CONEX.exec("CREATE EXCEPTION CAIXA_FECHADO 'CAIXA FECHADO PARA TESTE'");
    l.t.dm.CONEX.exec("CREATE TRIGGER CAIXA_TESTE FOR CAIXA ACTIVE BEFORE INSERT AS BEGIN EXCEPTION CAIXA_FECHADO; END");
    const QString descr30 = "ADIANTAMENTO QUINZENAL DE MAIO";
    ASSERT_EQ(descr30.size(), 30);
    const EntradaPagamento e = entrada(descr30, qv::Money::fromScaled(35050, 2), kHoje.addDays(-1), "S");
    Resultado r = p.incluir(e, kHoje);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, kFalhaCaixa);
    EXPECT_TRUE(r.detalhe.contains("CAIXA FECHADO PARA TESTE")) << r.detalhe.toStdString();
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET"), 0);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 0);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_TRUE(p.periodoAtual().novo()) << "the new period waits for the retry";

    // the cash book open again: the retry writes all three
    l.t.dm.CONEX.exec("DROP TRIGGER CAIXA_TESTE");
    r = p.incluir(e, kHoje);
    ASSERT_TRUE(r.ok) << r.detalhe.toStdString();
    const auto pag = [&] {
        qv::db::Transaction tr(l.t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, "SELECT * FROM PAGTO_FUNC_DET WHERE AUTCOD_PGD = :I", {{"I", r.id}});
    }();
    const int seq = pag.value("COD_CAIXA").toInt();
    ASSERT_GT(seq, 0);
    EXPECT_EQ(pag.value("DESCRICAO").toString(), descr30);
    EXPECT_DOUBLE_EQ(pag.value("VALOR").toDouble(), 350.5);
    EXPECT_EQ(pag.value("DATAMOV").toDate(), kHoje.addDays(-1));
    EXPECT_EQ(pag.value("CODFUNC_PGD").toInt(), 5);
    const auto cx = [&] {
        qv::db::Transaction tr(l.t.dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return *qv::db::selectRow(tr, "SELECT * FROM CAIXA WHERE SEQ = :S", {{"S", seq}});
    }();
    // 30 + "-" + 44 of the 50-character name: 75 characters (cut to 45 it would not fit)
    EXPECT_EQ(cx.value("DESCRICAO").toString(), descr30 + "-" + nome50.left(44));
    EXPECT_EQ(cx.value("DESCRICAO").toString().size(), 75);
    EXPECT_EQ(cx.value("DT_CAIXA").toDate(), kHoje.addDays(-1));
    EXPECT_EQ(cx.value("DT_MOV").toDate(), kHoje.addDays(-1));
    EXPECT_DOUBLE_EQ(cx.value("VALOR").toDouble(), 350.5);
    EXPECT_DOUBLE_EQ(cx.value("TOTAL_PG").toDouble(), 350.5);
    EXPECT_EQ(cx.value("ESPECIE").toString(), "Dinheiro");
    EXPECT_EQ(cx.value("CATEGORIA").toInt(), 19);
    EXPECT_EQ(cx.value("TIPO").toString(), "D");
    EXPECT_EQ(cx.value("COD_OPER").toInt(), l.sessao.CodOperador);
    EXPECT_TRUE(cx.value("COD_CLI").isNull());
    EXPECT_TRUE(cx.value("DOC_ORIG").isNull());
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC WHERE STATUSMOV = 'ABERTA'"), 1);

    // "N": no debit
    r = p.incluir(entrada("VALE", qv::Money(20), kHoje, "N"), kHoje);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(l.valor("SELECT COD_CAIXA FROM PAGTO_FUNC_DET WHERE AUTCOD_PGD = :I", {{"I", r.id}}).isNull());
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA"), 1);

    // today's payment from the cash book: its deletion removes today's debit
    r = p.incluir(entrada("VALE", qv::Money(30), kHoje, "S"), kHoje);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA"), 2);
    // a failing cash-row deletion keeps the payment too
    l.t.dm.CONEX.exec("CREATE TRIGGER CAIXA_TESTE_DEL FOR CAIXA ACTIVE BEFORE DELETE AS BEGIN EXCEPTION CAIXA_FECHADO; END");
    const Resultado falhou = p.excluirPagamento(r.id, kHoje);
    EXPECT_FALSE(falhou.ok);
    EXPECT_EQ(falhou.mensagem, kFalhaExcluirCaixa);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET WHERE AUTCOD_PGD = :I", {{"I", r.id}}), 1);
    EXPECT_EQ(p.pagamentos().recordCount(), 3);
    l.t.dm.CONEX.exec("DROP TRIGGER CAIXA_TESTE_DEL");
    ASSERT_TRUE(p.excluirPagamento(r.id, kHoje).ok);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA"), 1);
    EXPECT_EQ(p.pagamentos().recordCount(), 2);
    // yesterday's: its debit stays
    const int ontem = l.valor("SELECT AUTCOD_PGD FROM PAGTO_FUNC_DET WHERE COD_CAIXA = :S", {{"S", seq}}).toInt();
    ASSERT_TRUE(p.excluirPagamento(ontem, kHoje).ok);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA WHERE SEQ = :S", {{"S", seq}}), 1);
    EXPECT_EQ(p.pagamentos().recordCount(), 1);
    EXPECT_EQ(p.totais().total, qv::Money(20));
    // a payment already gone (another workstation) is told and nothing else goes
    const Resultado sumiu = p.excluirPagamento(ontem, kHoje);
    EXPECT_FALSE(sumiu.ok);
    EXPECT_EQ(sumiu.mensagem, kFalhaExcluir);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM MONIT WHERE RASTREIO_MON CONTAINING :T",
                       {{"T", kLogExcluirPagamento + "5  JOSÉ"}}),
              1);
}

TEST(EmployeePayments, DeletingAPeriodKeepsItsCashDebits)
{
    Loja l;
    EmployeePayments p(l.t.dm, l.sessao, 1);
    const int antigo = l.periodo(1, kFechada, QDate(2024, 4, 1), QDate(2024, 4, 30));
    l.pagamento(antigo, 1, QDate(2024, 4, 5), "VALE ABRIL", 100);
    ASSERT_TRUE(p.carregar(1));
    ASSERT_FALSE(p.abrirPeriodo(kHoje));
    ASSERT_TRUE(p.incluir(entrada("VALE", qv::Money(40), kHoje, "S"), kHoje).ok);
    ASSERT_TRUE(p.incluir(entrada("VALE 2", qv::Money(60), kHoje, "S"), kHoje).ok);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA"), 2);
    ASSERT_EQ(p.periodos().recordCount(), 2);
    // a new period not yet written is only dropped
    const Resultado r = p.excluirPeriodo();
    ASSERT_TRUE(r.ok) << r.detalhe.toStdString();
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 1);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC_DET"), 1);
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM CAIXA"), 2) << "the period's debits stay in the cash book";
    EXPECT_EQ(p.periodos().recordCount(), 1);
    EXPECT_EQ(p.periodoAtual().id, antigo);
    EXPECT_TRUE(p.podeAbrir());
    EXPECT_FALSE(p.podeFechar());
    EXPECT_EQ(p.totais().total, qv::Money(100));
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM MONIT WHERE RASTREIO_MON CONTAINING :T",
                       {{"T", kLogExcluirPeriodo + "1  JOÃO DA SILVA"}}),
              1);
    // the unwritten new period: dropped, nothing deleted
    ASSERT_FALSE(p.abrirPeriodo(kHoje));
    ASSERT_TRUE(p.excluirPeriodo().ok);
    EXPECT_FALSE(p.periodoAtual().novo());
    EXPECT_EQ(l.contar("SELECT COUNT(*) FROM PAGTO_FUNC"), 1);
}

TEST(EmployeePayments, ReportStatementOrderedByEmployeePeriodAndDate)
{
    Loja l;
    // written out of order on purpose
    const int m2 = l.periodo(2, kFechada, QDate(2024, 4, 1), QDate(2024, 4, 30));
    const int j2 = l.periodo(1, kFechada, QDate(2024, 4, 15), QDate(2024, 4, 30));
    const int j1 = l.periodo(1, kFechada, QDate(2024, 3, 1), QDate(2024, 3, 31));
    const int m1 = l.periodo(2, kFechada, QDate(2024, 3, 10), QDate(2024, 3, 31));
    const int fora = l.periodo(1, kFechada, QDate(2024, 1, 1), QDate(2024, 1, 31));
    const int aberta = l.periodo(1, kAberta, QDate(2024, 5, 1));
    l.pagamento(j2, 1, QDate(2024, 4, 20), "J2 B", 30);
    l.pagamento(m1, 2, QDate(2024, 3, 12), "M1 A", 5);
    l.pagamento(j1, 1, QDate(2024, 3, 20), "J1 B", 20);
    l.pagamento(j2, 1, QDate(2024, 4, 16), "J2 A", 25);
    l.pagamento(m2, 2, QDate(2024, 4, 2), "M2 A", 7);
    l.pagamento(j1, 1, QDate(2024, 3, 2), "J1 A", 10);
    l.pagamento(fora, 1, QDate(2024, 1, 2), "FORA", 1);
    l.pagamento(aberta, 1, QDate(2024, 5, 2), "ABERTA", 2);
    const auto descricoes = [&](const FiltroRelatorio &f) {
        auto rows = lerRelatorioPagamentos(l.t.dm.CONEX, f);
        QStringList out;
        for (rows->first(); !rows->eof(); rows->next())
            out << rows->value("DESCRICAO").toString();
        return out;
    };
    EXPECT_EQ(descricoes({true, QDate(2024, 3, 1), QDate(2024, 4, 30), 0}),
              QStringList({"J1 A", "J1 B", "J2 A", "J2 B", "M1 A", "M2 A"}));
    EXPECT_EQ(descricoes({true, QDate(2024, 3, 1), QDate(2024, 4, 30), 2}), QStringList({"M1 A", "M2 A"}));
    // both dates inclusive, on the period's start
    EXPECT_EQ(descricoes({true, QDate(2024, 3, 10), QDate(2024, 4, 15), 0}), QStringList({"J2 A", "J2 B", "M1 A", "M2 A"}));
    EXPECT_EQ(descricoes({false, QDate(2024, 1, 1), QDate(2024, 12, 31), 0}), QStringList({"ABERTA"}));
    EXPECT_TRUE(descricoes({false, QDate(2024, 1, 1), QDate(2024, 12, 31), 2}).isEmpty());
    auto rows = lerRelatorioPagamentos(l.t.dm.CONEX, {true, QDate(2024, 3, 1), QDate(2024, 3, 1), 0});
    rows->first();
    EXPECT_EQ(rows->value("NOME_VDD").toString(), "JOÃO DA SILVA");
    EXPECT_EQ(rows->value("VALOR").value<qv::Decimal>(), qv::Money(10));
    EXPECT_EQ(rows->value("DATAFECHA").toDate(), QDate(2024, 3, 31));
}
