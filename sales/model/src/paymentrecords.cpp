#include "qv/sales/model/paymentrecords.h"

#include "qv/datamodule/pix.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <optional>

namespace qv::sales {

using qv::datamodule::TDM;
using qv::db::toDecimal;

namespace {

qv::Decimal cents(qv::Decimal v) { return v.roundedHalfEven(2); }
QString pedido4(int pedido) { return QStringLiteral("%1").arg(pedido, 4, 10, QLatin1Char('0')); }

QString palavraVenda(const QString &tipoVenda)
{
    if (tipoVenda == QStringLiteral("Serviços"))
        return QStringLiteral("Serviço ");
    if (tipoVenda == QLatin1String("Prod/Serv"))
        return QStringLiteral("Venda c/ serv. ");
    return QStringLiteral("Venda ");
}

} // namespace

bool FalhasConclusao::guardar(const QString &mensagem, bool comDetalhe, const std::function<void()> &passo)
{
    try {
        passo();
        return true;
    } catch (const qv::db::DbError &e) {
        if (e.isUpdateConflict())
            throw;
        registrar(comDetalhe ? mensagem + e.message() : mensagem);
    } catch (const std::exception &e) {
        registrar(comDetalhe ? mensagem + QString::fromUtf8(e.what()) : mensagem);
    }
    return false;
}

QString mensagemSemLimite(qv::Decimal disponivel)
{
    return QStringLiteral("Esse cliente não está com Limite de Crédito Disponível para Comprar.Limite atual Disponível [ ")
           + qv::formatNumber(disponivel) + QStringLiteral(" ] .Favor, consulte o Gerente e analise o limite para o Cliente!");
}

PaymentRecords::PaymentRecords(qv::db::Transaction &tr, const EstadoFechamento &estado, const ContextoPagamento &ctx,
                               FalhasConclusao &falhas)
    : m_tr(tr), m_e(estado), m_ctx(ctx), m_falhas(falhas)
{
}

QDate PaymentRecords::vencimentoRotativo(const QDate &data, int dia)
{
    QDate mes(data.year(), data.month(), 1);
    if (data.day() >= dia)
        mes = mes.addMonths(1);
    return QDate(mes.year(), mes.month(), std::min(std::max(dia, 1), mes.daysInMonth()));
}

bool PaymentRecords::conferirCredito(int codCliente, qv::Decimal valor)
{
    std::optional<QVariantMap> row;
    if (!m_falhas.guardar(QString(), true, [&] {
            // the customer row stays locked until the end: a second sale of the same customer
            // waits here and then reads the credit this one left
            row = qv::db::selectRow(m_tr, QStringLiteral("SELECT SALDO_CRED, LIMITECRED_CLI, VENC_ROT_CLI FROM CLIENTES "
                                                         "WHERE COD_CLI = :C WITH LOCK"),
                                    {{QStringLiteral("C"), codCliente}});
        }))
        return false;
    const qv::Decimal disponivel = row ? cents(toDecimal(row->value(QStringLiteral("SALDO_CRED")))) : qv::Decimal();
    // the stored row decides, not what a window last looked up (a sale that reached the
    // closing without a look-up still has its customer's limit checked)
    m_semLimite = row ? toDecimal(row->value(QStringLiteral("LIMITECRED_CLI"))) <= qv::Decimal() : m_e.SemLimite != 0;
    m_diaVencimento = row ? row->value(QStringLiteral("VENC_ROT_CLI")).toString().trimmed().toInt() : 0;
    if (m_semLimite)
        return true;
    if (cents(valor) > disponivel) {
        m_falhas.registrar(mensagemSemLimite(disponivel));
        return false;
    }
    return true;
}

void PaymentRecords::atualizarSaldo(int codCliente, qv::Decimal valor)
{
    TDM::executarProcedimento(m_tr, TDM::SQL_ATUAL_SLD_CRED, {codCliente, cents(valor).toDouble()});
}

int PaymentRecords::lancarRotativo()
{
    const int cli = m_e.codigoCliente();
    const QDate data = m_e.dataVenda(m_ctx.hoje);
    const qv::Decimal valor = cents(m_e.TotalVenda - m_e.ValorEntrada);
    if (!conferirCredito(cli, valor))
        return 0;

    int aberto = 0;
    QDate vencAberto;
    if (!m_falhas.guardar(kMsgFalhaRotativo, false, [&] {
            const auto rows = qv::db::selectRows(m_tr, QStringLiteral(
                "SELECT LANC_REC, CODCLI_REC, VENC_REC, STATUS_ROT FROM RECEBER WHERE STATUS_ROT = 'S' "
                "AND CODCLI_REC = :C ORDER BY LANC_REC"), {{QStringLiteral("C"), cli}});
            if (!rows.isEmpty()) {
                aberto = rows.last().value(QStringLiteral("LANC_REC")).toInt();
                vencAberto = rows.last().value(QStringLiteral("VENC_REC")).toDate();
            }
        }))
        return 0;

    if (aberto && vencAberto.isValid() && vencAberto >= data) {
        const bool ok = m_falhas.guardar(kMsgFalhaRotativo, false, [&] {
            qv::db::execute(m_tr, QStringLiteral("UPDATE RECEBER SET VLR_REC = COALESCE(VLR_REC, 0) + :V WHERE LANC_REC = :L"),
                            {{QStringLiteral("V"), valor.toDouble()}, {QStringLiteral("L"), aberto}});
            if (!m_semLimite)
                atualizarSaldo(cli, valor);
        });
        return ok ? aberto : 0;
    }

    if (aberto && !m_falhas.guardar(kMsgFalhaStatusRotativo, false, [&] {
            qv::db::execute(m_tr, QStringLiteral("UPDATE RECEBER SET STATUS_ROT = 'N' WHERE LANC_REC = :L"),
                            {{QStringLiteral("L"), aberto}});
        }))
        return 0;

    int novo = 0;
    m_falhas.guardar(kMsgFalhaInsercaoRotativo, false, [&] {
        if (!m_semLimite)
            atualizarSaldo(cli, valor);
        qv::db::Query q(m_tr, QStringLiteral(
            "INSERT INTO RECEBER (DATA_LANC_REC, CODVENDA_REC, CODPED_REC, CODCLI_REC, DESCR_REC, FORM_PAG, N_PARC, "
            "VLR_REC, VENC_REC, MEIO_PAGTO_REC, VENDEDOR_REC, TOTAL_REC, STATUS_ROT) VALUES (:DATA, :VENDA, :PED, :CLI, "
            "'VENDA NO ROTATIVO', 'A PRAZO', '1', :VLR, :VENC, :MEIO, :VEND, 0, 'S') RETURNING LANC_REC"));
        q.bind(QStringLiteral("DATA"), data);
        q.bind(QStringLiteral("VENDA"), m_e.NumVenda);
        q.bind(QStringLiteral("PED"), m_e.numeroPedido());
        q.bind(QStringLiteral("CLI"), cli);
        q.bind(QStringLiteral("VLR"), valor.toDouble());
        // the due day the window showed, else the customer's own
        q.bind(QStringLiteral("VENC"), vencimentoRotativo(data, m_e.diaVencimento > 0 ? m_e.diaVencimento : m_diaVencimento));
        q.bind(QStringLiteral("MEIO"), m_e.FormaPagto);
        q.bind(QStringLiteral("VEND"), m_e.codigoVendedor());
        q.execute();
        novo = q.value(QStringLiteral("LANC_REC")).toInt();
    });
    return novo;
}

void PaymentRecords::lancarCrediario()
{
    if (m_e.plano.empty()) {
        m_falhas.registrar(kMsgSemParcelas);
        return;
    }
    const int cli = m_e.codigoCliente();
    const QDate data = m_e.dataVenda(m_ctx.hoje);
    const qv::Decimal financiado = cents(m_e.Edit_total - m_e.Edit_vlrent - m_e.Pix_Entrada_Cred);
    if (!conferirCredito(cli, financiado))
        return;
    std::optional<qv::db::Query> ins;   // prepared once for every row of the plan
    for (const ParcelaPlano &p : m_e.plano) {
        m_falhas.guardar(kMsgFalhaParcelas, true, [&] {
            if (!ins)
                ins.emplace(m_tr, QStringLiteral(
                    "INSERT INTO RECEBER (DATA_LANC_REC, CODVENDA_REC, CODPED_REC, CODCLI_REC, DESCR_REC, FORM_PAG, N_PARC, "
                    "VLR_REC, VENC_REC, MEIO_PAGTO_REC, VENDEDOR_REC, TOTAL_REC, DATAPAG_REC) VALUES (:HOJE, :VENDA, :PED, :CLI, "
                    "'COMPRA DE PRODUTOS', 'A PRAZO', :NPARC, :VLR, :VENC, 'Crediário', :VEND, :TOTAL, :PAG)"));
            ins->bindAll(
                {{QStringLiteral("HOJE"), m_ctx.hoje},
                 {QStringLiteral("VENDA"), m_e.NumVenda},
                 {QStringLiteral("PED"), m_e.numeroPedido()},
                 {QStringLiteral("CLI"), cli},
                 {QStringLiteral("NPARC"), p.nParc},
                 {QStringLiteral("VLR"), cents(p.valor).toDouble()},
                 {QStringLiteral("VENC"), p.vencimento.isValid() ? QVariant(p.vencimento) : QVariant()},
                 {QStringLiteral("VEND"), m_e.codigoVendedor()},
                 {QStringLiteral("TOTAL"), cents(p.totalRec).toDouble()},
                 {QStringLiteral("PAG"), p.dataPagamento.isValid() ? QVariant(data) : QVariant()}});
            ins->execute();
        });
    }
    if (!m_semLimite)
        m_falhas.guardar(kMsgFalhaParcelas, true, [&] { atualizarSaldo(cli, financiado); });
}

void PaymentRecords::gravarCheques()
{
    const QDate data = m_e.dataVenda(m_ctx.hoje);
    // the cheques of this sale, up to the number handed to the cheque window; those the
    // window listed from an earlier conclusion of the order are stored already
    int escritos = 0;
    for (const ChequeInformado &c : m_e.cheques) {
        if (c.gravado())
            continue;
        if (escritos++ >= m_e.QtdCheques)
            break;
        m_falhas.guardar(QString(), true, [&] {
            qv::db::execute(m_tr, QStringLiteral(
                "INSERT INTO CHEQUES_PRE (PED_VEND_CHQ, EMISSAO_CHQ, PROPRI_CHQ, BOMPARA_CHQ, VALOR_CHQ, BANCO, N_CHQ, "
                "CODCLI_CHQ, FONE_CHQ) VALUES (:PED, :EMISSAO, :PROPRI, :BOMPARA, :VALOR, :BANCO, :N, :CLI, :FONE)"),
                {{QStringLiteral("PED"), m_e.numeroPedido()},
                 {QStringLiteral("EMISSAO"), data},
                 {QStringLiteral("PROPRI"), c.proprietario},
                 {QStringLiteral("BOMPARA"), c.bomPara.isValid() ? QVariant(c.bomPara) : QVariant()},
                 {QStringLiteral("VALOR"), cents(c.valor).toDouble()},
                 {QStringLiteral("BANCO"), c.banco},
                 {QStringLiteral("N"), c.numero},
                 {QStringLiteral("CLI"), m_e.codigoCliente()},
                 {QStringLiteral("FONE"), c.fone.isEmpty() ? m_e.foneCheques : c.fone}});
        });
    }
}

void PaymentRecords::gravarCartoes()
{
    const QDate data = m_e.dataVenda(m_ctx.hoje);
    for (const CartaoSlot &s : m_e.cartoes) {
        if (s.vazio())
            continue;
        m_falhas.guardar(QString(), true, [&] {
            const int codigo = m_ctx.codigoCartao.value(s.nome, 0);
            qv::db::execute(m_tr, QStringLiteral(
                "INSERT INTO CTL_CARTAO (PED_VEND_CCART, EMISSAO_CCART, NOMECAR_CCART, VALOR_CCART, N_PARC_CCART, "
                "COD_CART, TIPO_CCART) VALUES (:PED, :EMISSAO, :NOME, :VALOR, :NPARC, :COD, :TIPO)"),
                {{QStringLiteral("PED"), m_e.numeroPedido()},
                 {QStringLiteral("EMISSAO"), data},
                 {QStringLiteral("NOME"), s.nome},
                 {QStringLiteral("VALOR"), cents(s.valor).toDouble()},
                 {QStringLiteral("NPARC"), s.debito() ? 1 : s.parcelas.toInt()},
                 {QStringLiteral("COD"), codigo ? QVariant(codigo) : QVariant()},
                 {QStringLiteral("TIPO"), s.debito() ? QStringLiteral("D") : QStringLiteral("C")}});
        });
    }
}

QString PaymentRecords::descricaoCaixa(const QString &especie, const QString &tipoVenda, int pedido, int codCliente,
                                       const QString &nomeCliente)
{
    const QString w = palavraVenda(tipoVenda);
    const bool cadastrado = codCliente != 0;
    QString texto;
    if (especie == QLatin1String("Dinheiro"))
        texto = cadastrado ? w + QStringLiteral(" à vista em dinheiro, Ped.: ") : w + QStringLiteral("à vista em dinheiro, Ped.: ");
    else if (especie == QLatin1String("PIX"))
        texto = w + QStringLiteral("à vista em PIX, Ped.: ");
    else if (especie == QLatin1String("Cheque"))
        texto = cadastrado ? QString() : w + QStringLiteral(" com Cheque, Ped.: ");
    else if (especie == QStringLiteral("Cartão"))
        texto = cadastrado ? QString() : w + QStringLiteral(" com Cartão, Ped.: ");
    else if (especie == QLatin1String("Cart/cred"))
        texto = QStringLiteral("Valor em Cartão Ref. ao Ped.: ");
    else if (especie == QLatin1String("Cheq/cred"))
        texto = cadastrado ? QStringLiteral("Valor em Cheque Ref. ao Ped.: ") : w + QStringLiteral("em Cheque Ref. ao Ped.: ");
    else if (especie == QLatin1String("Din/chq"))
        texto = cadastrado ? QStringLiteral("Valor em Din/Cheq Ref. ao Ped.:") : w + QStringLiteral(" em Din/Cheq Ref. ao Ped.:");
    else if (especie == QLatin1String("Din/Cart"))
        texto = cadastrado ? QStringLiteral("Valor em Din/Cartão Ref. ao Ped.:") : QString();
    else if (especie == QLatin1String("Din/cart"))
        texto = cadastrado ? QString() : w + QStringLiteral("em Din/Cartão Ref. ao Ped.:");
    else if (especie == QLatin1String("Din/chq/cart"))
        texto = cadastrado ? QString() : w + QStringLiteral(" em Din/Cheq/cart Ref. ao Ped.:");
    else if (especie == QLatin1String("CART"))
        texto = cadastrado ? QString() : QStringLiteral("Venda via Finan. c/ Entrada a cartão, ped.:");
    else if (especie == QLatin1String("CHQ"))
        texto = cadastrado ? QString() : QStringLiteral("Venda via Finan. c/ Entrada via cheque, ped.:");
    else if (especie == QLatin1String("Din"))
        texto = QStringLiteral("Entrada em dinheiro, Ref. ao ped.:");

    QString d = texto + pedido4(pedido);
    const QString nome = nomeCliente.left(20);
    if (cadastrado)
        d += QStringLiteral(" - Cliente: ") + nome;
    else if (nomeCliente.isEmpty() && (especie == QLatin1String("Dinheiro") || especie == QStringLiteral("Cartão")))
        d += QStringLiteral(" - Venda Rápida");
    else
        d += QStringLiteral("  ") + nome;
    return d.left(75);
}

QString PaymentRecords::descricaoParte(const QString &especieParte, int pedido, const QString &nomeCliente)
{
    const QString texto = especieParte == QLatin1String("PIX") ? QStringLiteral("Parte em PIX, Ref. ao ped.:")
                                                               : QStringLiteral("Parte em Din, Ref. ao ped.:");
    return (texto + pedido4(pedido) + QStringLiteral("  ") + nomeCliente.left(20)).left(75);
}

void PaymentRecords::gravarCaixa(int seq, qv::Decimal valor, const QString &especie, const QString &descricao)
{
    const QDate data = m_e.dataVenda(m_ctx.hoje);
    const double v = cents(valor).toDouble();
    m_falhas.guardar(kMsgFalhaCaixa, true, [&] {
        TDM::executarProcedimento(m_tr, TDM::SP_CAIXA,
                                  {seq, data, m_e.codigoCliente(), data, descricao, QString::number(m_e.numeroPedido()), v, v,
                                   especie, 17, QStringLiteral("C"), m_ctx.codOperador});
    });
}

void PaymentRecords::gravarCaixaPrincipal()
{
    if (m_ctx.seqCaixa <= 0)
        return;
    const QString especie = m_e.EspecieCaixa == QLatin1String("Din") ? QStringLiteral("Dinheiro") : m_e.EspecieCaixa;
    gravarCaixa(m_ctx.seqCaixa, m_e.ValorCaixa, especie,
                descricaoCaixa(m_e.EspecieCaixa, m_ctx.tipoVenda, m_e.numeroPedido(), m_e.codigoCliente(), m_e.ED_CLIENTE));
}

void PaymentRecords::gravarCaixaParte()
{
    if (m_ctx.seqParte <= 0)
        return;
    gravarCaixa(m_ctx.seqParte, m_e.ValorParte, m_e.EspecieParte,
                descricaoParte(m_e.EspecieParte, m_e.numeroPedido(), m_e.ED_CLIENTE));
}

void PaymentRecords::gravarPix()
{
    if (m_e.ValorPix <= qv::Decimal())
        return;
    qv::datamodule::PixMovement m;
    m.pedVend = m_e.numeroPedido();
    m.tipo = m_e.FormaPagto == QLatin1String("PIX") ? QStringLiteral("PIX") : QStringLiteral("PartePix");
    m.data = m_e.dataVenda(m_ctx.hoje);
    m.hora = m_ctx.agora;
    m.valor = cents(m_e.ValorPix);
    m.codOperador = m_ctx.codOperador;
    m.gerouVia = QStringLiteral("VD");
    m.obs = QString();
    m_falhas.guardar(QString(), true, [&] { TDM::GravarPix(m_tr, m); });
}

} // namespace qv::sales
