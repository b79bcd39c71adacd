#include "qv/finance/settlement/receivablesettlement.h"

#include "qv/datamodule/pix.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlement/remainder.h"
#include "qv/format.h"
#include "qv/services/rotinas.h"

namespace qv::finance::settlement {

using qv::datamodule::TDM;

namespace {

QDate ou(const QDate &d, const QDate &padrao) { return d.isValid() ? d : padrao; }

qv::Money dinheiro(const QVariant &v) { return v.isNull() ? qv::Money() : qv::Money::fromDouble(v.toDouble(), 2); }

const QString kSqlParcela = QStringLiteral(
    "SELECT R.LANC_REC, R.CODCLI_REC, R.CODPED_REC, R.CODVENDA_REC, R.N_PARC, R.DESCR_REC, R.VLR_REC, R.TOTAL_REC, "
    "R.VENC_REC, R.DATAPAG_REC, R.STATUS_ROT, C.NOME_CLI, C.LIMITECRED_CLI "
    "FROM RECEBER R LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC WHERE R.LANC_REC = :L");

Parcela parcelaDaLinha(const QVariantMap &r)
{
    Parcela p;
    p.lanc = r.value(QStringLiteral("LANC_REC")).toInt();
    p.codCli = r.value(QStringLiteral("CODCLI_REC")).toInt();
    p.codPed = r.value(QStringLiteral("CODPED_REC")).toInt();
    p.codVenda = r.value(QStringLiteral("CODVENDA_REC")).toInt();
    p.nParc = r.value(QStringLiteral("N_PARC")).toString().trimmed();
    p.descricao = r.value(QStringLiteral("DESCR_REC")).toString();
    p.valor = dinheiro(r.value(QStringLiteral("VLR_REC")));
    p.total = dinheiro(r.value(QStringLiteral("TOTAL_REC")));
    p.vencimento = r.value(QStringLiteral("VENC_REC")).toDate();
    p.dataPagamento = r.value(QStringLiteral("DATAPAG_REC")).toDate();
    p.rotativo = r.value(QStringLiteral("STATUS_ROT")).toString().trimmed() == QLatin1String("S");
    p.nomeCli = r.value(QStringLiteral("NOME_CLI")).toString();
    p.limiteCredito = dinheiro(r.value(QStringLiteral("LIMITECRED_CLI")));
    return p;
}

std::optional<Parcela> lerParcelaEm(qv::db::Transaction &tr, int lanc)
{
    const auto r = qv::db::selectRow(tr, kSqlParcela, {{QStringLiteral("L"), lanc}});
    if (!r)
        return std::nullopt;
    return parcelaDaLinha(*r);
}

QString especieDoCaixa(Especie e)
{
    switch (e) {
    case Especie::Pix: return QStringLiteral("PIX");
    case Especie::CartaoDebito:
    case Especie::CartaoCredito: return QStringLiteral("Cartão");
    case Especie::Dinheiro: break;
    }
    return QStringLiteral("Dinheiro");
}

// The step that failed, for the operator.
struct Etapa
{
    QString mensagem = kMsgFalhaBaixa;
};

ResultadoBaixa gravarEm(qv::db::Transaction &tr, const Baixa &b, Etapa &etapa)
{
    ResultadoBaixa r;
    const QDate hoje = ou(b.hoje, QDate::currentDate());
    etapa.mensagem = kMsgFalhaBaixa;
    const std::optional<Parcela> p = lerParcelaEm(tr, b.lanc);
    if (!p) {
        r.estado = ResultadoBaixa::Estado::NaoExiste;
        r.mensagem = kMsgParcelaSumiu;
        return r;
    }
    if (!p->aberta()) {
        r.estado = ResultadoBaixa::Estado::JaBaixada;
        r.mensagem = kMsgJaBaixada;
        return r;
    }
    const qv::Money juros = b.juros.roundedHalfEven(2);
    const qv::Money desconto = b.desconto.roundedHalfEven(2);
    const qv::Money total = b.total.roundedHalfEven(2);

    // cash key: cash and PIX always, a card only when cards go into the cash book
    const bool comCaixa = !ehCartao(b.especie) || b.cartaoNoCaixa;
    r.seqCaixa = comCaixa ? int(TDM::novoId(tr, TDM::SP_IDCAIXA)) : 0;

    // the instalment first: it locks the row, and a till that settled it meanwhile
    // leaves nothing to update
    qv::db::Query up(tr, QStringLiteral(
        "UPDATE RECEBER SET DESC_REC = :DESCONTO, JUROS_REC = :JUROS, TOTAL_REC = :TOTAL, DATAPAG_REC = :PAGTO, "
        "DATA_BAIXA_REC = :HOJE, STATUS_ROT = 'N', ID_CAIXA_REC = :CAIXA, ID_PIX_REC = 0, ID_CARTAO_REC = 0 "
        "WHERE LANC_REC = :L AND DATAPAG_REC IS NULL"));
    up.bind(QStringLiteral("DESCONTO"), desconto.toDouble());
    up.bind(QStringLiteral("JUROS"), juros.toDouble());
    up.bind(QStringLiteral("TOTAL"), total.toDouble());
    up.bind(QStringLiteral("PAGTO"), b.dataPagamento);
    up.bind(QStringLiteral("HOJE"), hoje);
    up.bind(QStringLiteral("CAIXA"), r.seqCaixa);
    up.bind(QStringLiteral("L"), b.lanc);
    if (up.execute() != 1) {
        r.estado = ResultadoBaixa::Estado::JaBaixada;
        r.mensagem = kMsgJaBaixada;
        r.seqCaixa = 0;
        return r;
    }

    if (b.cartao)
        r.idCartao = int(qv::finance::cards::gravarLancamento(tr, *b.cartao, hoje));

    if (b.restante) {
        RestanteReceber rr;
        rr.codCli = p->codCli;
        rr.valor = b.restante->valor;
        rr.vencimento = b.restante->vencimento;
        rr.numero = b.restante->numero;
        rr.codPed = p->codPed;
        rr.rotativo = p->rotativo;
        rr.vencimentoPago = qv::formatDate(p->vencimento);
        rr.hoje = hoje;
        r.lancRestante = gravarRestanteReceber(tr, rr);
    }

    if (r.seqCaixa > 0) {
        etapa.mensagem = kMsgFalhaCaixa;
        const QString descricao = (QStringLiteral("Recebi Parc. Nº 0") + p->nParc + QStringLiteral("  Cód.: ")
                                   + QStringLiteral("%1").arg(p->codCli, 3, 10, QLatin1Char('0')) + QStringLiteral(" - ")
                                   + p->nomeCli.left(25))
                                      .left(75);
        const double v = total.toDouble();
        TDM::executarProcedimento(tr, TDM::SP_CAIXA,
                                  {r.seqCaixa, b.dataPagamento, p->codCli, b.dataPagamento, descricao,
                                   p->codPed != 0 ? QVariant(QString::number(p->codPed)) : QVariant(QString()), v, v,
                                   especieDoCaixa(b.especie), 17, QStringLiteral("C"), b.codOperador});
    }

    if (b.especie == Especie::Pix) {
        etapa.mensagem = kMsgFalhaBaixa;
        qv::datamodule::PixMovement m;
        m.pedVend = p->codPed;
        m.tipo = QStringLiteral("PIX");
        m.data = hoje;
        m.hora = b.agora.isValid() ? b.agora : QTime::currentTime();
        m.valor = total;
        m.codOperador = b.codOperador;
        m.gerouVia = QStringLiteral("REC");
        m.obs = QStringLiteral("BAIXA C.RECEBER");
        r.idPix = qv::datamodule::GravarPix(tr, m);
    }

    if (r.idPix > 0 || r.idCartao > 0) {
        etapa.mensagem = kMsgFalhaBaixa;
        qv::db::execute(tr, QStringLiteral("UPDATE RECEBER SET ID_PIX_REC = :PIX, ID_CARTAO_REC = :CARTAO "
                                           "WHERE LANC_REC = :L"),
                        {{QStringLiteral("PIX"), r.idPix}, {QStringLiteral("CARTAO"), r.idCartao},
                         {QStringLiteral("L"), b.lanc}});
    }

    // the amount received goes back to the available credit of a customer with a limit
    if (p->limiteCredito.sign() > 0) {
        etapa.mensagem = kMsgFalhaCredito;
        TDM::executarProcedimento(tr, TDM::SQL_ATUAL_SLD_CRED, {p->codCli, (-total).toDouble()});
    }
    r.estado = ResultadoBaixa::Estado::Gravada;
    return r;
}

} // namespace

QStringList nomesEspecies()
{
    return {QStringLiteral("Dinheiro"), QStringLiteral("PIX"), QStringLiteral("Cartao Débito"),
            QStringLiteral("Cartão Crédito")};
}

Especie especieDoIndice(int indice)
{
    switch (indice) {
    case 1: return Especie::Pix;
    case 2: return Especie::CartaoDebito;
    case 3: return Especie::CartaoCredito;
    default: return Especie::Dinheiro;
    }
}

ConsultaParcelas consultaParcelas(int codCli, int pedido, const QDate &hoje, bool soVencimento)
{
    ConsultaParcelas c;
    c.sql = QStringLiteral(
        "SELECT R.ID_CAIXA_REC, R.LANC_REC, R.CODCLI_REC, C.NOME_CLI, R.CODPED_REC, R.N_PARC, R.VLR_REC, R.DESC_REC, "
        "R.DESCR_REC, R.JUROS_REC, R.VENC_REC, R.DATAPAG_REC, R.TOTAL_REC, R.BOLETO_REC, R.NS_NUM_REC, "
        "R.CODVENDA_REC, C.LIMITECRED_CLI, R.STATUS_ROT "
        "FROM RECEBER R JOIN CLIENTES C ON R.CODCLI_REC = C.COD_CLI "
        "WHERE R.CODCLI_REC = :CLI");
    c.parametros.insert(QStringLiteral("CLI"), codCli);
    if (pedido != 0) {
        c.sql += QStringLiteral(" AND R.CODPED_REC = :PED");
        c.parametros.insert(QStringLiteral("PED"), pedido);
    }
    c.sql += QStringLiteral(" AND (R.DATAPAG_REC IS NULL OR R.DATA_BAIXA_REC = :HOJE)");
    c.parametros.insert(QStringLiteral("HOJE"), ou(hoje, QDate::currentDate()));
    c.sql += soVencimento ? QStringLiteral(" ORDER BY R.VENC_REC") : QStringLiteral(" ORDER BY R.VENC_REC, R.N_PARC");
    return c;
}

qv::Money jurosDaParcela(const QDate &vencimento, const QDate &pagamento, double taxaMensal, int tipoJuros,
                         qv::Money valor)
{
    if (!vencimento.isValid() || !pagamento.isValid())
        return {};
    const qv::Money j = qv::CalcularJuros(vencimento, pagamento, qv::Decimal::fromDouble(taxaMensal), valor, tipoJuros);
    return j.roundedHalfEven(2);
}

QString mensagemJurosDaLista(const QString &nParc, const QDate &vencimento, qv::Money juros, qv::Money valor)
{
    return QStringLiteral("Parcela: ") + nParc + QStringLiteral(" -> Vencida em:") + qv::formatDate(vencimento)
           + QStringLiteral("\n\nVALOR DO JUROS ATÉ HOJE...:") + qv::formatMoney(juros)
           + QStringLiteral("\n\nTOTAL COM JUROS...........:") + qv::formatMoney(juros + valor);
}

bool precisaConfirmarAno(const QDate &pagamento, const QDate &hoje)
{
    return pagamento.isValid() && pagamento.year() + 1 < ou(hoje, QDate::currentDate()).year();
}

std::optional<PropostaRestante> propostaRestante(qv::Money valor, const QDate &vencimento, const QString &nParc,
                                                 bool rotativo, qv::Money desconto, qv::Money juros, qv::Money total)
{
    juros = juros.roundedHalfEven(2);
    const qv::Money diferenca = total - valorDevido(valor, desconto, juros);
    if (diferenca.sign() >= 0)
        return std::nullopt;
    PropostaRestante r;
    r.aPagar = valor + juros;
    r.desconto = desconto;
    r.pago = total;
    r.restante = -diferenca;
    r.vencimento = vencimento;
    r.rotativo = rotativo;
    r.comDesconto = desconto.sign() > 0;
    r.soJuros = juros == r.restante;
    r.numeroParcela = nParc;
    return r;
}

std::optional<PropostaRestante> propostaRestante(const Parcela &p, qv::Money desconto, qv::Money juros,
                                                 qv::Money total)
{
    return propostaRestante(p.valor, p.vencimento, p.nParc, p.rotativo, desconto, juros, total);
}

std::optional<Parcela> ReceivableSettlement::lerParcela(int lanc) const
{
    qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
    return lerParcelaEm(tr, lanc);
}

std::optional<Recusa> ReceivableSettlement::verificar(const Confirmacao &c) const
{
    const QDate hoje = ou(c.hoje, QDate::currentDate());
    if (c.parcela.trimmed().isEmpty())
        return Recusa{kMsgInformeParcela, Foco::Parcela};
    if (!c.dataPagamento.isValid())
        return Recusa{kMsgInformeData, Foco::Data};
    if (c.codCliente.trimmed().isEmpty())
        return Recusa{kMsgInformeCodigo, Foco::Cliente};
    if (c.lanc <= 0)
        return Recusa{kMsgNenhumaParcela, Foco::Parcela};
    const std::optional<Parcela> p = lerParcela(c.lanc);
    if (!p)
        return Recusa{kMsgParcelaSumiu, Foco::Parcela};
    // the instalment in the fields belongs to the customer on the screen
    if (QString(c.codCliente).remove(QLatin1Char(',')).trimmed().toInt() != p->codCli)
        return Recusa{kMsgParcelaDeOutroCliente, Foco::Parcela};
    if (!p->aberta())
        return Recusa{kMsgJaBaixada, Foco::Nenhum, true};
    if (c.dataPagamento > hoje)
        return Recusa{kMsgDataFutura, Foco::Data};
    if (c.total.sign() <= 0)
        return Recusa{kMsgInformeValorPago, Foco::Total};
    return std::nullopt;
}

ResultadoBaixa gravarBaixa(qv::db::Transaction &tr, const Baixa &b)
{
    Etapa etapa;
    return gravarEm(tr, b, etapa);
}

ResultadoBaixa ReceivableSettlement::gravar(const Baixa &b)
{
    if (b.total.sign() <= 0) {
        ResultadoBaixa r;
        r.estado = ResultadoBaixa::Estado::Recusada;
        r.mensagem = kMsgInformeValorPago;
        return r;
    }
    Etapa etapa;
    try {
        return qv::db::runInTransaction(m_c, [&](qv::db::Transaction &tr) {
            // a settled or vanished instalment comes back before anything is written
            return gravarEm(tr, b, etapa);
        });
    } catch (const qv::db::WriteConflictError &e) {
        ResultadoBaixa r;
        r.mensagem = e.message();
        r.detalhe = e.details();
        return r;
    } catch (const qv::db::DbError &e) {
        ResultadoBaixa r;
        r.mensagem = etapa.mensagem;
        r.detalhe = e.message();
        return r;
    } catch (const std::exception &e) {
        ResultadoBaixa r;
        r.mensagem = etapa.mensagem;
        r.detalhe = QString::fromUtf8(e.what());
        return r;
    }
}

} // namespace qv::finance::settlement
