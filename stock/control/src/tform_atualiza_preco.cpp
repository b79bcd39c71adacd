/*
 * Dialog that finds products by supplier, class, subclass or product and then updates their
 * prices. Choosing a criterion prepares the matching input, searching loads m_cds and enables the
 * start button, and starting passes that dataset with the margins to AtualizacaoPrecos. The grid,
 * the count and the update all use m_cds, so the update works on the loaded rows and not on filter
 * fields changed since. Selection and price rules are left to AtualizacaoPrecos; this code gathers
 * input and shows progress and messages.
 */
#include "qv/stock/control/tform_atualiza_preco.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"
#include "qv/maiusculas.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::control {

namespace {

// The grid's model: "Custo final" in red.
class ModeloPrecos : public qv::db::DatasetTableModel
{
public:
    using DatasetTableModel::DatasetTableModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 4 is the fifth addColumn call in the constructor, CUSTF_PROD; inserting a column
        // before it means changing this number.
        if (role == Qt::ForegroundRole && index.column() == 4)
            return QColor(Qt::red);
        return DatasetTableModel::data(index, role);
    }
};

} // namespace

TForm_atualiza_preco::TForm_atualiza_preco(qv::db::Connection &conexao, ContextoControle ctx, QWidget *parent)
    : QDialog(parent), m_con(conexao), m_ctx(std::move(ctx))
{
    setWindowTitle(QStringLiteral("QUORVEL"));
    setModal(true);
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("ATUALIZAR PREÇOS"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto *sel = new QGridLayout;
    sel->addWidget(new QLabel(QStringLiteral("Pesquisar Por:"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("Fornecedor"), QStringLiteral("Classe"), QStringLiteral("Subclasse"),
                         QStringLiteral("Produto")});
    // No criterion is preselected, so filtro yields -1 for por until the user picks one.
    ComboBox1->setCurrentIndex(-1);
    sel->addWidget(ComboBox1, 0, 1);
    LBL_TIPO = new QLabel(this);
    sel->addWidget(LBL_TIPO, 1, 0);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setMinimumWidth(320);
    sel->addWidget(ComboBox2, 1, 1);
    ED_PRODUTO = new QLineEdit(this);
    qv::ui::tornarMaiusculas(ED_PRODUTO);
    ED_PRODUTO->setVisible(false);
    sel->addWidget(ED_PRODUTO, 1, 2);
    LBL_DICA = new QLabel(QStringLiteral("( Basta digitar as inicias )"), this);
    LBL_DICA->setVisible(false);
    sel->addWidget(LBL_DICA, 1, 3);
    RadioButton1 = new QRadioButton(QStringLiteral("Todos Produtos filtrado pela pesquisa"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Somente Produtos comprados ENTRE:"), this);
    RadioButton1->setChecked(true);
    sel->addWidget(RadioButton1, 2, 0, 1, 2);
    sel->addWidget(RadioButton2, 3, 0);
    auto *datas = new QHBoxLayout;
    DateEdit1 = new QDateEdit(this);
    DateEdit2 = new QDateEdit(this);
    for (auto *d : {DateEdit1, DateEdit2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        // Qt shows this text whenever the date equals the minimum. It is a space because an empty
        // string would switch the feature off and 01/01/1900 would appear.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumDate(QDate(1900, 1, 1));
        // The minimum date stands for "not filled in"; filtro relies on this to leave the date
        // unset.
        d->setDate(d->minimumDate());
    }
    datas->addWidget(DateEdit1);
    datas->addWidget(new QLabel(QStringLiteral("E"), this));
    datas->addWidget(DateEdit2);
    sel->addLayout(datas, 3, 1);
    Button2 = new QPushButton(QStringLiteral("Pesquisar"), this);
    sel->addWidget(Button2, 3, 2);
    raiz->addLayout(sel);

    auto *base = new QGroupBox(QStringLiteral("Atualizar baseado em:"), this);
    auto *bl = new QGridLayout(base);
    RDB_MARG1 = new QRadioButton(QStringLiteral("Margem de lucro informada no Cadastro do Produto"), base);
    RDB_MARG2 = new QRadioButton(QStringLiteral("Margem de lucro que definirei agora..:"), base);
    RDB_MARG1->setChecked(true);
    bl->addWidget(RDB_MARG1, 0, 0, 1, 4);
    bl->addWidget(RDB_MARG2, 1, 0);
    Marg_prazo = new QLineEdit(QStringLiteral("0"), base);
    Marg_vista = new QLineEdit(QStringLiteral("0"), base);
    auto *lp = new QLabel(QStringLiteral("A Prazo:"), base);
    auto *lv = new QLabel(QStringLiteral("Descto A vista:"), base);
    bl->addWidget(lp, 1, 1);
    bl->addWidget(Marg_prazo, 1, 2);
    bl->addWidget(lv, 1, 3);
    bl->addWidget(Marg_vista, 1, 4);
    // The first option is already checked, and the signal is connected only below, so the initial
    // hiding has to be done by hand.
    for (QWidget *w : {static_cast<QWidget *>(Marg_prazo), static_cast<QWidget *>(Marg_vista),
                       static_cast<QWidget *>(lp), static_cast<QWidget *>(lv)})
        w->setVisible(false);
    // The signal fires on both checking and unchecking, so this one handler shows and hides the
    // margin fields. The labels are local pointers captured by value; base owns the widgets
    // themselves.
    connect(RDB_MARG2, &QRadioButton::toggled, this, [=](bool on) {
        for (QWidget *w : {static_cast<QWidget *>(Marg_prazo), static_cast<QWidget *>(Marg_vista),
                           static_cast<QWidget *>(lp), static_cast<QWidget *>(lv)})
            w->setVisible(on);
    });
    raiz->addWidget(base);

    m_modelo = new ModeloPrecos(&m_cds, this);
    m_modelo->addColumn(QStringLiteral("CODFOR_PROD"), QStringLiteral("Cod.For"), QStringLiteral("#0000"), false);
    m_modelo->addColumn(QStringLiteral("COD_PROD"), QStringLiteral("Cód.Prod"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("Produto"), {}, false);
    m_modelo->addColumn(QStringLiteral("ESTOQ_PROD"), QStringLiteral("Stoq"), QStringLiteral("#,##0.###"), false);
    m_modelo->addColumn(QStringLiteral("CUSTF_PROD"), QStringLiteral("Custo final"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("PV_PRAZO_PROD"), QStringLiteral("Pc. Prazo"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("PV_VISTA_PROD"), QStringLiteral("Pc.Vista"), QStringLiteral("#,##0.00"), false);
    DBGrid1 = new QTableView(this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Column 2 is the product name, again counted by the order of the addColumn calls.
    DBGrid1->setColumnWidth(2, 360);
    raiz->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    LBL_TOTAL_ENC = new QLabel(QStringLiteral("Produto Encontrados: 0"), this);
    LBL_TOTAL = new QLabel(QStringLiteral("Produtos atualizados: 0"), this);
    Progresso = new QProgressBar(this);
    Progresso->setVisible(false);
    Button1 = new QPushButton(QStringLiteral("Iniciar"), this);
    // Stays disabled until a search succeeds, since there is nothing to update before that.
    Button1->setEnabled(false);
    rodape->addWidget(LBL_TOTAL_ENC);
    rodape->addWidget(LBL_TOTAL);
    rodape->addWidget(Progresso, 1);
    rodape->addWidget(Button1);
    raiz->addLayout(rodape);

    // This signal comes only from user interaction, so the setCurrentIndex call inside
    // escolherPesquisa does not trigger the slot again.
    connect(ComboBox1, &QComboBox::activated, this, &TForm_atualiza_preco::escolherPesquisa);
    connect(Button2, &QPushButton::clicked, this, &TForm_atualiza_preco::pesquisar);
    connect(Button1, &QPushButton::clicked, this, &TForm_atualiza_preco::iniciar);
    // Enter in a field belongs to that field, never to a button of the window
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    resize(1000, 650);
}

void TForm_atualiza_preco::escolherPesquisa(int indice)
{
    ComboBox1->setCurrentIndex(indice);
    // The combo position is cast straight to the enum, so the items added in the constructor must
    // keep the order of PesquisarPor.
    const PesquisarPor por = PesquisarPor(indice);
    const bool produto = por == PesquisarPor::Produto;
    ComboBox2->setVisible(!produto);
    ED_PRODUTO->setVisible(produto);
    LBL_DICA->setVisible(produto);
    if (produto) {
        LBL_TIPO->setText(QStringLiteral("Informer o CÓDIGO"));
        // Emptying the combo makes its index -1, so filtro no longer reports an item from the
        // previous criterion as chosen.
        ComboBox2->clear();
        ED_PRODUTO->setFocus();
        return;
    }
    // The article follows the gender of the Portuguese noun: "o Fornecedor", but "a Classe" and "a
    // Subclasse".
    LBL_TIPO->setText((por == PesquisarPor::Fornecedor ? QStringLiteral("Informer o ") : QStringLiteral("Informer a "))
                      + ComboBox1->itemText(indice));
    try {
        preencherCombo(ComboBox2, AtualizacaoPrecos::itens(m_con, por));
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

// Takes a snapshot of the input fields without judging them; unfilled parts keep their defaults,
// and selecionar decides whether the combination is acceptable.
FiltroPrecos TForm_atualiza_preco::filtro() const
{
    FiltroPrecos f;
    f.por = PesquisarPor(ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentIndex());
    f.itemEscolhido = ComboBox2->currentIndex() >= 0;
    if (f.itemEscolhido)
        f.codigo = ComboBox2->currentData();
    f.produto = ED_PRODUTO->text();
    f.periodo = RadioButton2->isChecked();
    // A date still at the minimum was never filled in, so f.de stays invalid; pesquisar tests for
    // that with isValid.
    if (DateEdit1->date() != DateEdit1->minimumDate())
        f.de = DateEdit1->date();
    if (DateEdit2->date() != DateEdit2->minimumDate())
        f.ate = DateEdit2->date();
    return f;
}

MargensInformadas TForm_atualiza_preco::margens() const
{
    MargensInformadas m;
    m.usar = RDB_MARG2->isChecked();
    // Text that is not a number silently becomes 0 here, which is why iniciar parses the same
    // fields again before using the result.
    m.prazo = Decimal::parse(Marg_prazo->text().trimmed()).value_or(Decimal());
    m.vista = Decimal::parse(Marg_vista->text().trimmed()).value_or(Decimal());
    return m;
}

void TForm_atualiza_preco::pesquisar()
{
    const FiltroPrecos f = filtro();
    try {
        // A false result leaves the button and the count as they were. If the period was requested
        // with a date missing, the focus goes to the first date field.
        if (!AtualizacaoPrecos::selecionar(m_con, m_cds, f, this)) {
            if (f.periodo && (!f.de.isValid() || !f.ate.isValid()))
                DateEdit1->setFocus();
            return;
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    // Enabled after any successful search, even one that found no rows.
    Button1->setEnabled(true);
    LBL_TOTAL_ENC->setText(QStringLiteral("Produto Encontrados: %1").arg(m_cds.recordCount()));
}

void TForm_atualiza_preco::iniciar()
{
    if (!m_cds.isOpen())
        return;
    const MargensInformadas m = margens();
    // Tells a typed 0 from unreadable text, which margens turns into 0 as well; without this
    // check, "abc" would be applied as a zero margin. The fields matter only when the user chose
    // to enter margins.
    if (m.usar && (!Decimal::parse(Marg_prazo->text().trimmed()) || !Decimal::parse(Marg_vista->text().trimmed()))) {
        Messages::warning(QStringLiteral("Margem inválida. Digite somente números (use a vírgula para as casas decimais)."),
                          this);
        return;
    }
    if (!Messages::ask(msgpreco::Confirmar.arg(m_cds.recordCount()), this))
        return;
    // With a maximum of 0 the bar would switch to its endless busy animation, so an empty list
    // still gets 1.
    Progresso->setMaximum(qMax(1, m_cds.recordCount()));
    Progresso->setValue(0);
    Progresso->setVisible(true);
    // Events are processed during the update, so the button is disabled first to prevent a second
    // start.
    Button1->setEnabled(false);
    const ResultadoPrecos r = AtualizacaoPrecos::atualizar(
        m_con, m_cds, m, QDate::currentDate(),
        [this](int feitos, int total) {
            // Refreshing only every 200 products and at the end keeps the display cheap: a total
            // of 450 is shown at 200, 400 and 450.
            if (feitos % 200 == 0 || feitos == total) {
                Progresso->setValue(feitos);
                LBL_TOTAL->setText(QStringLiteral("Produtos atualizados: %1").arg(feitos));
                // Lets the window repaint during the loop while clicks and keys wait, so the user
                // cannot close the dialog or search again halfway through.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        },
        this);
    Progresso->setVisible(false);
    Button1->setEnabled(true);
    // The final figure comes from the result of the update and replaces the last progress value,
    // which counts processed rows.
    LBL_TOTAL->setText(QStringLiteral("Produtos atualizados: %1").arg(r.atualizados));
}

// F1 is consumed here even when no help callback is set. Other keys go on to QDialog, which
// handles Esc.
void TForm_atualiza_preco::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::stock::control
