#include "qv/stock/orders/purchaseorder.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/purchases/purchaserows.h"

namespace qv::stock::orders {

namespace {

const QString kBlocoMarca = QStringLiteral("PRODUTOS INCLUSO");
// The percentage columns are NUMERIC(2,2), which Firebird keeps in a small integer:
// values up to 327,67 fit. 300 leaves a round limit the operator can read.
const qv::Decimal kPercentualMaximo(300);
const qv::Decimal kCem(100);

qv::Decimal dec(const QVariant &v) { return qv::stock::purchases::decimalDe(v); }

std::optional<qv::Decimal> decOpt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return dec(v);
}

QVariant var(const qv::Decimal &d) { return QVariant::fromValue(d); }
QVariant var(const std::optional<qv::Decimal> &d) { return d ? QVariant::fromValue(*d) : QVariant(); }
QVariant var(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

qv::Decimal quatro(qv::Decimal v) { return v.roundedHalfAwayFromZero(4); }

// A percentage as the notes block writes it: "10", "2,5".
QString textoPercentual(const std::optional<qv::Decimal> &p)
{
    return qv::formatFloat(QStringLiteral("0.##"), p.value_or(qv::Decimal()));
}

bool percentualValido(const std::optional<qv::Decimal> &p)
{
    return !p || (p->sign() >= 0 && *p <= kPercentualMaximo);
}

} // namespace

PurchaseOrder::PurchaseOrder(qv::db::Connection &conexao) : m_con(conexao) {}

void PurchaseOrder::marcarEdicao()
{
    if (m_estado != Estado::Vazio)
        m_editando = true;
}

void PurchaseOrder::novo(const QDate &hoje)
{
    // the key first: a database that does not answer leaves the order shown as it was
    const qint64 chave = qv::db::runInTransaction(m_con, [](qv::db::Transaction &tr) {
        return qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PEDIDO_M_ID"));
    });
    m_cab = CabecalhoPedido();
    m_linhas.clear();
    m_cab.AUTOCOD_PEDM = chave;
    m_cab.DATA_PEDM = hoje.isValid() ? hoje : QDate::currentDate();
    m_estado = Estado::Novo;
    m_editando = true;
    m_primeiraLinhaAqui = false;
    m_freteOrdem = {};
}

void PurchaseOrder::cancelar()
{
    m_cab = CabecalhoPedido();
    m_linhas.clear();
    m_estado = Estado::Vazio;
    m_editando = false;
    m_primeiraLinhaAqui = false;
}

bool PurchaseOrder::carregar(qint64 autocod)
{
    qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT * FROM PEDIDO_M WHERE AUTOCOD_PEDM = :K"),
                                     {{QStringLiteral("K"), autocod}});
    if (!r)
        return false;
    CabecalhoPedido c;
    c.AUTOCOD_PEDM = r->value(QStringLiteral("AUTOCOD_PEDM")).toLongLong();
    c.CODFOR_PEDM = r->value(QStringLiteral("CODFOR_PEDM")).toLongLong();
    c.N_PEDM = r->value(QStringLiteral("N_PEDM")).toString();
    c.PORCFRETE_PEDM = decOpt(r->value(QStringLiteral("PORCFRETE_PEDM")));
    c.TIPOFRETE_PEDM = r->value(QStringLiteral("TIPOFRETE_PEDM")).toString().trimmed();
    c.VLRFRETE_PEDM = decOpt(r->value(QStringLiteral("VLRFRETE_PEDM")));
    c.DATA_PEDM = r->value(QStringLiteral("DATA_PEDM")).toDate();
    c.NOMEFOR_PEDM = r->value(QStringLiteral("NOMEFOR_PEDM")).toString();
    c.ANOT_PEDM = r->value(QStringLiteral("ANOT_PEDM")).toString();
    c.DATA_CHEG_PEDM = r->value(QStringLiteral("DATA_CHEG_PEDM")).toDate();
    c.N_PARC_PEDM = r->value(QStringLiteral("N_PARC_PEDM")).toInt();
    c.TOTAL_PEDM = dec(r->value(QStringLiteral("TOTAL_PEDM")));
    std::vector<LinhaPedido> linhas;
    for (const QVariantMap &l :
         qv::db::selectRows(tr, QStringLiteral("SELECT * FROM PEDIDOS WHERE ID_PEDM = :K ORDER BY AUTOCOD_PED"),
                            {{QStringLiteral("K"), autocod}})) {
        LinhaPedido p;
        p.CODPROD_PED = l.value(QStringLiteral("CODPROD_PED")).toLongLong();
        p.DESCPROD_PED = l.value(QStringLiteral("DESCPROD_PED")).toString();
        p.QT_PED = dec(l.value(QStringLiteral("QT_PED")));
        p.CUST_PED = dec(l.value(QStringLiteral("CUST_PED")));
        p.CUSTF_PED = dec(l.value(QStringLiteral("CUSTF_PED")));
        p.VLR_FRETE_PED = dec(l.value(QStringLiteral("VLR_FRETE_PED")));
        p.GRADE_PED = l.value(QStringLiteral("GRADE_PED")).toLongLong();
        p.FRETE_PED = dec(l.value(QStringLiteral("FRETE_PED")));
        p.OUTROS_PED = dec(l.value(QStringLiteral("OUTROS_PED")));
        p.IPI_PED = dec(l.value(QStringLiteral("IPI_PED")));
        linhas.push_back(p);
    }
    tr.commit();
    m_cab = c;
    m_linhas = std::move(linhas);
    m_estado = Estado::Gravado;
    m_editando = false;
    m_primeiraLinhaAqui = false;
    return true;
}

qv::Decimal PurchaseOrder::total() const
{
    qv::Decimal t;
    for (const LinhaPedido &l : m_linhas)
        t += l.total();
    return t;
}

qv::Decimal PurchaseOrder::totalFrete() const
{
    qv::Decimal t;
    for (const LinhaPedido &l : m_linhas)
        t += l.VLR_FRETE_PED * l.QT_PED;
    return t;
}

CustoPedido PurchaseOrder::calcularCusto(qv::Decimal custo, const std::optional<qv::Decimal> &ipi,
                                         const std::optional<qv::Decimal> &frete,
                                         const std::optional<qv::Decimal> &outros)
{
    CustoPedido c;
    if (ipi)
        c.valorIpi = quatro(*ipi * custo / kCem);
    if (outros)
        c.valorOutros = quatro(*outros * custo / kCem);
    if (frete)
        c.valorFrete = quatro(*frete * custo / kCem);
    c.custoFinal = quatro(quatro(quatro(custo + c.valorIpi) + c.valorOutros) + c.valorFrete);
    return c;
}

CampoPedido PurchaseOrder::verificar(const ItemPedido &item, QWidget *parent)
{
    if (item.quantidade.sign() <= 0) {
        qv::Messages::plain(kMsgQuantidade, parent);
        return CampoPedido::Quantidade;
    }
    if (item.descricao.trimmed().isEmpty()) {
        qv::Messages::plain(kMsgDescricao, parent);
        return CampoPedido::Descricao;
    }
    if (item.custo.sign() <= 0) {
        qv::Messages::plain(kMsgCusto, parent);
        return CampoPedido::Custo;
    }
    if (!percentualValido(item.ipi) || !percentualValido(item.frete) || !percentualValido(item.outros)) {
        qv::Messages::plain(kMsgPercentual, parent);
        return CampoPedido::Percentual;
    }
    return CampoPedido::Nenhum;
}

QString PurchaseOrder::blocoAnotacoes(const ItemPedido &item)
{
    return QStringList{QStringLiteral("----------------------------------"), QStringLiteral("PRODUTOS INCLUSO:"),
                       textoPercentual(item.ipi) + QStringLiteral("%  IPI"),
                       textoPercentual(item.frete) + QStringLiteral("%  FRETE"),
                       textoPercentual(item.outros) + QStringLiteral("%  OUTROS CUSTOS")}
        .join(QLatin1Char('\n'));
}

CampoPedido PurchaseOrder::incluir(const ItemPedido &item, const std::vector<GradePedido> &grade, int alterar,
                                   QWidget *parent)
{
    if (m_estado == Estado::Vazio)
        return CampoPedido::Descricao;
    const CampoPedido recusa = verificar(item, parent);
    if (recusa != CampoPedido::Nenhum)
        return recusa;

    const CustoPedido custo = calcularCusto(item.custo, item.ipi, item.frete, item.outros);
    LinhaPedido base;
    base.CODPROD_PED = item.codigo;
    base.DESCPROD_PED = item.descricao.trimmed().left(70);
    base.QT_PED = item.quantidade;
    base.CUST_PED = item.custo;
    base.IPI_PED = item.ipi.value_or(qv::Decimal());
    base.OUTROS_PED = item.outros.value_or(qv::Decimal());
    base.FRETE_PED = item.frete.value_or(qv::Decimal());
    // without the cost detail the final cost is the unit cost, and no freight enters it
    base.CUSTF_PED = item.detalhar ? custo.custoFinal : item.custo;
    base.VLR_FRETE_PED = item.detalhar ? custo.valorFrete : qv::Decimal();

    if (alterar >= 0 && alterar < int(m_linhas.size())) {
        LinhaPedido &l = m_linhas[std::size_t(alterar)];
        base.GRADE_PED = l.GRADE_PED; // the grid row of the line stays
        l = base;
    } else if (!grade.empty()) {
        for (const GradePedido &g : grade) {
            if (g.quantidade.sign() <= 0)
                continue;
            LinhaPedido l = base;
            l.DESCPROD_PED = (item.descricao.trimmed() + g.DESCRICAO_GD).left(70);
            l.QT_PED = g.quantidade;
            l.GRADE_PED = g.AUTOCOD_GD;
            m_linhas.push_back(l);
        }
    } else {
        m_linhas.push_back(base);
    }

    if (!m_cab.ANOT_PEDM.contains(kBlocoMarca)) {
        m_cab.ANOT_PEDM = blocoAnotacoes(item);
        m_freteOrdem = item.frete.value_or(qv::Decimal());
        m_primeiraLinhaAqui = true;
    }
    m_editando = true;
    return CampoPedido::Nenhum;
}

QString PurchaseOrder::textoExclusaoLinha(const LinhaPedido &l)
{
    return QStringLiteral("EFETUARAM A EXCLUSÃO DO PRODUTO: ") +
           (l.CODPROD_PED > 0 ? QString::number(l.CODPROD_PED) : QString()) + QStringLiteral("  ") + l.DESCPROD_PED +
           QStringLiteral(" NA ÁREA DE PEDIDOS ");
}

bool PurchaseOrder::excluirLinha(int indice, const std::function<void(const QString &)> &gravarMonit, QWidget *parent)
{
    if (indice < 0 || indice >= int(m_linhas.size()))
        return false;
    const LinhaPedido removida = m_linhas[std::size_t(indice)];
    const std::vector<LinhaPedido> antes = m_linhas;
    const CabecalhoPedido cabAntes = m_cab;
    m_linhas.erase(m_linhas.begin() + indice);
    if (!m_editando && m_estado == Estado::Gravado) {
        try {
            m_cab.TOTAL_PEDM = total();
            aplicarFrete();
            aplicar();
        } catch (const qv::db::DbError &e) {
            m_linhas = antes;
            m_cab = cabAntes;
            qv::Messages::error(e.message(), parent);
            return false;
        }
    }
    if (gravarMonit)
        gravarMonit(textoExclusaoLinha(removida));
    return true;
}

QString PurchaseOrder::formatarNumero(const QString &digitado)
{
    QString t = digitado.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    if (!ok) // not a number: kept as typed
        return t.left(12);
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')).left(12);
}

void PurchaseOrder::aplicarFrete()
{
    const qv::Decimal frete = totalFrete();
    if (frete.sign() > 0) {
        m_cab.TIPOFRETE_PEDM = QStringLiteral("FOB");
        if (m_primeiraLinhaAqui)
            m_cab.PORCFRETE_PEDM = m_freteOrdem;
        m_cab.VLRFRETE_PEDM = frete;
    } else {
        m_cab.TIPOFRETE_PEDM = QStringLiteral("CIF");
    }
}

void PurchaseOrder::gravar(qv::db::Transaction &tr, const CabecalhoPedido &c, const std::vector<LinhaPedido> &linhas)
{
    qv::db::execute(tr,
                    QStringLiteral("UPDATE OR INSERT INTO PEDIDO_M (AUTOCOD_PEDM, CODFOR_PEDM, N_PEDM, PORCFRETE_PEDM, "
                                   "TIPOFRETE_PEDM, VLRFRETE_PEDM, DATA_PEDM, NOMEFOR_PEDM, ANOT_PEDM, DATA_CHEG_PEDM, "
                                   "N_PARC_PEDM, TOTAL_PEDM) VALUES (:K, :F, :N, :PF, :TF, :VF, :D, :NF, :A, :DC, :P, :T) "
                                   "MATCHING (AUTOCOD_PEDM)"),
                    {{QStringLiteral("K"), c.AUTOCOD_PEDM},
                     {QStringLiteral("F"), c.CODFOR_PEDM},
                     {QStringLiteral("N"), c.N_PEDM},
                     {QStringLiteral("PF"), var(c.PORCFRETE_PEDM)},
                     {QStringLiteral("TF"), c.TIPOFRETE_PEDM.isEmpty() ? QVariant() : QVariant(c.TIPOFRETE_PEDM)},
                     {QStringLiteral("VF"), var(c.VLRFRETE_PEDM)},
                     {QStringLiteral("D"), var(c.DATA_PEDM)},
                     {QStringLiteral("NF"), c.NOMEFOR_PEDM},
                     {QStringLiteral("A"), c.ANOT_PEDM},
                     {QStringLiteral("DC"), var(c.DATA_CHEG_PEDM)},
                     {QStringLiteral("P"), c.N_PARC_PEDM > 0 ? QVariant(c.N_PARC_PEDM) : QVariant()},
                     {QStringLiteral("T"), var(c.TOTAL_PEDM)}});
    qv::db::execute(tr, QStringLiteral("DELETE FROM PEDIDOS WHERE ID_PEDM = :K"), {{QStringLiteral("K"), c.AUTOCOD_PEDM}});
    for (const LinhaPedido &l : linhas)
        qv::db::execute(tr,
                        QStringLiteral("INSERT INTO PEDIDOS (ID_PEDM, CODPROD_PED, CUSTF_PED, QT_PED, DESCPROD_PED, "
                                       "CUST_PED, VLR_FRETE_PED, GRADE_PED, FRETE_PED, OUTROS_PED, IPI_PED) VALUES "
                                       "(:K, :C, :CF, :Q, :DS, :CU, :VF, :G, :FR, :OU, :IP)"),
                        {{QStringLiteral("K"), c.AUTOCOD_PEDM},
                         {QStringLiteral("C"), l.CODPROD_PED > 0 ? QVariant(l.CODPROD_PED) : QVariant()},
                         {QStringLiteral("CF"), var(l.CUSTF_PED)},
                         {QStringLiteral("Q"), var(l.QT_PED)},
                         {QStringLiteral("DS"), l.DESCPROD_PED},
                         {QStringLiteral("CU"), var(l.CUST_PED)},
                         {QStringLiteral("VF"), var(l.VLR_FRETE_PED)},
                         {QStringLiteral("G"), l.GRADE_PED > 0 ? QVariant(l.GRADE_PED) : QVariant()},
                         {QStringLiteral("FR"), var(l.FRETE_PED.roundedHalfAwayFromZero(2))},
                         {QStringLiteral("OU"), var(l.OUTROS_PED.roundedHalfAwayFromZero(2))},
                         {QStringLiteral("IP"), var(l.IPI_PED.roundedHalfAwayFromZero(2))}});
}

void PurchaseOrder::aplicar()
{
    qv::db::runInTransaction(m_con, [this](qv::db::Transaction &tr) { gravar(tr, m_cab, m_linhas); });
}

CampoPedido PurchaseOrder::salvar(QWidget *parent)
{
    if (m_estado == Estado::Vazio)
        return CampoPedido::Nenhum;
    if (m_cab.N_PARC_PEDM <= 0) {
        qv::Messages::plain(kMsgParcelas, parent);
        return CampoPedido::Parcelas;
    }
    if (m_cab.ANOT_PEDM.size() > 200) {
        qv::Messages::plain(kMsgAnotacoesLongas, parent);
        return CampoPedido::Anotacoes;
    }
    const CabecalhoPedido antes = m_cab;
    aplicarFrete();
    m_cab.TOTAL_PEDM = total();
    m_cab.N_PEDM = formatarNumero(m_cab.N_PEDM);
    try {
        aplicar();
    } catch (const qv::db::DbError &e) {
        m_cab = antes; // stays in edit with what was typed, to be saved again or cancelled
        qv::Messages::error(e.message(), parent);
        return CampoPedido::Descricao;
    }
    m_estado = Estado::Gravado;
    m_editando = false;
    qv::Messages::info(kMsgSalvo, parent);
    return CampoPedido::Nenhum;
}

bool PurchaseOrder::excluir(QWidget *parent)
{
    if (m_estado == Estado::Vazio)
        return false;
    const qint64 chave = m_cab.AUTOCOD_PEDM;
    try {
        qv::db::runInTransaction(m_con, [chave](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM PEDIDOS WHERE ID_PEDM = :K"), {{QStringLiteral("K"), chave}});
            qv::db::execute(tr, QStringLiteral("DELETE FROM PEDIDO_M WHERE AUTOCOD_PEDM = :K"),
                            {{QStringLiteral("K"), chave}});
        });
    } catch (const qv::db::DbError &) {
        qv::Messages::error(kMsgFalhaExcluir, parent);
        m_editando = false;
        return false;
    }
    cancelar();
    return true;
}

std::vector<PedidoEncontrado> PurchaseOrder::buscar(qv::db::Connection &conexao, CampoBusca campo,
                                                    const QString &texto, bool todos)
{
    QString sql = QStringLiteral("SELECT AUTOCOD_PEDM, DATA_PEDM, CODFOR_PEDM, NOMEFOR_PEDM, N_PEDM FROM PEDIDO_M");
    QVariantMap p;
    if (!todos) {
        sql += campo == CampoBusca::Fornecedor ? QStringLiteral(" WHERE NOMEFOR_PEDM STARTING WITH :T")
                                               : QStringLiteral(" WHERE N_PEDM STARTING WITH :T");
        p.insert(QStringLiteral("T"), texto.trimmed().toUpper());
    }
    sql += QStringLiteral(" ORDER BY AUTOCOD_PEDM");
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    std::vector<PedidoEncontrado> out;
    for (const QVariantMap &r : qv::db::selectRows(tr, sql, p))
        out.push_back({r.value(QStringLiteral("AUTOCOD_PEDM")).toLongLong(), r.value(QStringLiteral("DATA_PEDM")).toDate(),
                       r.value(QStringLiteral("CODFOR_PEDM")).toLongLong(), r.value(QStringLiteral("NOMEFOR_PEDM")).toString(),
                       r.value(QStringLiteral("N_PEDM")).toString()});
    tr.commit();
    return out;
}

std::optional<QString> PurchaseOrder::nomeFornecedor(qint64 codigo) const
{
    if (codigo < 1 || codigo > 2147483647)
        return std::nullopt;
    qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
                                     {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return r->value(QStringLiteral("NOME_FOR")).toString();
}

} // namespace qv::stock::orders
