#include "qv/finance/employees/employeepayments.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/operators/operatorsession.h"

#include <stdexcept>

namespace qv::finance::employees {

namespace {

const QString kSqlPeriodos = QStringLiteral(
    "SELECT AUTCOD_PG, CODFUNC, STATUSMOV, DATAINICIO, DATAFECHA FROM PAGTO_FUNC WHERE CODFUNC = :C ORDER BY AUTCOD_PG");
const QString kSqlPagamentos = QStringLiteral(
    "SELECT AUTCOD_PGD, CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR, COD_CAIXA FROM PAGTO_FUNC_DET "
    "WHERE CODPG_PGD = :P ORDER BY AUTCOD_PGD");

// A write refused by what another workstation did meanwhile (the period closed or gone,
// another period opened): the text is the operator's.
class Recusada : public std::runtime_error
{
public:
    explicit Recusada(const QString &texto) : std::runtime_error(texto.toStdString()), mensagem(texto) {}
    QString mensagem;
};

// The amounts are DOUBLE PRECISION columns: read and written with two decimals.
qv::Money dinheiro(const QVariant &v)
{
    return v.isNull() ? qv::Money() : qv::Decimal::fromDouble(v.toDouble(), 2);
}

QVariant paraBanco(qv::Money v)
{
    return v.roundedHalfAwayFromZero(2).toDouble();
}

// The refusal when the employee already has an open period: its start date in the message.
std::optional<QString> jaTemAberto(qv::db::Transaction &tr, int codFunc)
{
    const auto aberto = qv::db::selectRow(
        tr, QStringLiteral("SELECT FIRST 1 DATAINICIO FROM PAGTO_FUNC WHERE CODFUNC = :C AND STATUSMOV = :S ORDER BY AUTCOD_PG"),
        {{QStringLiteral("C"), codFunc}, {QStringLiteral("S"), kAberta}});
    if (!aberto)
        return std::nullopt;
    return kJaExisteAberto + qv::formatDate(aberto->value(QStringLiteral("DATAINICIO")).toDate());
}

// Runs a write and turns its failure into the step's message; `etapa` is set by the
// write as it goes, so the operator is told which step failed.
template <class F>
Resultado gravar(qv::db::Connection &c, QString &etapa, F &&fn)
{
    Resultado r;
    try {
        r.id = qv::db::runInTransaction(c, std::forward<F>(fn));
    } catch (const Recusada &e) {
        r.ok = false;
        r.mensagem = e.mensagem;
    } catch (const qv::db::WriteConflictError &e) {
        r.ok = false;
        r.mensagem = e.message();
        r.detalhe = e.details();
    } catch (const qv::db::DbError &e) {
        r.ok = false;
        r.mensagem = etapa;
        r.detalhe = e.message();
    } catch (const std::exception &e) {
        r.ok = false;
        r.mensagem = etapa;
        r.detalhe = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace

Totais calcularTotais(qv::Money total, qv::Money salario)
{
    Totais t;
    if (total.sign() <= 0)
        return t;
    t.total = total;
    const qv::Money saldo = salario - total;
    t.saldo = saldo.sign() > 0 ? saldo : qv::Money();
    const qv::Money extras = total - salario;
    t.extras = extras.sign() > 0 ? extras : qv::Money();
    return t;
}

QString descricaoCaixa(const QString &descricao, const QString &nome)
{
    const int resta = qMax(0, kTamanhoDescricaoCaixa - int(descricao.size()) - 1);
    return (descricao + QLatin1Char('-') + nome.left(resta)).left(kTamanhoDescricaoCaixa);
}

EmployeePayments::EmployeePayments(qv::datamodule::TDM &dm, qv::operators::OperatorSession &operador, int cfgMon)
    : m_dm(dm), m_op(operador), m_cfgMon(cfgMon)
{
    m_periodos.setObjectName(QStringLiteral("CDS_PAGTOMESTRE"));
    m_pagtos.setObjectName(QStringLiteral("CDS_PAGTO"));
    m_periodos.setCommandText(kSqlPeriodos);
    m_pagtos.setCommandText(kSqlPagamentos);
}

EmployeePayments::~EmployeePayments() = default;

std::optional<Funcionario> EmployeePayments::carregar(int codigo)
{
    limpar();
    qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_VDD, SALARIO_VDD FROM FUNCIONARIO WHERE AUTCOD_VDD = :C"),
                                     {{QStringLiteral("C"), codigo}});
    if (!r)
        return std::nullopt;
    m_func = Funcionario{codigo, r->value(QStringLiteral("NOME_VDD")).toString(),
                         dinheiro(r->value(QStringLiteral("SALARIO_VDD")))};
    m_periodos.setParam(QStringLiteral("C"), codigo);
    m_periodos.open(tr);
    m_periodos.last();
    m_pagtos.setParam(QStringLiteral("P"), m_periodos.isEmpty() ? 0 : m_periodos.value(QStringLiteral("AUTCOD_PG")).toInt());
    m_pagtos.open(tr);
    tr.commit();
    return m_func;
}

void EmployeePayments::limpar()
{
    m_func.reset();
    m_novo.reset();
    m_periodos.close();
    m_pagtos.close();
}

Periodo EmployeePayments::periodoAtual() const
{
    if (m_novo)
        return *m_novo;
    Periodo p;
    if (!m_periodos.isOpen() || m_periodos.isEmpty())
        return p;
    p.id = m_periodos.value(QStringLiteral("AUTCOD_PG")).toInt();
    p.status = m_periodos.value(QStringLiteral("STATUSMOV")).toString().trimmed();
    p.inicio = m_periodos.value(QStringLiteral("DATAINICIO")).toDate();
    p.fecha = m_periodos.value(QStringLiteral("DATAFECHA")).toDate();
    if (p.status.isEmpty())
        p.status = QStringLiteral(" ");   // a row without status is a period, though not an open one
    return p;
}

void EmployeePayments::lerPagamentos()
{
    m_pagtos.close();
    const Periodo p = periodoAtual();
    if (!m_func || p.novo())
        return;
    m_pagtos.setParam(QStringLiteral("P"), p.id);
    m_pagtos.open(m_dm.CONEX);
}

void EmployeePayments::periodoMudou()
{
    lerPagamentos();
}

void EmployeePayments::abrirListas(int idPeriodo)
{
    m_novo.reset();
    m_periodos.close();
    m_periodos.open(m_dm.CONEX);
    if (!m_periodos.locate(QStringLiteral("AUTCOD_PG"), idPeriodo))
        m_periodos.last();
    lerPagamentos();
}

bool EmployeePayments::podeAbrir() const
{
    if (!m_func || m_novo)
        return false;
    if (!m_periodos.isOpen() || m_periodos.isEmpty())
        return true;
    const int n = m_periodos.recordCount();
    return m_periodos.valueAt(n - 1, m_periodos.fieldIndex(QStringLiteral("STATUSMOV"))).toString().trimmed() != kAberta;
}

bool EmployeePayments::podeFechar() const
{
    const Periodo p = periodoAtual();
    return p.existe() && !p.novo() && p.status != kFechada;
}

std::optional<Recusa> EmployeePayments::abrirPeriodo(const QDate &hoje)
{
    if (!m_func)
        return Recusa{kInformeFuncionario, Campo::Codigo};
    if (m_novo)
        return std::nullopt;
    qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
    if (const auto recusa = jaTemAberto(tr, m_func->codigo))
        return Recusa{*recusa, Campo::Nenhum};
    m_novo = Periodo{0, kAberta, hoje, QDate()};
    m_pagtos.close();
    return std::nullopt;
}

void EmployeePayments::cancelarAbertura()
{
    if (!m_novo)
        return;
    m_novo.reset();
    lerPagamentos();
}

Resultado EmployeePayments::fecharPeriodo(const QDate &hoje, const QDate &inicio, const QDate &fecha)
{
    if (!podeFechar())
        return {false, QString(), QString(), 0};
    const Periodo p = periodoAtual();
    QString etapa = kFalhaPeriodo;
    Resultado r = gravar(m_dm.CONEX, etapa, [&](qv::db::Transaction &tr) {
        const qint64 n = qv::db::execute(
            tr,
            QStringLiteral("UPDATE PAGTO_FUNC SET STATUSMOV = :S, DATAFECHA = :F, DATAINICIO = COALESCE(:I, DATAINICIO) "
                           "WHERE AUTCOD_PG = :P"),
            {{QStringLiteral("S"), kFechada},
             {QStringLiteral("F"), fecha.isValid() ? fecha : hoje},
             {QStringLiteral("I"), inicio.isValid() ? QVariant(inicio) : QVariant()},
             {QStringLiteral("P"), p.id}});
        if (n == 0)
            throw Recusada(kSemPeriodoAberto);
        return p.id;
    });
    if (r.ok)
        abrirListas(p.id);
    return r;
}

std::optional<Recusa> EmployeePayments::verificar(const EntradaPagamento &e, const QDate &hoje) const
{
    if (!m_func)
        return Recusa{kInformeFuncionario, Campo::Codigo};
    if (e.data.isValid() && e.data > hoje)
        return Recusa{kDataFutura, Campo::Data};
    if (!e.data.isValid() || e.data < hoje.addDays(-3))
        return Recusa{kDataAntiga, Campo::Data};
    const Periodo p = periodoAtual();
    if (!p.existe() || p.status != kAberta)
        return Recusa{kSemPeriodoAberto, Campo::Descricao};
    if (e.valor.sign() <= 0)
        return Recusa{QString(), Campo::Valor};
    if (e.pelaCaixa != QLatin1String("S") && e.pelaCaixa != QLatin1String("N"))
        return Recusa{kInformeCaixa, Campo::Caixa};
    return std::nullopt;
}

Resultado EmployeePayments::incluir(const EntradaPagamento &e, const QDate &hoje, const QDate &inicio)
{
    if (const auto recusa = verificar(e, hoje))
        return {false, recusa->mensagem, QString(), 0};
    const Funcionario f = *m_func;
    const Periodo p = periodoAtual();
    const QString descricao = e.descricao.left(kTamanhoDescricao);
    int idPeriodo = p.id;
    QString etapa;
    Resultado r = gravar(m_dm.CONEX, etapa, [&](qv::db::Transaction &tr) {
        etapa = kFalhaPeriodo;
        if (p.novo()) {
            // one open period per employee, also when another workstation opened one meanwhile
            if (const auto recusa = jaTemAberto(tr, f.codigo))
                throw Recusada(*recusa);
            idPeriodo = int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PAGTO_FUNC_ID")));
            qv::db::execute(tr,
                            QStringLiteral("INSERT INTO PAGTO_FUNC (AUTCOD_PG, CODFUNC, STATUSMOV, DATAINICIO) "
                                           "VALUES (:P, :C, :S, :I)"),
                            {{QStringLiteral("P"), idPeriodo}, {QStringLiteral("C"), f.codigo},
                             {QStringLiteral("S"), kAberta},
                             {QStringLiteral("I"), inicio.isValid() ? inicio : (p.inicio.isValid() ? p.inicio : hoje)}});
        } else {
            // the period may have been closed or deleted on another workstation
            const QString status = qv::db::selectValue(tr, QStringLiteral("SELECT STATUSMOV FROM PAGTO_FUNC WHERE AUTCOD_PG = :P"),
                                                       {{QStringLiteral("P"), idPeriodo}})
                                       .toString()
                                       .trimmed();
            if (status != kAberta)
                throw Recusada(kSemPeriodoAberto);
            if (inicio.isValid() && inicio != p.inicio)
                qv::db::execute(tr, QStringLiteral("UPDATE PAGTO_FUNC SET DATAINICIO = :I WHERE AUTCOD_PG = :P"),
                                {{QStringLiteral("I"), inicio}, {QStringLiteral("P"), idPeriodo}});
        }
        etapa = kFalhaGravar;
        const int id = int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PAGTOFUNCDET_ID")));
        const bool caixa = e.pelaCaixa == QLatin1String("S");
        const int seq = caixa ? int(qv::datamodule::TDM::novoId(tr, qv::datamodule::TDM::SP_IDCAIXA)) : 0;
        qv::db::execute(tr,
                        QStringLiteral("INSERT INTO PAGTO_FUNC_DET (AUTCOD_PGD, CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, "
                                       "VALOR, COD_CAIXA) VALUES (:ID, :P, :C, :D, :DS, :V, :CX)"),
                        {{QStringLiteral("ID"), id}, {QStringLiteral("P"), idPeriodo}, {QStringLiteral("C"), f.codigo},
                         {QStringLiteral("D"), e.data}, {QStringLiteral("DS"), descricao},
                         {QStringLiteral("V"), paraBanco(e.valor)},
                         {QStringLiteral("CX"), caixa ? QVariant(seq) : QVariant()}});
        if (caixa) {
            etapa = kFalhaCaixa;
            qv::datamodule::TDM::executarProcedimento(
                tr, qv::datamodule::TDM::SP_CAIXA,
                {seq, e.data, QVariant(), e.data, descricaoCaixa(descricao, f.nome), QVariant(), paraBanco(e.valor),
                 paraBanco(e.valor), QStringLiteral("Dinheiro"), kCategoriaPagtoFunc, QStringLiteral("D"),
                 m_op.CodOperador});
        }
        return id;
    });
    if (r.ok) {
        try {
            abrirListas(idPeriodo);
        } catch (const qv::db::DbError &) {
            // written; the lists are read again at the next move
        }
    }
    return r;
}

Resultado EmployeePayments::excluirPagamento(int idPagamento, const QDate &hoje)
{
    if (!m_func || idPagamento <= 0)
        return {false, QString(), QString(), 0};
    const Funcionario f = *m_func;
    QString etapa = kFalhaExcluir;
    Resultado r = gravar(m_dm.CONEX, etapa, [&](qv::db::Transaction &tr) {
        etapa = kFalhaExcluir;
        const QVariant caixa = qv::db::selectValue(
            tr, QStringLiteral("SELECT COD_CAIXA FROM PAGTO_FUNC_DET WHERE AUTCOD_PGD = :ID"), {{QStringLiteral("ID"), idPagamento}});
        if (qv::db::execute(tr, QStringLiteral("DELETE FROM PAGTO_FUNC_DET WHERE AUTCOD_PGD = :ID"),
                            {{QStringLiteral("ID"), idPagamento}})
            == 0)
            throw qv::db::RecordNotFoundError(QStringLiteral("O pagamento não existe mais (outra estação o excluiu)."));
        if (caixa.toInt() > 0) {
            etapa = kFalhaExcluirCaixa;
            qv::db::execute(tr, QStringLiteral("DELETE FROM CAIXA WHERE SEQ = :S AND DT_MOV = :D"),
                            {{QStringLiteral("S"), caixa.toInt()}, {QStringLiteral("D"), hoje}});
        }
        return idPagamento;
    });
    if (r.ok) {
        log(kLogExcluirPagamento + QString::number(f.codigo) + QStringLiteral("  ") + f.nome);
        lerPagamentos();
    }
    return r;
}

Resultado EmployeePayments::excluirPeriodo()
{
    const Periodo p = periodoAtual();
    if (!m_func || !p.existe())
        return {false, QString(), QString(), 0};
    if (p.novo()) {
        cancelarAbertura();
        return {};
    }
    const Funcionario f = *m_func;
    const int linha = m_periodos.recNo();
    QString etapa = kFalhaExcluir;
    Resultado r = gravar(m_dm.CONEX, etapa, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM PAGTO_FUNC_DET WHERE CODPG_PGD = :P"), {{QStringLiteral("P"), p.id}});
        qv::db::execute(tr, QStringLiteral("DELETE FROM PAGTO_FUNC WHERE AUTCOD_PG = :P"), {{QStringLiteral("P"), p.id}});
        return p.id;
    });
    if (r.ok) {
        log(kLogExcluirPeriodo + QString::number(f.codigo) + QStringLiteral("  ") + f.nome);
        m_periodos.close();
        m_periodos.open(m_dm.CONEX);
        if (!m_periodos.isEmpty())
            m_periodos.setRecNo(qMin(linha, m_periodos.recordCount()));
        lerPagamentos();
    }
    return r;
}

Totais EmployeePayments::totais() const
{
    qv::Money total;
    if (m_pagtos.isOpen() && !periodoAtual().novo()) {
        const int col = m_pagtos.fieldIndex(QStringLiteral("VALOR"));
        for (int i = 0; i < m_pagtos.recordCount(); ++i)
            total += dinheiro(m_pagtos.valueAt(i, col));
    }
    return calcularTotais(total, m_func ? m_func->salario : qv::Money());
}

void EmployeePayments::log(const QString &texto)
{
    if (m_cfgMon == 1)
        m_dm.GravarMonit(texto, m_op.CodOperador);
}

// ---------------------------------------------------------------------------------------------
// the payment report

const QStringList &colunasRelatorio()
{
    static const QStringList c = {QStringLiteral("AUTCOD_PGD"), QStringLiteral("CODPG_PGD"),  QStringLiteral("CODFUNC_PGD"),
                                  QStringLiteral("DATAMOV"),    QStringLiteral("DESCRICAO"),  QStringLiteral("VALOR"),
                                  QStringLiteral("COD_CAIXA"),  QStringLiteral("STATUSMOV"),  QStringLiteral("DATAINICIO"),
                                  QStringLiteral("DATAFECHA"),  QStringLiteral("NOME_VDD")};
    return c;
}

std::unique_ptr<qv::report::VectorRowSource> lerRelatorioPagamentos(qv::db::Connection &c, const FiltroRelatorio &f)
{
    auto linhas = std::make_unique<qv::report::VectorRowSource>(colunasRelatorio());
    QString sql = QStringLiteral(
        "SELECT D.AUTCOD_PGD, D.CODPG_PGD, D.CODFUNC_PGD, D.DATAMOV, D.DESCRICAO, D.VALOR, D.COD_CAIXA, P.STATUSMOV, "
        "P.DATAINICIO, P.DATAFECHA, F.NOME_VDD FROM PAGTO_FUNC_DET D "
        "JOIN PAGTO_FUNC P ON P.AUTCOD_PG = D.CODPG_PGD "
        "JOIN FUNCIONARIO F ON F.AUTCOD_VDD = D.CODFUNC_PGD "
        "WHERE P.STATUSMOV = :S AND P.DATAINICIO BETWEEN :DE AND :ATE");
    QVariantMap p{{QStringLiteral("S"), f.fechadas ? kFechada : kAberta},
                  {QStringLiteral("DE"), f.de},
                  {QStringLiteral("ATE"), f.ate}};
    if (f.codFunc > 0) {
        sql += QStringLiteral(" AND D.CODFUNC_PGD = :C");
        p.insert(QStringLiteral("C"), f.codFunc);
    }
    sql += QStringLiteral(" ORDER BY D.CODFUNC_PGD, P.DATAINICIO, P.AUTCOD_PG, D.DATAMOV, D.AUTCOD_PGD");
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    q.bindAll(p);
    q.execute();
    const int valor = colunasRelatorio().indexOf(QStringLiteral("VALOR"));
    while (q.next()) {
        std::vector<QVariant> v;
        v.reserve(colunasRelatorio().size());
        for (int i = 0; i < colunasRelatorio().size(); ++i)
            v.push_back(i == valor ? QVariant::fromValue(dinheiro(q.value(i))) : q.value(i));
        linhas->addRow(std::move(v));
    }
    return linhas;
}

} // namespace qv::finance::employees
