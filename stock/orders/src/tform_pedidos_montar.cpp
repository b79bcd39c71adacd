#include "qv/stock/orders/tform_pedidos.h"

#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/orders/orderconversion.h"
#include "qv/stock/orders/orderreports.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/purchases/tform_concluirc.h"
#include "tform_pedidos_comum.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::orders {

using namespace pedidos;

void TForm_pedidos::montar()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    m_paginas = new QStackedWidget(this);
    raiz->addWidget(m_paginas);
    auto *cadastro = new QWidget(m_paginas);
    m_paginas->addWidget(cadastro);
    auto *lay = new QVBoxLayout(cadastro);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);

    auto botao = [cadastro](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, cadastro);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    auto edit = [this, cadastro](const char *nome, int largura = 0, const QString &re = QString()) {
        auto *e = new QLineEdit(cadastro);
        e->setObjectName(QString::fromLatin1(nome));
        if (largura)
            e->setMaximumWidth(largura);
        if (!re.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(re), e));
        e->installEventFilter(this);
        return e;
    };
    const QString numeros = QStringLiteral("[0-9,]*");

    // toolbar
    auto *barra = new QHBoxLayout;
    btn_novo = botao("btn_novo", QStringLiteral("&NOVO(F4)"));
    BTN_SALVAR = botao("BTN_SALVAR", QStringLiteral("&SALVAR(F5)"));
    btn_cancelar = botao("btn_cancelar", QStringLiteral("&CANCELAR"));
    BTN_EXCLUIR = botao("BTN_EXCLUIR", QStringLiteral("&EXCLUIR"));
    BTN_LOC = botao("BTN_LOC", QStringLiteral("&LOCALIZAR"));
    BitBtn2 = botao("BitBtn2", QStringLiteral("&IMPRIMIR"));
    btn_lista = botao("btn_lista", QStringLiteral("ANÁLISE"));
    BTN_CONVERTER = botao("BTN_CONVERTER", QStringLiteral("Converter em Compra"));
    for (auto *b : {btn_novo, BTN_SALVAR, btn_cancelar, BTN_EXCLUIR, BTN_LOC, BitBtn2, btn_lista, BTN_CONVERTER})
        barra->addWidget(b);
    barra->addStretch();
    auto *titulo = new QLabel(QStringLiteral("PEDIDOS DE COMPRAS"), cadastro);
    QFont ft = titulo->font();
    ft.setPointSize(13);
    ft.setBold(true);
    titulo->setFont(ft);
    barra->addWidget(titulo);
    lay->addLayout(barra);

    // header
    auto *cab = new QGridLayout;
    DB_NPED = edit("DB_NPED", 120, QStringLiteral("[0-9]{0,12}"));
    DBDateEdit1 = edit("DBDateEdit1", 100);
    DBDateEdit1->setInputMask(kMascaraData);
    DB_CODFOR = edit("DB_CODFOR", 90, QStringLiteral("[0-9]{0,10}"));
    ED_NOMEFOR = edit("ED_NOMEFOR");
    ED_NOMEFOR->setMaxLength(80);
    qv::ui::tornarMaiusculas(ED_NOMEFOR);
    DBComboBox1 = new QComboBox(cadastro);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItem(QString());
    for (int i = 1; i <= 12; ++i)
        DBComboBox1->addItem(QString::number(i));
    DBDateEdit2 = edit("DBDateEdit2", 100);
    DBDateEdit2->setInputMask(kMascaraData);
    DBMemo1 = new QPlainTextEdit(cadastro);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setMaximumHeight(92);
    cab->addWidget(new QLabel(QStringLiteral("Nº DA FOLHA DE PEDIDO:"), cadastro), 0, 0);
    cab->addWidget(DB_NPED, 1, 0);
    cab->addWidget(new QLabel(QStringLiteral("DATA:"), cadastro), 0, 1);
    cab->addWidget(DBDateEdit1, 1, 1);
    cab->addWidget(new QLabel(QStringLiteral("PARCELAS:"), cadastro), 0, 2);
    cab->addWidget(DBComboBox1, 1, 2);
    auto *cheg = new QLabel(QStringLiteral("Data que Chegou"), cadastro);
    cheg->setToolTip(QStringLiteral("Só informar quando Chegar"));
    cab->addWidget(cheg, 0, 3);
    cab->addWidget(DBDateEdit2, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Só informar quando Chegar"), cadastro), 1, 4);
    cab->addWidget(new QLabel(QStringLiteral("FORNECEDOR:"), cadastro), 2, 0);
    auto *forn = new QHBoxLayout;
    forn->addWidget(DB_CODFOR);
    auto *lupa = botao("Image1", QStringLiteral("F7"));
    lupa->setMaximumWidth(34);
    lupa->setToolTip(QStringLiteral("Pesquisar fornecedor"));
    forn->addWidget(lupa);
    cab->addLayout(forn, 3, 0);
    cab->addWidget(new QLabel(QStringLiteral("( Informe 0 para Fornec. não Cadastro)"), cadastro), 2, 1, 1, 3);
    cab->addWidget(ED_NOMEFOR, 3, 1, 1, 4);
    auto *notas = new QVBoxLayout;
    notas->addWidget(new QLabel(QStringLiteral("Anotações:"), cadastro));
    notas->addWidget(DBMemo1);
    cab->addLayout(notas, 0, 5, 4, 1);
    cab->setColumnStretch(4, 1);
    cab->setColumnStretch(5, 2);
    lay->addLayout(cab);

    // line entry
    auto *ent = new QGroupBox(QStringLiteral("PRODUTOS DO PEDIDO"), cadastro);
    auto *el = new QGridLayout(ent);
    E_CODPROD = edit("E_CODPROD", 80);
    E_CODPROD->setReadOnly(true);
    E_DESC = edit("E_DESC");
    E_DESC->setMaxLength(70);
    qv::ui::tornarMaiusculas(E_DESC);
    E_QUANT = edit("E_QUANT", 80, numeros);
    C_CUSTO = edit("C_CUSTO", 100, QStringLiteral("[0-9.,]*"));
    CheckBox1 = new QCheckBox(QStringLiteral("Detalhar custos"), ent);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    E_IPI = edit("E_IPI", 60, numeros);
    E_FRETE = edit("E_FRETE", 60, numeros);
    C_OUTROS = edit("C_OUTROS", 60, numeros);
    C_CUSTOFINAL = edit("C_CUSTOFINAL", 110);
    C_CUSTOFINAL->setReadOnly(true);
    BTN_INCLUIR = botao("BTN_INCLUIR", QStringLiteral("INCLUIR"));
    for (auto *w : std::initializer_list<QWidget *>{E_CODPROD, E_DESC, E_QUANT, C_CUSTO, CheckBox1, E_IPI, E_FRETE,
                                                    C_OUTROS, C_CUSTOFINAL, BTN_INCLUIR})
        w->setParent(ent);
    el->addWidget(new QLabel(QStringLiteral("CÓDIGO"), ent), 0, 0);
    el->addWidget(E_CODPROD, 1, 0);
    el->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO DO PRODUTO   (F7 - Chama produto já existente )"), ent), 0, 1);
    el->addWidget(E_DESC, 1, 1);
    el->addWidget(new QLabel(QStringLiteral("QUANT."), ent), 0, 2);
    el->addWidget(E_QUANT, 1, 2);
    el->addWidget(new QLabel(QStringLiteral("CUSTO UNIT."), ent), 0, 3);
    el->addWidget(C_CUSTO, 1, 3);
    el->addWidget(CheckBox1, 1, 4);
    auto rotulo = [ent](const QString &t) {
        auto *l = new QLabel(t, ent);
        l->setObjectName(QStringLiteral("detalhe"));
        return l;
    };
    el->addWidget(rotulo(QStringLiteral("% IPI")), 0, 5);
    el->addWidget(E_IPI, 1, 5);
    el->addWidget(rotulo(QStringLiteral("% Frete")), 0, 6);
    el->addWidget(E_FRETE, 1, 6);
    el->addWidget(rotulo(QStringLiteral("Outros %")), 0, 7);
    el->addWidget(C_OUTROS, 1, 7);
    el->addWidget(rotulo(QStringLiteral("CUSTO FINAL")), 0, 8);
    el->addWidget(C_CUSTOFINAL, 1, 8);
    el->addWidget(BTN_INCLUIR, 1, 9);
    el->setColumnStretch(1, 1);
    lay->addWidget(ent);

    // lines
    DBGrid1 = new QTableView(cadastro);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->installEventFilter(this);
    m_det.createDataset(camposLinhas());
    m_modelo = new qv::db::DatasetTableModel(&m_det, this);
    m_modelo->addColumn(QStringLiteral("CODPROD_PED"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("DESCPROD_PED"), QStringLiteral("DESCRIÇÃO DO PRODUTO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("QT_PED"), QStringLiteral("QUT"), QStringLiteral("#,##0.###"), false);
    m_modelo->addColumn(QStringLiteral("CUST_PED"), QStringLiteral("CUSTO UNIT"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("IPI_PED"), QStringLiteral("IPI"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("FRETE_PED"), QStringLiteral("FRETE"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("OUTROS_PED"), QStringLiteral("OUTROS"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("CUSTF_PED"), QStringLiteral("CUSTO FINAL"), QStringLiteral("#,##0.0000"), false);
    m_modelo->addColumn(QStringLiteral("TOTAL_PROD"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"), false);
    DBGrid1->setModel(m_modelo);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lay->addWidget(DBGrid1, 1);

    auto *pe = new QHBoxLayout;
    pe->addWidget(new QLabel(QStringLiteral("Botão direito do mouse sobre a lista: excluir, duplicar (F8), alterar ou "
                                            "exportar"), cadastro));
    pe->addStretch();
    pe->addWidget(new QLabel(QStringLiteral("TOTAL...:"), cadastro));
    CurrencyEdit1 = new QLineEdit(cadastro);
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    CurrencyEdit1->setReadOnly(true);
    CurrencyEdit1->setMaximumWidth(150);
    CurrencyEdit1->setAlignment(Qt::AlignRight);
    pe->addWidget(CurrencyEdit1);
    lay->addLayout(pe);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Excluir Produto"), this, &TForm_pedidos::ExcluirProduto1Click);
    PopupMenu1->addAction(QStringLiteral("Duplicar produto"), this, &TForm_pedidos::DuplicarProduto1Click);
    PopupMenu1->addAction(QStringLiteral("Alterar Produto"), this, &TForm_pedidos::AlterarProduto1Click);
    PopupMenu1->addAction(QStringLiteral("Exportar para o Excel"), this, &TForm_pedidos::ExportarparaoExcel1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    // duplication panel (over the lines)
    Panel_duplicar = new QFrame(cadastro);
    Panel_duplicar->setObjectName(QStringLiteral("Panel_duplicar"));
    Panel_duplicar->setFrameShape(QFrame::Box);
    Panel_duplicar->setAutoFillBackground(true);
    {
        auto *g = new QGridLayout(Panel_duplicar);
        auto *t = new QLabel(QStringLiteral("RECURSO DE DUPLICAÇÃO DE PRODUTO"), Panel_duplicar);
        t->setFont(ft);
        g->addWidget(t, 0, 0, 1, 3);
        auto *ex = new QLabel(QStringLiteral("Use esse recurso para duplicar produtos iguais mais que diferenciem apenas "
                                             "na cor ou com pequenas diferenças na descrição."),
                              Panel_duplicar);
        ex->setWordWrap(true);
        g->addWidget(ex, 1, 0, 1, 3);
        ED_NOVONOME = new QLineEdit(Panel_duplicar);
        ED_NOVONOME->setObjectName(QStringLiteral("ED_NOVONOME"));
        ED_NOVONOME->setMaxLength(70);
        qv::ui::tornarMaiusculas(ED_NOVONOME);
        Ed_quant = new QLineEdit(Panel_duplicar);
        Ed_quant->setObjectName(QStringLiteral("Ed_quant"));
        Ed_quant->setMaximumWidth(90);
        Ed_quant->setValidator(new QRegularExpressionValidator(QRegularExpression(numeros), Ed_quant));
        g->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO"), Panel_duplicar), 2, 0);
        g->addWidget(new QLabel(QStringLiteral("QUANT."), Panel_duplicar), 2, 1);
        g->addWidget(ED_NOVONOME, 3, 0);
        g->addWidget(Ed_quant, 3, 1);
        auto *conf = new QPushButton(QStringLiteral("CONFIRMAR"), Panel_duplicar);
        conf->setObjectName(QStringLiteral("BTN_CONFIRMAR_DUP"));
        conf->setAutoDefault(false);
        auto *canc = new QPushButton(QStringLiteral("CANCELAR"), Panel_duplicar);
        canc->setObjectName(QStringLiteral("BTN_CANCELAR_DUP"));
        canc->setAutoDefault(false);
        auto *bl = new QHBoxLayout;
        bl->addStretch();
        bl->addWidget(conf);
        bl->addWidget(canc);
        g->addLayout(bl, 4, 0, 1, 3);
        connect(conf, &QPushButton::clicked, this, &TForm_pedidos::BTN_CONFIRMAR_DUPClick);
        connect(canc, &QPushButton::clicked, this, &TForm_pedidos::BTN_CANCELAR_DUPClick);
    }
    Panel_duplicar->setGeometry(180, 300, 640, 190);
    Panel_duplicar->hide();

    // find panel (over the lines)
    Panel_pesquisa = new QFrame(cadastro);
    Panel_pesquisa->setObjectName(QStringLiteral("Panel_pesquisa"));
    Panel_pesquisa->setFrameShape(QFrame::Box);
    Panel_pesquisa->setAutoFillBackground(true);
    {
        auto *g = new QVBoxLayout(Panel_pesquisa);
        auto *t = new QLabel(QStringLiteral("Pesquisar Pedidos"), Panel_pesquisa);
        t->setFont(ft);
        g->addWidget(t);
        auto *op = new QHBoxLayout;
        op->addWidget(new QLabel(QStringLiteral("Escolha o Campo Pesquisa:"), Panel_pesquisa));
        RB_FORNECEDOR = new QRadioButton(QStringLiteral("NOME DO FORNECEDOR"), Panel_pesquisa);
        RB_NUMERO = new QRadioButton(QStringLiteral("Nº DO PEDIDO"), Panel_pesquisa);
        RB_FORNECEDOR->setChecked(true);
        op->addWidget(RB_FORNECEDOR);
        op->addWidget(RB_NUMERO);
        op->addStretch();
        auto *todos = new QPushButton(QStringLiteral("Mostrar Todos"), Panel_pesquisa);
        todos->setObjectName(QStringLiteral("BTN_TODOS"));
        todos->setAutoDefault(false);
        op->addWidget(todos);
        auto *fechar = new QPushButton(QStringLiteral("Fechar"), Panel_pesquisa);
        fechar->setAutoDefault(false);
        op->addWidget(fechar);
        g->addLayout(op);
        g->addWidget(new QLabel(QStringLiteral("Digite as iniciais do campo pesquisa"), Panel_pesquisa));
        ED_BUSCA = new QLineEdit(Panel_pesquisa);
        ED_BUSCA->setObjectName(QStringLiteral("ED_BUSCA"));
        ED_BUSCA->installEventFilter(this);
        qv::ui::tornarMaiusculas(ED_BUSCA);
        g->addWidget(ED_BUSCA);
        DBGrid_busca = new QTableView(Panel_pesquisa);
        DBGrid_busca->setObjectName(QStringLiteral("DBGrid_busca"));
        DBGrid_busca->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid_busca->setSelectionMode(QAbstractItemView::SingleSelection);
        DBGrid_busca->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid_busca->installEventFilter(this);
        m_busca.createDataset(camposBusca());
        m_modeloBusca = new qv::db::DatasetTableModel(&m_busca, this);
        m_modeloBusca->addColumn(QStringLiteral("DATA_PEDM"), QStringLiteral("DATA"), QString(), false);
        m_modeloBusca->addColumn(QStringLiteral("CODFOR_PEDM"), QStringLiteral("COD.FOR"), QStringLiteral("#00000"), false);
        m_modeloBusca->addColumn(QStringLiteral("NOMEFOR_PEDM"), QStringLiteral("FORNECEDOR"), QString(), false);
        m_modeloBusca->addColumn(QStringLiteral("N_PEDM"), QStringLiteral("Nº DO PEDIDO"), QString(), false);
        DBGrid_busca->setModel(m_modeloBusca);
        DBGrid_busca->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
        g->addWidget(DBGrid_busca, 1);
        connect(ED_BUSCA, &QLineEdit::textChanged, this, &TForm_pedidos::buscar);
        connect(RB_FORNECEDOR, &QRadioButton::toggled, this, &TForm_pedidos::buscar);
        connect(todos, &QPushButton::clicked, this, &TForm_pedidos::MostrarTodosClick);
        connect(fechar, &QPushButton::clicked, Panel_pesquisa, &QWidget::hide);
        connect(DBGrid_busca, &QTableView::doubleClicked, this,
                [this](const QModelIndex &i) { escolherBusca(i.row()); });
    }
    Panel_pesquisa->setGeometry(150, 200, 760, 380);
    Panel_pesquisa->hide();

    m_paginas->addWidget(montarAnalise());

    // signals
    connect(btn_novo, &QPushButton::clicked, this, &TForm_pedidos::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_pedidos::BTN_SALVARClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_pedidos::btn_cancelarClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_pedidos::BTN_EXCLUIRClick);
    connect(BTN_LOC, &QPushButton::clicked, this, &TForm_pedidos::BTN_LOCClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_pedidos::BitBtn2Click);
    connect(btn_lista, &QPushButton::clicked, this, &TForm_pedidos::btn_listaClick);
    connect(BTN_CONVERTER, &QPushButton::clicked, this, &TForm_pedidos::BTN_CONVERTERClick);
    connect(BTN_INCLUIR, &QPushButton::clicked, this, &TForm_pedidos::BTN_INCLUIRClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm_pedidos::CheckBox1Click);
    connect(lupa, &QPushButton::clicked, this, [this] {
        if (m_ctx.pesquisarFornecedor)
            m_ctx.pesquisarFornecedor([this](qint64 codigo) {
                DB_CODFOR->setText(QString::number(codigo));
                editou();
                DB_CODFORExit();
            });
    });
    for (QLineEdit *e : {DB_NPED, DBDateEdit1, DB_CODFOR, ED_NOMEFOR, DBDateEdit2})
        connect(e, &QLineEdit::textEdited, this, &TForm_pedidos::editou);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, &TForm_pedidos::editou);
    connect(DBComboBox1, &QComboBox::activated, this, &TForm_pedidos::editou);

    auto atalho = [this](QKeySequence k, auto fn) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, fn);
    };
    atalho(QKeySequence(Qt::Key_F4), [this] { if (btn_novo->isEnabled() && !analiseVisivel()) btn_novoClick(); });
    atalho(QKeySequence(Qt::Key_F5), [this] { if (BTN_SALVAR->isEnabled() && !analiseVisivel()) BTN_SALVARClick(); });
    atalho(QKeySequence(Qt::Key_F2), [this] { close(); });
    atalho(QKeySequence(Qt::Key_F1), [this] { if (m_ctx.abrirAjuda) m_ctx.abrirAjuda(); });
    CheckBox1Click();
}

QWidget *TForm_pedidos::montarAnalise()
{
    Panel_consultaped = new QWidget(m_paginas);
    Panel_consultaped->setObjectName(QStringLiteral("Panel_consultaped"));
    auto *lay = new QVBoxLayout(Panel_consultaped);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *t = new QLabel(QStringLiteral("ANÁLISE DE  PEDIDOS FEITO AOS FORNECEDORES"), Panel_consultaped);
    QFont ft = t->font();
    ft.setPointSize(13);
    ft.setBold(true);
    t->setFont(ft);
    lay->addWidget(t);

    auto *f = new QGridLayout;
    DateEdit1 = new QLineEdit(Panel_consultaped);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setInputMask(kMascaraData);
    DateEdit1->setMaximumWidth(100);
    DateEdit2 = new QLineEdit(Panel_consultaped);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    DateEdit2->setInputMask(kMascaraData);
    DateEdit2->setMaximumWidth(100);
    ComboBox2 = new QComboBox(Panel_consultaped);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Todos"), QStringLiteral("Pedidos que chegaram"),
                         QStringLiteral("Pedidos que não chegaram")});
    ComboBox3 = new QComboBox(Panel_consultaped);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setMinimumWidth(300);
    Button3 = new QPushButton(QStringLiteral("CONSULTAR"), Panel_consultaped);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Imprimir"), Panel_consultaped);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    f->addWidget(new QLabel(QStringLiteral("Analálise de pedidos realizados Entre:"), Panel_consultaped), 0, 0);
    f->addWidget(DateEdit1, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("E"), Panel_consultaped), 0, 2);
    f->addWidget(DateEdit2, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Relacionar:"), Panel_consultaped), 0, 4);
    f->addWidget(ComboBox2, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Fornecedor:"), Panel_consultaped), 1, 0);
    f->addWidget(ComboBox3, 1, 1, 1, 5);
    f->addWidget(Button3, 0, 6);
    f->addWidget(Button2, 1, 6);
    f->setColumnStretch(7, 1);
    lay->addLayout(f);

    auto grade = [this](const char *nome) {
        auto *g = new QTableView(Panel_consultaped);
        g->setObjectName(QString::fromLatin1(nome));
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    };
    DBGrid_analise = grade("DBGrid_analise");
    m_cdsAnalise.createDataset(camposAnalise());
    m_modeloAnalise = new qv::db::DatasetTableModel(&m_cdsAnalise, this);
    const QString m2 = QStringLiteral("#,##0.00");
    m_modeloAnalise->addColumn(QStringLiteral("DATA_PEDM"), QStringLiteral("DATA"), QString(), false);
    m_modeloAnalise->addColumn(QStringLiteral("N_PEDM"), QStringLiteral("PEDIDO"), QString(), false);
    m_modeloAnalise->addColumn(QStringLiteral("NOMEFOR_PEDM"), QStringLiteral("FORNECEDOR"), QString(), false);
    m_modeloAnalise->addColumn(QStringLiteral("VLRFRETE_PEDM"), QStringLiteral("FRETE"), m2, false);
    m_modeloAnalise->addColumn(QStringLiteral("TOTAL_PEDM"), QStringLiteral("CUSTO FINAL"), m2, false);
    m_modeloAnalise->addColumn(QStringLiteral("N_PARC_PEDM"), QStringLiteral("PARC"), QString(), false);
    m_modeloAnalise->addColumn(QStringLiteral("Parc_comfrete"), QStringLiteral("Vlr.C/Frete"), m2, false);
    m_modeloAnalise->addColumn(QStringLiteral("Parc_semfrete"), QStringLiteral("Vlr.S/Frete"), m2, false);
    m_modeloAnalise->addColumn(QStringLiteral("DATA_CHEG_PEDM"), QStringLiteral("DT. Chegou"), QString(), false);
    DBGrid_analise->setModel(m_modeloAnalise);
    DBGrid_analise->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGrid_analise->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Exportar para o Excel"), this, &TForm_pedidos::ExportarAnalise1Click);
    connect(DBGrid_analise, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(DBGrid_analise->viewport()->mapToGlobal(p)); });
    auto *parc = new QHBoxLayout;
    parc->addStretch();
    parc->addWidget(new QLabel(QStringLiteral("Valores das Parcelas a Pagar"), Panel_consultaped));
    lay->addLayout(parc);
    lay->addWidget(DBGrid_analise, 3);

    auto *tot = new QHBoxLayout;
    tot->addWidget(new QLabel(QStringLiteral("Duplo Click[ Acessa cadastro do pedido ]"), Panel_consultaped));
    tot->addStretch();
    tot->addWidget(new QLabel(QStringLiteral("TOTAIS==>:"), Panel_consultaped));
    auto total = [this, tot](const char *nome) {
        auto *e = new QLineEdit(Panel_consultaped);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        tot->addWidget(e);
        return e;
    };
    C_TOTALFRETE = total("C_TOTALFRETE");
    C_TOTALGERAL = total("C_TOTALGERAL");
    C_PARC_FRETE = total("C_PARC_FRETE");
    C_PARC_SEMFRETE = total("C_PARC_SEMFRETE");
    lay->addLayout(tot);

    DBGrid_det = grade("DBGrid_det");
    m_cdsAnaliseDet.createDataset(camposDetalhe());
    m_modeloDet = new qv::db::DatasetTableModel(&m_cdsAnaliseDet, this);
    m_modeloDet->addColumn(QStringLiteral("CODPROD_PED"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modeloDet->addColumn(QStringLiteral("DESCPROD_PED"), QStringLiteral("DESCRIÇÃO"), QString(), false);
    m_modeloDet->addColumn(QStringLiteral("QT_PED"), QStringLiteral("QUT"), QStringLiteral("#,##0.###"), false);
    m_modeloDet->addColumn(QStringLiteral("VLR_FRETE_PED"), QStringLiteral("Frete"), m2, false);
    m_modeloDet->addColumn(QStringLiteral("CUSTF_PED"), QStringLiteral("Custo Final"), QStringLiteral("#,##0.0000"), false);
    DBGrid_det->setModel(m_modeloDet);
    DBGrid_det->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lay->addWidget(DBGrid_det, 2);

    connect(Button3, &QPushButton::clicked, this, &TForm_pedidos::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_pedidos::Button2Click);
    connect(DBGrid_analise->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { selecionarAnalise(i.row()); });
    connect(DBGrid_analise, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { abrirDaAnalise(i.row()); });
    return Panel_consultaped;
}

} // namespace qv::stock::orders
