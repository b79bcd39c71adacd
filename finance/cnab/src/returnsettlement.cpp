#include "qv/finance/cnab/returnsettlement.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::finance::cnab {

QString mensagemBaixas(int quantidade)
{
    return QStringLiteral("Foram efetuado baixas em ") + QString::number(quantidade) + QStringLiteral(" boletos!");
}

namespace {

// The statements of a settlement, prepared once per transaction.
struct Comandos
{
    qv::db::Query busca, baixa, credito;
    explicit Comandos(qv::db::Transaction &tr)
        : busca(tr, QStringLiteral("SELECT FIRST 1 R.LANC_REC, R.CODCLI_REC, R.DATAPAG_REC, C.LIMITECRED_CLI FROM RECEBER R "
                                   "LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
                                   "WHERE R.NUM_CONTABOLETO_REC = :CONTA AND R.NS_NUMCONTRL_REC = :SEQ "
                                   "ORDER BY R.DATAPAG_REC NULLS FIRST, R.LANC_REC"))
        , baixa(tr, QStringLiteral("UPDATE RECEBER SET DESC_REC = :DESC, JUROS_REC = :JUROS, TOTAL_REC = :TOTAL, "
                                   "DATAPAG_REC = :PAGTO, DATA_BAIXA_REC = :HOJE, STATUS_ROT = 'N' "
                                   "WHERE LANC_REC = :L AND DATAPAG_REC IS NULL"))
        // the amount received goes back to the available credit of a customer with a limit
        , credito(tr, QStringLiteral("EXECUTE PROCEDURE AT_SLDCRED(:CLI, :VALOR)"))
    {
    }
};

ResultadoLinha baixarEm(Comandos &q, int conta, const TituloRetorno &t, const QDate &hoje)
{
    ResultadoLinha r;
    if (t.recebido.sign() <= 0)
        return r;
    if (!t.sequencia) {
        r.estado = ResultadoLinha::Estado::NaoEncontrada;
        r.motivo = kMotivoNaoEncontrado;
        return r;
    }
    q.busca.bind(QStringLiteral("CONTA"), conta);
    q.busca.bind(QStringLiteral("SEQ"), QString::number(*t.sequencia));
    q.busca.execute();
    if (!q.busca.next()) {
        q.busca.close();
        r.estado = ResultadoLinha::Estado::NaoEncontrada;
        r.motivo = kMotivoNaoEncontrado;
        return r;
    }
    r.lanc = q.busca.value(0).toInt();
    const int cliente = q.busca.value(1).toInt();
    const bool aberta = q.busca.isNull(2);
    const bool comLimite = q.busca.value(3).toDouble() > 0;
    q.busca.close();
    if (!aberta) {
        r.estado = ResultadoLinha::Estado::JaBaixada;
        r.motivo = kMotivoJaBaixado;
        return r;
    }
    q.baixa.bind(QStringLiteral("DESC"), t.desconto.toDouble());
    q.baixa.bind(QStringLiteral("JUROS"), t.jurosMulta.toDouble());
    q.baixa.bind(QStringLiteral("TOTAL"), t.recebido.toDouble());
    q.baixa.bind(QStringLiteral("PAGTO"), t.dataCredito.isValid() ? t.dataCredito : hoje);
    q.baixa.bind(QStringLiteral("HOJE"), hoje);
    q.baixa.bind(QStringLiteral("L"), r.lanc);
    if (q.baixa.execute() != 1) {
        r.estado = ResultadoLinha::Estado::JaBaixada;
        r.motivo = kMotivoJaBaixado;
        return r;
    }
    if (comLimite) {
        q.credito.bind(QStringLiteral("CLI"), cliente);
        q.credito.bind(QStringLiteral("VALOR"), (-t.recebido).toDouble());
        q.credito.execute();
    }
    r.estado = ResultadoLinha::Estado::Baixada;
    return r;
}

// Rows settled together in one transaction; a block that fails is done again row by row.
constexpr size_t kBloco = 1000;

} // namespace

ResultadoLinha ReturnSettlement::baixar(const TituloRetorno &t, const QDate &hoje)
{
    ResultadoLinha r;
    try {
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            Comandos q(tr);
            r = baixarEm(q, m_conta, t, hoje);
        });
    } catch (const std::exception &e) {
        r = {};
        r.estado = ResultadoLinha::Estado::Falha;
        r.motivo = kMsgFalhaBaixa + QString::fromUtf8(e.what());
    }
    return r;
}

int ReturnSettlement::baixarTodos(const std::vector<TituloRetorno> &linhas, const QDate &hoje,
                                  std::vector<ResultadoLinha> *resultados,
                                  const std::function<void(int, int)> &progresso)
{
    int n = 0;
    for (size_t inicio = 0; inicio < linhas.size(); inicio += kBloco) {
        const size_t fim = std::min(linhas.size(), inicio + kBloco);
        std::vector<ResultadoLinha> bloco;
        try {
            qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
                bloco.clear();
                Comandos q(tr);
                for (size_t i = inicio; i < fim; ++i)
                    bloco.push_back(baixarEm(q, m_conta, linhas[i], hoje));
            });
        } catch (const std::exception &) {
            bloco.clear();
            for (size_t i = inicio; i < fim; ++i)
                bloco.push_back(baixar(linhas[i], hoje));
        }
        for (const ResultadoLinha &r : bloco) {
            if (r.estado == ResultadoLinha::Estado::Baixada)
                ++n;
            if (resultados)
                resultados->push_back(r);
        }
        if (progresso)
            progresso(int(fim), int(linhas.size()));
    }
    return n;
}

} // namespace qv::finance::cnab
