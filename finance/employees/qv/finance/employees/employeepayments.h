#pragma once
// EmployeePayments: what the shop pays one employee in a salary period. Periods
// (PAGTO_FUNC) are opened and closed by the operator; each payment (PAGTO_FUNC_DET) may be
// taken from the cash book, and then its cash debit (CAIXA_INS: category 19, "D",
// "Dinheiro") is written in the same transaction as the payment, so neither exists without
// the other. A period opened here is written with its first payment.
//
//   EmployeePayments p(dm, sessao, cfgMon);
//   p.carregar(7);                                  // employee 7, the last period current
//   p.abrirPeriodo(hoje);                           // a new period, not yet written
//   if (!p.verificar(entrada, hoje)) p.incluir(entrada, hoje);
//
// The lists are read-only datasets for the window: periodos() (CDS_PAGTOMESTRE, in the
// order they were opened) and pagamentos() (CDS_PAGTO, the current period's payments).
// lerRelatorioPagamentos() is the payment report's statement.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/report/rowsource.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; }
namespace qv::operators { struct OperatorSession; }

namespace qv::finance::employees {

inline const QString kAberta = QStringLiteral("ABERTA");
inline const QString kFechada = QStringLiteral("FECHADA");
inline constexpr int kCategoriaPagtoFunc = 19;
inline constexpr int kTamanhoDescricaoCaixa = 75;   // CAIXA.DESCRICAO
inline constexpr int kTamanhoDescricao = 50;        // PAGTO_FUNC_DET.DESCRICAO

inline const QString kFuncionarioInexistente = QStringLiteral("Não existe Funcionário com esse código");
inline const QString kInformeFuncionario = QStringLiteral("Você precisa informar um funcionário...");
inline const QString kJaExisteAberto =
    QStringLiteral("Já existe um MOVIMENTO DE PAGAMENTOS EM ABERTO... está com data de ");
inline const QString kConfirmaFechamento = QStringLiteral(
    "Favor, só confirme o Fechamento, caso Não exista mais pagamentos a realizar ao Funcionário Referente ao seu "
    "Salário?");
inline const QString kDataFutura =
    QStringLiteral("Não é permitido um Pagamento de Funcionário com data superior a de HOJE!");
inline const QString kDataAntiga =
    QStringLiteral("Não é permitido mais informar Pagamentos, o limite é até 3 Dias antes da Atual!");
inline const QString kSemPeriodoAberto = QStringLiteral(
    "Você precisa ter o movimento de um funcionário com Status de Movimentação como ABERTA para inserir Pagamentos");
inline const QString kInformeCaixa = QStringLiteral("Informe se o Valor foi Pago pelo Caixa ou Não!");
inline const QString kPagamentoIncluso = QStringLiteral("Pagamento incluso com Sucesso!");
inline const QString kConfirmaExcluirPeriodo =
    QStringLiteral("Deseja realmente Excluir o Movimento neste Período do Funcionário?");
inline const QString kConfirmaExcluirPagamento = QStringLiteral("Deseja realmente Excluir essa Pagamento?");
inline const QString kFalhaExcluir = QStringLiteral("Falha ao excluir!");
inline const QString kFalhaExcluirCaixa =
    QStringLiteral("Falha ao tentar excluir Saída do pagamento pelo Caixa!");
inline const QString kFalhaCaixa = QStringLiteral("Falha no momento de Inserir no caixa, DETALHE:");
inline const QString kFalhaGravar = QStringLiteral("Falha ao gravar o pagamento, DETALHE:");
inline const QString kFalhaPeriodo = QStringLiteral("Falha ao gravar o movimento do funcionário, DETALHE:");
inline const QString kLogExcluirPeriodo = QStringLiteral("EFETUARAM A EXCLUSÃO TOTAL DOS PAGTOS DO FUNCIONÁRIO: ");
inline const QString kLogExcluirPagamento = QStringLiteral("EFETUARAM A EXCLUSÃO DE UM PAGTO DE : ");

struct Funcionario
{
    int codigo = 0;
    QString nome;
    qv::Money salario;   // SALARIO_VDD
};

// The current period; id 0 while it is new and not yet written, status empty when the
// employee has none.
struct Periodo
{
    int id = 0;
    QString status;
    QDate inicio, fecha;
    bool existe() const { return !status.isEmpty(); }
    bool novo() const { return existe() && id == 0; }
};

struct Totais
{
    qv::Money total, saldo, extras;   // "TOTAL DE PAGAMENTOS EFETUADOS", "SALDO ...", "VALORES EXTRAS ..."
};

// Calcula_saldo: with payments the total, the salary still to pay and what was paid
// beyond the salary (each 0 when not above 0); without payments all three are 0.
Totais calcularTotais(qv::Money total, qv::Money salario);

// The cash row's text: the payment's description, "-" and the employee's name cut so
// that the whole fits CAIXA.DESCRICAO (75 characters).
QString descricaoCaixa(const QString &descricao, const QString &nome);

// What the operator typed for one payment.
struct EntradaPagamento
{
    QString descricao;
    qv::Money valor;
    QDate data;          // null: empty
    QString pelaCaixa;   // "S", "N", or empty while nothing was chosen
};

// Which control a refusal points at.
enum class Campo { Nenhum, Codigo, Descricao, Valor, Data, Caixa };

struct Recusa
{
    QString mensagem;    // empty: only the focus moves
    Campo campo = Campo::Nenhum;
};

// The outcome of a write: ok, or the step's message and the engine's text.
struct Resultado
{
    bool ok = true;
    QString mensagem;
    QString detalhe;
    int id = 0;          // the payment written (incluir)
};

class EmployeePayments
{
public:
    EmployeePayments(qv::datamodule::TDM &dm, qv::operators::OperatorSession &operador, int cfgMon);
    ~EmployeePayments();

    // ED_CODFUNCExit: the employee, their periods with the last one current and its
    // payments. Nothing (and every list closed) when there is no such employee. Throws
    // DbError.
    std::optional<Funcionario> carregar(int codigo);
    // No employee: every list closed.
    void limpar();
    const std::optional<Funcionario> &funcionario() const { return m_func; }

    qv::db::ClientDataset &periodos() { return m_periodos; }
    qv::db::ClientDataset &pagamentos() { return m_pagtos; }
    Periodo periodoAtual() const;
    // The current period's payments again (after the navigator moved). Throws DbError.
    void periodoMudou();

    // "Abrir Movimento": an employee whose last period is closed or who has none.
    bool podeAbrir() const;
    // "Fechar Movimento": a written current period that is not closed.
    bool podeFechar() const;

    // A new period, written with its first payment; a refusal without an employee or when
    // one is already open (its start date in the text). Throws DbError.
    std::optional<Recusa> abrirPeriodo(const QDate &hoje);
    // "Cancelar": the new period is dropped.
    void cancelarAbertura();
    // Closes the current period: the closing date typed, else today; the start date typed
    // is written too (null: kept). Not ok (and no message) when there is no written open
    // period to close.
    Resultado fecharPeriodo(const QDate &hoje, const QDate &inicio, const QDate &fecha);

    // The inclusion's checks in their order; nothing when the payment may be written.
    std::optional<Recusa> verificar(const EntradaPagamento &e, const QDate &hoje) const;
    // Writes the period when it is new (start date `inicio`, today when null), the payment
    // and, paid from the cash book, its cash debit, all in one transaction; then the lists
    // show the period with the new payment.
    Resultado incluir(const EntradaPagamento &e, const QDate &hoje, const QDate &inicio = {});
    // Deletes a payment of the current period and, in the same transaction, its cash
    // debit when that is dated today (an earlier debit stays in the cash book).
    Resultado excluirPagamento(int idPagamento, const QDate &hoje);
    // Deletes the current period and its payments in one transaction (their cash debits
    // stay); a new period not yet written is only dropped.
    Resultado excluirPeriodo();

    // Calcula_saldo of the current period.
    Totais totais() const;

    // The activity log (only when it is on).
    void log(const QString &texto);

private:
    void abrirListas(int idPeriodo);
    void lerPagamentos();

    qv::datamodule::TDM &m_dm;
    qv::operators::OperatorSession &m_op;
    int m_cfgMon;
    std::optional<Funcionario> m_func;
    std::optional<Periodo> m_novo;
    qv::db::ClientDataset m_periodos;
    qv::db::ClientDataset m_pagtos;
};

// ---- the payment report's statement ---------------------------------------------------

struct FiltroRelatorio
{
    bool fechadas = false;   // "Movimentação já Fechada"; else "Movimentação em Aberto"
    QDate de, ate;           // the periods' DATAINICIO, both inclusive
    int codFunc = 0;         // "Funcionário ativo neste controle"; 0: every employee
};

// The columns the report's rows carry.
const QStringList &colunasRelatorio();

// The payments of the periods of that status started between the two dates, with their
// period and employee, ordered by employee, period start and payment date (each group of
// the report once, whole). Throws DbError.
std::unique_ptr<qv::report::VectorRowSource> lerRelatorioPagamentos(qv::db::Connection &c, const FiltroRelatorio &f);

} // namespace qv::finance::employees
