#include "qv/sales/model/saleconclusion.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/sales/model/invoicehandoff.h"
#include "qv/sales/model/movimentoestoque.h"

#include <QSet>

#include <optional>

namespace qv::sales {

using qv::datamodule::TDM;

namespace {

// Thrown at the end of an attempt whose steps failed: the transaction rolls back.
struct ConclusaoFalhou {};

qv::Decimal cents(qv::Decimal v) { return v.roundedHalfEven(2); }
QVariant nuloSeZero(int v) { return v ? QVariant(v) : QVariant(); }
bool ehProdutos(const QString &tipo) { return tipo == QLatin1String("Produtos"); }

} // namespace

QString mensagemFalhaComposicao(const QString &nomeProduto)
{
    return QStringLiteral("Falha na Atualização do Saldo do Estoque nos Produtos que Compôem esse( ") + nomeProduto
           + QStringLiteral(" ).") + QStringLiteral(" Processo cancelado!");
}

std::vector<qv::Decimal> SaleConclusion::partesDesconto(const std::vector<LinhaVenda> &linhas, qv::Decimal perc,
                                                        qv::Decimal valorDesconto)
{
    std::vector<qv::Decimal> partes;
    qv::Decimal soma;
    for (size_t i = 0; i < linhas.size(); ++i) {
        qv::Decimal parte;
        if (i + 1 == linhas.size())
            parte = cents(valorDesconto) - soma;
        else
            parte = cents(linhas[i].TOTAL_VD * perc / qv::Decimal(100));
        soma += parte;
        partes.push_back(parte);
    }
    return partes;
}

qv::Decimal SaleConclusion::comissaoLinha(const LinhaVenda &l, qv::Decimal desconto, const EstadoFechamento &e,
                                          bool comVendedor)
{
    if (!comVendedor)
        return {};
    // commissions are paid on the value sold: the line's total less its discount share
    const qv::Decimal base = l.TOTAL_VD - desconto;
    qv::Decimal taxa;
    if (e.TipoPagto != QLatin1String("A PRAZO"))
        taxa = l.COMISSAO_AV_PROD > qv::Decimal() ? l.COMISSAO_AV_PROD : e.ComisVistaVendedor;
    else
        taxa = l.COMISSAO_AP_PROD > qv::Decimal() ? l.COMISSAO_AP_PROD : e.ComisPrazoVendedor;
    return cents(base * taxa / qv::Decimal(100));
}

SaleConclusion::Resultado SaleConclusion::executar(const Pedido &p)
{
    Resultado r;
    m_impressao = {};
    if (p.vendedorObrigatorio && !p.estado.temVendedor()) {
        r.recusada = true;
        r.mensagens << kMsgVendedorObrigatorio;
        return r;
    }
    const bool dinheiro = !p.conclusaoDireta;
    r.linhas = p.linhas;

    // cash-book numbers and the keys of new lines are drawn before the transaction; numbers
    // of a conclusion that rolls back are not reused
    try {
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            r.seqCaixa = dinheiro && p.estado.ValorCaixa > qv::Decimal() ? int(TDM::novoId(tr, TDM::SP_IDCAIXA)) : 0;
            r.seqParte = dinheiro && p.estado.ValorParte > qv::Decimal() ? int(TDM::novoId(tr, TDM::SP_IDCAIXA)) : 0;
        });
    } catch (const qv::db::DbError &e) {
        r.mensagens << kMsgFalhaCaixa + e.message();
        return r;
    }
    if (ehProdutos(p.tipoVenda)) {
        try {
            qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
                std::optional<qv::db::Query> chave;   // SP_GEN_VENDASDETALHE_ID, prepared once
                for (LinhaVenda &l : r.linhas) {
                    if (l.AUTOCOD_VD != 0)
                        continue;
                    if (!chave)
                        chave.emplace(tr, QStringLiteral("EXECUTE PROCEDURE SP_GEN_VENDASDETALHE_ID"));
                    chave->execute();
                    l.AUTOCOD_VD = chave->value(QStringLiteral("ID")).toLongLong();
                }
            });
        } catch (const qv::db::DbError &e) {
            r.mensagens << kMsgFalhaCodigoDetalhe + e.message();
            return r;
        }
    }

    FalhasConclusao f;
    try {
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            ++r.tentativas;
            f.limpar();
            r.lancamentoRotativo = 0;
            r.produtosTrocados.clear();
            transacao(tr, p, r, f);
            if (m_fimTentativa)
                m_fimTentativa(tr, r.tentativas);
            if (f.falhou())
                throw ConclusaoFalhou{};
            if (m_comprovante && p.estado.imprimirComprovante)
                m_impressao = m_comprovante(tr, r);
        });
    } catch (const ConclusaoFalhou &) {
        r.mensagens = f.mensagens();
        m_impressao = {};
        return r;
    } catch (const qv::db::WriteConflictError &e) {
        // other tills kept writing the same products for the whole retry time
        r.mensagens = f.mensagens();
        r.mensagens << qv::db::WriteConflictError::kMensagemProdutos;
        r.detalhes = e.details();
        m_impressao = {};
        return r;
    } catch (const qv::db::DbError &e) {
        // the commit, or conflicts that outlasted the retries
        r.mensagens = f.mensagens();
        r.mensagens << e.message();
        m_impressao = {};
        return r;
    } catch (const std::exception &e) {
        r.mensagens = f.mensagens();
        r.mensagens << QString::fromUtf8(e.what());
        m_impressao = {};
        return r;
    }
    r.concluida = true;
    return r;
}

SaleConclusion::Resultado SaleConclusion::concluir(const Pedido &p, ChamadorFechamento *chamador, SaleDraft *rascunho)
{
    Resultado r = executar(p);
    if (r.recusada) {
        qv::Messages::show({QStringLiteral("Quorvel"), kMsgVendedorObrigatorio, qv::MsgIcon::Question, false, true}, nullptr);
        return r;
    }
    if (!r.concluida) {
        for (int i = 0; i < r.mensagens.size(); ++i) {
            if (i == r.mensagens.size() - 1 && !r.detalhes.isEmpty())
                qv::Messages::errorWithDetails(r.mensagens[i], r.detalhes);
            else
                qv::Messages::error(r.mensagens[i]);
        }
        qv::Messages::warning(kMsgProcessoCancelado);
        return r;
    }
    if (m_impressao) {
        // the sale is stored: a printer that fails reports itself and changes nothing
        try {
            m_impressao();
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()));
        }
        m_impressao = {};
    }
    qv::Messages::info(kMsgVendaConcluida);
    if (chamador)
        chamador->reiniciarAposSucesso();
    if (rascunho)
        rascunho->fechar();
    if (InvoiceHandOff::aplicavel(p.estado.notaFiscalAtiva, p.tipoVenda))
        InvoiceHandOff::EmitirNFDireta(p.estado.NumVenda ? p.estado.NumVenda : r.mestre.AUTOCOD_VEN);
    return r;
}

void SaleConclusion::transacao(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f)
{
    const EstadoFechamento &e = p.estado;
    const QDate hoje = p.hoje.isValid() ? p.hoje : QDate::currentDate();
    const QTime agora = p.agora.isValid() ? p.agora : QTime::currentTime();
    const bool dinheiro = !p.conclusaoDireta;
    MestreVenda m = p.mestre;

    // a loaded pre-sale is claimed: still a pre-sale, and locked until the end
    if (p.statusCarregado == QLatin1String("PRE-VENDA")) {
        f.guardar(QString(), true, [&] {
            const auto row = qv::db::selectRow(tr, QStringLiteral(
                "SELECT STATUS_VEN FROM VENDAS WHERE AUTOCOD_VEN = :A WITH LOCK"), {{QStringLiteral("A"), m.AUTOCOD_VEN}});
            if (!row || row->value(QStringLiteral("STATUS_VEN")).toString() != QLatin1String("PRE-VENDA")) {
                f.registrar(kMsgPreVendaConcluida);
                return;
            }
            // stored lines the operator removed from the pre-sale go with it
            QSet<qint64> mantidas;
            for (const LinhaVenda &l : r.linhas)
                mantidas.insert(l.AUTOCOD_VD);
            const auto rows = qv::db::selectRows(tr, QStringLiteral("SELECT AUTOCOD_VD FROM VENDAS_DET WHERE COD_VD = :A"),
                                                 {{QStringLiteral("A"), m.AUTOCOD_VEN}});
            for (const QVariantMap &row2 : rows) {
                const qint64 k = row2.value(QStringLiteral("AUTOCOD_VD")).toLongLong();
                if (!mantidas.contains(k))
                    qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE AUTOCOD_VD = :K"), {{QStringLiteral("K"), k}});
            }
        });
    }

    ContextoPagamento ctx;
    ctx.tipoVenda = p.tipoVenda;
    ctx.hoje = hoje;
    ctx.agora = agora;
    ctx.codOperador = p.codOperador;
    ctx.seqCaixa = r.seqCaixa;
    ctx.seqParte = r.seqParte;
    ctx.codigoCartao = p.codigoCartao;
    PaymentRecords pr(tr, e, ctx, f);

    const int cli = e.codigoCliente();
    const int pedido = e.numeroPedido();
    if (dinheiro && e.FormaPagto == QLatin1String("Cred-Rotativo")) {
        m.CODCLI_VEN = cli;
        m.NOME_CLI = e.ED_CLIENTE;
        m.DATA_VEN = hoje;
        m.HORA_VEN = agora;
        m.FORM_PG_VEN = QStringLiteral("A PRAZO");
        m.N_PAR_VEN = QStringLiteral("1");
        m.VLR_DES_VEN = {};
        m.IND_DESC_VEN = {};
        m.VLR_TOTAL_VEN = cents(e.TotalVenda);
        m.ID_CAIXA_VEN = r.seqCaixa;
        m.COD_OPER_VEN = p.codOperador;
        m.N_PED_VEN = pedido;
        m.VLR_ENT_VEN = cents(e.ValorEntrada);
        m.MEIO_PAGTO_VEN = e.FormaPagto;
        r.lancamentoRotativo = pr.lancarRotativo();
    } else {
        if (dinheiro && e.FormaPagto == QStringLiteral("Crediário"))
            pr.lancarCrediario();
        const bool consulta = p.vendaConsultada && p.statusCarregado != QLatin1String("PRE-VENDA");
        if (!ehProdutos(p.tipoVenda))
            m.TOTAL_SERV = cents(p.totalServOrdem);
        if (!consulta || !ehProdutos(p.tipoVenda)) {
            const bool financeira = dinheiro && e.FormaPagto == QLatin1String("Financeira");
            if (!e.ED_CLIENTE.isEmpty())
                m.CLIENTE_AVULSO_VEN = e.ED_CLIENTE;
            else if (financeira)
                m.CLIENTE_AVULSO_VEN = QStringLiteral("CLIENTE VIA ") + e.financeira;
            else
                m.CLIENTE_AVULSO_VEN = QStringLiteral("VENDA RÁPIDA");
            m.CODCLI_VEN = cli;
            m.DATA_VEN = e.dataVenda(hoje);
            m.HORA_VEN = agora;
            m.FORM_PG_VEN = e.TipoPagto;
            m.N_PAR_VEN = e.NumParcelas;
            // nothing of an earlier sale: the voucher is paid at once, in one part
            if (e.FormaPagto == QLatin1String("Vale Compra")) {
                m.FORM_PG_VEN = QStringLiteral("A VISTA");
                m.N_PAR_VEN = QStringLiteral("1");
            } else if (e.FormaPagto == QLatin1String("Multiplos Pagto")) {
                m.N_PAR_VEN = QStringLiteral("1");
            }
            m.VLR_DES_VEN = cents(e.ValorDesconto);
            m.VLR_TOTAL_VEN = cents(e.TotalVenda);
            m.CODVENDOR_VEN = e.codigoVendedor();
            m.IND_DESC_VEN = e.PercDesconto.roundedHalfEven(3);
            m.IND_DESC_VEN_SERV = e.PercDescServ.roundedHalfEven(3);
            m.VLR_DESC_VEN_SERV = cents(e.ValorDescServ);
            m.ID_CAIXA_VEN = r.seqCaixa;
            m.COD_OPER_VEN = p.codOperador;
            if (financeira)
                m.FINANCEIRA = e.financeira;
            m.N_PED_VEN = pedido;
            m.MEIO_PAGTO_VEN = e.FormaPagto;
            m.VLR_ENT_VEN = cents(e.ValorEntrada);
            if (e.FormaPagto == QLatin1String("Multiplos Pagto") && !e.cartoes[0].vazio() && !e.cartoes[1].vazio()
                && !e.ChequesInformados)
                m.MEIO_PAGTO_VEN = QStringLiteral("Cartão");
        }
    }
    r.mestre = m;

    if (dinheiro) {
        if (e.ChequesInformados)
            pr.gravarCheques();
        pr.gravarCartoes();
        pr.gravarCaixaPrincipal();
        pr.gravarCaixaParte();
        pr.gravarPix();
    }

    if (ehProdutos(p.tipoVenda)) {
        gravarVenda(tr, p, r, f);
        // the products' rows are the ones other tills wait for: they are locked last, so
        // they are held only from here to the commit
        atualizarEstoque(tr, p, r, f);
    } else {
        gravarOrdem(tr, p, r, f);
    }
}

void SaleConclusion::atualizarEstoque(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f)
{
    const qv::Decimal ind = r.mestre.IND_DESC_VEN;
    MovimentoEstoque estoque(tr, [&f](const QString &falha, const std::function<void()> &passo) {
        f.guardar(falha, false, passo);
    });
    for (const LinhaVenda &l : r.linhas) {
        estoque.saida(l, kMsgFalhaEstoque, kMsgFalhaGrade, mensagemFalhaComposicao(l.NOMEPROD_VD));
        if (p.trocaBalcao) {
            const qv::Decimal vlr = cents(l.VLR_VD - l.VLR_VD * ind / qv::Decimal(100));
            r.produtosTrocados += QStringLiteral("Cód.: ") + QString::number(l.CODPROD_VD) + QLatin1Char(' ') + l.NOMEPROD_VD
                                  + QStringLiteral(" Descto: ") + ind.toString().replace(QLatin1Char('.'), QLatin1Char(','))
                                  + QStringLiteral("% Vlr.: ")
                                  + qv::formatMoney(vlr) + QStringLiteral("\r\n");
        }
    }
    estoque.gravar();
    if (p.trocaBalcao) {
        f.guardar(kMsgFalhaTroca, true, [&] {
            qv::db::execute(tr, QStringLiteral("UPDATE TROCAS SET PROD_INCLUSO = :P WHERE AUTCOD = :A"),
                            {{QStringLiteral("P"), r.produtosTrocados.left(1024)}, {QStringLiteral("A"), p.trocaId}});
        });
    }
}

void SaleConclusion::gravarVenda(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f)
{
    const EstadoFechamento &e = p.estado;
    const MestreVenda &m = r.mestre;
    const QTime agora = p.agora.isValid() ? p.agora : QTime::currentTime();
    const QString avulso = p.trocaBalcao ? QStringLiteral("SALDO DE TROCA DO PED.:") + QString::number(m.N_PED_VEN)
                                         : m.CLIENTE_AVULSO_VEN;
    auto dinheiro = [](qv::Decimal d) { return cents(d).toDouble(); };
    f.guardar(kMsgFalhaMestre, true, [&] {
        TDM::executarProcedimento(tr, TDM::STORE_INC_VENDA, {
            m.AUTOCOD_VEN, nuloSeZero(m.N_PED_VEN), nuloSeZero(m.N_NF_VEN),
            m.DATA_VEN.isValid() ? QVariant(m.DATA_VEN) : QVariant(), m.CODVENDOR_VEN, QStringLiteral("Produtos"),
            m.CODCLI_VEN, m.FORM_PG_VEN.left(20), m.MEIO_PAGTO_VEN.left(25), m.N_PAR_VEN.left(10), dinheiro(m.VLR_ENT_VEN),
            m.ID_CAIXA_VEN, m.IND_DESC_VEN.roundedHalfEven(3).toDouble(), dinheiro(m.VLR_DES_VEN),
            dinheiro(m.VLR_TOTAL_VEN), dinheiro(m.T_COMISSAO_VEN), 0.0, m.COD_OPER_VEN, avulso.left(60),
            m.END_ENTREGA_VEN.left(512), e.ObsVenda.left(35), m.MODO_VEN.isEmpty() ? QStringLiteral("VAR") : m.MODO_VEN.left(3),
            QString(), m.FINANCEIRA.left(60), dinheiro(m.VLR_DESC_VEN_SERV), m.IND_DESC_VEN_SERV.roundedHalfEven(3).toDouble(),
            m.HORA_VEN.isValid() ? QVariant(m.HORA_VEN) : QVariant(agora)});
    });

    const auto partes = partesDesconto(r.linhas, e.PercDesconto, e.ValorDesconto);
    const bool comVendedor = e.temVendedor();
    // VENDA_DET_INS prepared once for all the lines, its 18 inputs in the procedure's order
    std::optional<qv::db::Query> det;
    for (size_t i = 0; i < r.linhas.size(); ++i) {
        const LinhaVenda &l = r.linhas[i];
        const qv::Decimal comissao = comissaoLinha(l, partes[i], e, comVendedor);
        f.guardar(kMsgFalhaLinha, false, [&] {
            if (!det) {
                QStringList marcas;
                for (int k = 1; k <= 18; ++k)
                    marcas << QStringLiteral(":P%1").arg(k);
                det.emplace(tr, QStringLiteral("EXECUTE PROCEDURE ") + TDM::STORE_INC_VENDADET + QLatin1Char('(')
                                    + marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
            }
            const QVariantList valores{
                l.AUTOCOD_VD, m.AUTOCOD_VEN, l.CODPROD_VD, qv::db::toVariant(l.QT_VD), dinheiro(l.VLR_VD), dinheiro(l.TOTAL_VD),
                QStringLiteral("S"), QVariant(), m.DATA_VEN.isValid() ? QVariant(m.DATA_VEN) : QVariant(), agora,
                partes[i].toDouble(), m.CODVENDOR_VEN, comissao.toDouble(), nuloSeZero(l.GRADE_VD), l.DESCR_GRADE.left(35),
                l.USA_COMPOS.left(1), l.CODBARRA_VD.left(20), r.lancamentoRotativo};
            for (int k = 0; k < valores.size(); ++k)
                det->bind(QStringLiteral("P%1").arg(k + 1), valores.at(k));
            det->execute();
        });
    }
}

void SaleConclusion::gravarOrdem(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f)
{
    const EstadoFechamento &e = p.estado;
    const MestreVenda &m = r.mestre;
    const QTime agora = p.agora.isValid() ? p.agora : QTime::currentTime();
    const QDate data = e.dataVenda(p.hoje.isValid() ? p.hoje : QDate::currentDate());
    auto dinheiro = [](qv::Decimal d) { return cents(d).toDouble(); };
    const int numVenda = e.NumVenda ? e.NumVenda : m.AUTOCOD_VEN;
    f.guardar(kMsgFalhaDetalhe, true, [&] {
        qv::db::execute(tr, QStringLiteral(
            "UPDATE VENDAS SET N_PED_VEN = :N_PED_VEN, DATA_VEN = :DATA_VEN, CODVENDOR_VEN = :CODVENDOR_VEN, "
            "CODCLI_VEN = :CODCLI_VEN, FORM_PG_VEN = :FORM_PG_VEN, MEIO_PAGTO_VEN = :MEIO_PAGTO_VEN, N_PAR_VEN = :N_PAR_VEN, "
            "VLR_ENT_VEN = :VLR_ENT_VEN, ID_CAIXA_VEN = :ID_CAIXA_VEN, IND_DESC_VEN = :IND_DESC_VEN, "
            "VLR_DES_VEN = :VLR_DES_VEN, VLR_TOTAL_VEN = :VLR_TOTAL_VEN, T_COMISSAO_VEN = :T_COMISSAO_VEN, "
            "COD_OPER_VEN = :COD_OPER_VEN, END_ENTREGA_VEN = :END_ENTREGA_VEN, CLIENTE_AVULSO_VEN = :CLIENTE_AVULSO_VEN, "
            "IND_DESC_VEN_SERV = :IND_DESC_VEN_SERV, VLR_DESC_VEN_SERV = :VLR_DESC_VEN_SERV, TIPO_VEN = :TIPO_VEN, "
            "TOTAL_SERV = :TOTAL_SERV, OBS_VEN = :OBS_VEN, HORA_VEN = :HORA_VEN, MODO_VEN = 'VAR' "
            "WHERE AUTOCOD_VEN = :AUTOCOD_VEN"),
            {{QStringLiteral("N_PED_VEN"), nuloSeZero(m.N_PED_VEN)},
             {QStringLiteral("DATA_VEN"), m.DATA_VEN.isValid() ? QVariant(m.DATA_VEN) : QVariant()},
             {QStringLiteral("CODVENDOR_VEN"), m.CODVENDOR_VEN},
             {QStringLiteral("CODCLI_VEN"), m.CODCLI_VEN},
             {QStringLiteral("FORM_PG_VEN"), m.FORM_PG_VEN.left(20)},
             {QStringLiteral("MEIO_PAGTO_VEN"), m.MEIO_PAGTO_VEN.left(25)},
             {QStringLiteral("N_PAR_VEN"), m.N_PAR_VEN.left(10)},
             {QStringLiteral("VLR_ENT_VEN"), dinheiro(m.VLR_ENT_VEN)},
             {QStringLiteral("ID_CAIXA_VEN"), m.ID_CAIXA_VEN},
             {QStringLiteral("IND_DESC_VEN"), m.IND_DESC_VEN.roundedHalfEven(3).toDouble()},
             {QStringLiteral("VLR_DES_VEN"), dinheiro(m.VLR_DES_VEN)},
             {QStringLiteral("VLR_TOTAL_VEN"), dinheiro(m.VLR_TOTAL_VEN)},
             {QStringLiteral("T_COMISSAO_VEN"), dinheiro(m.T_COMISSAO_VEN)},
             {QStringLiteral("COD_OPER_VEN"), m.COD_OPER_VEN},
             {QStringLiteral("END_ENTREGA_VEN"), m.END_ENTREGA_VEN.left(512)},
             {QStringLiteral("CLIENTE_AVULSO_VEN"), m.CLIENTE_AVULSO_VEN.left(60)},
             {QStringLiteral("IND_DESC_VEN_SERV"), m.IND_DESC_VEN_SERV.roundedHalfEven(3).toDouble()},
             {QStringLiteral("VLR_DESC_VEN_SERV"), dinheiro(m.VLR_DESC_VEN_SERV)},
             {QStringLiteral("TIPO_VEN"), p.tipoVenda},
             {QStringLiteral("TOTAL_SERV"), dinheiro(e.SubtotalServ)},
             {QStringLiteral("OBS_VEN"), p.ordemEmTroca ? (QStringLiteral("SALDO DE TROCA DO PED.:") + QString::number(m.N_PED_VEN)).left(35)
                                                        : QString()},
             {QStringLiteral("HORA_VEN"), agora},
             {QStringLiteral("AUTOCOD_VEN"), numVenda}});
    });
    if (p.tipoVenda != QLatin1String("Prod/Serv"))
        return;
    const bool comVendedor = e.temVendedor();
    for (const LinhaVenda &l : r.linhas) {
        const qv::Decimal desconto = cents(e.PercDesconto * l.TOTAL_VD / qv::Decimal(100));
        const qv::Decimal comissao = comissaoLinha(l, desconto, e, comVendedor);
        f.guardar(kMsgFalhaDetalheOrdem, true, [&] {
            qv::db::execute(tr, QStringLiteral(
                "UPDATE VENDAS_DET SET DATA_VD = :D, HORA_VD = :H, DESC_VD = :DESC, CODVENDEDOR_VD = :V, COMISSAO_VD = :C "
                "WHERE AUTOCOD_VD = :A"),
                {{QStringLiteral("D"), data}, {QStringLiteral("H"), agora}, {QStringLiteral("DESC"), desconto.toDouble()},
                 {QStringLiteral("V"), e.codigoVendedor()}, {QStringLiteral("C"), comissao.toDouble()},
                 {QStringLiteral("A"), l.AUTOCOD_VD}});
        });
    }
}

} // namespace qv::sales
