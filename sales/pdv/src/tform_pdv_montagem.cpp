// TForm_PDV: building the window (the company panel, the item entry, the grid, the footer, the keys).
#include "qv/sales/pdv/tform_pdv.h"
#include "tform_pdv_p.h"

namespace qv::sales::pdv {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// building

void TForm_PDV::montar()
{
    setStyleSheet(QStringLiteral("QDialog#TForm_PDV { background: #0d2c4a; }"
                                 "QLineEdit { background: white; color: #102030; border: 1px solid #8aa; border-radius: 3px; }"
                                 "QLineEdit[readOnly=\"true\"] { background: #eceff1; }"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(10, 6, 10, 4);
    raiz->setSpacing(6);

    // ---- top: company, status, date, time, operator --------------------------------------
    auto *topo = new QHBoxLayout;
    LBL_NOME_EMPRESA = rotulo(this, QStringLiteral("LBL_NOME_EMPRESA"), QString(), 26, true);
    LBL_NOME_EMPRESA->installEventFilter(this);
    LBL_NOME_EMPRESA->setToolTip(msg::kFonteTitulo);
    topo->addWidget(LBL_NOME_EMPRESA, 1);
    auto *hora = new QGridLayout;
    LBL_DATA = rotulo(this, QStringLiteral("LBL_DATA"), QString(), 14, true);
    LBL_HORA = rotulo(this, QStringLiteral("LBL_HORA"), QString(), 14, true);
    LBL_OPERADOR = rotulo(this, QStringLiteral("LBL_OPERADOR"), QString(), 12, true, QStringLiteral("#ffd54f"));
    hora->addWidget(titulo(this, QStringLiteral("DATA")), 0, 0);
    hora->addWidget(LBL_DATA, 0, 1);
    hora->addWidget(titulo(this, QStringLiteral("HORA")), 0, 2);
    hora->addWidget(LBL_HORA, 0, 3);
    hora->addWidget(titulo(this, QStringLiteral("OPERADOR")), 1, 0);
    hora->addWidget(LBL_OPERADOR, 1, 1, 1, 3);
    topo->addLayout(hora);
    raiz->addLayout(topo);

    LBL_CAIXALIVRE = rotulo(this, QStringLiteral("LBL_CAIXALIVRE"), kCaixaLivre, 30, true, QStringLiteral("#ffeb3b"));
    LBL_CAIXALIVRE->setAlignment(Qt::AlignCenter);
    LBL_CAIXALIVRE->setStyleSheet(QStringLiteral("color: #ffeb3b; background: #123e66; border-radius: 6px;"));
    raiz->addWidget(LBL_CAIXALIVRE);

    // ---- centre: product display (left) and the lines (right) -----------------------------
    auto *centro = new QHBoxLayout;
    centro->setSpacing(10);
    QFrame *produto = painel(this, QStringLiteral("Panel_produto"), QStringLiteral("rgba(18, 62, 102, 215)"));
    auto *pl = new QVBoxLayout(produto);
    pl->setContentsMargins(12, 8, 12, 8);
    LBL_NOMEPROD = rotulo(produto, QStringLiteral("LBL_NOMEPROD"), QString(), 55, true);
    LBL_NOMEPROD->setWordWrap(true);
    LBL_NOMEPROD->setMinimumHeight(150);
    LBL_NOMEPROD->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pl->addWidget(LBL_NOMEPROD);

    auto *meio = new QHBoxLayout;
    auto *valores = new QGridLayout;
    valores->setHorizontalSpacing(10);
    LBL_UNIDADE = rotulo(produto, QStringLiteral("LBL_UNIDADE"), QStringLiteral("..."), 20, true);
    C_QUANT = campo(produto, QStringLiteral("C_QUANT"), 22, QString());
    // a quantity of seven digits at most: a barcode read here never gets in whole
    qv::aplicarRegraValor(C_QUANT, {7, 3, false});
    C_QUANT->setAlignment(Qt::AlignCenter);
    C_QUANT->setText(QStringLiteral("0"));
    C_PRECO = campo(produto, QStringLiteral("C_PRECO"), 22, QStringLiteral("[0-9.,]*"));
    C_PRECO->setAlignment(Qt::AlignRight);
    LBL_TOTALPROD = rotulo(produto, QStringLiteral("LBL_TOTALPROD"), qv::formatMoney({}), 24, true, QStringLiteral("#a5d6a7"));
    valores->addWidget(titulo(produto, QStringLiteral("UNIDADE")), 0, 0);
    valores->addWidget(titulo(produto, QStringLiteral("QUANTIDADE")), 0, 1);
    valores->addWidget(titulo(produto, QStringLiteral("PREÇO")), 0, 2);
    valores->addWidget(LBL_UNIDADE, 1, 0);
    valores->addWidget(C_QUANT, 1, 1);
    valores->addWidget(C_PRECO, 1, 2);
    valores->addWidget(titulo(produto, QStringLiteral("TOTAL DO ITEM")), 2, 0, 1, 3);
    valores->addWidget(LBL_TOTALPROD, 3, 0, 1, 3);
    LBL_ATACADO = rotulo(produto, QStringLiteral("LBL_ATACADO"), QStringLiteral("ATACADO"), 16, true, QStringLiteral("#ff8a65"));
    LBL_ATACADO->hide();
    valores->addWidget(LBL_ATACADO, 4, 0, 1, 3);
    meio->addLayout(valores, 3);
    auto *fotoBox = new QFrame(produto);
    fotoBox->setFixedSize(190, 190);
    fotoBox->setStyleSheet(QStringLiteral("background: #eceff1; border-radius: 4px;"));
    auto *fl = new QGridLayout(fotoBox);
    fl->setContentsMargins(4, 4, 4, 4);
    img_foto = new QLabel(fotoBox);
    img_foto->setObjectName(QStringLiteral("img_foto"));
    img_foto->setAlignment(Qt::AlignCenter);
    LBL_SEMFOTO = rotulo(fotoBox, QStringLiteral("LBL_SEMFOTO"), QStringLiteral("Sem Foto"), 14, true, QStringLiteral("#78909c"));
    LBL_SEMFOTO->setAlignment(Qt::AlignCenter);
    fl->addWidget(img_foto, 0, 0);
    fl->addWidget(LBL_SEMFOTO, 0, 0);
    meio->addWidget(fotoBox, 0, Qt::AlignTop);
    pl->addLayout(meio);
    pl->addStretch(1);

    LBL_DICA_CODIGO = titulo(produto, QStringLiteral("( Digite o código ou cód. barra e tecle Enter )"));
    pl->addWidget(LBL_DICA_CODIGO);
    C_CODIGO = campo(produto, QStringLiteral("C_CODIGO"), 24, QStringLiteral("[0-9*,]*"));
    C_CODIGO->setMaxLength(60);
    pl->addWidget(C_CODIGO);
    E_COD_VENDA = new QLineEdit(produto);
    E_COD_VENDA->setObjectName(QStringLiteral("E_COD_VENDA"));
    E_COD_VENDA->hide();
    centro->addWidget(produto, 11);

    QFrame *linhas = painel(this, QStringLiteral("Panel_grade"), QStringLiteral("rgba(255, 255, 255, 235)"));
    auto *gl = new QVBoxLayout(linhas);
    gl->setContentsMargins(6, 6, 6, 6);
    auto *cab = new QHBoxLayout;
    UpDown1 = new QSpinBox(linhas);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 2);
    UpDown1->setToolTip(QStringLiteral("Muda entre Código ou Código de Barra"));
    UpDown1->setFocusPolicy(Qt::ClickFocus);
    cab->addSpacing(77);
    cab->addWidget(UpDown1);
    cab->addStretch(1);
    gl->addLayout(cab);
    DBGrid1 = new QTableView(linhas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new QStandardItemModel(0, 6, this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    // fixed widths: a sale of hundreds of lines is not measured again at every item
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(26);
    for (const auto &[col, largura] : {std::pair{0, 118}, std::pair{2, 52}, std::pair{3, 44}, std::pair{4, 78}, std::pair{5, 86}})
        DBGrid1->setColumnWidth(col, largura);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *excluir = new QAction(QStringLiteral("E x c l u i r"), DBGrid1);
    auto *verProd = new QAction(QStringLiteral("Ver Cadastro desse Produto"), DBGrid1);
    auto *verGeral = new QAction(QStringLiteral("Ver Cadastro Geral de Produtos"), DBGrid1);
    connect(excluir, &QAction::triggered, this, [this] { excluirItem(); });
    connect(verProd, &QAction::triggered, this, [this] { verCadastroProduto(); });
    connect(verGeral, &QAction::triggered, this, [this] { verCadastroGeral(); });
    DBGrid1->addActions({excluir, verProd, verGeral});
    gl->addWidget(DBGrid1);
    centro->addWidget(linhas, 10);
    raiz->addLayout(centro, 1);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { aplicarModoCodigo(v); });

    // ---- bottom bar -------------------------------------------------------------------------------
    QFrame *rodape = painel(this, QStringLiteral("Panel_rodape"), QStringLiteral("#123e66"));
    auto *rl = new QGridLayout(rodape);
    rl->setContentsMargins(10, 4, 10, 6);
    C_SUBTOTAL = campo(rodape, QStringLiteral("C_SUBTOTAL"), 16, QString());
    C_SUBTOTAL->setReadOnly(true);
    C_SUBTOTAL->setFocusPolicy(Qt::NoFocus);
    C_SUBTOTAL->setAlignment(Qt::AlignRight);
    ED_DESC = campo(rodape, QStringLiteral("ED_DESC"), 16, QStringLiteral("-?[0-9,]*"));
    ED_DESC->setText(QStringLiteral("0"));
    ED_DESC->setAlignment(Qt::AlignRight);
    CMB_DC = new QComboBox(rodape);
    CMB_DC->setObjectName(QStringLiteral("CMB_DC"));
    CMB_DC->addItems({kDesconto, kAcrescimo});
    C_DESCONTO = campo(rodape, QStringLiteral("C_DESCONTO"), 16, QStringLiteral("[0-9.,]*"));
    C_DESCONTO->setAlignment(Qt::AlignRight);
    auto *pagarCom = new ComboListaFechada(rodape);
    pagarCom->aoFecharLista = [this] {
        // the choice that closes the list arrives right after it (activated)
        m_listaPagarFechando = true;
        QTimer::singleShot(0, this, [this] { m_listaPagarFechando = false; });
    };
    ComboBox1 = pagarCom;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(kPagamentos);
    QFont fc = ComboBox1->font();
    fc.setPointSize(13);
    ComboBox1->setFont(fc);
    CMB_DC->setFont(fc);
    LBL_TOTAL = rotulo(rodape, QStringLiteral("LBL_TOTAL"), qv::formatMoney({}), 28, true, QStringLiteral("#ffeb3b"));
    LBL_TOTAL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Btn_confirmar = new QPushButton(QStringLiteral("Confirmar (F8)"), rodape);
    Btn_confirmar->setObjectName(QStringLiteral("Btn_confirmar"));
    Btn_confirmar->setEnabled(false);
    Btn_confirmar->setMinimumHeight(44);
    Btn_confirmar->setFont(fc);
    connect(Btn_confirmar, &QPushButton::clicked, this, [this] { confirmar(); });
    const std::pair<QString, QWidget *> colunas[] = {
        {QStringLiteral("SUB-TOTAL"), C_SUBTOTAL}, {QStringLiteral("% DESCONTO"), ED_DESC}, {QString(), CMB_DC},
        {QStringLiteral("VALOR"), C_DESCONTO}, {QStringLiteral("PAGAR COM"), ComboBox1}};
    int c = 0;
    for (const auto &[t, w] : colunas) {
        rl->addWidget(titulo(rodape, t), 0, c);
        rl->addWidget(w, 1, c);
        ++c;
    }
    rl->addWidget(titulo(rodape, QStringLiteral("TOTAL A PAGAR")), 0, c, Qt::AlignRight);
    rl->addWidget(LBL_TOTAL, 1, c);
    rl->setColumnStretch(c, 2);
    rl->addWidget(Btn_confirmar, 0, c + 1, 2, 1);
    raiz->addWidget(rodape);

    // ---- key bar -----------------------------------------------------------------------------------
    auto *teclas = new QHBoxLayout;
    const std::pair<const char *, const char *> barra[] = {
        {"ESQ-", "Finalizar Venda"}, {"F2-", "Sair"}, {"F3-", "Fechar/Abrir Caixa"}, {"F4-", "Cancelar"},
        {"F6-", "Quantidade"}, {"F7-", "Pesquisa"}, {"F10-", "Obter Pré-Venda"}, {"F9-", "End. Entrega"},
        {"F11-", "Varejo/Atacado"}};
    for (const auto &[k, t] : barra) {
        teclas->addWidget(rotulo(this, QString(), QString::fromUtf8(k), 10, true, QStringLiteral("#ffd54f")));
        teclas->addWidget(rotulo(this, QString(), QString::fromUtf8(t), 10, false));
        teclas->addSpacing(6);
    }
    teclas->addStretch(1);
    teclas->addWidget(rotulo(this, QString(), QStringLiteral("Software [ QUORVEL ]"), 10, true, QStringLiteral("#90caf9")));
    raiz->addLayout(teclas);

    // ---- company-name font panel (over the window) ----------------------------------------------
    Panel_Fonte = painel(this, QStringLiteral("Panel_Fonte"), QStringLiteral("#eceff1"));
    Panel_Fonte->setGeometry(65, 98, 330, 150);
    auto *pf = new QGridLayout(Panel_Fonte);
    pf->addWidget(rotulo(Panel_Fonte, QString(), QStringLiteral("DEFINA O TAMANHO DE FONTE"), 11, true, QStringLiteral("#0d2c4a")), 0, 0, 1, 2);
    Image5 = new QToolButton(Panel_Fonte);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setText(QStringLiteral("X"));
    Image5->setToolTip(QStringLiteral("Fechar"));
    pf->addWidget(Image5, 0, 2);
    pf->addWidget(rotulo(Panel_Fonte, QString(), QStringLiteral("FONTE P/ NOME DA EMPRESA"), 10, false, QStringLiteral("#0d2c4a")), 1, 0, 1, 3);
    CMB_FONTE_EMP = new QComboBox(Panel_Fonte);
    CMB_FONTE_EMP->setObjectName(QStringLiteral("CMB_FONTE_EMP"));
    CMB_FONTE_EMP->setEditable(true);
    for (int s = 12; s <= 48; s += 2)
        CMB_FONTE_EMP->addItem(QString::number(s));
    CMB_FONTE_EMP->setCurrentIndex(-1);
    pf->addWidget(CMB_FONTE_EMP, 2, 0);
    Button2 = new QPushButton(QStringLiteral("Confirmar"), Panel_Fonte);
    Button2->setObjectName(QStringLiteral("Button2"));
    pf->addWidget(Button2, 2, 1, 1, 2);
    Panel_Fonte->hide();
    connect(CMB_FONTE_EMP, &QComboBox::textActivated, this, [this](const QString &t) { escolherFonte(t); });
    connect(Button2, &QPushButton::clicked, this, [this] { confirmarFonte(); });
    connect(Image5, &QToolButton::clicked, Panel_Fonte, &QWidget::hide);

    // ---- edits and their handlers -----------------------------------------------------------------
    for (QWidget *w : {static_cast<QWidget *>(C_CODIGO), static_cast<QWidget *>(C_QUANT), static_cast<QWidget *>(C_PRECO),
                       static_cast<QWidget *>(ED_DESC), static_cast<QWidget *>(C_DESCONTO), static_cast<QWidget *>(CMB_DC),
                       static_cast<QWidget *>(ComboBox1)})
        w->installEventFilter(this);
    connect(C_CODIGO, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada->codigo = t;
        m_entrada->codigoEditado();
        if (!m_entrada->nomeProduto.isEmpty() && !m_entrada->aguardandoQuantidade()) {
            m_entrada->limparProduto();
            mostrarEntrada();
        }
    });
    connect(C_QUANT, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada->quantidadeEditada(t);
        mostrarEntrada();
    });
    connect(C_PRECO, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada->precoEditado(t);
        m_mostrando = true;
        C_QUANT->setText(m_entrada->quantidade);
        m_mostrando = false;
    });
    connect(ED_DESC, &QLineEdit::textEdited, this, [this] {
        if (status() != kCaixaLivre)
            definirStatus(kConcluindo);
        m_valorDC = valorDoPercentual(subtotal(), ED_DESC->text());
        C_DESCONTO->setText(qv::formatNumber(m_valorDC));
        Calc_DC();
    });
    connect(C_DESCONTO, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            C_DESCONTO->setText(QStringLiteral("0"));
        m_valorDC = qv::sales::itementry::lerNumero(C_DESCONTO->text());
        ED_DESC->setText(percentualDoValor(subtotal(), m_valorDC));
        Calc_DC();
    });
    connect(CMB_DC, &QComboBox::currentIndexChanged, this, [this] {
        const QString p = ED_DESC->text().trimmed();
        if (!p.isEmpty() && p != QLatin1String("0")) {
            m_valorDC = valorDoPercentual(subtotal(), p);
            C_DESCONTO->setText(qv::formatNumber(m_valorDC));
        }
        Calc_DC();
    });
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        // a payment form chosen in the drop-down list while a sale is in progress confirms
        // it; an arrow key with the list closed only moves the choice
        const bool daLista = m_listaPagarFechando || ComboBox1->view()->isVisible();
        m_listaPagarFechando = false;
        if (daLista && status() != kCaixaLivre && ComboBox1->itemText(i) != kPreVenda)
            QTimer::singleShot(0, this, [this] { confirmar(); });
    });
    zerarRodape();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { tique(); });
}

void TForm_PDV::ligarTeclas()
{
    auto tecla = [this](const QKeySequence &k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    tecla(Qt::Key_F1, [this] { m_ctx.abrirAjuda(); });
    tecla(Qt::Key_F2, [this] { close(); });
    tecla(Qt::Key_F3, [this] { abrirFecharCaixa(); });
    tecla(Qt::Key_F4, [this] { cancelarVenda(); });
    tecla(Qt::Key_F6, [this] { F6Quantidade(); });
    tecla(Qt::Key_F7, [this] { pesquisarProduto(); });
    tecla(Qt::Key_F8, [this] { confirmar(); });
    tecla(Qt::Key_F9, [this] { enderecoEntrega(); });
    tecla(Qt::Key_F10, [this] { preVendas(); });
    tecla(Qt::Key_F11, [this] { alternarAtacado(); });
    tecla(Qt::Key_Escape, [this] { escape(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { autorizacao(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { m_ctx.calculadora(); });
}

} // namespace qv::sales::pdv
