#include "qv/stock/purchasequery/tform_consultacompras.h"

#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"
#include "qv/stock/purchasequery/consultacompras.h"
#include "qv/stock/purchases/tform_compras.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::purchasequery {

TForm_consultacompras::TForm_consultacompras(qv::db::Connection &con, qv::stock::purchases::TForm_compras &compras,
                                             QWidget *parent)
    : QDialog(parent), m_con(con), m_compras(compras)
{
    setObjectName(QStringLiteral("TForm_consultacompras"));
    setWindowTitle(QStringLiteral("QUORVEL - CONSULTA PEDIDO DE COMPRAS"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("PESQUIAR POR:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Nome do Fornecedor"), QStringLiteral("Nº da Nota Fiscal"), QStringLiteral("Data da Compra")});
    linha->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(300);
    Edit1->installEventFilter(this);
    linha->addWidget(Edit1, 1);
    DateEdit1 = new QDateEdit(QDate::currentDate(), this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEdit1->setCalendarPopup(true);
    DateEdit1->hide();
    linha->addWidget(DateEdit1);
    BTN_CONSDATA = new QPushButton(QStringLiteral("Consultar data"), this);
    BTN_CONSDATA->setObjectName(QStringLiteral("BTN_CONSDATA"));
    BTN_CONSDATA->setAutoDefault(false);
    BTN_CONSDATA->hide();
    linha->addWidget(BTN_CONSDATA);
    Pesquisar = new QPushButton(QStringLiteral("Mostrar Todos"), this);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    Pesquisar->setAutoDefault(false);
    linha->addWidget(Pesquisar);
    raiz->addLayout(linha);
    DBNavigator1 = new qv::db::NavegadorDataset(&m_cds, this, QStringLiteral("DBNavigator1"));
    DBNavigator1->aoMover = [this] { DBGrid1->setCurrentIndex(m_modelo->index(m_cds.recNo() - 1, 0)); };
    raiz->addWidget(DBNavigator1);

    m_modelo = new qv::db::DatasetTableModel(&m_cds, this);
    m_modelo->addColumn(QStringLiteral("AUTOCOD_COM"), QStringLiteral("COD.VENDA"), QStringLiteral("#0000000"), false);
    m_modelo->addColumn(QStringLiteral("N_NF_COM"), QStringLiteral("NOTA FISCAL"), QString(), false);
    m_modelo->addColumn(QStringLiteral("DATAC_COM"), QStringLiteral("D A T A"), QString(), false);
    m_modelo->addColumn(QStringLiteral("CODFOR_COM"), QStringLiteral("CODIGO"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("NOMFOR_COM"), QStringLiteral("FORNECEDOR"), QString(), false);
    m_modelo->addColumn(QStringLiteral("TOTAL_COM"), QStringLiteral("T O T A L"), QStringLiteral("#,##0.00"), false);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->installEventFilter(this);
    const int larguras[] = {90, 100, 90, 70, 330, 110};
    for (int i = 0; i < 6; ++i)
        DBGrid1->setColumnWidth(i, larguras[i]);
    raiz->addWidget(DBGrid1, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Total de Compras:"), this));
    LBL_TOTAL = new QLabel(QStringLiteral("R$ 0,00"), this);
    LBL_TOTAL->setObjectName(QStringLiteral("LBL_TOTAL"));
    QFont f = LBL_TOTAL->font();
    f.setBold(true);
    LBL_TOTAL->setFont(f);
    LBL_TOTAL->setMinimumWidth(140);
    LBL_TOTAL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->addWidget(LBL_TOTAL);
    raiz->addLayout(rodape);
    resize(860, 520);

    connect(ComboBox1, &QComboBox::activated, this, &TForm_consultacompras::ComboBox1Select);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Pesquisar, &QPushButton::clicked, this, &TForm_consultacompras::PesquisarClick);
    connect(BTN_CONSDATA, &QPushButton::clicked, this, &TForm_consultacompras::BTN_CONSDATAClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { escolher(); });
    // entering another column of the list chooses the purchase too
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &antes) {
                if (atual.isValid() && antes.isValid() && atual.column() != antes.column() && DBGrid1->hasFocus())
                    escolher();
            });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &QDialog::reject);
}

void TForm_consultacompras::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (Edit1->isVisible())
        Edit1->setFocus();
}

void TForm_consultacompras::buscar(const std::function<void()> &abrir)
{
    LBL_TOTAL->setText(QStringLiteral("R$ 0,00"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        abrir();
        QApplication::restoreOverrideCursor();
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    LBL_TOTAL->setText(textoTotal(totalCompras(m_cds)));
    if (m_cds.recordCount() > 0)
        DBGrid1->setCurrentIndex(m_modelo->index(m_cds.recNo() - 1, 0));
}

void TForm_consultacompras::ComboBox1Select(int indice)
{
    ComboBox1->setCurrentIndex(indice);
    const bool data = indice == int(PesquisaCompra::Data);
    Edit1->setVisible(!data);
    DateEdit1->setVisible(data);
    BTN_CONSDATA->setVisible(data);
    if (data)
        DateEdit1->setFocus();
    else
        Edit1->setFocus();
}

void TForm_consultacompras::Edit1Change()
{
    if (Edit1->text().isEmpty())
        m_cds.close();
    const auto tipo = ComboBox1->currentIndex() == int(PesquisaCompra::NotaFiscal) ? PesquisaCompra::NotaFiscal
                                                                                   : PesquisaCompra::NomeFornecedor;
    const QString texto = Edit1->text();
    buscar([&] { abrirConsulta(m_cds, m_con, tipo, texto); });
}

void TForm_consultacompras::PesquisarClick()
{
    buscar([this] { abrirTodas(m_cds, m_con); });
}

void TForm_consultacompras::BTN_CONSDATAClick()
{
    if (ComboBox1->currentIndex() != int(PesquisaCompra::Data))
        return;
    const QDate dia = DateEdit1->date();
    buscar([&] { abrirConsultaData(m_cds, m_con, dia); });
}

bool TForm_consultacompras::escolher()
{
    if (!m_cds.isOpen() || m_cds.recordCount() == 0)
        return false;
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        m_cds.setRecNo(i.row() + 1);
    const qint64 autocod = m_cds.value(QStringLiteral("AUTOCOD_COM")).toLongLong();
    try {
        if (!m_compras.mostrarCompra(autocod)) {
            Messages::warning(QStringLiteral("A compra %1 não existe mais: foi excluída por outro usuário.").arg(autocod), this);
            return false;
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return false;
    }
    accept();
    return true;
}

bool TForm_consultacompras::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == Edit1 && k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        if (o == DBGrid1) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                escolher();
                return true;
            }
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
                return true; // the list only reads
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::stock::purchasequery
