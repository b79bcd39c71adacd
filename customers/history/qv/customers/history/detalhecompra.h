#pragma once
// What TForm_Extra_infor shows, read without a window: the products of the sale behind a
// receivable instalment with the sale's gross total, down payments, PIX, discounts and net
// total, and the products of the supplier purchase behind a payable.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::customers::history {

inline const QString kSemVenda = QStringLiteral("Dados do produto comprado não foi encontrado!");
inline const QString kSemDados = QStringLiteral("Dados não disponíveis!");

// The instalment row a caller hands over: the sale key CODVENDA_REC, STATUS_ROT (not empty:
// a revolving-credit instalment, whose entry key is the row's LANC_REC) and the customer
// code of the calling window.
struct ParcelaDaCompra
{
    QString origem;       // "Lancamentos", "Geral", "Hist_pago", "Hist_receber", "Baixa_rec"
    QString venda;        // CODVENDA_REC as text
    QString statusRot;    // STATUS_ROT
    qint64 lancamento = 0; // LANC_REC
    QString cliente;      // the customer code as the caller has it

    // From ContextoJanela::extras: "origem", "CODVENDA_REC", "STATUS_ROT", "LANC_REC" and the
    // customer code under "CODCLI" or the caller's own name for it ("E_CODCLIENTE",
    // "ED_CODCLI", "Edit1", "CODCLI_REC").
    static ParcelaDaCompra deExtras(const QVariantMap &extras);
    bool rotativo() const { return !statusRot.trimmed().isEmpty(); }
};

struct TotaisCompra
{
    qv::Money bruto;      // TOTAL_GERAL: the items' TOTAL_VD
    qv::Money entradas;   // VLR_ENT_VEN of the sale (of each sale of a revolving entry)
    qv::Money pix;        // the sale's PIX parts (origin "VD")
    qv::Money descontos;  // VLR_DES_VEN, likewise
    QDate data;           // DATA_VD of the first item
    qint64 pedido = 0;    // N_PED_VEN of the sale behind the instalment
    qv::Money liquido() const { return bruto - descontos - entradas - pix; }
};

enum class ResultadoCompra { Mostrar, SemVenda, SemDados };

// CDS_PESQCOMPRA: the items of the sale behind `p` (CODPROD_VD, NOMEPROD_VD, DATA_VD,
// QT_VD, VLR_VD, DESC_VD, TOTAL_VD, N_PED_VEN, COD_VD, NUM_CONTROLE_ROT), read by sale and
// then item, and the totals. SemVenda when the instalment has no sale key, SemDados when no
// item of that customer's sale (or revolving entry) is found.
ResultadoCompra lerCompra(qv::db::Connection &c, qv::db::ClientDataset &itens, const ParcelaDaCompra &p,
                          TotaisCompra &totais);

// CDS_PESQCOMPRA_EMP: the lines of the purchases of supplier `fornecedor` with invoice
// number `notaFiscal` (AUTOCOD_COM, DATAC_COM, N_PED_COM, N_NF_COM, CODFOR_COM, TOTAL_COM,
// CODPROD_CD, NOMEPROD_CD, QT_CD, CUSTF_CD, TOTAL_CUSTO). False when there is none.
bool lerCompraEmpresa(qv::db::Connection &c, qv::db::ClientDataset &linhas, qint64 fornecedor, qint64 notaFiscal);

} // namespace qv::customers::history
