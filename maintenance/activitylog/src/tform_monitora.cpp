#include "qv/maintenance/activitylog/tform_monitora.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/aplicacaoprotegida.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::maintenance::activitylog {

namespace {

const QString kLogins = QStringLiteral(
    "SELECT M.AUTOCOD_MON, M.CODUSU_MON, M.DATALOG_MON, M.DATAOFF_MON, M.RASTREIO_MON, O.USUARIO "
    "FROM MONIT M LEFT JOIN OPERADOR O ON O.CODIGO = M.CODUSU_MON "
    "WHERE M.CODUSU_MON = :COD AND M.DATALOG_MON = :DIA ORDER BY M.AUTOCOD_MON");

void falhaBanco(const qv::db::DbError &e, QWidget *pai)
{
    Messages::error(qv::db::textoFalhaComunicacao(e), pai);
}

} // namespace

TForm_monitora::TForm_monitora(qv::db::Connection &conexao, QWidget *parent) : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("TForm_monitora"));
    setWindowTitle(QStringLiteral("QUORVEL - 2.0"));
    auto *lay = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("CONSULTA MONITORAMENTO DE OPERADORES"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    titulo->setFont(f);
    lay->addWidget(titulo);

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("OPERADOR"), this));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(220);
    filtro->addWidget(ComboBox2);
    filtro->addSpacing(16);
    filtro->addWidget(new QLabel(QStringLiteral("DATA:"), this));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    filtro->addWidget(DateTimePicker1);
    filtro->addStretch();
    lay->addLayout(filtro);

    LBL_NOMEMONITORADO = new QLabel(this);
    LBL_NOMEMONITORADO->setObjectName(QStringLiteral("LBL_NOMEMONITORADO"));
    LBL_NOMEMONITORADO->setFont(f);
    lay->addWidget(LBL_NOMEMONITORADO);

    auto *corpo = new QHBoxLayout;
    m_modelo = new qv::db::DatasetTableModel(&CDS_CONS_MONITORA, this);
    m_modelo->setColumns({{QStringLiteral("DATALOG_MON"), QStringLiteral("DATA LOGIN"), {}, false, {}},
                          {QStringLiteral("DATAOFF_MON"), QStringLiteral("DATA LOGOFF"), {}, false, {}}});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 110);
    DBGrid1->setColumnWidth(1, 110);
    DBGrid1->setFixedWidth(250);
    DBGrid1->installEventFilter(this);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Excluir esse Login/Logoff"), this, [this] { excluirLogin(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    corpo->addWidget(DBGrid1);
    auto *acoes = new QVBoxLayout;
    acoes->addWidget(new QLabel(QStringLiteral("AÇÕES MONITORADAS"), this));
    DBRichEdit1 = new QPlainTextEdit(this);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setReadOnly(true);
    acoes->addWidget(DBRichEdit1);
    corpo->addLayout(acoes, 1);
    lay->addLayout(corpo, 1);
    resize(900, 560);

    connect(&CDS_CONS_MONITORA, &qv::db::ClientDataset::currentChanged, this, [this] { mostrarLinha(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid() && CDS_CONS_MONITORA.isOpen())
                    CDS_CONS_MONITORA.setRecNo(i.row() + 1);
            });
    carregarOperadores();
    ComboBox2->setCurrentIndex(-1);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { listar(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { listar(); });
}

TForm_monitora::~TForm_monitora() = default;

void TForm_monitora::carregarOperadores()
{
    try {
        qv::db::Transaction tr(m_conexao, qv::db::TransactionMode::ReadOnly);
        for (const QVariantMap &op : qv::db::selectRows(tr, QStringLiteral("SELECT CODIGO, USUARIO FROM OPERADOR")))
            ComboBox2->addItem(QStringLiteral("%1-%2").arg(op.value(QStringLiteral("USUARIO")).toString(),
                                                           op.value(QStringLiteral("CODIGO")).toString()),
                               op.value(QStringLiteral("CODIGO")));
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
    }
}

void TForm_monitora::listar()
{
    if (ComboBox2->currentIndex() < 0) {
        CDS_CONS_MONITORA.close();
        mostrarLinha();
        return;
    }
    try {
        CDS_CONS_MONITORA.close();
        CDS_CONS_MONITORA.open(m_conexao, kLogins,
                               {{QStringLiteral("COD"), ComboBox2->currentData().toInt()},
                                {QStringLiteral("DIA"), DateTimePicker1->date()}});
    } catch (const qv::db::DbError &e) {
        CDS_CONS_MONITORA.close();
        falhaBanco(e, this);
    }
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
    mostrarLinha();
}

void TForm_monitora::mostrarLinha()
{
    if (!CDS_CONS_MONITORA.isOpen() || CDS_CONS_MONITORA.isEmpty()) {
        LBL_NOMEMONITORADO->clear();
        DBRichEdit1->clear();
        return;
    }
    LBL_NOMEMONITORADO->setText(CDS_CONS_MONITORA.value(QStringLiteral("USUARIO")).toString());
    DBRichEdit1->setPlainText(CDS_CONS_MONITORA.value(QStringLiteral("RASTREIO_MON")).toString());
}

bool TForm_monitora::excluirLogin()
{
    if (!CDS_CONS_MONITORA.isOpen() || CDS_CONS_MONITORA.isEmpty())
        return false;
    if (!Messages::ask(QStringLiteral("Deseja excluir esse Login/Logoff gravado?"), this, true))
        return false;
    const qint64 chave = CDS_CONS_MONITORA.value(QStringLiteral("AUTOCOD_MON")).toLongLong();
    try {
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM MONIT WHERE AUTOCOD_MON = :A"), {{QStringLiteral("A"), chave}});
        });
    } catch (const qv::db::DbError &e) {
        falhaBanco(e, this);
        return false;
    }
    listar();
    return true;
}

bool TForm_monitora::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void registrarJanelasMonitora(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_monitora"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_monitora w(c.dm.CONEX, c.pai);
        w.exec();
    });
}

} // namespace qv::maintenance::activitylog
