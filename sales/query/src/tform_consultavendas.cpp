#include "qv/sales/query/tform_consultavendas.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::sales::query {

namespace {

// A list model upside down: row r shows the source's row n-1-r. Rows the source appends
// (packets read later) come in at the top; rows it reads in above its first (the list read
// from its other end) come in at the bottom, read as the grid scrolls down to them.
class ListaInvertida : public QAbstractTableModel
{
public:
    explicit ListaInvertida(qv::db::DatasetTableModel *fonte) : m_fonte(fonte)
    {
        connect(fonte, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(fonte, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(fonte, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex &, int de, int ate) {
            const int n = m_fonte->rowCount();
            beginInsertRows({}, n - de, n - de + (ate - de));
        });
        connect(fonte, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(fonte, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { beginResetModel(); });
        connect(fonte, &QAbstractItemModel::rowsRemoved, this, [this] { endResetModel(); });
        connect(fonte, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &a, const QModelIndex &b, const QList<int> &papeis) {
                    emit dataChanged(index(linha(b.row()), a.column()), index(linha(a.row()), b.column()), papeis);
                });
        connect(fonte, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }
    int linha(int outra) const { return m_fonte->rowCount() - 1 - outra; } // same both ways
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_fonte->rowCount(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_fonte->columnCount(); }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        return i.isValid() ? m_fonte->data(m_fonte->index(linha(i.row()), i.column()), papel) : QVariant();
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        return o == Qt::Horizontal ? m_fonte->headerData(secao, o, papel) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        return i.isValid() ? m_fonte->flags(m_fonte->index(linha(i.row()), i.column())) : Qt::NoItemFlags;
    }
    bool canFetchMore(const QModelIndex &p) const override
    {
        const qv::db::ClientDataset *cds = m_fonte->dataset();
        return !p.isValid() && cds && cds->isOpen() && cds->readingFromEnd() && !cds->allFetched();
    }
    void fetchMore(const QModelIndex &p) override
    {
        if (!canFetchMore(p))
            return;
        try {
            m_fonte->dataset()->fetchMore();
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message());
        }
    }

private:
    qv::db::DatasetTableModel *m_fonte;
};

} // namespace

TForm_consultavendas::TForm_consultavendas(qv::db::Connection &con, QString origem, EscolhaVenda aoEscolher,
                                           QWidget *parent)
    : QDialog(parent), m_con(con), m_origem(std::move(origem)), m_aoEscolher(std::move(aoEscolher))
{
    setObjectName(QStringLiteral("TForm_consultavendas"));
    setWindowTitle(kCaptionConsultaVendas);
    resize(900, 560);
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("PESQUIAR POR:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(camposConsulta());
    topo->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setMinimumWidth(260);
    topo->addWidget(Edit1);
    DateEdit1 = new QLineEdit(this);
    DateEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    DateEdit1->setMaximumWidth(110);
    DateEdit1->hide();
    topo->addWidget(DateEdit1);
    LBL_DICA = new QLabel(QStringLiteral(" ( Digite e Tecle Enter )"), this);
    topo->addWidget(LBL_DICA);
    Button1 = new QPushButton(QStringLiteral("&Consultar"), this);
    Pesquisar = new QPushButton(QStringLiteral("Mostrar Todos (F10)"), this);
    topo->addWidget(Button1);
    topo->addWidget(Pesquisar);
    topo->addStretch();
    raiz->addLayout(topo);

    DBGrid1 = new QTableView(this);
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&m_cds);
    m_modelo->addColumn(QStringLiteral("AUTOCOD_VEN"), QStringLiteral("VENDA"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("N_PED_VEN"), QStringLiteral("PEDIDO"), QStringLiteral("#000000"), false);
    m_modelo->addColumn(QStringLiteral("DATA_VEN"), QStringLiteral("DATA"), QStringLiteral("dd/MM/yyyy"), false);
    m_modelo->addColumn(QStringLiteral("TIPO_VEN"), QStringLiteral("TIPO"), {}, false);
    m_modelo->addColumn(QStringLiteral("CODCLI_VEN"), QStringLiteral("CÓD. CLIENTE"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("NOMECLI_VEN"), QStringLiteral("NOME DO CLIENTE"), {}, false);
    m_modelo->addColumn(QStringLiteral("VLR_TOTAL_VEN"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("MEIO_PAGTO_VEN"), QStringLiteral("MEIO PAGTO"), {}, false);
    m_invertida = std::make_unique<ListaInvertida>(m_modelo.get());
    DBGrid1->setModel(m_modelo.get());
    seguirGrade();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(5, 300);
    DBGrid1->setColumnWidth(6, DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999,99")) + 24);
    DBGrid1->installEventFilter(this);
    Edit1->installEventFilter(this);
    DateEdit1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    DBNavigator1 = new qv::db::NavegadorDataset(&m_cds, this, QStringLiteral("DBNavigator1"));
    raiz->addWidget(DBNavigator1);
    // the buttons move along the list as shown, also when it shows the newest-first read upside down
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = DBNavigator1->botao(qv::db::NavegadorDataset::Passo(i));
        disconnect(b, &QPushButton::clicked, DBNavigator1, nullptr);
        connect(b, &QPushButton::clicked, this, [this, i] { moverNavegador(i); });
    }
    DBNavigator1->aoMover = [this] { mostrarAtual(); };
    connect(&m_cds, &qv::db::ClientDataset::currentChanged, this, [this] { ajustarNavegador(); });
    connect(&m_cds, &qv::db::ClientDataset::rowsFetched, this, [this] { ajustarNavegador(); });
    connect(&m_cds, &qv::db::ClientDataset::datasetReset, this, [this] { ajustarNavegador(); });
    m_restante = new QTimer(this);
    m_restante->setInterval(0);
    connect(m_restante, &QTimer::timeout, this, [this] { lerRestante(); });

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Pesquisar, &QPushButton::clicked, this, [this] { PesquisarClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            m_cds.setRecNo(linhaDaLista(i.row()) + 1);
        DBGrid1DblClick();
    });
    connect(m_modelo.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(linhaDaVista(row), 0));
    });
    Edit1->setFocus();
}

TForm_consultavendas::~TForm_consultavendas()
{
    m_restante->stop();
    DBGrid1->setModel(nullptr);
}

bool TForm_consultavendas::lendoRestante() const { return m_restante->isActive(); }

int TForm_consultavendas::linhaDaVista(int linhaLista) const
{
    return m_doFim ? m_cds.recordCount() - 1 - linhaLista : linhaLista;
}

int TForm_consultavendas::linhaDaLista(int linhaVista) const
{
    return m_doFim ? m_cds.recordCount() - 1 - linhaVista : linhaVista;
}

void TForm_consultavendas::usarLista(bool doFim)
{
    m_restante->stop();
    if (doFim == m_doFim)
        return;
    m_doFim = doFim;
    DBGrid1->setModel(doFim ? static_cast<QAbstractItemModel *>(m_invertida.get()) : m_modelo.get());
    DBGrid1->setColumnWidth(5, 300);
    DBGrid1->setColumnWidth(6, DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999,99")) + 24);
    seguirGrade();
}

void TForm_consultavendas::seguirGrade()
{
    // the row the operator picks in the grid is the list's current one (the navigator goes on from it)
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid() && m_cds.isOpen() && !m_cds.isEmpty() && linhaDaLista(i.row()) != m_cds.recNo() - 1)
            m_cds.setRecNo(linhaDaLista(i.row()) + 1);
    });
}

void TForm_consultavendas::mostrarAtual()
{
    if (m_cds.isOpen() && !m_cds.isEmpty())
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(linhaDaVista(m_cds.recNo() - 1), 0));
}

void TForm_consultavendas::lerRestante()
{
    if (!m_cds.isOpen() || m_cds.allFetched() || m_cds.readingFromEnd()) {
        m_restante->stop();
        return;
    }
    // the older sales come in above: the rows on screen stay where they are
    QScrollBar *barra = DBGrid1->verticalScrollBar();
    const int antes = barra->value();
    int lidas = 0;
    try {
        lidas = m_cds.fetchMore();
    } catch (const qv::db::DbError &e) {
        m_restante->stop();
        m_cds.close();
        Messages::error(e.message(), this);
        return;
    }
    barra->setValue(antes + lidas);
    if (m_cds.allFetched())
        m_restante->stop();
}

void TForm_consultavendas::moverNavegador(int passo)
{
    using P = qv::db::NavegadorDataset::Passo;
    // shown upside down, the first row on screen is the list's last one
    const P p = m_doFim ? P(3 - passo) : P(passo);
    // the list's other end is read from there (the oldest sales at once); the sales between
    // come in as the grid scrolls to them, or between events once back at the newest
    m_restante->stop();
    try {
        DBNavigator1->mover(p);
    } catch (const qv::db::DbError &e) {
        m_cds.close();
        Messages::error(e.message(), this);
        return;
    }
    if (m_doFim && !m_cds.allFetched() && !m_cds.readingFromEnd())
        m_restante->start();
    ajustarNavegador();
}

void TForm_consultavendas::ajustarNavegador()
{
    DBNavigator1->atualizar();
    if (!m_doFim)
        return;
    using P = qv::db::NavegadorDataset::Passo;
    const bool subir = DBNavigator1->botao(P::Proximo)->isEnabled();
    const bool descer = DBNavigator1->botao(P::Primeiro)->isEnabled();
    DBNavigator1->botao(P::Primeiro)->setEnabled(subir);
    DBNavigator1->botao(P::Anterior)->setEnabled(subir);
    DBNavigator1->botao(P::Proximo)->setEnabled(descer);
    DBNavigator1->botao(P::Ultimo)->setEnabled(descer);
}

CampoConsulta TForm_consultavendas::campo() const { return CampoConsulta(qMax(0, ComboBox1->currentIndex())); }

void TForm_consultavendas::ComboBox1Change()
{
    const bool data = campo() == CampoConsulta::DataVenda;
    Edit1->setVisible(!data);
    DateEdit1->setVisible(data);
    if (data && qv::parseDate(DateEdit1->text()) == std::nullopt)
        DateEdit1->setText(qv::formatDate(QDate::currentDate()));
    (data ? DateEdit1 : Edit1)->setFocus();
}

bool TForm_consultavendas::Button1Click()
{
    const CampoConsulta c = campo();
    const QDate data = qv::parseDate(DateEdit1->text()).value_or(QDate());
    if (c == CampoConsulta::DataVenda && !data.isValid()) {
        Messages::warning(QStringLiteral("Informe a data como dd/mm/aaaa."), this);
        DateEdit1->setFocus();
        return false;
    }
    // read as "Mostrar Todos" reads: the newest first, shown at once, the rest between events
    usarLista(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = consultarVendas(m_cds, m_con, c, Edit1->text(), data, pacoteTodos);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (ok) {
        mostrarAtual();
        DBGrid1->scrollToBottom();
        if (!m_cds.allFetched())
            m_restante->start();
    }
    return ok;
}

void TForm_consultavendas::PesquisarClick()
{
    Messages::info(kAvisoMostrarTodos, this);
    usarLista(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        mostrarTodasDoFim(m_cds, m_con, pacoteTodos);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    mostrarAtual();
    DBGrid1->scrollToBottom();
    if (!m_cds.allFetched())
        m_restante->start();
}

void TForm_consultavendas::DBGrid1DblClick()
{
    if (m_origem == QLatin1String("VENDA_BALCAO") && m_cds.isOpen() && !m_cds.isEmpty() && m_aoEscolher) {
        const int venda = m_cds.value(QStringLiteral("AUTOCOD_VEN")).toInt();
        accept();
        m_aoEscolher(venda);
        return;
    }
    reject();
}

void TForm_consultavendas::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1:
        if (abrirAjuda)
            abrirAjuda();
        return;
    case Qt::Key_F2:
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F10:
        PesquisarClick();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool TForm_consultavendas::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == Edit1 || o == DateEdit1) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Button1Click();
                return true;
            }
            if (k->key() == Qt::Key_Down) {
                DBGrid1->setFocus();
                return true;
            }
        } else if (o == DBGrid1) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                const QModelIndex i = DBGrid1->currentIndex();
                if (i.isValid())
                    m_cds.setRecNo(linhaDaLista(i.row()) + 1);
                DBGrid1DblClick();
                return true;
            }
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
                return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void registrarJanelasConsulta(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_consultavendas"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_consultavendas w(c.dm.CONEX, c.estado.OrigemConsultaVendas,
                               c.extras.value(QStringLiteral("aoEscolher")).value<EscolhaVenda>(), c.pai);
        QWidget *pai = c.pai;
        w.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        w.exec();
    });
}

} // namespace qv::sales::query
