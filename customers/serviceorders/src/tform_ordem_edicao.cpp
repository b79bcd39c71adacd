// TForm_ordem: a new order, loading, saving and cancelling one, and its customer, products,
// services and type as they are typed.
#include "tform_ordem_interno.h"

namespace qv::customers::serviceorders {

using namespace detail;
namespace ie = qv::sales::itementry;

void TForm_ordem::btn_novoClick()
{
    if (!btn_novo->isEnabled())
        return;
    if (Panel_concluirTroca->isVisible()) {
        qv::Messages::info(kMsgTrocaEmAndamento, this);
        return;
    }
    int numero = 0;
    if (!falhaBanco([&] { numero = numeroProposto(m_dm.CONEX); }))
        return;
    // a supervisor's grant served the order before
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    m_ordem = ServiceOrderDraft::criar(numero, QDate::currentDate(), QTime::currentTime());
    m_aberta = true;
    m_programa = true;
    DBEdit2->clear();
    Limpar();
    limparProduto();
    limparServico();
    ComboBox1->setCurrentIndex(-1);
    CodTecnico.clear();
    ComissaoTecnico.clear();
    cmb_garantia->setCurrentIndex(-1);
    Memo_garantia->clear();
    IdGarantia = -1;
    ED_APOIOPAGARCOM->setVisible(ModoTroca == 1);
    ED_APOIOPAGARCOM->clear();
    if (ModoTroca == 1)
        m_ordem.registro.TIPO = kTipoProdServ;
    mostrarOrdemNaTela();
    if (ModoTroca != 1)
        DBComboBox1->setCurrentIndex(-1);
    setWindowTitle(QStringLiteral("QUORVEL - ORDEM DE SERVIÇO"));
    CMB_CONCLUIDO->setCurrentIndex(0);
    DATA_CONCLUSAO->clear();
    LBL_STATUS_PAGTO->setText(QStringLiteral("-"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label34, btn_pagar, CMB_PAGTO, cmb_garantia, CMB_CONCLUIDO,
                                                       DATA_CONCLUSAO})
        w->setEnabled(true);
    CMB_PAGTO->setCurrentIndex(0);
    m_form1.ModoReimpressao = 0;
    m_programa = false;
    habilitarOrdem(true);
    ativa_btn(1);
    DATA_ABR->setFocus();
}

bool TForm_ordem::mostrarOrdem(int numero)
{
    std::optional<ServiceOrderDraft> o;
    SituacaoVenda venda;
    if (!falhaBanco([&] {
            o = carregarOrdem(m_dm.CONEX, numero);
            if (o)
                venda = lerSituacaoVenda(m_dm.CONEX, o->numeroVenda, o->registro.CODCLI_ORD);
        }) ||
        !o)
        return false;
    m_ordem = std::move(*o);
    m_aberta = true;
    m_programa = true;
    DBEdit2->setText(QString::number(m_ordem.registro.CODCLI_ORD));
    Memo_garantia->clear();
    cmb_garantia->setCurrentIndex(-1);
    m_programa = false;
    mostrarOrdemNaTela();
    m_programa = true;
    // the receipt lines of the order's own sale (cleared without one)
    m_form1.CliEndereco = venda.cliEndereco;
    m_form1.CliBairro = venda.cliBairro;
    m_form1.CliCidade = venda.cliCidade;
    m_form1.CliContato = venda.cliContato;
    ClienteSemLimite = venda.clienteSemLimite;
    const bool concluida = m_ordem.registro.CONCLUIDO != kNao && !m_ordem.registro.CONCLUIDO.isEmpty();
    CMB_CONCLUIDO->setCurrentIndex(concluida ? 1 : 0);
    ED_APOIOPAGARCOM->setText(concluida ? venda.meioPagto : QString());
    ED_APOIOPAGARCOM->setVisible(concluida);
    // paid: the sale has its total (an order of services alone follows the same rule)
    const bool pagavel = !venda.pago();
    LBL_STATUS_PAGTO->setText(venda.pago() ? QStringLiteral("Pago") : QStringLiteral("A Pagar"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label34, btn_pagar, ED_APOIOPAGARCOM, cmb_garantia, CMB_CONCLUIDO,
                                                       DATA_CONCLUSAO})
        w->setEnabled(pagavel);
    CMB_PAGTO->setEnabled(pagavel && m_ordem.registro.CONCLUIDO != kSim);
    // the order's own warranty text
    IdGarantia = -1;
    if (m_ordem.registro.ID_GARANTIA >= 0) {
        falhaBanco([this] {
            if (auto t = textoGarantia(m_dm.CONEX, m_ordem.registro.ID_GARANTIA)) {
                Memo_garantia->setPlainText(*t);
                IdGarantia = m_ordem.registro.ID_GARANTIA;
                cmb_garantia->setCurrentIndex(cmb_garantia->findData(IdGarantia));
            }
        });
    }
    m_programa = false;
    habilitarOrdem(true);
    ativa_btn(0);
    return true;
}

bool TForm_ordem::BTN_SALVARClick(bool doPagamento)
{
    if (!m_aberta)
        return false;
    lerCampos();
    if (auto r = ServiceOrderSave::conferir(m_ordem)) {
        qv::Messages::warning(*r, this);
        DBComboBox1->setFocus();
        return false;
    }
    const QString hora = Mask_hora->text();
    if (hora.trimmed() == QLatin1String(":") || hora.trimmed().isEmpty()) {
        m_ordem.registro.HORA_ABERT = QTime();
    } else {
        const QTime t = QTime::fromString(hora, QStringLiteral("HH:mm"));
        if (!t.isValid()) {
            qv::Messages::error(QStringLiteral("'%1' não é uma hora válida").arg(hora), this);
            Mask_hora->setFocus();
            return false;
        }
        m_ordem.registro.HORA_ABERT = t;
    }
    ServiceOrderDraft gravada = m_ordem;
    ResultadoGravacao r;
    try {
        GanchosGravacao g;
        if (ModoTroca == 1 && CodTroca > 0)
            g.aposProdutos = [this](qv::db::Transaction &tr, const ServiceOrderDraft &o, const auto &) {
                // the exchange's row lists the products that replaced those returned
                ProdutosInclusos = produtosInclusos(o, o.produtos);
                gravarProdutosInclusos(tr, CodTroca, ProdutosInclusos);
            };
        r = ServiceOrderSave(m_dm.CONEX, g).gravar(gravada);
    } catch (const FalhaGravacao &f) {
        QString texto = f.mensagem();
        if (!f.detalhe().isEmpty() && !texto.contains(f.detalhe()))
            texto += QStringLiteral("\n\n") + f.detalhe();
        qv::Messages::error(texto, this);
        return false;   // still editing: retry or cancel
    }
    m_ordem = std::move(gravada);
    // the conclusion date typed stays on the panel: the payment writes it
    const QString dataConclusao = DATA_CONCLUSAO->text();
    mostrarOrdemNaTela();
    DATA_CONCLUSAO->setText(dataConclusao);
    LBL_STATUS_PAGTO->setText(QStringLiteral("A PAGAR"));
    ativa_btn(0);
    if (r.renumerada)
        qv::Messages::info(QStringLiteral("O número %1 foi usado por outra estação enquanto esta ordem era digitada. A "
                                          "ordem foi gravada com o número %2.")
                               .arg(qv::formatCode(r.numeroAnterior), qv::formatCode(m_ordem.registro.AUTOCOD)),
                           this);
    if (!doPagamento)
        qv::Messages::info(kMsgGravado, this);
    return true;
}

void TForm_ordem::btn_cancelarClick()
{
    if (!btn_cancelar->isEnabled() || !m_aberta)
        return;
    qv::operators::OperatorSession &s = m_form1.operador;
    const DecisaoCancelar d = decidirCancelamento(m_ordem.nova, m_perm, s.AutorizacaoTemp);
    if (!d.permitido) {
        qv::Messages::warning(d.recusa, this);
        return;
    }
    if (d.usouAutorizacao) {
        s.limparAutorizacao();
        m_dm.ModoAcesso.clear();
    }
    if (m_ordem.nova) {
        fecharOrdem();
    } else {
        std::optional<ServiceOrderDraft> o;
        if (!falhaBanco([&] { o = carregarOrdem(m_dm.CONEX, m_ordem.registro.AUTOCOD); }))
            return;
        if (o) {
            m_ordem = std::move(*o);
            m_ordem.descProdutos.reaplicar(m_ordem.subtotalProdutos());
            m_ordem.descServicos.reaplicar(m_ordem.subtotalServicos());
            DBEdit2->setText(QString::number(m_ordem.registro.CODCLI_ORD));
            mostrarOrdemNaTela();
        }
        LBL_STATUS_PAGTO->setText(QStringLiteral("-"));
        ativa_btn(0);
    }
    qv::Messages::info(kMsgCancelado, this);
}

void TForm_ordem::fecharOrdem()
{
    m_ordem = ServiceOrderDraft{};
    m_aberta = false;
    m_programa = true;
    DBEdit2->clear();
    mostrarOrdemNaTela();
    Limpar();
    limparProduto();
    limparServico();
    DBEdit1->clear();
    DBComboBox1->setCurrentIndex(-1);
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    Memo_garantia->clear();
    cmb_garantia->setCurrentIndex(-1);
    IdGarantia = -1;
    m_programa = false;
    habilitarOrdem(false);
    ativa_btn(0);
}

// ---- customer ---------------------------------------------------------------------------------------------

bool TForm_ordem::DBEdit2Exit()
{
    const QString cod = DBEdit2->text().trimmed();
    if (cod.isEmpty())
        return true;
    if (cod == QLatin1String("0")) {
        ED_NOMECLI->setReadOnly(false);
        ED_NOMECLI->setStyleSheet(QString());
        ED_NOMECLI->setFocus();
        return true;
    }
    ED_NOMECLI->setReadOnly(true);
    ED_NOMECLI->setStyleSheet(kCinzaLeitura);
    std::optional<ClienteOrdem> c;
    if (!falhaBanco([&] { c = buscarCliente(m_dm.CONEX, cod); }))
        return false;
    if (!c || !c->ativo) {
        qv::Messages::warning(c ? kMsgClienteInativo : kMsgClienteNaoExiste, this);
        DBEdit2->setFocus();
        return false;
    }
    ED_NOMECLI->setText(c->nome);
    m_ordem.nomeCliente = c->nome;
    if (m_editando)
        DB_CONTATO->setText(c->fone);
    return true;
}

// ---- products ---------------------------------------------------------------------------------------------

void TForm_ordem::E_CODPRODExit()
{
    const QString cod = E_CODPROD->text().trimmed();
    if (cod.isEmpty()) {
        E_DESC->clear();
        ED_SALDO->clear();
        E_QUANT->clear();
        CURR_PRECO->setText(dinheiro(Decimal()));
        return;
    }
    ConsultaProduto c;
    if (!falhaBanco([&] {
            c = m_entrada.consultar(cod, E_QUANT->text(), m_form1.cfg.CfgVdPesqAvAp, m_form1.cfg.CfgEstZero);
        }))
        return;
    using R = ConsultaProduto::Resultado;
    if (c.resultado == R::NaoExiste) {
        qv::Messages::warning(ie::msg::kNaoExiste, this);
        E_CODPROD->clear();
        E_DESC->clear();
        E_QUANT->clear();
        CURR_PRECO->setText(dinheiro(Decimal()));
        E_CODPROD->setFocus();
        return;
    }
    E_DESC->setText(c.produto.NOME_PROD);
    CURR_PRECO->setText(dinheiro(c.preco));
    CURR_PRECO->setStyleSheet((m_perm.altVenda == 0 ? kCinzaLeitura : QString())
                              + (c.promocao ? QStringLiteral("color: red;") : QStringLiteral("color: black;")));
    ED_SALDO->setText(ie::numeroGeral(c.produto.ESTOQ_PROD));
    if (c.resultado == R::Inativo) {
        qv::Messages::error(ie::msg::kInativo, this, kTituloVendas);
        return;
    }
    if (!c.avisoSemEstoque.isEmpty())
        qv::Messages::warning(c.avisoSemEstoque, this, kTituloVendas);
    E_QUANT->setFocus();
    if (c.incluirJa) {
        E_QUANT->setText(QStringLiteral("1"));
        Button2Click();
    }
}

void TForm_ordem::Button2Click()
{
    if (!m_aberta)
        return;
    // the code typed but not looked up yet
    const auto &p = m_entrada.produto();
    const QString cod = E_CODPROD->text().trimmed();
    if (!cod.isEmpty() && (!p || (cod != QString::number(p->COD_PROD) && cod != p->CODBARRA_PROD.trimmed()))) {
        E_CODPRODExit();
        if (!m_entrada.produto())
            return;
    }
    lerCampos();
    if (auto r = m_entrada.conferirInclusao(E_QUANT->text(), E_CODPROD->text(), m_ordem.paga(), m_form1.cfg.CfgEstZero)) {
        qv::Messages::warning(r->texto, this);
        (r->campo == CampoEntrada::Quantidade ? static_cast<QWidget *>(E_QUANT)
         : r->campo == CampoEntrada::Codigo   ? static_cast<QWidget *>(E_CODPROD)
                                              : static_cast<QWidget *>(Button2))
            ->setFocus();
        return;
    }
    const ie::ProdutoVenda prod = *m_entrada.produto();
    if (E_CODPROD->text().trimmed().size() > 7)
        E_CODPROD->setText(QString::number(prod.COD_PROD));
    const Decimal qt = lerNumero(E_QUANT->text()).value_or(Decimal());
    if (prod.composto()) {
        ie::Composicao c = ie::Composicao::Segue;
        if (!falhaBanco([&] { c = ie::conferirComposicao(m_dm.CONEX, prod.COD_PROD, qt, m_form1.cfg.CfgEstZero, this); }) ||
            c != ie::Composicao::Segue)
            return;
    }
    // the order's sale number, at its first product
    if (m_ordem.numeroVenda == 0 && m_ordem.produtos.empty()) {
        if (!falhaBanco([&] {
                m_ordem.numeroVenda = qv::db::runInTransaction(m_dm.CONEX, [](qv::db::Transaction &tr) {
                    return int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_VENDAS_ID")));
                });
            }))
            return;
        E_COD_VENDA->setText(QString::number(m_ordem.numeroVenda));
        E_COD_VENDA->show();
        LBL_PEDIDO->show();
    }
    std::vector<qv::stock::picker::LinhaDistribuida> distribuicao;
    if (prod.usaGrade()) {
        distribuicao = m_g.grade(prod.COD_PROD, E_QUANT->text());
        if (distribuicao.empty())
            return;
    }
    if (auto t = ProductEntry::conferirSoma(m_ordem, prod.COD_PROD, qt, prod.ESTOQ_PROD, m_form1.cfg.CfgEstZero)) {
        qv::Messages::warning(*t, this);
        E_CODPROD->setFocus();
        return;
    }
    const Decimal preco = lerNumero(CURR_PRECO->text()).value_or(Decimal());
    for (auto &l : m_entrada.linhas(qt, preco, distribuicao))
        m_ordem.produtos.push_back(l);
    editar();
    limparProduto();
    E_CODPROD->setFocus();
    m_ordem.recalcularProdutos();
    mostrarProdutos();
    mostrarTotais();
}

// ---- services ------------------------------------------------------------------------------------------------

void TForm_ordem::ComboBox1Select()
{
    const int i = ComboBox1->currentIndex();
    if (i < 0 || i >= int(m_tecnicos.size()))
        return;
    CodTecnico = QString::number(m_tecnicos[size_t(i)].codigo);
    ComissaoTecnico = ie::numeroGeral(m_tecnicos[size_t(i)].comissao);
    E_CODSERV->setFocus();
}

void TForm_ordem::E_CODSERVExit()
{
    const QString cod = E_CODSERV->text().trimmed();
    if (cod.isEmpty())
        return;
    std::optional<ServicoCatalogo> s;
    if (!falhaBanco([&] { s = ServiceEntry::buscar(m_dm.CONEX, cod); }))
        return;
    if (!s) {
        m_servico.reset();
        qv::Messages::warning(kMsgServicoNaoExiste, this);
        E_CODSERV->setFocus();
        return;
    }
    m_servico = s;
    E_DESCSERV->setText(s->descricao);
    if (s->valor)
        CURR_PRECOSERV->setText(dinheiro(*s->valor));
}

void TForm_ordem::Button1Click()
{
    if (!m_aberta)
        return;
    if (!E_CODSERV->text().trimmed().isEmpty() &&
        (!m_servico || QString::number(m_servico->codigo) != E_CODSERV->text().trimmed())) {
        E_CODSERVExit();
        if (!m_servico)
            return;
    }
    lerCampos();
    if (auto r = ServiceEntry::conferir(CodTecnico, E_QUTSERV->text(), E_CODSERV->text(), ComboBox1->currentIndex() >= 0,
                                        m_ordem.paga())) {
        qv::Messages::warning(r->texto, this);
        if (r->texto == kMsgInformeQuantServ)
            E_QUTSERV->setFocus();
        else if (r->texto == kMsgInformeTecnico)
            ComboBox1->setFocus();
        else if (r->campo == CampoEntrada::Botao)
            btn_novo->setFocus();
        return;
    }
    const Tecnico t = m_tecnicos[size_t(ComboBox1->currentIndex())];
    const Decimal qt = lerNumero(E_QUTSERV->text()).value_or(Decimal());
    const Decimal preco = lerNumero(CURR_PRECOSERV->text()).value_or(Decimal());
    m_ordem.servicos.push_back(ServiceEntry::linha(*m_servico, qt, preco, t, m_ordem.descServicos));
    editar();
    m_ordem.recalcularServicos();
    mostrarServicos();
    mostrarTotais();
    limparServico();
    E_CODSERV->setFocus();
}

// ---- type --------------------------------------------------------------------------------------------------------

void TForm_ordem::DBComboBox1Change()
{
    const QString tipo = DBComboBox1->currentText();
    if (tipo == kTipoServicos && !m_ordem.produtos.empty()) {
        // the lines' stock would have no order type that gives it back
        qv::Messages::warning(kMsgTipoComProdutos, this);
        m_programa = true;
        DBComboBox1->setCurrentIndex(int(tiposOrdem().indexOf(kTipoProdServ)));
        m_programa = false;
        return;
    }
    m_ordem.registro.TIPO = tipo;
    editar();
    HabilitarProdutos(tipo != kTipoServicos);
}

} // namespace qv::customers::serviceorders
