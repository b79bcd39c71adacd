#include "qv/finance/cards/chequesearch.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/format.h"

namespace qv::finance::cards {

namespace {

const QString kCampos = QStringLiteral(
    "SELECT AUTCOD_CHQ, CODCLI_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ, STATUS_CHQ, "
    "DATA_POSTADO, VEZ, PED_VEND_CHQ, DATA_COMPEN, FONE_CHQ FROM CHEQUES_PRE ");

// the columns a title click may order by
const QStringList kColunas{QStringLiteral("AUTCOD_CHQ"),  QStringLiteral("CODCLI_CHQ"),   QStringLiteral("EMISSAO_CHQ"),
                           QStringLiteral("PROPRI_CHQ"),  QStringLiteral("BOMPARA_CHQ"),  QStringLiteral("VALOR_CHQ"),
                           QStringLiteral("BANCO"),       QStringLiteral("N_CHQ"),        QStringLiteral("STATUS_CHQ"),
                           QStringLiteral("DATA_POSTADO"), QStringLiteral("VEZ"),         QStringLiteral("PED_VEND_CHQ"),
                           QStringLiteral("DATA_COMPEN")};

void atualizar(qv::db::Connection &c, const QString &sets, qint64 autcod, const QDate &hoje)
{
    c.exec(QStringLiteral("UPDATE CHEQUES_PRE SET ") + sets + QStringLiteral(" WHERE AUTCOD_CHQ = :ID"),
           {{QStringLiteral("ID"), autcod}, {QStringLiteral("HOJE"), hoje}});
}

} // namespace

QStringList itensTipoPesquisa()
{
    return {QStringLiteral("Bom entre:"),  QStringLiteral("Emitdo entre:"), QStringLiteral("Compensado:"),
            QStringLiteral("Depositado:"), QStringLiteral("Devolvido:"),    QStringLiteral("Não Compensou:")};
}

QString tituloRelatorioCheques(TipoPesquisaCheque t)
{
    switch (t) {
    case TipoPesquisaCheque::BomEntre: return QStringLiteral("RELATÓRIO DE CHEQUES VENCENDO");
    case TipoPesquisaCheque::EmitidoEntre: return QStringLiteral("RELATÓRIO DE CHEQUES RECEBIDOS");
    case TipoPesquisaCheque::Compensado: return QStringLiteral("RELATÓRIO DE CHEQUES COMPENSADOS");
    case TipoPesquisaCheque::Depositado: return QStringLiteral("RELATÓRIO DE CHEQUES DEPOSITADOS");
    case TipoPesquisaCheque::Devolvido: return QStringLiteral("RELATÓRIO DE CHEQUES DEVOLVIDO");
    case TipoPesquisaCheque::NaoCompensou:
        return QStringLiteral("RELATÓRIO DE CHEQUES QUE NÃO COMPENSARAM ( após várias devoluções )");
    }
    return {};
}

ConsultaCheques consultaBomParaHoje(const QDate &hoje)
{
    // three branches, each served by an index of its own (status and due date, compensation
    // date, status and deposit date); "+ 0" keeps the due-date index, which holds nearly every
    // cheque, out of the plan (a few thousand rows are sorted at once)
    return {kCampos + QStringLiteral("WHERE (STATUS_CHQ IS NULL AND BOMPARA_CHQ + 0 <= :HOJE) "
                                     "OR (DATA_COMPEN = :HOJE AND BOMPARA_CHQ + 0 <= :HOJE) "
                                     "OR (STATUS_CHQ = 'Depositado' AND DATA_POSTADO <= :ANTEONTEM) "
                                     "ORDER BY BOMPARA_CHQ + 0, AUTCOD_CHQ"),
            {{QStringLiteral("HOJE"), hoje}, {QStringLiteral("ANTEONTEM"), hoje.addDays(-2)}}};
}

ConsultaCheques consultaPorTipo(TipoPesquisaCheque t, const QDate &de, const QDate &ate)
{
    QString w;
    switch (t) {
    case TipoPesquisaCheque::BomEntre:
        w = QStringLiteral("WHERE BOMPARA_CHQ BETWEEN :DE AND :ATE ORDER BY BOMPARA_CHQ");
        break;
    case TipoPesquisaCheque::EmitidoEntre:
        w = QStringLiteral("WHERE EMISSAO_CHQ BETWEEN :DE AND :ATE ORDER BY EMISSAO_CHQ");
        break;
    case TipoPesquisaCheque::Compensado:
        w = QStringLiteral("WHERE DATA_COMPEN BETWEEN :DE AND :ATE ORDER BY STATUS_CHQ");
        break;
    case TipoPesquisaCheque::Depositado:
        w = QStringLiteral("WHERE DATA_POSTADO BETWEEN :DE AND :ATE AND STATUS_CHQ = 'Depositado' ORDER BY DATA_POSTADO");
        break;
    case TipoPesquisaCheque::Devolvido:
        w = QStringLiteral("WHERE DATA_POSTADO BETWEEN :DE AND :ATE AND STATUS_CHQ = 'Devolvido' ORDER BY STATUS_CHQ");
        break;
    case TipoPesquisaCheque::NaoCompensou:
        w = QStringLiteral(
            "WHERE DATA_POSTADO BETWEEN :DE AND :ATE AND STATUS_CHQ = 'Não Compensou' ORDER BY STATUS_CHQ");
        break;
    }
    return {kCampos + w, {{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), ate}}};
}

ConsultaCheques consultaPorCliente(qint64 codCliente)
{
    return {kCampos + QStringLiteral("WHERE CODCLI_CHQ = :CLI ORDER BY BOMPARA_CHQ"), {{QStringLiteral("CLI"), codCliente}}};
}

ConsultaCheques consultaPorProprietario(const QString &iniciais)
{
    return {kCampos + QStringLiteral("WHERE PROPRI_CHQ STARTING WITH :INI ORDER BY BOMPARA_CHQ"),
            {{QStringLiteral("INI"), iniciais.trimmed().toUpper()}}};
}

ConsultaCheques ordenada(const ConsultaCheques &c, const QString &campo, bool descendente)
{
    if (!kColunas.contains(campo))
        return c;
    ConsultaCheques o = c;
    const int i = o.sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (i >= 0)
        o.sql.truncate(i);
    o.sql += QStringLiteral(" ORDER BY ") + campo + (descendente ? QStringLiteral(" DESC") : QString());
    return o;
}

qv::Decimal abrirCheques(qv::db::ClientDataset &cds, qv::db::Connection &c, const ConsultaCheques &q)
{
    cds.close();
    cds.setCommandText(q.sql);
    cds.setParams(q.params);
    cds.open(c);
    cds.fetchAll();
    const QVariant s = cds.sum(QStringLiteral("VALOR_CHQ"));
    return s.isNull() ? qv::Decimal() : qv::db::toDecimal(s).roundedHalfEven(2);
}

QString textoTotal(qv::Decimal total)
{
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), total);
}

QString proximaVez(const QString &vez)
{
    const QString v = vez.trimmed();
    int n = 0;
    if (!v.isEmpty() && v.at(0).isDigit())
        n = v.at(0).digitValue();
    return QString::number(n + 1) + QStringLiteral("ª");
}

void marcarDepositado(qv::db::Connection &c, qint64 autcod, const QDate &hoje)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const QVariant vez = qv::db::selectValue(tr, QStringLiteral("SELECT VEZ FROM CHEQUES_PRE WHERE AUTCOD_CHQ = :ID"),
                                                 {{QStringLiteral("ID"), autcod}});
        qv::db::execute(tr,
                        QStringLiteral("UPDATE CHEQUES_PRE SET STATUS_CHQ = 'Depositado', DATA_POSTADO = :HOJE, "
                                       "DATA_COMPEN = NULL, VEZ = :VEZ WHERE AUTCOD_CHQ = :ID"),
                        {{QStringLiteral("ID"), autcod}, {QStringLiteral("HOJE"), hoje},
                         {QStringLiteral("VEZ"), proximaVez(vez.toString())}});
    });
}

void marcarCompensado(qv::db::Connection &c, qint64 autcod, const QDate &hoje)
{
    atualizar(c, QStringLiteral("STATUS_CHQ = 'Compensado', DATA_COMPEN = :HOJE, DATA_POSTADO = :HOJE"), autcod, hoje);
}

void marcarDevolvido(qv::db::Connection &c, qint64 autcod, const QDate &hoje)
{
    atualizar(c, QStringLiteral("STATUS_CHQ = 'Devolvido', DATA_POSTADO = :HOJE, DATA_COMPEN = NULL"), autcod, hoje);
}

void marcarNaoCompensou(qv::db::Connection &c, qint64 autcod, const QDate &hoje)
{
    atualizar(c, QStringLiteral("STATUS_CHQ = 'Não Compensou', DATA_POSTADO = :HOJE, DATA_COMPEN = NULL"), autcod, hoje);
}

void excluirCheque(qv::db::Connection &c, qint64 autcod)
{
    c.exec(QStringLiteral("DELETE FROM CHEQUES_PRE WHERE AUTCOD_CHQ = :ID"), {{QStringLiteral("ID"), autcod}});
}

qint64 excluirSerie(qv::db::Connection &c, qint64 autcod)
{
    return c.exec(QStringLiteral(
                      "DELETE FROM CHEQUES_PRE D WHERE EXISTS (SELECT 1 FROM CHEQUES_PRE S WHERE S.AUTCOD_CHQ = :ID "
                      "AND D.PED_VEND_CHQ IS NOT DISTINCT FROM S.PED_VEND_CHQ AND D.BANCO IS NOT DISTINCT FROM S.BANCO "
                      "AND D.PROPRI_CHQ IS NOT DISTINCT FROM S.PROPRI_CHQ "
                      "AND D.EMISSAO_CHQ IS NOT DISTINCT FROM S.EMISSAO_CHQ)"),
                  {{QStringLiteral("ID"), autcod}});
}

std::optional<ClienteCheque> lerCliente(qv::db::Connection &c, qint64 codCliente)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT NOME_CLI, FONE1_CLI FROM CLIENTES WHERE COD_CLI = :C"),
                                     {{QStringLiteral("C"), codCliente}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return ClienteCheque{r->value(QStringLiteral("NOME_CLI")).toString(), r->value(QStringLiteral("FONE1_CLI")).toString()};
}

QStringList nomesBancos(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList out;
    for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT NOME_BANCO FROM BANCOS ORDER BY NOME_BANCO")))
        out << r.value(QStringLiteral("NOME_BANCO")).toString();
    tr.commit();
    return out;
}

} // namespace qv::finance::cards
