#pragma once
// CashBook: one day of the cash book (CAIXA rows whose DT_CAIXA is that day): the list and
// its five figures for one operator or all, the manual entry, the change and the change
// of date of a row, its deletion and the carried previous balance. Every row is written
// through CAIXA_INS, which inserts a new SEQ and rewrites an existing one.
//
//   CashBook caixa(dm, sessao, cfgMon);
//   auto fig = caixa.totalizar({dia, 7, false, false});   // the list is caixa.lista()
//   caixa.incluir(dia, {"TROCO", 50, "C", "Dinheiro", "DIVERSOS"}, agora);
//
// The rights and questions the window asks first are here as plain tests too.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::datamodule { class TDM; }
namespace qv::db { class Transaction; }
namespace qv::operators { struct OperatorSession; }

namespace qv::finance::cash {

inline const QString kTodos = QStringLiteral("Todos");
inline const QString kSldAnt = QStringLiteral("SLD_ANT");
inline const QString kCategoriaSaldoAnterior = QStringLiteral("SALDO ANTERIOR");
inline constexpr int kCodCategoriaSaldoAnterior = 18;

inline const QString kSemAutorizacaoOutros =
    QStringLiteral("Você não tem autorização para ver os lançamentos de outros usuários ou de TODOS");
inline const QString kOutrosOperadores = QStringLiteral(
    "O Acesso a Alterar/Incluir ou Excluir Movimento de Caixa de Outros Operadores não está sendo permitido em seu "
    "Cadastro de operador!");
inline const QString kInformeCategoria = QStringLiteral("Favor informe a Categoria!");
inline const QString kInformeTipo = QStringLiteral("Favor informe o Tipo (D-Débito ou C-Crédito!");
inline const QString kDataDiferente =
    QStringLiteral("A Data de MOVIMENTO DO DIA não é a mesma de hoje, deseja continuar?");
inline const QString kCategoriaInexistente = QStringLiteral("Não existe no sistema essa categoria informada!");
inline const QString kLancamentoConcluido = QStringLiteral("Lançamento Concluído com sucesso!");
inline const QString kPixNaoAltera = QStringLiteral(
    "Por lógica de controle dos PIX, não é permitido alterar lançamentos em PIX, para tanto, deverá excluir e refazer "
    "o lançamento com as devidas correções!");
inline const QString kSemAutorizacaoExcluir = QStringLiteral("Você não tem autorização excluir lançamentos!");
inline const QString kPixExcluido = QStringLiteral(
    "Lançamento Excluso!\n\nA exclusão de lançamentos em PIX não produz a exclusão automatica no Controle de "
    "Movimento de PIX, assim, caso queira, você deverá fazer manualmente esse processo indo la em "
    "Consulta/Movimentação de Pix");
inline const QString kSemMovimento = QStringLiteral("Não há registro de movimentações no caixa ainda");
inline const QString kSaldoZero = QStringLiteral(
    "O Saldo anterior é 0 ( Zero ). Se for preciso, veja o Saldo do último Movimento do Caixa e Inclua Manualmente. "
    "O TIPO deve ser SALDO ANTERIOR.");
inline const QString kSaldoIncluido = QStringLiteral("Saldo Anterior incluso nesta movimentação com sucesso!");
inline const QString kSaldoAtualizado = QStringLiteral(
    "Já existe um Saldo Anterior incluso nesta movimentação, o mesmo foi incluso por!%1\n\nO Saldo foi atualizado!");

// The species of the entry field, and the types.
const QStringList &especiesCaixa();

// The operator code of a filter item ("7-ANA" -> 7; "Todos" -> 0).
int codigoDoFiltro(const QString &item);

struct FiltroCaixa
{
    QDate dia;
    int codOperador = 0;    // K: the filter's operator, 0 for "Todos"
    bool todos = false;
    bool semPix = false;    // "Calcular sem PIX/Transf"
};

// The figures; a missing optional is shown " - ".
struct FigurasCaixa
{
    qv::Money credito, debito;
    std::optional<qv::Money> saldoOperador, saldoOutros;
    qv::Money saldoTotal;
};

struct Lancamento
{
    QString descricao;
    qv::Money valor;
    QString tipo;       // "C" or "D"
    QString especie;
    QString categoria;  // the category's name; empty: none chosen
};

// Which entry control a refusal points at.
enum class CampoLancamento { Nenhum, Descricao, Tipo, Categoria };

struct Recusa
{
    QString mensagem;   // empty: nothing happens and nothing is said
    CampoLancamento campo = CampoLancamento::Nenhum;
};

struct ResultadoSaldo
{
    QString mensagem;       // what the operator is told
    bool gravado = false;
};

class CashBook
{
public:
    CashBook(qv::datamodule::TDM &dm, qv::operators::OperatorSession &operador, int cfgMon);

    qv::db::ClientDataset &lista() { return m_lista; }

    // TOTALIZAR: reads the list and returns the figures.
    FigurasCaixa totalizar(const FiltroCaixa &f);

    // The operator filter may change only with the right over other operators' cash or a
    // supervisor's grant.
    bool podeEscolherOperador() const;
    // The save and the change on another operator's cash need the right over it.
    bool podeMexerNoCaixaDe(int codOperador) const;
    // Deleting: levels 1 and 2, or a supervisor's grant.
    bool podeExcluir() const;

    // The save's checks before the question of the date: the other operator's cash, an
    // empty description or a value of 0 (nothing happens), the category, the type.
    std::optional<Recusa> verificar(int codFiltro, const Lancamento &l) const;
    // The AUTOCOD of a category by its name; nothing when none.
    std::optional<int> categoriaPorNome(const QString &nome);

    // A new entry on the day, written in one transaction with its PIX receipt when the
    // species is "PIX". Returns the new SEQ. Throws DbError (nothing written).
    int incluir(const QDate &dia, const Lancamento &l, int categoria, const QDateTime &agora);
    // A change of row `seq` (Processa_alteracao): description, value, type, species,
    // category (the row's own when none) and the day are rewritten; the row's customer,
    // origin document and operator stay. A species "PIX" writes its receipt in the same
    // transaction.
    void alterar(int seq, const QDate &dia, const Lancamento &l, std::optional<int> categoria,
                 const QDateTime &agora);
    // The change of date of row `seq`: everything else stays as it is.
    void mudarData(int seq, const QDate &novaData);
    // Deletes row `seq`; true when it was a PIX row (its receipt stays).
    bool excluir(int seq);

    // "Incluir Saldo Anterior" on the shown day: the balance of the last day with rows
    // before it, carried in by a rewrite of the day's "SLD_ANT" row when there is one.
    ResultadoSaldo incluirSaldoAnterior(const QDate &dia);

    // Log lines (written only when the activity log is on).
    void log(const QString &texto);

private:
    void gravarCaixa(qv::db::Transaction &tr, const QVariantList &params);

    qv::datamodule::TDM &m_dm;
    qv::operators::OperatorSession &m_op;
    int m_cfgMon;
    qv::db::ClientDataset m_lista;
};

} // namespace qv::finance::cash
