#include "qv/stock/products/productsave.h"

#include "qv/valordigitado.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/products/productcodes.h"

#include <QStringList>

namespace qv::stock::products {

using qv::Decimal;
using qv::Messages;
using qv::db::ClientDataset;
using qv::db::DatasetState;
using qv::db::RecordStatus;

QString &freteLembrado()
{
    static QString escolha;
    return escolha;
}

std::optional<Decimal> lerQuantidade(const QString &texto)
{
    const qv::LeituraValor l = qv::lerValorDigitado(texto);
    if (!l.valido())
        return std::nullopt;
    return l.valor;
}

QString textoQuantidade(Decimal q)
{
    QString t = q.toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

namespace {

Decimal decimalDe(const ClientDataset &cds, const QString &campo)
{
    const QVariant v = cds.value(campo);
    if (v.isNull())
        return Decimal();
    return qv::db::isDecimal(v) ? qv::db::toDecimal(v) : Decimal::fromDouble(v.toDouble(), 6);
}

bool vazio(const ClientDataset &cds, const char *campo)
{
    return cds.value(QString::fromLatin1(campo)).toString().trimmed().isEmpty();
}

// A refusal found inside the save's transaction: rolls it back and is shown afterwards.
struct Recusa
{
    QString texto;
    CampoProduto foco;
};

} // namespace

ProductSave::ProductSave(qv::datamodule::TDM &dm, EstadoCadastro &estado, ProductPricing &precos, OpcoesCadastro opcoes)
    : m_dm(dm), m_estado(estado), m_precos(precos), m_op(opcoes)
{
}

void ProductSave::log(const QString &texto, qint64 codigo, const QString &nome)
{
    if (m_op.cfgMon == 1)
        m_dm.GravarMonit(texto + QString::number(codigo) + QStringLiteral("  ") + nome, m_op.codOperador);
}

ResultadoGravacao ProductSave::gravar()
{
    ClientDataset &cds = m_dm.CDS_PRODUTOS;
    QWidget *pai = m_op.pai;
    ResultadoGravacao r;
    if (!cds.isEditing())
        return r;
    auto recusa = [&](CampoProduto foco, const QString &texto) {
        Messages::plain(texto, pai);
        r.foco = foco;
        return r;
    };

    // 1-7: what a product cannot be stored without
    if (vazio(cds, "UND_PROD"))
        return recusa(CampoProduto::Unidade, QStringLiteral("Você precisa informar uma Unidade de Medida para esse Produto!"));
    if (m_op.cfgEmitirNF == 1 && vazio(cds, "NCM_PROD")) {
        if (!Messages::ask(QStringLiteral("Você ativou o Modo Fiscal do sistema, portanto, é importante preeencher o NCM na "
                                          "Guia Tributação, pois sem ele, você não emitirá Notas Fiscais. Deseja Salvar os "
                                          "Dados sem preencher o NCM?"),
                           pai, true, QStringLiteral("Quorvel"))) {
            Messages::plain(QStringLiteral("Proceso Cancelado!"), pai);
            return r;
        }
    }
    if (vazio(cds, "CODFOR_PROD"))
        return recusa(CampoProduto::Fornecedor, QStringLiteral("Você precisa informa o Fornecedor ou Fabricante..."));
    if (vazio(cds, "CODCLASSE_PROD"))
        return recusa(CampoProduto::Classe,
                      QStringLiteral("Você precisa informa a Classe do Produto...ou Digite 0 [zero ] para Não Informar!"));
    if (vazio(cds, "CODSUBCLA_PROD"))
        return recusa(CampoProduto::Subclasse,
                      QStringLiteral("Você precisa informa a Sub-Classe do Produto...ou Digite 0 [zero ] para Não Informar!"));
    // a negative credit price is refused like 0: the shop cannot sell at it
    if (decimalDe(cds, QStringLiteral("PV_PRAZO_PROD")).roundedHalfEven(2) <= Decimal())
        return recusa(CampoProduto::MargemVarejo, QStringLiteral("Você precisa informa uma margem de Lucro/preço de venda,  "
                                                                 "sobre o produto que está cadastrando"));
    if (decimalDe(cds, QStringLiteral("CUSTF_PROD")).roundedHalfEven(2).isZero())
        return recusa(CampoProduto::Custo,
                      QStringLiteral("Favor, analise esse cadastro, pois o campo CUSTO FINAL que é calculado ao se Digitar o "
                                     "Custo Unitário está vazio e isso não e permitido!"));

    const bool inserindo = cds.state() == DatasetState::Insert || cds.recordStatus() == RecordStatus::Inserted;
    const QVariant codigoCampo = cds.value(QStringLiteral("COD_PROD"));

    // 8-9: the grid's total against the stock
    Decimal somaGrade;
    int linhasGrade = 0;
    if (!codigoCampo.isNull()) {
        try {
            qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
            const auto g = qv::db::selectRow(tr, QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(QT_GD), 0) AS S FROM GRADE "
                                                                "WHERE CODPROD_GD = :C"),
                                             {{QStringLiteral("C"), codigoCampo}});
            linhasGrade = g->value(QStringLiteral("N")).toInt();
            somaGrade = Decimal::fromDouble(g->value(QStringLiteral("S")).toDouble(), 6);
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), pai);
            return r;
        }
    }
    const Decimal estoque = decimalDe(cds, QStringLiteral("ESTOQ_PROD"));
    if (!cds.isNull(QStringLiteral("ESTOQ_PROD")) && somaGrade > Decimal() && somaGrade != estoque) {
        const QString texto =
            QStringLiteral("Está havendo divergência na quantidade de produtos na distribuição dentro da Grade. O Campo "
                           "ESTOQUE ATUAL deve conter a soma de totais das quantidades da Grade!\r\r"
                           "ESTOQUE ATUAL =============>")
            + textoQuantidade(estoque) + QStringLiteral("\rSoma de Quant. das Grades==>") + textoQuantidade(somaGrade)
            + QStringLiteral("\r\rDeseja Ajustar o Saldo do Estoque com o Total informado da Grade?");
        if (!Messages::ask(texto, pai, true))
            return r;
        m_estado.estoquePelaGrade = true;
        cds.setValue(QStringLiteral("ESTOQ_PROD"), somaGrade.toDouble());
    }
    cds.setValue(QStringLiteral("USA_GRADE"), linhasGrade > 0 ? QVariant(QStringLiteral("S")) : QVariant());

    // 10-11
    if (decimalDe(cds, QStringLiteral("PV_VISTA_PROD")) <= Decimal())
        cds.setValue(QStringLiteral("PV_VISTA_PROD"), 0.0);
    const bool comAv = !decimalDe(cds, QStringLiteral("COMISSAO_AV_PROD")).isZero();
    const bool comAp = !decimalDe(cds, QStringLiteral("COMISSAO_AP_PROD")).isZero();
    if (comAp && !comAv)
        Messages::plain(QStringLiteral("Você informou um controle de Comissão por Produto, informando um índice A Prazo, "
                                       "portanto, precisa informa o À Vista"),
                        pai);
    else if (comAv && !comAp)
        Messages::plain(QStringLiteral("Você informou um controle de Comissão por Produto, informando um índice À Vista, "
                                       "portanto, precisa informa o A Prazo"),
                        pai);

    // 14-15, 17
    for (const char *campo : {"IPI_PROD", "FRETE_PROD", "C_EXTRA_PROD", "ESTOQ_PROD"})
        if (cds.isNull(QString::fromLatin1(campo)))
            cds.setValue(QString::fromLatin1(campo), 0);
    freteLembrado() = cds.value(QStringLiteral("FRETE_SOBRE_CI_PROD")).toString() == QLatin1String("S")
                          ? QStringLiteral("S")
                          : QStringLiteral("N");
    if (inserindo)
        cds.setValue(QStringLiteral("DATA_ULT_COMPRA_PROD"), cds.value(QStringLiteral("DATAC_PROD")));

    // 12, 19: code, row and stock in one transaction
    const std::optional<qint64> digitado = codigoCampo.isNull() ? std::nullopt : std::optional<qint64>(codigoCampo.toLongLong());
    QVariant estoqueGravado;
    try {
        qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
            if (!cds.isEditing())
                cds.edit(); // a retry: the row was posted by the failed attempt
            const qint64 codigo = atribuirCodigo(tr, digitado);
            if (cds.value(QStringLiteral("COD_PROD")).toLongLong() != codigo || cds.isNull(QStringLiteral("COD_PROD")))
                cds.setValue(QStringLiteral("COD_PROD"), codigo);
            // no two products share a barcode, however it reached the field
            if (const auto dono = donoDoCodigoBarras(tr, cds.value(QStringLiteral("CODBARRA_PROD")).toString(), codigo))
                throw Recusa{textoCodigoBarrasRepetido(*dono), CampoProduto::CodigoBarras};
            cds.applyUpdates(tr);
            const QVariantMap p{{QStringLiteral("C"), codigo}};
            if (m_estado.estoquePelaGrade)
                qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = (SELECT COALESCE(SUM(QT_GD), 0) FROM "
                                                   "GRADE WHERE CODPROD_GD = :C) WHERE COD_PROD = :C"),
                                p);
            else if (inserindo || !m_estado.ajusteEstoque.isZero())
                qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q "
                                                   "WHERE COD_PROD = :C"),
                                {{QStringLiteral("C"), codigo}, {QStringLiteral("Q"), m_estado.ajusteEstoque.toDouble()}});
            estoqueGravado = qv::db::selectValue(tr, QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"), p);
            r.codigo = codigo;
        });
    } catch (const Recusa &rec) {
        if (!cds.isEditing())
            cds.edit();
        Messages::error(rec.texto, pai, kTituloCodigoBarras);
        r.foco = rec.foco;
        r.codigo = 0;
        return r;
    } catch (const std::exception &e) {
        if (!cds.isEditing())
            cds.edit();
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        Messages::error(db ? db->message() : QString::fromUtf8(e.what()), pai);
        r.codigo = 0;
        return r;
    }

    // stored: the record shows the stock the database holds now
    r.gravado = true;
    m_estado.ajusteEstoque = Decimal();
    m_estado.estoquePelaGrade = false;
    if (cds.value(QStringLiteral("ESTOQ_PROD")) != estoqueGravado) {
        cds.edit();
        cds.setValue(QStringLiteral("ESTOQ_PROD"), estoqueGravado);
        cds.post();
        cds.mergeChangeLog();
    }

    // 13: the price and commission log, one line per group changed
    const QString nome = cds.value(QStringLiteral("NOME_PROD")).toString();
    struct Grupo { Marca a, b; const char *texto; };
    static const Grupo grupos[] = {
        {Marca::DescontoVarejo, Marca::PrecoVistaVarejo, "ALTERARAM O PREÇO A VISTA NO VAREJO DO PRODUTO : "},
        {Marca::MargemVarejo, Marca::PrecoPrazoVarejo, "ALTERARAM O PREÇO A PRAZO NO VAREJO DO PRODUTO : "},
        {Marca::DescontoAtacado, Marca::PrecoVistaAtacado, "ALTERARAM O PREÇO A VISTA NO ATACADO DO PRODUTO : "},
        {Marca::MargemAtacado, Marca::PrecoPrazoAtacado, "ALTERARAM O PREÇO A PRAZO NO ATACADO DO PRODUTO : "},
        {Marca::ComissaoVistaVarejo, Marca::ComissaoVistaVarejo, "ALTERARAM A COMISSÃO A VISTA NO VAREJO DO PRODUTO : "},
        {Marca::ComissaoPrazoVarejo, Marca::ComissaoPrazoVarejo, "ALTERARAM A COMISSÃO A PRAZO NO VAREJO DO PRODUTO : "},
        {Marca::ComissaoVistaAtacado, Marca::ComissaoVistaAtacado, "ALTERARAM A COMISSÃO A VISTA NO ATACADO DO PRODUTO : "},
        {Marca::ComissaoPrazoAtacado, Marca::ComissaoPrazoAtacado, "ALTERARAM A COMISSÃO A PRAZO NO ATACADO DO PRODUTO : "},
    };
    for (const Grupo &g : grupos)
        if (m_precos.marcado(g.a) || m_precos.marcado(g.b))
            log(QString::fromUtf8(g.texto), r.codigo, nome);
    m_precos.limparMarcas();

    // 18, 20
    if (m_op.cadProdutoExterno == 1 && entregarCodigo)
        entregarCodigo(r.codigo);
    if ((m_estado.novoRegistro || m_estado.ncmAlterado) && atualizarNCM) {
        try {
            atualizarNCM(r.codigo);
        } catch (const std::exception &e) {
            const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
            Messages::error(db ? db->message() : QString::fromUtf8(e.what()), pai);
        }
    }
    m_estado.novoRegistro = false;
    m_estado.ncmAlterado = false;
    return r;
}

QString ProductSave::motivoSemExclusao(qv::db::Transaction &tr, qint64 codigo)
{
    struct Uso { const char *sql; const char *onde; };
    static const Uso usos[] = {
        {"SELECT FIRST 1 1 FROM VENDAS_DET WHERE CODPROD_VD = :C AND N_ORDS IS NULL", "vendas"},
        {"SELECT FIRST 1 1 FROM VENDAS_DET WHERE CODPROD_VD = :C AND N_ORDS IS NOT NULL", "ordens de serviço"},
        {"SELECT FIRST 1 1 FROM ORCA WHERE CODPROD_ORC = :C", "orçamentos"},
        {"SELECT FIRST 1 1 FROM COMPRAS_DET WHERE CODPROD_CD = :C", "compras"},
        {"SELECT FIRST 1 1 FROM PEDIDOS WHERE CODPROD_PED = :C", "pedidos de compra"},
        {"SELECT FIRST 1 1 FROM COMPOSI WHERE COD_PROD_INC = :C AND CODPROD_COMP IS DISTINCT FROM :C",
         "a composição de outro produto"},
    };
    QStringList onde;
    for (const Uso &u : usos)
        if (qv::db::selectRow(tr, QString::fromLatin1(u.sql), {{QStringLiteral("C"), codigo}}))
            onde << QString::fromUtf8(u.onde);
    if (onde.isEmpty())
        return {};
    return QStringLiteral("Esse produto não pode ser excluído, pois já consta em: ") + onde.join(QStringLiteral(", "))
           + QStringLiteral(".\r\rSe não for mais vendê-lo, desmarque \"Produto Ativo\".");
}

bool ProductSave::excluir()
{
    ClientDataset &cds = m_dm.CDS_PRODUTOS;
    QWidget *pai = m_op.pai;
    if (!cds.isOpen() || cds.isEmpty())
        return false;
    if (!Messages::ask(QStringLiteral("Deseja excluir esse produto?"), pai, true)) {
        Messages::plain(QStringLiteral("Tentativa cancelada!"), pai);
        return false;
    }
    const qint64 codigo = cds.value(QStringLiteral("COD_PROD")).toLongLong();
    const QString nome = cds.value(QStringLiteral("NOME_PROD")).toString();
    try {
        QString motivo;
        {
            qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
            motivo = motivoSemExclusao(tr, codigo);
        }
        if (!motivo.isEmpty()) {
            Messages::warning(motivo, pai);
            return false;
        }
        cds.deleteRecord();
        try {
            qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
                // checked again inside the transaction: a sale may have come in meanwhile
                if (const QString m = motivoSemExclusao(tr, codigo); !m.isEmpty())
                    throw Recusa{m, CampoProduto::Nenhum};
                const QVariantMap p{{QStringLiteral("C"), codigo}};
                qv::db::execute(tr, QStringLiteral("DELETE FROM GRADE WHERE CODPROD_GD = :C"), p);
                qv::db::execute(tr, QStringLiteral("DELETE FROM COMPOSI WHERE CODPROD_COMP = :C"), p);
                cds.applyUpdates(tr);
            });
        } catch (const Recusa &rec) {
            cds.cancelUpdates();
            cds.locate(QStringLiteral("COD_PROD"), codigo);
            Messages::warning(rec.texto, pai);
            return false;
        } catch (...) {
            cds.cancelUpdates();
            cds.locate(QStringLiteral("COD_PROD"), codigo);
            throw;
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), pai);
        return false;
    }
    log(QStringLiteral("EFETUARAM A EXCLUSÃO DO PRODUTO: "), codigo, nome);
    return true;
}

} // namespace qv::stock::products
