#include "qv/sales/closing/tform_fechavenda.h"
#include "tform_fechavenda_p.h"

namespace qv::sales::closing {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// creation

TForm_fechaVenda::TForm_fechaVenda(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                                   ChamadorFechamento &chamador, ContextoFechamento ctx, QWidget *parent)
    : DialogoGuardado(parent), m_dm(dm), m_form1(estado), m_chamador(chamador), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_fechaVenda"));
    if (!m_ctx.rascunho) {
        m_rascunhoProprio = std::make_unique<SaleDraft>(m_dm);
        m_ctx.rascunho = m_rascunhoProprio.get();
    }
    if (!m_ctx.abrirJanela)
        m_ctx.abrirJanela = abrirPeloRegistro(m_dm, m_form1, this);
    if (!m_ctx.abrirAcesso)
        m_ctx.abrirAcesso = [this] {
            return qv::login::abrirFormAcesso(m_dm, m_form1.operador, m_form1.cfg.CfgMon, this);
        };
    if (!m_ctx.pesquisarCliente)
        m_ctx.pesquisarCliente = [](std::function<void(const QString &)> receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("FECHARVENDA"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
    if (!m_ctx.abrirAjuda)
        m_ctx.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    mostrarTroco = [](QDialog &d) { d.exec(); };
    mostrarEndereco = [](QDialog &d) { d.exec(); };
    mostrarCheques = [](qv::sales::instalments::TForm_infochq &d) { d.exec(); };

    montar();
    // creation: the compact form and the caller's values
    m_form1.PainelCompleto = 0;
    m_estado = lerValoresDoChamador(m_chamador);
    const bool troca = m_chamador.emTroca();
    setWindowTitle(troca ? kCaptionTroca : kCaptionVendas);
    if (!m_estado.CODCLI_GERAL.isEmpty())
        CODCLI_GERAL->setText(m_estado.CODCLI_GERAL);
    if (!m_estado.ED_CLIENTE.isEmpty())
        ED_CLIENTE->setText(m_estado.ED_CLIENTE);
    ed_pedido->setText(m_estado.ed_pedido);
    // the seller the caller chose, unless the exchange brought the exchanged sale's
    if (!troca && !m_ctx.codigoVendedor.trimmed().isEmpty())
        m_estado.COD_VENDEDOR = m_ctx.codigoVendedor.trimmed();
    COD_VENDEDOR->setText(m_estado.COD_VENDEDOR);
    aplicarLayout();
    if (!COD_VENDEDOR->text().trimmed().isEmpty())
        buscarVendedor();
    // a customer the caller brought (exchange, quote, pre-sale, consulted sale) is read as
    // the look-up reads him: his due day, limit and credit are those of his register
    carregarClienteDoChamador();
}

void TForm_fechaVenda::carregarClienteDoChamador()
{
    bool ok = false;
    const qint64 cod = CODCLI_GERAL->text().trimmed().remove(QLatin1Char(',')).toLongLong(&ok);
    if (!ok || cod == 0)
        return;
    std::optional<ClienteFechamento> cli;
    try {
        cli = lerCliente(m_dm.CONEX, cod);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    if (cli)
        preencherCliente(*cli);
}

void TForm_fechaVenda::preencherCliente(const ClienteFechamento &cli)
{
    if (ED_CLIENTE->text().trimmed().isEmpty())
        ED_CLIENTE->setText(cli.NOME_CLI);
    mostrarValor(CRED_SALDO_CRED, cli.SALDO_CRED);
    m_estado.FoneCliente = cli.FONE1_CLI;
    m_diaVencimento = cli.VENC_ROT_CLI;
    m_estado.diaVencimento = cli.VENC_ROT_CLI.trimmed().toInt();
    LBL_DIA_VENC->setText(cli.VENC_ROT_CLI);
    m_estado.SemLimite = cli.semLimite() ? 1 : 0;
    linhasDoComprovante(cli, m_form1);
}

TForm_fechaVenda::~TForm_fechaVenda() = default;

// ---------------------------------------------------------------------------------------------
// layout

bool TForm_fechaVenda::painelCompleto() const { return m_form1.PainelCompleto == 1; }

void TForm_fechaVenda::aplicarLayout()
{
    const bool crediario = m_estado.FormaPagto == QStringLiteral("Crediário");
    const bool completo = painelCompleto();
    int altura, barra, topo;
    if (completo) {
        altura = crediario ? 543 : 489;
        barra = crediario ? 471 : 416;
        topo = 95;
    } else {
        altura = crediario ? 470 : 410;
        barra = crediario ? 380 : 320;
        topo = 0;
    }
    // the instalment panel is wider: its parts show "Cartão de Débito" beside them
    const int largura = crediario ? kLargura + 130 : kLargura;
    Panel_completo->setGeometry(0, 0, largura, 95);
    Panel_completo->setVisible(completo);
    Panel_geral->setGeometry(0, topo, largura, barra - topo);
    Panel_final->setGeometry(0, barra, largura, altura - barra);
    LBL_F11->setVisible(!completo);
    setFixedSize(largura, altura);
}

void TForm_fechaVenda::alternarPainelCompleto()
{
    m_form1.PainelCompleto = painelCompleto() ? 0 : 1;
    aplicarLayout();
    if (painelCompleto())
        CODCLI_GERAL->setFocus();
}

QFrame *TForm_fechaVenda::painelDaForma() const
{
    const QString &f = m_estado.FormaPagto;
    if (f == QLatin1String("Dinheiro"))
        return Panel_din_avista;
    if (f == QLatin1String("PIX"))
        return Panel_PIX;
    if (f == QStringLiteral("Cartão"))
        return Panel_Cartao;
    if (f == QLatin1String("Cred-Rotativo"))
        return Panel_Rotativo;
    if (f == QLatin1String("Vale Compra"))
        return Panel_vale;
    if (f == QLatin1String("Financeira"))
        return Panel_financeira;
    if (f == QStringLiteral("Crediário"))
        return Panel_crediario;
    if (f == QLatin1String("Cheque"))
        return Panel_cheque;
    if (f == QLatin1String("Multiplos Pagto"))
        return Panel_multipag;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// showing

void TForm_fechaVenda::showEvent(QShowEvent *e)
{
    if (!m_preparada)
        prepararExibicao();
    QDialog::showEvent(e);
}

void TForm_fechaVenda::prepararExibicao()
{
    m_preparada = true;
    const auto &cfg = m_form1.cfg;
    if (cfg.CfgEmitirNF == 1 && cfg.CfgGerarNFPos == 1)
        LBL_NF_ATIVA->show();
    if (cfg.CfgUsarImpri == 1)
        Check_comprove->setChecked(true);
    m_estado.ValorPix = m_estado.ValorCaixa = m_estado.ValorParte = {};
    m_estado.EspecieCaixa.clear();
    m_estado.EspecieParte.clear();
    m_estado.ObsVenda.clear();

    const QString &f = m_estado.FormaPagto;
    const Decimal total = m_estado.TotalVenda;
    QFrame *p = painelDaForma();
    if (p)
        p->show();
    bool completo = painelCompleto();
    const bool identificar = cfg.CfgIdCliente == 1 || cfg.CfgVD == 1;
    if (f == QLatin1String("Dinheiro")) {
        mostrarValor(C_DINHEIRO, total);
        C_RECEBIDO->clear();
        completo = completo || identificar;
    } else if (f == QLatin1String("PIX")) {
        mostrarValor(C_ValorPixTotal, total);
        completo = completo || identificar;
    } else if (f == QStringLiteral("Cartão")) {
        mostrarValor(C_VALORCARTAO, total);
        completo = completo || identificar;
    } else if (f == QLatin1String("Vale Compra") || f == QLatin1String("Cred-Rotativo")) {
        mostrarValor(f == QLatin1String("Vale Compra") ? VALOR_VALE : C_valor_rotativo, total);
        completo = true;
    } else if (f == QStringLiteral("Crediário")) {
        mostrarValor(Edit_total, total);
        CMB_INTERVALO->setCurrentText(instalments::kIntervaloPadrao);
        completo = true;
    } else if (f == QLatin1String("Cheque")) {
        mostrarValor(VALOR_CHEQ, total);
        completo = true;
    } else if (f == QLatin1String("Multiplos Pagto")) {
        mostrarValor(C_VLR_RESTO_MULT[0], total);
        aoDigitarMult();
        completo = completo || identificar;
    } else if (f == QLatin1String("Financeira")) {
        mostrarValor(Vlr_liquido_fin, total);
        cmb_financ->clear();
        cmb_financ->addItems(lerFinanceiras(caminhoFinanc()));
        cmb_financ->setCurrentIndex(-1);
    }
    m_form1.PainelCompleto = completo ? 1 : 0;
    aplicarLayout();

    // focus
    if (f == QLatin1String("Dinheiro"))
        (cfg.CfgIdCliente == 1 ? CODCLI_GERAL : C_RECEBIDO)->setFocus();
    else if (f == QLatin1String("PIX"))
        (cfg.CfgIdCliente == 1 ? CODCLI_GERAL : C_Entrada_DinPix)->setFocus();
    else if (f == QLatin1String("Financeira"))
        c_entrada_fin->setFocus();
    else if (completo)
        CODCLI_GERAL->setFocus();

    LBL_MEIOPAGTO->setText(f);
    cmb_cartao->clear();
    for (int i = 1; i < int(m_form1.Cartoes.size()); ++i)
        if (!m_form1.Cartoes[i].codigo.trimmed().isEmpty())
            cmb_cartao->addItem(m_form1.Cartoes[i].nome);
    cmb_cartao->setCurrentIndex(-1);
    // the part combos: the used cards, after "Cheque" in the first part's
    QStringList nomes;
    for (int i = 1; i < int(m_form1.Cartoes.size()); ++i)
        if (!m_form1.Cartoes[i].codigo.trimmed().isEmpty())
            nomes << m_form1.Cartoes[i].nome;
    for (int i = 0; i < 3; ++i) {
        Cmb_cartao[size_t(i)]->clear();
        if (i == 0)
            Cmb_cartao[0]->addItem(instalments::kCheque);
        Cmb_cartao[size_t(i)]->addItems(nomes);
        Cmb_cartao[size_t(i)]->setCurrentIndex(-1);
    }
    for (int i = 0; i < 4; ++i) {
        Cmb_cartao_MULT[size_t(i)]->clear();
        if (i == 0)
            Cmb_cartao_MULT[0]->addItem(instalments::kCheque);
        Cmb_cartao_MULT[size_t(i)]->addItems(nomes);
        Cmb_cartao_MULT[size_t(i)]->setCurrentIndex(-1);
    }
    for (auto &c : m_estado.cartoes)
        c.valor = {};
    m_estado.ValorEntrada = m_estado.ValorChequesPre = m_estado.ValorCartoes = m_estado.ValorCrediario = {};
}

// ---------------------------------------------------------------------------------------------
// amounts while typing

PainelPagamento TForm_fechaVenda::painel() const
{
    PainelPagamento p;
    p.forma = m_estado.FormaPagto;
    p.total = m_estado.TotalVenda;
    p.pixParte = lerValor(Pix_Entrada_VendaDinheiro);
    p.recebido = lerValor(C_RECEBIDO);
    p.dinheiroParte = lerValor(C_Entrada_DinPix);
    p.entradaCartao = lerValor(c_entrada_cartao);
    p.pixCartao = lerValor(Pix_Entrada_Cart);
    p.cartao = cmb_cartao->currentIndex() >= 0 ? cmb_cartao->currentText() : QString();
    p.parcelasCartao = CMB_PAR_CARTAO->currentIndex() >= 0 ? CMB_PAR_CARTAO->currentText() : QString();
    p.entradaRotativo = lerValor(c_entrada_rotativo);
    p.codigoCliente = CODCLI_GERAL->text();
    p.diaVencimento = m_diaVencimento;
    p.creditoDisponivel = lerValor(CRED_SALDO_CRED);
    p.semLimite = m_estado.SemLimite == 1;
    p.entradaFin = lerValor(c_entrada_fin);
    p.tipoEntradaFin = CMB_TIPO_ENTR_FIN->currentIndex() >= 0 ? CMB_TIPO_ENTR_FIN->currentText() : QString();
    p.financeira = cmb_financ->currentIndex() >= 0 ? cmb_financ->currentText() : QString();
    const bool cheques = m_infochq && m_infochq->temCheques();
    p.entradaCheque = lerValor(c_entrada_cheque);
    p.pixCheque = lerValor(Pix_Entrada_Cheque);
    p.numCheques = CMB_PAR_CHEQUE->currentIndex() >= 0 ? CMB_PAR_CHEQUE->currentText() : QString();
    p.chequesInformados = cheques;
    p.entradaMult = lerValor(c_entrada_multipag);
    p.pixMult = lerValor(Pix_Entrada_MultiPagto);
    for (size_t i = 0; i < 4; ++i) {
        p.partesMult[i] = lerValor(C_VLR_RESTO_MULT[i]);
        p.cartoesMult[i] = Cmb_cartao_MULT[i]->currentIndex() >= 0 ? Cmb_cartao_MULT[i]->currentText() : QString();
        p.parcelasMult[i] = cmb_parc_cartao_mult[i]->currentIndex() >= 0 ? cmb_parc_cartao_mult[i]->currentText() : QString();
    }
    p.crediario = painelCrediario();
    return p;
}

void TForm_fechaVenda::aoDigitarValores()
{
    const PainelPagamento p = painel();
    mostrarValor(C_DINHEIRO, dinheiroAVista(p));
    mostrarValor(C_TROCO, troco(p.recebido, dinheiroAVista(p)));
    mostrarValor(C_ValorPixTotal, pixTotal(p));
    mostrarValor(C_VALORCARTAO, valorCartao(p));
    mostrarValor(C_valor_rotativo, valorRotativo(p));
    mostrarValor(Vlr_liquido_fin, liquidoFinanceira(p));
    aoEscolherParcelas();
}

void TForm_fechaVenda::aoEscolherParcelas()
{
    const QString n = CMB_PAR_CARTAO->currentIndex() >= 0 ? CMB_PAR_CARTAO->currentText() : QString();
    const bool debito = n == QLatin1String("DB");
    LBL_TIPOCARTAO->setVisible(debito);
    LBL_PARC_CARTAO->setText(n.isEmpty() ? QString() : (debito ? QStringLiteral("1") : n) + QStringLiteral(" X"));
    mostrarValor(CurrencyEdit10, valorParcelaCartao(lerValor(C_VALORCARTAO), n));
}

// ---------------------------------------------------------------------------------------------
// keys and leaving fields

QString TForm_fechaVenda::campoDoPainel() const
{
    const QString &f = m_estado.FormaPagto;
    if (f == QLatin1String("Dinheiro"))
        return QStringLiteral("C_RECEBIDO");
    if (f == QLatin1String("PIX"))
        return QStringLiteral("C_Entrada_DinPix");
    if (f == QStringLiteral("Cartão"))
        return QStringLiteral("c_entrada_cartao");
    if (f == QLatin1String("Cred-Rotativo"))
        return QStringLiteral("c_entrada_rotativo");
    if (f == QLatin1String("Financeira"))
        return QStringLiteral("c_entrada_fin");
    if (f == QStringLiteral("Crediário"))
        return QStringLiteral("Edit_vlrent");
    if (f == QLatin1String("Cheque"))
        return QStringLiteral("c_entrada_cheque");
    if (f == QLatin1String("Multiplos Pagto"))
        return QStringLiteral("c_entrada_multipag");
    return QStringLiteral("Btn_concluir");
}

QWidget *TForm_fechaVenda::campoPorNome(const QString &nome) const
{
    if (nome.isEmpty())
        return nullptr;
    if (nome == QLatin1String("Btn_concluir"))
        return Btn_concluir;
    return findChild<QWidget *>(nome);
}

void TForm_fechaVenda::focar(const QString &nome)
{
    if (QWidget *w = campoPorNome(nome))
        w->setFocus();
}

void TForm_fechaVenda::mostrarRecusa(const Recusa &r)
{
    m_emMensagem = true;
    if (r.caixa == Recusa::Caixa::Erro)
        qv::Messages::error(r.mensagem, this, r.titulo);
    else
        qv::Messages::warning(r.mensagem, this, r.titulo);
    m_emMensagem = false;
    focar(r.foco);
}

bool TForm_fechaVenda::enterMove(QObject *o, int k)
{
    const bool enter = ehEnter(k);
    const bool tab = k == Qt::Key_Tab;
    if (!enter && !tab)
        return false;
    if (o == DateEdit2) {
        incluirParcelas();
        return true;
    }
    if (o == CMB_INTERVALO) {
        Edit_vlrparc1->setFocus();   // leaving the interval proposes the first due date
        return true;
    }
    if (o == cmb_parc_cartao[2]) {
        Btn_concluir->setFocus();
        return true;
    }
    if (o == C_RECEBIDO || o == C_Entrada_DinPix || o == CMB_PAR_CARTAO) {
        if (o == C_Entrada_DinPix && (enter || tab) && saida(o))
            return true;   // refused: the focus stays
        Btn_concluir->setFocus();
        return true;
    }
    if (!enter)
        return false;
    if (o == cmb_financ) {
        Btn_concluir->setFocus();
        return true;
    }
    if (o == C_DINHEIRO || o == Pix_Entrada_VendaDinheiro) {
        if (o == Pix_Entrada_VendaDinheiro && saida(o))
            return true;
        C_RECEBIDO->setFocus();
        return true;
    }
    if (o == COD_VENDEDOR && Panel_vale->isVisible()) {
        Btn_concluir->setFocus();
        return true;
    }
    if (o == ED_CLIENTE) {
        ed_pedido->setFocus();
        return true;
    }
    if (o == CMB_PARC_CRED) {
        CMB_INTERVALO->setFocus();
        return true;
    }
    if (o == Edit_vlrparc1) {
        DateEdit2->setFocus();
        return true;
    }
    if (o == cmb_parc_cartao[0] && BTN_CADCHEQ_CRED->isVisible()) {
        BTN_CADCHEQ_CRED->setFocus();
        return true;
    }
    // multiple payment: the first part's cheque button when shown, the last part's count ends it
    if (o == cmb_parc_cartao_mult[0] && BTN_CADCHEQ->isVisible() && BTN_CADCHEQ->isEnabled()) {
        BTN_CADCHEQ->setFocus();
        return true;
    }
    if (o == cmb_parc_cartao_mult[3]) {
        Btn_concluir->setFocus();
        return true;
    }
    // cheque panel: the count goes to the cheque button until the cheques are typed, then ends it
    if (o == CMB_PAR_CHEQUE) {
        if (m_infochq && m_infochq->temCheques())
            Btn_concluir->setFocus();
        else
            BTN_CADCHEQ_C->setFocus();
        return true;
    }
    focusNextChild();
    return true;
}

// Leaving a field: its exit handler. True when it refused (the focus is kept there).
bool TForm_fechaVenda::saida(QObject *o)
{
    if (o == Pix_Entrada_VendaDinheiro) {
        if (auto r = sairParteEmPix(painel())) {
            mostrarRecusa(*r);
            return true;
        }
    } else if (o == C_Entrada_DinPix) {
        if (auto r = sairParteEmDinheiro(painel())) {
            mostrarRecusa(*r);
            return true;
        }
    }
    return false;
}

bool TForm_fechaVenda::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // a name typed over a customer code
        if (o == ED_CLIENTE && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            const QString cod = CODCLI_GERAL->text().trimmed();
            if (!cod.isEmpty() && cod != QLatin1String("0")) {
                m_emMensagem = true;
                qv::Messages::warning(kMsgNomeComCodigo, this);
                m_emMensagem = false;
                CODCLI_GERAL->setFocus();
                return true;
            }
        }
        if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return QDialog::eventFilter(o, e);
        if (enterMove(o, k->key()))
            return true;
    } else if (e->type() == QEvent::FocusOut && !m_emMensagem && !guarda().fechando()) {
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return QDialog::eventFilter(o, e);
        if (o == CODCLI_GERAL)
            CODCLI_GERALExit();
        else if (o == COD_VENDEDOR)
            COD_VENDEDORExit();
        else if (o == ED_CLIENTE)
            ED_CLIENTE->setText(qv::ui::maiusculas(ED_CLIENTE->text()));
        else if (o == c_entrada_rotativo && focusWidget() != Btn_concluir)
            Btn_concluir->setFocus();
        else if (o == Pix_Entrada_VendaDinheiro || o == C_Entrada_DinPix) {
            if (saida(o))
                static_cast<QWidget *>(o)->setFocus();
        } else if (o == Edit_total)
            sairParteCred(0);
        else if (o == C_VLR_RESTO[0])
            sairParteCred(1);
        else if (o == C_VLR_RESTO[1])
            sairParteCred(2);
        else if (o == C_VLR_RESTO[2])
            sairParteCred(3);
        else if (o == CMB_INTERVALO)
            CMB_INTERVALOExit();
        else if (o == DateEdit2 || o == DATA_VENDA) {
            // a date typed without slashes is shown as the date it was read as
            auto *campo = static_cast<QLineEdit *>(o);
            if (const auto d = lerData(campo->text()))
                campo->setText(qv::formatDate(*d));
        } else {
            for (int i = 0; i < 4; ++i)
                if (o == C_VLR_RESTO_MULT[size_t(i)])
                    sairParteMult(i + 1);
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// customer and seller

void TForm_fechaVenda::CODCLI_GERALExit()
{
    const QString texto = CODCLI_GERAL->text().trimmed();
    if (texto.isEmpty())
        return;
    if (texto == QLatin1String("0")) {
        ED_CLIENTE->setFocus();
        return;
    }
    bool ok = false;
    const qint64 cod = QString(texto).remove(QLatin1Char(',')).toLongLong(&ok);
    std::optional<ClienteFechamento> cli;
    m_emMensagem = true;
    try {
        if (ok)
            cli = lerCliente(m_dm.CONEX, cod);
    } catch (const std::exception &e) {
        m_saidaRecusada = true;
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        m_emMensagem = false;
        return;
    }
    if (!cli) {
        m_saidaRecusada = true;
        qv::Messages::warning(QStringLiteral("Cliente não existente"), this);
        m_emMensagem = false;
        CODCLI_GERAL->setFocus();
        return;
    }
    if (cli->inativo()) {
        m_saidaRecusada = true;
        qv::Messages::warning(QStringLiteral("Esse cliente não está ativo no Cadastro de cliente, portanto, não será "
                                             "possível efetuar negociação com ele!"),
                              this);
        m_emMensagem = false;
        CODCLI_GERAL->clear();
        CODCLI_GERAL->setFocus();
        return;
    }
    const bool completarCadastro =
        m_estado.FormaPagto == QStringLiteral("Crediário") && cli->documentacaoIncompleta();
    if (completarCadastro)
        qv::Messages::show({QStringLiteral("QUORVEL"),
                            QStringLiteral("Esse cliente não Possui Documentação completa para compras no "
                                           "Creditário... Favor, complete o cadastro dele!"),
                            qv::MsgIcon::Question, false, true},
                           this);
    m_emMensagem = false;
    ED_CLIENTE->setText(cli->NOME_CLI);
    preencherCliente(*cli);
    if (completarCadastro) {
        m_emMensagem = true;
        m_ctx.abrirJanela(QStringLiteral("TForm_cliente"), QStringLiteral("CODCLI_GERALExit"),
                          {{QStringLiteral("COD_CLI"), cod}});
        m_emMensagem = false;
        CODCLI_GERAL->setFocus();
    }
}

void TForm_fechaVenda::COD_VENDEDORExit()
{
    focar(campoDoPainel());
    if (!COD_VENDEDOR->text().trimmed().isEmpty())
        buscarVendedor();
}

void TForm_fechaVenda::buscarVendedor()
{
    QString texto = COD_VENDEDOR->text().trimmed();
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    const qint64 cod = QString(texto).remove(QLatin1Char(',')).toLongLong();
    std::optional<VendedorFechamento> v;
    m_emMensagem = true;
    try {
        v = lerVendedor(m_dm.CONEX, cod);
    } catch (const std::exception &e) {
        m_saidaRecusada = true;
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        m_emMensagem = false;
        return;
    }
    if (!v) {
        m_estado.LimiteDescVendedor = {};
        LBL_NOMEVENDEDOR->clear();
        if (cod != 0) {
            m_saidaRecusada = true;
            qv::Messages::warning(QStringLiteral("Não existe vendedor com esse código"), this);
            if (painelCompleto())
                COD_VENDEDOR->clear();
            COD_VENDEDOR->setFocus();
        }
        m_emMensagem = false;
        return;
    }
    m_emMensagem = false;
    LBL_NOMEVENDEDOR->setText(v->NOME_VDD);
    m_estado.LimiteDescVendedor = v->LIMIT_DESC_VDD;
    // a service order takes this seller's retail rates (never those of an earlier sale)
    const bool atacado = m_chamador.tipoVenda() == QLatin1String("Produtos") && m_ctx.atacado;
    m_estado.ComisVistaVendedor = atacado ? v->COMISAT_AV_VDD : v->COMIS_AV_VDD;
    m_estado.ComisPrazoVendedor = atacado ? v->COMISAT_AP_VDD : v->COMIS_AP_VDD;
}

void TForm_fechaVenda::pesquisarCliente()
{
    m_emMensagem = true;
    m_ctx.pesquisarCliente([this](const QString &codigo) {
        CODCLI_GERAL->setText(codigo);
        m_emMensagem = false;
        CODCLI_GERALExit();
    });
    m_emMensagem = false;
}

void TForm_fechaVenda::pesquisarVendedor()
{
    m_emMensagem = true;
    pesquisarVendedores(m_ctx.abrirJanela, m_form1, QStringLiteral("FORM_VENDAS"),
                        [this](int codigo, const QString &nome) {
                            COD_VENDEDOR->setText(QString::number(codigo));
                            LBL_NOMEVENDEDOR->setText(nome);
                            COD_VENDEDOR->setFocus();
                        });
    m_emMensagem = false;
}

// ---------------------------------------------------------------------------------------------
// keys of the window

void TForm_fechaVenda::alternarNotaFiscal()
{
    if (m_form1.cfg.CfgEmitirNF != 1)
        return;
    if (LBL_NF_ATIVA->isVisible()) {
        LBL_NF_ATIVA->hide();
        if (m_form1.cfg.CfgUsarImpri == 1)
            Check_comprove->setChecked(true);
    } else {
        LBL_NF_ATIVA->show();
        Check_comprove->setChecked(false);
    }
}

void TForm_fechaVenda::abrirTroco()
{
    const Decimal valor =
        m_estado.FormaPagto == QLatin1String("Cred-Rotativo") ? lerValor(c_entrada_rotativo) : Decimal();
    TForm_troco t(valor, this);
    mostrarTroco(t);
}

void TForm_fechaVenda::enderecoEntrega()
{
    SaleDraft &d = *m_ctx.rascunho;
    if (!d.aberta()) {
        qv::Messages::warning(QStringLiteral("Não há pedido de venda Ativo!"), this);
        return;
    }
    TForm_troca t(m_dm, this);
    t.mostrarEnderecoEntrega(d.mestre().END_ENTREGA_VEN);
    m_emMensagem = true;
    mostrarEndereco(t);
    m_emMensagem = false;
}

void TForm_fechaVenda::autorizacaoSupervisor()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_emMensagem = true;
    m_ctx.abrirAcesso();
    m_emMensagem = false;
}

void TForm_fechaVenda::mostrarDicas()
{
    qv::Messages::info(
        QStringLiteral("Código do cliente 0 (zero): permite digitar o nome de um cliente sem cadastro.\n"
                       "Pedido em branco: o sistema numera o pedido.\n"
                       "Data em branco: a venda fica com a data de hoje.\n"
                       "Vendedor: opcional, a não ser que o sistema tenha sido configurado para exigi-lo.\n"
                       "Crédito Disponível: o que resta do limite de crédito do cliente; lê 0 para clientes sem "
                       "limite."),
        this, QStringLiteral("QUORVEL - Dicas"));
}

void TForm_fechaVenda::mostrarDicasFinanceira()
{
    qv::Messages::info(QStringLiteral("As financeiras são cadastradas no arquivo FINANC.INI da pasta do programa "
                                      "(seção NOME_FINANCEIRA, chaves F1 a F10) e lidas novamente sempre que esta "
                                      "janela é aberta."),
                       this, QStringLiteral("AVISO"));
}

// ---------------------------------------------------------------------------------------------
// closing

bool TForm_fechaVenda::podeFechar()
{
    if (m_concluida || m_tag == 1)
        return true;
    if (m_chamador.tipoVenda() == QLatin1String("Produtos") && m_chamador.emTroca()) {
        m_emMensagem = true;
        const bool sim = qv::Messages::ask(kMsgPerguntaTroca, this, true);
        m_emMensagem = false;
        return sim;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// callers

AbrirJanela abrirPeloRegistro(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *pai)
{
    return [&dm, &estado, pai](const QString &janela, const QString &comando, const QVariantMap &extras) {
        qv::mainwindow::ContextoJanela c{janela, comando, dm, estado, pai, extras};
        return qv::mainwindow::RegistroJanelas::global().abrir(c);
    };
}

bool pesquisarVendedores(const AbrirJanela &abrir, qv::mainwindow::EstadoForm1 &estado, const QString &chave,
                         qv::mainwindow::EscolhaFuncionario escolha)
{
    estado.ModoPesquisa = chave;
    return abrir(QStringLiteral("TForm_eliminar"), chave,
                 {{QStringLiteral("aoEscolher"), QVariant::fromValue(std::move(escolha))},
                  {QStringLiteral("titulo"), kTituloPesquisaVendedores}});
}

bool abrirFechamentoVenda(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                          QWidget *pai, ContextoFechamento ctx)
{
    TForm_fechaVenda w(dm, estado, chamador, std::move(ctx), pai);
    w.exec();
    return w.concluida();
}

bool concluirSemMostrar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                        const QString &formaPagto, const QString &tipoPagto, bool imprimirComprovante,
                        ContextoFechamento ctx)
{
    TForm_fechaVenda w(dm, estado, chamador, std::move(ctx));
    w.setTag(1);
    w.estado().FormaPagto = formaPagto;
    w.estado().TipoPagto = tipoPagto;
    w.Check_comprove->setChecked(imprimirComprovante);
    return w.ConcluirVenda();
}

} // namespace qv::sales::closing
