#pragma once
// The financial detail of one concluded sale: how it was paid (down payment, instalments,
// card, cheque and PIX parts, each with its sum) as TForm_DetFinanc shows it. The window
// reads nothing itself: its opener hands it a DetalheFinanceiroVenda, either built by hand
// or read with lerDetalheVenda().
//
// Opening through the window registry: RegistroJanelas "TForm_DetFinanc" with
//   extras["detalhe"] = QVariant::fromValue(DetalheFinanceiroVenda{...})
// or, for openers that only know the sale, extras["autocod"] = AUTOCOD_VEN (the
// registration then reads the detail with lerDetalheVenda before it shows the window).
#include "qv/decimal.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::saledetail {

struct ParcelaCrediario
{
    QString parcela;     // N_PARC
    qv::Decimal valor;   // VLR_REC
    QDate vence;         // VENC_REC
};

struct ParteCartao
{
    int parcelas = 0;    // N_PARC_CCART
    qv::Decimal valor;   // VALOR_CCART
    QString cartao;      // NOMECAR_CCART
};

struct ParteCheque
{
    QString numero;      // N_CHQ
    qv::Decimal valor;   // VALOR_CHQ
    QDate bomPara;       // BOMPARA_CHQ
};

struct PartePix
{
    QDate data;          // DATA_TRANSF
    QTime hora;          // HORA_TRANSF
    QString tipo;        // TIPO
    qv::Decimal valor;   // VALOR
};

struct DetalheFinanceiroVenda
{
    QString pedido;      // LBL_PED: the order number as shown ("00012")
    QString cliente;     // LBL_CLI
    qv::Decimal entrada; // Curr_Entrada
    std::vector<ParcelaCrediario> crediario;
    std::vector<ParteCartao> cartoes;
    std::vector<ParteCheque> cheques;
    std::vector<PartePix> pix;
    // the four sums as the opener gives them (CURR_CRED, CURR_CARTAO, CURR_CHEQUE, CURR_PIX)
    qv::Decimal totalCrediario, totalCartao, totalCheque, totalPix;

    // Curr_Total: the down payment and the four sums.
    qv::Decimal total() const { return entrada + totalCrediario + totalCartao + totalCheque + totalPix; }
    // Fills the four sums from the rows.
    void somar();
};

// The rows of sale AUTOCOD_VEN `autocod`: its instalments (RECEBER of the sale other than
// the down payment "ENT" and the PIX part), and the card, cheque and PIX rows of its order
// number on its date; the down payment VLR_ENT_VEN. Nothing when there is no such sale.
std::optional<DetalheFinanceiroVenda> lerDetalheVenda(qv::db::Connection &c, qint64 autocod);

} // namespace qv::finance::saledetail

Q_DECLARE_METATYPE(qv::finance::saledetail::DetalheFinanceiroVenda)
