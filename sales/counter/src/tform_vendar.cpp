#include "qv/sales/counter/tform_vendar.h"
#include "tform_vendar_p.h"

namespace qv::sales::counter {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// creation

TForm_vendaR::TForm_vendaR(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosBalcao ganchos,
                           QWidget *parent)
    : DialogoGuardado(parent), m_dm(dm), m_form1(estado), m_g(std::move(ganchos)), m_rascunho(dm)
{
    setObjectName(QStringLiteral("TForm_vendaR"));
    setWindowTitle(kTituloJanela);
    m_entrada = std::make_unique<CounterItemEntry>(m_dm, m_form1, m_rascunho);
    m_entrada->pai = this;
    if (m_g.grade)
        m_entrada->definirGrade(m_g.grade);
    ligarGanchos();
    montar();
}

TForm_vendaR::~TForm_vendaR()
{
    if (m_seletor)
        m_seletor->chamadorFechou();
}

void TForm_vendaR::indisponivel() { qv::Messages::info(qv::mainwindow::kModuloIndisponivel, this); }

void TForm_vendaR::ligarGanchos()
{
    auto indisp = [this](TForm_vendaR &) { indisponivel(); };
    if (!m_g.consultaVendas)
        m_g.consultaVendas = indisp;
    if (!m_g.listaPreVendas)
        m_g.listaPreVendas = indisp;
    if (!m_g.excluirProduto)
        m_g.excluirProduto = indisp;
    if (!m_g.excluirVenda)
        m_g.excluirVenda = indisp;
    if (!m_g.efetuarTroca)
        m_g.efetuarTroca = indisp;
    if (!m_g.liquidarTroca)
        m_g.liquidarTroca = indisp;
    if (!m_g.concluirTroca)
        m_g.concluirTroca = indisp;
    if (!m_g.reservarPreVenda)
        m_g.reservarPreVenda = [this](TForm_vendaR &) { indisponivel(); return false; };
    if (!m_g.reservarOutrasSaidas)
        m_g.reservarOutrasSaidas = [this](TForm_vendaR &, const QString &) { indisponivel(); return false; };
    if (!m_g.destinoOutrasSaidas)
        m_g.destinoOutrasSaidas = [this](TForm_vendaR &) { indisponivel(); return false; };
    if (!m_g.reimprimir)
        m_g.reimprimir = [](TForm_vendaR &w) {
            return qv::sales::receipts::reimprimirComprovante(w.dm(), w.estadoForm1(), w,
                                                              qv::sales::receipts::Origem::ReimpressaoBalcao);
        };
    if (!m_g.enderecoEntrega)
        m_g.enderecoEntrega = [](TForm_vendaR &w) {
            qv::sales::closing::TForm_troca d(w.dm(), &w);
            d.setWindowTitle(qv::sales::closing::kTituloEnderecoEntrega);
            d.mostrarEnderecoEntrega(w.rascunho().mestre().END_ENTREGA_VEN);
            d.exec();
        };
    if (!m_g.pesquisarCliente)
        m_g.pesquisarCliente = [](const QString &destino) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), destino, {});
        };
    if (!m_g.abrirAcesso)
        m_g.abrirAcesso = [this] { return qv::login::abrirFormAcesso(m_dm, m_form1.operador, m_form1.cfg.CfgMon, this); };
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    if (!m_g.calculadora)
        m_g.calculadora = [this] { qv::mainwindow::Abacor1Click(this); };
    if (!m_g.cadastroDoProduto)
        m_g.cadastroDoProduto = [this](int codProd) {
            qv::stock::products::TForm_produtos w(m_dm, m_form1, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = w.abrir(qv::stock::picker::clausulaJanelaCodigos(),
                                    qv::stock::picker::parametrosJanelaCodigos(codProd));
            QApplication::restoreOverrideCursor();
            if (!ok)
                return;
            w.BTN_LOC->setEnabled(false);
            m_dm.CDS_PRODUTOS.first();
            w.carregarCampos();
            w.exec();
        };
    if (!m_g.cadastroGeral)
        m_g.cadastroGeral = [this] {
            if (auto *principal = qobject_cast<qv::mainwindow::TForm1 *>(parentWidget())) {
                principal->executar(QStringLiteral("PRODUTO1Click"));
                return;
            }
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_produtos"), QStringLiteral("PRODUTO1Click"), m_dm,
                                             m_form1, this, {}};
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.pesquisarProduto)
        m_g.pesquisarProduto = [this](std::function<void(const QString &)> receber) {
            if (!m_seletor)
                m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_form1,
                                                                                 QStringLiteral("VENDARAPIDA"), this);
            m_seletor->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigoTexto); });
        };
    if (!m_g.fechamento)
        m_g.fechamento = [](TForm_vendaR &w) {
            qv::sales::closing::ContextoFechamento ctx = w.m_g.contextoFechamento;
            ctx.rascunho = &w.rascunho();
            ctx.atacado = w.LBL_ATACADO->isVisible();
            ctx.codigoVendedor = w.codigoVendedor();
            return qv::sales::closing::abrirFechamentoVenda(w.dm(), w.estadoForm1(), w, &w, ctx);
        };
}

// ---------------------------------------------------------------------------------------------
// showing

void TForm_vendaR::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_preparada)
        prepararExibicao();
    if (!m_ativada) {
        m_ativada = true;
        QTimer::singleShot(0, this, [this] { primeiraAtivacao(); });
    }
}

void TForm_vendaR::prepararExibicao()
{
    m_preparada = true;
    // the shop's background picture, when there is one
    const QString fundo = qv::dataPath(QStringLiteral("img_fundo.jpg"));
    if (QFileInfo(fundo).isFile()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(QPixmap(fundo)));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    UpDown1->setValue(m_form1.ModoCodigo == 1 ? 1 : 2);
    mudarModoCodigo(UpDown1->value());
    TituloJanela = windowTitle();
    m_form1.VendaConsultada = 0;
    m_entrada->reiniciar();
    Panel_foto->move(887, 237);
    m_rascunho.fechar();
    m_dm.CDS_VENDASR.setCommandText(kLinhasVazias);
    // the operator's rights for this window
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("select CODIGO, PASS_LIMETE_DESC, PERM_ALT_VEND, LIMITE_DESC, "
                                           "PERM_EXC_TROCAR,PERM_EXC_VEDIT from OPERADOR WHERE CODIGO=:COD_OPERADOR"));
        q.bind(QStringLiteral("COD_OPERADOR"), m_form1.operador.CodOperador);
        q.execute();
        if (q.next()) {
            PERM_ALT_VEND = q.value(QStringLiteral("PERM_ALT_VEND")).toInt();
            PERM_EXC_TROCAR = q.value(QStringLiteral("PERM_EXC_TROCAR")).toInt();
            PERM_EXC_VEDIT = q.value(QStringLiteral("PERM_EXC_VEDIT")).toInt();
        }
        tr.commit();
    } catch (const std::exception &ex) {
        qv::Messages::error(QString::fromUtf8(ex.what()), this);
    }
    ComboBox1->setCurrentIndex(0);
    PerguntaExclusao = kPerguntaExclusao;
    ED_APOIOPAGARCOM->hide();
    mostrarTotais();
    E_CODPROD->setFocus();
}

void TForm_vendaR::primeiraAtivacao()
{
    const QString modo = m_form1.ModoOutrasSaidas;
    if (modo == kModoTransf || modo == kModoDevol) {
        // the item comes only with a confirmed destination: without one nothing can be
        // booked with no payment
        if (m_g.destinoOutrasSaidas(*this)) {
            if (ComboBox1->findText(kItemNaoInformar) < 0)
                ComboBox1->addItem(kItemNaoInformar);
            ComboBox1->setCurrentIndex(ComboBox1->findText(kItemNaoInformar));
        }
    }
    if (m_form1.ConverterOrcamento == 1 && m_g.orcamento) {
        m_ocupado = true;
        m_entrada->situacao = {};
        atualizarSituacao();
        converterOrcamento(*m_g.orcamento, *m_entrada, m_desconto);
        m_codCliente = m_g.orcamento->codigoCliente();
        m_nomeCliente = m_g.orcamento->nomeCliente().trimmed();
        m_ocupado = false;
        // the quote is converted once, however often the window is activated again
        m_g.orcamento.reset();
        const DescontoAcrescimo desconto = m_desconto;
        if (m_rascunho.aberta())
            aposInclusao();
        m_desconto = desconto;
        m_programa = true;
        ED_DESC->setText(m_desconto.percentual);
        m_programa = false;
        mostrarTotais();
        for (QLineEdit *e : {E_CODPROD, Edit2, E_QUANT})
            e->clear();
        mostrarValor(C_PRECO, {});
    }
}

void TForm_vendaR::mudarModoCodigo(int posicao)
{
    const bool barra = posicao == 1;
    m_form1.ModoCodigo = barra ? 1 : 2;
    QList<qv::db::ModelColumn> cols;
    qv::db::ModelColumn c1;
    c1.field = barra ? QStringLiteral("CODBARRA_VD") : QStringLiteral("CODPROD_VD");
    c1.title = barra ? QStringLiteral("CÓD.BARRA") : QStringLiteral("CÓDIGO");
    c1.editable = false;
    cols << c1;
    auto col = [&](const char *f, const QString &t, const QString &fmt = {}) {
        qv::db::ModelColumn c;
        c.field = QString::fromLatin1(f);
        c.title = t;
        c.format = fmt;
        c.editable = false;
        cols << c;
    };
    col("NOMEPROD_VD", QStringLiteral("DESCRIÇÃO"));
    col("QT_VD", QStringLiteral("QT"), QStringLiteral("#,##0.###"));
    col("VLR_VD", QStringLiteral("VLR. UNIT"), QStringLiteral("#,##0.00"));
    col("TOTAL_VD", QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
    m_modelo->setColumns(cols);
    if (DBGrid1 && DBGrid1->model()) {
        DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        QFont f = DBGrid1->font();
        f.setBold(!barra);
        DBGrid1->setFont(f);
    }
}

// ---------------------------------------------------------------------------------------------
// item entry

CamposItem TForm_vendaR::lerCampos() const
{
    CamposItem c;
    c.E_CODPROD = E_CODPROD->text();
    c.Edit2 = Edit2->text();
    c.E_QUANT = E_QUANT->text();
    c.C_PRECO = lerValor(C_PRECO);
    c.LBL_SALDO = LBL_SALDO->text();
    c.LBL_UNIDADE = LBL_UNIDADE->text();
    c.LBL_PCVENDA_PESQ = LBL_PCVENDA_PESQ->text();
    return c;
}

void TForm_vendaR::mostrarCampos(const CamposItem &c)
{
    E_CODPROD->setText(c.E_CODPROD);
    Edit2->setText(c.Edit2);
    E_QUANT->setText(c.E_QUANT);
    mostrarValor(C_PRECO, c.C_PRECO);
    LBL_SALDO->setText(c.LBL_SALDO);
    LBL_UNIDADE->setText(c.LBL_UNIDADE);
    LBL_PCVENDA_PESQ->setText(c.LBL_PCVENDA_PESQ);
    C_PRECO->setStyleSheet(c.precoVermelho ? QStringLiteral("color: #d00000") : QString());
    if (c.precoSomenteLeitura) {
        C_PRECO->setReadOnly(*c.precoSomenteLeitura);
        C_PRECO->setStyleSheet(C_PRECO->styleSheet() + (*c.precoSomenteLeitura
                                                             ? QStringLiteral("; background: #eeeeee")
                                                             : QStringLiteral("; background: white")));
    }
    if (!c.foto.isEmpty()) {
        QPixmap px(c.foto);
        Img_foto->setPixmap(px.scaled(Img_foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Panel_foto->move(887, 237);
        Panel_foto->adjustSize();
        Panel_foto->show();
        Panel_foto->raise();
    }
    if (!c.foco.isEmpty())
        focar(c.foco);
}

void TForm_vendaR::atualizarSituacao()
{
    SituacaoJanela &s = m_entrada->situacao;
    s.atacado = LBL_ATACADO->isVisibleTo(this);
    s.permAltVend = PERM_ALT_VEND == 1 || m_form1.operador.AutTempAltVenda == 1;
    s.vendaConsultada = m_form1.VendaConsultada == 1;
    s.confirmarHabilitado = Btn_confirmar->isEnabled();
    s.troca = Troca == 1;
    s.painelConcluirTroca = Panel_concluirTroca->isVisibleTo(this);
}

void TForm_vendaR::E_CODPRODExit()
{
    Panel_foto->hide();
    if (E_CODPROD->text().trimmed().isEmpty())
        return;
    atualizarSituacao();
    CamposItem c = lerCampos();
    m_ocupado = true;
    const int antes = m_rascunho.aberta() ? int(m_rascunho.linhas().size()) : 0;
    const bool achou = m_entrada->sairDoCodigo(c);
    m_ocupado = false;
    mostrarCampos(c);
    if (achou)
        Panel_caixalivre->hide();
    const int depois = m_rascunho.aberta() ? int(m_rascunho.linhas().size()) : 0;
    if (depois > antes)
        aposInclusao();
}

bool TForm_vendaR::E_QUANTExit()
{
    CamposItem c = lerCampos();
    m_ocupado = true;
    const bool ok = m_entrada->sairDaQuantidade(c);
    m_ocupado = false;
    m_quantidadeRecusada = !ok;
    if (!ok)
        focar(c.foco);
    return ok;
}

void TForm_vendaR::BitBtn2Click()
{
    if (m_quantidadeRecusada) {
        // the click that left the quantity was answered No: the quantity is typed again
        m_quantidadeRecusada = false;
        return;
    }
    atualizarSituacao();
    CamposItem c = lerCampos();
    m_ocupado = true;
    const bool ok = m_entrada->incluir(c);
    m_ocupado = false;
    mostrarCampos(c);
    if (ok)
        aposInclusao();
}

void TForm_vendaR::aposInclusao()
{
    // the lines decide the totals; a new line drops any discount or surcharge
    m_desconto.zerar(m_entrada->subtotal());
    m_programa = true;
    ED_DESC->setText(QStringLiteral("0"));
    m_programa = false;
    mostrarTotais();
    const MestreVenda m = m_rascunho.mestre();
    E_COD_VENDA->setText(QString::number(m.AUTOCOD_VEN));
    setWindowTitle(Troca == 1 ? tituloTroca(TituloJanela, TrocaNumPedido) : tituloPedido(TituloJanela, m.AUTOCOD_VEN));
    Btn_confirmar->setEnabled(true);
    if (!ComboBox1->isEnabled() && Troca == 0)
        ComboBox1->setEnabled(true);
    Panel_caixalivre->hide();
    LBL_UNIDADE->setText(QStringLiteral("..."));
    LBL_SALDO->clear();
    if (Panel_foto->isVisible())
        Timer_foto->start();
    DBGrid1->scrollToBottom();
    E_CODPROD->setFocus();
}

void TForm_vendaR::mostrarTotais()
{
    m_programa = true;
    mostrarValor(C_SUBTOTAL, m_desconto.subtotal);
    mostrarValor(C_DESCONTO, m_desconto.valor);
    mostrarValor(C_TOTAL, m_desconto.total());
    if (ED_DESC->text() != m_desconto.percentual && !ED_DESC->hasFocus())
        ED_DESC->setText(m_desconto.percentual);
    CMB_DC->setCurrentIndex(m_desconto.acrescimo ? 1 : 0);
    m_programa = false;
}

void TForm_vendaR::pesquisarProduto()
{
    m_g.pesquisarProduto([this](const QString &codigo) {
        E_CODPROD->setText(codigo);
        E_CODPRODExit();
    });
}

void TForm_vendaR::pesquisarVendedor()
{
    const qv::mainwindow::EscolhaFuncionario escolha = [this](int codigo, const QString &nome) {
        m_codVendedor = codigo;
        m_nomeVendedor = nome.trimmed();
        LBL_VENDEDOR->setText(QStringLiteral("%1 - %2").arg(codigo).arg(m_nomeVendedor));
    };
    m_ocupado = true;
    qv::sales::closing::pesquisarVendedores(qv::sales::closing::abrirPeloRegistro(m_dm, m_form1, this), m_form1,
                                            QStringLiteral("FORM_VENDAR"), escolha);
    m_ocupado = false;
}

// ---------------------------------------------------------------------------------------------
// confirmation

void TForm_vendaR::Btn_confirmarClick()
{
    EntradaConfirmacao e;
    e.vendaConsultada = m_form1.VendaConsultada == 1;
    e.percentual = ED_DESC->text();
    e.limiteOperador = m_form1.operador.LimiteDescOperador;
    e.limiteAutorizacao = m_form1.operador.AutTempLimiteDesc;
    e.total = lerValor(C_TOTAL);
    e.item = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    e.troca = Troca == 1;
    e.apoioPagarCom = ED_APOIOPAGARCOM->text();
    e.statusMestre = m_rascunho.aberta() ? m_rascunho.mestre().STATUS_VEN : QString();
    e.modoOutrasSaidas = m_form1.ModoOutrasSaidas;
    if (posicaoDoItem(e.item) == kPosVale)
        e.permVale = m_form1.operador.AutTempVale == 1 ||
                     qv::mainwindow::VerificaPermissao(m_dm.CONEX, QStringLiteral("PERM_VALE"),
                                                       m_form1.operador.CodOperador);
    const DecisaoConfirmacao d = decidirConfirmacao(e);
    if (d.percentualEmBranco && !e.vendaConsultada)
        ED_DESC->setText(QStringLiteral("0"));
    switch (d.destino) {
    case DestinoConfirmacao::Nada:
        return;
    case DestinoConfirmacao::Recusa:
        if (d.tipo == TipoMensagem::Aviso)
            qv::Messages::warning(d.mensagem, this, d.titulo);
        else if (d.tipo == TipoMensagem::Erro)
            qv::Messages::error(d.mensagem, this, d.titulo);
        else
            qv::Messages::plain(d.mensagem, this);
        if (!d.foco.isEmpty())
            focar(d.foco);
        return;
    case DestinoConfirmacao::LiquidarTroca:
        m_g.liquidarTroca(*this);
        break;
    case DestinoConfirmacao::PreVenda:
        if (m_g.reservarPreVenda(*this))
            limparVenda();
        break;
    case DestinoConfirmacao::Transferencia:
    case DestinoConfirmacao::Devolucao:
        if (m_g.reservarOutrasSaidas(*this, d.destino == DestinoConfirmacao::Transferencia ? QStringLiteral("TRANSF")
                                                                                          : QStringLiteral("DEVOL")))
            aposOutrasSaidas();
        break;
    case DestinoConfirmacao::Fechamento:
        m_form1.TipoVenda = QStringLiteral("Produtos");
        m_form1.VendaPDV.clear();
        m_g.fechamento(*this);
        break;
    }
    m_desconto.acrescimo = false;
    CMB_DC->setCurrentIndex(0);
}

void TForm_vendaR::escolherPagamento(int indice)
{
    if (indice < 0)
        return;
    const QString item = ComboBox1->itemText(indice);
    if (ED_APOIOPAGARCOM->text() == QLatin1String("PRE-VENDA"))
        ED_APOIOPAGARCOM->setText(item.mid(2));
    switch (escolherItem(item, m_form1.ModoOutrasSaidas)) {
    case EscolhaItem::RecusarNaoInformar:
        ComboBox1->setCurrentIndex(-1);
        qv::Messages::error(kMsgNaoInformarForaDoModo, this);
        return;
    case EscolhaItem::Aguardar:
        return;
    case EscolhaItem::Confirmar:
        Btn_confirmarClick();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// ChamadorFechamento

Decimal TForm_vendaR::subtotal() const { return lerValor(C_SUBTOTAL); }
Decimal TForm_vendaR::valorDesconto() const { return m_desconto.valorAssinado(); }
QString TForm_vendaR::percDesconto() const
{
    DescontoAcrescimo d = m_desconto;
    d.percentual = ED_DESC->text();
    return d.percentualAssinado();
}
QString TForm_vendaR::numVenda() const { return E_COD_VENDA->text(); }
Decimal TForm_vendaR::totalVenda() const { return lerValor(C_TOTAL); }
QString TForm_vendaR::formaPagtoItem() const
{
    return ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
}

void TForm_vendaR::definirTotalDaTroca(Decimal total) { mostrarValor(C_TOTAL, total); }

QString TForm_vendaR::codigoCliente() const
{
    if (m_codCliente != 0)
        return QString::number(m_codCliente);
    return m_nomeCliente.isEmpty() ? QString() : QStringLiteral("0");   // a walk-in customer's name
}

void TForm_vendaR::reiniciarAposSucesso()
{
    Panel_caixalivre->show();
    Troca = 0;
    ValorTrocado = {};
    ED_APOIOPAGARCOM->clear();
    ED_APOIOPAGARCOM->hide();
    limparVenda();
    // the sale has ended: the mode of the outputs and the quote end with it
    m_form1.ConverterOrcamento = 0;
    m_form1.TipoVenda.clear();
}

void TForm_vendaR::atualizarTotais()
{
    m_desconto.subtotal = m_dm.subTotalVenda();
    m_desconto.editarPercentual(m_desconto.percentual);
    mostrarTotais();
}

void TForm_vendaR::limparVenda()
{
    m_codCliente = 0;
    m_nomeCliente.clear();
    m_codVendedor = 0;
    m_nomeVendedor.clear();
    LBL_VENDEDOR->clear();
    m_rascunho.fechar();
    m_dm.CDS_VENDASR.setCommandText(kLinhasVazias);
    setWindowTitle(TituloJanela.isEmpty() ? kTituloJanela : TituloJanela);
    m_desconto = DescontoAcrescimo{};
    m_programa = true;
    ED_DESC->setText(QStringLiteral("0"));
    m_programa = false;
    mostrarTotais();
    E_COD_VENDA->clear();
    ComboBox1->setEnabled(true);
    ComboBox1->setCurrentIndex(0);
    Btn_confirmar->setEnabled(false);
    E_CODPROD->setFocus();
}

void TForm_vendaR::aposOutrasSaidas()
{
    limparVenda();
    Panel_ApoioOutrasSaidas1->hide();
    const int i = ComboBox1->findText(kItemNaoInformar);
    if (i >= 0)
        ComboBox1->removeItem(i);
    CodClienteOutrasSaidas = 0;
    Panel_caixalivre->show();
}

void TForm_vendaR::definirDestinoOutrasSaidas(int codCliente, const QString &nome)
{
    CodClienteOutrasSaidas = codCliente;
    LBL_TituloOutrasSaidas->setText(m_form1.ModoOutrasSaidas == kModoDevol ? QStringLiteral("DEVOLVER PARA:")
                                                                           : QStringLiteral("TRANSFERIR PARA:"));
    LBL_ClienteOutrasSaidas->setText(nome);
    Panel_ApoioOutrasSaidas1->move(10, 120);
    Panel_ApoioOutrasSaidas1->adjustSize();
    Panel_ApoioOutrasSaidas1->show();
    Panel_ApoioOutrasSaidas1->raise();
}

bool TForm_vendaR::carregarVenda(int autocodVen)
{
    if (!m_rascunho.carregar(autocodVen))
        return false;
    const MestreVenda m = m_rascunho.mestre();
    m_desconto = DescontoAcrescimo{};
    m_desconto.subtotal = m_dm.subTotalVenda();
    m_desconto.valor = m.VLR_DES_VEN.abs();
    m_desconto.acrescimo = m.VLR_DES_VEN < Decimal();
    m_desconto.percentual = textoPercentual(m.IND_DESC_VEN.abs());
    m_programa = true;
    ED_DESC->setText(m_desconto.percentual);
    m_programa = false;
    mostrarTotais();
    mostrarValor(C_TOTAL, m.VLR_TOTAL_VEN);
    E_COD_VENDA->setText(QString::number(m.AUTOCOD_VEN));
    COD_CLI_DO_ROTATIVO->setText(QString::number(m.CODCLI_VEN));
    m_codCliente = m.CODCLI_VEN;
    m_nomeCliente = (m.CODCLI_VEN != 0 ? m.NOME_CLI : m.CLIENTE_AVULSO_VEN).trimmed();
    const bool preVenda = m.STATUS_VEN == QLatin1String("PRE-VENDA");
    ED_APOIOPAGARCOM->setText(preVenda ? QStringLiteral("PRE-VENDA") : m.MEIO_PAGTO_VEN);
    ED_APOIOPAGARCOM->show();
    if (m.TIPO_VEN.compare(QLatin1String("PRODUTOS"), Qt::CaseInsensitive) != 0 && !m.TIPO_VEN.isEmpty())
        m_form1.TipoVenda = m.TIPO_VEN;
    Panel_ProdServ->setVisible(m.TOTAL_SERV > Decimal());
    setWindowTitle(tituloPedido(TituloJanela, m.AUTOCOD_VEN));
    m_form1.VendaConsultada = preVenda ? 0 : 1;
    Btn_confirmar->setEnabled(preVenda);
    ComboBox1->setEnabled(preVenda);
    Panel_caixalivre->hide();
    return true;
}

// ---------------------------------------------------------------------------------------------
// closing

bool TForm_vendaR::podeFechar()
{
    m_form1.ConverterOrcamento = 0;
    if (emEdicao()) {
        if (!qv::Messages::ask(kMsgFecharEmEdicao, this, true))
            return false;
        if (!podeDescartar(PERM_EXC_VEDIT == 1, m_form1.operador.AutorizacaoTemp == 1)) {
            qv::Messages::error(kMsgSemPermissaoCancelar, this);
            return false;
        }
    }
    if (Troca == 1 &&
        !qv::Messages::ask(kMsgFecharTroca, this, true, qv::Messages::kTitle, qv::MsgIcon::Error))
        return false;
    if (m_dm.CDS_VENDASMESTRE.isOpen() && m_dm.CDS_VENDASMESTRE.state() == qv::db::DatasetState::Insert &&
        m_form1.cfg.CfgMon == 1)
        m_dm.GravarMonit(logSaida(E_COD_VENDA->text()), m_form1.operador.CodOperador);
    if (m_form1.ModoOutrasSaidas == kModoTransf) {
        if (!qv::Messages::ask(kMsgFecharTransferencia, this, false, QStringLiteral("Quorvel")))
            return false;
        m_form1.ModoOutrasSaidas.clear();
    }
    Btn_confirmar->setEnabled(false);
    m_rascunho.fechar();
    m_dm.CDS_PAR_VENDAS.close();
    m_form1.TipoVenda.clear();
    m_form1.VendaConsultada = 0;
    if (m_seletor)
        m_seletor->chamadorFechou();
    else if (m_form1.ModoPesquisa == QLatin1String("VENDARAPIDA"))
        m_form1.ModoPesquisa.clear();
    return true;
}

// ---------------------------------------------------------------------------------------------
// registration

GanchosBalcao &ganchosDoPrograma()
{
    static GanchosBalcao g;
    return g;
}

void registrarJanelasBalcao(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_vendaR"), [](qv::mainwindow::ContextoJanela &c) {
        GanchosBalcao g = ganchosDoPrograma();
        const QVariant o = c.extras.value(QStringLiteral("orcamento"));
        if (o.canConvert<FonteOrcamentoPtr>())
            g.orcamento = o.value<FonteOrcamentoPtr>();
        TForm_vendaR w(c.dm, c.estado, std::move(g), c.pai);
        w.Panel_caixalivre->show();
        w.exec();
    });
}

} // namespace qv::sales::counter
