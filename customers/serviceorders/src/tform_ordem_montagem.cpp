// TForm_ordem: the layout of the window, its fields, lists and panels.
#include "tform_ordem_interno.h"

namespace qv::customers::serviceorders {

using namespace detail;

void TForm_ordem::montar()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);

    // toolbar
    auto *bts = new QHBoxLayout;
    btn_novo = botao(this, QStringLiteral("btn_novo"), QStringLiteral("&NOVO (F4)"));
    BTN_SALVAR = botao(this, QStringLiteral("BTN_SALVAR"), QStringLiteral("&SALVAR (F5)"));
    BTN_EXCLUIR = botao(this, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    BTN_LOCALIZAR = botao(this, QStringLiteral("BTN_LOCALIZAR"), QStringLiteral("LOCALIZAR (F6)"));
    btn_cancelar = botao(this, QStringLiteral("btn_cancelar"), QStringLiteral("&CANCELAR"));
    BTN_IMPRIMIR = botao(this, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("IMPRIMIR ORDEM"));
    BTN_CHECKLIST = botao(this, QStringLiteral("BTN_CHECKLIST"), QStringLiteral("CHECK LIST (F3)"));
    for (QPushButton *b : {btn_novo, BTN_SALVAR, BTN_EXCLUIR, BTN_LOCALIZAR, btn_cancelar, BTN_IMPRIMIR, BTN_CHECKLIST})
        bts->addWidget(b);
    bts->addStretch();
    LBL_ServMaisProduto = new QLabel(this);
    LBL_ServMaisProduto->setObjectName(QStringLiteral("LBL_ServMaisProduto"));
    QFont grande = LBL_ServMaisProduto->font();
    grande.setPointSize(grande.pointSize() + 5);
    grande.setBold(true);
    LBL_ServMaisProduto->setFont(grande);
    LBL_ServMaisProduto->setStyleSheet(QStringLiteral("color: #000080;"));
    bts->addWidget(rotulo(this, QStringLiteral("TOTAL GERAL:")));
    bts->addWidget(LBL_ServMaisProduto);
    raiz->addLayout(bts);

    // the order's record
    auto *cab = new QGridLayout;
    cab->setHorizontalSpacing(5);
    cab->setVerticalSpacing(1);
    DBEdit1 = campo(this, QStringLiteral("DBEdit1"), 70, true);
    DATA_ABR = new QDateEdit(this);
    DATA_ABR->setObjectName(QStringLiteral("DATA_ABR"));
    DATA_ABR->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DATA_ABR->setCalendarPopup(true);
    DATA_ABR->setFixedWidth(110);
    Mask_hora = campo(this, QStringLiteral("Mask_hora"), 55);
    Mask_hora->setInputMask(QStringLiteral("99:99;_"));
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(tiposOrdem());
    DB_ID_ORDEM = campo(this, QStringLiteral("DB_ID_ORDEM"));
    DB_ID_ORDEM->setMaxLength(25);
    LBL_PEDIDO = rotulo(this, QStringLiteral("Pedido Venda:"));
    E_COD_VENDA = campo(this, QStringLiteral("E_COD_VENDA"), 80, true);
    DBEdit2 = campo(this, QStringLiteral("DBEdit2"), 70);
    IMG_CLIENTE = botao(this, QStringLiteral("IMG_CLIENTE"), QStringLiteral("..."));
    IMG_CLIENTE->setToolTip(QStringLiteral("Pesquisar Cliente (F7)"));
    IMG_CLIENTE->setFixedWidth(28);
    ED_NOMECLI = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("ED_NOMECLI")));
    ED_NOMECLI->setMaxLength(60);
    DB_CONTATO = campo(this, QStringLiteral("DB_CONTATO"), 130);
    DB_CONTATO->setMaxLength(30);
    DBEdit4 = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("DBEdit4")));
    DBEdit4->setMaxLength(100);
    DBC_MARCA = new QComboBox(this);
    DBC_MARCA->setObjectName(QStringLiteral("DBC_MARCA"));
    DBC_MARCA->setMinimumWidth(170);
    DBEdit3 = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("DBEdit3"), 120));
    DBEdit3->setMaxLength(15);
    DBEdit5 = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("DBEdit5")));
    DBEdit5->setMaxLength(100);
    DBC_VISITA = new QComboBox(this);
    DBC_VISITA->setObjectName(QStringLiteral("DBC_VISITA"));
    DBC_VISITA->addItems(visitas());
    DBC_VISITA->setMinimumWidth(170);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo2 = new QPlainTextEdit(this);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    for (QPlainTextEdit *m : {DBMemo1, DBMemo2}) {
        m->setFixedHeight(46);
        m->setTabChangesFocus(true);
    }
    int c = 0;
    auto par = [&](const QString &r, QWidget *w, int linha, int col, int span = 1) {
        cab->addWidget(rotulo(this, r), linha, col, 1, span);
        cab->addWidget(w, linha + 1, col, 1, span);
    };
    par(QStringLiteral("Nº Ordem"), DBEdit1, 0, c++);
    par(QStringLiteral("Data Abertura"), DATA_ABR, 0, c++);
    par(QStringLiteral("Hora"), Mask_hora, 0, c++);
    par(QStringLiteral("TIPO (Objetivo)"), DBComboBox1, 0, c++);
    par(QStringLiteral("ID"), DB_ID_ORDEM, 0, c++);
    cab->addWidget(LBL_PEDIDO, 0, c);
    cab->addWidget(E_COD_VENDA, 1, c++);
    auto *cli = new QHBoxLayout;
    cli->addWidget(DBEdit2);
    cli->addWidget(IMG_CLIENTE);
    cab->addWidget(rotulo(this, QStringLiteral("Cód. Cliente")), 2, 0);
    cab->addLayout(cli, 3, 0);
    par(QStringLiteral("Nome do Cliente ( 0 para cliente avulso )"), ED_NOMECLI, 2, 1, 3);
    par(QStringLiteral("Contato"), DB_CONTATO, 2, 4);
    par(QStringLiteral("Marca"), DBC_MARCA, 2, 5);
    par(QStringLiteral("Produto com Problema"), DBEdit4, 4, 0, 3);
    par(QStringLiteral("Ano/Modelo"), DBEdit3, 4, 3);
    par(QStringLiteral("Outras Informações"), DBEdit5, 4, 4);
    par(QStringLiteral("Visita"), DBC_VISITA, 4, 5);
    cab->setColumnStretch(3, 1);
    cab->setColumnStretch(4, 1);
    raiz->addLayout(cab);
    auto *memos = new QGridLayout;
    memos->setVerticalSpacing(1);
    memos->addWidget(rotulo(this, QStringLiteral("Problema Informado")), 0, 0);
    memos->addWidget(rotulo(this, QStringLiteral("Solução")), 0, 1);
    memos->addWidget(DBMemo1, 1, 0);
    memos->addWidget(DBMemo2, 1, 1);
    raiz->addLayout(memos);

    // products and services on the left, the payment panel on the right
    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->setSpacing(2);

    auto totais = [this](QGroupBox *g, QGridLayout *l, int linha, const QStringList &nomes,
                         std::array<QLineEdit **, 4> alvo) {
        auto *t = new QHBoxLayout;
        const QStringList rotulos = {QStringLiteral("SUB.TOTAL:"), QStringLiteral("% Desc.:"), QStringLiteral("Vlr.Desc.:"),
                                     QStringLiteral("TOTAL:")};
        for (int i = 0; i < 4; ++i) {
            *alvo[size_t(i)] = campo(g, nomes[i], i == 1 ? 60 : 100, i == 0 || i == 3);
            (*alvo[size_t(i)])->setAlignment(Qt::AlignRight);
            t->addWidget(rotulo(g, rotulos[i]));
            t->addWidget(*alvo[size_t(i)]);
        }
        t->addStretch();
        l->addLayout(t, linha, 0, 1, 8);
    };

    Panel_produtos = new QGroupBox(QStringLiteral("PRODUTOS  ( F10 vem direto para Produtos )"), this);
    Panel_produtos->setObjectName(QStringLiteral("Panel_produtos"));
    {
        auto *l = new QGridLayout(Panel_produtos);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(2);
        E_CODPROD = campo(Panel_produtos, QStringLiteral("E_CODPROD"), 120);
        IMG_PRODUTO = botao(Panel_produtos, QStringLiteral("IMG_PRODUTO"), QStringLiteral("..."));
        IMG_PRODUTO->setToolTip(QStringLiteral("Pesquisar Produto (F7)"));
        IMG_PRODUTO->setFixedWidth(28);
        E_DESC = campo(Panel_produtos, QStringLiteral("E_DESC"), 0, true);
        E_QUANT = campo(Panel_produtos, QStringLiteral("E_QUANT"), 60);
        CURR_PRECO = campo(Panel_produtos, QStringLiteral("CURR_PRECO"), 90);
        CURR_PRECO->setAlignment(Qt::AlignRight);
        ED_SALDO = campo(Panel_produtos, QStringLiteral("ED_SALDO"), 70, true);
        Button2 = botao(Panel_produtos, QStringLiteral("Button2"), QStringLiteral("INCLUIR"));
        auto *e = new QHBoxLayout;
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("CÓDIGO")));
        e->addWidget(E_CODPROD);
        e->addWidget(IMG_PRODUTO);
        e->addWidget(E_DESC, 1);
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("QTE")));
        e->addWidget(E_QUANT);
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("PREÇO")));
        e->addWidget(CURR_PRECO);
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("ESTOQUE")));
        e->addWidget(ED_SALDO);
        e->addWidget(Button2);
        l->addLayout(e, 0, 0, 1, 8);
        DBGrid1 = grade(Panel_produtos, QStringLiteral("DBGrid1"),
                        {{QStringLiteral("CÓDIGO"), 110}, {QStringLiteral("PRODUTO"), 300}, {QStringLiteral("QTE"), 60},
                         {QStringLiteral("VALOR"), 90}, {QStringLiteral("TOTAL"), 90}}, 1);
        DBGrid1->setMinimumHeight(80);
        l->addWidget(DBGrid1, 1, 0, 1, 8);
        totais(Panel_produtos, l, 2,
               {QStringLiteral("CURR_SUBPROD"), QStringLiteral("IDDESC_PROD"), QStringLiteral("VLR_DESCPROD"),
                QStringLiteral("CURR_TOTALPROD")},
               {&CURR_SUBPROD, &IDDESC_PROD, &VLR_DESCPROD, &CURR_TOTALPROD});
    }
    esquerda->addWidget(Panel_produtos, 1);

    Panel_servicos = new QGroupBox(QStringLiteral("SERVIÇOS"), this);
    Panel_servicos->setObjectName(QStringLiteral("Panel_servicos"));
    {
        auto *l = new QGridLayout(Panel_servicos);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(2);
        ComboBox1 = new QComboBox(Panel_servicos);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setMinimumWidth(150);
        E_CODSERV = campo(Panel_servicos, QStringLiteral("E_CODSERV"), 60);
        IMG_SERVICO = botao(Panel_servicos, QStringLiteral("IMG_SERVICO"), QStringLiteral("..."));
        IMG_SERVICO->setToolTip(QStringLiteral("Pesquisar Serviço (F7)"));
        IMG_SERVICO->setFixedWidth(28);
        E_DESCSERV = campo(Panel_servicos, QStringLiteral("E_DESCSERV"), 0, true);
        E_QUTSERV = campo(Panel_servicos, QStringLiteral("E_QUTSERV"), 50);
        CURR_PRECOSERV = campo(Panel_servicos, QStringLiteral("CURR_PRECOSERV"), 90);
        CURR_PRECOSERV->setAlignment(Qt::AlignRight);
        Button1 = botao(Panel_servicos, QStringLiteral("Button1"), QStringLiteral("INCLUIR"));
        auto *e = new QHBoxLayout;
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("TÉCNICO")));
        e->addWidget(ComboBox1);
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("CÓDIGO")));
        e->addWidget(E_CODSERV);
        e->addWidget(IMG_SERVICO);
        e->addWidget(E_DESCSERV, 1);
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("QTE")));
        e->addWidget(E_QUTSERV);
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("PREÇO")));
        e->addWidget(CURR_PRECOSERV);
        e->addWidget(Button1);
        l->addLayout(e, 0, 0, 1, 8);
        DBGrid2 = grade(Panel_servicos, QStringLiteral("DBGrid2"),
                        {{QStringLiteral("CÓDIGO"), 60}, {QStringLiteral("SERVIÇO"), 250}, {QStringLiteral("TÉCNICO"), 150},
                         {QStringLiteral("QTE"), 50}, {QStringLiteral("VALOR"), 90}, {QStringLiteral("TOTAL"), 90}}, 1);
        DBGrid2->setMinimumHeight(80);
        l->addWidget(DBGrid2, 1, 0, 1, 8);
        totais(Panel_servicos, l, 2,
               {QStringLiteral("CURR_SUBSERV"), QStringLiteral("IDDESC_SERV"), QStringLiteral("VLR_DESCSERV"),
                QStringLiteral("CURR_TOTALSERV")},
               {&CURR_SUBSERV, &IDDESC_SERV, &VLR_DESCSERV, &CURR_TOTALSERV});
    }
    esquerda->addWidget(Panel_servicos, 1);
    meio->addLayout(esquerda, 1);

    Panel_pagto = new QGroupBox(QStringLiteral("POSIÇÃO DO SERVIÇO"), this);
    Panel_pagto->setObjectName(QStringLiteral("Panel_pagto"));
    Panel_pagto->setFixedWidth(300);
    {
        auto *l = new QGridLayout(Panel_pagto);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(2);
        CMB_CONCLUIDO = new QComboBox(Panel_pagto);
        CMB_CONCLUIDO->setObjectName(QStringLiteral("CMB_CONCLUIDO"));
        CMB_CONCLUIDO->addItems({kNao, kSim});
        DATA_CONCLUSAO = campo(Panel_pagto, QStringLiteral("DATA_CONCLUSAO"), 100);
        DATA_CONCLUSAO->setInputMask(QStringLiteral("99/99/9999;_"));
        CMB_PAGTO = new QComboBox(Panel_pagto);
        CMB_PAGTO->setObjectName(QStringLiteral("CMB_PAGTO"));
        CMB_PAGTO->addItems({QStringLiteral("0-Dinheiro"), QStringLiteral("1-Crediário"), QStringLiteral("2-Cartão"),
                             QStringLiteral("3-PIX"), QStringLiteral("4-Cheque"), QStringLiteral("5-Multiplos Pagto"),
                             QStringLiteral("6-Vale Compra")});
        cmb_garantia = new QComboBox(Panel_pagto);
        cmb_garantia->setObjectName(QStringLiteral("cmb_garantia"));
        Image6 = botao(Panel_pagto, QStringLiteral("Image6"), QStringLiteral("+"));
        Image6->setToolTip(QStringLiteral("Adicionar/Editar Garantias"));
        Image6->setFixedWidth(28);
        Memo_garantia = new QPlainTextEdit(Panel_pagto);
        Memo_garantia->setObjectName(QStringLiteral("Memo_garantia"));
        Memo_garantia->setReadOnly(true);
        Memo_garantia->setFixedHeight(62);
        ED_APOIOPAGARCOM = campo(Panel_pagto, QStringLiteral("ED_APOIOPAGARCOM"), 0, true);
        ED_APOIOPAGARCOM->hide();
        Label34 = rotulo(Panel_pagto, QStringLiteral("Forma de Pagamento"));
        Label34->setObjectName(QStringLiteral("Label34"));
        LBL_STATUS_PAGTO = rotulo(Panel_pagto, QStringLiteral("-"));
        LBL_STATUS_PAGTO->setObjectName(QStringLiteral("LBL_STATUS_PAGTO"));
        btn_pagar = botao(Panel_pagto, QStringLiteral("btn_pagar"), QStringLiteral("P A G A R"));
        QFont f = btn_pagar->font();
        f.setBold(true);
        btn_pagar->setFont(f);
        btn_pagar->setMinimumHeight(30);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("Concluído:")), 0, 0);
        l->addWidget(CMB_CONCLUIDO, 0, 1);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("Data")), 1, 0);
        l->addWidget(DATA_CONCLUSAO, 1, 1);
        l->addWidget(Label34, 2, 0, 1, 3);
        l->addWidget(CMB_PAGTO, 3, 0, 1, 3);
        l->addWidget(ED_APOIOPAGARCOM, 4, 0, 1, 3);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("GARANTIA")), 5, 0);
        auto *g = new QHBoxLayout;
        g->addWidget(cmb_garantia, 1);
        g->addWidget(Image6);
        l->addLayout(g, 6, 0, 1, 3);
        l->addWidget(Memo_garantia, 7, 0, 1, 3);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("Status......:")), 8, 0);
        l->addWidget(LBL_STATUS_PAGTO, 8, 1);
        l->addWidget(btn_pagar, 9, 0, 1, 3);
        l->setColumnStretch(2, 1);
        l->setRowStretch(10, 1);
    }
    meio->addWidget(Panel_pagto);
    raiz->addLayout(meio, 1);

    // the reprint panel, laid over the window
    panel_reimprimir = new QFrame(this);
    panel_reimprimir->setObjectName(QStringLiteral("panel_reimprimir"));
    panel_reimprimir->setFrameShape(QFrame::Box);
    panel_reimprimir->setAutoFillBackground(true);
    {
        auto *l = new QVBoxLayout(panel_reimprimir);
        l->addWidget(rotulo(panel_reimprimir, QStringLiteral("REIMPRIMIR COMPROVANTE")));
        auto *h = new QHBoxLayout;
        BTN_REIMPRIMIR = botao(panel_reimprimir, QStringLiteral("BTN_REIMPRIMIR"), QStringLiteral("&REIMPRIMIR"));
        BTN_FECHA_REIMP = botao(panel_reimprimir, QStringLiteral("BTN_FECHA_REIMP"), QStringLiteral("Fechar"));
        h->addWidget(BTN_REIMPRIMIR);
        h->addWidget(BTN_FECHA_REIMP);
        l->addLayout(h);
    }
    panel_reimprimir->adjustSize();
    panel_reimprimir->hide();

    // code fields: digits, comma, period only
    for (QLineEdit *e : {DBEdit2, E_CODPROD, E_QUANT, E_CODSERV, E_QUTSERV, IDDESC_PROD, IDDESC_SERV})
        e->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{
             DATA_ABR, Mask_hora, DBComboBox1, DB_ID_ORDEM, ED_NOMECLI, DB_CONTATO, DBEdit3, DBEdit4, DBEdit5, DBC_MARCA,
             DBC_VISITA, DBMemo1, DBMemo2, CURR_PRECO, CURR_PRECOSERV, VLR_DESCPROD, VLR_DESCSERV, DBGrid1, DBGrid2,
             DBEdit1, CMB_PAGTO, ED_APOIOPAGARCOM, ComboBox1, DATA_CONCLUSAO, cmb_garantia, CMB_CONCLUIDO})
        w->installEventFilter(this);

    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 2);
    UpDown1->setToolTip(QStringLiteral("1: Cód. de Barras  2: Código do Produto"));
    bts->insertWidget(7, UpDown1);

    // ---- signals
    connect(btn_novo, &QPushButton::clicked, this, &TForm_ordem::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_ordem::BTN_EXCLUIRClick);
    connect(BTN_LOCALIZAR, &QPushButton::clicked, this, [this] { m_g.localizar(*this); });
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_ordem::btn_cancelarClick);
    connect(BTN_CHECKLIST, &QPushButton::clicked, this, &TForm_ordem::checkListClick);
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        m.addSection(QStringLiteral("   **** OPÇÕES DE IMPRESSÃO****"));
        m.addAction(QStringLiteral("Imprimir Ordem de abertura (CTRL+A)"), this, [this] { m_g.imprimir(*this, 0); });
        m.addAction(QStringLiteral("Imprimir Ordem já Concluida (CTRL+P)"), this, [this] { m_g.imprimir(*this, 1); });
        m.exec(QCursor::pos());
    });
    connect(IMG_CLIENTE, &QPushButton::clicked, this, [this] {
        m_g.pesquisarCliente([this](const QString &c) {
            DBEdit2->setText(c);
            editar();
            DBEdit2Exit();
        });
    });
    connect(IMG_PRODUTO, &QPushButton::clicked, this, [this] {
        m_g.pesquisarProduto([this](const QString &c) {
            E_CODPROD->setText(c);
            E_CODPROD->setFocus();
            E_CODPRODExit();
        });
    });
    connect(IMG_SERVICO, &QPushButton::clicked, this, [this] {
        m_g.pesquisarServico([this](const QString &c) {
            E_CODSERV->setText(c);
            E_CODSERVExit();
        });
    });
    connect(Button2, &QPushButton::clicked, this, &TForm_ordem::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_ordem::Button1Click);
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboBox1Select(); });
    connect(DBComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int) { DBComboBox1Change(); });
    connect(cmb_garantia, qOverload<int>(&QComboBox::activated), this, [this](int) {
        editar();
        cmb_garantiaChange();
    });
    connect(CMB_CONCLUIDO, qOverload<int>(&QComboBox::activated), this, [this](int) {
        editar();
        CMB_CONCLUIDOChange();
    });
    connect(Image6, &QPushButton::clicked, this, &TForm_ordem::Image6Click);
    connect(btn_pagar, &QPushButton::clicked, this, &TForm_ordem::btn_pagarClick);
    connect(BTN_REIMPRIMIR, &QPushButton::clicked, this, &TForm_ordem::BTN_REIMPRIMIRClick);
    connect(BTN_FECHA_REIMP, &QPushButton::clicked, panel_reimprimir, &QWidget::hide);
    connect(UpDown1, qOverload<int>(&QSpinBox::valueChanged), this, &TForm_ordem::UpDown1Click);

    // discounts: the percent or the value typed gives the other and the total
    const std::pair<QLineEdit *, bool> descontos[] = {{IDDESC_PROD, false}, {VLR_DESCPROD, true},
                                                      {IDDESC_SERV, false}, {VLR_DESCSERV, true}};
    for (const auto &[campoDesconto, ehValor] : descontos) {
        const bool produtos = campoDesconto == IDDESC_PROD || campoDesconto == VLR_DESCPROD;
        connect(campoDesconto, &QLineEdit::textEdited, this, [this, produtos, ehValor = ehValor](const QString &t) {
            editar();
            DescontoOrdem &d = produtos ? m_ordem.descProdutos : m_ordem.descServicos;
            ehValor ? d.valorDigitado(t) : d.percentualDigitado(t);
            mostrarTotais(true);
        });
    }
    // typed changes put the window into editing
    for (QLineEdit *e : {Mask_hora, DB_ID_ORDEM, DB_CONTATO, ED_NOMECLI, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DATA_CONCLUSAO})
        connect(e, &QLineEdit::textEdited, this, [this] { editar(); });
    for (QPlainTextEdit *m : {DBMemo1, DBMemo2})
        connect(m, &QPlainTextEdit::textChanged, this, [this] { editar(); });
    connect(DATA_ABR, &QDateEdit::dateChanged, this, [this] { editar(); });
    connect(DBC_MARCA, qOverload<int>(&QComboBox::activated), this, [this] { editar(); });
    connect(DBC_VISITA, qOverload<int>(&QComboBox::activated), this, [this] { editar(); });
    montarExclusoes();
}

} // namespace qv::customers::serviceorders
