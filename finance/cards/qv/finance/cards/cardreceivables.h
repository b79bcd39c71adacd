#pragma once
// CardReceivables: what the card companies pay the shop in one month, instalment by
// instalment ("PARCELAMENTOS A RECEBER:").
//
// Credit ("Crédito", a TIPO_CCART other than "D" or none): every instalment of a card sale
// that falls in the month; instalment 1 falls in the month after the sale, so a sale of N
// instalments is listed in the N months after it. Debit ("Débito"): the debit sales of the
// month itself (0/1). Only sales of a card registered in CARTOES are listed (its fees).
//
// Values in cents: an instalment's gross value is the sale split in cents with the first
// instalment taking the remainder (100,00 in 3: 33,34 + 33,33 + 33,33); its net value is the
// gross less the card's fee, rounded to cents (half to even); the month's total is the sum
// of the net values listed, so the printed lines add up to it. The monthly financial
// analysis reads totalMes() for "Crédito" and "Débito".
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qv::db { class Connection; class ClientDataset; }

namespace qv::finance::cards {

enum class TipoRecebimento { Credito, Debito };

inline const QString kTodos = QStringLiteral("Todos");
inline const QString kMsgInformeMes = QStringLiteral("Informe o Mês!");

// One row of CDS_CONSCARTAO.
struct ParcelaCartao
{
    qint64 autcod = 0;        // AUTCOD_CCART
    qint64 pedido = 0;        // PED_VEND_CCART
    QString proprietario;     // PROPRI_CCART
    QDate emissao;            // EMISSAO_CCART
    QString cartao;           // NOMECAR_CCART
    qv::Decimal valor;        // VALOR_CCART
    int parcelas = 0;         // N_PARC_CCART
    QString tipo;             // TIPO_CCART
    qint64 codCartao = 0;     // COD_CART / AUTCOD_CART
    qv::Decimal descVenc, descParc, descDeb;   // the card's fees in percent
    int dia = 0;              // DIA: day of the issue
    // calculated
    qv::Decimal bruto;        // VLR_PARC_BRUTA
    qv::Decimal liquido;      // VlrLiquido
    QString parc;             // PARC: "k/N"
    QDate entraEm;            // Entra_em
};

// The calculated fields of a row for the month `mes` (1..12) of `ano`.
void calcularParcela(ParcelaCartao &p, int mes, int ano);

// Gross value of instalment k (1-based) of a sale of `valor` in `n` instalments.
qv::Decimal brutoDaParcela(qv::Decimal valor, int n, int k);

struct RecebimentosMes
{
    std::vector<ParcelaCartao> linhas;   // ordered by card, day and issue date
    qv::Decimal total;                    // sum of the net values
};

// The rows of month `mes` of `ano` for one card name, or every card for kTodos/empty.
RecebimentosMes recebimentosDoMes(qv::db::Connection &c, TipoRecebimento tipo, int mes, int ano,
                                  const QString &cartao = kTodos);
// The statement of the rows (for the benchmark's floor): parameters DE, ATE, T (credit:
// 12 * year + month) and CARTAO when `umCartao`.
QString sqlRecebimentos(TipoRecebimento tipo, bool umCartao);

// The month's net total alone (the monthly financial analysis).
qv::Decimal totalMes(qv::db::Connection &c, TipoRecebimento tipo, int mes, int ano);

// The rows as the in-memory list CDS_CONSCARTAO (for the grid, the export and the report).
void preencherLista(qv::db::ClientDataset &cds, const std::vector<ParcelaCartao> &linhas);

// "JANEIRO" ... "DEZEMBRO" ("MARçO" as the shop's lists spell March).
QStringList nomesMeses();

} // namespace qv::finance::cards
