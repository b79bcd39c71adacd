#include "qv/finance/settlementundo/settlementundo.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlement/remainder.h"

namespace qv::finance::settlementundo {

using qv::datamodule::TDM;

namespace {

qv::Money dinheiro(const QVariant &v) { return v.isNull() ? qv::Money() : qv::Money::fromDouble(v.toDouble(), 2); }
QString s(const char *t) { return QString::fromLatin1(t); }

// The step under way, for the operator.
struct Etapa
{
    QString mensagem = kMsgFalhaExclusao;
};

const QString kSqlParcela = QStringLiteral(
    "SELECT R.LANC_REC, R.CODCLI_REC, R.CODPED_REC, R.N_PARC, R.VLR_REC, R.DESC_REC, R.JUROS_REC, R.TOTAL_REC, "
    "R.DATAPAG_REC, R.DATA_BAIXA_REC, R.MEIO_PAGTO_REC, R.ID_CAIXA_REC, R.ID_PIX_REC, R.ID_CARTAO_REC, "
    "C.NOME_CLI, C.LIMITECRED_CLI FROM RECEBER R LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
    "WHERE R.LANC_REC = :L");

ResultadoRetirada recusa(ResultadoRetirada::Estado e, const QString &m)
{
    ResultadoRetirada r;
    r.estado = e;
    r.mensagem = m;
    return r;
}

ResultadoRetirada retirarEm(qv::db::Transaction &tr, const RetiradaBaixa &pedido, Etapa &etapa)
{
    const QDate hoje = pedido.hoje.isValid() ? pedido.hoje : QDate::currentDate();
    etapa.mensagem = kMsgFalhaExclusao;
    const auto linha = qv::db::selectRow(tr, kSqlParcela, {{s("L"), pedido.lanc}});
    if (!linha)
        return recusa(ResultadoRetirada::Estado::NaoExiste, kMsgParcelaSumiu);
    const QVariantMap &p = *linha;
    if (p.value(s("DATAPAG_REC")).isNull())
        return recusa(ResultadoRetirada::Estado::NaoBaixada, kMsgNaoBaixada);

    const int codCli = p.value(s("CODCLI_REC")).toInt();
    const int codPed = p.value(s("CODPED_REC")).toInt();
    const QString nParc = p.value(s("N_PARC")).toString().trimmed();
    const qv::Money valor = dinheiro(p.value(s("VLR_REC")));
    const qv::Money total = dinheiro(p.value(s("TOTAL_REC")));
    const qv::Money devido = valor - dinheiro(p.value(s("DESC_REC"))) + dinheiro(p.value(s("JUROS_REC")));
    const QDate dataBaixa = p.value(s("DATA_BAIXA_REC")).toDate();
    const bool rotativo = p.value(s("MEIO_PAGTO_REC")).toString().trimmed() == kMeioRotativo;

    // the remainder of a partial settlement: checked before anything is written
    int lancRestante = 0;
    if (total < devido) {
        if (const auto numero = qv::finance::settlement::numeroRestante(nParc)) {
            const auto resto = qv::db::selectRow(
                tr,
                s("SELECT FIRST 1 LANC_REC, DATAPAG_REC FROM RECEBER WHERE CODCLI_REC = :CLI AND CODPED_REC = :PED "
                  "AND N_PARC = :NUM AND DATA_LANC_REC = :DIA AND LANC_REC <> :L ORDER BY LANC_REC"),
                {{s("CLI"), codCli}, {s("PED"), codPed}, {s("NUM"), *numero}, {s("DIA"), dataBaixa},
                 {s("L"), pedido.lanc}});
            if (resto) {
                const int lr = resto->value(s("LANC_REC")).toInt();
                if (!resto->value(s("DATAPAG_REC")).isNull())
                    return recusa(ResultadoRetirada::Estado::Recusada, kMsgRestanteBaixado.arg(*numero));
                const int compras = qv::db::selectValue(tr, s("SELECT COUNT(*) FROM VENDAS_DET WHERE NUM_CONTROLE_ROT = :R"),
                                                        {{s("R"), lr}})
                                        .toInt();
                if (compras > 0)
                    return recusa(ResultadoRetirada::Estado::Recusada, kMsgRestanteComCompras.arg(*numero));
                lancRestante = lr;
            }
        }
    }

    ResultadoRetirada r;
    // the instalment first: it locks the row, and a till that undid it meanwhile leaves
    // nothing to update
    qv::db::Query up(tr, s("UPDATE RECEBER SET DESC_REC = 0, JUROS_REC = 0, TOTAL_REC = 0, DATAPAG_REC = NULL, "
                           "DATA_BAIXA_REC = NULL, STATUS_ROT = NULL, ID_PIX_REC = NULL, ID_CARTAO_REC = NULL "
                           "WHERE LANC_REC = :L AND DATAPAG_REC IS NOT NULL"));
    up.bind(s("L"), pedido.lanc);
    if (up.execute() != 1)
        return recusa(ResultadoRetirada::Estado::NaoBaixada, kMsgNaoBaixada);

    if (lancRestante > 0) {
        qv::db::execute(tr, s("DELETE FROM RECEBER WHERE LANC_REC = :L"), {{s("L"), lancRestante}});
        r.lancRestanteExcluido = lancRestante;
    }

    if (rotativo) {
        const int outros = qv::db::selectValue(tr, s("SELECT COUNT(*) FROM RECEBER WHERE CODCLI_REC = :CLI "
                                                     "AND STATUS_ROT = 'S' AND LANC_REC <> :L"),
                                               {{s("CLI"), codCli}, {s("L"), pedido.lanc}})
                               .toInt();
        r.statusRot = outros == 0 ? s("S") : s("N");
        qv::db::execute(tr, s("UPDATE RECEBER SET STATUS_ROT = :ROT WHERE LANC_REC = :L"),
                        {{s("ROT"), r.statusRot}, {s("L"), pedido.lanc}});
    }

    // the cash row, read before the PIX and card fallbacks use its kind
    const int seqCaixa = p.value(s("ID_CAIXA_REC")).toInt();
    std::optional<QVariantMap> caixa;
    if (seqCaixa > 0)
        caixa = qv::db::selectRow(tr, s("SELECT SEQ, DT_CAIXA, ESPECIE FROM CAIXA WHERE SEQ = :S"), {{s("S"), seqCaixa}});
    const QString especie = caixa ? caixa->value(s("ESPECIE")).toString().trimmed() : QString();

    // the settlement's own PIX and card rows
    const QVariant idPix = p.value(s("ID_PIX_REC"));
    if (!idPix.isNull()) {
        if (idPix.toInt() > 0)
            r.pixExcluidos = int(qv::db::execute(tr, s("DELETE FROM PIX_TRANSF WHERE COD_TRANSF = :ID"), {{s("ID"), idPix.toInt()}}));
    } else if (!caixa || especie == QLatin1String("PIX")) {
        r.pixExcluidos = int(qv::db::execute(
            tr,
            s("DELETE FROM PIX_TRANSF WHERE COD_TRANSF = (SELECT FIRST 1 COD_TRANSF FROM PIX_TRANSF WHERE PED_VEND = :PED "
              "AND GEROU_VIA = 'REC' AND DATA_TRANSF = :DIA AND ABS(VALOR - :V) < 0.005 ORDER BY COD_TRANSF DESC)"),
            {{s("PED"), codPed}, {s("DIA"), dataBaixa}, {s("V"), total.toDouble()}}));
    }
    const QVariant idCartao = p.value(s("ID_CARTAO_REC"));
    if (!idCartao.isNull()) {
        if (idCartao.toInt() > 0)
            r.cartoesExcluidos = int(qv::db::execute(tr, s("DELETE FROM CTL_CARTAO WHERE AUTCOD_CCART = :ID"),
                                                     {{s("ID"), idCartao.toInt()}}));
    } else if (!caixa || especie.startsWith(QLatin1String("Cart"))) {
        r.cartoesExcluidos = int(qv::db::execute(
            tr,
            s("DELETE FROM CTL_CARTAO WHERE AUTCOD_CCART = (SELECT FIRST 1 AUTCOD_CCART FROM CTL_CARTAO "
              "WHERE PED_VEND_CCART = :PED AND EMISSAO_CCART = :DIA AND ABS(VALOR_CCART - :V) < 0.005 "
              "ORDER BY AUTCOD_CCART DESC)"),
            {{s("PED"), codPed}, {s("DIA"), dataBaixa}, {s("V"), total.toDouble()}}));
    }

    // the cash row: today's goes, an earlier day's stays and is reversed today
    if (caixa) {
        if (caixa->value(s("DT_CAIXA")).toDate() == hoje) {
            etapa.mensagem = kMsgFalhaExcluirCaixa;
            qv::db::execute(tr, s("DELETE FROM CAIXA WHERE SEQ = :S"), {{s("S"), seqCaixa}});
            r.caixaExcluido = true;
        } else {
            etapa.mensagem = kMsgFalhaInserirCaixa;
            r.seqEstorno = int(TDM::novoId(tr, TDM::SP_IDCAIXA));
            const QString descricao = (QStringLiteral("Exclusão de Baixa. Ped.: ") + QString::number(codPed) + s(" Parc.:") + nParc
                                       + s(" - Cliente: ") + p.value(s("NOME_CLI")).toString().left(20))
                                          .left(75);
            const double v = total.toDouble();
            TDM::executarProcedimento(tr, TDM::SP_CAIXA,
                                      {r.seqEstorno, hoje, codCli, hoje, descricao, QString(), v, v, QString(), 17,
                                       s("D"), pedido.codOperador});
        }
    }

    // the credit the settlement gave back is taken again
    if (dinheiro(p.value(s("LIMITECRED_CLI"))).sign() > 0 && total.sign() != 0) {
        etapa.mensagem = kMsgFalhaExclusao;
        TDM::executarProcedimento(tr, TDM::SQL_ATUAL_SLD_CRED, {codCli, total.toDouble()});
    }
    r.estado = ResultadoRetirada::Estado::Retirada;
    return r;
}

} // namespace

ResultadoRetirada retirarBaixa(qv::db::Transaction &tr, const RetiradaBaixa &r)
{
    Etapa etapa;
    return retirarEm(tr, r, etapa);
}

ResultadoRetirada SettlementUndo::retirar(const RetiradaBaixa &pedido)
{
    Etapa etapa;
    try {
        return qv::db::runInTransaction(m_c, [&](qv::db::Transaction &tr) { return retirarEm(tr, pedido, etapa); });
    } catch (const qv::db::DbError &e) {
        ResultadoRetirada r;
        r.mensagem = etapa.mensagem;
        r.detalhe = e.message();
        return r;
    } catch (const std::exception &e) {
        ResultadoRetirada r;
        r.mensagem = etapa.mensagem;
        r.detalhe = QString::fromUtf8(e.what());
        return r;
    }
}

ResultadoExclusao InstalmentDeletion::excluir(int lanc)
{
    ResultadoExclusao r;
    try {
        return qv::db::runInTransaction(m_c, [&](qv::db::Transaction &tr) {
            ResultadoExclusao x;
            const auto p = qv::db::selectRow(
                tr,
                s("SELECT R.CODCLI_REC, R.VLR_REC, R.DATAPAG_REC, C.LIMITECRED_CLI FROM RECEBER R "
                  "LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC WHERE R.LANC_REC = :L"),
                {{s("L"), lanc}});
            if (!p) {
                x.estado = ResultadoExclusao::Estado::NaoExiste;
                x.mensagem = kMsgParcelaSumiu;
                return x;
            }
            if (!p->value(s("DATAPAG_REC")).isNull()) {
                x.estado = ResultadoExclusao::Estado::Recusada;
                x.mensagem = kMsgParcelaJaBaixada;
                return x;
            }
            // a till that settled it meanwhile leaves nothing to delete
            if (qv::db::execute(tr, s("DELETE FROM RECEBER WHERE LANC_REC = :L AND DATAPAG_REC IS NULL"), {{s("L"), lanc}})
                != 1) {
                x.estado = ResultadoExclusao::Estado::Recusada;
                x.mensagem = kMsgParcelaJaBaixada;
                return x;
            }
            const qv::Money valor = dinheiro(p->value(s("VLR_REC")));
            if (dinheiro(p->value(s("LIMITECRED_CLI"))).sign() > 0 && valor.sign() != 0)
                TDM::executarProcedimento(tr, TDM::SQL_ATUAL_SLD_CRED,
                                          {p->value(s("CODCLI_REC")).toInt(), (-valor).toDouble()});
            x.estado = ResultadoExclusao::Estado::Excluida;
            return x;
        });
    } catch (const qv::db::DbError &e) {
        r.mensagem = kMsgFalhaExclusaoParcela;
        r.detalhe = e.message();
    } catch (const std::exception &e) {
        r.mensagem = kMsgFalhaExclusaoParcela;
        r.detalhe = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace qv::finance::settlementundo
