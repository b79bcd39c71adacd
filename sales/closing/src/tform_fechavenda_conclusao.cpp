// TForm_fechaVenda: "Concluir(F8)", the checks before concluding and the conclusion itself.
#include "qv/sales/closing/tform_fechavenda.h"
#include "tform_fechavenda_p.h"

namespace qv::sales::closing {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// "Concluir(F8)"

void TForm_fechaVenda::Btn_concluirClick()
{
    // an attempt that stops anywhere short of a conclusion leaves no money value behind:
    // the next one works everything out again from the panel as it then stands
    if (!tentarConcluir() && !m_concluida)
        m_estado.limparValoresDePagamento();
}

bool TForm_fechaVenda::tentarConcluir()
{
    m_estado.limparValoresDePagamento();
    // F8 leaves the field being typed as a click on the button does: a customer or seller
    // code typed but not yet looked up is looked up first, and a refusal there stops here
    QWidget *antes = focusWidget();
    m_saidaRecusada = false;
    if (antes == CODCLI_GERAL)
        CODCLI_GERALExit();
    else if (antes == COD_VENDEDOR && !COD_VENDEDOR->text().trimmed().isEmpty())
        buscarVendedor();
    else if (antes == Pix_Entrada_VendaDinheiro || antes == C_Entrada_DinPix)
        m_saidaRecusada = saida(antes);
    if (m_saidaRecusada)
        return false;
    // 1
    if (CODCLI_GERAL->text().trimmed().isEmpty())
        CODCLI_GERAL->setText(QStringLiteral("0"));
    // 2 to 5
    EntradaConclusao in;
    in.painelFinanceira = Panel_financeira->isVisible() || m_estado.FormaPagto == QLatin1String("Financeira");
    in.financeira = cmb_financ->currentIndex() >= 0 ? cmb_financ->currentText() : QString();
    in.exigeCliente = m_form1.cfg.CfgIdCliente == 1;
    in.nomeCliente = ED_CLIENTE->text();
    in.imprimirComprovante = Check_comprove->isChecked();
    in.enderecoSempre = m_form1.cfg.CfgEndEntregaSempre == 1;
    in.cliEndereco = m_form1.CliEndereco;
    in.enderecoEntrega = m_ctx.rascunho->aberta() ? m_ctx.rascunho->mestre().END_ENTREGA_VEN : QString();
    in.percDesconto = m_estado.PercDesconto;
    in.limiteVendedor = m_estado.LimiteDescVendedor;
    in.autTempLimiteDesc = m_form1.operador.AutTempLimiteDesc;
    in.campoDoPainel = campoDoPainel();
    ResultadoChecagem c = checarAntesDoPainel(in);
    if (c.passo == PassoConclusao::PerguntarEndereco) {
        m_emMensagem = true;
        const bool sim = qv::Messages::ask(c.recusa.mensagem, this, false, QStringLiteral("QUORVEL"), qv::MsgIcon::Warning);
        m_emMensagem = false;
        if (sim) {
            enderecoEntrega();
            return false;
        }
        in.enderecoSempre = false;
        c = checarAntesDoPainel(in);
    }
    if (c.passo == PassoConclusao::Recusar) {
        mostrarRecusa(c.recusa);
        return false;
    }
    // 6
    if (auto r = aplicarPainel(painel(), ConfigPagamento{m_form1.cfg.CfgCartaoEmCx == 1, m_form1.cfg.CfgTipoVCartao,
                                                               m_form1.cfg.CfgTipoVCheque},
                               m_estado)) {
        if (r->foco == QLatin1String("C_RECEBIDO"))
            mostrarValor(C_TROCO, {});
        mostrarRecusa(*r);
        return false;
    }
    // the plan and the cheques the conclusion writes
    m_estado.plano = m_estado.FormaPagto == QStringLiteral("Crediário")
                         ? instalments::InstalmentPlan::ler(m_dm.CDS_PAR_VENDAS)
                         : std::vector<ParcelaPlano>{};
    m_estado.cheques.clear();
    if (m_estado.FormaPagto == QStringLiteral("Crediário"))
        if (auto r = instalments::InstalmentPlan::conferir(m_estado.plano, painelCrediario())) {
            mostrarRecusa(*r);
            return false;
        }
    if (m_estado.ChequesInformados && m_infochq) {
        m_estado.cheques = m_infochq->cheques();
        m_estado.foneCheques = m_infochq->E_FONE->text();
        int novos = 0;
        for (const ChequeInformado &c : m_estado.cheques)
            novos += c.gravado() ? 0 : 1;
        m_estado.QtdCheques = novos;
        // the cheques typed pay exactly the amount in cheques
        const QString botao = m_estado.FormaPagto == QLatin1String("Cheque")            ? QStringLiteral("BTN_CADCHEQ_C")
                              : m_estado.FormaPagto == QLatin1String("Multiplos Pagto") ? QStringLiteral("BTN_CADCHEQ")
                                                                                        : QStringLiteral("BTN_CADCHEQ_CRED");
        if (auto r = instalments::ChequeSchedule::conferir(m_estado.cheques, m_estado.ValorChequesPre, botao)) {
            mostrarRecusa(*r);
            return false;
        }
    }
    // 7
    if (COD_VENDEDOR->text().trimmed().isEmpty())
        COD_VENDEDOR->setText(QStringLiteral("0"));
    // 8
    if (m_estado.TotalVenda < m_estado.ValorEntrada) {
        mostrarRecusa(Recusa{kMsgValorEntradaSuperior, campoDoPainel()});
        return false;
    }
    // 9
    return ConcluirVenda();
}

bool TForm_fechaVenda::ConcluirVenda()
{
    SaleDraft &d = *m_ctx.rascunho;
    EstadoFechamento &e = m_estado;
    e.CODCLI_GERAL = CODCLI_GERAL->text().trimmed();
    e.ED_CLIENTE = ED_CLIENTE->text().trimmed();
    e.ed_pedido = ed_pedido->text().trimmed();
    const QString data = DATA_VENDA->text().trimmed();
    if (!data.isEmpty()) {
        const auto dt = lerData(data);
        if (!dt) {
            mostrarRecusa(Recusa{QStringLiteral("Data da venda inválida: informe no formato dd/mm/aaaa."),
                                 QStringLiteral("DATA_VENDA")});
            return false;
        }
        e.DATA_VENDA = *dt;
    } else {
        e.DATA_VENDA = QDate();
    }
    e.COD_VENDEDOR = COD_VENDEDOR->text().trimmed();
    e.imprimirComprovante = Check_comprove->isChecked();
    e.notaFiscalAtiva = LBL_NF_ATIVA->isVisible();
    e.OperadorVenda = m_form1.operador.NomeOperador;

    SaleConclusion::Pedido p;
    p.tipoVenda = m_chamador.tipoVenda();
    if (!d.aberta()) {
        qv::Messages::warning(QStringLiteral("Não há pedido de venda Ativo!"), this);
        return false;
    }
    p.mestre = d.mestre();
    p.linhas = d.linhas();
    p.statusCarregado = d.statusCarregado();
    p.vendaConsultada = m_form1.VendaConsultada == 1;
    p.estado = e;
    p.conclusaoDireta = m_tag == 1;
    p.codOperador = m_form1.operador.CodOperador;
    p.nomeOperador = m_form1.operador.NomeOperador;
    p.vendedorObrigatorio = m_form1.cfg.CfgVD == 1;
    for (const auto &c : m_form1.Cartoes)
        if (!c.codigo.trimmed().isEmpty())
            p.codigoCartao.insert(c.nome, c.codigo.toInt());
    p.hoje = m_ctx.hoje;
    if (p.tipoVenda != QLatin1String("Produtos")) {
        // a service order: its services total after their discount, and its exchange flag
        p.totalServOrdem = e.SubtotalServ - e.ValorDescServ;
        p.ordemEmTroca = m_chamador.emTroca();
    } else if (m_chamador.emTroca()) {
        // a counter-sale exchange: the new sale completes its TROCAS row
        p.trocaBalcao = true;
        p.trocaId = m_ctx.trocaId;
    }

    SaleConclusion conclusao(m_dm.CONEX);
    if (m_ctx.comprovante) {
        conclusao.definirComprovante(m_ctx.comprovante);
    } else {
        // the receipt of the paper kind, built from what this window holds now
        receipts::EntradaConclusao ent;
        ent.estado = e;
        ent.tipoVenda = p.tipoVenda;
        ent.vendaPDV = !m_form1.VendaPDV.isEmpty();
        ent.trocaBalcao = p.tipoVenda == QLatin1String("Produtos") && m_chamador.emTroca();
        if (p.tipoVenda != QLatin1String("Produtos")) {
            ent.ordem = m_ctx.ordemServico.value_or(receipts::OrdemServico{});
            if (!m_ctx.ordemServico) {
                ent.ordem->subtotalServ = e.SubtotalServ;
                ent.ordem->totalServ = p.totalServOrdem;
            }
            ent.ordem->emTroca = p.ordemEmTroca;
        }
        ent.recebido = lerValor(C_RECEBIDO);
        ent.dinheiro = lerValor(C_DINHEIRO);
        ent.troco = lerValor(C_TROCO);
        ent.pixEntradaDinheiro = lerValor(Pix_Entrada_VendaDinheiro);
        ent.nomeVendedor = LBL_NOMEVENDEDOR->text().trimmed();
        ent.nomeOperador = m_form1.operador.NomeOperador;
        conclusao.definirComprovante(receipts::ganchoDaConclusao(m_form1, std::move(ent)));
    }
    if (m_ctx.fimDaTentativa)
        conclusao.definirFimDaTentativa(m_ctx.fimDaTentativa);
    m_emMensagem = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaleConclusion::Resultado r;
    try {
        r = conclusao.concluir(p, &m_chamador, &d);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        m_emMensagem = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    m_emMensagem = false;
    // the working values are computed again by the next attempt
    e.limparValoresDeTrabalho();
    if (r.recusada) {
        // the seller the settings require: the code is cleared and typed again
        COD_VENDEDOR->clear();
        COD_VENDEDOR->setFocus();
    }
    if (!r.concluida)
        return false;
    m_concluida = true;
    limparAposSucesso();
    limparCrediario();
    if (isVisible()) {
        guarda().liberar();
        accept();
    }
    return true;
}

void TForm_fechaVenda::limparAposSucesso()
{
    for (QLineEdit *c : {COD_VENDEDOR, ED_CLIENTE, CODCLI_GERAL, ed_pedido, DATA_VENDA})
        c->clear();
    m_estado.SemLimite = 1;
    m_dm.ModoAcesso.clear();
    m_form1.operador.limparAutorizacao();
    m_form1.VendaPDV.clear();
    const bool servicoComNota = m_form1.TipoVenda == QStringLiteral("Serviços") && LBL_NF_ATIVA->isVisible();
    if (!servicoComNota)
        m_form1.TipoVenda.clear();
}

} // namespace qv::sales::closing
