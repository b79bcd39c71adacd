#include "qv/finance/cash/cashbook.h"

#include "qv/datamodule/pix.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/maiusculas.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/operators/operatorsession.h"

namespace qv::finance::cash {

namespace {

QVariant dinheiro(qv::Money v)
{
    return v.roundedHalfAwayFromZero(2).toDouble();
}

qv::Money somaDe(const QVariantMap &r, const char *campo)
{
    const QVariant v = r.value(QString::fromLatin1(campo));
    return v.isNull() ? qv::Money() : v.value<qv::Decimal>();
}

} // namespace

const QStringList &especiesCaixa()
{
    static const QStringList l = {QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), QStringLiteral("Cartão"),
                                  QStringLiteral("Din/chq"),  QStringLiteral("Din/cart"), QStringLiteral("PIX")};
    return l;
}

int codigoDoFiltro(const QString &item)
{
    const int i = item.indexOf(QLatin1Char('-'));
    return i < 0 ? 0 : item.left(i).trimmed().toInt();
}

CashBook::CashBook(qv::datamodule::TDM &dm, qv::operators::OperatorSession &operador, int cfgMon)
    : m_dm(dm), m_op(operador), m_cfgMon(cfgMon)
{
    m_lista.setObjectName(QStringLiteral("CDS_CAIXA"));
}

FigurasCaixa CashBook::totalizar(const FiltroCaixa &f)
{
    const int k = f.todos ? 0 : f.codOperador;
    const int nivel = m_op.NivelOperador;
    QString where = QStringLiteral(" WHERE C.DT_CAIXA = :D AND C.TOTAL_PG > 0");
    QVariantMap p{{QStringLiteral("D"), f.dia}};
    if (f.semPix)
        where += QStringLiteral(" AND C.ESPECIE <> 'PIX'");
    if (!(f.todos && nivel >= 1 && nivel <= 3)) {
        where += QStringLiteral(" AND C.COD_OPER = :K");
        p.insert(QStringLiteral("K"), k);
    }
    m_lista.close();
    m_lista.setCommandText(QStringLiteral("SELECT C.SEQ, C.DT_CAIXA, C.COD_CLI, C.DT_MOV, C.DESCRICAO, C.DOC_ORIG, "
                                          "C.VALOR, C.ESPECIE, C.TIPO, C.COD_OPER, C.TOTAL_PG, C.CATEGORIA, "
                                          "G.NOME_CAT FROM CAIXA C LEFT JOIN CATEGORIA_DESP G ON G.AUTOCOD = "
                                          "C.CATEGORIA")
                           + where + QStringLiteral(" ORDER BY C.SEQ"));
    m_lista.setParams(p);
    m_lista.open(m_dm.CONEX);

    // the four sums of the day in one reading; "Permuta" is never summed, PIX credits
    // only without "Calcular sem PIX/Transf"
    const QString pix = f.semPix ? QStringLiteral(" AND ESPECIE <> 'PIX'") : QString();
    const auto soma = [&](const QString &oper, const char *tipo, const QString &extra) {
        return QStringLiteral("SUM(CASE WHEN %1 AND TIPO = '%2' AND ESPECIE <> 'Permuta'%3 "
                              "THEN CAST(TOTAL_PG AS NUMERIC(18,2)) END)")
            .arg(oper, QString::fromLatin1(tipo), extra);
    };
    const QString sql = QStringLiteral("SELECT %1 AS CK, %2 AS DK, %3 AS CO, %4 AS DO_ FROM CAIXA WHERE DT_CAIXA = :D")
                            .arg(soma(QStringLiteral("COD_OPER = :K"), "C", pix),
                                 soma(QStringLiteral("COD_OPER = :K"), "D", QString()),
                                 soma(QStringLiteral("COD_OPER <> :K"), "C", pix),
                                 soma(QStringLiteral("COD_OPER <> :K"), "D", QString()));
    qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, sql, {{QStringLiteral("D"), f.dia}, {QStringLiteral("K"), k}});
    const QVariantMap linha = r ? *r : QVariantMap();
    const qv::Money ck = somaDe(linha, "CK"), dk = somaDe(linha, "DK");
    const qv::Money co = somaDe(linha, "CO"), dout = somaDe(linha, "DO_");
    FigurasCaixa fig;
    if (f.todos) {
        fig.credito = co;
        fig.debito = dout;
    } else {
        fig.credito = ck;
        fig.debito = dk;
        fig.saldoOperador = ck - dk;
        fig.saldoOutros = co - dout;
    }
    fig.saldoTotal = (ck - dk) + (co - dout);
    return fig;
}

bool CashBook::podeEscolherOperador() const
{
    return m_op.PermMovCaixaOutro == 1 || m_op.AutTempAcesso == 1;
}

bool CashBook::podeMexerNoCaixaDe(int codOperador) const
{
    return codOperador == m_op.CodOperador || m_op.PermMovCaixaOutro == 1;
}

bool CashBook::podeExcluir() const
{
    return m_op.NivelOperador == 1 || m_op.NivelOperador == 2 || m_op.AutorizacaoTemp == 1;
}

std::optional<Recusa> CashBook::verificar(int codFiltro, const Lancamento &l) const
{
    if (!podeMexerNoCaixaDe(codFiltro))
        return Recusa{kOutrosOperadores, CampoLancamento::Nenhum};
    if (l.descricao.trimmed().isEmpty() || l.valor.isZero())
        return Recusa{QString(), CampoLancamento::Descricao};
    if (l.categoria.trimmed().isEmpty())
        return Recusa{kInformeCategoria, CampoLancamento::Categoria};
    if (l.tipo.trimmed().isEmpty())
        return Recusa{kInformeTipo, CampoLancamento::Tipo};
    return std::nullopt;
}

std::optional<int> CashBook::categoriaPorNome(const QString &nome)
{
    qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
    const QVariant v = qv::db::selectValue(
        tr, QStringLiteral("SELECT FIRST 1 AUTOCOD FROM CATEGORIA_DESP WHERE NOME_CAT = :N ORDER BY USO DESC, AUTOCOD"),
        {{QStringLiteral("N"), nome.trimmed()}});
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

void CashBook::gravarCaixa(qv::db::Transaction &tr, const QVariantList &params)
{
    qv::datamodule::TDM::executarProcedimento(tr, QStringLiteral("CAIXA_INS"), params);
}

namespace {

void gravarPixDoCaixa(qv::db::Transaction &tr, const Lancamento &l, int operador, const QDateTime &agora)
{
    qv::datamodule::PixMovement m;
    m.pedVend = 0;
    m.tipo = QStringLiteral("PIX");
    m.data = agora.date();
    m.hora = agora.time();
    m.valor = l.valor;
    m.codOperador = operador;
    m.gerouVia = QStringLiteral("CX");
    m.obs = QStringLiteral("VIA CAIXA");
    qv::datamodule::TDM::GravarPix(tr, m);
}

// The last day before `dia` with a cash row. Looked for in the week before, then in
// wider windows, so that the date index reads a few thousand rows rather than every
// earlier row of the book (MAX over an ascending index walks the whole range).
QDate ultimoDiaAntes(qv::db::Transaction &tr, const QDate &dia)
{
    const QVariant primeiro = qv::db::selectValue(tr, QStringLiteral("SELECT MIN(DT_CAIXA) FROM CAIXA"));
    if (primeiro.isNull() || primeiro.toDate() >= dia)
        return {};
    for (int janela : {7, 62, 400, 0}) {
        const QDate de = janela ? dia.addDays(-janela) : primeiro.toDate();
        const QVariant v = qv::db::selectValue(
            tr, QStringLiteral("SELECT MAX(DT_CAIXA) FROM CAIXA WHERE DT_CAIXA >= :DE AND DT_CAIXA < :D"),
            {{QStringLiteral("DE"), de}, {QStringLiteral("D"), dia}});
        if (!v.isNull())
            return v.toDate();
    }
    return {};
}

} // namespace

int CashBook::incluir(const QDate &dia, const Lancamento &l, int categoria, const QDateTime &agora)
{
    const QString doc = qv::ui::maiusculas(l.categoria.trimmed()) == kCategoriaSaldoAnterior ? kSldAnt : QString();
    return qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
        const int seq = int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_CAIXA_ID")));
        if (l.especie == QLatin1String("PIX"))
            gravarPixDoCaixa(tr, l, m_op.CodOperador, agora);
        gravarCaixa(tr, {seq, dia, 0, dia, l.descricao.left(75), doc, dinheiro(l.valor), dinheiro(l.valor), l.especie,
                         categoria, l.tipo, m_op.CodOperador});
        return seq;
    });
}

void CashBook::alterar(int seq, const QDate &dia, const Lancamento &l, std::optional<int> categoria,
                       const QDateTime &agora)
{
    qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
        const auto r = qv::db::selectRow(
            tr, QStringLiteral("SELECT COD_CLI, DOC_ORIG, CATEGORIA, COD_OPER FROM CAIXA WHERE SEQ = :S"),
            {{QStringLiteral("S"), seq}});
        if (!r)
            throw qv::db::DbError(QStringLiteral("O lançamento não existe mais no caixa (outra estação o excluiu)."));
        if (l.especie == QLatin1String("PIX"))
            gravarPixDoCaixa(tr, l, m_op.CodOperador, agora);
        gravarCaixa(tr, {seq, dia, r->value(QStringLiteral("COD_CLI")), dia, l.descricao.left(75),
                         r->value(QStringLiteral("DOC_ORIG")), dinheiro(l.valor), dinheiro(l.valor), l.especie,
                         categoria ? QVariant(*categoria) : r->value(QStringLiteral("CATEGORIA")), l.tipo,
                         r->value(QStringLiteral("COD_OPER"))});
    });
}

void CashBook::mudarData(int seq, const QDate &novaData)
{
    qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
        const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT * FROM CAIXA WHERE SEQ = :S"),
                                         {{QStringLiteral("S"), seq}});
        if (!r)
            throw qv::db::DbError(QStringLiteral("O lançamento não existe mais no caixa (outra estação o excluiu)."));
        const auto v = [&](const char *c) { return r->value(QString::fromLatin1(c)); };
        gravarCaixa(tr, {seq, novaData, v("COD_CLI"), novaData, v("DESCRICAO"), v("DOC_ORIG"), v("VALOR"),
                         v("TOTAL_PG"), v("ESPECIE"), v("CATEGORIA"), v("TIPO"), v("COD_OPER")});
    });
}

bool CashBook::excluir(int seq)
{
    return qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
        const QString especie =
            qv::db::selectValue(tr, QStringLiteral("SELECT ESPECIE FROM CAIXA WHERE SEQ = :S"),
                                {{QStringLiteral("S"), seq}})
                .toString();
        qv::db::execute(tr, QStringLiteral("DELETE FROM CAIXA WHERE SEQ = :S"), {{QStringLiteral("S"), seq}});
        return especie == QLatin1String("PIX");
    });
}

ResultadoSaldo CashBook::incluirSaldoAnterior(const QDate &dia)
{
    return qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) -> ResultadoSaldo {
        // two tills pressing at once: the second waits here for the first, then finds the
        // row the first wrote and rewrites it instead of adding another
        qv::db::execute(tr, QStringLiteral("UPDATE CATEGORIA_DESP SET USO = USO WHERE AUTOCOD = :C"),
                        {{QStringLiteral("C"), kCodCategoriaSaldoAnterior}});
        const QDate p = ultimoDiaAntes(tr, dia);
        if (!p.isValid())
            return {kSemMovimento, false};
        const QVariant b = qv::db::selectValue(
            tr,
            QStringLiteral("SELECT SUM(CASE WHEN TIPO = 'C' THEN CAST(TOTAL_PG AS NUMERIC(18,2)) "
                           "WHEN TIPO = 'D' THEN -CAST(TOTAL_PG AS NUMERIC(18,2)) ELSE 0 END) FROM CAIXA "
                           "WHERE DT_CAIXA = :P"),
            {{QStringLiteral("P"), p}});
        const qv::Money saldo = b.isNull() ? qv::Money() : b.value<qv::Decimal>();
        if (saldo.isZero())
            return {kSaldoZero, false};
        const auto anterior = qv::db::selectRow(
            tr, QStringLiteral("SELECT FIRST 1 SEQ, COD_OPER FROM CAIXA WHERE DT_CAIXA = :D AND DOC_ORIG = 'SLD_ANT' "
                               "ORDER BY SEQ"),
            {{QStringLiteral("D"), dia}});
        const int seq = anterior ? anterior->value(QStringLiteral("SEQ")).toInt()
                                 : int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_CAIXA_ID")));
        const QString descricao = QStringLiteral("****** SALDO ANTERIOR ( DIA: ") + p.toString(QStringLiteral("dd/MM/yy"))
                                  + QStringLiteral(" ) ******");
        gravarCaixa(tr, {seq, dia, 0, dia, descricao, kSldAnt, dinheiro(saldo.sign() >= 0 ? saldo : qv::Money()),
                         dinheiro(saldo), QStringLiteral("Dinheiro"), kCodCategoriaSaldoAnterior, QStringLiteral("C"),
                         m_op.CodOperador});
        if (anterior)
            return {kSaldoAtualizado.arg(anterior->value(QStringLiteral("COD_OPER")).toString()), true};
        return {kSaldoIncluido, true};
    });
}

void CashBook::log(const QString &texto)
{
    if (m_cfgMon == 1)
        m_dm.GravarMonit(texto, m_op.CodOperador);
}

} // namespace qv::finance::cash
