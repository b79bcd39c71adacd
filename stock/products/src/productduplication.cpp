#include "qv/stock/products/productduplication.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/products/productcodes.h"

namespace qv::stock::products {

using qv::Decimal;
using qv::Messages;

namespace {

struct Recusa
{
    QString texto;
    bool erro; // error icon with the barcode box's title, else the warning
};

// Columns the copy takes from the source under the same name.
const char *const kCopiadas[] = {
    "DATAC_PROD", "CODFOR_PROD", "UND_PROD", "CUST_PROD", "IPI_PROD", "ICMS_E_PROD", "FRETE_PROD", "CUSTF_PROD",
    "ML_PRAZO_PROD", "PV_VISTA_PROD", "PV_PRAZO_PROD", "DESC_MAX_PROD", "ML_PRAZOAT_PROD", "PV_VISTAAT_PROD",
    "PV_PRAZOAT_PROD", "DESC_MAXAT_PROD", "CODCLASSE_PROD", "CODSUBCLA_PROD", "COMISSAO_AV_PROD", "COMISSAO_AP_PROD",
    "COMISSAOAT_AV_PROD", "COMISSAOAT_AP_PROD", "ESTOQ_MIN_PROD", "FOTO_PROD", "ICMS_S_PROD", "CST_ICMS_PROD",
    "CST_IPI_PROD", "CST_PIS_PROD", "CST_CONFINS_PROD", "CFOP_PROD", "NCM_PROD", "MVA_PROD", "DATA_ATUAL_PC_PROD",
};

QString sqlDuplicacao()
{
    QStringList cols{QStringLiteral("COD_PROD"), QStringLiteral("NOME_PROD"), QStringLiteral("ESTOQ_PROD"),
                     QStringLiteral("CODBARRA_PROD"), QStringLiteral("USAR_PROD")};
    QStringList vals{QStringLiteral(":COD"), QStringLiteral(":NOME"), QStringLiteral(":EST"), QStringLiteral(":BARRAS"),
                     QStringLiteral("'S'")};
    for (const char *c : kCopiadas) {
        cols << QString::fromLatin1(c);
        vals << QStringLiteral("P.") + QString::fromLatin1(c);
    }
    return QStringLiteral("INSERT INTO PRODUTOS (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
           + vals.join(QStringLiteral(", ")) + QStringLiteral(" FROM PRODUTOS P WHERE P.COD_PROD = :ORIGEM");
}

} // namespace

ResultadoDuplicacao duplicarProduto(qv::db::Connection &c, const PedidoDuplicacao &pedido, QWidget *pai)
{
    ResultadoDuplicacao r;
    if (pedido.estoqueInicial.trimmed().isEmpty()) {
        Messages::plain(QStringLiteral("Favor informe uma Quantidade para esse produto!"), pai);
        r.foco = CampoProduto::Estoque;
        return r;
    }
    const auto estoque = lerQuantidade(pedido.estoqueInicial);
    if (!estoque || *estoque < Decimal()) {
        Messages::warning(QStringLiteral("Quantidade inválida: informe um número, com vírgula para as casas decimais."), pai);
        r.foco = CampoProduto::Estoque;
        return r;
    }
    if (!estoque->isZero() && pedido.permAltSldEstoque != 1) {
        Messages::warning(QStringLiteral("O Acesso a esta Função não está sendo permitido em seu Cadastro de operador!"), pai);
        r.foco = CampoProduto::Estoque;
        return r;
    }
    const QString nome = qv::ui::maiusculas(pedido.nome).trimmed();
    const QString barras = pedido.codigoBarras.trimmed();
    try {
        r.codigo = qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) -> qint64 {
            if (const auto dono = donoDoCodigoBarras(tr, barras))
                throw Recusa{textoCodigoBarrasRepetido(*dono), true};
            if (qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 1 FROM PRODUTOS WHERE NOME_PROD = :N"),
                                  {{QStringLiteral("N"), nome}}))
                throw Recusa{QStringLiteral("Não é permitido Duplicar um produto se ao menos diferenciar algum detalhe "
                                            "entre os Produtos, como Cor ou Referência!"),
                             false};
            const qint64 codigo = qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PRODUTOS_ID"));
            const qint64 n = qv::db::execute(tr, sqlDuplicacao(),
                                             {{QStringLiteral("COD"), codigo},
                                              {QStringLiteral("NOME"), nome},
                                              {QStringLiteral("EST"), estoque->toDouble()},
                                              {QStringLiteral("BARRAS"), barras.isEmpty() ? QVariant() : QVariant(barras)},
                                              {QStringLiteral("ORIGEM"), pedido.origem}});
            if (n != 1)
                throw qv::db::DbError(QStringLiteral("O produto de origem não foi encontrado."));
            return codigo;
        });
    } catch (const Recusa &rec) {
        if (rec.erro)
            Messages::error(rec.texto, pai, kTituloCodigoBarras);
        else
            Messages::warning(rec.texto, pai);
        r.codigo = 0;
        r.foco = CampoProduto::Nome;
        return r;
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), pai);
        r.codigo = 0;
        return r;
    }
    r.duplicado = true;
    Messages::plain(QStringLiteral("Duplicação concluída com sucesso!"), pai);
    return r;
}

} // namespace qv::stock::products
