#pragma once
// The bookings that write the sale in edit straight into VENDAS and VENDAS_DET without the
// sale-closing window: a pre-sale (nothing paid, no stock moved; the customer pays at the
// cash later) and an other output, a transfer of goods to a branch or a return to a
// supplier (the goods leave the stock, no money moves). Each is one transaction on the
// data module's connection: the sale row through VENDA_INS, each line through
// VENDA_DET_INS, and for an other output the stock of products, grid rows and components.
// The first failing step stops it and nothing stays.
//
//   PedidoReserva p;
//   p.tipo = TipoReserva::PreVenda; p.mestre = draft.mestre(); p.linhas = draft.linhas();
//   p.percentual = 10; p.desconto = 10; p.total = 90; p.codOperador = 1;
//   ResultadoReserva r = reservar(dm.CONEX, p);
//   if (!r.ok) Messages::error(r.mensagem);
#include "qv/decimal.h"
#include "qv/sales/model/saleconclusion.h"
#include "qv/sales/model/saledraft.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace qv::db { class Connection; class Transaction; }

namespace qv::sales::presales {

enum class TipoReserva { PreVenda, Transferencia, Devolucao };

// "PRE-VENDA", "TRANSF" or "DEVOL": what goes into MEIO_PAGTO_VEN and STATUS_VEN.
QString statusDe(TipoReserva t);

inline const QString kStatusPreVenda = QStringLiteral("PRE-VENDA");

// ---- messages ------------------------------------------------------------------------------
inline const QString kTituloIdentificacao = QStringLiteral("Controle de Pré-vendas/Consignação");
inline const QString kPerguntaIdentificacao = QStringLiteral(
    "Informe alguma Identifcação caso queira usar essa Pré-venda como Consignado, ou digite 0 (zero) para ser apenas "
    "uma pré-venda normal!");
inline const QString kMsgIdentificacaoVazia = QStringLiteral(
    "Favor informe ZERO para pré-venda normal ou algum dado de indentifcação do cliente como NOME caso esteja usando a "
    "Pré-venda como Controle de COnsignação!");
// the failure messages the conclusion shows for the same steps
using qv::sales::kMsgFalhaCodigoDetalhe;
using qv::sales::kMsgFalhaDetalhe;
using qv::sales::kMsgFalhaEstoque;
using qv::sales::kMsgFalhaGrade;
using qv::sales::mensagemFalhaComposicao;
inline const QString &kMsgPreVendaNaoDisponivel = qv::sales::kMsgPreVendaConcluida;
inline const QString kMsgTransferenciaOk = QStringLiteral(
    "Processo de Transferência concluído com Sucesso. Vá ao menu consulta/Outras Saídas/Transferêcias para "
    "Consultá-las!");
inline const QString kMsgDevolucaoOk = QStringLiteral(
    "Processo de Devolução concluído com Sucesso. Vá ao menu consulta/Outras Saídas/Devolulção para Consultá-las!");
inline const QString kMsgSemLinhas = QStringLiteral("Não há produtos na venda para gravar!");
inline const QString kMsgSemDestino = QStringLiteral(
    "Informe a Filial/Cliente de destino antes de concluir essa Saída de Mercadorias!");

// The identification asked when pre-sales also serve as consignments: empty (also a
// cancelled box) is refused (nullopt); "0" is a plain pre-sale ("PRE-VENDA"); anything else
// is the identification, at most 60 characters.
std::optional<QString> identificacaoDe(const QString &resposta);

// The point of sale's pre-sale total: the subtotal less the signed discount (a surcharge is
// a negative discount, so it adds), in cents.
qv::Decimal totalPreVendaPdv(qv::Decimal subtotal, qv::Decimal descontoAssinado);

struct PedidoReserva
{
    TipoReserva tipo = TipoReserva::PreVenda;
    MestreVenda mestre;                    // the master row of the sale in edit
    std::vector<LinhaVenda> linhas;        // its lines; AUTOCOD_VD 0 for new ones
    QString statusCarregado;               // "PRE-VENDA" when a stored pre-sale was loaded
    qv::Decimal percentual;                // signed discount percentage (negative: surcharge)
    qv::Decimal desconto;                  // signed discount amount (negative: surcharge)
    qv::Decimal total;                     // VLR_TOTAL_VEN
    int codOperador = 0;
    QString identificacao;                 // pre-sale: CLIENTE_AVULSO_VEN ("PRE-VENDA" when empty)
    int codDestino = 0;                    // other output: the destination customer
    QDate hoje;                            // empty: today
    QTime agora;                           // empty: now
};

struct ResultadoReserva
{
    bool ok = false;
    QString mensagem;                      // the failing step's message (empty on success)
    int numero = 0;                        // AUTOCOD_VEN
    qv::Decimal total;                     // as stored
    std::vector<LinhaVenda> linhas;        // with their keys
    int tentativas = 0;
};

// The whole booking in one transaction (run again on an update conflict). A loaded
// pre-sale must still be a pre-sale (it is locked until the commit) and its stored lines
// that are no longer in `linhas` are deleted with it. An empty sale and an other output
// without destination are refused before anything is written.
ResultadoReserva reservar(qv::db::Connection &c, const PedidoReserva &p);

} // namespace qv::sales::presales
