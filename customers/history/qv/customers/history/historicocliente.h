#pragma once
// The customer history's reading and reckoning, without a window: one customer's
// purchases (with their items), paid and open instalments, the days each payment was
// late and their averages, the colour of an open instalment, the interest to date, the
// financial detail of one purchase and the comment kept on an instalment. Every value
// from outside is a statement parameter; the order of a list comes from a fixed list of
// its columns.
#include "qv/decimal.h"
#include "qv/finance/saledetail/detalhefinanceiro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::customers::history {

inline const QString kSemCompras = QStringLiteral("Cliente não possui compras ou não está cadastrado");
inline const QString kSemJuros = QStringLiteral("Não há juros para essa parcela, a mesma não está atrasada!");
inline const QString kComentarioLongo = QStringLiteral("O comentário passa do limite de 255 caracteres.");
inline const QString kComentarioGravado = QStringLiteral("Comentário gravado com sucesso!");
inline constexpr int kLimiteComentario = 255;

// A list's order: one of its columns (anything else keeps the default order).
struct Ordem
{
    QString campo;
    bool decrescente = false;
};

// The customer code typed in ED_CODCLI as a number; nothing for an empty or invalid text.
std::optional<qint64> codigoCliente(const QString &texto);

// CDS_COMPRAS: the customer's sales, newest first (AUTOCOD_VEN, N_PED_VEN, DATA_VEN,
// CODCLI_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, N_PAR_VEN, VLR_ENT_VEN, VLR_DES_VEN,
// VLR_TOTAL_VEN, NOME_CLI, TOTAL_SERV, TIPO_VEN).
void abrirCompras(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 cliente, const Ordem &ordem = {});
// CDS_DETCOMPRAS: the items of sale `autocod` (COD_VD, CODPROD_VD, NOMEPROD_VD, QT_VD,
// VLR_VD, TOTAL_VD, CODBARRA_PROD).
void abrirItensCompra(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 autocod, const Ordem &ordem = {});
// CDS_PAGTOS (pagas) or CDS_RECEBER: the customer's instalments by due date, with the
// calculated Atraso (days late, paid rows) reckoned against `hoje`.
void abrirParcelas(qv::db::ClientDataset &ds, qv::db::Connection &c, qint64 cliente, bool pagas, const QDate &hoje,
                   const Ordem &ordem = {});
// The columns each list may be ordered by.
QStringList camposCompras();
QStringList camposItens();
QStringList camposParcelas();

// Days late: the payment date (today when unpaid) less the due date, when the due date
// lies before it; nothing otherwise.
std::optional<int> diasAtraso(const QDate &vencimento, const QDate &pagamento, const QDate &hoje);

// "Atraso Médio:" and "Últimos 3 Pagtos:": the average of Atraso over the paid rows in the
// dataset's order and the sum of the last three rows' Atraso divided by 3 (also with fewer
// rows), each rounded to two decimals, "1,5 dias"; "0 dias" without rows.
struct MediasAtraso
{
    QString media = QStringLiteral("0 dias");
    QString ultimos3 = QStringLiteral("0 dias");
};
MediasAtraso mediasAtraso(const qv::db::ClientDataset &pagos);
QString textoDias(qv::Decimal dias); // 1.5 -> "1,5 dias", 1 -> "1 dias"

// The font of an instalment row.
enum class CorParcela { Preta, Vermelha, Verde, Azul };
CorParcela corParcela(const QDate &vencimento, const QDate &pagamento, const QDate &hoje);

// F9 on an open instalment: the interest to `hoje` at the company's monthly rate and kind
// (TX_JUROS, TIPO_JUR), and the message shown: the interest and the total with it, or
// kSemJuros when nothing is due.
qv::Money jurosAteHoje(const QDate &vencimento, const QDate &hoje, double taxaMensal, int tipoJuros, qv::Money valor);
QString mensagemJuros(const QString &parcela, const QDate &vencimento, const QDate &hoje, double taxaMensal,
                      int tipoJuros, qv::Money valor);

// The comment entry of the instalment menus, by the row's CM.
QString legendaComentario(const QString &cm);

// Writes the comment of instalment `lancamento` (RECEBER.CM; an empty text clears it).
// std::invalid_argument (kComentarioLongo) above 255 characters.
void gravarComentario(qv::db::Connection &c, qint64 lancamento, const QString &texto);

// "Ver detalhe Financeiro desta venda": sale `autocod`'s down payment, its instalments
// (not "ENT" nor "PIX"), and the card, cheque and sale PIX rows (origin "VD") of its order
// number on its date. `cliente` is the name shown. Nothing when there is no such sale.
std::optional<qv::finance::saledetail::DetalheFinanceiroVenda>
detalheFinanceiroCompra(qv::db::Connection &c, qint64 autocod, const QString &cliente);

} // namespace qv::customers::history
