#include "qv/stock/orders/tform_pedidos.h"

#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/orders/orderconversion.h"
#include "qv/stock/orders/orderreports.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/purchases/tform_concluirc.h"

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

using qv::stock::purchases::dataDoTexto;
using qv::stock::purchases::textoValor;
using qv::stock::purchases::valorDoTexto;

namespace {

using qv::db::FieldType;

const QString kMascaraData = QStringLiteral("99/99/9999;_");

QString textoData(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A date box is empty when only its mask is left.
bool dataVazia(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return t.trimmed().isEmpty();
}

std::optional<qv::Decimal> percentual(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return qv::Decimal::parse(t);
}

QString textoPercentual(const qv::Decimal &d) { return qv::formatFloat(QStringLiteral("0.##"), d); }

const QList<qv::db::FieldDef> &camposLinhas()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("CODPROD_PED"), FieldType::Integer},
                         {QStringLiteral("DESCPROD_PED"), FieldType::String, 70},
                         {QStringLiteral("QT_PED"), FieldType::Double},
                         {QStringLiteral("CUST_PED"), FieldType::Double},
                         {QStringLiteral("IPI_PED"), FieldType::Double},
                         {QStringLiteral("FRETE_PED"), FieldType::Double},
                         {QStringLiteral("OUTROS_PED"), FieldType::Double},
                         {QStringLiteral("CUSTF_PED"), FieldType::Double},
                         {QStringLiteral("TOTAL_PROD"), FieldType::Double}};
    return c;
}

const QList<qv::db::FieldDef> &camposBusca()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("AUTOCOD_PEDM"), FieldType::Integer},
                               {QStringLiteral("DATA_PEDM"), FieldType::Date},
                               {QStringLiteral("CODFOR_PEDM"), FieldType::Integer},
                               {QStringLiteral("NOMEFOR_PEDM"), FieldType::String, 80},
                               {QStringLiteral("N_PEDM"), FieldType::String, 12}};
    return c;
}

const QList<qv::db::FieldDef> &camposAnalise()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("AUTOCOD_PEDM"), FieldType::Integer},
                                {QStringLiteral("DATA_PEDM"), FieldType::Date},
                                {QStringLiteral("N_PEDM"), FieldType::String, 12},
                                {QStringLiteral("NOMEFOR_PEDM"), FieldType::String, 80},
                                {QStringLiteral("VLRFRETE_PEDM"), FieldType::Double},
                                {QStringLiteral("TOTAL_PEDM"), FieldType::Double},
                                {QStringLiteral("N_PARC_PEDM"), FieldType::Integer},
                                {QStringLiteral("Parc_comfrete"), FieldType::Double},
                                {QStringLiteral("Parc_semfrete"), FieldType::Double},
                                {QStringLiteral("DATA_CHEG_PEDM"), FieldType::Date}};
    return c;
}

const QList<qv::db::FieldDef> &camposDetalhe()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("CODPROD_PED"), FieldType::Integer},
                                   {QStringLiteral("DESCPROD_PED"), FieldType::String, 70},
                                   {QStringLiteral("QT_PED"), FieldType::Double},
                                   {QStringLiteral("VLR_FRETE_PED"), FieldType::Double},
                                   {QStringLiteral("CUSTF_PED"), FieldType::Double}};
    return c;
}

void reiniciar(qv::db::ClientDataset &ds, const QList<qv::db::FieldDef> &campos)
{
    ds.close();
    ds.createDataset(campos);
}

class EsperaCursor
{
public:
    EsperaCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~EsperaCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TForm_pedidos::TForm_pedidos(qv::db::Connection &conexao, ContextoPedidos ctx, QWidget *parent)
    : QDialog(parent), m_con(conexao), m_ctx(std::move(ctx)), m_pedido(conexao)
{
    setWindowTitle(QStringLiteral("QUORVEL - PEDIDOS DE COMPRAS ( Registro de Solicitações feitas ao Fornecedor )"));
    setObjectName(QStringLiteral("TForm_pedidos"));
    montar();
    ativa_btn(false);
    resize(1080, 690);
}

TForm_pedidos::~TForm_pedidos() = default;

QDate TForm_pedidos::hoje() const { return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate(); }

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

// ---------------------------------------------------------------- state

void TForm_pedidos::ativa_btn(bool editando)
{
    for (QPushButton *b : {btn_novo, BTN_EXCLUIR, BTN_LOC, btn_lista})
        b->setEnabled(!editando);
    BTN_SALVAR->setEnabled(editando);
    btn_cancelar->setEnabled(editando);
}

void TForm_pedidos::editou()
{
    if (m_mostrando || m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    m_pedido.marcarEdicao();
    if (!BTN_SALVAR->isEnabled())
        ativa_btn(true);
}

void TForm_pedidos::focar(QWidget *w)
{
    if (w && w->isEnabled())
        w->setFocus();
}

void TForm_pedidos::lerCabecalho()
{
    CabecalhoPedido &c = m_pedido.cabecalho();
    c.N_PEDM = DB_NPED->text().trimmed();
    c.DATA_PEDM = dataDoTexto(DBDateEdit1->text());
    c.CODFOR_PEDM = DB_CODFOR->text().trimmed().toLongLong();
    c.NOMEFOR_PEDM = ED_NOMEFOR->text().trimmed();
    c.ANOT_PEDM = DBMemo1->toPlainText();
    c.DATA_CHEG_PEDM = dataDoTexto(DBDateEdit2->text());
    c.N_PARC_PEDM = DBComboBox1->currentText().toInt();
}

void TForm_pedidos::mostrarCabecalho()
{
    m_mostrando = true;
    const CabecalhoPedido &c = m_pedido.cabecalho();
    const bool vazio = m_pedido.estado() == PurchaseOrder::Estado::Vazio;
    DB_NPED->setText(vazio ? QString() : c.N_PEDM);
    DBDateEdit1->setText(textoData(c.DATA_PEDM));
    const bool semCodigo = vazio || (m_pedido.estado() == PurchaseOrder::Estado::Novo && c.CODFOR_PEDM == 0);
    DB_CODFOR->setText(semCodigo ? QString() : QString::number(c.CODFOR_PEDM));
    ED_NOMEFOR->setText(c.NOMEFOR_PEDM);
    DBMemo1->setPlainText(c.ANOT_PEDM);
    DBDateEdit2->setText(textoData(c.DATA_CHEG_PEDM));
    DBComboBox1->setCurrentIndex(c.N_PARC_PEDM >= 1 && c.N_PARC_PEDM <= 12 ? c.N_PARC_PEDM : 0);
    m_mostrando = false;
}

void TForm_pedidos::recarregarLinhas()
{
    reiniciar(m_det, camposLinhas());
    for (const LinhaPedido &l : m_pedido.linhas()) {
        m_det.append();
        m_det.setValue(QStringLiteral("CODPROD_PED"), l.CODPROD_PED > 0 ? QVariant(l.CODPROD_PED) : QVariant());
        m_det.setValue(QStringLiteral("DESCPROD_PED"), l.DESCPROD_PED);
        m_det.setValue(QStringLiteral("QT_PED"), l.QT_PED.toDouble());
        m_det.setValue(QStringLiteral("CUST_PED"), l.CUST_PED.toDouble());
        m_det.setValue(QStringLiteral("IPI_PED"), l.IPI_PED.toDouble());
        m_det.setValue(QStringLiteral("FRETE_PED"), l.FRETE_PED.toDouble());
        m_det.setValue(QStringLiteral("OUTROS_PED"), l.OUTROS_PED.toDouble());
        m_det.setValue(QStringLiteral("CUSTF_PED"), l.CUSTF_PED.toDouble());
        m_det.setValue(QStringLiteral("TOTAL_PROD"), l.total().toDouble());
        m_det.post();
    }
    CurrencyEdit1->setText(qv::formatMoney(m_pedido.total().roundedHalfAwayFromZero(2)));
}

void TForm_pedidos::limparEntrada(bool tudo)
{
    for (QLineEdit *e : {E_DESC, E_CODPROD, E_QUANT, C_CUSTO, C_CUSTOFINAL})
        e->clear();
    if (tudo)
        for (QLineEdit *e : {E_IPI, E_FRETE, C_OUTROS})
            e->clear();
    UsaGradeProduto.clear();
}

int TForm_pedidos::linhaAtual() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TForm_pedidos::showEvent(QShowEvent *ev)
{
    m_valorIpi = {};
    m_valorFrete = {};
    QDialog::showEvent(ev);
}

// ---------------------------------------------------------------- toolbar

void TForm_pedidos::btn_novoClick()
{
    if (m_pedido.editando())
        return;
    m_pedido.novo(hoje());
    m_linhaAlterada = -1;
    limparEntrada(false);
    mostrarCabecalho();
    recarregarLinhas();
    ativa_btn(true);
    focar(DB_NPED);
}

void TForm_pedidos::BTN_SALVARClick()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    lerCabecalho();
    if (!m_pedido.cabecalho().DATA_PEDM.isValid()) {
        qv::Messages::plain(QStringLiteral("Informe uma data válida para o pedido!"), this);
        focar(DBDateEdit1);
        return;
    }
    if (!dataVazia(DBDateEdit2) && !m_pedido.cabecalho().DATA_CHEG_PEDM.isValid()) {
        qv::Messages::plain(QStringLiteral("A data em que o pedido chegou não é válida!"), this);
        focar(DBDateEdit2);
        return;
    }
    switch (m_pedido.salvar(this)) {
    case CampoPedido::Nenhum:
        break;
    case CampoPedido::Parcelas:
        focar(DBComboBox1);
        return;
    case CampoPedido::Anotacoes:
        focar(DBMemo1);
        return;
    default:
        return;
    }
    m_linhaAlterada = -1;
    mostrarCabecalho();
    recarregarLinhas();
    ativa_btn(false);
}

void TForm_pedidos::btn_cancelarClick()
{
    m_pedido.cancelar();
    m_linhaAlterada = -1;
    limparEntrada(false);
    mostrarCabecalho();
    recarregarLinhas();
    CurrencyEdit1->clear();
    Panel_duplicar->hide();
    ativa_btn(false);
}

void TForm_pedidos::BTN_EXCLUIRClick()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    if (!qv::Messages::ask(kMsgPerguntaExcluir, this)) {
        qv::Messages::plain(kMsgTentativaCancelada, this);
        ativa_btn(false);
        return;
    }
    if (m_pedido.excluir(this)) {
        mostrarCabecalho();
        recarregarLinhas();
        CurrencyEdit1->clear();
    }
    ativa_btn(false);
}

void TForm_pedidos::BTN_LOCClick()
{
    Panel_pesquisa->show();
    Panel_pesquisa->raise();
    ED_BUSCA->clear();
    buscar();
    ED_BUSCA->setFocus();
}

void TForm_pedidos::BitBtn2Click()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio)
        return;
    std::unique_ptr<qv::report::Report> r;
    {
        EsperaCursor espera;
        if (m_pedido.gravado()) // the stored order, as "refresh" reads it
            m_pedido.carregar(m_pedido.cabecalho().AUTOCOD_PEDM);
        else
            lerCabecalho();
        r = relatorioPedido(m_pedido, m_ctx.empresa, m_ctx.dadosEmpresa);
        r->setPrinterName(m_ctx.impRelatorio);
    }
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), kTituloRelPedido);
}

void TForm_pedidos::btn_listaClick()
{
    m_paginas->setCurrentWidget(Panel_consultaped);
    m_fornecedores = OrderAnalysis::fornecedores(m_con);
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral(" Todos"));
    for (const FornecedorEscolha &f : m_fornecedores)
        ComboBox3->addItem(f.texto(), f.codigo);
    ComboBox3->setCurrentIndex(0);
    DateEdit1->setText(textoData(hoje()));
    DateEdit2->setText(textoData(hoje()));
}

bool TForm_pedidos::analiseVisivel() const { return m_paginas->currentWidget() == Panel_consultaped; }

void TForm_pedidos::BTN_CONVERTERClick()
{
    if (!OrderConversion::verificar(m_pedido, m_ctx.nivelOperador, this))
        return;
    if (!m_ctx.abrirCompra)
        return;
    const QDate dia = hoje();
    m_ctx.abrirCompra([this, dia](qv::stock::purchases::TForm_compras &w) {
        try {
            EsperaCursor espera;
            w.setConversao(true);
            w.btn_novoClick();
            OrderConversion::preencher(m_pedido, w.draft(), dia, &w);
            w.atualizarTela();
            for (QLineEdit *e : {w.E_IPI, w.E_FRETE, w.E_CUSTROEXTRA})
                e->clear();
            return true;
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
            return false;
        }
    });
}

// ---------------------------------------------------------------- header and lines

void TForm_pedidos::DB_CODFORExit()
{
    const QString t = DB_CODFOR->text().trimmed();
    if (t.isEmpty())
        return;
    if (t == QLatin1String("0")) {
        focar(ED_NOMEFOR);
        return;
    }
    const auto nome = m_pedido.nomeFornecedor(t.toLongLong());
    if (!nome) {
        qv::Messages::plain(kMsgFornecedorInexistente, this);
        return;
    }
    const bool mudou = ED_NOMEFOR->text() != *nome;
    ED_NOMEFOR->setText(*nome);
    if (mudou)
        editou();
    focar(E_DESC);
}

void TForm_pedidos::Calcula_custofinal()
{
    m_valorIpi = {};
    m_valorFrete = {};
    const auto custo = valorDoTexto(C_CUSTO->text());
    const auto ipi = percentual(E_IPI), frete = percentual(E_FRETE), outros = percentual(C_OUTROS);
    const auto invalido = [](const QLineEdit *e, const std::optional<qv::Decimal> &v) {
        return !e->text().trimmed().isEmpty() && !v;
    };
    if (!custo || invalido(E_IPI, ipi) || invalido(E_FRETE, frete) || invalido(C_OUTROS, outros)) {
        qv::Messages::plain(kMsgFalhaCusto, this);
        return;
    }
    const CustoPedido c = PurchaseOrder::calcularCusto(*custo, ipi, frete, outros);
    m_valorIpi = c.valorIpi;
    m_valorFrete = c.valorFrete;
    C_CUSTOFINAL->setText(textoValor(c.custoFinal, 4));
}

void TForm_pedidos::CheckBox1Click()
{
    const bool v = CheckBox1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{E_IPI, E_FRETE, C_OUTROS, C_CUSTOFINAL})
        w->setVisible(v);
    for (QLabel *l : E_IPI->parentWidget()->findChildren<QLabel *>(QStringLiteral("detalhe")))
        l->setVisible(v);
    // "INCLUIR" beside the detail fields, or beside the cost while they are hidden
    if (auto *g = qobject_cast<QGridLayout *>(E_IPI->parentWidget()->layout())) {
        g->removeWidget(BTN_INCLUIR);
        g->addWidget(BTN_INCLUIR, 1, v ? 9 : 5);
    }
    if (v) {
        Calcula_custofinal();
        focar(E_QUANT);
    }
}

ItemPedido TForm_pedidos::itemDosCampos() const
{
    ItemPedido it;
    it.codigo = E_CODPROD->text().trimmed().toLongLong();
    it.descricao = E_DESC->text();
    it.quantidade = valorDoTexto(E_QUANT->text()).value_or(qv::Decimal());
    it.custo = valorDoTexto(C_CUSTO->text()).value_or(qv::Decimal());
    it.ipi = percentual(E_IPI);
    it.frete = percentual(E_FRETE);
    it.outros = percentual(C_OUTROS);
    it.detalhar = CheckBox1->isChecked();
    return it;
}

void TForm_pedidos::receberProduto(const ProdutoParaPedido &p)
{
    E_CODPROD->setText(QString::number(p.codigo));
    E_DESC->setText(p.nome);
    C_CUSTO->setText(textoValor(p.custo));
    UsaGradeProduto = p.usaGrade;
    if (CheckBox1->isChecked())
        Calcula_custofinal();
    focar(E_QUANT);
}

void TForm_pedidos::BTN_INCLUIRClick()
{
    if (m_pedido.estado() == PurchaseOrder::Estado::Vazio) {
        qv::Messages::plain(QStringLiteral("Clique em NOVO(F4) ou localize um pedido antes de incluir produtos."), this);
        return;
    }
    if (E_QUANT->text().trimmed().isEmpty())
        E_QUANT->setText(QStringLiteral("0"));
    lerCabecalho();
    ItemPedido it = itemDosCampos();
    const bool duplicando = Panel_duplicar->isVisible();
    if (duplicando && UsaGradeProduto.isEmpty()) {
        it.descricao = ED_NOVONOME->text();
        it.quantidade = valorDoTexto(Ed_quant->text()).value_or(qv::Decimal());
        it.codigo = 0; // a duplicate is never tied to a registered product
    }
    const CampoPedido verificado = PurchaseOrder::verificar(it, this);
    if (verificado != CampoPedido::Nenhum) {
        focar(verificado == CampoPedido::Quantidade ? E_QUANT
              : verificado == CampoPedido::Custo    ? C_CUSTO
              : verificado == CampoPedido::Descricao ? E_DESC
                                                     : E_IPI);
        return;
    }
    std::vector<GradePedido> grade;
    if (UsaGradeProduto == QLatin1String("S") && m_linhaAlterada < 0 && it.codigo > 0 && m_ctx.distribuirGrade) {
        const auto g = m_ctx.distribuirGrade(it.codigo, E_QUANT->text());
        if (!g)
            return; // nothing distributed: nothing is added
        grade = *g;
    }
    const int alterar = m_linhaAlterada;
    if (m_pedido.incluir(it, grade, alterar, this) != CampoPedido::Nenhum)
        return;
    m_linhaAlterada = -1;
    m_mostrando = true;
    DBMemo1->setPlainText(m_pedido.cabecalho().ANOT_PEDM);
    m_mostrando = false;
    limparEntrada(false);
    recarregarLinhas();
    ativa_btn(true);
    focar(E_DESC);
}

void TForm_pedidos::ExcluirProduto1Click()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= int(m_pedido.linhas().size()))
        return;
    if (!qv::Messages::ask(kMsgPerguntaExcluirLinha, this))
        return;
    std::function<void(const QString &)> log;
    if (m_ctx.monitorar)
        log = m_ctx.gravarMonit;
    if (m_linhaAlterada == linha)
        m_linhaAlterada = -1;
    else if (m_linhaAlterada > linha)
        --m_linhaAlterada;
    m_pedido.excluirLinha(linha, log, this);
    recarregarLinhas();
}

void TForm_pedidos::DuplicarProduto1Click()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= int(m_pedido.linhas().size()))
        return;
    AlterarProduto1Click();
    m_linhaAlterada = -1; // a duplicate is a new line
    const LinhaPedido &l = m_pedido.linhas()[std::size_t(linha)];
    ED_NOVONOME->setText(l.DESCPROD_PED);
    Ed_quant->clear();
    Panel_duplicar->show();
    Panel_duplicar->raise();
    ED_NOVONOME->setFocus();
}

void TForm_pedidos::BTN_CONFIRMAR_DUPClick()
{
    if (Ed_quant->text().trimmed().isEmpty()) {
        qv::Messages::plain(QStringLiteral("Informe a quantidade!"), this);
        Ed_quant->setFocus();
        return;
    }
    E_CODPROD->clear();
    UsaGradeProduto.clear();
    BTN_INCLUIRClick();
    Panel_duplicar->hide();
}

void TForm_pedidos::BTN_CANCELAR_DUPClick() { Panel_duplicar->hide(); }

void TForm_pedidos::AlterarProduto1Click()
{
    const int linha = linhaAtual();
    if (linha < 0 || linha >= int(m_pedido.linhas().size()) || !BTN_INCLUIR->isEnabled())
        return;
    const LinhaPedido &l = m_pedido.linhas()[std::size_t(linha)];
    E_CODPROD->setText(l.CODPROD_PED > 0 ? QString::number(l.CODPROD_PED) : QString());
    E_DESC->setText(l.DESCPROD_PED);
    E_QUANT->setText(textoValor(l.QT_PED, 3).remove(QLatin1Char('.')));
    C_CUSTO->setText(textoValor(l.CUST_PED));
    E_IPI->setText(textoPercentual(l.IPI_PED));
    E_FRETE->setText(textoPercentual(l.FRETE_PED));
    C_OUTROS->setText(textoPercentual(l.OUTROS_PED));
    C_CUSTOFINAL->setText(textoValor(l.CUSTF_PED, 4));
    UsaGradeProduto.clear();
    m_linhaAlterada = linha;
    focar(E_QUANT);
}

void TForm_pedidos::ExportarparaoExcel1Click()
{
    if (m_ctx.exportar)
        m_ctx.exportar(*m_modelo, QStringLiteral("Pedidos ( ") + DB_CODFOR->text() + QLatin1Char(' ') +
                                      ED_NOMEFOR->text() + QStringLiteral(" )  - Quorvel"));
}

// ---------------------------------------------------------------- find panel

void TForm_pedidos::buscar()
{
    if (!Panel_pesquisa->isVisible())
        return;
    const QString t = ED_BUSCA->text();
    m_encontrados = PurchaseOrder::buscar(m_con, RB_NUMERO->isChecked() ? CampoBusca::Numero : CampoBusca::Fornecedor, t,
                                          t.trimmed().isEmpty());
    reiniciar(m_busca, camposBusca());
    for (const PedidoEncontrado &p : m_encontrados) {
        m_busca.append();
        m_busca.setValue(QStringLiteral("AUTOCOD_PEDM"), p.AUTOCOD_PEDM);
        m_busca.setValue(QStringLiteral("DATA_PEDM"), p.DATA_PEDM.isValid() ? QVariant(p.DATA_PEDM) : QVariant());
        m_busca.setValue(QStringLiteral("CODFOR_PEDM"), p.CODFOR_PEDM);
        m_busca.setValue(QStringLiteral("NOMEFOR_PEDM"), p.NOMEFOR_PEDM);
        m_busca.setValue(QStringLiteral("N_PEDM"), p.N_PEDM);
        m_busca.post();
    }
}

void TForm_pedidos::MostrarTodosClick()
{
    ED_BUSCA->blockSignals(true);
    ED_BUSCA->clear();
    ED_BUSCA->blockSignals(false);
    buscar();
    if (!m_encontrados.empty()) {
        DBGrid_busca->selectRow(int(m_encontrados.size()) - 1);
        DBGrid_busca->setFocus();
    }
}

void TForm_pedidos::localizar(qint64 autocod)
{
    if (m_pedido.editando()) {
        qv::Messages::plain(kMsgEmEdicao, this);
        return;
    }
    if (!m_pedido.carregar(autocod)) {
        qv::Messages::plain(QStringLiteral("Esse pedido não existe mais (excluído em outro terminal)."), this);
        return;
    }
    m_linhaAlterada = -1;
    limparEntrada(false);
    mostrarCabecalho();
    recarregarLinhas();
    ativa_btn(false);
}

void TForm_pedidos::escolherBusca(int linha)
{
    if (linha < 0 || linha >= int(m_encontrados.size()))
        return;
    localizar(m_encontrados[std::size_t(linha)].AUTOCOD_PEDM);
    if (!m_pedido.editando())
        Panel_pesquisa->hide();
}

// ---------------------------------------------------------------- analysis panel

void TForm_pedidos::Button3Click()
{
    FiltroAnalise f;
    f.inicio = dataDoTexto(DateEdit1->text());
    f.fim = dataDoTexto(DateEdit2->text());
    if (!f.inicio.isValid() || !f.fim.isValid()) {
        qv::Messages::plain(QStringLiteral("Informe as duas datas do período!"), this);
        return;
    }
    f.relacao = ComboBox2->currentIndex() == 1 ? Relacao::Chegaram
                : ComboBox2->currentIndex() == 2 ? Relacao::NaoChegaram
                                                 : Relacao::Todos;
    const QVariant cod = ComboBox3->currentData();
    if (cod.isValid())
        f.fornecedor = cod.toLongLong();
    {
        EsperaCursor espera;
        m_analise = OrderAnalysis::consultar(m_con, f);
    }
    reiniciar(m_cdsAnaliseDet, camposDetalhe());
    reiniciar(m_cdsAnalise, camposAnalise());
    for (const LinhaAnalise &l : m_analise.linhas) {
        m_cdsAnalise.append();
        m_cdsAnalise.setValue(QStringLiteral("AUTOCOD_PEDM"), l.AUTOCOD_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("DATA_PEDM"), l.DATA_PEDM.isValid() ? QVariant(l.DATA_PEDM) : QVariant());
        m_cdsAnalise.setValue(QStringLiteral("N_PEDM"), l.N_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("NOMEFOR_PEDM"), l.NOMEFOR_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("VLRFRETE_PEDM"), l.VLRFRETE_PEDM.toDouble());
        m_cdsAnalise.setValue(QStringLiteral("TOTAL_PEDM"), l.TOTAL_PEDM.toDouble());
        m_cdsAnalise.setValue(QStringLiteral("N_PARC_PEDM"), l.N_PARC_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("Parc_comfrete"), l.Parc_comfrete ? QVariant(l.Parc_comfrete->toDouble()) : QVariant());
        m_cdsAnalise.setValue(QStringLiteral("Parc_semfrete"), l.Parc_semfrete ? QVariant(l.Parc_semfrete->toDouble()) : QVariant());
        m_cdsAnalise.setValue(QStringLiteral("DATA_CHEG_PEDM"), l.DATA_CHEG_PEDM.isValid() ? QVariant(l.DATA_CHEG_PEDM) : QVariant());
        m_cdsAnalise.post();
    }
    const QString m = QStringLiteral("#,##0.00");
    C_TOTALFRETE->setText(qv::formatFloat(m, m_analise.totalFrete));
    C_TOTALGERAL->setText(qv::formatFloat(m, m_analise.totalGeral));
    C_PARC_FRETE->setText(qv::formatFloat(m, m_analise.totalParcComFrete));
    C_PARC_SEMFRETE->setText(qv::formatFloat(m, m_analise.totalParcSemFrete));
    if (!m_analise.linhas.empty()) {
        const int ultima = int(m_analise.linhas.size()) - 1;
        DBGrid_analise->setCurrentIndex(m_modeloAnalise->index(ultima, 0));
        DBGrid_analise->selectRow(ultima);
        selecionarAnalise(ultima);
        DBGrid_analise->setFocus();
    }
}

void TForm_pedidos::selecionarAnalise(int linha)
{
    reiniciar(m_cdsAnaliseDet, camposDetalhe());
    if (linha < 0 || linha >= int(m_analise.linhas.size()))
        return;
    EsperaCursor espera;
    for (const LinhaDetalhe &d : OrderAnalysis::linhasDoPedido(m_con, m_analise.linhas[std::size_t(linha)].AUTOCOD_PEDM)) {
        m_cdsAnaliseDet.append();
        m_cdsAnaliseDet.setValue(QStringLiteral("CODPROD_PED"), d.CODPROD_PED > 0 ? QVariant(d.CODPROD_PED) : QVariant());
        m_cdsAnaliseDet.setValue(QStringLiteral("DESCPROD_PED"), d.DESCPROD_PED);
        m_cdsAnaliseDet.setValue(QStringLiteral("QT_PED"), d.QT_PED.toDouble());
        m_cdsAnaliseDet.setValue(QStringLiteral("VLR_FRETE_PED"), d.VLR_FRETE_PED.toDouble());
        m_cdsAnaliseDet.setValue(QStringLiteral("CUSTF_PED"), d.CUSTF_PED.toDouble());
        m_cdsAnaliseDet.post();
    }
}

void TForm_pedidos::abrirDaAnalise(int linha)
{
    if (linha < 0 || linha >= int(m_analise.linhas.size()))
        return;
    localizar(m_analise.linhas[std::size_t(linha)].AUTOCOD_PEDM);
    if (!m_pedido.editando())
        m_paginas->setCurrentIndex(0);
}

void TForm_pedidos::Button2Click()
{
    auto r = relatorioAnalise(m_analise, m_ctx.empresa, DateEdit1->text(), DateEdit2->text());
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), kTituloRelAnalise);
}

void TForm_pedidos::ExportarAnalise1Click()
{
    if (m_ctx.exportar)
        m_ctx.exportar(*m_modeloAnalise, QStringLiteral("Análise de Pedidos  - Quorvel"));
}

// ---------------------------------------------------------------- keys and closing

bool TForm_pedidos::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::FocusOut) {
        if (obj == DB_CODFOR)
            DB_CODFORExit();
        else if ((obj == E_IPI || obj == E_FRETE || obj == C_OUTROS) && CheckBox1->isChecked())
            Calcula_custofinal();
    } else if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_F7) {
            if (obj == DB_CODFOR) {
                if (m_ctx.pesquisarFornecedor)
                    m_ctx.pesquisarFornecedor([this](qint64 codigo) {
                        DB_CODFOR->setText(QString::number(codigo));
                        editou();
                        DB_CODFORExit();
                    });
                return true;
            }
            if (obj == E_DESC || obj == ED_NOMEFOR) {
                if (m_ctx.abrirSeletor)
                    m_ctx.abrirSeletor([this](const ProdutoParaPedido &p) { receberProduto(p); });
                return true;
            }
        }
        if (obj == DBGrid1 && k->key() == Qt::Key_F8) {
            DuplicarProduto1Click();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // Ctrl+Del deletes nothing in the grids
        if (obj == ED_BUSCA && k->key() == Qt::Key_Down) {
            DBGrid_busca->setFocus();
            if (!m_encontrados.empty() && !DBGrid_busca->currentIndex().isValid())
                DBGrid_busca->selectRow(0);
            return true;
        }
        if (obj == DBGrid_busca && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            escolherBusca(DBGrid_busca->currentIndex().row());
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit *>(obj) &&
            obj != ED_BUSCA) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TForm_pedidos::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Escape) // this window closes on F2 only
        return;
    QDialog::keyPressEvent(ev);
}

void TForm_pedidos::reject()
{
    close();
}

void TForm_pedidos::closeEvent(QCloseEvent *ev)
{
    if (Tag == 1 && analiseVisivel()) {
        m_paginas->setCurrentIndex(0);
        ev->ignore();
        return;
    }
    if (m_pedido.editando()) {
        qv::Messages::plain(kMsgEmEdicao, this);
        ev->ignore();
        return;
    }
    if (m_ctx.liberarSeletor)
        m_ctx.liberarSeletor();
    ev->accept();
    QDialog::done(QDialog::Rejected);
}

} // namespace qv::stock::orders
