/*
 * Runs the dialog that ties an invoice item to a product already in stock. Typing in the search
 * box or clicking a search radio runs ED_PESQChange, which loads m_lista and then writes the grid
 * from it, row for row. That shared row number is what both the label of the chosen product and
 * BitBtn1Click use to look up m_lista, so the grid must keep the order of the list. Confirming
 * writes the choice straight into the caller's ItemEntrada and sets m_confirmado before the dialog
 * closes.
 */
#include "qv/stock/nfe/tform_equivale.h"

#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::stock::nfe {

// Keeps the item pointer without taking ownership, so the item must outlive the dialog. A null
// item is accepted here and refused on confirmation. No search runs during construction: the grid
// stays empty until the text changes or a search radio is clicked.
Tform_equivale::Tform_equivale(qv::db::Connection &conexao, ItemEntrada *item, const QString &nomeEmitente, QWidget *parent)
    : QDialog(parent), m_con(conexao), m_item(item)
{
    setObjectName(QStringLiteral("Tform_equivale"));
    setWindowTitle(QStringLiteral("Quorvel - Equivalência de Produtos"));
    auto *raiz = new QVBoxLayout(this);
    auto *dados = new QGridLayout;
    // The label pointer comes in by reference so that the new QLabel ends up in the member. The
    // widgets have no parent yet; they get the dialog as parent when the grid layout is added to
    // raiz.
    auto linha = [&](int r, const QString &t, QLabel *&l) {
        dados->addWidget(new QLabel(t), r, 0);
        l = new QLabel;
        dados->addWidget(l, r, 1);
    };
    linha(0, QStringLiteral("COD. DO FABRICANTE:"), LBL_CODFABR1);
    linha(1, QStringLiteral("FORNECEDOR............:"), LBL_FORNEC1);
    linha(2, QStringLiteral("COD. DE BARRAS.......:"), LBL_CODBARRA1);
    linha(3, QStringLiteral("NOME DO PRODUTO.:"), LBL_PROD1);
    raiz->addLayout(dados);
    // With a null item the four value labels stay blank, and nomeEmitente is not shown either.
    if (m_item) {
        LBL_CODFABR1->setText(m_item->nf.cProd);
        LBL_FORNEC1->setText(QString::number(m_item->codFornecedor) + QStringLiteral("-") + nomeEmitente);
        LBL_CODBARRA1->setText(m_item->nf.codigoBarras);
        LBL_PROD1->setText(m_item->nf.descricao);
    }

    raiz->addWidget(new QLabel(QStringLiteral("Pesquisar produto Equivalente no Estoque...")));
    ED_PESQ = new QLineEdit;
    ED_PESQ->setObjectName(QStringLiteral("ED_PESQ"));
    qv::ui::tornarMaiusculas(ED_PESQ);
    raiz->addWidget(ED_PESQ);
    auto *tipos = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("Nome do Produto"));
    RadioButton2 = new QRadioButton(QStringLiteral("Qualquer parte do nome do Produto"));
    RadioButton3 = new QRadioButton(QStringLiteral("Nome do Fornecedor"));
    RadioButton1->setChecked(true);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3}) {
        tipos->addWidget(r);
        // Changing the kind of search leaves the text as it is, so textChanged would not fire and
        // the search has to be run from here. Using clicked rather than toggled means one click
        // gives one search, although two buttons change state, and that setChecked in code gives
        // none.
        connect(r, &QRadioButton::clicked, this, [this] { ED_PESQ->setFocus(); ED_PESQChange(); });
    }
    tipos->addStretch();
    tipos->addWidget(new QLabel(QStringLiteral("A Equivalência tem que ser com produtos do mesmo fornecedor")));
    raiz->addLayout(tipos);

    DBGrid1 = new QTableWidget(0, 5);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("CÓD. PROD"), QStringLiteral("NOME DO PRODUTO"),
                                        QStringLiteral("NOME DO FORNECEDOR"), QStringLiteral("ESTOQ"), QStringLiteral("REFERÊNCIA")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Para mover use ↑ ↓ do teclado. ENTER Seleciona.")));
    auto *escolhido = new QHBoxLayout;
    escolhido->addWidget(new QLabel(QStringLiteral("Será Equivalente a esse produto escolhido:")));
    LBL_PRODUTOEQUIVALE = new QLabel;
    escolhido->addWidget(LBL_PRODUTOEQUIVALE, 1);
    raiz->addLayout(escolhido);

    // Radio buttons exclude each other among those with the same parent. The group box gives the
    // name options a parent of their own, so choosing one does not uncheck the search kind above.
    auto *opcoes = new QGroupBox(QStringLiteral("Opções sobre o Nome do Produto:"));
    auto *ol = new QVBoxLayout(opcoes);
    NomeDaNota = new QRadioButton(QStringLiteral(
        "Usar a descrição atual desse produto que veio na Nota Fiscal, trocando apenas o código pelo o do Equivalente"));
    NomeDoCadastro = new QRadioButton(QStringLiteral("Conservar a descrição antiga do Cadastro ( Não recomentado pela SEFAZ )"));
    NomeDaNota->setChecked(true);
    ol->addWidget(NomeDaNota);
    ol->addWidget(NomeDoCadastro);
    raiz->addWidget(opcoes);
    BitBtn1 = new QPushButton(QStringLiteral("Confirmar (F8)"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    raiz->addWidget(BitBtn1, 0, Qt::AlignRight);

    // textChanged also fires for setText, so text set by code searches just as typing does.
    connect(ED_PESQ, &QLineEdit::textChanged, this, &Tform_equivale::ED_PESQChange);
    connect(BitBtn1, &QPushButton::clicked, this, &Tform_equivale::BitBtn1Click);
    // F8 and the button share one slot, so both go through the same checks before the item is
    // changed.
    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, &Tform_equivale::BitBtn1Click);
    // Only the first argument of the signal, the new current row, is taken. It is -1 when no cell
    // is current, and the upper bound keeps a row that is not in m_lista from being read; either
    // case blanks the label. Codes are padded to four digits, so 31 shows as 0031, while 12345 is
    // shown whole.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) {
        LBL_PRODUTOEQUIVALE->setText(r >= 0 && r < m_lista.size()
                                         ? QStringLiteral("%1 - %2").arg(m_lista[r].codigo, 4, 10, QLatin1Char('0')).arg(m_lista[r].nome)
                                         : QString());
    });
    ED_PESQ->installEventFilter(this);
    resize(900, 600);
    ED_PESQ->setFocus();
}

// Lets the operator go from typing to choosing without the mouse. Down in the search box moves the
// focus to the grid and is consumed there, so that first press does not also move the selection.
// The first row is selected only when none is current; an existing choice is kept. Other events go
// on to QDialog.
bool Tform_equivale::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == ED_PESQ && ev->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(ev)->key() == Qt::Key_Down) {
        DBGrid1->setFocus();
        if (DBGrid1->rowCount() > 0 && DBGrid1->currentRow() < 0)
            DBGrid1->selectRow(0);
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}

// Rebuilds the result from the current text and radio buttons. m_lista is replaced before the grid
// is resized, because resizing can move the current cell and its handler reads m_lista at once.
void Tform_equivale::ED_PESQChange()
{
    // RadioButton1 is never tested: the search by product name is what remains when the other two
    // are unchecked.
    const TipoPesquisaEquivalente tipo = RadioButton2->isChecked()   ? TipoPesquisaEquivalente::QualquerParte
                                         : RadioButton3->isChecked() ? TipoPesquisaEquivalente::NomeFornecedor
                                                                     : TipoPesquisaEquivalente::NomeProduto;
    m_lista = pesquisarEquivalentes(m_con, ED_PESQ->text(), tipo);
    DBGrid1->setRowCount(int(m_lista.size()));
    for (int r = 0; r < m_lista.size(); ++r) {
        const ProdutoEquivalente &p = m_lista[r];
        const QStringList t{QStringLiteral("%1").arg(p.codigo, 4, 10, QLatin1Char('0')), p.nome, p.nomeFornecedor,
                            QString::number(p.estoque, 'f', 2), p.referencia};
        // setItem hands the new item to the table, which deletes the one it replaces, so repeated
        // searches do not pile up items.
        for (int c = 0; c < t.size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(t[c]));
    }
    LBL_PRODUTOEQUIVALE->clear();
    // The first match is preselected, so a search with a single hit can be confirmed directly.
    // With no match no row is current, and confirming then asks for a choice.
    if (!m_lista.isEmpty())
        DBGrid1->selectRow(0);
}

// Has three outcomes: without an item it warns and rejects, without a chosen row it warns and
// stays open, and otherwise it applies the product and accepts. In the first two neither the item
// nor m_confirmado is touched.
void Tform_equivale::BitBtn1Click()
{
    if (!m_item) {
        qv::Messages::warning(kMsgEquivalenciaSemItens, this, QStringLiteral("Quorvel"));
        reject();
        return;
    }
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= m_lista.size()) {
        qv::Messages::warning(QStringLiteral("Escolha na lista o produto equivalente."), this, QStringLiteral("Quorvel"));
        return;
    }
    // The item is changed and the flag set before accept, so a caller that resumes when the dialog
    // closes finds both already in place.
    aplicarEquivalencia(*m_item, m_lista[r], NomeDoCadastro->isChecked() ? OpcaoNome::DescricaoDoCadastro : OpcaoNome::DescricaoDaNota);
    m_confirmado = true;
    accept();
}

} // namespace qv::stock::nfe
