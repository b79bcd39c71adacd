#include "qv/sales/query/tform_consultavendas.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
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
#include <QTableView>
#include <QVBoxLayout>

namespace qv::sales::query {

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
    DBGrid1->setModel(m_modelo.get());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(5, 300);
    DBGrid1->installEventFilter(this);
    Edit1->installEventFilter(this);
    DateEdit1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Pesquisar, &QPushButton::clicked, this, [this] { PesquisarClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            m_cds.setRecNo(i.row() + 1);
        DBGrid1DblClick();
    });
    connect(m_modelo.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            DBGrid1->setCurrentIndex(m_modelo->index(row, 0));
    });
    Edit1->setFocus();
}

TForm_consultavendas::~TForm_consultavendas() { DBGrid1->setModel(nullptr); }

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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = consultarVendas(m_cds, m_con, c, Edit1->text(), data);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (ok && !m_cds.isEmpty())
        DBGrid1->setCurrentIndex(m_modelo->index(m_cds.recNo() - 1, 0));
    return ok;
}

void TForm_consultavendas::PesquisarClick()
{
    Messages::info(kAvisoMostrarTodos, this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        mostrarTodas(m_cds, m_con);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!m_cds.isEmpty())
        DBGrid1->setCurrentIndex(m_modelo->index(m_cds.recNo() - 1, 0));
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
                    m_cds.setRecNo(i.row() + 1);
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
