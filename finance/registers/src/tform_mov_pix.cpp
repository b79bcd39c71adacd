#include "qv/finance/registers/tform_mov_pix.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::finance::registers {

TForm_Mov_PIX::TForm_Mov_PIX(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_pix(dm.CONEX)
{
    setObjectName(QStringLiteral("Form_Mov_PIX"));
    setWindowTitle(QStringLiteral("Controle de Movimentos de PIX"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("LISTA DE VALORES RECEBIDOS EM PIX/TRANSFERÊNCIAS"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    v->addWidget(titulo);

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Pesqusiar por Período:"), this));
    const auto data = [this](const char *nome) {
        auto *d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DateEdit1 = data("DateEdit1");
    DateEdit2 = data("DateEdit2");
    filtros->addWidget(DateEdit1);
    filtros->addWidget(new QLabel(QStringLiteral("e"), this));
    filtros->addWidget(DateEdit2);
    filtros->addSpacing(20);
    filtros->addWidget(new QLabel(QStringLiteral("TIPO"), this));
    CMB_TIPO = new QComboBox(this);
    CMB_TIPO->setObjectName(QStringLiteral("CMB_TIPO"));
    CMB_TIPO->addItems(tiposPix());
    CMB_TIPO->setCurrentIndex(0);
    filtros->addWidget(CMB_TIPO);
    Button1 = new QPushButton(QStringLiteral("Consultar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    filtros->addWidget(Button1);
    filtros->addStretch(1);
    v->addLayout(filtros);

    auto *meio = new QHBoxLayout;
    m_modelo = new qv::db::DatasetTableModel(&m_pix.lista(), this);
    m_modelo->addColumn(QStringLiteral("PED_VEND"), QStringLiteral("Nº PEDIDO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("DATA_TRANSF"), QStringLiteral("DATA"), QString(), false);
    m_modelo->addColumn(QStringLiteral("HORA_TRANSF"), QStringLiteral("HORA"), QString(), false);
    m_modelo->addColumn(QStringLiteral("TIPO"), QStringLiteral("TIPO"), QString(), false);
    m_modelo->addColumn(QStringLiteral("VALOR"), QStringLiteral("VALOR"), QStringLiteral("R$ #,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("OBS"), QStringLiteral("OBS"), QString(), false);
    DBGRID_PIX = new QTableView(this);
    DBGRID_PIX->setObjectName(QStringLiteral("DBGRID_PIX"));
    DBGRID_PIX->setModel(m_modelo);
    DBGRID_PIX->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGRID_PIX->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGRID_PIX->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGRID_PIX->verticalHeader()->hide();
    DBGRID_PIX->horizontalHeader()->setStretchLastSection(true);
    const int larguras[] = {90, 95, 80, 90, 110};
    for (int i = 0; i < 5; ++i)
        DBGRID_PIX->setColumnWidth(i, larguras[i]);
    DBGRID_PIX->installEventFilter(this);
    connect(DBGRID_PIX, &QTableView::clicked, m_modelo,
            [this](const QModelIndex &i) { m_modelo->setCurrentRow(i.row()); });
    connect(m_modelo, &qv::db::DatasetTableModel::currentRowChanged, DBGRID_PIX, [this](int row) {
        if (row >= 0)
            DBGRID_PIX->selectRow(row);
    });
    meio->addWidget(DBGRID_PIX, 3);
    auto *nota = new QLabel(
        QStringLiteral("A Lista ao lado, representa Valores em uma venda que foi Totalmente em PIX ou Recebimentos "
                       "Parciais(PartePix) em alguma Venda junto a Cartões, Dinheiro, Crediários etc."),
        this);
    nota->setWordWrap(true);
    nota->setMaximumWidth(220);
    nota->setAlignment(Qt::AlignTop);
    meio->addWidget(nota);
    v->addLayout(meio, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(QStringLiteral("TOTAL....:"), this));
    CURR_PIX = new QLabel(qv::formatMoney(qv::Money()), this);
    CURR_PIX->setObjectName(QStringLiteral("CURR_PIX"));
    CURR_PIX->setMinimumWidth(150);
    CURR_PIX->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont fb = CURR_PIX->font();
    fb.setBold(true);
    CURR_PIX->setFont(fb);
    rodape->addWidget(CURR_PIX);
    v->addLayout(rodape);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("         **** OPÇÕES ****"))->setEnabled(false);
    connect(PopupMenu1->addAction(QStringLiteral("Exportar para Excel...")), &QAction::triggered, this,
            &TForm_Mov_PIX::ExportarparaExcel1Click);
    connect(PopupMenu1->addAction(QStringLiteral("Excluir Lançamento do PIX")), &QAction::triggered, this,
            &TForm_Mov_PIX::ExcluirLanamentodoPIX1Click);
    DBGRID_PIX->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGRID_PIX, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGRID_PIX->viewport()->mapToGlobal(p)); });
    connect(Button1, &QPushButton::clicked, this, &TForm_Mov_PIX::Button1Click);
    resize(900, 560);
}

TForm_Mov_PIX::~TForm_Mov_PIX() = default;

void TForm_Mov_PIX::Button1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_pix.consultar({DateEdit1->date(), DateEdit2->date(), CMB_TIPO->currentText()});
        CURR_PIX->setText(qv::formatMoney(m_pix.total()));
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        qv::Messages::error(QStringLiteral("Falha na consulta dos lançamentos de PIX. Detalhes: ") + e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TForm_Mov_PIX::ExcluirLanamentodoPIX1Click()
{
    auto &cds = m_pix.lista();
    if (!cds.isOpen() || cds.isEmpty())
        return;
    if (!qv::Messages::ask(kExcluirPix, this, true, qv::Messages::kTitle, qv::MsgIcon::Error))
        return;
    QString linha;
    try {
        linha = m_pix.excluir();
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(QStringLiteral("Falha na exclusão do lançamento de PIX. Detalhes: ") + e.message(), this);
        return;
    }
    if (!linha.isEmpty() && m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(linha, m_estado.operador.CodOperador);
}

void TForm_Mov_PIX::ExportarparaExcel1Click()
{
    if (!m_pix.lista().isOpen() || !exportar)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pix.lista().fetchAll();
    exportar(*m_modelo, kTituloExportacaoPix);
    QApplication::restoreOverrideCursor();
}

void TForm_Mov_PIX::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier))
        return; // no row is deleted from the list by the grid itself
    if (e->key() == Qt::Key_F2) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::finance::registers
