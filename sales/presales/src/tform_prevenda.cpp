/*
 * Dialog with two faces in one window: the list of stored pre-sales, and the confirmation shown
 * after a booking. The list is held in m_cds and the grid displays it through m_modelo; the
 * current record of m_cds decides which sale is loaded or deleted, so the grid's handlers move
 * that record before they act. A chosen number leaves through the aoCarregar callback once the
 * dialog has been accepted. When the confirmation is wanted, mostrarConfirmacao has to run before
 * the dialog is shown, or showEvent loads the list first.
 */
#include "qv/sales/presales/tform_prevenda.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/sales/presales/listaprevendas.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::sales::presales {

// Builds both faces at once and leaves the confirmation hidden. No list is read here: that waits
// for showEvent, so a dialog that is built and never shown does not load it.
TForm_prevenda::TForm_prevenda(qv::db::Connection &c, int nivelOperador, QWidget *parent)
    : QDialog(parent), m_con(c), m_nivel(nivelOperador)
{
    setObjectName(QStringLiteral("TForm_prevenda"));
    setWindowTitle(QStringLiteral("QUORVEL - PRÉ-VENDA"));
    resize(626, 300);

    m_listaPainel = new QWidget(this);
    auto *raiz = new QVBoxLayout(m_listaPainel);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto *topo = new QHBoxLayout;
    auto *colNumero = new QVBoxLayout;
    colNumero->addWidget(new QLabel(QStringLiteral("INFORME O Nº PRÉ-VENDA"), m_listaPainel));
    Edit1 = new QLineEdit(m_listaPainel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Nine digits at most: the largest entry, 999999999, still fits the int that Edit1Enter
    // converts it to.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Edit1));
    Edit1->setMaximumWidth(160);
    colNumero->addWidget(Edit1);
    colNumero->addWidget(new QLabel(QStringLiteral("Digite e Enter..."), m_listaPainel));
    topo->addLayout(colNumero);
    auto *dicas = new QVBoxLayout;
    auto *d1 = new QLabel(QStringLiteral("- Duplo Click ou Enter irá chamá-la para Conclusão da Venda."), m_listaPainel);
    auto *d2 = new QLabel(QStringLiteral("- Botão Direito na Listagem acima: Há Opção de Excluir"), m_listaPainel);
    d1->setWordWrap(true);
    d2->setWordWrap(true);
    dicas->addWidget(d1);
    dicas->addWidget(d2);
    topo->addLayout(dicas, 1);
    auto *titulo = new QLabel(QStringLiteral("LISTAGEM DE PRÉ-VENDAS/CONSIGNADOS DISPONÍVEIS"), m_listaPainel);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    DBGrid1 = new QTableView(m_listaPainel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model works directly on m_cds through a pointer, so reloading the dataset changes what
    // the grid has to show, and moving its record needs no copy of the data.
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&m_cds);
    m_modelo->addColumn(QStringLiteral("AUTOCOD_VEN"), QStringLiteral("Nº PRÉ-VENDA"), QStringLiteral("#000"), false);
    m_modelo->addColumn(QStringLiteral("DATA_VEN"), QStringLiteral("DATA"), QStringLiteral("dd/MM/yyyy"), false);
    m_modelo->addColumn(QStringLiteral("VLR_TOTAL_VEN"), QStringLiteral("TOTAL DA VENDA"), QStringLiteral("R$ #,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("STATUS_VEN"), QStringLiteral("STATUS"), {}, false);
    m_modelo->addColumn(QStringLiteral("CLIENTE_AVULSO_VEN"), QStringLiteral("IDENTIFICAÇÃO"), {}, false);
    DBGrid1->setModel(m_modelo.get());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(0, 104);
    DBGrid1->setColumnWidth(1, 84);
    DBGrid1->setColumnWidth(2, 126);
    DBGrid1->setColumnWidth(3, 84);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(DBGrid1, 1);
    raiz->addLayout(topo);

    PopupMenu1 = new QMenu(this);
    QAction *cab = PopupMenu1->addAction(QStringLiteral("*** OPÇÕES ***"));
    cab->setEnabled(false);
    PopupMenu1->addAction(QStringLiteral("Excluir Pré-Venda"), this, [this] { excluirPreVenda(); });
    PopupMenu1->addAction(QStringLiteral("Exportar para Excel..."), this, [this] { exportarLista(); });
    // A right click does not choose a record by itself, so the record under the mouse is made
    // current before the menu opens. Rows count from 0 and records from 1: the third row is record
    // 3, from i.row() + 1 = 2 + 1.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        const QModelIndex i = DBGrid1->indexAt(p);
        if (i.isValid())
            m_cds.setRecNo(i.row() + 1);
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    // the booking's confirmation, over the list
    Panel_PREVENDA = new QFrame(this);
    // The panel belongs to the dialog and to no layout, so resizeEvent and mostrarConfirmacao have
    // to size it by hand.
    Panel_PREVENDA->setObjectName(QStringLiteral("Panel_PREVENDA"));
    Panel_PREVENDA->setAutoFillBackground(true);
    Panel_PREVENDA->setFrameShape(QFrame::StyledPanel);
    auto *pv = new QVBoxLayout(Panel_PREVENDA);
    // Returns the label it was given, so that a label can be created, enlarged and added to a
    // layout in one expression.
    auto grande = [](QLabel *l, int pt) {
        QFont g = l->font();
        g.setPointSize(pt);
        g.setBold(true);
        l->setFont(g);
        return l;
    };
    pv->addWidget(grande(new QLabel(QStringLiteral("Pré-Venda/Consignação Concluída com Sucesso!"), Panel_PREVENDA), 11));
    auto *linhaNum = new QHBoxLayout;
    linhaNum->addWidget(grande(new QLabel(QStringLiteral("Nº PRÉ-VENDA: "), Panel_PREVENDA), 14));
    LBL_PREVENDA = grande(new QLabel(Panel_PREVENDA), 20);
    LBL_PREVENDA->setObjectName(QStringLiteral("LBL_PREVENDA"));
    linhaNum->addWidget(LBL_PREVENDA, 1);
    pv->addLayout(linhaNum);
    auto *linhaTot = new QHBoxLayout;
    linhaTot->addWidget(grande(new QLabel(QStringLiteral("VALOR  TOTAL:"), Panel_PREVENDA), 14));
    LBL_VALORTOTAL = grande(new QLabel(Panel_PREVENDA), 20);
    LBL_VALORTOTAL->setObjectName(QStringLiteral("LBL_VALORTOTAL"));
    linhaTot->addWidget(LBL_VALORTOTAL, 1);
    pv->addLayout(linhaTot);
    auto *nota = new QLabel(QStringLiteral("Anote o Nº Acima e Valor e entregue ao Cliente para que o mesmo se dirija ao Caixa!"),
                            Panel_PREVENDA);
    nota->setWordWrap(true);
    pv->addWidget(nota);
    Button1 = new QPushButton(QStringLiteral("&OK"), Panel_PREVENDA);
    Button1->setObjectName(QStringLiteral("Button1"));
    pv->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Panel_PREVENDA->hide();

    // textEdited fires for the user's typing and not for setText, so filling the field from code
    // does not reload the list.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &t) { Edit1Change(t); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            m_cds.setRecNo(i.row() + 1);
        DBGrid1DblClick();
    });
    // Enter and the Down arrow must be caught before the widgets and the dialog handle them; see
    // eventFilter.
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

// The grid is a child widget, deleted by the base class after the members are gone. Detaching the
// model here keeps the grid from holding a model that m_modelo has already destroyed.
TForm_prevenda::~TForm_prevenda() { DBGrid1->setModel(nullptr); }

// Both faces are placed by hand over the whole dialog. The confirmation is resized here while
// visible; before that, mostrarConfirmacao gives it its size.
void TForm_prevenda::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    m_listaPainel->setGeometry(rect());
    if (Panel_PREVENDA->isVisible())
        Panel_PREVENDA->setGeometry(0, 0, width(), height());
}

// isVisibleTo asks whether the panel would be visible once the dialog is, so the answer is already
// true between mostrarConfirmacao and show(). isVisible would still say false there.
bool TForm_prevenda::emConfirmacao() const { return Panel_PREVENDA->isVisibleTo(this); }

// Switches to the confirmation. The number is padded to four digits, so 42 reads "0042", and a
// total of 90 reads "R$ 90,00".
void TForm_prevenda::mostrarConfirmacao(int numero, qv::Decimal total)
{
    LBL_PREVENDA->setText(qv::formatFloat(QStringLiteral("#0000"), qv::Decimal(numero)));
    LBL_VALORTOTAL->setText(qv::formatMoney(total));
    // The resize comes first because the panel's geometry is taken from width() and height()
    // below.
    resize(431, 300);
    m_listaPainel->hide();
    Panel_PREVENDA->setGeometry(0, 0, width(), height());
    Panel_PREVENDA->show();
    Panel_PREVENDA->raise();
}

// Runs at each showing. With the confirmation up it moves the focus and returns without touching
// the database; otherwise the list is read again and the number field gets the focus.
void TForm_prevenda::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (emConfirmacao()) {
        Button1->setFocus();
        return;
    }
    carregarLista();
    Edit1->setFocus();
}

// Moves the grid's highlight to the dataset's current record: record 1 is row 0. An empty or
// closed dataset has no row to highlight, so nothing happens.
void TForm_prevenda::irParaLinhaAtual()
{
    if (m_cds.isOpen() && !m_cds.isEmpty())
        DBGrid1->setCurrentIndex(m_modelo->index(m_cds.recNo() - 1, 0));
}

// Reads the complete list into m_cds, replacing the result of a search. A database error is shown
// to the user and ends the call, so callers get no exception.
void TForm_prevenda::carregarLista()
{
    try {
        abrirPreVendas(m_cds, m_con);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    irParaLinhaAtual();
}

// Searches for the typed number and returns true when it is a pre-sale. An empty field returns
// false silently; an unknown number or a database error returns false after a message.
bool TForm_prevenda::Edit1Enter()
{
    const QString t = Edit1->text().trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const int numero = t.toInt(&ok);
    bool achou = false;
    try {
        // A text that is not a number leaves ok false, which skips the query and ends in the same
        // message as an unknown number.
        achou = ok && procurarPreVenda(m_cds, m_con, numero);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return false;
    }
    if (!achou) {
        Messages::plain(kMsgNaoExiste, this);
        return false;
    }
    irParaLinhaAtual();
    // With the focus on the grid, the next Enter loads the pre-sale just found.
    DBGrid1->setFocus();
    return true;
}

// Reloads when the field becomes empty, which undoes a search. While digits remain nothing is
// queried: the search waits for Enter.
void TForm_prevenda::Edit1Change(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        carregarLista();
}

// Hands the current record's number to aoCarregar. The number is read first, then the dialog is
// accepted, and the callback runs last, with the dialog already closed.
void TForm_prevenda::DBGrid1DblClick()
{
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return;
    const int numero = m_cds.value(QStringLiteral("AUTOCOD_VEN")).toInt();
    accept();
    if (aoCarregar)
        aoCarregar(numero);
}

// Deletes the current pre-sale after three gates in order: a record must exist, the operator's
// level must allow it, and the user must confirm. An operator without the level is therefore never
// asked the question.
void TForm_prevenda::excluirPreVenda()
{
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return;
    if (!podeExcluirPreVenda(m_nivel)) {
        Messages::warning(kMsgSemNivelExcluir, this);
        return;
    }
    if (!Messages::ask(kPerguntaExcluir, this, true, QStringLiteral("Quorvel")))
        return;
    const int numero = m_cds.value(QStringLiteral("AUTOCOD_VEN")).toInt();
    bool excluida = false;
    try {
        // The namespace is spelled out because this method has the same name and would hide the
        // free function.
        excluida = presales::excluirPreVenda(m_con, numero);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    // False means the sale stopped being a pre-sale after the list was read, for example because
    // it was concluded elsewhere. The list is read again so that the stale row goes away.
    if (!excluida) {
        Messages::warning(kMsgJaNaoEPreVenda, this);
        carregarLista();
        return;
    }
    // The position is taken before the reload loses it. Deleting record 3 of 3 leaves two records,
    // and qMin(3, 2) puts the cursor on record 2; deleting record 1 keeps it on record 1.
    const int linha = m_cds.recNo();
    carregarLista();
    if (!m_cds.isEmpty()) {
        m_cds.setRecNo(qMin(linha, m_cds.recordCount()));
        irParaLinhaAtual();
    }
    Messages::plain(kMsgExcluida, this);
}

void TForm_prevenda::exportarLista()
{
    if (!m_cds.isOpen())
        return;
    // The remaining records are fetched before the model is handed over, so that the export does
    // not stop at those read so far.
    m_cds.fetchAll();
    if (exportarExcel)
        exportarExcel(*m_modelo, kTituloExportacao);
}

// Esc and F2 close the dialog as rejected. F8 accepts the confirmation; over the list it is
// swallowed and does nothing.
void TForm_prevenda::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2:
        reject();
        return;
    case Qt::Key_F8:
        if (emConfirmacao())
            accept();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

// Returning true ends the event here. An Enter let through could reach QDialog, which uses that
// key to press its default button.
bool TForm_prevenda::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == Edit1) {
            if (enter) {
                Edit1Enter();
                return true;
            }
            if (k->key() == Qt::Key_Down) {
                DBGrid1->setFocus();
                return true;
            }
        } else if (o == DBGrid1 && enter) {
            // The arrow keys move the grid's highlight, so the dataset is brought to the
            // highlighted row before its number is read.
            const QModelIndex i = DBGrid1->currentIndex();
            if (i.isValid())
                m_cds.setRecNo(i.row() + 1);
            DBGrid1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::sales::presales
