#include "qv/stock/products/colunasproduto.h"

#include "qv/db/clientdataset.h"

namespace qv::stock::products {

const QStringList &colunasProduto()
{
    static const QStringList colunas = {
        QStringLiteral("COD_PROD"),            QStringLiteral("NOME_PROD"),
        QStringLiteral("DATAC_PROD"),          QStringLiteral("CODFOR_PROD"),
        QStringLiteral("UND_PROD"),            QStringLiteral("FOTO_PROD"),
        QStringLiteral("ESTOQ_PROD"),          QStringLiteral("CUST_PROD"),
        QStringLiteral("IPI_PROD"),            QStringLiteral("ICMS_E_PROD"),
        QStringLiteral("ICMS_S_PROD"),         QStringLiteral("C_EXTRA_PROD"),
        QStringLiteral("FRETE_PROD"),          QStringLiteral("FRETE_SOBRE_CI_PROD"),
        QStringLiteral("CUSTF_PROD"),          QStringLiteral("CUST_MED_PROD"),
        QStringLiteral("ML_PRAZO_PROD"),       QStringLiteral("PV_VISTA_PROD"),
        QStringLiteral("PV_PRAZO_PROD"),       QStringLiteral("PROMOCAO"),
        QStringLiteral("VALIDADE_PROMO"),      QStringLiteral("ML_PRAZOAT_PROD"),
        QStringLiteral("PV_VISTAAT_PROD"),     QStringLiteral("PV_PRAZOAT_PROD"),
        QStringLiteral("PROMOCAOAT"),          QStringLiteral("VALIDADEAT_PROMO"),
        QStringLiteral("DESC_MAX_PROD"),       QStringLiteral("DESC_MAXAT_PROD"),
        QStringLiteral("DATA_ATUAL_PC_PROD"),  QStringLiteral("DATA_ULT_COMPRA_PROD"),
        QStringLiteral("CODCLASSE_PROD"),      QStringLiteral("CODSUBCLA_PROD"),
        QStringLiteral("REF_PROD"),            QStringLiteral("LOCAL_PROD"),
        QStringLiteral("USAR_PROD"),           QStringLiteral("ESTOQ_MIN_PROD"),
        QStringLiteral("USA_COMPOSI_PROD"),    QStringLiteral("FAZ_COMPOSI_PROD"),
        QStringLiteral("USA_GRADE"),           QStringLiteral("CODBARRA_PROD"),
        QStringLiteral("COMISSAO_AV_PROD"),    QStringLiteral("COMISSAO_AP_PROD"),
        QStringLiteral("COMISSAOAT_AP_PROD"),  QStringLiteral("COMISSAOAT_AV_PROD"),
        QStringLiteral("DATA_VENC_PROD"),      QStringLiteral("PIS_PROD"),
        QStringLiteral("CONFINS_PROD"),        QStringLiteral("CFOP_PROD"),
        QStringLiteral("MVA_PROD"),            QStringLiteral("CST_ICMS_PROD"),
        QStringLiteral("CST_IPI_PROD"),        QStringLiteral("CST_PIS_PROD"),
        QStringLiteral("NOME_RES_PROD"),       QStringLiteral("NCM_PROD"),
        QStringLiteral("CST_CONFINS_PROD"),    QStringLiteral("REDUZ_BASE_ICMS"),
        QStringLiteral("REDUZ_BASE_ICMS_ST"),  QStringLiteral("IPI_TRIB_SAIDA"),
        QStringLiteral("CEST"),                QStringLiteral("SNTF"),
        QStringLiteral("ORIGEM_PROD"),
    };
    return colunas;
}

QString selectProdutos(const QString &resto)
{
    static const QString cabeca = QStringLiteral("SELECT ") + colunasProduto().join(QStringLiteral(", "))
                                  + QStringLiteral(" FROM PRODUTOS");
    return cabeca + resto;
}

void abrirProdutos(qv::db::ClientDataset &produtos, qv::db::Connection &c, const QString &resto,
                   const QVariantMap &params, int pacote)
{
    produtos.close();
    produtos.setCommandText(selectProdutos(resto));
    // the whole register in code order: ">|" reads the last products through the key's
    // index the other way round instead of every product before them
    static const QString kPorCodigo = QStringLiteral(" ORDER BY COD_PROD");
    if (resto.trimmed().compare(kPorCodigo.trimmed(), Qt::CaseInsensitive) == 0)
        produtos.setReverseCommandText(selectProdutos(kPorCodigo + QStringLiteral(" DESC")));
    produtos.setParams(params);
    produtos.setUpdateTable(QStringLiteral("PRODUTOS"));
    produtos.setKeyFields({QStringLiteral("COD_PROD")});
    produtos.setPacketRecords(pacote);
    produtos.open(c);
    produtos.setFieldInUpdate(QStringLiteral("ESTOQ_PROD"), false);
}

const QStringList &unidadesProduto()
{
    static const QStringList u = {QStringLiteral("UN"), QStringLiteral("CX"),  QStringLiteral("CJ"),
                                  QStringLiteral("DZ"), QStringLiteral("KG"),  QStringLiteral("FD"),
                                  QStringLiteral("G"),  QStringLiteral("MT"),  QStringLiteral("PÇ"),
                                  QStringLiteral("PCT"), QStringLiteral("UND"), QStringLiteral("PAR")};
    return u;
}

} // namespace qv::stock::products
