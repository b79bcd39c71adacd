#include "qv/sales/quotes/orcamento.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <QSet>

namespace qv::sales::quotes {

using qv::Decimal;

const QStringList &tiposOrcamento()
{
    static const QStringList t = {kTipoProdutos, kTipoProdServ, kTipoServicos};
    return t;
}

int tagDoTipo(const QString &tipo)
{
    return int(tiposOrcamento().indexOf(tipo));
}

const QStringList &prazosEntrega()
{
    static const QStringList p = {
        QStringLiteral("1 dia útil"),     QStringLiteral("2 dias úteis"),  QStringLiteral("4 dias úteis"),
        QStringLiteral("5 dias úteis"),   QStringLiteral("7 dias úteis"),  QStringLiteral("10 dias úteis"),
        QStringLiteral("15 dias úteis"),  QStringLiteral("20 dias úteis"), QStringLiteral("25 dias úteis"),
        QStringLiteral("30 dias úteis"),  QStringLiteral("45 dias úteis"), QStringLiteral("60 dias úteis")};
    return p;
}

Paineis paineisDoTipo(const QString &tipo, int tag)
{
    int t = tagDoTipo(tipo);
    if (t < 0)
        t = (tag >= 0 && tag <= 2) ? tag : 0;
    Paineis p;
    p.tag = t;
    p.produtos = t != 2;
    p.servicos = t != 0;
    return p;
}

// ---- numbers ------------------------------------------------------------------------------------

std::optional<Decimal> lerNumero(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "1.234,5" (thousands and comma) or "2.5" (a period as the decimal point)
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(t);
}

namespace {

QString semZerosAoFim(QString s)
{
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString textoPercentual(Decimal p)
{
    return semZerosAoFim(p.roundedHalfAwayFromZero(3).toString(3));
}

QString textoQuantidade(Decimal q)
{
    return semZerosAoFim(q.toString(6));
}

bool emailValido(const QString &email)
{
    const QString e = email.trimmed();
    return e.isEmpty() || (e.contains(QLatin1Char('@')) && e.contains(QLatin1Char('.')));
}

// ---- discount blocks ----------------------------------------------------------------------------

Decimal BlocoDesconto::percentualNumero() const
{
    return lerNumero(percentual).value_or(Decimal());
}

void BlocoDesconto::percentualDigitado(const QString &texto)
{
    percentual = texto;
    valorDesconto = (subtotal * percentualNumero() / Decimal(100)).roundedHalfAwayFromZero(2);
    total = subtotal - valorDesconto;
}

void BlocoDesconto::valorDigitado(const QString &texto)
{
    valorDesconto = lerNumero(texto).value_or(Decimal()).roundedHalfAwayFromZero(2);
    // with nothing to discount from, no percentage can be worked out: it stays 0
    percentual = subtotal.isZero() ? QStringLiteral("0")
                                   : textoPercentual(valorDesconto * Decimal(100) / subtotal);
    total = subtotal - valorDesconto;
}

void BlocoDesconto::novoSubtotal(Decimal s)
{
    subtotal = s;
    const Decimal p = percentualNumero();
    if (!p.isZero())
        valorDesconto = (subtotal * p / Decimal(100)).roundedHalfAwayFromZero(2);
    else if (valorDesconto > subtotal)
        valorDesconto = Decimal();
    total = subtotal - valorDesconto;
}

void BlocoDesconto::zerar()
{
    *this = BlocoDesconto{};
}

// ---- the quote in memory ---------------------------------------------------------------------------

Orcamento Orcamento::novo(const QString &tipo, const QDate &hoje)
{
    Orcamento o;
    o.tipo = tipo;
    o.data = hoje;
    return o;
}

Decimal Orcamento::subtotalProdutos() const
{
    Decimal s;
    for (const auto &l : produtos)
        s += l.quant * l.preco;
    return s.roundedHalfAwayFromZero(2);
}

Decimal Orcamento::subtotalServicos() const
{
    Decimal s;
    for (const auto &l : servicos)
        s += l.total;
    return s;
}

void Orcamento::recalcular()
{
    blocoProdutos.novoSubtotal(subtotalProdutos());
    blocoServicos.novoSubtotal(subtotalServicos());
}

int Orcamento::incluirProduto(const ProdutoOrcamento &p, Decimal quant, Decimal preco,
                              const std::vector<LinhaGradeOrcamento> &grade)
{
    int n = 0;
    if (!p.usaGrade) {
        produtos.push_back({0, p.codigo, p.nome.left(70), quant, preco, 0});
        n = 1;
    } else {
        for (const auto &g : grade) {
            if (g.quantidade <= Decimal())
                continue;
            // a grid product without grid rows comes back as one line with no row
            const QString nome = g.autocod > 0 ? p.nome + QLatin1Char(' ') + g.descricao : p.nome;
            produtos.push_back({0, p.codigo, nome.left(70), g.quantidade, preco, g.autocod});
            ++n;
        }
    }
    blocoProdutos.novoSubtotal(subtotalProdutos());
    return n;
}

void Orcamento::incluirServico(const ServicoCatalogo &s, int quant, Decimal preco)
{
    servicos.push_back({0, s.codigo, s.descricao, quant, preco, (Decimal(quant) * preco).roundedHalfAwayFromZero(2)});
    blocoServicos.novoSubtotal(subtotalServicos());
}

// ---- database ------------------------------------------------------------------------------------

namespace {

QVariant dataOuNulo(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

Decimal dec(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Decimal();
    if (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return Decimal::fromDouble(v.toDouble(), 6).roundedHalfAwayFromZero(4);
}

int numeroNovo(qv::db::Transaction &tr)
{
    qv::db::Query q(tr, QStringLiteral("EXECUTE PROCEDURE SP_GEN_ORCA_M_ID"));
    q.execute();
    return q.value(QStringLiteral("ID")).toInt();
}

void gravarCabecalho(qv::db::Transaction &tr, const Orcamento &o, int numero)
{
    qv::db::execute(tr,
                    QStringLiteral(
                        "UPDATE OR INSERT INTO ORCA_M (COD_ORCM, CODCLI_ORCM, NOMECLI_ORCM, DATA_ORCM, OBS_ORCM, "
                        "VALIDA_ORCM, DESC_ORCM, IND_DESC_ORCM, TOTAL_G_ORCM, E_MAIL_ORCM, DESC_SERV_ORCM, "
                        "TOTAL_G_SERV_ORCM, IND_DESC_SERV_ORCM, TIPO_ORCM, PZ_ENTREGA_ORCM) VALUES (:N, :CLI, :NOME, "
                        ":DATA, :OBS, :VAL, :DESC, :IND, :TOT, :EMAIL, :DESCS, :TOTS, :INDS, :TIPO, :PZ) "
                        "MATCHING (COD_ORCM)"),
                    {{QStringLiteral("N"), numero},
                     {QStringLiteral("CLI"), o.codcli},
                     {QStringLiteral("NOME"), o.nomecli.left(60)},
                     {QStringLiteral("DATA"), dataOuNulo(o.data)},
                     {QStringLiteral("OBS"), o.obs.left(255)},
                     {QStringLiteral("VAL"), dataOuNulo(o.validade)},
                     {QStringLiteral("DESC"), o.blocoProdutos.valorDesconto.toDouble()},
                     {QStringLiteral("IND"), QVariant::fromValue(o.blocoProdutos.percentualNumero())},
                     {QStringLiteral("TOT"), o.blocoProdutos.total.toDouble()},
                     {QStringLiteral("EMAIL"), o.email.trimmed().left(90)},
                     {QStringLiteral("DESCS"), o.blocoServicos.valorDesconto.toDouble()},
                     {QStringLiteral("TOTS"), o.blocoServicos.total.toDouble()},
                     {QStringLiteral("INDS"), QVariant::fromValue(o.blocoServicos.percentualNumero())},
                     {QStringLiteral("TIPO"), o.tipo},
                     {QStringLiteral("PZ"), o.prazo.isEmpty() ? QVariant() : QVariant(o.prazo)}});
}

void gravarTotaisProdutos(qv::db::Transaction &tr, const Orcamento &o)
{
    qv::db::execute(tr,
                    QStringLiteral("UPDATE ORCA_M SET DESC_ORCM = :D, IND_DESC_ORCM = :I, TOTAL_G_ORCM = :T "
                                   "WHERE COD_ORCM = :N"),
                    {{QStringLiteral("D"), o.blocoProdutos.valorDesconto.toDouble()},
                     {QStringLiteral("I"), QVariant::fromValue(o.blocoProdutos.percentualNumero())},
                     {QStringLiteral("T"), o.blocoProdutos.total.toDouble()},
                     {QStringLiteral("N"), o.numero}});
}

} // namespace

int novoNumero(qv::db::Connection &con)
{
    return qv::db::runInTransaction(con, [](qv::db::Transaction &tr) { return numeroNovo(tr); });
}

std::optional<ProdutoOrcamento> buscarProduto(qv::db::Connection &con, const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    static const QString campos = QStringLiteral(
        "SELECT COD_PROD, NOME_PROD, USA_GRADE, PV_PRAZO_PROD, PV_PRAZOAT_PROD, ESTOQ_PROD FROM PRODUTOS WHERE ");
    std::optional<QVariantMap> r;
    bool ok = false;
    const qint64 codigo = t.toLongLong(&ok);
    if (ok && codigo > 0 && codigo <= 2147483647)
        r = qv::db::selectRow(tr, campos + QStringLiteral("COD_PROD = :C"), {{QStringLiteral("C"), codigo}});
    if (!r)
        r = qv::db::selectRow(tr, campos + QStringLiteral("CODBARRA_PROD = :C"), {{QStringLiteral("C"), t.left(60)}});
    if (!r)
        return std::nullopt;
    ProdutoOrcamento p;
    p.codigo = r->value(QStringLiteral("COD_PROD")).toInt();
    p.nome = r->value(QStringLiteral("NOME_PROD")).toString();
    p.usaGrade = r->value(QStringLiteral("USA_GRADE")).toString().trimmed() == QLatin1String("S");
    p.precoVarejo = dec(r->value(QStringLiteral("PV_PRAZO_PROD")));
    p.precoAtacado = dec(r->value(QStringLiteral("PV_PRAZOAT_PROD")));
    p.estoque = dec(r->value(QStringLiteral("ESTOQ_PROD")));
    return p;
}

std::optional<ServicoCatalogo> buscarServico(qv::db::Connection &con, const QString &texto)
{
    bool ok = false;
    const qint64 codigo = texto.trimmed().toLongLong(&ok);
    if (!ok || codigo <= 0 || codigo > 2147483647)
        return std::nullopt;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT AUTOCOD, DESC_SERV, VALOR FROM CAD_SERVICO WHERE AUTOCOD = :C"),
                                     {{QStringLiteral("C"), codigo}});
    if (!r)
        return std::nullopt;
    return ServicoCatalogo{r->value(QStringLiteral("AUTOCOD")).toInt(), r->value(QStringLiteral("DESC_SERV")).toString(),
                           dec(r->value(QStringLiteral("VALOR"))).roundedHalfAwayFromZero(2)};
}

std::optional<ClienteOrcamento> buscarCliente(qv::db::Connection &con, const QString &codigo)
{
    bool ok = false;
    const qint64 c = codigo.trimmed().toLongLong(&ok);
    if (!ok || c <= 0 || c > 2147483647)
        return std::nullopt;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_CLI, E_MAIL_CLI FROM CLIENTES WHERE COD_CLI = :C"),
                                     {{QStringLiteral("C"), c}});
    if (!r)
        return std::nullopt;
    return ClienteOrcamento{r->value(QStringLiteral("NOME_CLI")).toString(),
                            r->value(QStringLiteral("E_MAIL_CLI")).toString().trimmed()};
}

void concluir(qv::db::Connection &con, Orcamento &o)
{
    struct Resultado
    {
        int numero = 0;
        std::vector<qint64> chavesProdutos;
        std::vector<qint64> chavesServicos;
    };
    const Resultado r = qv::db::runInTransaction(con, [&o](qv::db::Transaction &tr) {
        Resultado res;
        res.numero = o.numero > 0 ? o.numero : numeroNovo(tr);
        gravarCabecalho(tr, o, res.numero);

        if (!o.produtosRemovidos.empty()) {
            qv::db::Query del(tr, QStringLiteral("DELETE FROM ORCA WHERE AUTOCOD_ORC = :A AND CODORC = :N"));
            del.bind(QStringLiteral("N"), res.numero);
            for (qint64 a : o.produtosRemovidos) {
                del.bind(QStringLiteral("A"), a);
                del.execute();
            }
        }
        qv::db::Query ins(tr, QStringLiteral("INSERT INTO ORCA (CODORC, CODPROD_ORC, PCUNT_ORC, QUT_ORC, NOMEPROD_ORC, "
                                             "GRADE_ORC) VALUES (:N, :P, :PR, :Q, :NOME, :G) RETURNING AUTOCOD_ORC"));
        std::optional<qv::db::Query> upd;
        ins.bind(QStringLiteral("N"), res.numero);
        for (const auto &l : o.produtos) {
            qv::db::Query *q = &ins;
            if (l.autocod > 0) {
                if (!upd) {
                    upd.emplace(tr, QStringLiteral("UPDATE ORCA SET CODORC = :N, CODPROD_ORC = :P, PCUNT_ORC = :PR, "
                                                   "QUT_ORC = :Q, NOMEPROD_ORC = :NOME, GRADE_ORC = :G "
                                                   "WHERE AUTOCOD_ORC = :A"));
                    upd->bind(QStringLiteral("N"), res.numero);
                }
                q = &*upd;
                q->bind(QStringLiteral("A"), l.autocod);
            }
            q->bind(QStringLiteral("P"), l.codprod);
            q->bind(QStringLiteral("PR"), l.preco.toDouble());
            q->bind(QStringLiteral("Q"), l.quant.toDouble());
            q->bind(QStringLiteral("NOME"), l.nome);
            q->bind(QStringLiteral("G"), l.grade > 0 ? QVariant(l.grade) : QVariant());
            q->execute();
            res.chavesProdutos.push_back(l.autocod > 0 ? l.autocod : q->value(0).toLongLong());
        }

        if (o.guardaServicos()) {
            bool novos = false;
            qv::db::Query sp(tr, QStringLiteral("EXECUTE PROCEDURE ORCA_SERV_INS(NULL, :C, :Q, :V, :T, :N)"));
            sp.bind(QStringLiteral("N"), res.numero);
            for (const auto &s : o.servicos) {
                if (s.autocod >= 1)
                    continue;
                sp.bind(QStringLiteral("C"), s.codserv);
                sp.bind(QStringLiteral("Q"), double(s.quant));
                sp.bind(QStringLiteral("V"), s.valor.toDouble());
                sp.bind(QStringLiteral("T"), s.total.toDouble());
                sp.execute();
                novos = true;
            }
            // the procedure gives no key back: the new rows are this quote's keys not yet
            // known, in the order they were inserted
            if (novos) {
                QSet<qint64> conhecidas;
                for (const auto &s : o.servicos)
                    if (s.autocod >= 1)
                        conhecidas.insert(s.autocod);
                qv::db::Query k(tr, QStringLiteral("SELECT AUTOCOD FROM ORCA_SERV WHERE N_ORDSV = :N ORDER BY AUTOCOD"));
                k.bind(QStringLiteral("N"), res.numero);
                std::vector<qint64> novas;
                while (k.next())
                    if (!conhecidas.contains(k.value(0).toLongLong()))
                        novas.push_back(k.value(0).toLongLong());
                size_t j = 0;
                for (const auto &s : o.servicos)
                    res.chavesServicos.push_back(s.autocod >= 1 ? s.autocod : (j < novas.size() ? novas[j++] : 0));
            }
        }
        return res;
    });
    o.numero = r.numero;
    for (size_t i = 0; i < o.produtos.size() && i < r.chavesProdutos.size(); ++i)
        o.produtos[i].autocod = r.chavesProdutos[i];
    for (size_t i = 0; i < o.servicos.size() && i < r.chavesServicos.size(); ++i)
        o.servicos[i].autocod = r.chavesServicos[i];
    o.produtosRemovidos.clear();
    o.armazenado = true;
}

void excluir(qv::db::Connection &con, int numero)
{
    qv::db::runInTransaction(con, [numero](qv::db::Transaction &tr) {
        const QVariantMap p{{QStringLiteral("N"), numero}};
        qv::db::execute(tr, QStringLiteral("DELETE FROM ORCA WHERE CODORC = :N"), p);
        qv::db::execute(tr, QStringLiteral("DELETE FROM ORCA_SERV WHERE N_ORDSV = :N"), p);
        qv::db::execute(tr, QStringLiteral("DELETE FROM ORCA_M WHERE COD_ORCM = :N"), p);
    });
}

bool removerProduto(qv::db::Connection &con, Orcamento &o, int i, bool armazenadoEmExibicao)
{
    if (i < 0 || i >= int(o.produtos.size()))
        return false;
    Orcamento novo = o;
    const LinhaProduto linha = novo.produtos[size_t(i)];
    novo.produtos.erase(novo.produtos.begin() + i);
    novo.blocoProdutos.novoSubtotal(novo.subtotalProdutos());
    if (!(armazenadoEmExibicao && o.armazenado)) {
        if (linha.autocod > 0)
            novo.produtosRemovidos.push_back(linha.autocod);
        o = std::move(novo);
        return false;
    }
    const bool apagar = qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        if (linha.autocod > 0)
            qv::db::execute(tr, QStringLiteral("DELETE FROM ORCA WHERE AUTOCOD_ORC = :A"),
                            {{QStringLiteral("A"), linha.autocod}});
        const qint64 servicos = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM ORCA_SERV WHERE N_ORDSV = :N"),
                                                    {{QStringLiteral("N"), o.numero}})
                                    .toLongLong();
        if (novo.produtos.empty() && servicos == 0 && novo.servicos.empty()) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM ORCA_M WHERE COD_ORCM = :N"), {{QStringLiteral("N"), o.numero}});
            return true;
        }
        gravarTotaisProdutos(tr, novo);
        return false;
    });
    o = std::move(novo);
    if (apagar) {
        o.armazenado = false;
        o.numero = 0;
    }
    return apagar;
}

void removerServico(qv::db::Connection &con, Orcamento &o, int i)
{
    if (i < 0 || i >= int(o.servicos.size()))
        return;
    Orcamento novo = o;
    const LinhaServico linha = novo.servicos[size_t(i)];
    novo.servicos.erase(novo.servicos.begin() + i);
    novo.blocoServicos.novoSubtotal(novo.subtotalServicos());
    if (o.armazenado && o.numero > 0) {
        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            if (linha.autocod >= 1)
                qv::db::execute(tr, QStringLiteral("DELETE FROM ORCA_SERV WHERE AUTOCOD = :A AND N_ORDSV = :N"),
                                {{QStringLiteral("A"), linha.autocod}, {QStringLiteral("N"), o.numero}});
            qv::db::execute(tr,
                            QStringLiteral("UPDATE ORCA_M SET TOTAL_G_SERV_ORCM = :T, IND_DESC_SERV_ORCM = :I, "
                                           "DESC_SERV_ORCM = :D WHERE COD_ORCM = :N"),
                            {{QStringLiteral("T"), novo.blocoServicos.total.toDouble()},
                             {QStringLiteral("I"), QVariant::fromValue(novo.blocoServicos.percentualNumero())},
                             {QStringLiteral("D"), novo.blocoServicos.valorDesconto.toDouble()},
                             {QStringLiteral("N"), o.numero}});
        });
    }
    o = std::move(novo);
}

std::optional<Orcamento> carregar(qv::db::Connection &con, int numero)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const QVariantMap p{{QStringLiteral("N"), numero}};
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT * FROM ORCA_M WHERE COD_ORCM = :N"), p);
    if (!r)
        return std::nullopt;
    Orcamento o;
    o.armazenado = true;
    o.numero = numero;
    o.codcli = r->value(QStringLiteral("CODCLI_ORCM")).toInt();
    o.nomecli = r->value(QStringLiteral("NOMECLI_ORCM")).toString();
    o.data = r->value(QStringLiteral("DATA_ORCM")).toDate();
    o.obs = r->value(QStringLiteral("OBS_ORCM")).toString();
    o.validade = r->value(QStringLiteral("VALIDA_ORCM")).toDate();
    o.email = r->value(QStringLiteral("E_MAIL_ORCM")).toString();
    o.tipo = r->value(QStringLiteral("TIPO_ORCM")).toString().trimmed();
    o.prazo = r->value(QStringLiteral("PZ_ENTREGA_ORCM")).toString().trimmed();

    qv::db::Query q(tr, QStringLiteral("SELECT * FROM ORCA WHERE CODORC = :N ORDER BY AUTOCOD_ORC"));
    q.bind(QStringLiteral("N"), numero);
    while (q.next())
        o.produtos.push_back({q.value(QStringLiteral("AUTOCOD_ORC")).toLongLong(),
                              q.value(QStringLiteral("CODPROD_ORC")).toInt(),
                              q.value(QStringLiteral("NOMEPROD_ORC")).toString(), dec(q.value(QStringLiteral("QUT_ORC"))),
                              dec(q.value(QStringLiteral("PCUNT_ORC"))), q.value(QStringLiteral("GRADE_ORC")).toLongLong()});
    qv::db::Query s(tr, QStringLiteral("SELECT O.*, CS.DESC_SERV FROM ORCA_SERV O LEFT JOIN CAD_SERVICO CS ON "
                                       "O.COD_SERV = CS.AUTOCOD WHERE N_ORDSV = :N ORDER BY O.AUTOCOD"));
    s.bind(QStringLiteral("N"), numero);
    while (s.next())
        o.servicos.push_back({s.value(QStringLiteral("AUTOCOD")).toLongLong(), s.value(QStringLiteral("COD_SERV")).toInt(),
                              s.value(QStringLiteral("DESC_SERV")).toString(),
                              int(dec(s.value(QStringLiteral("QUT_SERV"))).integerPart()),
                              dec(s.value(QStringLiteral("VALOR"))).roundedHalfAwayFromZero(2),
                              dec(s.value(QStringLiteral("TOTAL_SERV"))).roundedHalfAwayFromZero(2)});

    // the blocks as they were stored
    if (!o.tipo.isEmpty() && o.tipo != kTipoServicos) {
        auto &b = o.blocoProdutos;
        b.subtotal = o.subtotalProdutos();
        b.percentual = textoPercentual(dec(r->value(QStringLiteral("IND_DESC_ORCM"))));
        b.valorDesconto = dec(r->value(QStringLiteral("DESC_ORCM"))).roundedHalfAwayFromZero(2);
        const Decimal t = dec(r->value(QStringLiteral("TOTAL_G_ORCM"))).roundedHalfAwayFromZero(2);
        b.total = t > Decimal() ? t : Decimal();
    }
    if (!o.tipo.isEmpty() && o.tipo != kTipoProdutos) {
        auto &b = o.blocoServicos;
        b.subtotal = o.subtotalServicos();
        if (dec(r->value(QStringLiteral("DESC_SERV_ORCM"))) > Decimal()) {
            b.percentual = textoPercentual(dec(r->value(QStringLiteral("IND_DESC_SERV_ORCM"))));
            b.valorDesconto = dec(r->value(QStringLiteral("DESC_SERV_ORCM"))).roundedHalfAwayFromZero(2);
        }
        const Decimal t = dec(r->value(QStringLiteral("TOTAL_G_SERV_ORCM"))).roundedHalfAwayFromZero(2);
        b.total = t > Decimal() ? t : Decimal();
    }
    return o;
}

std::optional<std::pair<QString, QVariantMap>> sqlPesquisa(CampoPesquisa campo, const QString &texto)
{
    static const QString ordem = QStringLiteral(" ORDER BY COD_ORCM, DATA_ORCM");
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::make_pair(kSqlPesquisa + ordem, QVariantMap{});
    bool ok = false;
    switch (campo) {
    case CampoPesquisa::NomeCliente:
        return std::make_pair(kSqlPesquisa + QStringLiteral(" WHERE NOMECLI_ORCM STARTING WITH :T") + ordem,
                              QVariantMap{{QStringLiteral("T"), t.toUpper().left(60)}});
    case CampoPesquisa::Numero: {
        const qint64 n = t.toLongLong(&ok);
        if (!ok || n < 0 || n > 2147483647)
            return std::nullopt;
        return std::make_pair(kSqlPesquisa + QStringLiteral(" WHERE COD_ORCM = :T") + ordem,
                              QVariantMap{{QStringLiteral("T"), n}});
    }
    case CampoPesquisa::CodCliente: {
        const qint64 n = t.toLongLong(&ok);
        if (!ok || n < 0 || n > 2147483647)
            return std::nullopt;
        return std::make_pair(kSqlPesquisa + QStringLiteral(" WHERE CODCLI_ORCM = :T") + ordem,
                              QVariantMap{{QStringLiteral("T"), n}});
    }
    }
    return std::nullopt;
}

QList<QVariantMap> pesquisar(qv::db::Connection &con, CampoPesquisa campo, const QString &texto)
{
    const auto s = sqlPesquisa(campo, texto);
    if (!s)
        return {};
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectRows(tr, s->first, s->second);
}

} // namespace qv::sales::quotes
