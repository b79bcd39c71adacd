// TForm_orca: building the window (the header, the blocks of products and services, the panels).
#include "qv/sales/quotes/tform_orca.h"
#include "tform_orca_p.h"

namespace qv::sales::quotes {

using namespace detail;

// ---- layout -------------------------------------------------------------------------------------

void TForm_orca::montar()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 6, 8, 6);
    raiz->setSpacing(4);
    const auto numeros = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);

    // header
    auto *cab = new QGridLayout;
    cab->setHorizontalSpacing(6);
    cab->setVerticalSpacing(3);
    auto rot = [this](const QString &t) { return new QLabel(t, this); };
    COD_ORCM = campo(this, QStringLiteral("COD_ORCM"), 80, true);
    DATA_ORCM = new QDateEdit(this);
    DATA_ORCM->setObjectName(QStringLiteral("DATA_ORCM"));
    DATA_ORCM->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DATA_ORCM->setCalendarPopup(true);
    DATA_ORCM->setFixedWidth(120);
    TIPO_ORCM = new QComboBox(this);
    TIPO_ORCM->setObjectName(QStringLiteral("TIPO_ORCM"));
    TIPO_ORCM->addItems(tiposOrcamento());
    TIPO_ORCM->setCurrentIndex(-1);
    DBEdit1 = campo(this, QStringLiteral("DBEdit1"), 80);
    DBEdit1->setValidator(numeros);
    DBEdit1->setToolTip(QStringLiteral("( Informe 0 para clientes Não Cadastrados ( avulso ) )"));
    Nome_cliente = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("Nome_cliente"), 0, true));
    Nome_cliente->setMaxLength(60);
    E_MAIL = campo(this, QStringLiteral("E_MAIL"));
    E_MAIL->setMaxLength(90);
    PZ_ENTREGA_ORCM = new QComboBox(this);
    PZ_ENTREGA_ORCM->setObjectName(QStringLiteral("PZ_ENTREGA_ORCM"));
    PZ_ENTREGA_ORCM->addItem(QString());
    PZ_ENTREGA_ORCM->addItems(prazosEntrega());
    VALIDA_ORCM = campo(this, QStringLiteral("VALIDA_ORCM"), 100);
    VALIDA_ORCM->setInputMask(QStringLiteral("99/99/9999;_"));
    OBS_ORCM = new QPlainTextEdit(this);
    OBS_ORCM->setObjectName(QStringLiteral("OBS_ORCM"));
    OBS_ORCM->setFixedHeight(44);
    CUR_TOTALGERAL = campo(this, QStringLiteral("CUR_TOTALGERAL"), 140, true);
    CUR_TOTALGERAL->setAlignment(Qt::AlignRight);
    QFont grande = CUR_TOTALGERAL->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    CUR_TOTALGERAL->setFont(grande);

    cab->addWidget(rot(QStringLiteral("Nº Orçamento")), 0, 0);
    cab->addWidget(COD_ORCM, 1, 0);
    cab->addWidget(rot(QStringLiteral("Data")), 0, 1);
    cab->addWidget(DATA_ORCM, 1, 1);
    cab->addWidget(rot(QStringLiteral("Tipo de Orçamento")), 0, 2);
    cab->addWidget(TIPO_ORCM, 1, 2);
    cab->addWidget(rot(QStringLiteral("Prazo de Entrega")), 0, 3);
    cab->addWidget(PZ_ENTREGA_ORCM, 1, 3);
    cab->addWidget(rot(QStringLiteral("Válido até")), 0, 4);
    cab->addWidget(VALIDA_ORCM, 1, 4);
    cab->addWidget(rot(QStringLiteral("TOTAL ORÇAMENTO")), 0, 5);
    cab->addWidget(CUR_TOTALGERAL, 1, 5);
    cab->addWidget(rot(QStringLiteral("Cód. Cliente")), 2, 0);
    cab->addWidget(DBEdit1, 3, 0);
    cab->addWidget(rot(QStringLiteral("Nome do Cliente")), 2, 1, 1, 2);
    cab->addWidget(Nome_cliente, 3, 1, 1, 2);
    cab->addWidget(rot(QStringLiteral("E-mail")), 2, 3, 1, 3);
    cab->addWidget(E_MAIL, 3, 3, 1, 3);
    auto *dica = rot(QStringLiteral("( Informe 0 para clientes Não Cadastrados ( avulso ) )"));
    cab->addWidget(dica, 4, 0, 1, 3);
    cab->addWidget(rot(QStringLiteral("Observação")), 5, 0);
    cab->addWidget(OBS_ORCM, 5, 1, 1, 5);
    raiz->addLayout(cab);

    // buttons
    auto *bts = new QHBoxLayout;
    auto botao = [&](QPushButton *&b, const QString &nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        bts->addWidget(b);
    };
    botao(btn_novo, QStringLiteral("btn_novo"), QStringLiteral("&NOVO(F4)"));
    botao(BTN_EXCLUIR, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    botao(BTN_LOC, QStringLiteral("BTN_LOC"), QStringLiteral("&LOCALIZAR (F6)"));
    botao(btn_cancelar, QStringLiteral("btn_cancelar"), QStringLiteral("&CANCELAR"));
    botao(Button3, QStringLiteral("Button3"), QStringLiteral("IMPRIMIR (F9)"));
    botao(Btn_email, QStringLiteral("Btn_email"), QStringLiteral("Enviar Por E-mail"));
    botao(BTN_CONCLUIR, QStringLiteral("BTN_CONCLUIR"), QStringLiteral("&Concluir Orçamento (F8)"));
    botao(Button6, QStringLiteral("Button6"), QStringLiteral("Converter em Venda"));
    raiz->addLayout(bts);

    // e-mail panel
    Panel_email = new QFrame(this);
    Panel_email->setObjectName(QStringLiteral("Panel_email"));
    Panel_email->setFrameShape(QFrame::StyledPanel);
    {
        auto *l = new QHBoxLayout(Panel_email);
        Edit3 = campo(Panel_email, QStringLiteral("Edit3"), 220);
        Edit4 = campo(Panel_email, QStringLiteral("Edit4"), 180);
        CheckBox1 = new QCheckBox(QStringLiteral("Solicitar confirmação de Leitura"), Panel_email);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        Button4 = new QPushButton(QStringLiteral("ENVIAR"), Panel_email);
        Button4->setObjectName(QStringLiteral("Button4"));
        Button4->setAutoDefault(false);
        BTN_FECHAEMAIL = new QPushButton(QStringLiteral("Fechar"), Panel_email);
        BTN_FECHAEMAIL->setAutoDefault(false);
        l->addWidget(new QLabel(QStringLiteral("Orçamento Emitido Por"), Panel_email));
        l->addWidget(Edit3);
        l->addWidget(new QLabel(QStringLiteral("Cargo ou Função"), Panel_email));
        l->addWidget(Edit4);
        l->addWidget(CheckBox1);
        l->addStretch();
        l->addWidget(Button4);
        l->addWidget(BTN_FECHAEMAIL);
    }
    raiz->addWidget(Panel_email);
    Panel_email->hide();

    // search panel
    Panel_pesquisa = new QFrame(this);
    Panel_pesquisa->setObjectName(QStringLiteral("Panel_pesquisa"));
    Panel_pesquisa->setFrameShape(QFrame::StyledPanel);
    {
        auto *l = new QVBoxLayout(Panel_pesquisa);
        auto *t = new QLabel(QStringLiteral("Pesquisar Orçamento"), Panel_pesquisa);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        l->addWidget(t);
        auto *linha = new QHBoxLayout;
        ComboBox2 = new QComboBox(Panel_pesquisa);
        ComboBox2->addItems({QStringLiteral("Nº DO ORÇAMENTO"), QStringLiteral("NOME DO CLIENTE"), QStringLiteral("CÓD. CLIENTE")});
        Edit1 = campo(Panel_pesquisa, QStringLiteral("Edit1"));
        Button5 = new QPushButton(QStringLiteral("&Consultar"), Panel_pesquisa);
        Button5->setAutoDefault(false);
        BTN_TODOS = new QPushButton(QStringLiteral("Mostrar Todos"), Panel_pesquisa);
        BTN_TODOS->setAutoDefault(false);
        linha->addWidget(ComboBox2);
        linha->addWidget(Edit1, 1);
        linha->addWidget(Button5);
        linha->addWidget(BTN_TODOS);
        l->addLayout(linha);
        DBGrid2 = grade(Panel_pesquisa, QStringLiteral("DBGrid2"),
                        {QStringLiteral("DATA"), QStringLiteral("ORÇAMENTO"), QStringLiteral("CODIGO"), QStringLiteral("CLIENTE"),
                         QStringLiteral("TOTAL")},
                        {100, 90, 80, 300, 110}, 3);
        DBGrid2->setMinimumHeight(160);
        l->addWidget(DBGrid2);
    }
    raiz->addWidget(Panel_pesquisa);
    Panel_pesquisa->hide();

    // service panel
    Panel_servicos = new QFrame(this);
    Panel_servicos->setObjectName(QStringLiteral("Panel_servicos"));
    const Bloco serv = montarBloco(Panel_servicos, numeros,
                                   {QStringLiteral("E_CODSERV"), QStringLiteral("Edit_servico"), QStringLiteral("E_QTSERV"),
                                    QStringLiteral("E_PRSERV"), QStringLiteral("Button1"), QStringLiteral("DBGrid3"),
                                    QStringLiteral("C_SUBTOTALSERV"), QStringLiteral("IDDESC_SERV"),
                                    QStringLiteral("VLR_DESCSERV"), QStringLiteral("CURR_TOTALSERV")},
                                   {QStringLiteral("SERVIÇO"), QStringLiteral("QTE"), QStringLiteral("SUB.TOTAL:"),
                                    QStringLiteral("% Desconto.:"), QStringLiteral("Vlr.Desconto:"),
                                    QStringLiteral("TOTAL.........:")},
                                   QStringLiteral("SERVIÇO"), 70, 118, 1);
    E_CODSERV = serv.codigo;
    Edit_servico = serv.descricao;
    E_QTSERV = serv.quant;
    E_QTSERV->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    E_PRSERV = serv.preco;
    Button1 = serv.incluir;
    DBGrid3 = serv.grade;
    C_SUBTOTALSERV = serv.subtotal;
    IDDESC_SERV = serv.percentual;
    VLR_DESCSERV = serv.valor;
    CURR_TOTALSERV = serv.total;
    raiz->addWidget(Panel_servicos);

    // product panel: the current stock and the wholesale mark under the entry
    Panel_produtos = new QFrame(this);
    Panel_produtos->setObjectName(QStringLiteral("Panel_produtos"));
    const Bloco prod = montarBloco(Panel_produtos, numeros,
                                   {QStringLiteral("E_CODPROD"), QStringLiteral("Edit2"), QStringLiteral("E_QUANT"),
                                    QStringLiteral("C_PRECO"), QStringLiteral("Button2"), QStringLiteral("DBGrid1"),
                                    QStringLiteral("C_SUBTOTAL"), QStringLiteral("IDDESC_PROD"),
                                    QStringLiteral("c_vlrdesconto"), QStringLiteral("CURR_TOTALPROD")},
                                   {QStringLiteral("PRODUTO"), QStringLiteral("QUANT"), QStringLiteral("SUB.TOTAL..:"),
                                    QStringLiteral("Desconto......:"), QStringLiteral("Vlr.Desconto:"),
                                    QStringLiteral("Total.............:")},
                                   QStringLiteral("DESCRIÇÃO"), 120, 150, 2);
    E_CODPROD = prod.codigo;
    Edit2 = prod.descricao;
    E_QUANT = prod.quant;
    C_PRECO = prod.preco;
    Button2 = prod.incluir;
    DBGrid1 = prod.grade;
    C_SUBTOTAL = prod.subtotal;
    IDDESC_PROD = prod.percentual;
    c_vlrdesconto = prod.valor;
    CURR_TOTALPROD = prod.total;
    LBL_ESTOQUE = new QLabel(QStringLiteral("0"), Panel_produtos);
    LBL_ESTOQUE->setObjectName(QStringLiteral("LBL_ESTOQUE"));
    LBL_ESTOQUE->setMinimumWidth(60);
    LBL_ATACADO = new QLabel(QStringLiteral("( Atacado )"), Panel_produtos);
    LBL_ATACADO->setObjectName(QStringLiteral("LBL_ATACADO"));
    LBL_ATACADO->hide();
    auto *est = new QHBoxLayout;
    est->addWidget(new QLabel(QStringLiteral("Estoque Atual...:"), Panel_produtos));
    est->addWidget(LBL_ESTOQUE);
    est->addWidget(LBL_ATACADO);
    est->addStretch();
    prod.layout->addLayout(est, 1, 0, 1, 3);
    raiz->addWidget(Panel_produtos);
    raiz->addStretch();
    setMinimumWidth(1000);

    // buttons and fields
    connect(btn_novo, &QPushButton::clicked, this, &TForm_orca::btn_novoClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_orca::BTN_EXCLUIRClick);
    connect(BTN_LOC, &QPushButton::clicked, this, &TForm_orca::BTN_LOCClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_orca::btn_cancelarClick);
    connect(Button3, &QPushButton::clicked, this, &TForm_orca::Button3Click);
    connect(Btn_email, &QPushButton::clicked, this, &TForm_orca::Btn_emailClick);
    connect(BTN_CONCLUIR, &QPushButton::clicked, this, &TForm_orca::BTN_CONCLUIRClick);
    connect(Button6, &QPushButton::clicked, this, &TForm_orca::Button6Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_orca::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_orca::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TForm_orca::Button4Click);
    connect(BTN_FECHAEMAIL, &QPushButton::clicked, Panel_email, &QWidget::hide);
    connect(Button5, &QPushButton::clicked, this, &TForm_orca::Button5Click);
    connect(BTN_TODOS, &QPushButton::clicked, this, &TForm_orca::mostrarTodos);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
    connect(TIPO_ORCM, &QComboBox::activated, this, [this] { editar(); MostrarCampos(); });
    connect(TIPO_ORCM, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_programa)
            MostrarCampos();
    });
    for (QLineEdit *e : {DBEdit1, Nome_cliente, E_MAIL, VALIDA_ORCM})
        connect(e, &QLineEdit::textEdited, this, [this] { editar(); });
    connect(PZ_ENTREGA_ORCM, &QComboBox::activated, this, [this] { editar(); });
    connect(OBS_ORCM, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_programa)
            editar();
    });
    connect(DATA_ORCM, &QDateEdit::userDateChanged, this, [this] {
        if (!m_programa)
            editar();
    });
    connect(IDDESC_PROD, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoProdutos.percentualDigitado(t);
        mostrarTotais();
    });
    connect(c_vlrdesconto, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoProdutos.valorDigitado(t);
        mostrarTotais();
    });
    connect(IDDESC_SERV, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoServicos.percentualDigitado(t);
        mostrarTotais();
    });
    connect(VLR_DESCSERV, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoServicos.valorDigitado(t);
        mostrarTotais();
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (DBGrid1->currentRow() < 0)
            return;
        QMenu m(this);
        m.addAction(QStringLiteral("Excluir Produto"), this, &TForm_orca::Excluir1Click);
        m.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid3, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (DBGrid3->currentRow() < 0)
            return;
        QMenu m(this);
        m.addAction(QStringLiteral("Excluir Serviço"), this, &TForm_orca::ExcluirServio1Click);
        m.exec(DBGrid3->viewport()->mapToGlobal(p));
    });

    for (QObject *o : std::initializer_list<QObject *>{TIPO_ORCM, DBEdit1, Nome_cliente, E_MAIL, PZ_ENTREGA_ORCM, VALIDA_ORCM,
                                                       OBS_ORCM, E_CODPROD, E_QUANT, C_PRECO, E_CODSERV, E_QTSERV, E_PRSERV,
                                                       IDDESC_PROD, c_vlrdesconto, IDDESC_SERV, VLR_DESCSERV, Edit1, Edit3,
                                                       DBGrid1, DBGrid2, DBGrid3})
        o->installEventFilter(this);

    auto tecla = [this](QKeySequence k, auto fn) {
        auto *a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
    };
    tecla(QKeySequence(Qt::Key_F1), [this] { m_g.abrirAjuda(); });
    tecla(QKeySequence(Qt::Key_F2), [this] { close(); });
    tecla(QKeySequence(Qt::Key_F4), [this] { if (btn_novo->isEnabled()) btn_novoClick(); });
    tecla(QKeySequence(Qt::Key_F6), [this] { if (BTN_LOC->isEnabled()) BTN_LOCClick(); });
    tecla(QKeySequence(Qt::Key_F8), [this] { if (BTN_CONCLUIR->isEnabled()) BTN_CONCLUIRClick(); });
    tecla(QKeySequence(Qt::Key_F9), [this] { Button3Click(); });
    tecla(QKeySequence(Qt::Key_F10), [this] { E_CODPROD->setFocus(); });
    tecla(QKeySequence(Qt::Key_F11), [this] { alternarAtacado(); });
}

} // namespace qv::sales::quotes
