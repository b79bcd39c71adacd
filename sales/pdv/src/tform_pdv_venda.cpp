// TForm_PDV: the sale on screen (its lines, totals, confirmation, cancelling and the cash).
#include "qv/sales/pdv/tform_pdv.h"
#include "tform_pdv_p.h"

namespace qv::sales::pdv {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// the sale

bool TForm_PDV::temLinhas() const
{
    return m_venda.aberta() && m_dm.CDS_VENDASR.isOpen() && !m_dm.CDS_VENDASR.isEmpty();
}

bool TForm_PDV::temPermissaoEdicao() const
{
    return m_direitos.PERM_EXC_VEDIT == 1 || m_estado.operador.AutorizacaoTemp == 1;
}

void TForm_PDV::limparAutorizacao()
{
    m_estado.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    aplicarDireitoPreco();
}

void TForm_PDV::gravarMonit(const QString &texto)
{
    if (m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(texto, m_estado.operador.CodOperador);
}

Decimal TForm_PDV::subtotal() const { return m_venda.aberta() ? m_venda.subtotal() : Decimal(); }

Decimal TForm_PDV::valorDesconto() const
{
    // a surcharge goes to the closing window as a negative discount
    return CMB_DC->currentText() == kAcrescimo ? -m_valorDC : m_valorDC;
}

QString TForm_PDV::percDesconto() const
{
    const QString p = ED_DESC->text().trimmed().isEmpty() ? QStringLiteral("0") : ED_DESC->text().trimmed();
    if (CMB_DC->currentText() == kAcrescimo && p != QLatin1String("0") && !p.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + p;
    return p;
}

QString TForm_PDV::numVenda() const { return E_COD_VENDA->text(); }

Decimal TForm_PDV::totalVenda() const
{
    return totalAPagar(subtotal(), m_valorDC, CMB_DC->currentText() == kAcrescimo);
}

QString TForm_PDV::formaPagtoItem() const { return ComboBox1->currentText(); }

void TForm_PDV::reiniciarAposSucesso()
{
    m_venda.fechar();
    m_entrada->confirmarHabilitado = false;
    LimparProduto();
    zerarRodape();
    CMB_DC->setCurrentIndex(0);
    mostrarGrade();
    definirStatus(kCaixaLivre);
    limparAutorizacao();
    C_CODIGO->setFocus();
}

void TForm_PDV::confirmar()
{
    if (status() == kCaixaLivre || caixaFechado())
        return;
    if (ED_DESC->text().trimmed().isEmpty())
        ED_DESC->setText(QStringLiteral("0"));
    PedidoConfirmacao p;
    p.percentual = ED_DESC->text();
    p.pagamento = ComboBox1->currentText();
    p.total = totalVenda();
    if (p.pagamento == kValeCompra) {
        try {
            p.permVale = qv::mainwindow::VerificaPermissao(m_dm.CONEX, QStringLiteral("PERM_VALE"), m_estado.operador.CodOperador);
        } catch (const qv::db::DbError &e) {
            qv::Messages::error(e.message(), this);
            return;
        }
    }
    if (const auto r = conferirConfirmacao(p, m_estado.operador)) {
        qv::Messages::warning(r->texto, this);
        if (r->foco == Recusa::Foco::Codigo)
            C_CODIGO->setFocus();
        else if (r->foco == Recusa::Foco::Pagamento)
            ComboBox1->setFocus();
        return;
    }
    m_entrada->confirmarHabilitado = false;
    Btn_confirmar->setEnabled(false);
    if (p.pagamento == kPreVenda) {
        if (m_ctx.reservarPreVenda && m_ctx.reservarPreVenda(*this)) {
            reiniciarAposSucesso();
            return;
        }
        // not booked (refused, failed or not available): the sale stays as it was
        if (!m_ctx.reservarPreVenda)
            qv::Messages::info(qv::mainwindow::kModuloIndisponivel, this);
        m_entrada->confirmarHabilitado = true;
        Btn_confirmar->setEnabled(true);
        C_CODIGO->setFocus();
        return;
    }
    m_estado.TipoVenda = QStringLiteral("Produtos");
    m_estado.VendaPDV = QStringLiteral("SIM");
    qv::sales::closing::ContextoFechamento ctx = m_ctx.fechamento;
    ctx.rascunho = &m_venda;
    ctx.atacado = LBL_ATACADO->isVisible();
    const bool concluida = qv::sales::closing::abrirFechamentoVenda(m_dm, m_estado, *this, this, ctx);
    if (concluida && m_venda.aberta())
        reiniciarAposSucesso();
    C_CODIGO->setFocus();
    aplicarDireitoPreco();
    if (concluida) {
        CMB_DC->setCurrentIndex(0);
        ComboBox1->setCurrentIndex(0);
    }
}

void TForm_PDV::excluirItem()
{
    if (!qv::Messages::ask(msg::kExcluirProduto, this))
        return;
    if (!temPermissaoEdicao()) {
        qv::Messages::warning(msg::kSemPermExcluir, this);
        return;
    }
    if (!m_venda.aberta()) {
        qv::Messages::warning(msg::kNadaAExcluir, this);
        return;
    }
    const auto linhas = m_venda.linhas();
    if (linhas.empty())
        return;
    int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : int(linhas.size()) - 1;
    row = std::clamp(row, 0, int(linhas.size()) - 1);
    const LinhaVenda &l = linhas[size_t(row)];
    const QString numero = numVenda();
    gravarMonit(QStringLiteral("Excluiram um Produto no Ped. Nº: ") + numero + QStringLiteral(" Produto:")
                + QString::number(l.CODPROD_VD) + QStringLiteral("  ") + l.NOMEPROD_VD);
    m_venda.removerLinha(row + 1);
    if (m_venda.linhas().empty()) {
        m_venda.fechar();
        m_entrada->confirmarHabilitado = false;
        zerarRodape();
        definirStatus(kCaixaLivre);
        gravarMonit(QStringLiteral("Cancelado (no PDV), pedido de Nº ") + numero);
    } else {
        C_SUBTOTAL->setText(qv::formatNumber(subtotal()));
        const QString p = ED_DESC->text().trimmed();
        if (!p.isEmpty() && p != QLatin1String("0")) {
            m_valorDC = valorDoPercentual(subtotal(), p);
            C_DESCONTO->setText(qv::formatNumber(m_valorDC));
        }
        Calc_DC();
    }
    mostrarGrade();
    mostrarEntrada();
    C_CODIGO->setFocus();
    // the grant served this removal
    limparAutorizacao();
}

void TForm_PDV::cancelarVenda()
{
    if (!m_venda.aberta())
        return;
    if (!qv::Messages::ask(msg::kCancelarVenda, this))
        return;
    if (!temPermissaoEdicao()) {
        qv::Messages::warning(msg::kSemPermCancelar, this);
        return;
    }
    const QString numero = numVenda();
    if (temLinhas()) {
        m_venda.fechar();
        m_entrada->confirmarHabilitado = false;
        zerarRodape();
        CMB_DC->setCurrentIndex(0);
        m_entrada->totalProduto = Decimal();
        definirStatus(kCaixaLivre);
        gravarMonit(QStringLiteral("Cancelamento por completo do Pedido de Venda em Edição N: ") + numero);
    } else {
        m_venda.fechar();
    }
    limparAutorizacao();
    mostrarGrade();
    mostrarEntrada();
    C_CODIGO->setFocus();
}

void TForm_PDV::alternarAtacado()
{
    if (temLinhas()) {
        qv::Messages::warning(msg::kVarejoAtacado, this);
        return;
    }
    LBL_ATACADO->setVisible(!LBL_ATACADO->isVisible());
    m_entrada->atacado = !LBL_ATACADO->isHidden();
    C_CODIGO->setFocus();
}

void TForm_PDV::abrirFecharCaixa()
{
    // a product waiting for its quantity is finished first
    if (m_entrada->aguardandoQuantidade())
        return;
    if (m_venda.aberta()) {
        qv::Messages::warning(msg::kDadosNaTela, this);
        return;
    }
    if (!caixaFechado()) {
        m_estado.operador.CodOperador = 0;
        definirStatus(kCaixaFechado);
        LBL_OPERADOR->clear();
        LimparProduto();
        mostrarCampos(false);
        return;
    }
    m_dm.ModoAcesso = qv::login::kModoPdv;
    m_ctx.abrirAcesso();
    m_dm.ModoAcesso.clear();
    if (m_estado.operador.CodOperador != 0) {
        // the operator who opened the cash sells with his own limit and rights
        lerDireitosDoOperador();
        definirStatus(kCaixaLivre);
        LBL_OPERADOR->setText(m_estado.operador.NomeOperador);
        mostrarCampos(true);
        C_CODIGO->setFocus();
    }
}

void TForm_PDV::enderecoEntrega()
{
    if (!m_venda.aberta()) {
        qv::Messages::warning(msg::kSemPedido, this);
        return;
    }
    qv::sales::closing::TForm_troca t(m_dm, this);
    t.setWindowTitle(QStringLiteral("QUORVEL - ENDEREÇO PARA ENTREGA DIFERENTE DO CADASTRADO"));
    t.mostrarEnderecoEntrega(m_venda.mestre().END_ENTREGA_VEN);
    t.exec();
}

void TForm_PDV::preVendas()
{
    m_estado.VendaPDV = QStringLiteral("SIM");
    if (m_ctx.listaPreVendas)
        m_ctx.listaPreVendas(*this);
    else
        qv::Messages::info(qv::mainwindow::kModuloIndisponivel, this);
}

QString TForm_PDV::codigoCliente() const
{
    if (!m_venda.aberta() || m_venda.statusCarregado().isEmpty())
        return {};
    const qv::sales::MestreVenda m = m_venda.mestre();
    if (m.CODCLI_VEN != 0)
        return QString::number(m.CODCLI_VEN);
    return m.CLIENTE_AVULSO_VEN.trimmed().isEmpty() ? QString() : QStringLiteral("0");
}

QString TForm_PDV::nomeCliente() const
{
    if (!m_venda.aberta() || m_venda.statusCarregado().isEmpty())
        return {};
    const qv::sales::MestreVenda m = m_venda.mestre();
    return (m.CODCLI_VEN != 0 ? m.NOME_CLI : m.CLIENTE_AVULSO_VEN).trimmed();
}

bool TForm_PDV::carregarVenda(int autocodVen)
{
    if (!m_venda.carregar(autocodVen))
        return false;
    const qv::sales::MestreVenda m = m_venda.mestre();
    // a surcharge is stored as a negative discount
    const bool acrescimo = m.VLR_DES_VEN < Decimal();
    mostrarGrade();
    m_mostrando = true;
    CMB_DC->setCurrentIndex(CMB_DC->findText(acrescimo ? kAcrescimo : kDesconto));
    m_valorDC = m.VLR_DES_VEN.abs();
    C_DESCONTO->setText(qv::formatNumber(m_valorDC));
    ED_DESC->setText(qv::formatFloat(QStringLiteral("0.###"), m.IND_DESC_VEN.abs()));
    C_SUBTOTAL->setText(qv::formatNumber(subtotal()));
    LBL_TOTAL->setText(qv::formatMoney(m.VLR_TOTAL_VEN));
    E_COD_VENDA->setText(QString::number(m.AUTOCOD_VEN));
    m_mostrando = false;
    m_entrada->confirmarHabilitado = true;
    Btn_confirmar->setEnabled(true);
    definirStatus(kProximoProduto);
    return true;
}

void TForm_PDV::autorizacao()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_ctx.abrirAcesso();
    aplicarDireitoPreco();
}

void TForm_PDV::verCadastroProduto()
{
    if (!qv::stock::picker::podeAcessarProdutos(m_estado)) {
        qv::Messages::warning(msg::kSemAcessoProdutos, this);
        return;
    }
    if (!m_venda.aberta())
        return;
    const auto linhas = m_venda.linhas();
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (row < 0 || row >= int(linhas.size()))
        return;
    qv::stock::products::TForm_produtos cadastro(m_dm, m_estado, this);
    if (cadastro.abrir(QStringLiteral(" WHERE COD_PROD = :COD_PROD ORDER BY COD_PROD"),
                       {{QStringLiteral("COD_PROD"), linhas[size_t(row)].CODPROD_VD}})) {
        cadastro.BTN_LOC->setEnabled(false);
        m_dm.CDS_PRODUTOS.first();
        cadastro.carregarCampos();
        cadastro.exec();
    }
    C_CODIGO->setFocus();
}

void TForm_PDV::verCadastroGeral()
{
    const auto *c = qv::mainwindow::comando(QStringLiteral("PRODUTO1Click"));
    if (c) {
        const auto recusa = qv::mainwindow::recusaDoComando(*c, m_estado, [this](const QString &coluna) {
            return qv::mainwindow::VerificaPermissao(m_dm.CONEX, coluna, m_estado.operador.CodOperador);
        });
        if (recusa) {
            qv::Messages::warning(*recusa, this);
            return;
        }
    }
    m_ctx.abrirJanela(QStringLiteral("TForm_produtos"), QStringLiteral("PRODUTO1Click"), {});
}

} // namespace qv::sales::pdv
