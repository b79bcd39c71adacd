/*
 * Modal window that lists product lots expiring within a chosen number of days and prints that
 * list. The query button fills m_cds through ControleVencimento, the grid shows the same dataset
 * through m_modelo, and printing reads it again, running the query first if no list is open yet.
 * Query failures are shown as messages and leave the window open. Whichever way the dialog ends,
 * done() closes the dataset and runs limpar() once.
 */
#include "qv/stock/control/tform_ctrl_venc.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"
#include "qv/stock/control/controlevencimento.h"
#include "qv/stock/control/relatorios.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::control {

TForm_ctrl_venc::TForm_ctrl_venc(qv::db::Connection &conexao, int usarVenc, ContextoControle ctx, QWidget *parent)
    : QDialog(parent), m_con(conexao), m_usarVenc(usarVenc), m_ctx(std::move(ctx))
{
    setWindowTitle(QStringLiteral("QUORVEL"));
    setModal(true);
    auto *fora = new QVBoxLayout(this);
    Panel_venc = new QWidget(this);
    Panel_venc->setObjectName(QStringLiteral("Panel_venc"));
    fora->addWidget(Panel_venc);
    auto *raiz = new QVBoxLayout(Panel_venc);
    auto *titulo = new QLabel(QStringLiteral("CONTROLE DE VALIDADE DE PRODUTOS"), Panel_venc);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Pesquisar Produtos que Faltam até:"), Panel_venc));
    ComboBox3 = new QComboBox(Panel_venc);
    ComboBox3->addItems(ControleVencimento::dias());
    // The combo is not editable, so this selects the entry whose text is "3"; a text outside the
    // list would leave the selection as it was.
    ComboBox3->setCurrentText(QStringLiteral("3"));
    linha->addWidget(ComboBox3);
    linha->addWidget(new QLabel(QStringLiteral("Dias para vencer"), Panel_venc));
    Button1 = new QPushButton(QStringLiteral("Consultar"), Panel_venc);
    Button2 = new QPushButton(QStringLiteral("IMPRIMIR"), Panel_venc);
    linha->addWidget(Button1);
    linha->addWidget(Button2);
    linha->addStretch();
    raiz->addLayout(linha);
    auto *nota = new QLabel(
        QStringLiteral("O estoque mistura lotes novos e antigos: enquanto houver ao menos uma unidade do produto em "
                       "estoque, todos os seus lotes listados aparecem com a quantidade comprada e o vencimento."),
        Panel_venc);
    nota->setWordWrap(true);
    raiz->addWidget(nota);
    // The model reads m_cds directly, so each new query shows in the grid without the rows being
    // copied into widgets.
    m_modelo = new qv::db::DatasetTableModel(&m_cds, this);
    m_modelo->addColumn(QStringLiteral("COD_PROD_CV"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("NOME DO PRODUTO"), {}, false);
    m_modelo->addColumn(QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR"), {}, false);
    m_modelo->addColumn(QStringLiteral("DATACOMPRA_CV"), QStringLiteral("COMPRADO"), {}, false);
    m_modelo->addColumn(QStringLiteral("QTCOMPRADA_CV"), QStringLiteral("QT"), QStringLiteral("#,##0.###"), false);
    m_modelo->addColumn(QStringLiteral("NF_CV"), QStringLiteral("N. FISCAL"), {}, false);
    m_modelo->addColumn(QStringLiteral("LOTE_CV"), QStringLiteral("Nº DO LOTE"), {}, false);
    m_modelo->addColumn(QStringLiteral("N_DIAS"), QStringLiteral("FALTAM *"), {}, false);
    m_modelo->addColumn(QStringLiteral("VENCPROD_CV"), QStringLiteral("LOTE VENCE"), {}, false);
    DBGrid1 = new QTableView(Panel_venc);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Widths can be set only after setModel, since the view has no columns before that. Columns 1
    // and 2 are NOME_PROD and NOME_FOR in the addColumn order above.
    DBGrid1->setColumnWidth(1, 300);
    DBGrid1->setColumnWidth(2, 200);
    raiz->addWidget(DBGrid1, 1);
    connect(Button1, &QPushButton::clicked, this, &TForm_ctrl_venc::consultar);
    connect(Button2, &QPushButton::clicked, this, &TForm_ctrl_venc::imprimir);
    // Enter in a field belongs to that field, never to a button of the window
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    resize(1100, 600);
}

void TForm_ctrl_venc::consultar()
{
    // Any value other than 1 means expiry control is off: the user gets a notice and m_cds stays
    // untouched, which imprimir() relies on to stop.
    if (m_usarVenc != 1) {
        Messages::warning(kVencimentoInativo, this);
        return;
    }
    try {
        ControleVencimento::consultar(m_con, m_cds, ComboBox3->currentText().toInt());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm_ctrl_venc::imprimir()
{
    if (!m_cds.isOpen())
        consultar();
    // The query may have been refused or have failed, and its message is already on screen, so
    // printing ends here without a second one.
    if (!m_cds.isOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto r = relatorioVencimentos(m_cds, m_ctx.empresa, ComboBox3->currentText());
    r->setPrinterName(m_ctx.impRelatorio);
    QApplication::restoreOverrideCursor();
    // The callback takes ownership of the report. When none was supplied, the report is simply
    // discarded.
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("Relatório de Controle de Validade de Produtos"));
}

// Returns what ControleVencimento::limpar reports, or -1 after a database error. The wait cursor
// is restored before the error box opens, otherwise the user would answer it under an hourglass.
int TForm_ctrl_venc::limpar()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int n = -1;
    try {
        n = ControleVencimento::limpar(m_con);
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return -1;
    }
    QApplication::restoreOverrideCursor();
    return n;
}

void TForm_ctrl_venc::done(int r)
{
    // m_limpo is set before the work starts, so a second call to done() cannot run the cleanup
    // again.
    if (!m_limpo) {
        m_limpo = true;
        // The list is closed before the cleanup so that the grid no longer depends on data the
        // cleanup may change. A cleanup error is shown, but it does not keep the window from
        // closing.
        m_cds.close();
        limpar();
    }
    QDialog::done(r);
}

void TForm_ctrl_venc::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        // reject() ends in done(), so leaving with F2 also goes through the cleanup.
        reject();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
        return;
    }
    // QDialog would treat Escape as reject, so the key is swallowed here before the base class
    // sees it.
    if (e->key() == Qt::Key_Escape)
        return; // F2 only
    QDialog::keyPressEvent(e);
}

} // namespace qv::stock::control
