// TForm_vendaR: the keys of the window and of its fields, and the commands they run.
#include "qv/sales/counter/tform_vendar.h"
#include "tform_vendar_p.h"

namespace qv::sales::counter {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// keys and their commands

void TForm_vendaR::cancelarVenda()
{
    if (!temLinhas() || m_form1.VendaConsultada != 0)
        return;
    if (!qv::Messages::ask(kMsgCancelarVenda, this, true))
        return;
    if (!podeDescartar(PERM_EXC_VEDIT == 1, m_form1.operador.AutorizacaoTemp == 1)) {
        qv::Messages::error(kMsgSemPermissaoCancelar, this);
        return;
    }
    const QString cod = E_COD_VENDA->text();
    limparVenda();
    Panel_caixalivre->show();
    if (m_form1.cfg.CfgMon == 1)
        m_dm.GravarMonit(logCancelamento(cod), m_form1.operador.CodOperador);
    // the sale has ended: the whole grant with it
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
}

void TForm_vendaR::alternarPrecoVista()
{
    m_form1.PrecoAVistaAtivo = m_form1.PrecoAVistaAtivo == 1 ? 0 : 1;
    if (m_form1.PrecoAVistaAtivo == 1) {
        LBL_PCVENDA_PESQ->setText(QStringLiteral("À VISTA"));
        qv::Messages::warning(kMsgPrecoVistaAtivado, this, QStringLiteral("Quorvel"));
    } else {
        LBL_PCVENDA_PESQ->setText(QStringLiteral("A PRAZO"));
        qv::Messages::warning(kMsgPrecoVistaDesativado, this, QStringLiteral("Quorvel"));
    }
}

void TForm_vendaR::alternarAtacado()
{
    const QString recusa = recusaAtacado(temLinhas(), E_CODPROD->text());
    if (recusa == kMsgAtacadoComLinhas) {
        qv::Messages::plain(recusa, this);
        return;
    }
    if (!recusa.isEmpty())
        qv::Messages::plain(recusa, this);
    else
        LBL_ATACADO->setVisible(!LBL_ATACADO->isVisibleTo(this));
    E_CODPROD->setFocus();
}

void TForm_vendaR::consultaVendas()
{
    if (emEdicao()) {
        qv::Messages::plain(kMsgConsultaComPedido, this);
        return;
    }
    m_form1.OrigemConsultaVendas = QStringLiteral("VENDA_BALCAO");
    m_g.consultaVendas(*this);
}

void TForm_vendaR::listaPreVendas()
{
    m_form1.VendaPDV.clear();
    m_g.listaPreVendas(*this);
}

void TForm_vendaR::enderecoEntrega()
{
    if (!m_rascunho.aberta()) {
        qv::Messages::plain(kMsgSemPedidoAtivo, this);
        return;
    }
    try {
        m_g.enderecoEntrega(*this);
    } catch (const std::exception &) {
        qv::Messages::plain(kMsgFalhaEntrega, this);
    }
}

void TForm_vendaR::mostrarReimpressao()
{
    panel_reimprimir->move(292, 224);
    panel_reimprimir->adjustSize();
    panel_reimprimir->show();
    panel_reimprimir->raise();
    Button11->setFocus();
}

void TForm_vendaR::Button11Click()
{
    if (Panel_ProdServ->isVisibleTo(this)) {
        qv::Messages::plain(kMsgReimpressaoOrdem, this);
        return;
    }
    E_CODPROD->setFocus();
    if (m_form1.VendaConsultada != 1) {
        qv::Messages::plain(kMsgSemConsulta, this);
        return;
    }
    m_g.reimprimir(*this);
}

void TForm_vendaR::autorizacaoSupervisor()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_g.abrirAcesso();
}

void TForm_vendaR::irParaFechamento()
{
    if (Panel_ProdServ->isVisibleTo(this) && ComboBox1->isEnabled())
        ComboBox1->setFocus();
    else
        ED_DESC->setFocus();
    for (QLineEdit *e : {E_CODPROD, Edit2, E_QUANT})
        e->clear();
    LBL_SALDO->clear();
    mostrarValor(C_PRECO, {});
}

void TForm_vendaR::verCadastroDoProduto()
{
    if (!qv::stock::picker::podeAcessarProdutos(m_form1)) {
        qv::Messages::warning(kMsgSemAcessoProdutos, this);
        return;
    }
    const int linha = m_modelo->currentRow();
    if (linha < 0)
        return;
    const auto linhas = m_rascunho.linhas();
    if (linha >= int(linhas.size()))
        return;
    m_g.cadastroDoProduto(linhas[size_t(linha)].CODPROD_VD);
}

void TForm_vendaR::verCadastroGeral() { m_g.cadastroGeral(); }

bool TForm_vendaR::temLinhas() const { return m_dm.CDS_VENDASR.isOpen() && m_dm.CDS_VENDASR.recordCount() > 0; }

bool TForm_vendaR::emEdicao() const
{
    const auto s = m_dm.CDS_VENDASMESTRE.state();
    return m_dm.CDS_VENDASMESTRE.isOpen() &&
           (s == qv::db::DatasetState::Insert || s == qv::db::DatasetState::Edit);
}

void TForm_vendaR::focar(const QString &nome)
{
    if (QWidget *w = findChild<QWidget *>(nome))
        w->setFocus();
}

bool TForm_vendaR::teclaDaJanela(QKeyEvent *k)
{
    const int t = k->key();
    const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
    bool tratada = false;
    switch (t) {
    case Qt::Key_F6: consultaVendas(); tratada = true; break;
    case Qt::Key_F5: alternarPrecoVista(); tratada = true; break;
    case Qt::Key_F1: m_g.abrirAjuda(); tratada = true; break;
    case Qt::Key_F7: {
        QWidget *foco = QApplication::focusWidget();
        const bool depoisConsulta = foco == Edit2 || foco == BitBtn2 || foco == DBGrid1;
        pesquisarProduto();
        if (depoisConsulta)
            consultaVendas();
        tratada = true;
        break;
    }
    default: break;
    }
    // Ctrl+F5: after the cash-price switch, the supervisor's approval; nothing more
    if (ctrl && t == Qt::Key_F5) {
        autorizacaoSupervisor();
        return true;
    }
    switch (t) {
    case Qt::Key_F10: listaPreVendas(); return true;
    case Qt::Key_F12: alternarAtacado(); return true;
    default: break;
    }
    if (ctrl && t == Qt::Key_F8) {
        m_g.calculadora();
        return true;
    }
    switch (t) {
    case Qt::Key_F4: cancelarVenda(); return true;
    case Qt::Key_Escape: irParaFechamento(); return true;
    case Qt::Key_F9: enderecoEntrega(); return true;
    case Qt::Key_F2: close(); return true;
    case Qt::Key_F8: Btn_confirmarClick(); return true;
    case Qt::Key_F11: mostrarReimpressao(); return true;
    default: break;
    }
    return tratada;
}

bool TForm_vendaR::teclaDoCampo(QObject *o, QKeyEvent *k)
{
    const int t = k->key();
    if (o == E_CODPROD && (k->text() == QLatin1String("v") || k->text() == QLatin1String("V"))) {
        pesquisarProduto();
        return true;
    }
    if (o == C_DESCONTO && t == Qt::Key_Escape) {
        ED_DESC->setFocus();
        return true;
    }
    if (o == DBGrid1 && t == Qt::Key_Delete && k->modifiers().testFlag(Qt::ControlModifier))
        return true;
    if (!ehEnter(t))
        return false;
    if (o == E_CODPROD) {
        focusNextChild();
        if (E_CODPROD->hasFocus() || !isVisible())
            E_CODPRODExit();
        return true;
    }
    if (o == E_QUANT) {
        if (!E_QUANTExit())
            return true;
        if (C_PRECO->isReadOnly())
            BitBtn2->setFocus();
        else
            C_PRECO->setFocus();
        return true;
    }
    if (o == C_PRECO) {
        BitBtn2->setFocus();
        return true;
    }
    if (o == BitBtn2) {
        BitBtn2Click();
        E_CODPROD->setFocus();
        return true;
    }
    if (o == ED_DESC) {
        C_DESCONTO->setFocus();
        return true;
    }
    if (o == C_DESCONTO) {
        if (ComboBox1->isEnabled())
            ComboBox1->setFocus();
        else if (Btn_confirmar->isEnabled())
            Btn_confirmar->setFocus();
        return true;
    }
    if (o == ComboBox1) {
        Btn_confirmar->setFocus();
        return true;
    }
    if (o == CMB_DC) {
        const QString p = ED_DESC->text().trimmed();
        if (!p.isEmpty() && p != QLatin1String("0"))
            C_DESCONTO->setFocus();
        else
            ED_DESC->setFocus();
        return true;
    }
    if (o == Btn_confirmar) {
        Btn_confirmarClick();
        return true;
    }
    return false;
}

bool TForm_vendaR::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // the window sees every key first
        if (teclaDaJanela(k))
            return true;
        return teclaDoCampo(o, k);
    }
    if (e->type() == QEvent::FocusOut && !m_ocupado) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        const bool saida = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
        if (o == E_CODPROD && saida)
            E_CODPRODExit();
        else if (o == E_QUANT && saida && reason != Qt::OtherFocusReason)
            E_QUANTExit();
        else if (o == ED_DESC && ED_DESC->text().trimmed().isEmpty()) {
            m_programa = true;
            ED_DESC->setText(QStringLiteral("0"));
            m_programa = false;
        }
    }
    if (e->type() == QEvent::FocusIn && o == ED_DESC && ED_DESC->text() == QLatin1String("0"))
        ED_DESC->clear();
    if (e->type() == QEvent::MouseButtonPress && (o == Panel_foto || o == Img_foto))
        Panel_foto->hide();
    return QDialog::eventFilter(o, e);
}

} // namespace qv::sales::counter
