/*
 * Runs a dialog with two faces over one dataset: a register for maintaining tax rows and a look-up
 * panel that copies a chosen row into the current product. Both grids share one model, and
 * carregar fills them for the list in use before mostrarLinha copies the current record into the
 * edit fields. While m_editando is set, typed text exists just in those fields, so moving between
 * records is held back until the row is saved or cancelled. The look-up side must be started with
 * abrirPesquisa, which stores the tag that later decides the product columns to write.
 */
#include "qv/stock/tax/tform_trib.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/tablemodel.h"
#include "qv/messages.h"
#include "qv/maiusculas.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::tax {

namespace {

const QString kEscolhaTipo = QStringLiteral("Favor escolha o Tipo de Cadastro de Tributos a Operar!");

void avisarErro(const std::exception &e, QWidget *pai)
{
    // A database error carries its own message; other exceptions fall back to what(), read as
    // UTF-8.
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    Messages::error(db ? db->message() : QString::fromUtf8(e.what()), pai);
}

QTableView *novaGrade(QWidget *pai, const char *nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    // Whole-row single selection matters because the form turns the grid's current row into the
    // dataset's current record.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

TForm_trib::TForm_trib(qv::datamodule::TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Form_trib"));
    setWindowTitle(QStringLiteral("CADASTRO DE TRIBUTOS ( Impostos Fiscais )"));
    // Callers may create the dialog on the stack, where deletion on close would free memory that
    // was not allocated with new.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *main = new QVBoxLayout(this);

    // ---- look-up panel (hidden in the register) -----------------------------------------------
    Panel_pesquisa = new QFrame(this);
    Panel_pesquisa->setObjectName(QStringLiteral("Panel_pesquisa"));
    auto *pp = new QVBoxLayout(Panel_pesquisa);
    LBL_NOMETRIB = new QLabel(Panel_pesquisa);
    LBL_NOMETRIB->setObjectName(QStringLiteral("LBL_NOMETRIB"));
    QFont f = LBL_NOMETRIB->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    LBL_NOMETRIB->setFont(f);
    pp->addWidget(LBL_NOMETRIB);
    pp->addWidget(new QLabel(QStringLiteral("Tecle \"ENTER\" ou Duplo CLick para Selecioná-lo"), Panel_pesquisa));
    // Index 1 is the look-up navigator and index 0 the register's; both drive the same dataset.
    m_navegadores[1] = new qv::db::NavegadorDataset(&CDS_TRIB, Panel_pesquisa, QStringLiteral("DBNavigator2"));
    pp->addWidget(m_navegadores[1]);
    navegadorPesquisa = m_navegadores[1]->botoes();
    DBGrid1 = novaGrade(Panel_pesquisa, "DBGrid1");
    pp->addWidget(DBGrid1, 1);
    Panel_pesquisa->hide();
    main->addWidget(Panel_pesquisa, 1);

    // ---- register ------------------------------------------------------------------------------
    auto *cadastro = new QWidget(this);
    cadastro->setObjectName(QStringLiteral("PainelCadastro"));
    auto *cl = new QVBoxLayout(cadastro);
    cl->setContentsMargins(0, 0, 0, 0);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("ESCOLHA O TIPO DE CADASTRO A OPERAR:"), cadastro));
    ComboBox1 = new QComboBox(cadastro);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(listasTributos());
    // Starts with no list chosen, so m_lista stays empty and the buttons ask for a choice until
    // the user picks one.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(220);
    topo->addWidget(ComboBox1);
    topo->addStretch(1);
    cl->addLayout(topo);

    auto *campos = new QHBoxLayout;
    // Creates a label above an edit and stores the edit in the member passed by reference. Widths
    // above 200 also get the stretch, so the description takes the spare space. The event filter
    // is what makes Enter move between the fields.
    auto rotulado = [&](const QString &t, QLineEdit *&e, const char *nome, int largura) {
        auto *v = new QVBoxLayout;
        v->addWidget(new QLabel(t, cadastro));
        e = new QLineEdit(cadastro);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(largura);
        v->addWidget(e);
        campos->addLayout(v, largura > 200 ? 1 : 0);
        e->installEventFilter(this);
    };
    rotulado(QStringLiteral("CÓDIGO"), DBEdit1, "DBEdit1", 90);
    rotulado(QStringLiteral("DESCRICÃO"), DBEdit2, "DBEdit2", 420);
    rotulado(QStringLiteral("ÍNDICE"), DBEdit3, "DBEdit3", 70);
    campos->addWidget(new QLabel(QStringLiteral("%"), cadastro), 0, Qt::AlignBottom);
    DBEdit1->setMaxLength(12);
    DBEdit2->setMaxLength(250);
    qv::ui::tornarMaiusculas(DBEdit2);
    // Allows up to two digits, then optionally a comma and up to two more: "18", "7,5" and "99,99"
    // can be typed, "100" and "1,234" cannot.
    DBEdit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,2}(,\\d{0,2})?$")),
                                                          DBEdit3));
    cl->addLayout(campos);

    auto *botoes = new QHBoxLayout;
    BTN_NOVO = new QPushButton(QStringLiteral("NOVO (F4)"), cadastro);
    BTN_NOVO->setObjectName(QStringLiteral("BTN_NOVO"));
    BTN_CANCELAR = new QPushButton(QStringLiteral("CANCELAR"), cadastro);
    BTN_CANCELAR->setObjectName(QStringLiteral("BTN_CANCELAR"));
    BTN_CANCELAR->setEnabled(false);
    BTN_EXCLUIR = new QPushButton(QStringLiteral("EXCLUIR"), cadastro);
    BTN_EXCLUIR->setObjectName(QStringLiteral("BTN_EXCLUIR"));
    for (auto *b : {BTN_NOVO, BTN_CANCELAR, BTN_EXCLUIR}) {
        // With auto-default on, Enter inside the dialog could press one of these buttons instead
        // of just moving the focus.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    cl->addLayout(botoes);
    m_navegadores[0] = new qv::db::NavegadorDataset(&CDS_TRIB, cadastro, QStringLiteral("DBNavigator1"));
    cl->addWidget(m_navegadores[0]);
    navegadorCadastro = m_navegadores[0]->botoes();
    gradeCadastro = novaGrade(cadastro, "GradeCadastro");
    cl->addWidget(gradeCadastro, 1);
    main->addWidget(cadastro, 1);

    m_modelo = new qv::db::DatasetTableModel(&CDS_TRIB, this);
    m_modelo->addColumn(qv::db::ModelColumn{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), {}, false,
                                            Qt::AlignCenter});
    m_modelo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO"), {}, false);
    m_modelo->addColumn(QStringLiteral("IMP_DEN_UF"), QStringLiteral("ÍNDICE"), QStringLiteral("#,##0.00"), false);
    DBGrid1->setModel(m_modelo);
    gradeCadastro->setModel(m_modelo);
    DBGrid1->setColumnWidth(0, 90);
    gradeCadastro->setColumnWidth(0, 90);
    gradeCadastro->setColumnWidth(1, 520);

    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Select(); });
    connect(BTN_NOVO, &QPushButton::clicked, this, &TForm_trib::BTN_NOVOClick);
    connect(BTN_CANCELAR, &QPushButton::clicked, this, &TForm_trib::BTN_CANCELARClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_trib::BTN_EXCLUIRClick);
    for (auto *nav : m_navegadores) {
        // Tells the navigators to refuse a move during editing, as it would overwrite the typed
        // text.
        nav->podeMover = [this] { return !m_editando; };
        nav->aoMover = [this] {
            // Record numbers start at 1 and model rows at 0, so record 1 is row 0. The row is read
            // before the loop because setting a grid's current index runs the selection handler,
            // which sets the record number again.
            const int linha = CDS_TRIB.recNo() - 1;
            for (auto *g : {DBGrid1, gradeCadastro})
                g->setCurrentIndex(m_modelo->index(linha, 0));
            mostrarLinha();
        };
    }
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    DBGrid1->installEventFilter(this);
    for (auto *g : {DBGrid1, gradeCadastro})
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
            // During editing the selection may change, but the dataset stays on the record being
            // edited, so saving still finds the right key.
            if (!i.isValid() || m_editando)
                return;
            CDS_TRIB.setRecNo(i.row() + 1);
            mostrarLinha();
        });
    // a change typed into a field of a stored row puts the row into editing
    for (auto *e : {DBEdit1, DBEdit2, DBEdit3})
        connect(e, &QLineEdit::textEdited, this, [this] {
            // textEdited fires for user input and not for setText, so filling the fields in
            // mostrarLinha does not start an edit. With no list or no stored row there is nothing
            // to change, and a new row has to begin with the NOVO button.
            if (!m_editando && !m_lista.isEmpty() && !CDS_TRIB.isEmpty())
                emEdicao(false);
        });

    resize(820, 520);
}

TForm_trib::~TForm_trib() = default;

// Loads one list of taxes and shows its first row. Database exceptions pass through to the
// callers, which each catch and report them.
void TForm_trib::carregar(const QString &lista)
{
    m_lista = lista;
    CDS_TRIB.close();
    CDS_TRIB.open(m_dm.CONEX,
                  QStringLiteral("SELECT * FROM TAB_TRIB WHERE NOME_IMP = :LISTA ORDER BY CODIGO"),
                  {{QStringLiteral("LISTA"), lista}});
    CDS_TRIB.first();
    // An empty list has no row to select; mostrarLinha then blanks the fields.
    for (auto *g : {DBGrid1, gradeCadastro})
        if (!CDS_TRIB.isEmpty())
            g->setCurrentIndex(m_modelo->index(0, 0));
    mostrarLinha();
}

// Copies the current record into the edits, or clears them when the dataset is closed or empty. A
// null index shows as blank, not as zero, and the decimal point becomes the comma the field's
// validator expects, as in 7.50 shown as "7,50".
void TForm_trib::mostrarLinha()
{
    m_mostrando = true;
    const bool tem = CDS_TRIB.isOpen() && !CDS_TRIB.isEmpty();
    DBEdit1->setText(tem ? CDS_TRIB.value(QStringLiteral("CODIGO")).toString() : QString());
    DBEdit2->setText(tem ? CDS_TRIB.value(QStringLiteral("DESCRICAO")).toString() : QString());
    const QVariant ind = tem ? CDS_TRIB.value(QStringLiteral("IMP_DEN_UF")) : QVariant();
    DBEdit3->setText(ind.isNull() ? QString()
                                  : QString(ind.value<qv::Decimal>().toString(2)).replace(QLatin1Char('.'),
                                                                                         QLatin1Char(',')));
    m_mostrando = false;
    atualizarNavegadores();
}

void TForm_trib::atualizarNavegadores()
{
    for (auto *nav : m_navegadores)
        nav->atualizar();
}

void TForm_trib::ComboBox1Select()
{
    // Choosing another list drops unsaved typing. Editing must end before the load, because the
    // selection handler ignores row changes while it lasts.
    if (m_editando)
        sairDaEdicao();
    try {
        carregar(ComboBox1->currentText());
    } catch (const std::exception &e) {
        avisarErro(e, this);
    }
    // The CFOP list is kept without an index: the disabled field is skipped by Enter and saved as
    // no value.
    DBEdit3->setEnabled(m_lista != QLatin1String("CFOP"));
}

// Enters editing, with novo telling a new row from a change to the stored one. The same button now
// saves, and deletion is blocked until sairDaEdicao restores the buttons.
void TForm_trib::emEdicao(bool novo)
{
    m_editando = true;
    m_novo = novo;
    BTN_NOVO->setText(QStringLiteral("GRAVAR (F4)"));
    BTN_CANCELAR->setEnabled(true);
    BTN_EXCLUIR->setEnabled(false);
    atualizarNavegadores();
}

// Resets state and buttons but leaves the typed text alone, so callers must refresh the fields
// afterwards.
void TForm_trib::sairDaEdicao()
{
    m_editando = false;
    m_novo = false;
    BTN_NOVO->setText(QStringLiteral("NOVO (F4)"));
    BTN_CANCELAR->setEnabled(false);
    BTN_EXCLUIR->setEnabled(true);
    atualizarNavegadores();
}

// Serves as both NOVO and GRAVAR. Outside editing it starts a blank row; during editing it
// validates, saves, reloads the list and returns to the saved row.
void TForm_trib::BTN_NOVOClick()
{
    if (m_lista.isEmpty()) {
        Messages::warning(kEscolhaTipo, this);
        return;
    }
    if (!m_editando) {
        emEdicao(true);
        // No record is added to the dataset here; a new row exists just as text in these fields
        // until it is saved.
        for (auto *e : {DBEdit1, DBEdit2, DBEdit3})
            e->clear();
        DBEdit1->setFocus();
        return;
    }
    // Stays empty when the field is disabled or blank, which keeps a missing index distinct from
    // zero.
    std::optional<qv::Decimal> indice;
    if (DBEdit3->isEnabled() && !DBEdit3->text().trimmed().isEmpty()) {
        indice = qv::Decimal::parse(DBEdit3->text().trimmed());
        if (!indice) {
            Messages::warning(QStringLiteral("Índice inválido: \"%1\".").arg(DBEdit3->text().trimmed()), this);
            DBEdit3->setFocus();
            return;
        }
    }
    // An empty key marks a new row; otherwise AUTOCOD identifies the stored row being changed.
    std::optional<qint64> chave;
    if (!m_novo && !CDS_TRIB.isEmpty())
        chave = CDS_TRIB.value(QStringLiteral("AUTOCOD")).toLongLong();
    qint64 gravado = 0;
    try {
        gravado = gravarTributo(m_dm.CONEX, chave, m_lista, DBEdit1->text(), qv::ui::maiusculas(DBEdit2->text()),
                                indice);
    } catch (const std::exception &e) {
        avisarErro(e, this); // the typed row stays, still in editing
        return;
    }
    sairDaEdicao();
    // Kept apart from the save because the row is already stored by now: a failed reload reports
    // its own error, and the success message still follows.
    try {
        carregar(m_lista);
        // The list is ordered by CODIGO, so the saved row can land anywhere and is found again by
        // its key. mostrarLinha is called directly because the grid sends no change signal if that
        // row was already current.
        if (CDS_TRIB.locate(QStringLiteral("AUTOCOD"), gravado)) {
            gradeCadastro->setCurrentIndex(m_modelo->index(CDS_TRIB.recNo() - 1, 0));
            mostrarLinha();
        }
    } catch (const std::exception &e) {
        avisarErro(e, this);
    }
    Messages::info(QStringLiteral("Tributo Gravado com Sucesso!"), this);
}

void TForm_trib::BTN_CANCELARClick()
{
    // The dataset did not move during editing, so showing its current record again discards the
    // typed text.
    sairDaEdicao();
    mostrarLinha();
}

void TForm_trib::BTN_EXCLUIRClick()
{
    if (m_lista.isEmpty()) {
        Messages::warning(kEscolhaTipo, this);
        return;
    }
    if (CDS_TRIB.isEmpty())
        return;
    if (!Messages::ask(QStringLiteral("Deseja Excluir esse Tributo?"), this, true, QStringLiteral("Quorvel - "))) {
        Messages::info(QStringLiteral("Processo cancelado!"), this);
        return;
    }
    try {
        // The key comes from the current record and must be read before carregar reopens the
        // dataset on its first row.
        excluirTributo(m_dm.CONEX, CDS_TRIB.value(QStringLiteral("AUTOCOD")).toLongLong());
        carregar(m_lista);
    } catch (const std::exception &e) {
        avisarErro(e, this);
        return;
    }
    Messages::info(QStringLiteral("Tributo Excluso com Sucesso!"), this);
}

// Turns the dialog into the look-up for one product field. An unknown tag returns early and leaves
// the dialog as it was; a failed load is reported, yet the panel stays open.
void TForm_trib::abrirPesquisa(int tag, const QString &regime)
{
    const auto d = destinoDoTag(tag, regime);
    if (!d)
        return;
    m_tag = tag;
    setWindowTitle(QStringLiteral("PESQUISA TRIBUTOS CADASTRADOS"));
    LBL_NOMETRIB->setText(d->titulo);
    LBL_NOMETRIB->setProperty("tag", tag);
    // The register panel is a local of the constructor, so it is found by object name. Renaming it
    // there would make this return null.
    findChild<QWidget *>(QStringLiteral("PainelCadastro"))->hide();
    Panel_pesquisa->show();
    try {
        carregar(d->lista);
    } catch (const std::exception &e) {
        avisarErro(e, this);
    }
    DBGrid1->setFocus();
}

// Writes the chosen row into the open product record and closes the dialog with accept(). The
// product dataset is put into editing if needed and is not posted here. Without a valid tag, a tax
// row or an open product dataset, nothing happens and the dialog stays open.
void TForm_trib::DBGrid1DblClick()
{
    const auto d = destinoDoTag(m_tag, QString());
    if (!d || CDS_TRIB.isEmpty())
        return;
    auto &p = m_dm.CDS_PRODUTOS;
    if (!p.isOpen())
        return;
    try {
        if (!p.isEditing())
            p.edit();
        // CFOP_PROD receives an integer, so the text "5102 " is stored as 5102; other columns get
        // the code as it stands.
        p.setValue(d->colunaCodigo, d->colunaCodigo == QLatin1String("CFOP_PROD")
                                        ? QVariant(CDS_TRIB.value(QStringLiteral("CODIGO")).toString().trimmed().toInt())
                                        : CDS_TRIB.value(QStringLiteral("CODIGO")));
        // An empty rate column name means the destination takes the code alone.
        if (!d->colunaTaxa.isEmpty())
            p.setValue(d->colunaTaxa, CDS_TRIB.value(QStringLiteral("IMP_DEN_UF")));
    } catch (const std::exception &e) {
        avisarErro(e, this);
        return;
    }
    // The callback runs after the product values are set and before the dialog closes, so it can
    // read the new values.
    if (aoEscolher)
        aoEscolher();
    accept();
}

// Makes Enter select a row in the look-up grid, or walk from code to description to index to the
// save button. Returning true consumes the key, so QDialog does not act on it as well; other
// events go on to the base class.
bool TForm_trib::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == DBGrid1) {
                DBGrid1DblClick();
                return true;
            }
            if (o == DBEdit1) {
                DBEdit2->setFocus();
                return true;
            }
            if (o == DBEdit2) {
                (DBEdit3->isEnabled() ? static_cast<QWidget *>(DBEdit3) : BTN_NOVO)->setFocus();
                return true;
            }
            if (o == DBEdit3) {
                BTN_NOVO->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_trib::keyPressEvent(QKeyEvent *e)
{
    // F4 belongs to the register, so it is ignored here while the look-up panel is showing.
    if (e->key() == Qt::Key_F4 && !Panel_pesquisa->isVisible()) {
        BTN_NOVOClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::stock::tax
