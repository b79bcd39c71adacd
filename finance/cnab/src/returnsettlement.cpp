#include "qv/finance/cnab/returnsettlement.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::cnab {

using qv::datamodule::TDM;

QString mensagemBaixas(int quantidade)
{
    return QStringLiteral("Foram efetuado baixas em ") + QString::number(quantidade) + QStringLiteral(" boletos!");
}

ResultadoLinha ReturnSettlement::baixar(const TituloRetorno &t, const QDate &hoje)
{
    ResultadoLinha r;
    if (t.recebido.sign() <= 0)
        return r;
    if (!t.sequencia) {
        r.estado = ResultadoLinha::Estado::NaoEncontrada;
        r.motivo = kMotivoNaoEncontrado;
        return r;
    }
    try {
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            r = {};
            const auto p = qv::db::selectRow(
                tr,
                QStringLiteral("SELECT FIRST 1 R.LANC_REC, R.CODCLI_REC, R.DATAPAG_REC, C.LIMITECRED_CLI FROM RECEBER R "
                               "LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
                               "WHERE R.NUM_CONTABOLETO_REC = :CONTA AND R.NS_NUMCONTRL_REC = :SEQ "
                               "ORDER BY R.DATAPAG_REC NULLS FIRST, R.LANC_REC"),
                {{QStringLiteral("CONTA"), m_conta}, {QStringLiteral("SEQ"), QString::number(*t.sequencia)}});
            if (!p) {
                r.estado = ResultadoLinha::Estado::NaoEncontrada;
                r.motivo = kMotivoNaoEncontrado;
                return;
            }
            r.lanc = p->value(QStringLiteral("LANC_REC")).toInt();
            if (!p->value(QStringLiteral("DATAPAG_REC")).isNull()) {
                r.estado = ResultadoLinha::Estado::JaBaixada;
                r.motivo = kMotivoJaBaixado;
                return;
            }
            const qint64 n = qv::db::execute(
                tr,
                QStringLiteral("UPDATE RECEBER SET DESC_REC = :DESC, JUROS_REC = :JUROS, TOTAL_REC = :TOTAL, "
                               "DATAPAG_REC = :PAGTO, DATA_BAIXA_REC = :HOJE, STATUS_ROT = 'N' "
                               "WHERE LANC_REC = :L AND DATAPAG_REC IS NULL"),
                {{QStringLiteral("DESC"), t.desconto.toDouble()},
                 {QStringLiteral("JUROS"), t.jurosMulta.toDouble()},
                 {QStringLiteral("TOTAL"), t.recebido.toDouble()},
                 {QStringLiteral("PAGTO"), t.dataCredito.isValid() ? QVariant(t.dataCredito) : QVariant(hoje)},
                 {QStringLiteral("HOJE"), hoje},
                 {QStringLiteral("L"), r.lanc}});
            if (n != 1) {
                r.estado = ResultadoLinha::Estado::JaBaixada;
                r.motivo = kMotivoJaBaixado;
                return;
            }
            if (p->value(QStringLiteral("LIMITECRED_CLI")).toDouble() > 0)
                TDM::executarProcedimento(tr, TDM::SQL_ATUAL_SLD_CRED,
                                          {p->value(QStringLiteral("CODCLI_REC")).toInt(), (-t.recebido).toDouble()});
            r.estado = ResultadoLinha::Estado::Baixada;
        });
    } catch (const std::exception &e) {
        r.estado = ResultadoLinha::Estado::Falha;
        r.motivo = kMsgFalhaBaixa + QString::fromUtf8(e.what());
    }
    return r;
}

int ReturnSettlement::baixarTodos(const std::vector<TituloRetorno> &linhas, const QDate &hoje,
                                  std::vector<ResultadoLinha> *resultados)
{
    int n = 0;
    for (const TituloRetorno &t : linhas) {
        const ResultadoLinha r = baixar(t, hoje);
        if (r.estado == ResultadoLinha::Estado::Baixada)
            ++n;
        if (resultados)
            resultados->push_back(r);
    }
    return n;
}

} // namespace qv::finance::cnab
