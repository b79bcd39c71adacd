#include "qv/stock/purchasequery/tform_rescompra.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/purchasequery/consultacompras.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::purchasequery {

namespace {

const char *const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

QTableView *lista(QWidget *pai, const QString &nome, QAbstractItemModel *modelo)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

QDateEdit *campoData(QWidget *pai, const QString &nome)
{
    auto *d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

TFORM_RESCOMPRA::TFORM_RESCOMPRA(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QString razao,
                                 QWidget *parent)
    : QDialog(parent), m_con(con), m_ctx(std::move(ctx)), m_razao(std::move(razao))
{
    setObjectName(QStringLiteral("TFORM_RESCOMPRA"));
    setWindowTitle(QStringLiteral("QUORVEL - RESUMO DE COMPRAS"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("RESUMO DAS COMPRAS"), this);
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 4);
    titulo->setFont(ft);
    raiz->addWidget(titulo);

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Pesqusiar por Período:"), this), 0, 0);
    auto *periodo = new QHBoxLayout;
    DateEdit1 = campoData(this, QStringLiteral("DateEdit1"));
    DateEdit2 = campoData(this, QStringLiteral("DateEdit2"));
    periodo->addWidget(DateEdit1);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(DateEdit2);
    filtros->addLayout(periodo, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("ou Pesquisar por mês:"), this), 0, 1);
    auto *mes = new QHBoxLayout;
    CMB_MES = new QComboBox(this);
    CMB_MES->setObjectName(QStringLiteral("CMB_MES"));
    for (const char *m : kMeses)
        CMB_MES->addItem(QString::fromUtf8(m));
    CMB_MES->setCurrentIndex(-1);
    mes->addWidget(CMB_MES);
    Ed_ano = new QLineEdit(this);
    Ed_ano->setObjectName(QStringLiteral("Ed_ano"));
    Ed_ano->setValidator(new QIntValidator(1900, 2999, Ed_ano));
    Ed_ano->setMaximumWidth(60);
    mes->addWidget(Ed_ano);
    auto *setas = new QVBoxLayout;
    setas->setSpacing(0);
    auto *mais = new QToolButton(this);
    mais->setArrowType(Qt::UpArrow);
    mais->setObjectName(QStringLiteral("UpDown3_mais"));
    auto *menos = new QToolButton(this);
    menos->setArrowType(Qt::DownArrow);
    menos->setObjectName(QStringLiteral("UpDown3_menos"));
    for (auto *b : {mais, menos}) {
        b->setFixedSize(20, 13);
        setas->addWidget(b);
    }
    mes->addLayout(setas);
    filtros->addLayout(mes, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Meio de Pagamento"), this), 0, 2);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Todos"), QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), QStringLiteral("Duplicata"),
                         QStringLiteral("Cartão"), QStringLiteral("Promissórias")});
    filtros->addWidget(ComboBox1, 1, 2);
    auto *cond = new QGroupBox(QStringLiteral("Condição de Pagamento"), this);
    auto *cl = new QHBoxLayout(cond);
    RBTodas = new QRadioButton(QStringLiteral("Todas"), cond);
    RBPrazo = new QRadioButton(QStringLiteral("Somente a prazo"), cond);
    RBVista = new QRadioButton(QStringLiteral("Somente à vista"), cond);
    auto *grupo = new QButtonGroup(cond);
    for (auto *rb : {RBTodas, RBPrazo, RBVista}) {
        cl->addWidget(rb);
        grupo->addButton(rb);
    }
    RBTodas->setChecked(true);
    filtros->addWidget(cond, 0, 3, 2, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Fornecedor"), this), 0, 4);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(220);
    filtros->addWidget(ComboBox2, 1, 4);
    Button1 = new QPushButton(QStringLiteral("Consultar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    filtros->addWidget(Button1, 1, 5);
    filtros->setColumnStretch(4, 1);
    raiz->addLayout(filtros);

    m_modeloRes = new qv::db::DatasetTableModel(&m_res, this);
    struct C { const char *campo, *titulo, *mascara; int largura; };
    static const C colunas[] = {{"CODFOR_COM", "CÓD.", "#00000", 60},
                                {"NOMFOR_COM", "NOME DO FORNECEDOR/FABRICANTE", "", 300},
                                {"DATAC_COM", "DATA", "dd/MM/yy", 75},
                                {"FORMPG_COM", "CONDIÇÃO", "", 85},
                                {"MEIO_PAGTO_COM", "MEIO PAGTO", "", 100},
                                {"N_NF_COM", "Nota Fiscal", "", 85},
                                {"FRETE_IND", "%", "#,##0.00", 55},
                                {"FRETE_VLR", "Frete", "#,##0.00", 80},
                                {"TOTAL_COM", "VLR. TOTAL", "#,##0.00", 105},
                                {"N_PARC_COM", "Nº PARC", "", 60}};
    for (const C &c : colunas)
        m_modeloRes->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), QString::fromLatin1(c.mascara), false);
    m_proxyRes = new QSortFilterProxyModel(this);
    m_proxyRes->setSourceModel(m_modeloRes);
    m_proxyRes->setSortRole(Qt::EditRole);
    DBGrid1 = lista(this, QStringLiteral("DBGrid1"), m_proxyRes);
    for (int i = 0; i < int(std::size(colunas)); ++i)
        DBGrid1->setColumnWidth(i, colunas[i].largura);
    DBGrid1->setColumnHidden(int(std::size(colunas)) - 1, true); // "Nº PARC"
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 3);

    auto *totais = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    totais->addWidget(Button2);
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("TOTAL....:"), this));
    Edit_total = new QLineEdit(QStringLiteral("R$ 0,00"), this);
    Edit_total->setObjectName(QStringLiteral("Edit_total"));
    Edit_total->setReadOnly(true);
    Edit_total->setAlignment(Qt::AlignRight);
    Edit_total->setFixedWidth(170);
    totais->addWidget(Edit_total);
    raiz->addLayout(totais);

    auto *prod = new QGroupBox(QStringLiteral("PRODUTOS"), this);
    auto *pl = new QVBoxLayout(prod);
    pl->addWidget(new QLabel(QStringLiteral("Click em um dos resumo listado acima e \nobtenha abaixo os produtos comprados."), prod));
    m_modeloProd = new qv::db::DatasetTableModel(&m_prod, this);
    m_modeloProd->addColumn(QStringLiteral("CODPROD_CD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modeloProd->addColumn(QStringLiteral("NOMEPROD_CD"), QStringLiteral("DESCRIÇÃO DO PRODUTO"), QString(), false);
    m_modeloProd->addColumn(QStringLiteral("QT_CD"), QStringLiteral("QUANT"), QStringLiteral("#,##0.###"), false);
    m_modeloProd->addColumn(QStringLiteral("CUSTF_CD"), QStringLiteral("VLR UNIT"), QStringLiteral("#,##0.00"), false);
    m_proxyProd = new QSortFilterProxyModel(this);
    m_proxyProd->setSourceModel(m_modeloProd);
    m_proxyProd->setSortRole(Qt::EditRole);
    DBGrid2 = lista(prod, QStringLiteral("DBGrid2"), m_proxyProd);
    const int lp[] = {80, 480, 90, 100};
    for (int i = 0; i < 4; ++i)
        DBGrid2->setColumnWidth(i, lp[i]);
    DBGrid2->installEventFilter(this);
    pl->addWidget(DBGrid2);
    raiz->addWidget(prod, 2);
    resize(1200, 640);

    // "Todos" first, then the suppliers by name; the code rides with each name
    ComboBox2->addItem(QStringLiteral("Todos"));
    try {
        for (const auto &[codigo, nome] : fornecedoresResumo(m_con))
            ComboBox2->addItem(nome, codigo);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    ComboBox2->setCurrentIndex(0);

    connect(Button1, &QPushButton::clicked, this, &TFORM_RESCOMPRA::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFORM_RESCOMPRA::Button2Click);
    connect(CMB_MES, &QComboBox::activated, this, &TFORM_RESCOMPRA::CMB_MESSelect);
    connect(mais, &QToolButton::clicked, this, [this] { UpDown3Click(1); });
    connect(menos, &QToolButton::clicked, this, [this] { UpDown3Click(-1); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { mostrarProdutos(i.isValid() ? m_proxyRes->mapToSource(i).row() : -1); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { m_proxyRes->sort(col, Qt::AscendingOrder); });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { m_proxyProd->sort(col, Qt::AscendingOrder); });
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this,
                &TFORM_RESCOMPRA::ExportarparaoExcel1Click);
        menu.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &QDialog::reject);
}

void TFORM_RESCOMPRA::Button1Click()
{
    Edit_total->setText(QStringLiteral("R$ 0,00"));
    FiltroResumo f;
    f.de = DateEdit1->date();
    f.ate = DateEdit2->date();
    f.meio = ComboBox1->currentText();
    f.condicao = RBPrazo->isChecked() ? CondicaoResumo::APrazo
                 : RBVista->isChecked() ? CondicaoResumo::AVista
                                        : CondicaoResumo::Todas;
    if (ComboBox2->currentIndex() > 0)
        f.fornecedor = ComboBox2->currentData().toLongLong();
    m_prod.close();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DBGrid1->setUpdatesEnabled(false);
    try {
        abrirResumo(m_res, m_con, f);
    } catch (const qv::db::DbError &e) {
        DBGrid1->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    m_proxyRes->sort(-1);
    DBGrid1->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    Edit_total->setText(textoTotal(totalCompras(m_res)));
}

void TFORM_RESCOMPRA::mostrarProdutos(int linha)
{
    if (linha < 0 || !m_res.isOpen() || linha >= m_res.recordCount())
        return;
    m_res.setRecNo(linha + 1);
    try {
        abrirProdutosCompra(m_prod, m_con, m_res.value(QStringLiteral("AUTOCOD_COM")).toLongLong());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    m_proxyProd->sort(-1);
}

int TFORM_RESCOMPRA::anoOuAtual()
{
    if (Ed_ano->text().trimmed().isEmpty())
        Ed_ano->setText(QString::number(QDate::currentDate().year()));
    return Ed_ano->text().toInt();
}

void TFORM_RESCOMPRA::CMB_MESSelect(int indice)
{
    CMB_MES->setCurrentIndex(indice);
    if (indice < 0)
        return;
    const auto p = periodoDoMes(indice + 1, anoOuAtual());
    DateEdit1->setDate(p.first);
    DateEdit2->setDate(p.second);
    Button1Click();
}

void TFORM_RESCOMPRA::UpDown3Click(int passo)
{
    if (Ed_ano->text().trimmed().isEmpty()) {
        anoOuAtual(); // an empty year becomes the current one, without a step
    } else {
        Ed_ano->setText(QString::number(qBound(1900, Ed_ano->text().toInt() + passo, 2999)));
    }
    if (CMB_MES->currentIndex() >= 0) {
        const auto p = periodoDoMes(CMB_MES->currentIndex() + 1, Ed_ano->text().toInt());
        DateEdit1->setDate(p.first);
        DateEdit2->setDate(p.second);
    }
}

void TFORM_RESCOMPRA::Button2Click()
{
    if (!m_res.isOpen())
        Button1Click();
    if (!m_res.isOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CabecalhoResumo c;
    c.empresa = m_ctx.empresa;
    c.razao = m_razao;
    c.meio = ComboBox1->currentText();
    c.total = Edit_total->text();
    c.condicao = textoCondicao(RBPrazo->isChecked() ? CondicaoResumo::APrazo
                               : RBVista->isChecked() ? CondicaoResumo::AVista
                                                      : CondicaoResumo::Todas);
    c.periodo1 = DateEdit1->text();
    c.periodo2 = DateEdit2->text();
    auto r = QRP_RESUMOCOMPRAS(m_res, c);
    r->setPrinterName(m_ctx.impRelatorio);
    QApplication::restoreOverrideCursor();
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), kTituloResumoImpresso);
}

QList<int> TFORM_RESCOMPRA::ordem() const
{
    QList<int> o;
    for (int i = 0; i < m_proxyRes->rowCount(); ++i)
        o.append(m_proxyRes->mapToSource(m_proxyRes->index(i, 0)).row());
    return o;
}

void TFORM_RESCOMPRA::ExportarparaoExcel1Click()
{
    if (!m_res.isOpen() || !m_ctx.exportarExcel)
        return;
    m_ctx.exportarExcel(*m_modeloRes,
                        QStringLiteral("Resumo de Compras - Período: ") + DateEdit1->text() + QStringLiteral(" e ")
                            + DateEdit2->text(),
                        ordem());
}

bool TFORM_RESCOMPRA::eventFilter(QObject *o, QEvent *e)
{
    if ((o == DBGrid1 || o == DBGrid2) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // the lists only read
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::stock::purchasequery
