#include "qv/stock/picker/tform_consprod.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/types.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/stock/picker/productsearch.h"
#include "qv/stock/products/tform_produtos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qv::stock::picker {

// The rows as shown: the stock filter and the sort work on the rows fetched, and the
// column colours of the price mode.
class ResultadoProdutos : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    qv::db::ClientDataset *cds = nullptr;
    bool soEstoque = false;
    bool atacado = false;

    void setSoEstoque(bool on)
    {
        if (on == soEstoque)
            return;
        soEstoque = on;
        invalidateFilter();
    }
    void reavaliar() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        if (!soEstoque || !cds || !cds->isOpen())
            return true;
        const int f = cds->fieldIndex(QStringLiteral("ESTOQ_PROD"));
        return f < 0 || cds->valueAt(row, f).toDouble() > 0;
    }

public:
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::FontRole && index.column() == 4) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (role == Qt::ForegroundRole) {
            if (index.column() == 6)
                return QColor(Qt::red);
            if (atacado && (index.column() == 4 || index.column() == 5))
                return QColor(Qt::red);
        }
        return QSortFilterProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::ForegroundRole && section == 8)
            return QColor(Qt::red);
        return QSortFilterProxyModel::headerData(section, o, role);
    }
};

namespace {

const QString kTitNome = QStringLiteral("Digite as inicias do NOME");

struct CursorEspera
{
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};

void legenda(QLabel *l, const QString &texto, bool vermelho)
{
    l->setText(texto);
    l->setStyleSheet(vermelho ? QStringLiteral("color: red; font-weight: bold;") : QStringLiteral("font-weight: bold;"));
}

} // namespace

TForm_consprod::TForm_consprod(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_cds(std::make_unique<qv::db::ClientDataset>())
{
    setObjectName(QStringLiteral("Form_consprod"));
    setWindowTitle(QStringLiteral("QUORVEL - PESQUISA GERAL DE PRODUTOS"));
    montar();
    if (acoesLaterais())
        acoesLaterais()(*this);
}

std::function<void(TForm_consprod &)> &TForm_consprod::acoesLaterais()
{
    static std::function<void(TForm_consprod &)> f;
    return f;
}

TForm_consprod::~TForm_consprod()
{
    if (m_preparo)
        m_preparo->wait();
    QGuiApplication::restoreOverrideCursor();
    // the view and its models go before the dataset they read
    delete DBGrid1;
    delete m_proxy;
    delete m_modelo;
}

qv::db::ClientDataset &TForm_consprod::resultado() { return *m_cds; }

void TForm_consprod::montar()
{
    auto *raiz = new QVBoxLayout(this);

    // ---- search controls --------------------------------------------------------------
    auto *grupo = new QGroupBox(this);
    auto *g = new QGridLayout(grupo);
    Label2 = new QLabel(QStringLiteral("PESQUISAR POR..."), grupo);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label2->installEventFilter(this);
    g->addWidget(Label2, 0, 0);

    auto radio = [&](QRadioButton *&rb, const QString &texto, const char *nome, int col) {
        rb = new QRadioButton(texto, grupo);
        rb->setObjectName(QLatin1String(nome));
        g->addWidget(rb, 0, col);
    };
    radio(RD_PESQNOME, QStringLiteral("NOME"), "RD_PESQNOME", 1);
    radio(RD_PESQCODIGO, QStringLiteral("CÓDIGO"), "RD_PESQCODIGO", 2);
    radio(RD_PESQCODIGO_BAR, QStringLiteral("CÓDIGO DE BARRA"), "RD_PESQCODIGO_BAR", 3);
    radio(RD_PESQFORNEC, QStringLiteral("FABRICANTE/FORNECEDOR"), "RD_PESQFORNEC", 4);
    radio(RD_PESQREF, QStringLiteral("REFERÊNCIA"), "RD_PESQREF", 5);
    radio(RD_PESQCLAS, QStringLiteral("Classe/Sub"), "RD_PESQCLAS", 6);
    RD_PESQNOME->setChecked(true);
    // the buttons are kept by hand: the any-part search clears them all
    for (QRadioButton *rb : {RD_PESQNOME, RD_PESQCODIGO, RD_PESQCODIGO_BAR, RD_PESQFORNEC, RD_PESQREF, RD_PESQCLAS})
        rb->setAutoExclusive(false);
    connect(RD_PESQNOME, &QRadioButton::clicked, this, [this] { escolherModo(Modo::Nome); });
    connect(RD_PESQCODIGO, &QRadioButton::clicked, this, [this] { escolherModo(Modo::Codigo); });
    connect(RD_PESQCODIGO_BAR, &QRadioButton::clicked, this, [this] { escolherModo(Modo::CodigoBarra); });
    connect(RD_PESQFORNEC, &QRadioButton::clicked, this, [this] { escolherModo(Modo::Fornecedor); });
    connect(RD_PESQREF, &QRadioButton::clicked, this, [this] { escolherModo(Modo::Referencia); });
    connect(RD_PESQCLAS, &QRadioButton::clicked, this, [this] { escolherModo(Modo::Classe); });

    cmb_clas = new QComboBox(grupo);
    cmb_clas->setObjectName(QStringLiteral("cmb_clas"));
    cmb_clas->addItems({QStringLiteral("CLASSE"), QStringLiteral("SUBCLASSE")});
    cmb_clas->setCurrentIndex(-1);
    cmb_clas->setEnabled(false);
    cmb_clas->installEventFilter(this);
    g->addWidget(cmb_clas, 0, 7);
    connect(cmb_clas, &QComboBox::activated, this, [this] { cmb_clasSelect(); });

    LBL_TITCOD = new QLabel(grupo);
    LBL_TITCOD->setObjectName(QStringLiteral("LBL_TITCOD"));
    legenda(LBL_TITCOD, kTitNome, false);
    g->addWidget(LBL_TITCOD, 1, 0, 1, 3);
    Edit1 = new QLineEdit(grupo);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(kTamPesquisa);
    Edit1->installEventFilter(this);
    CMB_CLASS_PESQ = new QComboBox(grupo);
    CMB_CLASS_PESQ->setObjectName(QStringLiteral("CMB_CLASS_PESQ"));
    CMB_CLASS_PESQ->setVisible(false);
    CMB_CLASS_PESQ->installEventFilter(this);
    g->addWidget(Edit1, 2, 0, 1, 4);
    g->addWidget(CMB_CLASS_PESQ, 2, 0, 1, 4);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(CMB_CLASS_PESQ, &QComboBox::activated, this, [this] { CMB_CLASS_PESQSelect(); });

    Pesquisar = new QPushButton(QStringLiteral("Mostrar Todos"), grupo);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    Pesquisar->setAutoDefault(false);
    g->addWidget(Pesquisar, 2, 4);
    connect(Pesquisar, &QPushButton::clicked, this, [this] { PesquisarClick(); });

    Check_estoq = new QCheckBox(QStringLiteral("Mostrar Somente Produtos com Estoque"), grupo);
    Check_estoq->setObjectName(QStringLiteral("Check_estoq"));
    Check_qparte = new QCheckBox(QStringLiteral("Pesquisa por qualquer parte do Nome"), grupo);
    Check_qparte->setObjectName(QStringLiteral("Check_qparte"));
    g->addWidget(Check_estoq, 1, 4, 1, 2);
    g->addWidget(Check_qparte, 1, 6, 1, 2);
    connect(Check_estoq, &QCheckBox::clicked, this, [this] { Check_estoqMouseUp(); });
    connect(Check_qparte, &QCheckBox::clicked, this, [this] { AtivarPesqPart(); });

    auto *preco = new QHBoxLayout;
    LBL_MODOVENDA = new QLabel(grupo);
    LBL_MODOVENDA->setObjectName(QStringLiteral("LBL_MODOVENDA"));
    preco->addWidget(LBL_MODOVENDA);
    preco->addWidget(new QLabel(QStringLiteral("( F11 )"), grupo));
    UpDown2Cima = new QToolButton(grupo);
    UpDown2Cima->setObjectName(QStringLiteral("UpDown2"));
    UpDown2Cima->setArrowType(Qt::UpArrow);
    UpDown2Baixo = new QToolButton(grupo);
    UpDown2Baixo->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {UpDown2Cima, UpDown2Baixo}) {
        b->setToolTip(QStringLiteral("Troca campo da Coluna Atual"));
        connect(b, &QToolButton::clicked, this, [this] { UpDown2Click(); });
        preco->addWidget(b);
    }
    g->addLayout(preco, 2, 5, 1, 3);
    raiz->addWidget(grupo);

    // ---- result -------------------------------------------------------------------------
    m_modelo = new qv::db::DatasetTableModel(m_cds.get());
    m_proxy = new ResultadoProdutos;
    m_proxy->cds = m_cds.get();
    m_proxy->setSourceModel(m_modelo);
    m_proxy->setSortRole(Qt::EditRole);
    m_proxy->setSortLocaleAware(true);
    m_proxy->setDynamicSortFilter(true);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_proxy);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { escolher(); });
    raiz->addWidget(DBGrid1, 1);
    aplicarColunas();

    auto *rodape = new QHBoxLayout;
    LBL_TITTOTAL = new QLabel(QStringLiteral("Total de Itens:"), this);
    LBL_TOTAL = new QLabel(QStringLiteral("0"), this);
    LBL_TOTAL->setObjectName(QStringLiteral("LBL_TOTAL"));
    LBL_TOTAL->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(LBL_TITTOTAL);
    rodape->addWidget(LBL_TOTAL);
    rodape->addStretch(1);
    raiz->addLayout(rodape);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { atualizarTotal(); });
    m_restante = new QTimer(this);
    m_restante->setInterval(0);
    connect(m_restante, &QTimer::timeout, this, [this] { lerRestante(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { atualizarTotal(); });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { atualizarTotal(); });

    // ---- keys: the window sees them before its controls --------------------------------
    auto tecla = [this](const QKeySequence &k, std::function<void()> f) {
        auto *a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, std::move(f));
        addAction(a);
    };
    tecla(Qt::Key_F1, [this] { qv::mainwindow::AbrirAjuda(this); });
    tecla(Qt::Key_F3, [this] { escolherModo(Modo::Nome); });
    tecla(Qt::Key_F4, [this] { escolherModo(Modo::Codigo); });
    tecla(Qt::Key_F5, [this] { escolherModo(Modo::CodigoBarra); });
    tecla(Qt::Key_F6, [this] { escolherModo(Modo::Fornecedor); });
    tecla(Qt::Key_F7, [this] { escolherModo(Modo::Referencia); });
    tecla(Qt::Key_F8, [this] { escolherModo(Modo::Classe); });
    tecla(Qt::Key_F11, [this] { alternarPreco(false); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F11), [this] { alternarPreco(true); });
    tecla(Qt::Key_F2, [this] { reject(); });

    legenda(LBL_MODOVENDA, QStringLiteral("PREÇO VAREJO"), false);
    resize(1080, 600);
}

void TForm_consprod::aplicarColunas()
{
    using C = qv::db::ModelColumn;
    const QString dinheiro = QStringLiteral("#,##0.00");
    const QList<C> cols{
        {QStringLiteral("COD_PROD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false},
        {QStringLiteral("NOME_PROD"), QStringLiteral("NOME DO PRODUTO"), {}, false},
        {QStringLiteral("REF_PROD"), QStringLiteral("REFERÊNCIA"), {}, false},
        m_fantasia ? C{QStringLiteral("NOME_FAN"), QStringLiteral("FORNECEDOR(Fantasia)"), {}, false}
                   : C{QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR/FABRICANTE"), {}, false},
        {m_atacado ? QStringLiteral("PV_PRAZOAT_PROD") : QStringLiteral("PV_PRAZO_PROD"), QStringLiteral("A PRAZO"), dinheiro, false},
        {m_atacado ? QStringLiteral("PV_VISTAAT_PROD") : QStringLiteral("PV_VISTA_PROD"), QStringLiteral("A VISTA"), dinheiro, false},
        {QStringLiteral("CUST_PROD"), QStringLiteral("CUSTO"), dinheiro, false},
        {QStringLiteral("ESTOQ_PROD"), QStringLiteral("QTDE"), QStringLiteral("#,##0.###"), false},
        {m_atacado ? QStringLiteral("PROMOCAOAT") : QStringLiteral("PROMOCAO"), QStringLiteral("PROMOÇÃO"), dinheiro, false},
    };
    const bool col3 = !DBGrid1->isColumnHidden(3), col5 = !DBGrid1->isColumnHidden(5);
    const int ordem = m_proxy->sortColumn();
    const Qt::SortOrder sentido = m_proxy->sortOrder();
    m_modelo->setColumns(cols);
    m_proxy->atacado = m_atacado;
    DBGrid1->setColumnHidden(6, true);
    DBGrid1->setColumnHidden(3, !col3);
    DBGrid1->setColumnHidden(5, !col5);
    const int larguras[] = {60, 320, 110, 190, 85, 85, 80, 70, 90};
    for (int i = 0; i < 9; ++i)
        DBGrid1->setColumnWidth(i, larguras[i]);
    if (ordem >= 0)
        m_proxy->sort(ordem, sentido);
}

TForm_consprod::Modo TForm_consprod::modo() const
{
    if (RD_PESQCODIGO->isChecked())
        return Modo::Codigo;
    if (RD_PESQCODIGO_BAR->isChecked())
        return Modo::CodigoBarra;
    if (RD_PESQFORNEC->isChecked())
        return Modo::Fornecedor;
    if (RD_PESQREF->isChecked())
        return Modo::Referencia;
    if (RD_PESQCLAS->isChecked())
        return Modo::Classe;
    return Modo::Nome;
}

int TForm_consprod::total() const { return m_cds->isOpen() ? m_proxy->rowCount() : 0; }

void TForm_consprod::atualizarTotal() { LBL_TOTAL->setText(QString::number(total())); }

void TForm_consprod::limparBotoes(bool nome, bool codigo, bool barras, bool classe)
{
    if (nome)
        RD_PESQNOME->setChecked(false);
    if (codigo)
        RD_PESQCODIGO->setChecked(false);
    if (barras)
        RD_PESQCODIGO_BAR->setChecked(false);
    if (classe)
        RD_PESQCLAS->setChecked(false);
}

bool TForm_consprod::rodar(const std::function<void()> &busca)
{
    m_todos = false;
    if (m_restante)
        m_restante->stop(); // a new search: the rest of "Mostrar Todos" is no longer wanted
    CursorEspera espera;
    try {
        busca();
        return true;
    } catch (const qv::db::DbError &e) {
        m_cds->close();
        atualizarTotal();
        Messages::error(e.message(), this);
    }
    return false;
}

void TForm_consprod::depoisDeAbrir(bool ordemDoBanco)
{
    m_proxy->setSoEstoque(m_filtro);
    m_proxy->reavaliar();
    if (ordemDoBanco && (m_proxy->sortColumn() < 0 || (m_proxy->sortColumn() == 1 && m_proxy->sortOrder() == Qt::AscendingOrder)))
        m_proxy->sort(-1); // the rows arrive by name: sorting each packet again is wasted work
    else if (m_proxy->sortColumn() < 0)
        m_proxy->sort(1);
    atualizarTotal();
    if (m_proxy->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_proxy->index(0, 1));
}

void TForm_consprod::escolherModo(Modo m)
{
    if (Check_qparte->isChecked() && m != Modo::Nome)
        return; // the other modes are disabled in the any-part mode
    QRadioButton *alvo[] = {RD_PESQNOME, RD_PESQCODIGO, RD_PESQCODIGO_BAR, RD_PESQFORNEC, RD_PESQREF, RD_PESQCLAS};
    for (int i = 0; i < 6; ++i)
        alvo[i]->setChecked(i == int(m));
    auto comoCodigo = [this] {
        cmb_clas->setEnabled(false);
        CMB_CLASS_PESQ->setVisible(false);
        Edit1->setVisible(true);
        Edit1->setFocus();
    };
    switch (m) {
    case Modo::Nome:
        legenda(LBL_TITCOD, kTitNome, false);
        cmb_clas->setEnabled(false);
        cmb_clas->setCurrentIndex(-1);
        CMB_CLASS_PESQ->setVisible(false);
        Edit1->setVisible(true);
        Edit1->setFocus();
        Check_qparte->setEnabled(true);
        break;
    case Modo::Codigo:
        legenda(LBL_TITCOD, QStringLiteral("Digite o CÓDIGO e pressione ENTER"), true);
        comoCodigo();
        break;
    case Modo::CodigoBarra:
        legenda(LBL_TITCOD, QStringLiteral("Passe o Leitor na Etiqueta de Barras"), false);
        comoCodigo();
        break;
    case Modo::Fornecedor:
        legenda(LBL_TITCOD, QStringLiteral("Digite as inicias do Fornecedor/Fabricante"), false);
        comoCodigo();
        break;
    case Modo::Referencia:
        break; // no set-up of its own
    case Modo::Classe:
        cmb_clas->setEnabled(true);
        cmb_clas->setFocus();
        break;
    }
}

void TForm_consprod::prepararNomes()
{
    if (m_preparo)
        return;
    // once per picker; the structure is shared by the process, so later pickers find it read
    m_preparo = QThread::create([params = m_dm.CONEX.params()] {
        try {
            prepararQualquerParte(params);
        } catch (const std::exception &) {
            // the search itself reports what fails
        }
    });
    m_preparo->start();
}

void TForm_consprod::AtivarPesqPart()
{
    Edit1->setFocus();
    const bool on = Check_qparte->isChecked();
    if (on)
        prepararNomes();
    for (QRadioButton *rb : {RD_PESQCODIGO, RD_PESQREF, RD_PESQFORNEC, RD_PESQCODIGO_BAR, RD_PESQCLAS}) {
        rb->setEnabled(!on);
        if (on)
            rb->setChecked(false);
    }
    if (!on)
        escolherModo(Modo::Nome);
}

void TForm_consprod::Edit1Change()
{
    const Modo m = modo();
    const bool qparte = Check_qparte->isChecked();
    if (!qparte && (m == Modo::CodigoBarra || m == Modo::Codigo))
        return;
    const QString texto = Edit1->text();
    if (texto.trimmed().isEmpty()) {
        m_cds->close();
        atualizarTotal();
        return;
    }
    m_cds->close();
    m_filtro = false;
    rodar([&] {
        if (qparte) {
            limparBotoes(true, true, true, true);
            abrirQualquerParte(*m_cds, m_dm.CONEX, texto);
        } else {
            const Procedimento p = m == Modo::Referencia   ? Procedimento::Referencia
                                   : m == Modo::Fornecedor ? Procedimento::Fornecedor
                                   : m == Modo::Classe     ? Procedimento::Subclasse
                                                           : Procedimento::Nome;
            abrirProcedimento(*m_cds, m_dm.CONEX, p, texto, m_pacote);
        }
        m_filtro = Check_estoq->isChecked();
        depoisDeAbrir();
    });
}

void TForm_consprod::pesquisarCodigo()
{
    const QString texto = Edit1->text();
    if (texto.trimmed().isEmpty()) {
        m_cds->close();
        atualizarTotal();
        return;
    }
    bool achou = false;
    if (!rodar([&] {
            achou = abrirCodigo(*m_cds, m_dm.CONEX, texto);
            depoisDeAbrir();
        }))
        return;
    if (!achou)
        Messages::plain(QStringLiteral("Produto não encontrado com esse código"), this);
    atualizarTotal();
}

void TForm_consprod::PesqPorCodBarra()
{
    const QString texto = Edit1->text();
    if (texto.trimmed().isEmpty()) {
        m_cds->close();
        atualizarTotal();
        return;
    }
    bool achou = false;
    if (!rodar([&] {
            achou = abrirCodigoBarras(*m_cds, m_dm.CONEX, texto);
            depoisDeAbrir();
        }))
        return;
    if (!achou) {
        Messages::plain(QStringLiteral("NÃO existe Produto cadastrado com esse Código de Barras"), this);
        Edit1->setFocus();
    }
}

void TForm_consprod::PesquisarClick()
{
    limparBotoes(true, true, true, true);
    // the first screen at once, the rest read on between events (the list stays usable and
    // the count grows until every product is in)
    if (rodar([&] {
            abrirTodos(*m_cds, m_dm.CONEX);
            m_filtro = Check_estoq->isChecked();
            depoisDeAbrir(true);
        })
        && !m_cds->allFetched()) {
        m_todos = true;
        m_passoRestante = kPacoteTodos;
        m_restante->start();
    }
    m_pacote = kPacote;
}

bool TForm_consprod::completarLista()
{
    if (!m_todos || !m_cds->isOpen() || m_cds->allFetched())
        return true;
    m_restante->stop();
    CursorEspera espera;
    try {
        m_cds->fetchAll();
    } catch (const qv::db::DbError &e) {
        m_cds->close();
        atualizarTotal();
        Messages::error(e.message(), this);
        return false;
    }
    return true;
}

void TForm_consprod::lerRestante()
{
    if (!m_cds->isOpen() || m_cds->allFetched()) {
        m_restante->stop();
        return;
    }
    // each step holds the window about 15 ms whatever the machine and the rows: fixed packets
    // of 5,000 held it 160-290 ms at a time, and typing lagged
    QElapsedTimer relogio;
    relogio.start();
    try {
        m_cds->setPacketRecords(m_passoRestante);
        m_cds->fetchMore();
    } catch (const qv::db::DbError &e) {
        m_restante->stop();
        m_cds->close();
        atualizarTotal();
        Messages::error(e.message(), this);
        return;
    }
    const qint64 ms = std::max<qint64>(1, relogio.elapsed());
    m_passoRestante = int(std::clamp<qint64>(m_passoRestante * 15 / ms, 100, kPacoteTodosResto));
    if (m_cds->allFetched())
        m_restante->stop();
}

void TForm_consprod::cmb_clasSelect()
{
    const bool sub = cmb_clas->currentIndex() == 1;
    if (cmb_clas->currentIndex() < 0)
        return;
    Edit1->setVisible(false);
    CMB_CLASS_PESQ->setVisible(true);
    legenda(LBL_TITCOD, sub ? QStringLiteral("ESCOLHA A SUBCLASSE:") : QStringLiteral("ESCOLHA A CLASSE:"), false);
    CMB_CLASS_PESQ->clear();
    rodar([&] { CMB_CLASS_PESQ->addItems(itensClasse(m_dm.CONEX, sub)); });
    CMB_CLASS_PESQ->setCurrentIndex(-1);
    cmb_clas->setFocus();
}

void TForm_consprod::CMB_CLASS_PESQSelect()
{
    if (!RD_PESQCLAS->isChecked() || CMB_CLASS_PESQ->currentIndex() < 0)
        return;
    const QString codigo = codigoDoItem(CMB_CLASS_PESQ->currentText());
    const bool sub = cmb_clas->currentIndex() == 1;
    rodar([&] {
        abrirProcedimento(*m_cds, m_dm.CONEX, sub ? Procedimento::Subclasse : Procedimento::Classe, codigo,
                          kPacoteClasse);
        m_filtro = Check_estoq->isChecked();
        depoisDeAbrir();
    });
    m_pacote = kPacote;
}

void TForm_consprod::Check_estoqMouseUp()
{
    Edit1->setFocus();
    m_filtro = Check_estoq->isChecked();
    m_proxy->setSoEstoque(m_filtro);
    atualizarTotal();
}

void TForm_consprod::DBGrid1TitleClick(int coluna)
{
    m_proxy->sort(coluna, Qt::AscendingOrder);
    if (m_proxy->rowCount() > 0) {
        DBGrid1->setCurrentIndex(m_proxy->index(0, coluna));
        DBGrid1->scrollToTop();
    }
}

void TForm_consprod::UpDown2Click()
{
    m_fantasia = !m_fantasia;
    aplicarColunas();
}

void TForm_consprod::alternarPreco(bool comCtrl)
{
    m_atacado = !m_atacado;
    if (m_atacado)
        legenda(LBL_MODOVENDA, QStringLiteral("PREÇO ATACADO"), true);
    else
        legenda(LBL_MODOVENDA, QStringLiteral("PREÇO VAREJO"), false);
    aplicarColunas();
    if (comCtrl && m_cds->isOpen()) {
        const bool col3 = !DBGrid1->isColumnHidden(3);
        DBGrid1->setColumnHidden(3, col3);
        DBGrid1->setColumnHidden(5, !col3);
    }
}

void TForm_consprod::Label2DblClick()
{
    if (!LBL_TOTAL->isVisible()) {
        LBL_TOTAL->setVisible(true);
        LBL_TITTOTAL->setVisible(true);
        m_pacote = -1;
        Messages::plain(QStringLiteral("O sistema ativou a pesquisa com filtragem livre, para mostrar o Total Real de "
                                       "registros... Isso deve causar pesquisas mais lentas"),
                        this);
    } else {
        LBL_TOTAL->setVisible(false);
        LBL_TITTOTAL->setVisible(false);
        m_pacote = kPacoteLivre;
        Messages::plain(QStringLiteral("O sistema desativou a filtragem livre... máximo de dados a visualizar em tela "
                                       "será de 5000 registros. Esse método produz pesquisas mais rápidas"),
                        this);
    }
}

std::optional<ProdutoEscolhido> TForm_consprod::produtoDaLinha(int linha) const
{
    if (!m_cds->isOpen() || linha < 0 || linha >= m_proxy->rowCount())
        return std::nullopt;
    const int row = m_proxy->mapToSource(m_proxy->index(linha, 0)).row();
    auto v = [&](const char *campo) { return m_cds->valueAt(row, m_cds->fieldIndex(QLatin1String(campo))); };
    ProdutoEscolhido p;
    p.codigo = v("COD_PROD").toLongLong();
    p.codigoTexto = QString::number(p.codigo);
    p.nome = v("NOME_PROD").toString();
    p.custo = qv::db::toDecimal(v("CUST_PROD"));
    p.usaGrade = v("USA_GRADE").toString().trimmed();
    return p;
}

void TForm_consprod::escolher()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    const auto p = produtoDaLinha(atual.isValid() ? atual.row() : -1);
    if (!p)
        return; // nothing to hand on an empty or closed list
    const DestinoProduto &d = destinoProduto(m_estado.ModoPesquisa);
    switch (d.entrega) {
    case EntregaProduto::AntesDeFechar:
        if (m_receptor)
            m_receptor(*p);
        accept();
        return;
    case EntregaProduto::DepoisDeFechar: {
        accept();
        if (m_receptor)
            QMetaObject::invokeMethod(qApp, [r = m_receptor, p = *p] { r(p); }, Qt::QueuedConnection);
        return;
    }
    case EntregaProduto::Cadastro:
        if (!podeAcessarProdutos(m_estado)) {
            Messages::warning(qv::mainwindow::recusa::Produtos, this);
            return;
        }
        accept();
        if (m_receptor)
            m_receptor(*p);
        return;
    case EntregaProduto::CadastroModal:
        if (!podeAcessarProdutos(m_estado)) {
            Messages::warning(qv::mainwindow::recusa::Produtos, this);
            return;
        }
        abrirCadastro(*p);
        return;
    }
}

void TForm_consprod::abrirCadastro(const ProdutoEscolhido &p)
{
    {
        qv::stock::products::TForm_produtos cadastro(m_dm, m_estado, this);
        if (cadastro.abrir(clausulaJanelaCodigos(), parametrosJanelaCodigos(p.codigo))) {
            cadastro.BTN_LOC->setEnabled(false);
            m_dm.CDS_PRODUTOS.first();
            cadastro.carregarCampos();
            cadastro.exec();
        }
    }
    Edit1->setFocus();
    Edit1->setCursorPosition(Edit1->text().size());
}

void TForm_consprod::showEvent(QShowEvent *e)
{
    Check_estoq->setChecked(m_estado.PesqProdSoEstoque == 1);
    if (m_estado.PesqProdQualquerParte == 1) {
        Check_qparte->setChecked(true);
        AtivarPesqPart();
    }
    if (!Check_qparte->isChecked() && modo() == Modo::Nome)
        legenda(LBL_TITCOD, kTitNome, false);
    if (m_proxy->sortColumn() < 0 && !m_todos)
        m_proxy->sort(1);
    if (m_todos && m_cds->isOpen() && !m_cds->allFetched())
        m_restante->start();
    QDialog::showEvent(e);
    if (Edit1->isVisible())
        Edit1->setFocus();
}

void TForm_consprod::done(int r)
{
    m_estado.PesqProdSoEstoque = Check_estoq->isChecked() ? 1 : 0;
    m_estado.PesqProdQualquerParte = Check_qparte->isChecked() ? 1 : 0;
    QGuiApplication::restoreOverrideCursor();
    m_restante->stop(); // a kept picker reads the rest when it shows again
    QDialog::done(r);
}

bool TForm_consprod::eventFilter(QObject *o, QEvent *e)
{
    if (o == Label2 && e->type() == QEvent::MouseButtonDblClick) {
        Label2DblClick();
        return true;
    }
    if (o == Edit1 && e->type() == QEvent::FocusOut && !m_saindo && !Check_qparte->isChecked() &&
        modo() == Modo::CodigoBarra) {
        m_saindo = true;
        PesqPorCodBarra();
        m_saindo = false;
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == Edit1) {
        if (k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        if (enter) {
            if (!Check_qparte->isChecked() && modo() == Modo::Codigo)
                pesquisarCodigo();
            else if (!Check_qparte->isChecked() && modo() == Modo::CodigoBarra)
                DBGrid1->setFocus();
            return true; // Enter never reaches the dialog's default button
        }
    } else if (o == cmb_clas && enter) {
        CMB_CLASS_PESQ->setFocus();
        return true;
    } else if (o == CMB_CLASS_PESQ && enter) {
        DBGrid1->setFocus();
        return true;
    } else if (o == DBGrid1) {
        if (enter) {
            escolher();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---- rule 1: a picker kept by its caller ---------------------------------------------------

SeletorProdutos::SeletorProdutos(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QString chave,
                                 QWidget *pai)
    : m_dm(dm), m_estado(estado), m_chave(std::move(chave)), m_pai(pai)
{
}

SeletorProdutos::~SeletorProdutos() { delete m_picker.data(); }

int SeletorProdutos::abrir(AoEscolherProduto receber)
{
    if (!m_picker || m_estado.ModoPesquisa != m_chave) {
        delete m_picker.data();
        m_picker = new TForm_consprod(m_dm, m_estado, m_pai);
    }
    m_estado.ModoPesquisa = m_chave;
    m_picker->setReceptor(std::move(receber));
    return m_picker->exec();
}

void SeletorProdutos::chamadorFechou()
{
    if (m_estado.ModoPesquisa != m_chave)
        return;
    delete m_picker.data();
    m_estado.ModoPesquisa.clear();
}

// ---- registration ---------------------------------------------------------------------------

namespace {

bool pickerAberto()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TForm_consprod *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

void registrarJanelasSeletor(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_consprod"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_consprod w(c.dm, c.estado, c.pai);
        w.setReceptor(c.extras.value(QStringLiteral("aoEscolher")).value<AoEscolherProduto>());
        w.exec();
    });
    qv::stock::products::extensoes().localizar = [](qv::stock::products::TForm_produtos &cadastro) {
        if (pickerAberto()) {
            Messages::warning(QStringLiteral("Verifique se a área de Consulta já está aberta!"), &cadastro);
            return;
        }
        auto &estado = cadastro.estado();
        estado.ModoPesquisa = QStringLiteral("PRODUTOS");
        {
            TForm_consprod w(cadastro.dm(), estado, &cadastro);
            QPointer<qv::stock::products::TForm_produtos> alvo(&cadastro);
            w.setReceptor([alvo](const ProdutoEscolhido &p) {
                if (alvo)
                    alvo->abrir(clausulaJanelaCodigos(), parametrosJanelaCodigos(p.codigo));
            });
            w.exec();
        }
        if (estado.ModoPesquisa == QLatin1String("PRODUTOS"))
            estado.ModoPesquisa.clear();
    };
}

} // namespace qv::stock::picker
