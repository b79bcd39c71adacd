// TForm_vendaR: building the window (the item entry, the footer, the side panels).
#include "qv/sales/counter/tform_vendar.h"
#include "tform_vendar_p.h"

namespace qv::sales::counter {

using namespace detail;

void TForm_vendaR::montar()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QFrame(this);
    topo->setFrameShape(QFrame::StyledPanel);
    montarEntrada(topo);
    raiz->addWidget(topo);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&m_dm.CDS_VENDASR);
    mudarModoCodigo(m_form1.ModoCodigo == 1 ? 1 : 2);   // the mode the main window keeps
    DBGrid1->setModel(m_modelo.get());
    // the line clicked (or reached with the arrows) is the current line: deleting and
    // exchanging act on it; and the grid shows the line the dataset is on
    auto tornarAtual = [this](const QModelIndex &i) {
        if (i.isValid() && !m_gradeMudando && m_dm.CDS_VENDASR.isOpen() && m_dm.CDS_VENDASR.recNo() != i.row() + 1)
            m_modelo->setCurrentRow(i.row());
    };
    connect(DBGrid1, &QAbstractItemView::pressed, this, tornarAtual);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, tornarAtual](const QModelIndex &i) {
                // the operator moving in the grid; rows the program adds or takes away move
                // the view's current row without moving the sale's
                if (DBGrid1->hasFocus())
                    tornarAtual(i);
            });
    for (auto sinal : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(m_modelo.get(), sinal, this, [this] { m_gradeMudando = true; });
    for (auto sinal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_modelo.get(), sinal, this, [this] { m_gradeMudando = false; });
    connect(m_modelo.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_gradeMudando = true; });
    connect(m_modelo.get(), &QAbstractItemModel::modelReset, this, [this] { m_gradeMudando = false; });
    connect(m_modelo.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this](int linha) {
        if (linha >= 0 && !m_gradeMudando && DBGrid1->currentIndex().row() != linha)
            DBGrid1->setCurrentIndex(m_modelo->index(linha, std::max(DBGrid1->currentIndex().column(), 0)));
    });
    raiz->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *nome, const QString &texto, bool ativo, std::function<void()> f) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setEnabled(ativo);
        if (f)
            connect(a, &QAction::triggered, this, f);
    };
    item("EscolhaumaOpo1", QStringLiteral("        O QUE DESEJA FAZER"), false, {});
    item("ExcluirProduto1", QStringLiteral("             E x c l u i r"), true, [this] { m_g.excluirProduto(*this); });
    item("ExcluirtodaaVenda1", QStringLiteral("       Excluir Toda a Venda"), true, [this] { m_g.excluirVenda(*this); });
    item("ROCADEPRODUTO1", QStringLiteral("*** TROCAR PRODUTO ***"), false, {});
    item("EfeturartrocadeProduto1", QStringLiteral("Efetuar Troca de Produto..."), true,
         [this] { m_g.efetuarTroca(*this); });
    item("VerCadastrodesseProduto1", QStringLiteral("Ver Cadastro desse Produto"), true,
         [this] { verCadastroDoProduto(); });
    item("VerCadastroGeraldeProdutos1", QStringLiteral("Ver Cadastro Geral de Produtos"), true,
         [this] { verCadastroGeral(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    auto *rodape = new QFrame(this);
    rodape->setFrameShape(QFrame::StyledPanel);
    montarRodape(rodape);
    raiz->addWidget(rodape);
    montarPaineis();

    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);
    resize(1100, 680);
}

void TForm_vendaR::montarEntrada(QWidget *pai)
{
    auto *g = new QGridLayout(pai);
    E_CODPROD = campo(pai, QStringLiteral("E_CODPROD"));
    E_CODPROD->setPlaceholderText(QStringLiteral("código ou c.barra"));
    soNumeros(E_CODPROD);
    E_CODPROD->setMaxLength(20);
    Edit2 = campo(pai, QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    E_QUANT = campo(pai, QStringLiteral("E_QUANT"));
    soNumeros(E_QUANT);
    E_QUANT->setAlignment(Qt::AlignRight);
    C_PRECO = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_PRECO"));
    LBL_SALDO = rotulo(QString(), pai, true);
    LBL_SALDO->setObjectName(QStringLiteral("LBL_SALDO"));
    LBL_UNIDADE = rotulo(QStringLiteral("..."), pai, true);
    LBL_UNIDADE->setObjectName(QStringLiteral("LBL_UNIDADE"));
    LBL_PCVENDA_PESQ = rotulo(QString(), pai);
    LBL_PCVENDA_PESQ->setObjectName(QStringLiteral("LBL_PCVENDA_PESQ"));
    LBL_ATACADO = rotulo(QStringLiteral("(ATACADO)"), pai, true);
    LBL_ATACADO->setObjectName(QStringLiteral("LBL_ATACADO"));
    LBL_ATACADO->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_ATACADO->hide();
    Image1 = new QToolButton(pai);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("Pesquisar Produto"));
    Image1->setToolTip(QStringLiteral("Pesquisar Produto"));
    Image1->setFocusPolicy(Qt::NoFocus);
    BitBtn2 = new QPushButton(QStringLiteral("&INCLUIR"), pai);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    UpDown1 = new QSpinBox(pai);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 2);
    UpDown1->setFocusPolicy(Qt::NoFocus);
    UpDown1->setToolTip(QStringLiteral("1: código de barras na grade, 2: código do produto"));
    UpDown1->setFixedWidth(60);
    for (QLineEdit *e : {E_CODPROD, E_QUANT, C_PRECO, Edit2}) {
        QFont f = e->font();
        f.setPointSize(f.pointSize() + 3);
        e->setFont(f);
    }
    g->addWidget(rotulo(QStringLiteral("CÓDIGO"), pai, true), 0, 0);
    g->addWidget(rotulo(QStringLiteral("DESCRIÇÃO"), pai, true), 0, 2);
    g->addWidget(rotulo(QStringLiteral("QUT"), pai, true), 0, 3);
    g->addWidget(rotulo(QStringLiteral("PREÇO"), pai, true), 0, 4);
    g->addWidget(rotulo(QStringLiteral("SLD"), pai, true), 0, 5);
    g->addWidget(E_CODPROD, 1, 0);
    g->addWidget(Image1, 1, 1);
    g->addWidget(Edit2, 1, 2);
    g->addWidget(E_QUANT, 1, 3);
    g->addWidget(C_PRECO, 1, 4);
    g->addWidget(LBL_SALDO, 1, 5);
    g->addWidget(LBL_UNIDADE, 1, 6);
    g->addWidget(BitBtn2, 1, 7);
    g->addWidget(LBL_PCVENDA_PESQ, 2, 4);
    g->addWidget(LBL_ATACADO, 2, 2);
    auto *modo = new QHBoxLayout;
    modo->addWidget(UpDown1);
    modo->addWidget(rotulo(QStringLiteral("1-Cód.Barra  2-Código"), pai));
    modo->addStretch(1);
    g->addLayout(modo, 2, 0, 1, 2);
    g->setColumnStretch(2, 1);
    E_CODPROD->setMinimumWidth(200);
    E_QUANT->setFixedWidth(90);
    C_PRECO->setFixedWidth(130);
    LBL_SALDO->setMinimumWidth(70);

    connect(BitBtn2, &QPushButton::clicked, this, &TForm_vendaR::BitBtn2Click);
    connect(Image1, &QToolButton::clicked, this, &TForm_vendaR::pesquisarProduto);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { mudarModoCodigo(v); });
    connect(E_QUANT, &QLineEdit::textEdited, this, [this] {
        m_quantidadeRecusada = false;
        CamposItem c = lerCampos();
        m_entrada->quantidadeDigitada(c);
        if (c.LBL_UNIDADE.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0)
            mostrarValor(C_PRECO, c.C_PRECO);
    });
    connect(C_PRECO, &QLineEdit::textEdited, this, [this](const QString &t) {
        CamposItem c = lerCampos();
        if (c.LBL_UNIDADE.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) != 0)
            return;
        // an emptied field reads as 0; it is not rewritten under the operator's typing
        m_entrada->precoDigitado(c, t);
        E_QUANT->setText(c.E_QUANT);
    });
}

void TForm_vendaR::montarRodape(QWidget *pai)
{
    auto *g = new QGridLayout(pai);
    C_SUBTOTAL = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_SUBTOTAL"), true);
    ED_DESC = campo(pai, QStringLiteral("ED_DESC"));
    ED_DESC->setText(QStringLiteral("0"));
    ED_DESC->setAlignment(Qt::AlignRight);
    soNumeros(ED_DESC);
    CMB_DC = new QComboBox(pai);
    CMB_DC->setObjectName(QStringLiteral("CMB_DC"));
    CMB_DC->addItems({QStringLiteral("DESCONTO"), QStringLiteral("ACRÉSCIMO")});
    C_DESCONTO = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_DESCONTO"));
    mostrarValor(C_DESCONTO, {});
    C_TOTAL = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_TOTAL"), true);
    QFont ft = C_TOTAL->font();
    ft.setPointSize(ft.pointSize() + 6);
    ft.setBold(true);
    C_TOTAL->setFont(ft);
    auto *lista = new ListaPagamento(pai);
    ComboBox1 = lista;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(itensPagamento());
    ComboBox1->setMinimumWidth(170);
    Btn_confirmar = new QPushButton(QStringLiteral("Confirmar (F8)"), pai);
    Btn_confirmar->setObjectName(QStringLiteral("Btn_confirmar"));
    Btn_confirmar->setEnabled(false);
    Btn_confirmar->setMinimumHeight(36);
    ED_APOIOPAGARCOM = campo(pai, QStringLiteral("ED_APOIOPAGARCOM"));
    ED_APOIOPAGARCOM->setReadOnly(true);
    ED_APOIOPAGARCOM->setFrame(false);
    ED_APOIOPAGARCOM->setFocusPolicy(Qt::NoFocus);
    ED_APOIOPAGARCOM->hide();
    E_COD_VENDA = campo(pai, QStringLiteral("E_COD_VENDA"));
    E_COD_VENDA->hide();
    COD_CLI_DO_ROTATIVO = campo(pai, QStringLiteral("COD_CLI_DO_ROTATIVO"));
    COD_CLI_DO_ROTATIVO->hide();
    BTN_CLIVENDA = new QPushButton(QStringLiteral("Clientes"), pai);
    BTN_CLIVENDA->setObjectName(QStringLiteral("BTN_CLIVENDA"));
    BTN_CLIROTATIVO = new QPushButton(QStringLiteral("Cred. Rotativo"), pai);
    BTN_CLIROTATIVO->setObjectName(QStringLiteral("BTN_CLIROTATIVO"));
    BTN_CLICREDIARIO = new QPushButton(QStringLiteral("Crediário"), pai);
    BTN_CLICREDIARIO->setObjectName(QStringLiteral("BTN_CLICREDIARIO"));
    for (QPushButton *b : {BTN_CLIVENDA, BTN_CLIROTATIVO, BTN_CLICREDIARIO})
        b->setFocusPolicy(Qt::NoFocus);
    Image_vendedor = new QToolButton(pai);
    Image_vendedor->setObjectName(QStringLiteral("Image_vendedor"));
    Image_vendedor->setText(QStringLiteral("Vendedor..."));
    Image_vendedor->setToolTip(QStringLiteral("Pesquisa Vendedores"));
    Image_vendedor->setFocusPolicy(Qt::NoFocus);
    LBL_VENDEDOR = rotulo(QString(), pai, true);
    LBL_VENDEDOR->setObjectName(QStringLiteral("LBL_VENDEDOR"));

    g->addWidget(rotulo(QStringLiteral("SUBTOTAL"), pai, true), 0, 0);
    g->addWidget(rotulo(QStringLiteral("%"), pai, true), 0, 1);
    g->addWidget(rotulo(QStringLiteral("DESC./ACRÉSC."), pai, true), 0, 2);
    g->addWidget(rotulo(QStringLiteral("VALOR"), pai, true), 0, 3);
    g->addWidget(rotulo(QStringLiteral("TOTAL"), pai, true), 0, 4);
    g->addWidget(rotulo(QStringLiteral("PAGAMENTO"), pai, true), 0, 5);
    g->addWidget(C_SUBTOTAL, 1, 0);
    g->addWidget(ED_DESC, 1, 1);
    g->addWidget(CMB_DC, 1, 2);
    g->addWidget(C_DESCONTO, 1, 3);
    g->addWidget(C_TOTAL, 1, 4);
    g->addWidget(ComboBox1, 1, 5);
    g->addWidget(Btn_confirmar, 1, 6);
    auto *vendedor = new QHBoxLayout;
    vendedor->addWidget(rotulo(QStringLiteral("VENDEDOR:"), pai, true));
    vendedor->addWidget(Image_vendedor);
    vendedor->addWidget(LBL_VENDEDOR, 1);
    g->addLayout(vendedor, 2, 0, 1, 5);
    g->addWidget(ED_APOIOPAGARCOM, 2, 5);
    auto *clientes = new QHBoxLayout;
    clientes->addWidget(rotulo(QStringLiteral("Pesquisar cliente:"), pai));
    clientes->addWidget(BTN_CLIVENDA);
    clientes->addWidget(BTN_CLIROTATIVO);
    clientes->addWidget(BTN_CLICREDIARIO);
    clientes->addStretch(1);
    clientes->addWidget(rotulo(QStringLiteral("F4 Cancela  F5 Preço à Vista  F6 Consulta  F7 Produtos  "
                                              "F9 Entrega  F10 Pré-Venda  F11 Reimprimir  F12 Atacado  F2 Sair"),
                               pai));
    g->addLayout(clientes, 3, 0, 1, 7);
    ED_DESC->setFixedWidth(80);
    g->setColumnStretch(4, 1);

    connect(Btn_confirmar, &QPushButton::clicked, this, &TForm_vendaR::Btn_confirmarClick);
    lista->aoEscolherNaLista = [this](int i) { escolherPagamento(i); };
    connect(lista, &QComboBox::activated, lista, &ListaPagamento::escolhido);
    connect(ED_DESC, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_programa)
            return;
        m_desconto.editarPercentual(t);
        mostrarTotais();
    });
    connect(C_DESCONTO, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_programa)
            return;
        m_desconto.editarValor(t.trimmed().isEmpty() ? Decimal() : lerValor(t));
        m_programa = true;
        ED_DESC->setText(m_desconto.percentual);
        C_TOTAL->setText(qv::formatNumber(m_desconto.total()));
        m_programa = false;
    });
    connect(CMB_DC, &QComboBox::activated, this, [this](int i) {
        m_desconto.mudarTipo(i == 1);
        mostrarTotais();
        ED_DESC->setFocus();
    });
    connect(Image_vendedor, &QToolButton::clicked, this, &TForm_vendaR::pesquisarVendedor);
    connect(BTN_CLIVENDA, &QPushButton::clicked, this, [this] { m_g.pesquisarCliente(QStringLiteral("VENDARAPIDA")); });
    connect(BTN_CLIROTATIVO, &QPushButton::clicked, this,
            [this] { m_g.pesquisarCliente(QStringLiteral("VENDAROTATIVO")); });
    connect(BTN_CLICREDIARIO, &QPushButton::clicked, this,
            [this] { m_g.pesquisarCliente(QStringLiteral("VENDACREDIARIO")); });
}

void TForm_vendaR::montarPaineis()
{
    auto painel = [this](const char *nome, const QString &titulo) {
        auto *p = new QFrame(this);
        p->setObjectName(QString::fromLatin1(nome));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        auto *l = new QVBoxLayout(p);
        if (!titulo.isEmpty())
            l->addWidget(rotulo(titulo, p, true));
        p->hide();
        return p;
    };
    Panel_caixalivre = painel("Panel_caixalivre", {});
    auto *livre = rotulo(QStringLiteral("CAIXA LIVRE"), Panel_caixalivre, true);
    QFont f = livre->font();
    f.setPointSize(f.pointSize() + 20);
    livre->setFont(f);
    livre->setAlignment(Qt::AlignCenter);
    auto *dica = rotulo(QStringLiteral("Digite ou passe o código do produto para iniciar a venda"), Panel_caixalivre);
    dica->setAlignment(Qt::AlignCenter);
    Panel_caixalivre->layout()->addWidget(livre);
    Panel_caixalivre->layout()->addWidget(dica);
    Panel_caixalivre->setStyleSheet(QStringLiteral("QFrame#Panel_caixalivre { background: #f4f8ff; } "
                                                   "QLabel { color: #1c3f94; }"));
    Panel_caixalivre->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel_caixalivre->setGeometry(200, 306, 700, 170);

    panel_reimprimir = painel("panel_reimprimir", QStringLiteral("REIMPRIMIR COMPROVANTE"));
    Button11 = new QPushButton(QStringLiteral("&REIMPRIMIR"), panel_reimprimir);
    Button11->setObjectName(QStringLiteral("Button11"));
    Image3 = new QToolButton(panel_reimprimir);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("Fechar"));
    panel_reimprimir->layout()->addWidget(Button11);
    panel_reimprimir->layout()->addWidget(Image3);
    connect(Button11, &QPushButton::clicked, this, &TForm_vendaR::Button11Click);
    connect(Image3, &QToolButton::clicked, panel_reimprimir, &QWidget::hide);

    Panel_ProdServ = painel("Panel_ProdServ", QStringLiteral("ORDEM DE SERVIÇO"));
    CURR_TOTALPROD = qv::sales::closing::novoCampoValor(Panel_ProdServ, QStringLiteral("CURR_TOTALPROD"), true);
    CURR_TOTALSERV = qv::sales::closing::novoCampoValor(Panel_ProdServ, QStringLiteral("CURR_TOTALSERV"), true);
    Panel_ProdServ->layout()->addWidget(rotulo(QStringLiteral("Total em Produtos"), Panel_ProdServ));
    Panel_ProdServ->layout()->addWidget(CURR_TOTALPROD);
    Panel_ProdServ->layout()->addWidget(rotulo(QStringLiteral("Total em Serviços"), Panel_ProdServ));
    Panel_ProdServ->layout()->addWidget(CURR_TOTALSERV);

    Panel_concluirTroca = painel("Panel_concluirTroca", QStringLiteral("Processo de Troca"));
    Panel_concluirTroca->setStyleSheet(QStringLiteral("QFrame#Panel_concluirTroca { background: #ffff80; }"));
    Button20 = new QPushButton(QStringLiteral("CONCLUIR TROCA"), Panel_concluirTroca);
    Button20->setObjectName(QStringLiteral("Button20"));
    Button20->setToolTip(QStringLiteral("Para concluir a Troca, click aqui..."));
    Panel_concluirTroca->layout()->addWidget(Button20);
    connect(Button20, &QPushButton::clicked, this, [this] { m_g.concluirTroca(*this); });

    Panel_ApoioOutrasSaidas1 = painel("Panel_ApoioOutrasSaidas1", {});
    LBL_TituloOutrasSaidas = rotulo(QStringLiteral("TRANSFERIR PARA:"), Panel_ApoioOutrasSaidas1, true);
    LBL_ClienteOutrasSaidas = rotulo(QString(), Panel_ApoioOutrasSaidas1, true);
    LBL_ClienteOutrasSaidas->setObjectName(QStringLiteral("LBL_ClienteOutrasSaidas"));
    Panel_ApoioOutrasSaidas1->layout()->addWidget(LBL_TituloOutrasSaidas);
    Panel_ApoioOutrasSaidas1->layout()->addWidget(LBL_ClienteOutrasSaidas);

    Panel_foto = painel("Panel_foto", {});
    Img_foto = new QLabel(Panel_foto);
    Img_foto->setObjectName(QStringLiteral("Img_foto"));
    Img_foto->setAlignment(Qt::AlignCenter);
    Img_foto->setFixedSize(200, 200);
    Panel_foto->layout()->addWidget(Img_foto);
    Timer_foto = new QTimer(this);
    Timer_foto->setSingleShot(true);
    Timer_foto->setInterval(2000);
    connect(Timer_foto, &QTimer::timeout, Panel_foto, &QWidget::hide);
}

} // namespace qv::sales::counter
