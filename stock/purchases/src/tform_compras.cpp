#include "qv/stock/purchases/tform_compras.h"

#include "qv/db/tablemodel.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/products/filtrovalor.h"
#include "qv/stock/purchases/purchasecosting.h"
#include "qv/stock/purchases/tform_concluirc.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::purchases {

namespace {

const QColor kCorOciosa(0xD5, 0xD7, 0xDB); // 14407381 as the classic BGR colour
const QStringList kControle = {QStringLiteral("1-Incluir no Contas a Pagar"),
                               QStringLiteral("2-Incluir no Contas a Pagar S/Frete"),
                               QStringLiteral("3-Não Incluir no Contas a Pagar")};

std::optional<qv::Decimal> taxa(const QLineEdit *e)
{
    if (e->text().trimmed().isEmpty())
        return std::nullopt;
    return valorDoTexto(e->text());
}

const QList<qv::db::FieldDef> &camposLista()
{
    using qv::db::FieldType;
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("CODPROD_CD"), FieldType::Integer},
                         {QStringLiteral("NOMEPROD_CD"), FieldType::String, 70},
                         {QStringLiteral("QT_CD"), FieldType::Double},
                         {QStringLiteral("CUST_CD"), FieldType::Double},
                         {QStringLiteral("IPI_CD"), FieldType::Double},
                         {QStringLiteral("FRETE_CD"), FieldType::Double},
                         {QStringLiteral("C_EXTRA_CD"), FieldType::Double},
                         {QStringLiteral("CUSTF_CD"), FieldType::Double},
                         {QStringLiteral("TOTAL"), FieldType::Double},
                         {QStringLiteral("DATA_VENC_CD"), FieldType::Date},
                         {QStringLiteral("LOTE"), FieldType::String, 12}};
    return c;
}

QString textoTaxa(const std::optional<qv::Decimal> &v)
{
    return v ? textoValor(*v) : QString();
}

// The list's three rates in red.
class TaxaVermelha : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        o->palette.setColor(QPalette::Text, Qt::red);
        o->palette.setColor(QPalette::HighlightedText, QColor(255, 200, 200));
    }
};

} // namespace

TForm_compras::TForm_compras(qv::db::Connection &conexao, ContextoCompras ctx, QWidget *parent)
    : qv::ui::DialogoGuardado(parent), m_con(conexao), m_ctx(std::move(ctx)), m_draft(conexao)
{
    setObjectName(QStringLiteral("TForm_compras"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTROLE COMPRAS ( Entrada de Mercadorias Via Nota Fiscal ou Pedidos )"));
    montar();
    // FormShow: expiry columns only with expiry control, nothing shown
    DT_VENC->setVisible(m_ctx.usarVencimento);
    ed_lote->setVisible(m_ctx.usarVencimento);
    findChild<QLabel *>(QStringLiteral("lblVenc"))->setVisible(m_ctx.usarVencimento);
    findChild<QLabel *>(QStringLiteral("lblLote"))->setVisible(m_ctx.usarVencimento);
    ativarNova(false);
    recarregarLista();
}

TForm_compras::~TForm_compras() = default;

void TForm_compras::montar()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setSpacing(4);
    // toolbar
    auto *barra = new QHBoxLayout;
    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    btn_novo = botao("btn_novo", QStringLiteral("&NOVO(F4)"));
    btn_cancelar = botao("btn_cancelar", QStringLiteral("&CANCELAR(F5)"));
    BTN_LOC = botao("BTN_LOC", QStringLiteral("&LOCALIZAR (F6)"));
    BTN_EXCLUIR = botao("BTN_EXCLUIR", QStringLiteral("&EXCLUIR"));
    Button1 = botao("Button1", QStringLiteral("Entrada Via XML"));
    for (auto *b : {btn_novo, btn_cancelar, BTN_LOC, BTN_EXCLUIR, Button1})
        barra->addWidget(b);
    barra->addStretch();
    auto *titulo = new QLabel(QStringLiteral("C O M P R A S"), this);
    QFont ft = titulo->font();
    ft.setPointSize(14);
    ft.setBold(true);
    titulo->setFont(ft);
    barra->addWidget(new QLabel(QStringLiteral("CONTROLE DE COMPRAS"), this));
    barra->addWidget(titulo);
    raiz->addLayout(barra);

    // Numbers: codes take digits only; amounts, quantities and rates digits and the comma
    // (a typed "." is swallowed; the window's own "1.234,56" stays editable).
    enum Numerico { NaoNumerico, Codigo, Valor };
    auto edit = [this](const char *nome, int largura = 0, int numerico = NaoNumerico) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (largura)
            e->setMaximumWidth(largura);
        if (numerico == Codigo)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        if (numerico == Valor) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
            qv::stock::somenteDigitosEVirgula(e);
        }
        e->installEventFilter(this);
        return e;
    };
    // header
    auto *cab = new QGridLayout;
    DBEdit1 = edit("DBEdit1", 90);
    DBEdit1->setReadOnly(true);
    DATA_COMPRA = edit("DATA_COMPRA", 100);
    DATA_COMPRA->setInputMask(QStringLiteral("99/99/99;_"));
    DBEdit3 = edit("DBEdit3", 90, Codigo);
    DBEdit4 = edit("DBEdit4", 120, Codigo);
    DBComboBox2 = new QComboBox(this);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems({QString(), QStringLiteral("A PRAZO"), QStringLiteral("A VISTA")});
    DBComboBox2->installEventFilter(this);
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems({QString(), QStringLiteral("FOB"), QStringLiteral("CIF")});
    DBComboBox1->installEventFilter(this);
    DB_VLRFRETE = edit("DB_VLRFRETE", 90, Valor);
    DB_FRETEPORC = edit("DB_FRETEPORC", 60, Valor);
    DBEdit6 = edit("DBEdit6", 80, Codigo);
    DBEdit7 = edit("DBEdit7");
    DBEdit7->setReadOnly(true);
    cab->addWidget(new QLabel(QStringLiteral("Lançamento"), this), 0, 0);
    cab->addWidget(DBEdit1, 1, 0);
    cab->addWidget(new QLabel(QStringLiteral("DATA CHEGADA"), this), 0, 1);
    cab->addWidget(DATA_COMPRA, 1, 1);
    cab->addWidget(new QLabel(QStringLiteral("PEDIDO"), this), 0, 2);
    cab->addWidget(DBEdit3, 1, 2);
    cab->addWidget(new QLabel(QStringLiteral("Nº DOC.(NF/Outros)"), this), 0, 3);
    cab->addWidget(DBEdit4, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("CONDIÇÃO DE PAGTO"), this), 0, 4);
    cab->addWidget(DBComboBox2, 1, 4);
    auto *frete = new QGroupBox(QStringLiteral("FRETE"), this);
    auto *fl = new QGridLayout(frete);
    fl->addWidget(new QLabel(QStringLiteral("TIPO"), frete), 0, 0);
    fl->addWidget(DBComboBox1, 1, 0);
    fl->addWidget(new QLabel(QStringLiteral("VALOR"), frete), 0, 1);
    fl->addWidget(DB_VLRFRETE, 1, 1);
    fl->addWidget(new QLabel(QStringLiteral("OU"), frete), 1, 2);
    fl->addWidget(new QLabel(QStringLiteral("%"), frete), 0, 3);
    fl->addWidget(DB_FRETEPORC, 1, 3);
    auto *nota = new QLabel(QStringLiteral("O TIPO é obrigatório. Os demais, caso já informados no cadastro dos produtos, não são!"), frete);
    nota->setWordWrap(true);
    fl->addWidget(nota, 2, 0, 1, 4);
    cab->addWidget(frete, 0, 5, 3, 1);
    cab->addWidget(new QLabel(QStringLiteral("CÓDIGO"), this), 2, 0);
    auto *forn = new QHBoxLayout;
    forn->addWidget(DBEdit6);
    auto *lupaF = botao("Image2", QStringLiteral("F7"));
    lupaF->setMaximumWidth(32);
    forn->addWidget(lupaF);
    cab->addLayout(forn, 3, 0);
    cab->addWidget(new QLabel(QStringLiteral("Fornecedor/Distribuidor ou Fabricante"), this), 2, 1, 1, 3);
    cab->addWidget(DBEdit7, 3, 1, 1, 4);
    raiz->addLayout(cab);

    // item entry
    auto *ent = new QGridLayout;
    ED_CODIGO = edit("ED_CODIGO", 130, Codigo);
    ED_CODIGO->setPlaceholderText(QStringLiteral("Código ou C.Barra"));
    Edit2 = edit("Edit2");
    Edit2->setReadOnly(true);
    E_QUANT = edit("E_QUANT", 70, Valor);
    CurrencyEdit2 = edit("CurrencyEdit2", 90, Valor);
    E_IPI = edit("E_IPI", 55, Valor);
    E_FRETE = edit("E_FRETE", 55, Valor);
    E_CUSTROEXTRA = edit("E_CUSTROEXTRA", 55, Valor);
    E_CUSTROEXTRA->setToolTip(QStringLiteral("Poderá informar neste campo, outros impostos ou custos extras"));
    CurrencyEdit1 = edit("CurrencyEdit1", 90, Valor);
    DT_VENC = edit("DT_VENC", 95);
    DT_VENC->setInputMask(QStringLiteral("99/99/9999;_"));
    ed_lote = edit("ed_lote", 100);
    ed_lote->setMaxLength(12);
    qv::ui::tornarMaiusculas(ed_lote);
    const QList<std::pair<QString, QWidget *>> campos = {
        {QStringLiteral("CÓDIGO [F7-Pesquisa]"), ED_CODIGO}, {QStringLiteral("DESCRIÇÃO"), Edit2},
        {QStringLiteral("QT"), E_QUANT}, {QStringLiteral("CUSTO UNT"), CurrencyEdit2},
        {QStringLiteral("% IPI"), E_IPI}, {QStringLiteral("% Frete"), E_FRETE},
        {QStringLiteral("% Outros"), E_CUSTROEXTRA}, {QStringLiteral("CUSTO FINAL"), CurrencyEdit1}};
    int col = 0;
    for (const auto &[rotulo, w] : campos) {
        ent->addWidget(new QLabel(rotulo, this), 0, col);
        ent->addWidget(w, 1, col);
        ++col;
    }
    auto *lupaP = botao("Image1", QStringLiteral("F7"));
    lupaP->setMaximumWidth(32);
    ent->addWidget(lupaP, 1, col++);
    auto *lv = new QLabel(QStringLiteral("Vencimento *"), this);
    lv->setObjectName(QStringLiteral("lblVenc"));
    auto *ll = new QLabel(QStringLiteral("Nº do Lote"), this);
    ll->setObjectName(QStringLiteral("lblLote"));
    ent->addWidget(lv, 2, 0);
    ent->addWidget(DT_VENC, 3, 0);
    ent->addWidget(ll, 2, 1);
    ent->addWidget(ed_lote, 3, 1);
    BTN_INCLUIR = botao("BTN_INCLUIR", QStringLiteral("INCLUIR"));
    Button2 = botao("Button2", QStringLiteral("Cancelar"));
    ent->addWidget(BTN_INCLUIR, 3, 6);
    ent->addWidget(Button2, 3, 7);
    raiz->addLayout(ent);
    auto *link = new QHBoxLayout;
    link->addWidget(new QLabel(QStringLiteral("Se o Produto não Estiver Cadastrado,"), this));
    Label29 = new QLabel(QStringLiteral("<a href=\"#\">CLICK AQUI...</a>"), this);
    Label29->setObjectName(QStringLiteral("Label29"));
    link->addWidget(Label29);
    link->addStretch();
    auto *dicas = new QLabel(QStringLiteral("<a href=\"#\">Dicas...</a>"), this);
    dicas->setObjectName(QStringLiteral("Label7"));
    link->addWidget(dicas);
    raiz->addLayout(link);

    // list
    raiz->addWidget(new QLabel(QStringLiteral("LISTA DE COMPRAS"), this));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    raiz->addWidget(DBGrid1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("O QUE DESEJA:"))->setEnabled(false);
    connect(PopupMenu1->addAction(QStringLiteral("Alterar Produto")), &QAction::triggered, this, &TForm_compras::AlterarProduto1Click);
    connect(PopupMenu1->addAction(QStringLiteral("Excluir Produto")), &QAction::triggered, this, &TForm_compras::ExcluirProduto1Click);
    connect(PopupMenu1->addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this,
            &TForm_compras::ExportarparaoExcel1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    // footer
    auto *rod = new QHBoxLayout;
    c_subtotal = edit("c_subtotal", 110);
    c_totalnota = edit("c_totalnota", 110);
    c_totalgeral = edit("c_totalgeral", 110);
    for (auto *e : {c_subtotal, c_totalnota, c_totalgeral})
        e->setReadOnly(true);
    CMB_MEIOPAGTO = new QComboBox(this);
    CMB_MEIOPAGTO->setObjectName(QStringLiteral("CMB_MEIOPAGTO"));
    CMB_MEIOPAGTO->addItems({QString(), QStringLiteral("Nenhum"), QStringLiteral("Duplicata"), QStringLiteral("Cheque"),
                             QStringLiteral("Dinheiro"), QStringLiteral("Cartão"), QStringLiteral("Promissórias")});
    CMB_MEIOPAGTO->installEventFilter(this);
    CMB_CONTASPAG = new QComboBox(this);
    CMB_CONTASPAG->setObjectName(QStringLiteral("CMB_CONTASPAG"));
    CMB_CONTASPAG->addItems(kControle);
    CMB_CONTASPAG->setCurrentIndex(2);
    CMB_CONTASPAG->installEventFilter(this);
    BTN_SALVAR = botao("BTN_SALVAR", QStringLiteral("&Concluir (F10)"));
    rod->addWidget(new QLabel(QStringLiteral("Total Produtos"), this));
    rod->addWidget(c_subtotal);
    rod->addWidget(new QLabel(QStringLiteral("Total Nota"), this));
    rod->addWidget(c_totalnota);
    rod->addWidget(new QLabel(QStringLiteral("Total Custo Final"), this));
    rod->addWidget(c_totalgeral);
    rod->addStretch();
    raiz->addLayout(rod);
    auto *rod2 = new QHBoxLayout;
    rod2->addWidget(new QLabel(QStringLiteral("MEIO PAGTO:"), this));
    rod2->addWidget(CMB_MEIOPAGTO);
    rod2->addWidget(new QLabel(QStringLiteral("Controle no Contas a Pagar:"), this));
    rod2->addWidget(CMB_CONTASPAG);
    rod2->addStretch();
    rod2->addWidget(BTN_SALVAR);
    raiz->addLayout(rod2);
    resize(1100, 680);

    // the lines as shown
    m_det.createDataset(camposLista());
    m_modelo = new qv::db::DatasetTableModel(&m_det, this);
    m_modelo->addColumn(QStringLiteral("CODPROD_CD"), QStringLiteral("CÓDIGO"), QStringLiteral("00000"), false);
    m_modelo->addColumn(QStringLiteral("NOMEPROD_CD"), QStringLiteral("DESCRIÇÃO DO PRODUTO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("QT_CD"), QStringLiteral("QUANT"), QStringLiteral("#,##0.###"), false);
    m_modelo->addColumn(QStringLiteral("CUST_CD"), QStringLiteral("CUSTO"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("IPI_CD"), QStringLiteral("IPI"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("FRETE_CD"), QStringLiteral("FRETE"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("C_EXTRA_CD"), QStringLiteral("OUTROS"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("CUSTF_CD"), QStringLiteral("CUSTO FINAL"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"), false);
    if (m_ctx.usarVencimento) {
        m_modelo->addColumn(QStringLiteral("DATA_VENC_CD"), QStringLiteral("VENCE"), QString(), false);
        m_modelo->addColumn(QStringLiteral("LOTE"), QStringLiteral("LOTE"), QString(), false);
    }
    DBGrid1->setModel(m_modelo);
    auto *vermelha = new TaxaVermelha(DBGrid1);
    for (int c = 4; c <= 6; ++c) // IPI, FRETE, OUTROS
        DBGrid1->setItemDelegateForColumn(c, vermelha);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    connect(btn_novo, &QPushButton::clicked, this, &TForm_compras::btn_novoClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_compras::btn_cancelarClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_compras::BTN_EXCLUIRClick);
    connect(BTN_INCLUIR, &QPushButton::clicked, this, &TForm_compras::BTN_INCLUIRClick);
    connect(Button2, &QPushButton::clicked, this, &TForm_compras::Button2Click);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_compras::BTN_SALVARClick);
    connect(lupaP, &QPushButton::clicked, this, &TForm_compras::Image1Click);
    connect(lupaF, &QPushButton::clicked, this, &TForm_compras::Image2Click);
    connect(Label29, &QLabel::linkActivated, this, [this] { Label29Click(); });
    connect(dicas, &QLabel::linkActivated, this, [this] {
        qv::Messages::plain(QStringLiteral(
            "Só informe aqui o FABRICANTE, caso você esteja comprando essa mercadoria Direto da Fábrica e Não através dos "
            "Distribuidores ou Fornecedores.\n\nLembrando que é necessário Cadastrar Fabricantes e Distribuidores ou "
            "Fornecedores antes de Cadastrar produtos e Efetuar suas Entradas(compras) via Notas Fiscais ou Pedidos"), this);
    });
    connect(BTN_LOC, &QPushButton::clicked, this, [this] {
        if (m_ctx.localizarCompra) {
            m_ctx.localizarCompra(*this);
            return;
        }
        qv::Messages::plain(QStringLiteral("Módulo ainda não disponível nesta versão."), this);
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (m_draft.estado() != PurchaseDraft::Estado::Nova) {
            qv::Messages::plain(QStringLiteral("Somente permitido após clicar no botão NOVO para iniciar uma Nova Entrada de NF"), this);
            return;
        }
        if (m_ctx.entradaXml) {
            m_ctx.entradaXml(*this);
            return;
        }
        qv::Messages::plain(QStringLiteral("Módulo ainda não disponível nesta versão."), this);
    });
    auto condicaoOuFrete = [this] {
        if (DBComboBox1->currentText() == QLatin1String("FOB")) {
            CMB_CONTASPAG->setCurrentIndex(0);
            CMB_MEIOPAGTO->setCurrentText(QStringLiteral("Dinheiro"));
        }
    };
    connect(DBComboBox1, &QComboBox::currentTextChanged, this, condicaoOuFrete);
    connect(DBComboBox2, &QComboBox::currentTextChanged, this, condicaoOuFrete);

    auto atalho = [this](QKeySequence k, auto fn) {
        auto *s = new QShortcut(k, this);
        connect(s, &QShortcut::activated, this, fn);
    };
    atalho(QKeySequence(Qt::Key_F4), [this] { if (btn_novo->isEnabled()) btn_novoClick(); });
    atalho(QKeySequence(Qt::Key_F5), [this] { if (btn_cancelar->isEnabled()) btn_cancelarClick(); });
    atalho(QKeySequence(Qt::Key_F6), [this] { if (BTN_LOC->isEnabled()) BTN_LOC->click(); });
    atalho(QKeySequence(Qt::Key_F10), [this] { if (BTN_SALVAR->isEnabled()) BTN_SALVARClick(); });
    atalho(QKeySequence(Qt::Key_F1), [this] { if (m_ctx.abrirAjuda) m_ctx.abrirAjuda(); });
    atalho(QKeySequence(Qt::Key_F2), [this] { close(); });
}

void TForm_compras::focar(QWidget *w)
{
    if (!m_conversao && w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

void TForm_compras::ativarNova(bool nova)
{
    ED_CODIGO->setEnabled(nova);
    btn_cancelar->setEnabled(nova);
    BTN_INCLUIR->setEnabled(nova);
    BTN_SALVAR->setEnabled(nova);
    btn_novo->setEnabled(!nova);
    BTN_LOC->setEnabled(!nova);
    BTN_EXCLUIR->setEnabled(!nova);
    Button2->setEnabled(false);
    QPalette p = DATA_COMPRA->palette();
    p.setColor(QPalette::Base, nova ? QColor(Qt::white) : kCorOciosa);
    DATA_COMPRA->setPalette(p);
}

void TForm_compras::btn_novoClick()
{
    m_draft.novo();
    for (auto *e : {DBEdit1, DATA_COMPRA, DBEdit3, DBEdit4, DB_VLRFRETE, DB_FRETEPORC, DBEdit6, DBEdit7, E_IPI, E_FRETE,
                    E_CUSTROEXTRA})
        e->clear();
    DBComboBox1->setCurrentIndex(0);
    DBComboBox2->setCurrentIndex(0);
    CMB_MEIOPAGTO->setCurrentIndex(0);
    CMB_CONTASPAG->setCurrentIndex(2);
    Limpar_campos();
    ativarNova(true);
    recarregarLista();
    focar(DATA_COMPRA);
}

void TForm_compras::btn_cancelarClick()
{
    m_draft.limpar();
    m_alteracao = false;
    m_produto.reset();
    ativarNova(false);
    DBEdit1->clear();
    Limpar_campos();
    recarregarLista();
}

void TForm_compras::lerCabecalho()
{
    CabecalhoCompra &c = m_draft.cabecalho();
    c.DATAC_COM = dataDoTexto(DATA_COMPRA->text());
    c.N_PED_COM = DBEdit3->text().toLongLong();
    c.N_NF_COM = DBEdit4->text().toLongLong();
    c.FORMPG_COM = DBComboBox2->currentText();
    c.CODFOR_COM = DBEdit6->text().toLongLong();
    c.NOMFOR_COM = DBEdit7->text();
    c.FRETE_TIPO = DBComboBox1->currentText();
    c.FRETE_VLR = valorDoTexto(DB_VLRFRETE->text()).value_or(qv::Decimal());
    c.FRETE_IND = taxa(DB_FRETEPORC);
    c.MEIO_PAGTO_COM = CMB_MEIOPAGTO->currentText();
}

void TForm_compras::mostrarCabecalho()
{
    const CabecalhoCompra &c = m_draft.cabecalho();
    DBEdit1->setText(c.AUTOCOD_COM ? QStringLiteral("%1").arg(c.AUTOCOD_COM, 7, 10, QLatin1Char('0')) : QString());
    DATA_COMPRA->setText(c.DATAC_COM.toString(QStringLiteral("dd/MM/yy")));
    DBEdit3->setText(QString::number(c.N_PED_COM));
    DBEdit4->setText(QString::number(c.N_NF_COM));
    DBComboBox2->setCurrentText(c.FORMPG_COM);
    DBEdit6->setText(QString::number(c.CODFOR_COM));
    DBEdit7->setText(c.NOMFOR_COM);
    DBComboBox1->setCurrentText(c.FRETE_TIPO);
    DB_VLRFRETE->setText(textoValor(c.FRETE_VLR));
    DB_FRETEPORC->setText(textoTaxa(c.FRETE_IND));
    CMB_MEIOPAGTO->setCurrentText(c.MEIO_PAGTO_COM);
}

bool TForm_compras::mostrarCompra(qint64 autocod)
{
    if (!m_draft.carregar(autocod))
        return false;
    mostrarCabecalho();
    ativarNova(false);
    BTN_INCLUIR->setEnabled(true); // alterations of the stored lines
    recarregarLista();
    return true;
}

void TForm_compras::atualizarTela()
{
    mostrarCabecalho();
    recarregarLista();
    if (m_draft.estado() == PurchaseDraft::Estado::Nova)
        BTN_SALVAR->setEnabled(!m_draft.linhas().empty() || BTN_SALVAR->isEnabled());
}

void TForm_compras::recarregarLista()
{
    m_det.close();
    m_det.createDataset(camposLista());
    for (const LinhaCompra &l : m_draft.linhas()) {
        m_det.append();
        m_det.setValue(QStringLiteral("CODPROD_CD"), l.CODPROD_CD);
        m_det.setValue(QStringLiteral("NOMEPROD_CD"), l.NOMEPROD_CD);
        m_det.setValue(QStringLiteral("QT_CD"), l.QT_CD.toDouble());
        m_det.setValue(QStringLiteral("CUST_CD"), l.CUST_CD.toDouble());
        m_det.setValue(QStringLiteral("IPI_CD"), l.IPI_CD.toDouble());
        m_det.setValue(QStringLiteral("FRETE_CD"), l.FRETE_CD.toDouble());
        m_det.setValue(QStringLiteral("C_EXTRA_CD"), l.C_EXTRA_CD.toDouble());
        m_det.setValue(QStringLiteral("CUSTF_CD"), l.CUSTF_CD.toDouble());
        m_det.setValue(QStringLiteral("TOTAL"), l.total().toDouble());
        m_det.setValue(QStringLiteral("DATA_VENC_CD"), l.DATA_VENC_CD.isValid() ? QVariant(l.DATA_VENC_CD) : QVariant());
        m_det.setValue(QStringLiteral("LOTE"), l.LOTE);
        m_det.post();
    }
    Calcula_totais();
}

void TForm_compras::Calcula_totais()
{
    const TotaisCompra t = m_draft.totais();
    c_subtotal->setText(textoValor(t.totalProdutos, 3));
    c_totalnota->setText(textoValor(t.totalNota, 3));
    c_totalgeral->setText(textoValor(t.custoFinal));
}

void TForm_compras::Limpar_campos()
{
    for (auto *e : {ED_CODIGO, Edit2, E_QUANT, CurrencyEdit2, CurrencyEdit1, DT_VENC, ed_lote})
        e->clear();
    BTN_INCLUIR->setText(QStringLiteral("INCLUIR"));
    Button2->setEnabled(false);
    m_alteracao = false;
    m_linhaAlterada = -1;
}

void TForm_compras::DATA_COMPRAExit()
{
    // going to "&CANCELAR(F5)" is no reason to hold the operator in a date being dropped
    if (m_draft.estado() != PurchaseDraft::Estado::Nova || QApplication::focusWidget() == btn_cancelar)
        return;
    QString digitado = DATA_COMPRA->text();
    digitado.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    if (digitado.trimmed().isEmpty()) {
        DATA_COMPRA->setText((m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate()).toString(QStringLiteral("dd/MM/yy")));
        return;
    }
    // a date that does not exist ("31/02/25") would reach the products' last purchase and
    // the expiry records: it is refused and stays to be corrected
    if (!dataDoTexto(DATA_COMPRA->text()).isValid()) {
        qv::Messages::warning(kMsgDataChegadaInvalida.arg(DATA_COMPRA->text()), this);
        focar(DATA_COMPRA);
    }
}

void TForm_compras::DBEdit6Exit()
{
    if (DBEdit6->text().trimmed().isEmpty())
        return;
    const auto nome = m_draft.nomeFornecedor(DBEdit6->text().toLongLong());
    if (!nome) {
        qv::Messages::plain(kMsgSemFornecedor, this);
        focar(DBEdit6);
        return;
    }
    DBEdit7->setText(*nome);
    m_draft.cabecalho().CODFOR_COM = DBEdit6->text().toLongLong();
    m_draft.cabecalho().NOMFOR_COM = *nome;
    focar(ED_CODIGO);
}

void TForm_compras::ED_CODIGOExit()
{
    if (ED_CODIGO->text().trimmed().isEmpty())
        return;
    if (DBEdit6->text().trimmed().isEmpty()) {
        qv::Messages::plain(kMsgFornecedorPrimeiro, this);
        ED_CODIGO->clear();
        focar(DBEdit6);
        return;
    }
    m_produto = m_draft.buscarProduto(ED_CODIGO->text());
    if (!m_produto) {
        for (auto *e : {ED_CODIGO, Edit2, E_IPI, E_FRETE, E_CUSTROEXTRA})
            e->clear();
        E_QUANT->setText(QStringLiteral("0"));
        CurrencyEdit2->setText(textoValor({}));
        qv::Messages::plain(kMsgSemProduto, this);
        focar(ED_CODIGO);
        return;
    }
    CamposItem campos;
    campos.outros = taxa(E_CUSTROEXTRA);
    campos.custoUnitario = valorDoTexto(CurrencyEdit2->text()).value_or(qv::Decimal());
    campos.custoFinal = valorDoTexto(CurrencyEdit1->text()).value_or(qv::Decimal());
    PurchaseCosting::preencher(*m_produto, taxa(DB_FRETEPORC), campos);
    Edit2->setText(campos.descricao);
    E_IPI->setText(textoTaxa(campos.ipi));
    E_FRETE->setText(textoTaxa(campos.frete));
    E_CUSTROEXTRA->setText(textoTaxa(campos.outros));
    CurrencyEdit2->setText(textoValor(campos.custoUnitario));
    CurrencyEdit1->setText(textoValor(campos.custoFinal, 3));
}

void TForm_compras::Calcula_custofinal()
{
    EntradaCusto e;
    e.custoUnitario = valorDoTexto(CurrencyEdit2->text()).value_or(qv::Decimal());
    e.ipi = taxa(E_IPI);
    e.frete = taxa(E_FRETE);
    e.outros = taxa(E_CUSTROEXTRA);
    e.freteSobreCustoIpi = m_produto && m_produto->freteSobreCustoIpi;
    e.custoFinalAtual = valorDoTexto(CurrencyEdit1->text()).value_or(qv::Decimal());
    CurrencyEdit1->setText(textoValor(PurchaseCosting::calcular(e).custoFinal, 3));
}

ItemCompra TForm_compras::itemDosCampos() const
{
    ItemCompra i;
    i.quantidade = valorDoTexto(E_QUANT->text()).value_or(qv::Decimal());
    i.custoUnitario = valorDoTexto(CurrencyEdit2->text()).value_or(qv::Decimal());
    i.custoFinal = valorDoTexto(CurrencyEdit1->text()).value_or(qv::Decimal());
    i.ipi = taxa(E_IPI).value_or(qv::Decimal());
    i.frete = taxa(E_FRETE).value_or(qv::Decimal());
    i.outros = taxa(E_CUSTROEXTRA).value_or(qv::Decimal());
    if (m_ctx.usarVencimento)
        i.vencimento = dataDoTexto(DT_VENC->text());
    i.lote = ed_lote->text();
    return i;
}

void TForm_compras::BTN_INCLUIRClick()
{
    lerCabecalho();
    if (ED_CODIGO->text().trimmed().isEmpty() || !m_produto) {
        qv::Messages::plain(kMsgInformeProduto, this);
        focar(ED_CODIGO);
        return;
    }
    for (auto *e : {E_IPI, E_FRETE, E_CUSTROEXTRA})
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    CampoCompra r = CampoCompra::Nenhum;
    if (m_alteracao) {
        r = m_draft.alterar(m_linhaAlterada, itemDosCampos(), this);
    } else {
        std::vector<QuantidadeGrade> grade;
        if (m_produto->usaGrade && itemDosCampos().quantidade.sign() > 0) {
            if (!m_ctx.distribuirGrade) {
                qv::Messages::plain(QStringLiteral("A grade de tamanhos e cores ainda não está disponível nesta tela."), this);
                return;
            }
            const auto g = m_ctx.distribuirGrade(*m_produto, E_QUANT->text());
            if (!g)
                return;
            grade = *g;
        }
        r = m_draft.adicionar(*m_produto, itemDosCampos(), grade, this);
    }
    if (r == CampoCompra::Codigo) {
        focar(ED_CODIGO);
        return;
    }
    if (r == CampoCompra::Quantidade) {
        focar(E_QUANT);
        return;
    }
    mostrarCabecalho();
    m_produto.reset();
    Limpar_campos();
    recarregarLista();
    focar(ED_CODIGO);
    if (!BTN_SALVAR->isEnabled() && !m_draft.compraLocalizada())
        BTN_SALVAR->setEnabled(true);
    btn_novo->setEnabled(m_draft.estado() != PurchaseDraft::Estado::Nova);
}

void TForm_compras::Button2Click()
{
    Limpar_campos();
    m_produto.reset();
    btn_novo->setEnabled(m_draft.estado() != PurchaseDraft::Estado::Nova);
}

void TForm_compras::AlterarProduto1Click()
{
    const int i = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (i < 0 || i >= int(m_draft.linhas().size()))
        return;
    const LinhaCompra &l = m_draft.linhas()[std::size_t(i)];
    m_produto = m_draft.buscarProduto(QString::number(l.CODPROD_CD));
    ED_CODIGO->setText(QString::number(l.CODPROD_CD));
    Edit2->setText(l.NOMEPROD_CD);
    E_QUANT->setText(textoValor(l.QT_CD, 3));
    E_IPI->setText(textoValor(l.IPI_CD));
    E_FRETE->setText(textoValor(l.FRETE_CD));
    E_CUSTROEXTRA->setText(textoValor(l.C_EXTRA_CD));
    CurrencyEdit2->setText(textoValor(l.CUST_CD));
    CurrencyEdit1->setText(textoValor(l.CUSTF_CD, 3));
    DT_VENC->setText(l.DATA_VENC_CD.toString(QStringLiteral("dd/MM/yyyy")));
    ed_lote->setText(l.LOTE);
    BTN_INCLUIR->setText(QStringLiteral("ALTERAR"));
    BTN_INCLUIR->setEnabled(true);
    Button2->setEnabled(true);
    m_alteracao = true;
    m_linhaAlterada = i;
    btn_novo->setEnabled(false);
}

void TForm_compras::ExcluirProduto1Click()
{
    const int i = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (i < 0 || i >= int(m_draft.linhas().size()))
        return;
    if (!qv::Messages::ask(QStringLiteral("Deseja excluir esse Produto?"), this))
        return;
    if (!m_draft.compraLocalizada()) {
        m_draft.removerLinha(i);
        recarregarLista();
        qv::Messages::plain(QStringLiteral("Produto Excluso com sucesso!"), this);
        return;
    }
    OpcoesExclusao o;
    o.monitorar = m_ctx.monitorar;
    o.codOperador = m_ctx.codOperador;
    if (m_ctx.gravarMonit)
        o.gravarMonit = [this](const QString &t, int) { m_ctx.gravarMonit(t); };
    o.parent = this;
    const qint64 compra = m_draft.cabecalho().AUTOCOD_COM;
    const auto r = PurchaseDeletion(m_con, o).excluirLinha(compra, m_draft.linhas()[std::size_t(i)].AUTOCOD_CD);
    if (r == PurchaseDeletion::Resultado::CompraExcluida) {
        btn_cancelarClick();
    } else if (r == PurchaseDeletion::Resultado::LinhaExcluida) {
        m_draft.carregar(compra);
        recarregarLista();
    }
}

void TForm_compras::BTN_EXCLUIRClick()
{
    if (!m_draft.compraLocalizada()) {
        qv::Messages::plain(QStringLiteral("Localize primeiro a compra que deseja excluir (LOCALIZAR)."), this);
        return;
    }
    if (!qv::Messages::ask(QStringLiteral("Deseja excluir esse Pedido de Compra completo?"), this)) {
        qv::Messages::plain(QStringLiteral("Tentativa cancelada!"), this);
        return;
    }
    OpcoesExclusao o;
    o.monitorar = m_ctx.monitorar;
    o.codOperador = m_ctx.codOperador;
    if (m_ctx.gravarMonit)
        o.gravarMonit = [this](const QString &t, int) { m_ctx.gravarMonit(t); };
    o.parent = this;
    if (PurchaseDeletion(m_con, o).excluirCompra(m_draft.cabecalho().AUTOCOD_COM))
        btn_cancelarClick();
}

void TForm_compras::BTN_SALVARClick()
{
    lerCabecalho();
    if (DBEdit4->text().trimmed().isEmpty())
        DBEdit4->setText(QStringLiteral("0"));
    OpcoesConclusao o;
    o.usarVencimento = m_ctx.usarVencimento;
    o.monitorar = m_ctx.monitorar;
    o.codOperador = m_ctx.codOperador;
    o.hoje = m_ctx.hoje;
    o.parent = this;
    PurchaseConclusion c(m_draft, o);
    const int escolha = CMB_CONTASPAG->currentIndex();
    const ControlePagar controle = escolha == 0   ? ControlePagar::Incluir
                                   : escolha == 1 ? ControlePagar::IncluirSemFrete
                                                  : ControlePagar::NaoIncluir;
    const auto v = c.verificar(controle, m_alteracao);
    using C = PurchaseConclusion::Campo;
    switch (v.foco) {
    case C::NotaFiscal: focar(DBEdit4); break;
    case C::Fornecedor: focar(DBEdit6); break;
    case C::Data: focar(DATA_COMPRA); break;
    case C::Frete: focar(DBComboBox1); break;
    case C::MeioPagto: focar(CMB_MEIOPAGTO); break;
    case C::Codigo: focar(ED_CODIGO); break;
    case C::Condicao: focar(DBComboBox2); break;
    case C::Nenhum: break;
    }
    bool concluida = false;
    if (v.rota == PurchaseConclusion::Rota::SemPagar) {
        concluida = c.concluirSemPagar();
    } else if (v.rota == PurchaseConclusion::Rota::ComPagar) {
        TForm_concluirC::Dados d{DBComboBox2->currentText(), CMB_MEIOPAGTO->currentText(), v.totalPagar,
                                 PurchaseConclusion::bancos(m_con), m_ctx.hoje, m_ctx.abrirAjuda};
        TForm_concluirC pagar(c, d, this);
        if (m_ctx.mostrarPagar)
            m_ctx.mostrarPagar(pagar);
        else
            pagar.exec();
        concluida = pagar.concluida();
    }
    if (concluida) {
        ativarNova(false);
        DBEdit1->clear();
        Limpar_campos();
        recarregarLista();
    }
}

void TForm_compras::Image1Click()
{
    if (btn_novo->isEnabled() || !ED_CODIGO->isEnabled())
        return;
    if (!m_ctx.abrirSeletor)
        return;
    m_ctx.abrirSeletor([this](qint64 codigo) {
        activateWindow();
        ED_CODIGO->setText(QString::number(codigo));
        focar(E_QUANT);
        ED_CODIGOExit();
    });
}

void TForm_compras::Image2Click()
{
    if (!m_ctx.pesquisarFornecedor)
        return;
    m_ctx.pesquisarFornecedor([this](qint64 codigo) {
        DBEdit6->setText(QString::number(codigo));
        DBEdit6Exit();
    });
}

void TForm_compras::Label29Click()
{
    if (m_ctx.executarComando)
        m_ctx.executarComando(QStringLiteral("PRODUTO1Click"));
}

void TForm_compras::ExportarparaoExcel1Click()
{
    const QString titulo = QStringLiteral("Compras ( ") + DBEdit6->text() + QLatin1Char(' ') + DBEdit7->text()
                           + QStringLiteral(" ) - Quorvel");
    if (m_ctx.exportar)
        m_ctx.exportar(*m_modelo, titulo);
}

bool TForm_compras::podeFechar()
{
    if (m_draft.estado() == PurchaseDraft::Estado::Nova) {
        qv::Messages::plain(QStringLiteral("Você está com uma Compra em Edição. Salve ou Cancele antes de Sair!"), this);
        return false;
    }
    if (m_ctx.liberarSeletor)
        m_ctx.liberarSeletor();
    return true;
}

bool TForm_compras::eventFilter(QObject *obj, QEvent *ev)
{
    // A list opening its popup (the mouse on "MEIO PAGTO:") or another window taking the
    // focus is not leaving or entering a field: the rules of leaving and entering wait for
    // the operator to really move on.
    if (ev->type() == QEvent::FocusOut || ev->type() == QEvent::FocusIn) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(ev)->reason();
        if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason || QApplication::activePopupWidget())
            return QDialog::eventFilter(obj, ev);
    }
    if (ev->type() == QEvent::FocusOut) {
        if (obj == ED_CODIGO)
            ED_CODIGOExit();
        else if (obj == DBEdit6)
            DBEdit6Exit();
        else if (obj == DBEdit3 || obj == DBEdit4) {
            auto *e = static_cast<QLineEdit *>(obj);
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
        } else if (obj == DATA_COMPRA) {
            DATA_COMPRAExit();
        } else if (obj == E_IPI || obj == E_FRETE || obj == E_CUSTROEXTRA) {
            auto *e = static_cast<QLineEdit *>(obj);
            if (e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
            Calcula_custofinal();
        } else if (obj == CurrencyEdit2 || obj == CurrencyEdit1) {
            Calcula_custofinal();
        } else if (obj == CMB_MEIOPAGTO && CMB_MEIOPAGTO->currentText() == QLatin1String("Nenhum")) {
            CMB_CONTASPAG->setCurrentIndex(2);
        }
    } else if (ev->type() == QEvent::FocusIn) {
        if (obj == CurrencyEdit1)
            Calcula_custofinal();
        else if (obj == CMB_MEIOPAGTO) {
            if (DBComboBox2->currentText() == QLatin1String("A VISTA")) {
                CMB_MEIOPAGTO->setCurrentText(QStringLiteral("Dinheiro"));
                CMB_CONTASPAG->setCurrentIndex(0);
            } else if (CMB_MEIOPAGTO->currentText().isEmpty()) {
                CMB_MEIOPAGTO->setCurrentText(QStringLiteral("Nenhum"));
            }
        }
    } else if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_F7) {
            if (obj == DBEdit6)
                Image2Click();
            else if (obj == ED_CODIGO || obj == E_QUANT || obj == CurrencyEdit2)
                Image1Click();
            return true;
        }
        if (k->key() == Qt::Key_Escape && obj == ED_CODIGO) {
            CMB_MEIOPAGTO->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if ((obj == DBComboBox1 || obj == DBComboBox2) && DBComboBox1->currentText() == QLatin1String("CIF"))
                focar(DBEdit6); // CIF: no freight value nor percentage to type
            else if (obj == ed_lote)
                BTN_INCLUIR->setFocus();
            else if (obj == E_CUSTROEXTRA && DT_VENC->isVisible())
                DT_VENC->setFocus();
            else if (obj == CMB_CONTASPAG && BTN_SALVAR->isEnabled())
                BTN_SALVAR->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

} // namespace qv::stock::purchases
