#include "qv/stock/purchases/purchasedraft.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/services/rotinas.h"
#include "qv/stock/purchases/purchaserows.h"

#include <QRegularExpression>

namespace qv::stock::purchases {

namespace {

const QString kColunasProduto = QStringLiteral(
    "SELECT USA_GRADE, NOME_PROD, ESTOQ_PROD, C_EXTRA_PROD, CUST_PROD, IPI_PROD, ICMS_E_PROD, ICMS_S_PROD, "
    "FRETE_PROD, CODFOR_PROD, ML_PRAZO_PROD, COD_PROD, DESC_MAX_PROD, CUSTF_PROD, FRETE_SOBRE_CI_PROD "
    "FROM PRODUTOS WHERE ");

ProdutoCompra produtoDaLinha(const QVariantMap &r)
{
    ProdutoCompra p;
    p.COD_PROD = r.value(QStringLiteral("COD_PROD")).toLongLong();
    p.NOME_PROD = r.value(QStringLiteral("NOME_PROD")).toString();
    p.usaGrade = r.value(QStringLiteral("USA_GRADE")).toString().trimmed() == QLatin1String("S");
    p.ESTOQ_PROD = decimalDe(r.value(QStringLiteral("ESTOQ_PROD")));
    p.C_EXTRA_PROD = decimalDe(r.value(QStringLiteral("C_EXTRA_PROD")));
    p.CUST_PROD = decimalDe(r.value(QStringLiteral("CUST_PROD")));
    p.IPI_PROD = decimalDe(r.value(QStringLiteral("IPI_PROD")));
    p.FRETE_PROD = decimalDe(r.value(QStringLiteral("FRETE_PROD")));
    p.CUSTF_PROD = decimalDe(r.value(QStringLiteral("CUSTF_PROD")));
    p.CODFOR_PROD = r.value(QStringLiteral("CODFOR_PROD")).toLongLong();
    p.freteSobreCustoIpi = r.value(QStringLiteral("FRETE_SOBRE_CI_PROD")).toString().trimmed() == QLatin1String("S");
    return p;
}

LinhaCompra linhaDoItem(qint64 compra, const ProdutoCompra &p, const ItemCompra &item)
{
    LinhaCompra l;
    l.CODPROD_CD = p.COD_PROD;
    l.NOMEPROD_CD = p.NOME_PROD;
    l.QT_CD = item.quantidade;
    l.CUST_CD = item.custoUnitario;
    l.CUSTF_CD = item.custoFinal;
    l.IPI_CD = item.ipi;
    l.VLRIPI_CD = PurchaseCosting::valorIpi(item.ipi, item.custoUnitario);
    l.FRETE_CD = item.frete;
    l.C_EXTRA_CD = item.outros;
    l.DATA_VENC_CD = item.vencimento;
    l.LOTE = item.lote;
    (void)compra;
    return l;
}

} // namespace

PurchaseDraft::PurchaseDraft(qv::db::Connection &conexao) : m_con(conexao) {}

void PurchaseDraft::novo()
{
    m_cab = CabecalhoCompra();
    m_linhas.clear();
    m_estado = Estado::Nova;
}

void PurchaseDraft::limpar()
{
    m_cab = CabecalhoCompra();
    m_linhas.clear();
    m_estado = Estado::Ocioso;
}

bool PurchaseDraft::carregar(qint64 autocod)
{
    std::optional<CabecalhoCompra> cab;
    std::vector<LinhaCompra> linhas;
    qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
    cab = lerCabecalho(tr, autocod);
    if (!cab)
        return false;
    linhas = lerLinhas(tr, autocod);
    tr.commit();
    m_cab = *cab;
    m_linhas = std::move(linhas);
    m_estado = Estado::Armazenada;
    return true;
}

std::vector<LinhaCompra> PurchaseDraft::lerLinhas(qv::db::Transaction &tr, qint64 autocod)
{
    return qv::stock::purchases::lerLinhasCompra(tr, autocod);
}

TotaisCompra PurchaseDraft::totais() const
{
    TotaisCompra t;
    qv::Decimal custoF;
    for (const LinhaCompra &l : m_linhas) {
        t.totalProdutos += l.CUST_CD * l.QT_CD;
        t.ipi += l.QT_CD * l.VLRIPI_CD;
        custoF += l.CUSTF_CD * l.QT_CD;
        t.outros += l.QT_CD * l.CUST_CD * l.C_EXTRA_CD / qv::Decimal(100);
    }
    t.totalNota = t.totalProdutos + t.ipi;
    t.custoFinal = qv::ArredondaPorDecimal(2, custoF);
    return t;
}

std::optional<ProdutoCompra> PurchaseDraft::buscarProduto(const QString &texto) const
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,10}$"));
    if (inteiro.match(t).hasMatch()) {
        const qint64 codigo = t.toLongLong();
        if (codigo >= 1 && codigo <= 2147483647) {
            if (auto r = qv::db::selectRow(tr, kColunasProduto + QStringLiteral("COD_PROD = :C"),
                                           {{QStringLiteral("C"), codigo}}))
                return produtoDaLinha(*r);
        }
    }
    if (t.size() > 20) // CODBARRA_PROD's width: a longer text is no barcode
        return std::nullopt;
    if (auto r = qv::db::selectRow(tr, kColunasProduto + QStringLiteral("CODBARRA_PROD = :B"),
                                   {{QStringLiteral("B"), t}}))
        return produtoDaLinha(*r);
    return std::nullopt;
}

std::optional<QString> PurchaseDraft::nomeFornecedor(qint64 codigo) const
{
    if (codigo < 1 || codigo > 2147483647)
        return std::nullopt;
    qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
                                     {{QStringLiteral("C"), codigo}});
    if (!r)
        return std::nullopt;
    return r->value(QStringLiteral("NOME_FOR")).toString();
}

qint64 PurchaseDraft::garantirChave()
{
    if (m_cab.AUTOCOD_COM == 0)
        m_cab.AUTOCOD_COM = qv::db::runInTransaction(m_con, [](qv::db::Transaction &tr) {
            return qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_COMPRAS_ID"));
        });
    return m_cab.AUTOCOD_COM;
}

CampoCompra PurchaseDraft::adicionar(const ProdutoCompra &p, const ItemCompra &item,
                                     const std::vector<QuantidadeGrade> &grade, QWidget *parent)
{
    if (m_estado == Estado::Armazenada) {
        qv::Messages::plain(kMsgCompraArmazenada, parent);
        return CampoCompra::Codigo;
    }
    if (p.COD_PROD == 0) {
        qv::Messages::plain(kMsgInformeProduto, parent);
        return CampoCompra::Codigo;
    }
    for (const LinhaCompra &l : m_linhas)
        if (l.CODPROD_CD == p.COD_PROD) {
            qv::Messages::plain(kMsgProdutoNaLista, parent);
            return CampoCompra::Codigo;
        }
    if (item.quantidade.sign() <= 0) {
        qv::Messages::plain(kMsgSemQuantidade, parent);
        return CampoCompra::Quantidade;
    }
    if (m_estado == Estado::Ocioso)
        m_estado = Estado::Nova;
    garantirChave();
    if (!p.usaGrade || grade.empty()) {
        m_linhas.push_back(linhaDoItem(m_cab.AUTOCOD_COM, p, item));
        return CampoCompra::Nenhum;
    }
    for (const QuantidadeGrade &g : grade) {
        if (g.quantidade.sign() <= 0)
            continue;
        LinhaCompra l = linhaDoItem(m_cab.AUTOCOD_COM, p, item);
        l.NOMEPROD_CD = (p.NOME_PROD + QLatin1Char(' ') + g.DESCRICAO_GD).left(70);
        l.GRADE_CD = g.AUTOCOD_GD;
        l.QT_CD = g.quantidade;
        m_linhas.push_back(l);
    }
    return CampoCompra::Nenhum;
}

CampoCompra PurchaseDraft::alterar(int indice, const ItemCompra &item, QWidget *parent)
{
    if (indice < 0 || indice >= int(m_linhas.size()))
        return CampoCompra::Codigo;
    if (item.quantidade.sign() <= 0) {
        qv::Messages::plain(kMsgSemQuantidade, parent);
        return CampoCompra::Quantidade;
    }
    LinhaCompra nova = m_linhas[std::size_t(indice)];
    nova.QT_CD = item.quantidade;
    nova.CUST_CD = item.custoUnitario;
    nova.CUSTF_CD = item.custoFinal;
    nova.IPI_CD = item.ipi;
    nova.VLRIPI_CD = PurchaseCosting::valorIpi(item.ipi, item.custoUnitario);
    nova.FRETE_CD = item.frete;
    nova.C_EXTRA_CD = item.outros;
    nova.DATA_VENC_CD = item.vencimento;
    nova.LOTE = item.lote;
    if (m_estado != Estado::Armazenada) {
        m_linhas[std::size_t(indice)] = nova;
        return CampoCompra::Nenhum;
    }
    // a stored purchase: the line, the stock by the difference and the header at once
    std::vector<LinhaCompra> depois = m_linhas;
    depois[std::size_t(indice)] = nova;
    PurchaseDraft copia(m_con);
    copia.m_linhas = depois;
    qv::Decimal total = copia.totais().custoFinal;
    // the unpaid instalments take the difference, and the total moves by it
    const qv::Decimal diferenca = total - totais().custoFinal;
    std::vector<LinhaCompra> gravadas;
    try {
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            const auto antes = qv::db::selectRow(
                tr, QStringLiteral("SELECT QT_CD FROM COMPRAS_DET WHERE AUTOCOD_CD = :L AND CODCOMPRA_CD = :C"),
                {{QStringLiteral("L"), nova.AUTOCOD_CD}, {QStringLiteral("C"), m_cab.AUTOCOD_COM}});
            if (!antes)
                throw qv::db::DbError(QStringLiteral("O item não existe mais nesta compra (excluído em outro terminal)."));
            const qv::Decimal diferencaQt = nova.QT_CD - decimalDe(antes->value(QStringLiteral("QT_CD")));
            atualizarLinha(tr, nova);
            if (!diferencaQt.isZero())
                moverEstoque(tr, nova.CODPROD_CD, nova.GRADE_CD, diferencaQt);
            // the lines as stored now (another till may have changed the purchase meanwhile)
            gravadas = lerLinhasCompra(tr, m_cab.AUTOCOD_COM);
            if (parcelasSeguemTotal(tr, m_cab.AUTOCOD_COM, diferenca)) {
                const auto cab = lerCabecalho(tr, m_cab.AUTOCOD_COM);
                total = (cab ? cab->TOTAL_COM : m_cab.TOTAL_COM) + diferenca.roundedHalfAwayFromZero(2);
            } else {
                PurchaseDraft guardadas(m_con);
                guardadas.m_linhas = gravadas;
                total = guardadas.totais().custoFinal;
            }
            qv::db::execute(tr, QStringLiteral("UPDATE COMPRAS SET TOTAL_COM = :T WHERE AUTOCOD_COM = :C"),
                            {{QStringLiteral("T"), QVariant::fromValue(total)},
                             {QStringLiteral("C"), m_cab.AUTOCOD_COM}});
        });
    } catch (const RecusaParcelas &r) {
        qv::Messages::warning(r.mensagem, parent);
        return CampoCompra::Codigo;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), parent);
        return CampoCompra::Codigo;
    }
    m_linhas = std::move(gravadas);
    m_cab.TOTAL_COM = total;
    return CampoCompra::Nenhum;
}

void PurchaseDraft::removerLinha(int indice)
{
    if (indice >= 0 && indice < int(m_linhas.size()))
        m_linhas.erase(m_linhas.begin() + indice);
}

} // namespace qv::stock::purchases
