#include "qv/stock/reports/historicoprodutos.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/stock/control/relatorios.h"

#include <algorithm>

namespace qv::stock::reports {

using qv::report::Report;
using qv::report::SysData;

QStringList itensTipoHistorico()
{
    return {QStringLiteral("Produto"), QStringLiteral("Classe"), QStringLiteral("Subclasse"),
            QStringLiteral("Fornecedor")};
}

QList<qv::stock::control::ItemLista> itensHistorico(qv::db::Connection &c, TipoHistorico tipo)
{
    QString sql;
    switch (tipo) {
    case TipoHistorico::Classe:
        sql = QStringLiteral("SELECT AUTCOD_CLA AS COD, AUTCOD_CLA || '-' || COALESCE(NOME_CLA, '') AS TXT FROM CLASSE");
        break;
    case TipoHistorico::Subclasse:
        sql = QStringLiteral("SELECT COD_SUBCLA AS COD, COALESCE(COD_SUBCLA, '') || '-' || COALESCE(NOME_SUB, '') AS TXT "
                             "FROM SUBCLASSE");
        break;
    case TipoHistorico::Fornecedor:
        sql = QStringLiteral("SELECT AUTCOD_FOR AS COD, COALESCE(NOME_FOR, '') || '-' || AUTCOD_FOR AS TXT FROM FORNECEDOR");
        break;
    default:
        return {};
    }
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QList<qv::stock::control::ItemLista> itens;
    for (const QVariantMap &r : qv::db::selectRows(tr, sql))
        itens.append({r.value(QStringLiteral("TXT")).toString(), r.value(QStringLiteral("COD"))});
    std::stable_sort(itens.begin(), itens.end(), [](const auto &a, const auto &b) { return a.texto < b.texto; });
    return itens;
}

Periodo periodoHistorico(const std::optional<QDate> &de, const std::optional<QDate> &ate)
{
    // An empty end leaves that side of the period open, so a first date alone runs to the
    // far future instead of listing nothing.
    return {de && de->isValid() ? *de : QDate(1900, 1, 1), ate && ate->isValid() ? *ate : QDate(2100, 1, 1)};
}

QString recusaConsulta(const ConsultaHistorico &c)
{
    switch (c.tipo) {
    case TipoHistorico::Nenhum:
        return QStringLiteral("Favor informe o Tipo da Pesquisa que deseja Fazer!");
    case TipoHistorico::Produto:
        return c.chave.isNull() || c.chave.toString().trimmed().isEmpty() ? QStringLiteral("Informe o código de um produto")
                                                                        : QString();
    case TipoHistorico::Classe:
        return c.chave.isNull() ? QStringLiteral("Informe a Classe!") : QString();
    case TipoHistorico::Subclasse:
        return c.chave.isNull() ? QStringLiteral("Informe a Subclasse!") : QString();
    case TipoHistorico::Fornecedor:
        return c.chave.isNull() ? QStringLiteral("Informe o Fornecedor!") : QString();
    }
    return {};
}

namespace {

// The product condition of each kind (fixed texts; the key is :K).
QString condicaoProduto(TipoHistorico t, const QString &campoCodigo)
{
    switch (t) {
    case TipoHistorico::Produto: return campoCodigo + QStringLiteral(" = :K");
    case TipoHistorico::Classe: return QStringLiteral("P.CODCLASSE_PROD = :K");
    case TipoHistorico::Subclasse: return QStringLiteral("P.CODSUBCLA_PROD = :K");
    case TipoHistorico::Fornecedor: return QStringLiteral("P.CODFOR_PROD = :K");
    default: return QStringLiteral("1 = 0");
    }
}

QVariantMap parametros(const ConsultaHistorico &q, bool comPeriodo)
{
    QVariantMap p{{QStringLiteral("K"), q.tipo == TipoHistorico::Subclasse ? QVariant(q.chave.toString())
                                                                          : QVariant(q.chave.toLongLong())}};
    if (comPeriodo) {
        p.insert(QStringLiteral("D1"), q.periodo.de);
        p.insert(QStringLiteral("D2"), q.periodo.ate);
    }
    return p;
}

Decimal soma(const qv::db::ClientDataset &ds, const QString &campo, int casas)
{
    Decimal s;
    if (!ds.isOpen())
        return s;
    const int i = ds.fieldIndex(campo);
    if (i < 0)
        return s;
    for (int r = 0; r < ds.recordCount(); ++r)
        s += Decimal::fromDouble(ds.valueAt(r, i).toDouble(), casas);
    return s;
}

} // namespace

void abrirVendidos(qv::db::ClientDataset &ds, qv::db::Connection &c, const ConsultaHistorico &q)
{
    ds.close();
    ds.open(c,
            QStringLiteral("SELECT D.CODPROD_VD, P.NOME_PROD AS NOMEPROD_VD, D.QT_VD, "
                           "D.VLR_VD - COALESCE(D.DESC_VD, 0) AS VALOR_VENDIDO, "
                           "D.TOTAL_VD - COALESCE(D.DESC_VD, 0) AS TOTAL_VENDIDO, V.N_PED_VEN, V.DATA_VEN, "
                           "V.AUTOCOD_VEN, V.MEIO_PAGTO_VEN, P.ESTOQ_PROD "
                           "FROM VENDAS_DET D JOIN VENDAS V ON V.AUTOCOD_VEN = D.COD_VD "
                           "JOIN PRODUTOS P ON P.COD_PROD = D.CODPROD_VD "
                           "WHERE V.DATA_VEN BETWEEN :D1 AND :D2 AND ")
                + condicaoProduto(q.tipo, QStringLiteral("D.CODPROD_VD"))
                + QStringLiteral(" ORDER BY V.DATA_VEN, V.AUTOCOD_VEN, D.AUTOCOD_VD"),
            parametros(q, true));
}

void abrirComprados(qv::db::ClientDataset &ds, qv::db::Connection &c, const ConsultaHistorico &q)
{
    // a supplier's purchases are the purchases made from it, whatever their products
    const QString cond = q.tipo == TipoHistorico::Fornecedor ? QStringLiteral("C.CODFOR_COM = :K")
                                                             : condicaoProduto(q.tipo, QStringLiteral("D.CODPROD_CD"));
    ds.close();
    ds.open(c,
            QStringLiteral("SELECT C.DATAC_COM, C.N_NF_COM, C.NOMFOR_COM, D.CODPROD_CD, D.NOMEPROD_CD, D.QT_CD, "
                           "D.CUSTF_CD, D.QT_CD * D.CUSTF_CD AS TOTAL_CALC "
                           "FROM COMPRAS C JOIN COMPRAS_DET D ON D.CODCOMPRA_CD = C.AUTOCOD_COM "
                           "LEFT JOIN PRODUTOS P ON P.COD_PROD = D.CODPROD_CD "
                           "WHERE C.DATAC_COM BETWEEN :D1 AND :D2 AND ")
                + cond + QStringLiteral(" ORDER BY C.DATAC_COM, C.AUTOCOD_COM, D.AUTOCOD_CD"),
            parametros(q, true));
}

void abrirEstoque(qv::db::ClientDataset &ds, qv::db::Connection &c, const ConsultaHistorico &q)
{
    ds.close();
    ds.open(c,
            QStringLiteral("SELECT P.COD_PROD, P.NOME_PROD, P.ESTOQ_PROD FROM PRODUTOS P WHERE ")
                + condicaoProduto(q.tipo, QStringLiteral("P.COD_PROD")) + QStringLiteral(" ORDER BY P.COD_PROD"),
            parametros(q, false));
}

TotaisHistorico totaisHistorico(const qv::db::ClientDataset &vendidos, const qv::db::ClientDataset &comprados,
                                const qv::db::ClientDataset &estoque)
{
    TotaisHistorico t;
    t.vendidoValor = soma(vendidos, QStringLiteral("TOTAL_VENDIDO"), 2);
    t.vendidoQt = soma(vendidos, QStringLiteral("QT_VD"), 3);
    // each purchase line's total at cents, as the list shows it
    if (comprados.isOpen()) {
        const int q = comprados.fieldIndex(QStringLiteral("QT_CD")), cu = comprados.fieldIndex(QStringLiteral("CUSTF_CD"));
        for (int r = 0; r < comprados.recordCount(); ++r) {
            const Decimal qt = Decimal::fromDouble(comprados.valueAt(r, q).toDouble(), 3);
            t.compradoQt += qt;
            t.compradoValor += (qt * Decimal::fromDouble(comprados.valueAt(r, cu).toDouble(), 4)).roundedHalfAwayFromZero(2);
        }
    }
    t.estoque = soma(estoque, QStringLiteral("ESTOQ_PROD"), 3);
    return t;
}

ClienteDaVenda clienteDaVenda(qv::db::Connection &c, qint64 autocodVen)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT V.CLIENTE_AVULSO_VEN, C.NOME_CLI, C.END_CLI, C.COMPL_CLI, C.BAIRRO_CLI, C.CIDADE_CLI, "
                       "C.ESTADO_CLI, C.CPFCNPJ_CLI, C.FONE1_CLI, C.FONE2_CLI, C.FONE3_CLI FROM VENDAS V "
                       "LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN WHERE V.AUTOCOD_VEN = :A"),
        {{QStringLiteral("A"), autocodVen}});
    ClienteDaVenda cli;
    if (!r)
        return cli;
    auto v = [&](const char *campo) { return r->value(QString::fromLatin1(campo)).toString().trimmed(); };
    cli.achou = true;
    cli.nome = v("CLIENTE_AVULSO_VEN").isEmpty() ? v("NOME_CLI") : v("CLIENTE_AVULSO_VEN");
    cli.linhas << QStringLiteral("ENDEREÇO: ") + v("END_CLI") + QStringLiteral(" - ") + v("COMPL_CLI")
               << QStringLiteral("BAIRRO: ") + v("BAIRRO_CLI") + QStringLiteral(" CIDADE: ") + v("CIDADE_CLI")
                      + QStringLiteral(" UF: ") + v("ESTADO_CLI")
               << QStringLiteral("CPF: ") + v("CPFCNPJ_CLI")
               << QStringLiteral("FONE 1: ") + v("FONE1_CLI") + QStringLiteral(" FONE 2: ") + v("FONE2_CLI")
                      + QStringLiteral(" FONE 3: ") + v("FONE3_CLI");
    return cli;
}

namespace {

std::unique_ptr<Report> novo(const qv::db::ClientDataset &ds, const QString &titulo, const QString &sufixo,
                            const CabecalhoHistorico &c)
{
    auto r = std::make_unique<Report>(titulo);
    r->setPage(qv::report::PageSetup::a4().margins(10));
    r->setDataSource(std::make_unique<qv::stock::control::LinhasDoDataset>(ds));
    auto &ph = r->pageHeader(100);
    ph.label(0, 0, 560, 20, c.empresa).name(QStringLiteral("QRL_EMPRESA")).size(14).bold();
    ph.label(570, 0, 60, 16, QStringLiteral("Emissão:")).size(10);
    ph.sysData(630, 0, 80, 16, SysData::Date).size(10);
    ph.label(0, 24, 710, 20, QStringLiteral("Histórico de Produtos") + sufixo).size(14).bold().center();
    ph.label(0, 50, 100, 16, QStringLiteral("PESQUISA POR:")).size(10).bold();
    ph.label(100, 50, 380, 16, c.pesquisa).name(QStringLiteral("QRL_PESQUISA")).size(10).clipped();
    ph.label(480, 50, 70, 16, QStringLiteral("PERÍODO:")).size(10).bold();
    ph.label(550, 50, 160, 16, c.periodo).name(QStringLiteral("QRL_PERIODO")).size(10);
    ph.shape(0, 98, 710, 1, qv::report::Shape::HorizontalLine);
    auto &pf = r->pageFooter(20);
    pf.sysData(600, 2, 110, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(10).alignRight();
    return r;
}

} // namespace

std::unique_ptr<Report> QRP_HISTVENDIDO(const qv::db::ClientDataset &ds, const CabecalhoHistorico &c)
{
    auto r = novo(ds, QStringLiteral("Histórico de produtos Vendido"), QStringLiteral(" - Produto Vendidos"), c);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 78, 75, 16, QStringLiteral("   DATA")).size(10).bold();
    ph.label(75, 78, 55, 16, QStringLiteral("PEDIDO")).size(10).bold();
    ph.label(130, 78, 55, 16, QStringLiteral("CÓDIGO")).size(10).bold();
    ph.label(185, 78, 265, 16, QStringLiteral("PRODUTO")).size(10).bold();
    ph.label(450, 78, 60, 16, QStringLiteral("QT")).size(10).bold().alignRight();
    ph.label(510, 78, 100, 16, QStringLiteral("Vlr. Vendido")).size(10).bold().alignRight();
    ph.label(610, 78, 100, 16, QStringLiteral("TOTAL")).size(10).bold().alignRight();
    auto &d = r->detail(15);
    d.field(0, 0, 75, 15, QStringLiteral("DATA_VEN")).size(10);
    d.field(75, 0, 55, 15, QStringLiteral("N_PED_VEN")).mask(QStringLiteral("#00000")).size(10);
    d.field(130, 0, 55, 15, QStringLiteral("CODPROD_VD")).mask(QStringLiteral("#00000")).size(10);
    d.field(185, 0, 265, 15, QStringLiteral("NOMEPROD_VD")).size(10).clipped();
    d.field(450, 0, 60, 15, QStringLiteral("QT_VD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.field(510, 0, 100, 15, QStringLiteral("VALOR_VENDIDO")).mask(QStringLiteral("R$ #,##0.00")).size(10).alignRight();
    d.field(610, 0, 100, 15, QStringLiteral("TOTAL_VENDIDO")).mask(QStringLiteral("R$ #,##0.00")).size(10).alignRight();
    auto &s = r->summary(24);
    s.label(450, 4, 100, 16, QStringLiteral("TOTAL..:")).size(11).bold();
    s.label(550, 4, 160, 16, c.total).name(QStringLiteral("QRL_TOTAL")).size(11).bold().alignRight();
    return r;
}

std::unique_ptr<Report> QRP_HISTCOMPRADO(const qv::db::ClientDataset &ds, const CabecalhoHistorico &c)
{
    auto r = novo(ds, QStringLiteral("Histórico de produtos Comprado"), QStringLiteral(" - Produtos Comprados"), c);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 78, 70, 16, QStringLiteral("DATA")).size(10).bold();
    ph.label(70, 78, 50, 16, QStringLiteral("CÓD.")).size(10).bold();
    ph.label(120, 78, 220, 16, QStringLiteral("PRODUTO")).size(10).bold();
    ph.label(340, 78, 50, 16, QStringLiteral("QT")).size(10).bold().alignRight();
    ph.label(390, 78, 85, 16, QStringLiteral("Custo Final")).size(10).bold().alignRight();
    ph.label(475, 78, 90, 16, QStringLiteral("TOTAL")).size(10).bold().alignRight();
    ph.label(575, 78, 135, 16, QStringLiteral("FORNECEDOR")).size(10).bold();
    auto &d = r->detail(15);
    d.field(0, 0, 70, 15, QStringLiteral("DATAC_COM")).size(10);
    d.field(70, 0, 50, 15, QStringLiteral("CODPROD_CD")).mask(QStringLiteral("#00000")).size(10);
    d.field(120, 0, 220, 15, QStringLiteral("NOMEPROD_CD")).size(10).clipped();
    d.field(340, 0, 50, 15, QStringLiteral("QT_CD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    d.field(390, 0, 85, 15, QStringLiteral("CUSTF_CD")).mask(QStringLiteral("R$ #,##0.00")).size(10).alignRight();
    d.field(475, 0, 90, 15, QStringLiteral("TOTAL_CALC")).mask(QStringLiteral("R$ #,##0.00")).size(10).alignRight();
    d.field(575, 0, 135, 15, QStringLiteral("NOMFOR_COM")).size(10).clipped();
    auto &s = r->summary(24);
    s.label(390, 4, 85, 16, QStringLiteral("TOTAL..:")).size(11).bold();
    s.label(475, 4, 160, 16, c.total).name(QStringLiteral("QRL_TOTAL")).size(11).bold();
    return r;
}

std::unique_ptr<Report> QRP_HISTESTOQ(const qv::db::ClientDataset &ds, const CabecalhoHistorico &c)
{
    auto r = novo(ds, QStringLiteral("Histórico de produtos em Estoque"), QStringLiteral(" - em Estoque"), c);
    auto &ph = *r->pageHeaderBand();
    ph.label(0, 78, 70, 16, QStringLiteral("CÓDIGO")).size(10).bold();
    ph.label(70, 78, 480, 16, QStringLiteral("PRODUTO")).size(10).bold();
    ph.label(550, 78, 100, 16, QStringLiteral("ESTOQ.")).size(10).bold().alignRight();
    auto &d = r->detail(15);
    d.field(0, 0, 70, 15, QStringLiteral("COD_PROD")).mask(QStringLiteral("#00000")).size(10);
    d.field(70, 0, 480, 15, QStringLiteral("NOME_PROD")).size(10).clipped();
    d.field(550, 0, 100, 15, QStringLiteral("ESTOQ_PROD")).mask(QStringLiteral("#,##0.###")).size(10).alignRight();
    auto &s = r->summary(24);
    s.label(400, 4, 150, 16, QStringLiteral("Saldo Total Estoque:")).size(11).bold();
    s.label(550, 4, 100, 16, c.total).name(QStringLiteral("QRL_TOTAL")).size(11).bold().alignRight();
    return r;
}

} // namespace qv::stock::reports
