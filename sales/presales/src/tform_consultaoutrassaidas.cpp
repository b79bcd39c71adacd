#include "qv/sales/presales/tform_consultaoutrassaidas.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::sales::presales {

namespace {

// The transfers header grid: selected cells light yellow, every text black.
class DelegadoAmarelo : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyleOptionViewItem op(o);
        op.palette.setColor(QPalette::Highlight, QColor(255, 255, 128));
        op.palette.setColor(QPalette::HighlightedText, Qt::black);
        op.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(p, op, i);
    }
};

QTableView *grade(QWidget *pai, qv::db::DatasetTableModel *m)
{
    auto *g = new QTableView(pai);
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

QDateEdit *campoData(QWidget *pai, const QDate &d)
{
    auto *e = new QDateEdit(d, pai);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

} // namespace

TForm_ConsultaOutrasSaidas::TForm_ConsultaOutrasSaidas(qv::db::Connection &c, QWidget *parent)
    : QDialog(parent), m_con(c)
{
    setObjectName(QStringLiteral("TForm_ConsultaOutrasSaidas"));
    setWindowTitle(QStringLiteral("QUORVEL - Consulta Outras Saídas"));
    resize(900, 620);
    auto cabecalho = [](qv::db::ClientDataset *ds, bool devol) {
        auto m = std::make_unique<qv::db::DatasetTableModel>(ds);
        if (!devol)
            m->addColumn(QStringLiteral("CODCLI_VEN"), QStringLiteral("CÓD."), QStringLiteral("#00000"), false);
        m->addColumn(QStringLiteral("NOME_CLI"), devol ? QStringLiteral("Devolvido Para:") : QStringLiteral("Transferido para"),
                     {}, false);
        if (!devol)
            m->addColumn(QStringLiteral("AUTOCOD_VEN"), QStringLiteral("Nº"), QStringLiteral("#000000"), false);
        m->addColumn(QStringLiteral("DATA_VEN"), QStringLiteral("DATA"), QStringLiteral("dd/MM/yyyy"), false);
        m->addColumn(QStringLiteral("HORA_VEN"), QStringLiteral("HORA"), {}, false);
        m->addColumn(QStringLiteral("VLR_TOTAL_VEN"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"), false);
        return m;
    };
    auto prods = [](qv::db::ClientDataset *ds) {
        auto m = std::make_unique<qv::db::DatasetTableModel>(ds);
        m->addColumn(QStringLiteral("CODPROD_VD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
        m->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("DESCRIÇÃO"), {}, false);
        m->addColumn(QStringLiteral("QT_VD"), QStringLiteral("QUANT"), QStringLiteral("#,##0.###"), false);
        m->addColumn(QStringLiteral("VLR_VD"), QStringLiteral("PREÇO"), QStringLiteral("#,##0.00"), false);
        m->addColumn(QStringLiteral("TOTAL_VD"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"), false);
        return m;
    };
    m_mTransf = cabecalho(&m_transf, false);
    m_mDevol = cabecalho(&m_devol, true);
    m_mProdTransf = prods(&m_prodTransf);
    m_mProdDevol = prods(&m_prodDevol);

    auto *raiz = new QVBoxLayout(this);
    paineis = new QStackedWidget(this);
    Panel_Transf = montarPainel(TipoSaida::Transferencia);
    Panel_Devol = montarPainel(TipoSaida::Devolucao);
    paineis->addWidget(Panel_Transf);
    paineis->addWidget(Panel_Devol);
    raiz->addWidget(paineis, 1);

    BTN_Relatorio = new QPushButton(QStringLiteral("Relatorio"), Panel_Transf);
    BTN_Relatorio->setObjectName(QStringLiteral("BTN_Relatorio"));
    PopupRelatorio = new QMenu(this);
    PopupRelatorio->addAction(QStringLiteral("***** OPÇÕES DE RELATÓRIO *****"))->setEnabled(false);
    PopupRelatorio->addAction(QStringLiteral("Imprimir a Transferencia Selecionada"), this, [this] { imprimirSelecionada(); });
    PopupRelatorio->addAction(QStringLiteral("Imprimir Toda as Transferências"), this, [this] { imprimirTodas(); });
    BTN_Relatorio->setMenu(PopupRelatorio);
    static_cast<QBoxLayout *>(Panel_Transf->layout())->insertWidget(1, BTN_Relatorio, 0, Qt::AlignRight);
    BTN_Relatorio->hide();
    DBGrid_Transf->setItemDelegate(new DelegadoAmarelo(DBGrid_Transf));
    // opening always shows the transfers panel
    paineis->setCurrentWidget(Panel_Transf);
}

TForm_ConsultaOutrasSaidas::~TForm_ConsultaOutrasSaidas()
{
    for (QTableView *g : {DBGrid_Transf, DBGrid_ProdTransf, DBGrid_Devol, DBGrid_ProdDevol})
        g->setModel(nullptr);
}

QFrame *TForm_ConsultaOutrasSaidas::montarPainel(TipoSaida t)
{
    const bool transf = t == TipoSaida::Transferencia;
    auto *p = new QFrame(this);
    p->setObjectName(transf ? QStringLiteral("Panel_Transf") : QStringLiteral("Panel_Devol"));
    auto *v = new QVBoxLayout(p);
    auto *titulo = new QLabel(transf ? QStringLiteral("Consultar Transferências para Filiais")
                                     : QStringLiteral("Consultar Devoluções de Mercadorias para Fábricas"), p);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    v->addWidget(titulo);
    auto *linha = new QHBoxLayout;
    const QDate hoje = QDate::currentDate();
    QDateEdit *ini = campoData(p, QDate(hoje.year(), hoje.month(), 1));
    QDateEdit *fim = campoData(p, hoje);
    auto *consultar = new QPushButton(QStringLiteral("Consultar"), p);
    linha->addWidget(new QLabel(QStringLiteral("Período de:"), p));
    linha->addWidget(ini);
    linha->addWidget(new QLabel(QStringLiteral("até"), p));
    linha->addWidget(fim);
    linha->addWidget(consultar);
    linha->addStretch();
    v->addLayout(linha);
    auto *mCab = transf ? m_mTransf.get() : m_mDevol.get();
    auto *mProd = transf ? m_mProdTransf.get() : m_mProdDevol.get();
    QTableView *gCab = grade(p, mCab);
    QTableView *gProd = grade(p, mProd);
    gProd->setColumnWidth(1, 380);
    v->addWidget(new QLabel(transf ? QStringLiteral("Transferido para") : QStringLiteral("Devolvido Para:"), p));
    v->addWidget(gCab, 3);
    v->addWidget(new QLabel(QStringLiteral("Produtos"), p));
    v->addWidget(gProd, 2);
    v->addWidget(new QLabel(QStringLiteral("Botão Direito na Grade: Exporta para Excel"), p));
    if (transf) {
        DT_IniTransf = ini;
        DT_FimTransf = fim;
        BTN_ConsultarTransf = consultar;
        DBGrid_Transf = gCab;
        DBGrid_ProdTransf = gProd;
        gCab->setColumnWidth(1, 300);
        connect(consultar, &QPushButton::clicked, this, [this] { BTN_ConsultarTransfClick(); });
    } else {
        DT_IniDevol = ini;
        DT_FimDevol = fim;
        BTN_ConsultarDevol = consultar;
        DBGrid_Devol = gCab;
        DBGrid_ProdDevol = gProd;
        gCab->setColumnWidth(0, 340);
        connect(consultar, &QPushButton::clicked, this, [this] { BTN_ConsultarDevolClick(); });
    }
    connect(gCab->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, t](const QModelIndex &i) { produtosDaLinha(t, i.row()); });
    auto menu = [this, t](QTableView *g, const QString &texto, bool cab) {
        auto *m = new QMenu(g);
        m->addAction(texto, this, [this, t, cab] { cab ? exportarCabecalho(t) : exportarProdutos(t); });
        connect(g, &QWidget::customContextMenuRequested, g, [g, m](const QPoint &pt) {
            m->popup(g->viewport()->mapToGlobal(pt));
        });
    };
    menu(gCab, QStringLiteral("Exportar pra Excel"), true);
    menu(gProd, QStringLiteral("Exportar para Excel"), false);
    return p;
}

void TForm_ConsultaOutrasSaidas::mostrarDevolucoes() { paineis->setCurrentWidget(Panel_Devol); }

TipoSaida TForm_ConsultaOutrasSaidas::painel() const
{
    return paineis->currentWidget() == Panel_Devol ? TipoSaida::Devolucao : TipoSaida::Transferencia;
}

void TForm_ConsultaOutrasSaidas::consultar(TipoSaida t)
{
    const bool transf = t == TipoSaida::Transferencia;
    const QDate de = (transf ? DT_IniTransf : DT_IniDevol)->date();
    const QDate ate = (transf ? DT_FimTransf : DT_FimDevol)->date();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        produtos(t).close();
        abrirSaidas(saidas(t), m_con, t, de, ate);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    QTableView *g = transf ? DBGrid_Transf : DBGrid_Devol;
    if (!saidas(t).isEmpty())
        g->setCurrentIndex(g->model()->index(0, 0));
}

void TForm_ConsultaOutrasSaidas::BTN_ConsultarTransfClick() { consultar(TipoSaida::Transferencia); }
void TForm_ConsultaOutrasSaidas::BTN_ConsultarDevolClick() { consultar(TipoSaida::Devolucao); }

void TForm_ConsultaOutrasSaidas::produtosDaLinha(TipoSaida t, int linha)
{
    auto &cab = saidas(t);
    if (!cab.isOpen() || linha < 0 || linha >= cab.recordCount())
        return;
    cab.setRecNo(linha + 1);
    try {
        abrirProdutosSaida(produtos(t), m_con, cab.value(QStringLiteral("AUTOCOD_VEN")).toInt());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm_ConsultaOutrasSaidas::exportarCabecalho(TipoSaida t)
{
    const bool transf = t == TipoSaida::Transferencia;
    if (!saidas(t).isOpen() || !exportarExcel)
        return;
    exportarExcel(transf ? *m_mTransf : *m_mDevol,
                  tituloExportacao(t, (transf ? DT_IniTransf : DT_IniDevol)->date(), (transf ? DT_FimTransf : DT_FimDevol)->date()));
}

void TForm_ConsultaOutrasSaidas::exportarProdutos(TipoSaida t)
{
    const bool transf = t == TipoSaida::Transferencia;
    if (!produtos(t).isOpen() || !exportarExcel)
        return;
    exportarExcel(transf ? *m_mProdTransf : *m_mProdDevol,
                  tituloExportacao(t, (transf ? DT_IniTransf : DT_IniDevol)->date(), (transf ? DT_FimTransf : DT_FimDevol)->date()));
}

void TForm_ConsultaOutrasSaidas::imprimirSelecionada()
{
    auto &cab = m_transf;
    if (!cab.isOpen() || cab.isEmpty())
        return;
    qv::db::ClientDataset linhas;
    std::unique_ptr<qv::report::Report> r;
    try {
        abrirLinhasRelatorio(linhas, m_con, cab.value(QStringLiteral("AUTOCOD_VEN")).toInt());
        r = relatorioTransferencia(linhas, empresa, cab.value(QStringLiteral("NOME_CLI")).toString(),
                                   cab.value(QStringLiteral("DATA_VEN")).toDate(),
                                   cab.value(QStringLiteral("AUTOCOD_VEN")).toInt());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    r->setPrinterName(impressora);
    if (abrirImpressao)
        abrirImpressao(std::move(r), kTituloImpressaoTransferencias);
}

void TForm_ConsultaOutrasSaidas::imprimirTodas()
{
    qv::db::ClientDataset linhas;
    std::unique_ptr<qv::report::Report> r;
    try {
        abrirLinhasRelatorioPeriodo(linhas, m_con, DT_IniTransf->date(), DT_FimTransf->date());
        r = relatorioTransferencias(linhas, empresa, DT_IniTransf->text(), DT_FimTransf->text());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    r->setPrinterName(impressora);
    if (abrirImpressao)
        abrirImpressao(std::move(r), kTituloImpressaoTransferencias);
}

void TForm_ConsultaOutrasSaidas::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        BTN_Relatorio->setVisible(!BTN_Relatorio->isVisible());
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::sales::presales
