#include "qv/customers/history/detalhecompra.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

#include <QSet>

namespace qv::customers::history {

namespace {

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v).roundedHalfEven(2);
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

const QString kItens = QStringLiteral(
    "SELECT V.CODPROD_VD, CAST(TRIM(COALESCE(P.NOME_PROD, '')) || ' ' || COALESCE(V.DESCR_GRADE, '') AS VARCHAR(106)) "
    "AS NOMEPROD_VD, V.DATA_VD, V.QT_VD, V.VLR_VD, V.DESC_VD, V.TOTAL_VD, VE.N_PED_VEN, V.COD_VD, V.NUM_CONTROLE_ROT "
    "FROM VENDAS_DET V JOIN VENDAS VE ON VE.AUTOCOD_VEN = :VENDA AND VE.CODCLI_VEN = :CLIENTE "
    "LEFT JOIN PRODUTOS P ON P.COD_PROD = V.CODPROD_VD ");

} // namespace

ParcelaDaCompra ParcelaDaCompra::deExtras(const QVariantMap &e)
{
    ParcelaDaCompra p;
    p.origem = texto(e.value(QStringLiteral("origem")));
    p.venda = texto(e.value(QStringLiteral("CODVENDA_REC")));
    p.statusRot = texto(e.value(QStringLiteral("STATUS_ROT")));
    p.lancamento = e.value(QStringLiteral("LANC_REC")).toLongLong();
    for (const char *k : {"CODCLI", "E_CODCLIENTE", "ED_CODCLI", "Edit1", "CODCLI_REC"}) {
        const QString v = texto(e.value(QString::fromLatin1(k)));
        if (!v.isEmpty()) {
            p.cliente = v;
            break;
        }
    }
    return p;
}

ResultadoCompra lerCompra(qv::db::Connection &c, qv::db::ClientDataset &itens, const ParcelaDaCompra &p,
                          TotaisCompra &t)
{
    t = {};
    itens.close();
    bool okVenda = false;
    const qint64 venda = p.venda.toLongLong(&okVenda);
    if (p.venda.isEmpty() || p.venda == QLatin1String("0") || !okVenda || venda == 0)
        return ResultadoCompra::SemVenda;
    bool okCliente = false;
    const qint64 cliente = p.cliente.toLongLong(&okCliente);
    if (!okCliente)
        return ResultadoCompra::SemDados;

    if (p.rotativo()) {
        // a revolving entry's items may come from several sales: read them sale by sale
        itens.setCommandText(kItens + QStringLiteral("WHERE V.NUM_CONTROLE_ROT = :ROT ORDER BY V.COD_VD, V.AUTOCOD_VD"));
        itens.setParams({{QStringLiteral("VENDA"), venda}, {QStringLiteral("CLIENTE"), cliente},
                         {QStringLiteral("ROT"), p.lancamento}});
    } else {
        itens.setCommandText(kItens + QStringLiteral("WHERE V.COD_VD = :VENDA2 ORDER BY V.AUTOCOD_VD"));
        itens.setParams({{QStringLiteral("VENDA"), venda}, {QStringLiteral("CLIENTE"), cliente},
                         {QStringLiteral("VENDA2"), venda}});
    }
    itens.open(c);
    if (itens.isEmpty()) {
        itens.close();
        return ResultadoCompra::SemDados;
    }

    const int colTotal = itens.fieldIndex(QStringLiteral("TOTAL_VD"));
    const int colVenda = itens.fieldIndex(QStringLiteral("COD_VD"));
    QList<qint64> vendas;
    QSet<qint64> vistas;
    for (int i = 0; i < itens.recordCount(); ++i) {
        t.bruto += dec(itens.valueAt(i, colTotal));
        const qint64 v = itens.valueAt(i, colVenda).toLongLong();
        if (!vistas.contains(v)) {
            vistas.insert(v);
            vendas << v;
        }
    }
    if (!p.rotativo())
        vendas = {venda};
    itens.first();
    t.data = itens.value(QStringLiteral("DATA_VD")).toDate();
    t.pedido = itens.value(QStringLiteral("N_PED_VEN")).toLongLong();

    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    for (qint64 v : vendas) {
        const auto r = qv::db::selectRow(
            tr, QStringLiteral("SELECT VLR_ENT_VEN, VLR_DES_VEN FROM VENDAS WHERE AUTOCOD_VEN = :V"),
            {{QStringLiteral("V"), v}});
        if (r) {
            t.entradas += dec(r->value(QStringLiteral("VLR_ENT_VEN")));
            t.descontos += dec(r->value(QStringLiteral("VLR_DES_VEN")));
        }
    }
    // the PIX parts the sale's closing wrote: its order number on its date, origin "VD"
    t.pix = dec(qv::db::selectValue(
        tr,
        QStringLiteral("SELECT SUM(X.VALOR) FROM VENDAS VE JOIN PIX_TRANSF X ON X.PED_VEND = VE.N_PED_VEN "
                       "AND X.DATA_TRANSF = VE.DATA_VEN AND X.GEROU_VIA = 'VD' WHERE VE.AUTOCOD_VEN = :V"),
        {{QStringLiteral("V"), venda}}));
    tr.commit();
    return ResultadoCompra::Mostrar;
}

bool lerCompraEmpresa(qv::db::Connection &c, qv::db::ClientDataset &linhas, qint64 fornecedor, qint64 notaFiscal)
{
    linhas.close();
    linhas.setCommandText(QStringLiteral(
        "SELECT C.AUTOCOD_COM, C.DATAC_COM, C.N_PED_COM, C.N_NF_COM, C.CODFOR_COM, C.TOTAL_COM, D.CODPROD_CD, "
        "D.NOMEPROD_CD, D.QT_CD, D.CUSTF_CD, D.QT_CD * D.CUSTF_CD AS TOTAL_CUSTO FROM COMPRAS C "
        "JOIN COMPRAS_DET D ON D.CODCOMPRA_CD = C.AUTOCOD_COM WHERE C.CODFOR_COM = :F AND C.N_NF_COM = :NF "
        "ORDER BY C.AUTOCOD_COM, D.CODPROD_CD"));
    linhas.setParams({{QStringLiteral("F"), fornecedor}, {QStringLiteral("NF"), notaFiscal}});
    linhas.open(c);
    if (linhas.isEmpty()) {
        linhas.close();
        return false;
    }
    linhas.first();
    return true;
}

} // namespace qv::customers::history
