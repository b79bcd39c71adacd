#include "qv/maintenance/queries/consultatecnica.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <QRegularExpression>

namespace qv::maintenance::queries {

using qv::db::StatementType;

namespace {

// The database's own key (the one that turns stored passwords back) never leaves it here.
bool tocaChaveProtecao(const QString &texto)
{
    static const QRegularExpression re(QStringLiteral("(^|[^A-Z0-9_$])CHAVE_PROTECAO([^A-Z0-9_$]|$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(texto).hasMatch();
}

QVariant nulo(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant nulo(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

const QStringList &tabelasConsulta()
{
    static const QStringList t = {
        QStringLiteral("BANCOS"),    QStringLiteral("CAD_SERVICO"),    QStringLiteral("CAIXA"),
        QStringLiteral("CARTOES"),   QStringLiteral("CATEGORIA_DESP"), QStringLiteral("CLASSE"),
        QStringLiteral("CLIENTES"),  QStringLiteral("COMPRAS"),        QStringLiteral("COMPRAS_DET"),
        QStringLiteral("CTL_CARTAO"), QStringLiteral("FUNCIONARIO"),   QStringLiteral("OPER_ACESSOS"),
        QStringLiteral("ORCA"),      QStringLiteral("ORCA_M"),         QStringLiteral("ORDEM_SERV"),
        QStringLiteral("PAGAR"),     QStringLiteral("PAGTO_FUNC"),     QStringLiteral("PAGTO_FUNC_DET"),
        QStringLiteral("PEDIDO_M"),  QStringLiteral("PEDIDOS"),        QStringLiteral("PRODUTOS"),
        QStringLiteral("RECEBER"),   QStringLiteral("SERVICO"),        QStringLiteral("SUBCLASSE"),
        QStringLiteral("VENDAS"),    QStringLiteral("VENDAS_DET")};
    return t;
}

QString nomeTipoCampo(const qv::db::ColumnInfo &c)
{
    using qv::db::FieldType;
    switch (c.type) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Integer:
        if (c.size == 2) return QStringLiteral("Smallint");
        if (c.size == 4) return QStringLiteral("Inteiro");
        return QStringLiteral("Desconhecido"); // 64-bit integer
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Double: return QStringLiteral("Float");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::Decimal: return QStringLiteral("Numeric");
    case FieldType::Text: return QStringLiteral("Memo");
    case FieldType::Binary: return QStringLiteral("Blob");
    default: return QStringLiteral("Desconhecido"); // CHAR, TIMESTAMP and the rest
    }
}

QString linhaCampo(const qv::db::ColumnInfo &c)
{
    return c.name.leftJustified(20, QLatin1Char(' ')) + nomeTipoCampo(c);
}

QList<qv::db::ColumnInfo> camposDaTabela(qv::db::Connection &c, const QString &tabela)
{
    if (!tabelasConsulta().contains(tabela))
        return {};
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT * FROM ") + tabela);
    QList<qv::db::ColumnInfo> campos;
    for (int i = 0; i < q.columnCount(); ++i)
        campos << q.column(i);
    return campos;
}

QString sqlComCampo(const QString &sqlAtual, const QString &campo)
{
    const QString maiusculo = sqlAtual.toUpper();
    if (!maiusculo.contains(QLatin1String("SELECT")))
        return QStringLiteral("SELECT ") + campo + QLatin1Char(' ');
    QString texto;
    for (const QString &linha : sqlAtual.split(QLatin1Char('\n')))
        texto += linha + QLatin1Char('\n');
    if (!maiusculo.contains(QLatin1String("WHERE")))
        texto += QLatin1Char(',');
    return texto + campo + QLatin1Char(' ');
}

std::optional<qv::Decimal> totalizar(const qv::db::ClientDataset &ds, const QString &campo)
{
    qv::Decimal soma;
    if (!ds.isOpen())
        return soma;
    const int f = ds.fieldIndex(campo);
    if (f < 0)
        return std::nullopt;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant v = ds.valueAt(r, f);
        if (v.isNull())
            continue;
        if (v.canConvert<qv::Decimal>() && v.metaType() == QMetaType::fromType<qv::Decimal>()) {
            soma += v.value<qv::Decimal>();
            continue;
        }
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UInt:
        case QMetaType::ULongLong: case QMetaType::Bool:
            soma += qv::Decimal(v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            soma += qv::Decimal::fromDouble(v.toDouble());
            break;
        case QMetaType::QString: {
            // a text field sums when its text is a number ("12,50" or "12.50")
            QString t = v.toString().trimmed();
            if (t.isEmpty())
                continue;
            std::optional<qv::Decimal> d = qv::Decimal::parse(t);
            if (!d)
                d = qv::Decimal::parse(t.replace(QLatin1Char(','), QLatin1Char('.')));
            if (!d)
                return std::nullopt;
            soma += *d;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return soma;
}

QString formatoTotal(const qv::Decimal &valor) { return qv::formatNumber(valor, 2); }

ConsultaTecnica::ConsultaTecnica(qv::db::Connection &c, std::function<void(const QString &)> gravarMonit)
    : m_c(c), m_monit(std::move(gravarMonit))
{
}

Classificacao ConsultaTecnica::classificar(const QString &sql)
{
    qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, sql);
    Classificacao k;
    k.tipo = q.statementType();
    k.consulta = k.tipo == StatementType::Select;
    k.controleTransacao = k.tipo == StatementType::TransactionControl;
    k.comParametros = !q.parameterNames().isEmpty();
    // EXECUTE STATEMENT runs a text built while it runs, which no plan shows: the key table
    // could be reached through it unseen
    static const QRegularExpression dinamico(QStringLiteral("EXECUTE\\s+STATEMENT"), QRegularExpression::CaseInsensitiveOption);
    k.protegido = tocaChaveProtecao(sql) || tocaChaveProtecao(q.plan(true)) || dinamico.match(sql).hasMatch();
    return k;
}

ResultadoExecucao ConsultaTecnica::executar(const QString &sql, bool liberado, const std::function<bool()> &confirmar,
                                            qv::db::ClientDataset &destino)
{
    ResultadoExecucao r;
    if (sql.trimmed().isEmpty()) {
        r.mensagem = kSemComando;
        return r;
    }
    const auto falha = [&](const qv::db::DbError &e) {
        r.desfecho = Desfecho::Falhou;
        r.mensagem = kFalhaComando + QStringLiteral("\r\r") + e.message();
        return r;
    };
    const auto recusa = [&](const QString &texto) {
        r.desfecho = Desfecho::Recusado;
        r.mensagem = texto;
        return r;
    };
    Classificacao k;
    try {
        k = classificar(sql);
    } catch (const qv::db::DbError &e) {
        destino.close();
        return falha(e);
    }
    if (k.protegido)
        return recusa(kSemPermissao);
    if (k.controleTransacao)
        return recusa(kControleTransacao);
    if (k.comParametros)
        return recusa(kComParametros);
    if (k.consulta) {
        destino.close();
        try {
            destino.open(m_c, sql);
        } catch (const qv::db::DbError &e) {
            destino.close();
            return falha(e);
        }
        r.desfecho = Desfecho::Aberto;
        return r;
    }
    if (!liberado)
        return recusa(kSemPermissao);
    destino.close();
    if (confirmar && !confirmar()) {
        r.desfecho = Desfecho::Cancelado;
        return r;
    }
    try {
        qv::db::Transaction tr(m_c);
        qv::db::Query q(tr, sql);
        q.execute();
        if (q.isSelect())
            while (q.next()) {} // an EXECUTE BLOCK that returns rows runs as they are read
        r.linhas = q.affectedCounts();
        tr.commit();
    } catch (const qv::db::DbError &e) {
        return falha(e);
    }
    r.desfecho = Desfecho::Executado;
    const bool atualiza = k.tipo == StatementType::Update || k.tipo == StatementType::UpdateOrInsert
        || k.tipo == StatementType::Merge;
    const bool insere = k.tipo == StatementType::Insert || k.tipo == StatementType::UpdateOrInsert
        || k.tipo == StatementType::Merge;
    const bool exclui = k.tipo == StatementType::Delete || (k.tipo == StatementType::Merge && r.linhas.deleted > 0);
    if (atualiza)
        r.contagens << QString::number(r.linhas.updated) + QStringLiteral(" Registro(s) Atualizado(s) com Sucesso!");
    if (exclui)
        r.contagens << QString::number(r.linhas.deleted) + QStringLiteral(" Registro(s) Excluído(s) com Sucesso!");
    if (insere)
        r.contagens << QString::number(r.linhas.inserted) + QStringLiteral(" Registro(s) Inserido(s) com Sucesso!");
    if (r.contagens.isEmpty())
        r.contagens << kExecutadoSucesso;
    if (m_monit)
        m_monit(kPrefixoMonit + sql.simplified().left(200));
    return r;
}

// ---- saved queries ----------------------------------------------------------------------

void ConsultaGravada::aplicarPosicoesPadrao()
{
    for (int i = 0; i < 12; ++i)
        if (!colunas[size_t(i)].largura) {
            colunas[size_t(i)].posicao = kPosicoesPadrao[size_t(i)];
            colunas[size_t(i)].largura = kLargurasPadrao[size_t(i)];
        }
}

void ConsultaGravada::limparColunasSemCampo(const QStringList &campos)
{
    for (ColunaRelatorio &c : colunas)
        if (c.campo.isEmpty() || !campos.contains(c.campo)) {
            c = ColunaRelatorio{};
        }
}

namespace {

ConsultaGravada lerLinha(const QVariantMap &m)
{
    const auto s = [&](const QString &n) { return m.value(n).toString(); };
    const auto i = [&](const QString &n) -> std::optional<int> {
        const QVariant v = m.value(n);
        return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
    };
    ConsultaGravada g;
    g.id = m.value(QStringLiteral("AUTCOD_CT")).toInt();
    g.titulo = s(QStringLiteral("TITULO_SQL"));
    g.sql = s(QStringLiteral("SQL"));
    for (int n = 1; n <= 3; ++n) {
        g.campoTotal[size_t(n - 1)] = s(QStringLiteral("CAMPOTOTAL%1").arg(n));
        g.tituloTotal[size_t(n - 1)] = s(QStringLiteral("TIT_TOTAL%1").arg(n));
    }
    g.tituloGeral = s(QStringLiteral("TITULO_GERAL_REL"));
    for (int n = 1; n <= 12; ++n) {
        ColunaRelatorio &c = g.colunas[size_t(n - 1)];
        c.campo = s(QStringLiteral("CAMPO_REL%1").arg(n));
        c.titulo = s(QStringLiteral("TIT_CAMPO_REL%1").arg(n));
        c.posicao = i(QStringLiteral("POS_CAMPO_REL%1").arg(n));
        c.largura = i(QStringLiteral("TAM_CAMPO_REL%1").arg(n));
        c.alinhamento = s(QStringLiteral("ALINHA_CAMPO_REL%1").arg(n)).trimmed();
    }
    return g;
}

} // namespace

QStringList titulosGravados(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList t;
    for (const QVariantMap &m : qv::db::selectRows(tr, QStringLiteral("SELECT TITULO_SQL FROM CONSTEC ORDER BY AUTCOD_CT")))
        t << m.value(QStringLiteral("TITULO_SQL")).toString();
    return t;
}

std::optional<ConsultaGravada> carregarConsulta(qv::db::Connection &c, const QString &titulo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto m = qv::db::selectRow(
        tr, QStringLiteral("SELECT * FROM CONSTEC WHERE TITULO_SQL = :T ORDER BY AUTCOD_CT"), {{QStringLiteral("T"), titulo}});
    if (!m)
        return std::nullopt;
    return lerLinha(*m);
}

void salvarConsulta(qv::db::Connection &c, ConsultaGravada &g)
{
    QVariantMap v;
    v.insert(QStringLiteral("TITULO_SQL"), g.titulo.left(100));
    v.insert(QStringLiteral("SQL"), g.sql);
    for (int n = 1; n <= 3; ++n) {
        v.insert(QStringLiteral("CAMPOTOTAL%1").arg(n), nulo(g.campoTotal[size_t(n - 1)].left(20)));
        v.insert(QStringLiteral("TIT_TOTAL%1").arg(n), nulo(g.tituloTotal[size_t(n - 1)].left(25)));
    }
    v.insert(QStringLiteral("TITULO_GERAL_REL"), nulo(g.tituloGeral.left(50)));
    for (int n = 1; n <= 12; ++n) {
        const ColunaRelatorio &k = g.colunas[size_t(n - 1)];
        v.insert(QStringLiteral("CAMPO_REL%1").arg(n), nulo(k.campo.left(20)));
        v.insert(QStringLiteral("TIT_CAMPO_REL%1").arg(n), nulo(k.titulo.left(20)));
        v.insert(QStringLiteral("POS_CAMPO_REL%1").arg(n), nulo(k.posicao));
        v.insert(QStringLiteral("TAM_CAMPO_REL%1").arg(n), nulo(k.largura));
        v.insert(QStringLiteral("ALINHA_CAMPO_REL%1").arg(n), nulo(k.alinhamento.left(1)));
    }
    const QStringList colunas = v.keys();
    std::optional<int> id = g.id;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        if (g.id) {
            QStringList sets;
            for (const QString &k : colunas)
                sets << k + QStringLiteral(" = :") + k;
            QVariantMap p = v;
            p.insert(QStringLiteral("ID_CT"), *g.id);
            qv::db::execute(tr, QStringLiteral("UPDATE CONSTEC SET %1 WHERE AUTCOD_CT = :ID_CT").arg(sets.join(QStringLiteral(", "))), p);
        } else {
            QStringList marcas;
            for (const QString &k : colunas)
                marcas << QLatin1Char(':') + k;
            const auto row = qv::db::selectRow(
                tr, QStringLiteral("INSERT INTO CONSTEC (%1) VALUES (%2) RETURNING AUTCOD_CT")
                        .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                v);
            id = row->value(QStringLiteral("AUTCOD_CT")).toInt();
        }
    });
    g.id = id;
}

void excluirConsulta(qv::db::Connection &c, int id)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM CONSTEC WHERE AUTCOD_CT = :ID"), {{QStringLiteral("ID"), id}});
    });
}

} // namespace qv::maintenance::queries
