#include "qv/customers/register/tform_cliente.h"

#include "qv/company/empresa.h"
#include "qv/customers/register/citylist.h"
#include "qv/customers/register/customerdeletion.h"
#include "qv/customers/register/customerreports.h"
#include "qv/customers/register/customersave.h"
#include "qv/customers/register/fieldbinding.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/tablemodel.h"
#include "qv/mainwindow/estado.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/validation/cpfcnpj.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::customers {

namespace {

// Sorting of a grid by a column title: texts in Portuguese order ("ÁGUEDA" before "BRUNO").
class OrdemDaGrade : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &l, const QModelIndex &r) const override
    {
        const QVariant a = l.data(sortRole()), b = r.data(sortRole());
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return m_collator.compare(a.toString(), b.toString()) < 0;
        return QSortFilterProxyModel::lessThan(l, r);
    }

private:
    QCollator m_collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
};

} // namespace

void TForm_cliente::montarInativos()
{
    Panel_INATIVOS = new QFrame(this);
    Panel_INATIVOS->setObjectName(QStringLiteral("Panel_INATIVOS"));
    Panel_INATIVOS->setAutoFillBackground(true);
    Panel_INATIVOS->setFrameShape(QFrame::Box);
    auto *l = new QVBoxLayout(Panel_INATIVOS);
    auto *titulo = new QLabel(QStringLiteral("LISTA DE CLIENTES INATIVOS"), Panel_INATIVOS);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    l->addWidget(titulo);
    auto *topo = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("Consultar"), Panel_INATIVOS);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("Imprimir"), Panel_INATIVOS);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button3->setAutoDefault(false);
    Button4->setAutoDefault(false);
    LBL_TOTAL_INATIVO = new QLabel(QStringLiteral("0"), Panel_INATIVOS);
    LBL_TOTAL_INATIVO->setObjectName(QStringLiteral("LBL_TOTAL_INATIVO"));
    topo->addWidget(Button3);
    topo->addWidget(Button4);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Total de Inativos:"), Panel_INATIVOS));
    topo->addWidget(LBL_TOTAL_INATIVO);
    l->addLayout(topo);

    DBGrid2 = new QTableView(Panel_INATIVOS);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    DBGrid2->verticalHeader()->hide();
    m_modeloInativos = new qv::db::DatasetTableModel(&CDS_INATIVO, this);
    m_modeloInativos->addColumn(QStringLiteral("COD_CLI"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modeloInativos->addColumn(QStringLiteral("NOME_CLI"), QStringLiteral("NOME DO CLIENTE"), {}, false);
    m_modeloInativos->addColumn(QStringLiteral("END_CLI"), QStringLiteral("ENDEREÇO"), {}, false);
    m_modeloInativos->addColumn(QStringLiteral("COMPL_CLI"), QStringLiteral("COMPLEMENTO"), {}, false);
    m_modeloInativos->addColumn(QStringLiteral("BAIRRO_CLI"), QStringLiteral("BAIRRO"), {}, false);
    m_modeloInativos->addColumn(QStringLiteral("CIDADE_CLI"), QStringLiteral("CIDADE"), {}, false);
    m_modeloInativos->addColumn(QStringLiteral("ESTADO_CLI"), QStringLiteral("UF"), {}, false);
    // a click on a column title sorts the list by that column
    auto *ordem = new OrdemDaGrade(this);
    ordem->setSourceModel(m_modeloInativos);
    ordem->setSortRole(Qt::EditRole);
    DBGrid2->setModel(ordem);
    DBGrid2->setSortingEnabled(true);
    DBGrid2->horizontalHeader()->setSortIndicatorShown(false);
    // fixed widths: measuring thousands of rows would hold the list back
    const int larguras[] = {60, 230, 190, 110, 110, 110, 34};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        DBGrid2->setColumnWidth(c, larguras[c]);
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, ordem](const QModelIndex &i) {
                if (i.isValid())
                    m_modeloInativos->setCurrentRow(ordem->mapToSource(i).row());
            });
    l->addWidget(DBGrid2, 1);
    auto *dica = new QLabel(QStringLiteral("Botão direito [ Opção de Excluir ]"), Panel_INATIVOS);
    l->addWidget(dica);

    PopupInativos = new QMenu(DBGrid2);
    PopupInativos->setObjectName(QStringLiteral("PopupMenu1"));
    PopupInativos->addAction(QStringLiteral("Excluir Cliente Inativo"), this, [this] { excluirInativo(); });
    PopupInativos->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportarInativos(); });
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupInativos->popup(DBGrid2->viewport()->mapToGlobal(p)); });
    // Ctrl+Del deletes nothing from the grid
    auto *ctrlDel = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), DBGrid2);
    ctrlDel->setContext(Qt::WidgetShortcut);
    connect(Button3, &QPushButton::clicked, this, &TForm_cliente::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm_cliente::Button4Click);
    Panel_INATIVOS->hide();
}

// ---- inactive list ---------------------------------------------------------------------------

void TForm_cliente::Button3Click()
{
    CDS_INATIVO.close();
    // "not active" as two ranges, so the flag's index finds the few inactive rows of a large
    // register; "+0" keeps the key's index from driving the read
    CDS_INATIVO.setCommandText(QStringLiteral(
        "Select COD_CLI,NOME_CLI, DATACAD_CLI,END_CLI,COMPL_CLI,BAIRRO_CLI, CIDADE_CLI,ESTADO_CLI from clientes "
        "where (ATIVO_CLI<'S' or ATIVO_CLI>'S') and COD_CLI+0>0 order by COD_CLI+0"));
    CDS_INATIVO.setUpdateTable(QStringLiteral("CLIENTES"));
    CDS_INATIVO.setKeyFields({QStringLiteral("COD_CLI")});
    try {
        CDS_INATIVO.open(m_dm.CONEX);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    LBL_TOTAL_INATIVO->setText(QString::number(CDS_INATIVO.recordCount()));
}

bool TForm_cliente::excluirInativo()
{
    if (!CDS_INATIVO.isOpen() || CDS_INATIVO.isEmpty())
        return false;
    CustomerDeletion del(CDS_INATIVO, m_dm.CONEX, contextoExclusao(kPerguntaExcluirInativo));
    const bool ok = del.excluir(this);
    if (ok) {
        LBL_TOTAL_INATIVO->setText(QString::number(CDS_INATIVO.recordCount()));
        // the register's copy no longer holds the row
        if (cds().isOpen() && !editando())
            abrirClientes();
    }
    return ok;
}

void TForm_cliente::exportarInativos()
{
    if (contexto.exportarExcel)
        contexto.exportarExcel(*m_modeloInativos, QStringLiteral("Lista de Clientes Inativos - Quorvel"));
}

void TForm_cliente::Button4Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!CDS_INATIVO.isOpen())
        Button3Click();
    auto rel = QRP_REL_INATIVO(CDS_INATIVO, empresa(), m_estado.EmpRazao, LBL_TOTAL_INATIVO->text());
    rel->setPrinterName(m_estado.NomeImpRelatorio);
    QApplication::restoreOverrideCursor();
    if (contexto.abrirImpressao)
        contexto.abrirImpressao(std::move(rel), QStringLiteral("Relatório de Clientes Inativos"));
}

} // namespace qv::customers
