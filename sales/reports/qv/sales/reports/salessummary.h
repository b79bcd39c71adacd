#pragma once
// The sales summary's statements and sums: the list of concluded sales of a period by
// condition, payment means, finance company and kind, its totals, the products of one
// sale, the financial detail of one sale and the service order it came from.
//
// The list keeps its field names and types for other readers (the day's sales page of the
// main window opens it with a condition of its own through abrirLista):
//   CODCLI_VEN, N_PED_VEN (integers), NOMECLI_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, N_PAR_VEN
//   (text), VLR_ENT_VEN, VLR_DES_VEN, VLR_TOTAL_VEN (floating), and the rest of the row.
//
// A year of a busy shop is well over a hundred thousand sales: the window reads the list
// in packets (setPacketRecords on the dataset before abrirLista/abrirResumo; fetchAll()
// before anything that needs every row) and has its totals summed by the database
// (somarResumo/somarLista). A dataset left at its default reads every row at open.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::reports {

inline const QString kEscolhaFinanceira = QStringLiteral("Favor escolha a Financeira que deseja consultar dados!");
inline const QString kSemFinanceiraCadastrada = QStringLiteral("Sem Financeira Cadastrada!");

enum class Condicao { Todas, APrazo, AVista };

// The lists of the window, in their order.
QStringList condicoes();     // "Todas", "Somente a prazo", "Somente à vista"
QStringList meiosPagamento(); // "Todos", "Dinheiro", ... "Financeira"
QStringList tiposVenda();    // "Todos", "Produtos", "Serviços", "Prod/Serv"
QStringList meses();         // "JANEIRO" ... "DEZEMBRO"

struct FiltroResumo
{
    QDate de, ate;
    Condicao condicao = Condicao::Todas;
    QString meio = QStringLiteral("Todos");   // an entry of meiosPagamento()
    QString financeira;                       // with "Financeira"
    QString tipo = QStringLiteral("Todos");   // an entry of tiposVenda()
    // A field of the list to order by (a column title clicked); anything else, or empty:
    // date and order number.
    QString ordem;
    bool decrescente = false;
};

// The ORDER BY of a list field ("NOMECLI_VEN" ...), or the date and order number for any
// other text. Only names of the list reach the statement.
QString ordemLista(const QString &campo, bool decrescente);

struct ConsultaResumo
{
    QString condicao;     // the WHERE condition (identifiers and parameter names only)
    QVariantMap params;
};

// The condition of the filter; nothing with "Financeira" and no company chosen (the
// window shows kEscolhaFinanceira).
std::optional<ConsultaResumo> condicaoResumo(const FiltroResumo &f);

// The list's select without its condition and order.
QString selectLista();
// Opens `cds` with the list's select, `condicao` (a text of the program, never input) and
// its parameters, ordered by date and order number (walking the index VENDAS_DATA_PED, so
// the first packet comes without sorting the period). Reads the first packet only when
// `cds` was given a packet size; every row otherwise.
void abrirLista(qv::db::ClientDataset &cds, qv::db::Connection &c, const QString &condicao,
                const QVariantMap &params, const QString &ordem = {});
// The window's search: false (nothing opened) when the filter is refused.
bool abrirResumo(qv::db::ClientDataset &cds, qv::db::Connection &c, const FiltroResumo &f);

struct TotaisResumo
{
    qv::Decimal total, entradas, subtotal;   // "Total", "Entradas", "Sub-Total"
    qv::Decimal servicos, descontoServicos;  // TOTAL_SERV and VLR_DESC_VEN_SERV sums
    bool mostrarTotais = false;              // the total is above 0
    qint64 vendas = 0;                       // the sales summed
    qv::Decimal servicosIncluso() const { return servicos - descontoServicos; }
};
// The totals of the rows `lista` has read (all of them once fetchAll() was called), each
// value taken to the cent (halves away from zero).
TotaisResumo totaisResumo(const qv::db::ClientDataset &lista);

// The select of the totals without its condition: one row of the sales counted and the
// cents of VLR_TOTAL_VEN, VLR_ENT_VEN, TOTAL_SERV and VLR_DESC_VEN_SERV summed (TOTAL,
// ENTRADAS, SERVICOS, DESC_SERV), each value rounded to the cent as totaisResumo() does,
// so the figures are the same as those of the whole list.
QString selectTotais();
// The totals of the list of `condicao` summed by the database. The condition names columns
// of VENDAS V only (no customer join here).
TotaisResumo somarLista(qv::db::Connection &c, const QString &condicao, const QVariantMap &params);
// The window's totals: nothing when the filter is refused.
std::optional<TotaisResumo> somarResumo(qv::db::Connection &c, const FiltroResumo &f);

// Products of a sale (CDS_RESPROD) and their TOTAL_VD sum.
void abrirProdutos(qv::db::ClientDataset &cds, qv::db::Connection &c, qint64 autocodVenda);
qv::Decimal totalProdutos(const qv::db::ClientDataset &produtos);

// First and last day of month `mes` (1..12) of `ano`.
std::pair<QDate, QDate> periodoDoMes(int mes, int ano);

// The finance companies of financ.ini (keys F1..F10 of [NOME_FINANCEIRA]).
QStringList financeiras(const QString &arquivo);

// The values the financial detail of a sale shows.
struct DetalheFinanceiro
{
    qint64 autocod = 0;
    qint64 pedido = 0;
    QDate data;
    QString cliente;
    qv::Decimal entrada;   // Curr_Entrada
    qv::Decimal crediario; // CURR_CRED: instalments other than "ENT" and "PIX"
    qv::Decimal cartao;    // CURR_CARTAO: card rows of the order number on the sale's date
    qv::Decimal cheque;    // CURR_CHEQUE
    qv::Decimal pix;       // CURR_PIX
    qv::Decimal total() const { return entrada + crediario + cartao + cheque + pix; }
};
// Nothing when there is no such sale.
std::optional<DetalheFinanceiro> detalheFinanceiro(qv::db::Connection &c, qint64 autocodVenda);

// AUTOCOD of the service order the sale came from, 0 when none.
qint64 ordemDeServico(qv::db::Connection &c, qint64 autocodVenda);
QString mensagemOrdemServico(qint64 ordem); // "Venda veio da Ordem de Serviço Nº 00012"

} // namespace qv::sales::reports

Q_DECLARE_METATYPE(qv::sales::reports::DetalheFinanceiro)
