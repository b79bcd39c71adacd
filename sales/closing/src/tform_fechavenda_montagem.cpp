// TForm_fechaVenda: building the window (the customer panel, the payment panels, the keys).
#include "qv/sales/closing/tform_fechavenda.h"
#include "tform_fechavenda_p.h"

namespace qv::sales::closing {

using namespace detail;

void TForm_fechaVenda::montar()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    montarPainelCliente();

    Panel_geral = new QFrame(this);
    Panel_geral->setObjectName(QStringLiteral("Panel_geral"));
    Panel_geral->setFrameShape(QFrame::StyledPanel);
    auto *lg = new QGridLayout(Panel_geral);
    auto *meio = rotulo(QStringLiteral("Meio:"), Panel_geral, true);
    LBL_MEIOPAGTO = rotulo(QString(), Panel_geral, true);
    LBL_MEIOPAGTO->setObjectName(QStringLiteral("LBL_MEIOPAGTO"));
    QFont fm = LBL_MEIOPAGTO->font();
    fm.setPointSize(fm.pointSize() + 4);
    LBL_MEIOPAGTO->setFont(fm);
    meio->setFont(fm);
    lg->addWidget(meio, 0, 0);
    lg->addWidget(LBL_MEIOPAGTO, 0, 1, 1, 3);
    montarPaineis();
    for (QFrame *p : {Panel_din_avista, Panel_PIX, Panel_Cartao, Panel_Rotativo, Panel_vale, Panel_financeira,
                      Panel_crediario, Panel_cheque, Panel_multipag})
        lg->addWidget(p, 1, 0, 1, 4);
    lg->setRowStretch(1, 1);
    lg->setColumnStretch(3, 1);

    Panel_final = new QFrame(this);
    Panel_final->setObjectName(QStringLiteral("Panel_final"));
    Panel_final->setFrameShape(QFrame::StyledPanel);
    auto *lf = new QGridLayout(Panel_final);
    Btn_concluir = new QPushButton(QStringLiteral("Concluir(F8)"), Panel_final);
    Btn_concluir->setObjectName(QStringLiteral("Btn_concluir"));
    btn_cancelar = new QPushButton(QStringLiteral("Cancelar(F2)"), Panel_final);
    btn_cancelar->setObjectName(QStringLiteral("btn_cancelar"));
    Check_comprove = new QCheckBox(QStringLiteral("Imprimir Comprovante"), Panel_final);
    Check_comprove->setObjectName(QStringLiteral("Check_comprove"));
    LBL_NF_ATIVA = rotulo(QStringLiteral("NOTA FISCAL (F4)"), Panel_final, true);
    LBL_NF_ATIVA->setObjectName(QStringLiteral("LBL_NF_ATIVA"));
    LBL_NF_ATIVA->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_NF_ATIVA->hide();
    LBL_F11 = rotulo(QStringLiteral("F11 - Ativa painel para Vendas Completa"), Panel_final);
    LBL_F11->setObjectName(QStringLiteral("LBL_F11"));
    for (QPushButton *b : {Btn_concluir, btn_cancelar})
        b->setMinimumHeight(34);
    lf->addWidget(Check_comprove, 0, 0);
    lf->addWidget(LBL_NF_ATIVA, 0, 1);
    lf->addWidget(Btn_concluir, 0, 2);
    lf->addWidget(btn_cancelar, 0, 3);
    lf->addWidget(LBL_F11, 1, 0, 1, 4);
    lf->setColumnStretch(1, 1);
    connect(Btn_concluir, &QPushButton::clicked, this, &TForm_fechaVenda::Btn_concluirClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_fechaVenda::reject);

    ligarTeclas();
    // every entry field reports Enter and leaving
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
}

void TForm_fechaVenda::montarPainelCliente()
{
    Panel_completo = new QFrame(this);
    Panel_completo->setObjectName(QStringLiteral("Panel_completo"));
    Panel_completo->setFrameShape(QFrame::StyledPanel);
    auto *l = new QGridLayout(Panel_completo);
    l->setVerticalSpacing(2);
    CODCLI_GERAL = campoTexto(QStringLiteral("CODCLI_GERAL"), Panel_completo);
    ED_CLIENTE = campoTexto(QStringLiteral("ED_CLIENTE"), Panel_completo);
    ED_CLIENTE->setMaxLength(60);
    CRED_SALDO_CRED = novoCampoValor(Panel_completo, QStringLiteral("CRED_SALDO_CRED"), true);
    ed_pedido = campoTexto(QStringLiteral("ed_pedido"), Panel_completo);
    ed_pedido->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ed_pedido));
    DATA_VENDA = campoTexto(QStringLiteral("DATA_VENDA"), Panel_completo);
    DATA_VENDA->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    COD_VENDEDOR = campoTexto(QStringLiteral("COD_VENDEDOR"), Panel_completo);
    for (QLineEdit *e : {CODCLI_GERAL, COD_VENDEDOR})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    LBL_NOMEVENDEDOR = rotulo(QString(), Panel_completo, true);
    LBL_NOMEVENDEDOR->setObjectName(QStringLiteral("LBL_NOMEVENDEDOR"));
    Image7 = new QToolButton(Panel_completo);
    Image7->setObjectName(QStringLiteral("Image7"));
    Image7->setText(QStringLiteral("..."));
    Image7->setToolTip(QStringLiteral("Pesquisar Cliente"));
    Image8 = new QToolButton(Panel_completo);
    Image8->setObjectName(QStringLiteral("Image8"));
    Image8->setText(QStringLiteral("..."));
    Image8->setToolTip(QStringLiteral("Pesquisar Vendedor"));
    for (QToolButton *b : {Image7, Image8})
        b->setFocusPolicy(Qt::NoFocus);
    LBL_DICAS = new QPushButton(QStringLiteral("( ? ) Dicas..."), Panel_completo);
    LBL_DICAS->setObjectName(QStringLiteral("LBL_DICAS"));
    LBL_DICAS->setFlat(true);
    LBL_DICAS->setFocusPolicy(Qt::NoFocus);

    CODCLI_GERAL->setMaximumWidth(80);
    COD_VENDEDOR->setMaximumWidth(80);
    ed_pedido->setMaximumWidth(90);
    DATA_VENDA->setMaximumWidth(100);
    l->addWidget(rotulo(QStringLiteral("Código:"), Panel_completo), 0, 0);
    l->addWidget(rotulo(QStringLiteral("Cliente:"), Panel_completo), 0, 2);
    l->addWidget(rotulo(QStringLiteral("Crédito Disponível:"), Panel_completo), 0, 4);
    l->addWidget(CODCLI_GERAL, 1, 0);
    l->addWidget(Image7, 1, 1);
    l->addWidget(ED_CLIENTE, 1, 2, 1, 2);
    l->addWidget(CRED_SALDO_CRED, 1, 4);
    auto *linha = new QHBoxLayout;
    linha->addWidget(rotulo(QStringLiteral("Pedido:"), Panel_completo));
    linha->addWidget(ed_pedido);
    linha->addWidget(rotulo(QStringLiteral("Data:"), Panel_completo));
    linha->addWidget(DATA_VENDA);
    linha->addWidget(rotulo(QStringLiteral("Vendedor:"), Panel_completo));
    linha->addWidget(COD_VENDEDOR);
    linha->addWidget(Image8);
    linha->addWidget(LBL_NOMEVENDEDOR, 1);
    linha->addWidget(LBL_DICAS);
    l->addLayout(linha, 2, 0, 1, 5);
    l->setColumnStretch(2, 1);

    connect(Image7, &QToolButton::clicked, this, &TForm_fechaVenda::pesquisarCliente);
    connect(Image8, &QToolButton::clicked, this, &TForm_fechaVenda::pesquisarVendedor);
    connect(LBL_DICAS, &QPushButton::clicked, this, &TForm_fechaVenda::mostrarDicas);
}

void TForm_fechaVenda::montarPaineis()
{
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 3);
    grande.setBold(true);
    auto grade = [](QFrame *p) {
        auto *g = new QGridLayout(p);
        g->setColumnStretch(2, 1);
        g->setColumnMinimumWidth(0, 170);
        return g;
    };
    auto linhaValor = [&](QGridLayout *g, int linha, const QString &texto, QLineEdit *e) {
        g->addWidget(rotulo(texto, e->parentWidget(), true), linha, 0);
        e->setFont(grande);
        e->setMinimumWidth(170);
        g->addWidget(e, linha, 1);
    };

    // cash
    Panel_din_avista = novoPainel(QStringLiteral("Panel_din_avista"), Panel_geral);
    {
        auto *g = grade(Panel_din_avista);
        C_DINHEIRO = novoCampoValor(Panel_din_avista, QStringLiteral("C_DINHEIRO"), true);
        Pix_Entrada_VendaDinheiro = novoCampoValor(Panel_din_avista, QStringLiteral("Pix_Entrada_VendaDinheiro"));
        linhaValor(g, 0, QStringLiteral("DINHEIRO......:"), C_DINHEIRO);
        linhaValor(g, 1, QStringLiteral("Parte em PIX (F3):"), Pix_Entrada_VendaDinheiro);
        Panel_TROCO = new QFrame(Panel_din_avista);
        Panel_TROCO->setObjectName(QStringLiteral("Panel_TROCO"));
        auto *gt = new QGridLayout(Panel_TROCO);
        gt->setContentsMargins(0, 0, 0, 0);
        gt->setColumnMinimumWidth(0, 170);
        C_RECEBIDO = novoCampoValor(Panel_TROCO, QStringLiteral("C_RECEBIDO"));
        C_TROCO = novoCampoValor(Panel_TROCO, QStringLiteral("C_TROCO"), true);
        linhaValor(gt, 0, QStringLiteral("RECEBIDO:"), C_RECEBIDO);
        linhaValor(gt, 1, QStringLiteral("TROCO......:"), C_TROCO);
        gt->setColumnStretch(2, 1);
        g->addWidget(Panel_TROCO, 2, 0, 1, 3);
        g->setRowStretch(3, 1);
    }
    // PIX
    Panel_PIX = novoPainel(QStringLiteral("Panel_PIX"), Panel_geral);
    {
        auto *g = grade(Panel_PIX);
        C_ValorPixTotal = novoCampoValor(Panel_PIX, QStringLiteral("C_ValorPixTotal"), true);
        C_Entrada_DinPix = novoCampoValor(Panel_PIX, QStringLiteral("C_Entrada_DinPix"));
        linhaValor(g, 0, QStringLiteral("VALOR DO PIX"), C_ValorPixTotal);
        linhaValor(g, 1, QStringLiteral("Em Dinheiro....: (F3)"), C_Entrada_DinPix);
        g->setRowStretch(2, 1);
    }
    // card
    Panel_Cartao = novoPainel(QStringLiteral("Panel_Cartao"), Panel_geral);
    {
        auto *g = grade(Panel_Cartao);
        c_entrada_cartao = novoCampoValor(Panel_Cartao, QStringLiteral("c_entrada_cartao"));
        Pix_Entrada_Cart = novoCampoValor(Panel_Cartao, QStringLiteral("Pix_Entrada_Cart"));
        C_VALORCARTAO = novoCampoValor(Panel_Cartao, QStringLiteral("C_VALORCARTAO"), true);
        linhaValor(g, 0, QStringLiteral("Em Dinheiro...:"), c_entrada_cartao);
        linhaValor(g, 1, QStringLiteral("Parte em PIX...:"), Pix_Entrada_Cart);
        linhaValor(g, 2, QStringLiteral("P/ Cartão..:"), C_VALORCARTAO);
        cmb_cartao = combo(QStringLiteral("cmb_cartao"), Panel_Cartao);
        cmb_cartao->setPlaceholderText(QStringLiteral("Escolha o Cartão"));
        QStringList parcelas{QStringLiteral("DB")};
        for (int i = 1; i <= 18; ++i)
            parcelas << QString::number(i);
        CMB_PAR_CARTAO = combo(QStringLiteral("CMB_PAR_CARTAO"), Panel_Cartao, parcelas);
        CurrencyEdit10 = novoCampoValor(Panel_Cartao, QStringLiteral("CurrencyEdit10"), true);
        LBL_PARC_CARTAO = rotulo(QString(), Panel_Cartao, true);
        LBL_PARC_CARTAO->setObjectName(QStringLiteral("LBL_PARC_CARTAO"));
        LBL_TIPOCARTAO = rotulo(QStringLiteral("Cartão de Débito"), Panel_Cartao, true);
        LBL_TIPOCARTAO->setObjectName(QStringLiteral("LBL_TIPOCARTAO"));
        LBL_TIPOCARTAO->hide();
        g->addWidget(rotulo(QStringLiteral("Escolha o Cartão"), Panel_Cartao), 3, 0);
        g->addWidget(cmb_cartao, 3, 1);
        g->addWidget(rotulo(QStringLiteral("Parcelas:"), Panel_Cartao), 4, 0);
        auto *lp = new QHBoxLayout;
        lp->addWidget(CMB_PAR_CARTAO);
        lp->addWidget(LBL_PARC_CARTAO);
        lp->addWidget(CurrencyEdit10);
        g->addLayout(lp, 4, 1, 1, 2);
        g->addWidget(LBL_TIPOCARTAO, 5, 1);
        g->setRowStretch(6, 1);
    }
    // revolving credit
    Panel_Rotativo = novoPainel(QStringLiteral("Panel_Rotativo"), Panel_geral);
    {
        auto *g = grade(Panel_Rotativo);
        g->addWidget(rotulo(QStringLiteral("INCLUIR NO CRÉDITO ROTATIVO DO CLIENTE"), Panel_Rotativo, true), 0, 0, 1, 3);
        c_entrada_rotativo = novoCampoValor(Panel_Rotativo, QStringLiteral("c_entrada_rotativo"));
        C_valor_rotativo = novoCampoValor(Panel_Rotativo, QStringLiteral("C_valor_rotativo"), true);
        linhaValor(g, 1, QStringLiteral("Entrada ( Só em dinheiro ):"), c_entrada_rotativo);
        linhaValor(g, 2, QStringLiteral("Valor no Rotativo:"), C_valor_rotativo);
        LBL_DIA_VENC = rotulo(QString(), Panel_Rotativo, true);
        LBL_DIA_VENC->setObjectName(QStringLiteral("LBL_DIA_VENC"));
        auto *lv = new QHBoxLayout;
        lv->addWidget(rotulo(QStringLiteral("Vencimento: dia"), Panel_Rotativo));
        lv->addWidget(LBL_DIA_VENC);
        lv->addWidget(rotulo(QStringLiteral("de cada mês"), Panel_Rotativo));
        lv->addStretch();
        g->addLayout(lv, 3, 0, 1, 3);
        g->setRowStretch(4, 1);
    }
    // voucher
    Panel_vale = novoPainel(QStringLiteral("Panel_vale"), Panel_geral);
    {
        auto *g = grade(Panel_vale);
        g->addWidget(rotulo(QStringLiteral("PAGAMENTO ATRAVÉS DE VALE COMPRA"), Panel_vale, true), 0, 0, 1, 3);
        VALOR_VALE = novoCampoValor(Panel_vale, QStringLiteral("VALOR_VALE"), true);
        linhaValor(g, 1, QStringLiteral("VALE COMPRA DE:"), VALOR_VALE);
        g->setRowStretch(2, 1);
    }
    // finance company
    Panel_financeira = novoPainel(QStringLiteral("Panel_financeira"), Panel_geral);
    {
        auto *g = grade(Panel_financeira);
        c_entrada_fin = novoCampoValor(Panel_financeira, QStringLiteral("c_entrada_fin"));
        linhaValor(g, 0, QStringLiteral("Descontar a Entrada..:"), c_entrada_fin);
        CMB_TIPO_ENTR_FIN = combo(QStringLiteral("CMB_TIPO_ENTR_FIN"), Panel_financeira,
                                  {QStringLiteral("DIN"), QStringLiteral("CHQ"), QStringLiteral("CART")});
        g->addWidget(CMB_TIPO_ENTR_FIN, 0, 2, Qt::AlignLeft);
        g->addWidget(rotulo(QStringLiteral("SALDO LÍQUIDO A RECEBER DA FINANCEIRA"), Panel_financeira, true), 1, 0, 1, 3);
        Vlr_liquido_fin = novoCampoValor(Panel_financeira, QStringLiteral("Vlr_liquido_fin"), true);
        linhaValor(g, 2, QStringLiteral("Valor Líquido:"), Vlr_liquido_fin);
        cmb_financ = combo(QStringLiteral("cmb_financ"), Panel_financeira);
        cmb_financ->setMinimumWidth(220);
        g->addWidget(rotulo(QStringLiteral("Informe a Financeira..:"), Panel_financeira, true), 3, 0);
        g->addWidget(cmb_financ, 3, 1, 1, 2, Qt::AlignLeft);
        LBL_DICAS_FIN = new QPushButton(QStringLiteral("...Dicas"), Panel_financeira);
        LBL_DICAS_FIN->setObjectName(QStringLiteral("LBL_DICAS_FIN"));
        LBL_DICAS_FIN->setFlat(true);
        LBL_DICAS_FIN->setFocusPolicy(Qt::NoFocus);
        g->addWidget(LBL_DICAS_FIN, 4, 0, Qt::AlignLeft);
        g->addWidget(rotulo(QStringLiteral("Os cheques ou cartões da entrada são registrados à parte, no controle de "
                                           "cheques e cartões."),
                            Panel_financeira),
                     5, 0, 1, 3);
        g->setRowStretch(6, 1);
        connect(LBL_DICAS_FIN, &QPushButton::clicked, this, &TForm_fechaVenda::mostrarDicasFinanceira);
    }

    montarCrediario(grande);
    montarCheque(grande);
    montarMultiplo(grande);

    for (QLineEdit *e : {Pix_Entrada_VendaDinheiro, C_RECEBIDO, C_Entrada_DinPix, c_entrada_cartao, Pix_Entrada_Cart,
                         c_entrada_rotativo, c_entrada_fin})
        connect(e, &QLineEdit::textEdited, this, [this] { aoDigitarValores(); });
    connect(CMB_PAR_CARTAO, &QComboBox::currentIndexChanged, this, [this] { aoEscolherParcelas(); });
}

void TForm_fechaVenda::ligarTeclas()
{
    auto tecla = [this](QKeySequence k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    tecla(Qt::Key_F1, [this] {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
    });
    tecla(Qt::Key_F2, [this] { reject(); });
    tecla(Qt::Key_F3, [this] {
        if (Panel_din_avista->isVisible())
            Pix_Entrada_VendaDinheiro->setFocus();
        else if (Panel_PIX->isVisible())
            C_Entrada_DinPix->setFocus();
    });
    tecla(Qt::Key_F4, [this] { alternarNotaFiscal(); });
    tecla(Qt::Key_F6, [this] { abrirTroco(); });
    tecla(Qt::Key_F7, [this] {
        if (focusWidget() == CODCLI_GERAL)
            pesquisarCliente();
        else if (focusWidget() == COD_VENDEDOR)
            pesquisarVendedor();
    });
    tecla(Qt::Key_F8, [this] { Btn_concluirClick(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { Btn_concluirClick(); });
    tecla(Qt::Key_F9, [this] { enderecoEntrega(); });
    tecla(Qt::Key_F11, [this] { alternarPainelCompleto(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { autorizacaoSupervisor(); });
}

} // namespace qv::sales::closing
