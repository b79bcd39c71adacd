#include "qv/customers/serviceorders/serviceorderdraft.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

namespace qv::customers::serviceorders {

using qv::Decimal;
using qv::db::toDecimal;

const QStringList &tiposOrdem()
{
    static const QStringList t = {kTipoProdServ, kTipoServicos};
    return t;
}

const QStringList &visitas()
{
    static const QStringList v = [] {
        QStringList l{QString()};
        for (int i = 1; i <= 20; ++i)
            l << QStringLiteral("É A %1ª VISITA").arg(i);
        l << QStringLiteral("VISITA >20");
        return l;
    }();
    return v;
}

std::optional<Decimal> lerNumero(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(t);
}

QString textoNumero(Decimal v)
{
    QString s = v.roundedHalfAwayFromZero(3).toString(3);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// ---- discount blocks ------------------------------------------------------------------------

namespace {
// value of a percent of `base`, in cents
Decimal parte(Decimal base, Decimal percentual) { return (base * percentual / Decimal(100)).roundedHalfAwayFromZero(2); }
} // namespace

Decimal DescontoOrdem::percentualNumero() const { return lerNumero(percentual).value_or(Decimal()); }

void DescontoOrdem::percentualDigitado(const QString &texto)
{
    percentual = texto;
    total = subtotal - (valor = parte(subtotal, percentualNumero()));
}

void DescontoOrdem::valorDigitado(const QString &texto)
{
    valor = lerNumero(texto).value_or(Decimal()).roundedHalfAwayFromZero(2);
    total = subtotal - valor;
    // nothing to take a share of: the percent stays "0" instead of a division by zero
    percentual = subtotal > Decimal() ? textoNumero(valor * Decimal(100) / subtotal) : QStringLiteral("0");
}

void DescontoOrdem::novoSubtotal(Decimal s)
{
    subtotal = s;
    if (percentual.trimmed().isEmpty())
        percentual = QStringLiteral("0");
    if (percentual != QLatin1String("0"))
        valor = parte(subtotal, percentualNumero());
    total = percentual != QLatin1String("0") ? subtotal - valor : subtotal;
}

void DescontoOrdem::reaplicar(Decimal s)
{
    subtotal = s;
    if (!(s > Decimal())) {
        percentual = QStringLiteral("0");
        valor = Decimal();
        total = Decimal();
        return;
    }
    total = subtotal - (valor = parte(subtotal, percentualNumero()));
}

Decimal comissaoServico(Decimal indice, Decimal total, Decimal descontoPercentual)
{
    const Decimal base = indice * total / Decimal(100);
    return (base - descontoPercentual / Decimal(100) * base).roundedHalfAwayFromZero(2);
}

// ---- the order in memory ---------------------------------------------------------------------

ServiceOrderDraft ServiceOrderDraft::criar(int numero, const QDate &hoje, const QTime &agora)
{
    ServiceOrderDraft o;
    o.nova = true;
    o.registro.AUTOCOD = numero;
    o.registro.DATA_ABR = hoje;
    o.registro.HORA_ABERT = QTime(agora.hour(), agora.minute());
    return o;
}

Decimal ServiceOrderDraft::subtotalProdutos() const
{
    Decimal s;
    for (const auto &l : produtos)
        s += l.TOTAL_VD;
    return s;
}

Decimal ServiceOrderDraft::subtotalServicos() const
{
    Decimal s;
    for (const auto &l : servicos)
        s += l.TOTAL_SERV;
    return s;
}

// ---- database ---------------------------------------------------------------------------------

namespace {

Decimal dinheiro(const QVariant &v) { return toDecimal(v).roundedHalfAwayFromZero(2); }
Decimal quantidade(const QVariant &v) { return toDecimal(v).roundedHalfAwayFromZero(4); }
QString texto(const QVariant &v) { return v.toString().trimmed(); }

} // namespace

int numeroProposto(qv::db::Transaction &tr)
{
    const qint64 venda = qv::db::selectValue(tr, QStringLiteral("SELECT COALESCE(MAX(AUTOCOD_VEN), 0) FROM VENDAS")).toLongLong();
    const qint64 ordem = qv::db::selectValue(tr, QStringLiteral("SELECT COALESCE(MAX(AUTOCOD), 0) FROM ORDEM_SERV")).toLongLong();
    return int(std::max(venda, ordem) + 1);
}

int numeroProposto(qv::db::Connection &con)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const int n = numeroProposto(tr);
    tr.commit();
    return n;
}

std::vector<LinhaServicoOrdem> lerServicos(qv::db::Transaction &tr, int numero)
{
    std::vector<LinhaServicoOrdem> r;
    qv::db::Query q(tr, QStringLiteral(
        "SELECT S.AUTOCOD, S.COD_SERV, S.QUT_SERV, S.VALOR, S.TOTAL_SERV, S.COD_TEC, S.INDICE_COMISS, "
        "S.COMISSAO_SERV, S.DESC_COMISS, S.AT_SERV, CS.DESC_SERV, T.NOME_TEC FROM SERVICO S "
        "LEFT JOIN CAD_SERVICO CS ON CS.AUTOCOD = S.COD_SERV LEFT JOIN TECNICOS T ON T.AUTOCOD_TEC = S.COD_TEC "
        "WHERE S.N_ORDSV = :N ORDER BY S.COD_SERV, S.AUTOCOD"));
    q.bind(QStringLiteral("N"), numero);
    while (q.next()) {
        LinhaServicoOrdem l;
        l.AUTOCOD = q.value(0).toLongLong();
        l.COD_SERV = q.value(1).toInt();
        l.QUT_SERV = quantidade(q.value(2));
        l.VALOR = dinheiro(q.value(3));
        l.TOTAL_SERV = dinheiro(q.value(4));
        l.COD_TEC = q.value(5).toInt();
        l.INDICE_COMISS = toDecimal(q.value(6));
        l.COMISSAO_SERV = dinheiro(q.value(7));
        l.DESC_COMISS = toDecimal(q.value(8));
        l.AT_SERV = texto(q.value(9));
        l.DESC_SERV = q.value(10).toString();
        l.NOME_TEC = q.value(11).toString();
        r.push_back(l);
    }
    return r;
}

std::optional<ServiceOrderDraft> carregarOrdem(qv::db::Connection &con, int numero)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral(
        "SELECT O.*, C.NOME_CLI AS NOME_CLIENTE FROM ORDEM_SERV O LEFT JOIN CLIENTES C ON C.COD_CLI = O.CODCLI_ORD "
        "WHERE O.AUTOCOD = :N"), {{QStringLiteral("N"), numero}});
    if (!r)
        return std::nullopt;
    auto v = [&r](const char *c) { return r->value(QString::fromLatin1(c)); };
    ServiceOrderDraft o;
    RegistroOrdem &g = o.registro;
    g.AUTOCOD = numero;
    g.CODCLI_ORD = v("CODCLI_ORD").toInt();
    g.DATA_ABR = v("DATA_ABR").toDate();
    g.DATA_CON = v("DATA_CON").toDate();
    g.TIPO = texto(v("TIPO"));
    g.CONCLUIDO = texto(v("CONCLUIDO"));
    g.PROB_SERV = v("PROB_SERV").toString();
    g.SOLUC_SERV = v("SOLUC_SERV").toString();
    g.VIS_SERV = texto(v("VIS_SERV"));
    g.ID_ORD = texto(v("ID_ORD"));
    g.GARANTIA = v("GARANTIA").toString();
    g.CLIENTE_AVULSO_ORD = texto(v("CLIENTE_AVULSO_ORD"));
    g.MARCA_ORD = texto(v("MARCA_ORD"));
    g.MODELO_ORD = texto(v("MODELO_ORD"));
    g.NOMEPROD_ORD = texto(v("NOMEPROD_ORD"));
    g.OUTRASINFO_ORD = texto(v("OUTRASINFO_ORD"));
    g.CONTATO = texto(v("CONTATO"));
    g.ID_GARANTIA = v("ID_GARANTIA").isNull() ? -1 : v("ID_GARANTIA").toInt();
    g.HORA_ABERT = v("HORA_ABERT").toTime();
    g.CHECKLIST_NOME = texto(v("CHECKLIST_NOME"));
    o.concluidoArmazenado = g.CONCLUIDO;
    o.nomeCliente = g.CODCLI_ORD == 0 ? g.CLIENTE_AVULSO_ORD : v("NOME_CLIENTE").toString();
    o.numeroVenda = v("CODVEND_ORD").toInt();
    o.vendaGravada = o.numeroVenda > 0;

    qv::db::Query q(tr, QStringLiteral(
        "SELECT D.AUTOCOD_VD, D.COD_VD, D.CODPROD_VD, D.QT_VD, D.VLR_VD, D.TOTAL_VD, D.AT_ESTOQ, D.GRADE_VD, "
        "D.DESCR_GRADE, D.USA_COMPOS, D.CODBARRA_VD, P.NOME_PROD, P.UND_PROD, P.COMISSAO_AV_PROD, P.COMISSAO_AP_PROD "
        "FROM VENDAS_DET D LEFT JOIN PRODUTOS P ON P.COD_PROD = D.CODPROD_VD WHERE D.N_ORDS = :N ORDER BY D.AUTOCOD_VD"));
    q.bind(QStringLiteral("N"), numero);
    while (q.next()) {
        LinhaProdutoOrdem l;
        l.AUTOCOD_VD = q.value(0).toLongLong();
        l.CODPROD_VD = q.value(2).toInt();
        l.QT_VD = quantidade(q.value(3));
        l.VLR_VD = dinheiro(q.value(4));
        l.TOTAL_VD = dinheiro(q.value(5));
        l.AT_ESTOQ = texto(q.value(6));
        l.GRADE_VD = q.value(7).toInt();
        l.DESCR_GRADE = texto(q.value(8));
        l.USA_COMPOS = texto(q.value(9));
        l.CODBARRA_VD = texto(q.value(10));
        l.NOME_PROD_VD = q.value(11).toString();
        if (!l.DESCR_GRADE.isEmpty())
            l.NOME_PROD_VD += QLatin1Char(' ') + l.DESCR_GRADE;
        l.UND_PROD = texto(q.value(12));
        l.COMISSAO_AV_PROD = toDecimal(q.value(13));
        l.COMISSAO_AP_PROD = toDecimal(q.value(14));
        o.produtos.push_back(l);
    }
    o.servicos = lerServicos(tr, numero);
    tr.commit();

    const Decimal descProd = toDecimal(v("DESC_PROD"));
    const Decimal descServ = toDecimal(v("DESC_SERV"));
    o.descProdutos.percentual = descProd > Decimal() ? textoNumero(descProd) : QStringLiteral("0");
    o.descServicos.percentual = descServ > Decimal() ? textoNumero(descServ) : QStringLiteral("0");
    o.descProdutos.reaplicar(o.subtotalProdutos());
    o.descServicos.reaplicar(o.subtotalServicos());
    // the totals as stored
    const Decimal tp = dinheiro(v("TOTAL_PROD"));
    const Decimal ts = dinheiro(v("TOTAL_SERV"));
    o.descProdutos.total = tp > Decimal() ? tp : Decimal();
    o.descServicos.total = ts > Decimal() ? ts : Decimal();
    return o;
}

std::optional<ClienteOrdem> buscarCliente(qv::db::Connection &con, const QString &codigo)
{
    bool ok = false;
    const qlonglong n = codigo.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 2147483647)
        return std::nullopt;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_CLI, ATIVO_CLI, FONE1_CLI FROM CLIENTES WHERE COD_CLI = :C"),
                                     {{QStringLiteral("C"), int(n)}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return ClienteOrdem{r->value(QStringLiteral("NOME_CLI")).toString(),
                        texto(r->value(QStringLiteral("ATIVO_CLI"))) != QLatin1String("N"),
                        texto(r->value(QStringLiteral("FONE1_CLI")))};
}

QStringList lerMarcas(qv::db::Connection &con)
{
    QStringList r;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT NOME_MAR FROM MARCAS WHERE NOME_MAR IS NOT NULL ORDER BY NOME_MAR"));
    while (q.next())
        r << q.value(0).toString().trimmed();
    q.close();
    tr.commit();
    return r;
}

// ---- rights ------------------------------------------------------------------------------------

PermissoesOrdem lerPermissoes(qv::db::Connection &con, int codOperador)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral(
        "SELECT PERM_ALT_VEND, PERM_EXC_TROCAR, PERM_EXC_VEDIT FROM OPERADOR WHERE CODIGO = :C"),
        {{QStringLiteral("C"), codOperador}});
    tr.commit();
    PermissoesOrdem p;
    if (r) {
        p.altVenda = r->value(QStringLiteral("PERM_ALT_VEND")).toInt();
        p.excTrocar = r->value(QStringLiteral("PERM_EXC_TROCAR")).toInt();
        p.excVedit = r->value(QStringLiteral("PERM_EXC_VEDIT")).toInt();
    }
    return p;
}

DecisaoCancelar decidirCancelamento(bool novaNuncaGravada, const PermissoesOrdem &p, int autorizacaoTemp)
{
    DecisaoCancelar d;
    if (novaNuncaGravada) {
        d.permitido = true;
        return d;
    }
    const bool concedida = autorizacaoTemp == 1;
    if (p.excTrocar != 1 && !concedida) {
        d.recusa = kMsgSemPermExcTrocar;
        return d;
    }
    if (p.excVedit != 1 && !concedida) {
        d.recusa = kMsgSemPermExcVedit;
        return d;
    }
    d.permitido = true;
    d.usouAutorizacao = concedida && (p.excTrocar != 1 || p.excVedit != 1);
    return d;
}

} // namespace qv::customers::serviceorders
