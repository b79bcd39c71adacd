/*
 * Shows a modal grid in which a product's quantity is split over its variants, while a
 * GridDistribution held in m_dist decides what each row may take. Text typed in the quantity
 * column goes through itemChanged to informar, and the grid is then redrawn from what the
 * distribution kept, so the model is only a view of it. Esc, reject and the window's close button
 * all end in tentarFechar, which alone lets the dialog close. ModoGrade must be set before
 * carregar, and carregar must run before the dialog is shown, because without a distribution
 * tentarFechar returns at once and the window stays open.
 */
#include "qv/stock/picker/tform_grade.h"

#include "qv/messages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::stock::picker {

namespace {

// Both tables show the same three-column model, and each hides the columns that belong to the
// other.
constexpr int kColDescricao = 0, kColEstoque = 1, kColQuant = 2;

// Shows decimals with a comma. The parser accepts the comma too, so text written into a cell by
// mostrarQuantidades can be read back by informar.
QString texto(qv::Decimal d)
{
    return d.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// Esc while a quantity is being typed stores it (as Enter would) and then asks to close.
class DelegadoQuant : public QStyledItemDelegate
{
public:
    DelegadoQuant(TForm_grade *janela) : QStyledItemDelegate(janela), m_janela(janela) {}

protected:
    bool eventFilter(QObject *editor, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            auto *w = qobject_cast<QWidget *>(editor);
            // The commit must come first: it writes the editor's text to the model, which runs
            // informar, so the distribution already holds the value when tentarFechar runs.
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            // Deferred to the event loop so that the editor's event handling finishes before the
            // dialog may close. With m_janela as context, the call is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, m_janela, [j = m_janela] { j->tentarFechar(); });
            // Consumes the key, since the base delegate would answer Esc by closing the editor and
            // discarding the typed text.
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

private:
    TForm_grade *m_janela;
};

} // namespace

TForm_grade::TForm_grade(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_grade"));
    setWindowTitle(QStringLiteral("GRADE DE PRODUTOS"));
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    LBL_QUANTIDADE = new QLabel(this);
    LBL_QUANTIDADE->setObjectName(QStringLiteral("LBL_QUANTIDADE"));
    LBL_QUANTIDADE->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(LBL_QUANTIDADE);
    topo->addStretch(1);
    auto *esq = new QLabel(QStringLiteral("Tecle ESQ P/Concluir"), this);
    esq->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    topo->addWidget(esq);
    raiz->addLayout(topo);

    m_modelo = new QStandardItemModel(0, 3, this);
    m_modelo->setHorizontalHeaderLabels(
        {QStringLiteral("REFERÊNCIA ( Cor, tamanho )"), QStringLiteral("TEMOS"), QStringLiteral("QUANT")});
    const QString estilo = QStringLiteral("QTableView { color: blue; selection-background-color: rgb(255,255,128); "
                                          "selection-color: blue; }");
    auto *listas = new QHBoxLayout;
    listas->setSpacing(0);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setColumnHidden(kColQuant, true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setColumnWidth(kColDescricao, 260);
    DBGrid1->setColumnWidth(kColEstoque, 100);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setStyleSheet(estilo);
    DBGrid1->installEventFilter(this);
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(m_modelo);
    // One shared selection model keeps both tables on the same current row, which is why
    // tentarFechar can ask DBGrid1 for the row even though typing happens in DBGrid2. It has to
    // follow setModel, as a selection model must belong to the view's own model.
    DBGrid2->setSelectionModel(DBGrid1->selectionModel());
    DBGrid2->setColumnHidden(kColDescricao, true);
    DBGrid2->setColumnHidden(kColEstoque, true);
    DBGrid2->setColumnWidth(kColQuant, 80);
    DBGrid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->setFixedWidth(100);
    DBGrid2->setStyleSheet(estilo);
    // A view does not take ownership of its delegate; the dialog passed here becomes its parent
    // and deletes it.
    DBGrid2->setItemDelegate(new DelegadoQuant(this));
    DBGrid2->installEventFilter(this);
    listas->addWidget(DBGrid1, 1);
    listas->addWidget(DBGrid2);
    raiz->addLayout(listas, 1);
    auto *ajuda1 = new QLabel(
        QStringLiteral("( * ) Em QUANT informe a quantidade a usar da referência escolhida e pressione a tecla ESQ"), this);
    auto *ajuda2 = new QLabel(QStringLiteral("Se toda a Quantidade for para única Referência, não precisa informar em "
                                             "QUANT a quantidade, basta pressionar a teclar ESQ."),
                              this);
    ajuda2->setWordWrap(true);
    raiz->addWidget(ajuda1);
    raiz->addWidget(ajuda2);
    // mostrarQuantidades also changes items, so without the m_mostrando test each redraw would
    // come back into informar as if the user had typed.
    connect(m_modelo, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (m_mostrando || item->column() != kColQuant)
            return;
        informar(item->row(), item->text());
    });
    resize(580, 400);
}

TForm_grade::~TForm_grade() = default;

// Rebuilds the distribution and the rows. Text that is not a number counts as quantity zero,
// though the label still shows it as received. mostrarEstoque does more than hide a column: passed
// to the distribution as false, it also lifts the stock cap.
void TForm_grade::carregar(std::vector<LinhaGrade> linhas, const QString &quantidadeTexto, int cfgEstZero,
                           bool mostrarEstoque)
{
    LBL_QUANTIDADE->setText(quantidadeTexto);
    const qv::Decimal q = qv::Decimal::parse(quantidadeTexto.trimmed()).value_or(qv::Decimal());
    m_dist = std::make_unique<GridDistribution>(std::move(linhas), q,
                                                GridDistribution::Opcoes{ModoGrade, mostrarEstoque, cfgEstZero});
    m_mostrando = true;
    m_modelo->setRowCount(0);
    for (const auto &l : m_dist->linhas()) {
        auto *d = new QStandardItem(l.descricao);
        d->setEditable(false);
        auto *e = new QStandardItem(texto(l.estoque));
        e->setEditable(false);
        e->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Starts without text, which mostrarQuantidades relies on to tell an untouched row from
        // one set to zero.
        auto *n = new QStandardItem();
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_modelo->appendRow({d, e, n});
    }
    m_mostrando = false;
    DBGrid1->setColumnHidden(kColEstoque, !mostrarEstoque);
    if (!mostrarEstoque)
        DBGrid1->setColumnWidth(kColDescricao, 378);
}

// Copies the distribution's quantities into the grid. Row i of the model is element i of linhas(),
// because carregar appended them in that order.
void TForm_grade::mostrarQuantidades()
{
    m_mostrando = true;
    const auto &ls = m_dist->linhas();
    for (int i = 0; i < int(ls.size()); ++i) {
        const qv::Decimal q = ls[size_t(i)].quantidade;
        // A zero stays blank only if the cell is already blank. If 5 is typed on a stock of 3 and
        // refused, the cell holds "5" and the kept quantity is zero, so the zero is written over
        // it.
        m_modelo->item(i, kColQuant)->setText(q.isZero() && m_modelo->item(i, kColQuant)->text().isEmpty() ? QString()
                                                                                                           : texto(q));
    }
    m_mostrando = false;
}

// Empty or unreadable text is passed on as zero, so clearing a cell takes back that row's
// quantity. The redraw at the end replaces a refused value with the one the distribution kept.
void TForm_grade::informar(int linha, const QString &t)
{
    if (!m_dist)
        return;
    const qv::Decimal q = t.trimmed().isEmpty() ? qv::Decimal() : qv::Decimal::parse(t.trimmed()).value_or(qv::Decimal());
    if (m_dist->informar(linha, q) == GridDistribution::Informado::AcimaDoEstoque)
        Messages::warning(kMsgAcimaEstoque, this);
    mostrarQuantidades();
}

void TForm_grade::tentarFechar()
{
    // Once closing has been granted, a late request, such as the delegate's deferred one, must not
    // run the close rule again.
    if (!m_dist || m_podeFechar)
        return;
    const QModelIndex atual = DBGrid1->currentIndex();
    bool recusada = false;
    // May change quantities: with nothing typed, a total of 4 goes whole to the current row, or to
    // row 0 when there is none. The grid is therefore redrawn before the outcome is handled.
    const auto f = m_dist->fechar(atual.isValid() ? atual.row() : 0, &recusada);
    if (recusada)
        Messages::warning(kMsgAcimaEstoque, this);
    mostrarQuantidades();
    switch (f) {
    case GridDistribution::Fechamento::Fechar:
        // Set before accept so that a close event arriving from here on passes through closeEvent
        // instead of being turned back.
        m_podeFechar = true;
        accept();
        return;
    // Stays open without a message; the distribution refuses only once, so the next attempt can
    // close.
    case GridDistribution::Fechamento::RecusaUnica:
        return;
    case GridDistribution::Fechamento::Diverge:
        Messages::warning(kMsgDiverge, this);
        return;
    // The rows can never add up to the total, so the dialog closes after the warning and resultado
    // is empty.
    case GridDistribution::Fechamento::SemEstoque:
        Messages::warning(kMsgSemEstoque, this);
        m_podeFechar = true;
        accept();
        return;
    }
}

std::vector<LinhaDistribuida> TForm_grade::resultado() const
{
    return m_dist ? m_dist->resultado() : std::vector<LinhaDistribuida>{};
}

void TForm_grade::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Re-arms the close rule each time the dialog is shown.
    m_podeFechar = false;
    if (m_modelo->rowCount() > 0) {
        DBGrid2->setFocus();
        // Makes row 0 current, so it is also the row that receives the whole quantity if Esc is
        // pressed at once.
        DBGrid2->setCurrentIndex(m_modelo->index(0, kColQuant));
    }
}

void TForm_grade::reject() { tentarFechar(); }

void TForm_grade::closeEvent(QCloseEvent *e)
{
    if (m_podeFechar) {
        QDialog::closeEvent(e);
        return;
    }
    // The event stays ignored even if tentarFechar succeeds, because accept hides the dialog by
    // itself.
    e->ignore();
    tentarFechar();
}

// Handles keys that reach the tables while no editor has them. Esc is consumed here; passed on, it
// would reach QDialog, call reject and run tentarFechar a second time, using up the one-time
// refusal in a single key press.
bool TForm_grade::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBGrid1 && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        if (k->key() == Qt::Key_Escape) {
            tentarFechar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::vector<LinhaDistribuida> distribuirGrade(qv::db::Connection &conexao, qint64 codprod,
                                              const QString &quantidadeTexto, const ParametrosGrade &p, QWidget *pai)
{
    auto linhas = GridDistribution::carregar(conexao, codprod);
    // A product without variants needs no dialog: the whole quantity returns as one line with code
    // 0. An empty result, by contrast, means nothing was distributed.
    if (linhas.empty())
        return {{0, QString(), qv::Decimal::parse(quantidadeTexto.trimmed()).value_or(qv::Decimal())}};
    TForm_grade w(pai);
    w.ModoGrade = p.modoGrade;
    w.carregar(std::move(linhas), quantidadeTexto, p.cfgEstZero, p.mostrarEstoque);
    w.exec();
    return w.resultado();
}

} // namespace qv::stock::picker
