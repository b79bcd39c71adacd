#pragma once
// ReceivablesList: one customer's instalments (RECEBER) as the receivables window lists them,
// by one of four filters, with the two totals of each filter and their captions.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::finance::receivables {

inline const QString kMsgInformeCliente = QStringLiteral("Informe um código do Cliente!!");
inline const QString kMsgClienteNaoExiste = QStringLiteral("Não existe cliente com esse código");

// The filter buttons of page "Lançamentos a Receber".
enum class FiltroCliente { AVencerVencidas, TodaMovimentacao, Recebidas, EmAtraso };

struct Consulta
{
    QString sql;
    QVariantMap params;
};

// The list's statement: the customer's rows by the filter, ordered by due date.
Consulta consultaCliente(qint64 codCliente, FiltroCliente f, const QDate &hoje);

struct TotaisCliente
{
    QString rotulo1, rotulo2;   // Label14, Label20
    qv::Decimal total1, total2; // LBL_TOTALREC1, LBL_TOTALREC2
    // TOTAL_VENC_E_VENCIDA: the sum of both for the open filters, nothing otherwise
    std::optional<qv::Decimal> vencEVencida;
};
// The totals of the rows listed in `cds` (fields VLR_REC, TOTAL_REC, VENC_REC).
TotaisCliente totaisCliente(const qv::db::ClientDataset &cds, FiltroCliente f, const QDate &hoje);

// Opens the list (5000 rows a packet, every row read for the totals) and sums it.
TotaisCliente abrirContasCliente(qv::db::ClientDataset &cds, qv::db::Connection &c, qint64 codCliente,
                                 FiltroCliente f, const QDate &hoje);

// Days late: to the payment date when paid, else to `hoje`; nothing when not late.
std::optional<int> diasAtraso(const QDate &venc, const QDate &pagamento, const QDate &hoje);

// The customer the window shows (Edit1Exit).
struct ClienteReceber
{
    qint64 codigo = 0;
    QString nome;
    QString email;
    qv::Decimal limite;   // LIMITECRED_CLI, 0 when none
};
std::optional<ClienteReceber> lerClienteReceber(qv::db::Connection &c, qint64 codCliente);
// NOME_VDD of a seller; nothing when there is none.
std::optional<QString> nomeVendedor(qv::db::Connection &c, qint64 codigo);

} // namespace qv::finance::receivables
