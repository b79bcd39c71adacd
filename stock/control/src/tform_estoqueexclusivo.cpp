/*
 * Window for counting stock, comparing each count with the stored balance and applying the
 * differences. Controls are turned into a FiltroContagem, m_contagem runs the listing and holds
 * the dataset, and the grid, labels and reports read from it. Counts arrive by typing in the grid
 * cell (Modo II) or through the F1/F2 panel, and both end in registrarContagem(). Most actions
 * work on the dataset's current record, so the record must be positioned before they are called.
 * m_temLista tells whether a listing has succeeded yet, and m_cfg holds the settings that are
 * saved on closing.
 */
#include "qv/stock/control/tform_estoqueexclusivo.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/control/relatorios.h"
#include "qv/maiusculas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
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
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::control {

namespace {

// The list's model: in Mode II the "CONTAGEM" cell is typed into and recorded through the
// window (the difference is computed by the database, never posted from the row).
class ModeloContagem : public qv::db::DatasetTableModel
{
public:
    ModeloContagem(qv::db::ClientDataset *ds, TForm_EstoqueExclusivo *w) : DatasetTableModel(ds, w), m_w(w) {}
    bool modoII = true;
    // Must match the position of CONT_EXC among the addColumn calls in montar(): COD_PROD is 0, so
    // CONT_EXC is 4. Inserting a column before it means changing this number too.
    int colunaContagem = 4;

    // Built without asking the base class, so the mode and the column alone decide what can be
    // edited.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (modoII && index.column() == colunaContagem)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && modoII && index.column() == colunaContagem)
            return QColor(255, 255, 200);
        // The editor opens with the same formatted text the cell shows, not with the raw value.
        if (role == Qt::EditRole && index.column() == colunaContagem) {
            const QVariant v = DatasetTableModel::data(index, Qt::DisplayRole);
            return v;
        }
        return DatasetTableModel::data(index, role);
    }
    // Nothing is written to the dataset here. A true result only means the text was accepted for
    // recording; whether it is a valid quantity is decided later by registrarContagem(), which
    // shows any refusal itself.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || index.column() != colunaContagem)
            return false;
        const QString texto = value.toString();
        const int linha = index.row();
        // The timer fires after this call has returned, and the window may be gone by then; the
        // QPointer turns null in that case.
        QPointer<TForm_EstoqueExclusivo> w = m_w;
        // recorded once the editor has closed: recording reads the list again
        QTimer::singleShot(0, m_w, [w, texto, linha] {
            if (!w)
                return;
            // Model rows start at 0 and record numbers at 1, so row 0 is record 1. The move has to
            // come first, because registrarContagem() takes both product and position from the
            // current record.
            w->contagem().lista().setRecNo(linha + 1);
            w->registrarContagem(texto);
        });
        return true;
    }

private:
    TForm_EstoqueExclusivo *m_w;
};

QLabel *rotulo(const QString &t, QWidget *pai, bool negrito = false)
{
    auto *l = new QLabel(t, pai);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

TForm_EstoqueExclusivo::TForm_EstoqueExclusivo(qv::db::Connection &conexao, ContextoControle ctx, QWidget *parent)
    : QDialog(parent), m_con(conexao), m_ctx(std::move(ctx)), m_contagem(conexao)
{
    setWindowTitle(QStringLiteral("QUORVEL - ESTOQUE"));
    setModal(true);
    // The count columns have to exist before any listing reads them. The result is ignored because
    // false also covers the normal case where the columns were already there.
    ContagemExclusiva::garantirColunas(m_con, this);
    montar();
    // Runs after montar() because it writes the settings into the widgets and relies on their
    // signals being connected.
    aplicarConfig();
}

TForm_EstoqueExclusivo::~TForm_EstoqueExclusivo() = default;

// Builds the widgets first and connects the signals near the end, so the default radio buttons
// checked on the way start no search.
void TForm_EstoqueExclusivo::montar()
{
    auto *raiz = new QVBoxLayout(this);

    // search
    auto *busca = new QGroupBox(QStringLiteral("PESQUISAR POR"), this);
    auto *gb = new QGridLayout(busca);
    RB_NOME = new QRadioButton(QStringLiteral("NOME (F3)"), busca);
    RB_CODIGO = new QRadioButton(QStringLiteral("CÓDIGO (F4)"), busca);
    RB_FORNECEDOR = new QRadioButton(QStringLiteral("FABRICANTE/FORNECEDOR (F6)"), busca);
    RB_CLASSE = new QRadioButton(QStringLiteral("CLASSE (F8)"), busca);
    RB_NOME->setChecked(true);
    auto *grupoCampo = new QButtonGroup(busca);
    for (auto *rb : {RB_NOME, RB_CODIGO, RB_FORNECEDOR, RB_CLASSE})
        grupoCampo->addButton(rb);
    gb->addWidget(RB_NOME, 0, 0);
    gb->addWidget(RB_CODIGO, 0, 1);
    gb->addWidget(RB_FORNECEDOR, 0, 2);
    gb->addWidget(RB_CLASSE, 0, 3);
    Edit_pesq = new QLineEdit(busca);
    qv::ui::tornarMaiusculas(Edit_pesq);
    // Lets eventFilter() see the Down key before the line edit does; the grid gets the same
    // treatment below for F1 and F2.
    Edit_pesq->installEventFilter(this);
    gb->addWidget(Edit_pesq, 1, 0, 1, 3);
    CB_CLASSE = new QComboBox(busca);
    gb->addWidget(CB_CLASSE, 1, 3);
    BTN_TODOS = new QPushButton(QStringLiteral("PesquisarTodos"), busca);
    gb->addWidget(BTN_TODOS, 1, 4);

    auto *opcoes = new QGroupBox(QStringLiteral("OPÇÃO DE LISTA"), this);
    auto *ob = new QVBoxLayout(opcoes);
    RB_TODOS = new QRadioButton(QStringLiteral("LISTAR TODOS OS PRODUTOS"), opcoes);
    RB_SOBRA = new QRadioButton(QStringLiteral("LISTAR PRODUTOS COM SOBRA"), opcoes);
    RB_FALTA = new QRadioButton(QStringLiteral("LISTAR PRODUTOS COM FALTA"), opcoes);
    RB_TODOS->setChecked(true);
    auto *grupoOpcao = new QButtonGroup(opcoes);
    for (auto *rb : {RB_TODOS, RB_SOBRA, RB_FALTA}) {
        grupoOpcao->addButton(rb);
        ob->addWidget(rb);
    }
    CK_ESTOQUE = new QCheckBox(QStringLiteral("Mostrar Somente Produtos com Estoque"), opcoes);
    ob->addWidget(CK_ESTOQUE);

    auto *ajustes = new QGroupBox(QStringLiteral("CONFIGURAÇÃO"), this);
    auto *fl = new QFormLayout(ajustes);
    CB_LIMITE = new QComboBox(ajustes);
    // These texts are themselves the stored setting, and m_cfg turns them into a row count: "300"
    // gives 300 and "ILIMITADO" gives -1. Keep "300" at index 2, since aplicarConfig() falls back
    // to that index.
    CB_LIMITE->addItems({QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("400"),
                         QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("ILIMITADO")});
    fl->addRow(QStringLiteral("Limite Itens:"), CB_LIMITE);
    CB_MODO = new QComboBox(ajustes);
    // The index is the stored mode: 0 for Modo I, 1 for Modo II.
    CB_MODO->addItems({QStringLiteral("Modo I"), QStringLiteral("Modo II")});
    fl->addRow(QStringLiteral("Modo de Edição"), CB_MODO);
    CK_RECALC = new QCheckBox(QStringLiteral("Recalcular Automático a cada Contagem"), ajustes);
    fl->addRow(CK_RECALC);

    auto *topo = new QHBoxLayout;
    topo->addWidget(busca, 3);
    topo->addWidget(opcoes, 1);
    topo->addWidget(ajustes, 1);
    raiz->addLayout(topo);

    LBL_MODO = rotulo(QString(), this, true);
    LBL_MODO->setStyleSheet(QStringLiteral("color: #b00000"));
    raiz->addWidget(LBL_MODO);

    DBGrid1 = new QTableView(this);
    auto *m = new ModeloContagem(&m_contagem.lista(), this);
    // mudouModo() casts m_modelo back to ModeloContagem without a check, so no other model type
    // may be put here.
    m_modelo = m;
    m->addColumn(QStringLiteral("COD_PROD"), QStringLiteral("CÓDIGO"), QStringLiteral("#0000"), false);
    m->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("NOME DO PRODUTO"), {}, false);
    m->addColumn(QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR/FABRICANTE"), {}, false);
    m->addColumn(QStringLiteral("ESTOQ_PROD"), QStringLiteral("QTDE"), QStringLiteral("#,##0.###"), false);
    m->addColumn(QStringLiteral("CONT_EXC"), QStringLiteral("CONTAGEM"), QStringLiteral("#,##0.###"), true);
    m->addColumn(QStringLiteral("DIFER_EXC"), QStringLiteral("DIFERENÇA"), QStringLiteral("#,##0.###"), false);
    m->addColumn(QStringLiteral("DIF_FINAN"), QStringLiteral("FINANCEIRO"), QStringLiteral("R$ #,###.00"), false);
    m->addColumn(QStringLiteral("DATA_EXC"), QStringLiteral("DATA"), {}, false);
    m->addColumn(QStringLiteral("HORA_EXC"), QStringLiteral("HORA"), QStringLiteral("HH:mm"), false);
    m->addColumn(QStringLiteral("CONT_POR_EXC"), QStringLiteral("CONTATO POR"), {}, false);
    m->addColumn(QStringLiteral("PV_PRAZO_PROD"), QStringLiteral("A PRAZO"), QStringLiteral("#,##0.00"), false);
    m->addColumn(QStringLiteral("PV_VISTA_PROD"), QStringLiteral("A VISTA"), QStringLiteral("#,##0.00"), false);
    DBGrid1->setModel(m);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setColumnWidth(1, 320);
    DBGrid1->setColumnWidth(2, 200);
    DBGrid1->installEventFilter(this);
    // With this policy a right click emits customContextMenuRequested, which is handled further
    // down.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(DBGrid1, 1);

    auto *rodape = new QHBoxLayout;
    LBL_ITENS = rotulo(QStringLiteral("Total de Itens: 0"), this, true);
    rodape->addWidget(LBL_ITENS);
    auto *totais = new QGridLayout;
    totais->addWidget(rotulo(QStringLiteral("Total Sobras.:"), this), 0, 0);
    totais->addWidget(rotulo(QStringLiteral("Total Faltas...:"), this), 1, 0);
    totais->addWidget(rotulo(QStringLiteral("Saldo Geral..:"), this), 2, 0);
    LBL_SOBRA_QT = rotulo(QStringLiteral("0"), this, true);
    LBL_FALTA_QT = rotulo(QStringLiteral("0"), this, true);
    LBL_SALDO_QT = rotulo(QStringLiteral("0"), this, true);
    LBL_SOBRA_VL = rotulo(QStringLiteral("R$ 0,00"), this, true);
    LBL_FALTA_VL = rotulo(QStringLiteral("R$ 0,00"), this, true);
    LBL_SALDO_VL = rotulo(QStringLiteral("R$ 0,00"), this, true);
    totais->addWidget(LBL_SOBRA_QT, 0, 1);
    totais->addWidget(LBL_FALTA_QT, 1, 1);
    totais->addWidget(LBL_SALDO_QT, 2, 1);
    totais->addWidget(LBL_SOBRA_VL, 0, 2);
    totais->addWidget(LBL_FALTA_VL, 1, 2);
    totais->addWidget(LBL_SALDO_VL, 2, 2);
    rodape->addLayout(totais);
    BTN_CALCULAR = new QPushButton(QStringLiteral("Calcular"), this);
    rodape->addWidget(BTN_CALCULAR);
    auto *ajuste = new QVBoxLayout;
    ajuste->addWidget(rotulo(QStringLiteral("Informe da Data da Contagem que deseja Aplicar os Ajustes"), this));
    DATA_AJUSTE = new QDateEdit(QDate::currentDate(), this);
    DATA_AJUSTE->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DATA_AJUSTE->setCalendarPopup(true);
    ajuste->addWidget(DATA_AJUSTE);
    BTN_APLICAR_DATA = new QPushButton(QStringLiteral("Aplicar Ajuste por Data"), this);
    ajuste->addWidget(BTN_APLICAR_DATA);
    rodape->addLayout(ajuste);
    BTN_APLICAR_TODOS = new QPushButton(QStringLiteral("Aplicar Ajuste a TODOS"), this);
    rodape->addWidget(BTN_APLICAR_TODOS);
    BTN_IMPRIMIR = new QToolButton(this);
    BTN_IMPRIMIR->setText(QStringLiteral("Impressões"));
    BTN_IMPRIMIR->setPopupMode(QToolButton::InstantPopup);
    auto *menuImp = new QMenu(BTN_IMPRIMIR);
    connect(menuImp->addAction(QStringLiteral("IMPRIMIR DADOS LISTADOS")), &QAction::triggered, this,
            &TForm_EstoqueExclusivo::imprimirListados);
    connect(menuImp->addAction(QStringLiteral("IMPRIMIR DADOS P/BALANÇO")), &QAction::triggered, this,
            &TForm_EstoqueExclusivo::imprimirBalanco);
    BTN_IMPRIMIR->setMenu(menuImp);
    rodape->addWidget(BTN_IMPRIMIR);
    raiz->addLayout(rodape);

    // class list
    try {
        // A failure here is reported but does not stop the window from being built; the class
        // combo just stays empty or partly filled, and the other searches do not need it.
        qv::db::Transaction tr(m_con, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("SELECT NOME_CLA FROM CLASSE ORDER BY NOME_CLA"));
        while (q.next())
            CB_CLASSE->addItem(q.value(0).toString().trimmed());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    // Filling an empty combo selects its first item, so the selection is removed; otherwise a
    // class would seem chosen before the user picked one.
    CB_CLASSE->setCurrentIndex(-1);

    // Searches at each change of the text, except by code: on the way to "15" the code "1" would
    // be looked up first, so that mode waits for Enter. Blank text never starts a search here, so
    // clearing the field keeps the current list.
    connect(Edit_pesq, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!RB_CODIGO->isChecked() && !t.trimmed().isEmpty())
            pesquisar();
    });
    connect(Edit_pesq, &QLineEdit::returnPressed, this, [this] {
        if (!Edit_pesq->text().trimmed().isEmpty())
            pesquisar();
    });
    // activated is sent only for a choice made by the user, not when montar() resets the index.
    connect(CB_CLASSE, &QComboBox::activated, this, [this](int i) {
        if (i < 0)
            return;
        // The class option must be on before the text changes, because setText already starts a
        // search through textChanged and that search reads the radio buttons.
        RB_CLASSE->setChecked(true);
        Edit_pesq->setText(CB_CLASSE->itemText(i));
        // Needed when the same class is picked again: setText then changes nothing and sends no
        // signal.
        pesquisar();
    });
    connect(BTN_TODOS, &QPushButton::clicked, this, &TForm_EstoqueExclusivo::pesquisarTodos);
    connect(BTN_CALCULAR, &QPushButton::clicked, this, &TForm_EstoqueExclusivo::calcular);
    connect(BTN_APLICAR_DATA, &QPushButton::clicked, this, [this] { aplicar(ContagemExclusiva::Alcance::Data); });
    connect(BTN_APLICAR_TODOS, &QPushButton::clicked, this, [this] { aplicar(ContagemExclusiva::Alcance::Todos); });
    // A change of option toggles two buttons, one off and one on. Reacting only to the one
    // switched on lists once per change.
    for (auto *rb : {RB_TODOS, RB_SOBRA, RB_FALTA})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) { if (on) mudouOpcao(); });
    // Before the first successful listing there is nothing to narrow, so the box only takes effect
    // with the next search.
    connect(CK_ESTOQUE, &QCheckBox::toggled, this, [this] {
        if (m_temLista)
            pesquisar();
    });
    connect(CB_MODO, &QComboBox::currentIndexChanged, this, [this] { mudouModo(); });
    // Only stores the new limit and hands it to m_contagem; no new listing is started from here.
    connect(CB_LIMITE, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        m_cfg.limite = t;
        m_contagem.setLinhasPorPacote(m_cfg.linhasPorPacote());
    });
    connect(CK_RECALC, &QCheckBox::toggled, this, [this](bool on) { m_cfg.recalcular = on; });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // the rows in that column's order, from the first row
        if (!m_temLista)
            return;
        // The section number is translated to a dataset field through the model's column list, so
        // the grid must keep one section per addColumn call.
        m_contagem.ordenarPor(m_modelo->columns().value(col).field);
        try {
            m_contagem.atualizar(this);
            m_contagem.lista().first();
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), this);
        }
    });
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        // The menu lives on the stack and exec() blocks until it closes, so its actions and their
        // connections disappear with it after each use.
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Aplicar Ajuste a esse Produto")), &QAction::triggered, this,
                [this] { aplicar(ContagemExclusiva::Alcance::Produto); });
        connect(menu.addAction(QStringLiteral("( 0 ) - ZERAR estoque Negativo")), &QAction::triggered, this,
                &TForm_EstoqueExclusivo::zerarNegativo);
        // The point comes in viewport coordinates; mapping it from the table itself would shift
        // the menu by the size of the headers.
        menu.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    // Enter in a field belongs to that field, never to a button of the window
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    resize(1300, 700);
}

void TForm_EstoqueExclusivo::aplicarConfig()
{
    m_cfg = ConfigContagem::ler();
    const int i = CB_LIMITE->findText(m_cfg.limite);
    // A stored limit that is not in the combo falls back to index 2, "300".
    CB_LIMITE->setCurrentIndex(i >= 0 ? i : 2);
    // Read back from the combo so that m_cfg holds the limit really in use. The signal cannot be
    // relied on for this, because it is not sent when the selection does not change.
    m_cfg.limite = CB_LIMITE->currentText();
    m_contagem.setLinhasPorPacote(m_cfg.linhasPorPacote());
    CK_RECALC->setChecked(m_cfg.recalcular);
    CB_MODO->setCurrentIndex(m_cfg.modoEdicao);
    // Called explicitly because currentIndexChanged stays silent when the stored mode is already
    // selected, as with mode 0, and the model and the warning label would then not be set.
    mudouModo();
    Edit_pesq->setFocus();
}

// Brings the setting, the model, the grid's edit triggers and the warning label into line with the
// mode combo.
void TForm_EstoqueExclusivo::mudouModo()
{
    // Anything but index 0 counts as Modo II, including -1 when nothing is selected.
    m_cfg.modoEdicao = CB_MODO->currentIndex() == 0 ? 0 : 1;
    auto *m = static_cast<ModeloContagem *>(m_modelo);
    m->modoII = m_cfg.modoEdicao == 1;
    // The triggers open the whole grid for editing, but flags() still limits the editor to the
    // count column.
    DBGrid1->setEditTriggers(m->modoII ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    LBL_MODO->setText(m->modoII ? QString() : msgcontagem::ModoI);
    // The cell tint depends on the mode and the model sends no change signal for it, so the
    // visible cells are repainted by hand.
    DBGrid1->viewport()->update();
}

void TForm_EstoqueExclusivo::closeEvent(QCloseEvent *e)
{
    // Changes made in the window live only in m_cfg until this point.
    m_cfg.gravar();
    QDialog::closeEvent(e);
}

FiltroContagem TForm_EstoqueExclusivo::filtroAtual() const
{
    FiltroContagem f;
    f.campo = RB_CODIGO->isChecked()       ? CampoBusca::Codigo
              : RB_FORNECEDOR->isChecked() ? CampoBusca::Fornecedor
              : RB_CLASSE->isChecked()     ? CampoBusca::Classe
                                           : CampoBusca::Nome;
    f.opcao = RB_SOBRA->isChecked() ? OpcaoLista::Sobra : RB_FALTA->isChecked() ? OpcaoLista::Falta : OpcaoLista::Todos;
    f.texto = Edit_pesq->text();
    f.somenteComEstoque = CK_ESTOQUE->isChecked();
    return f;
}

void TForm_EstoqueExclusivo::pesquisar()
{
    try {
        // A false result means the search was refused, for example a code such as "1A". The
        // earlier list then stays, so the item label must not be refreshed.
        if (m_contagem.listar(filtroAtual(), this))
            depoisDeListar();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm_EstoqueExclusivo::pesquisarTodos()
{
    // Blocked so that no textChanged handler reacts between the clearing and the listing below.
    Edit_pesq->blockSignals(true);
    Edit_pesq->clear();
    Edit_pesq->blockSignals(false);
    FiltroContagem f = filtroAtual();
    // Drops the text search only; the list option and the stock box are still passed on from the
    // controls.
    f.todos = true;
    f.texto.clear();
    try {
        if (m_contagem.listar(f, this))
            depoisDeListar();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm_EstoqueExclusivo::depoisDeListar()
{
    m_temLista = true;
    // recordCount() covers the rows fetched so far: with a limit of 100 and 160 matches it gives
    // 100 until the rest is fetched.
    LBL_ITENS->setText(QStringLiteral("Total de Itens: %1").arg(m_contagem.lista().recordCount()));
}

void TForm_EstoqueExclusivo::zerarTotais()
{
    for (auto *l : {LBL_SOBRA_QT, LBL_FALTA_QT, LBL_SALDO_QT})
        l->setText(QStringLiteral("0"));
    for (auto *l : {LBL_SOBRA_VL, LBL_FALTA_VL, LBL_SALDO_VL})
        l->setText(QStringLiteral("R$ 0,00"));
}

void TForm_EstoqueExclusivo::mudouOpcao()
{
    // The totals on screen belong to the previous option, so they are cleared even when there is
    // no list yet to recalculate from.
    zerarTotais();
    if (!m_temLista)
        return;
    FiltroContagem f = filtroAtual();
    // Keeps the kind of the last listing. After "PesquisarTodos", a text left in the field without
    // a search, such as a code typed without Enter, must not turn the option change into a text
    // search.
    f.todos = m_contagem.filtro().todos;
    if (f.todos)
        f.texto.clear();
    try {
        if (m_contagem.listar(f, this))
            depoisDeListar();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    calcular();
}

void TForm_EstoqueExclusivo::calcular()
{
    // Shortages are negative, so the balance is a plain sum: a surplus of 1 and a shortage of -2
    // give -1.
    const Totais t = m_contagem.calcular();
    LBL_SOBRA_QT->setText(textoQuantidade(t.sobraQt));
    LBL_FALTA_QT->setText(textoQuantidade(t.faltaQt));
    LBL_SALDO_QT->setText(textoQuantidade(t.saldoQt()));
    LBL_SOBRA_VL->setText(textoReais(t.sobraValor));
    LBL_FALTA_VL->setText(textoReais(t.faltaValor));
    LBL_SALDO_VL->setText(textoReais(t.saldoValor()));
}

// Returns the product code of the current record, or -1 when the list is closed or empty; callers
// treat a negative value as nothing to do.
qint64 TForm_EstoqueExclusivo::codigoAtual() const
{
    // lista() has no const form, so the cast is only there to read the current record from a const
    // method.
    auto &ds = const_cast<ContagemExclusiva &>(m_contagem).lista();
    if (!ds.isOpen() || ds.isEmpty())
        return -1;
    return ds.value(QStringLiteral("COD_PROD")).toLongLong();
}

void TForm_EstoqueExclusivo::registrarContagem(const QString &texto)
{
    const qint64 cod = codigoAtual();
    if (cod < 0)
        return;
    try {
        // The current record number goes along so that m_contagem can place the list again after
        // reading it anew. When the count is refused the result is false, and the label and totals
        // stay as they are.
        if (m_contagem.registrar(cod, texto, m_ctx.operador, m_contagem.lista().recNo(), this)) {
            depoisDeListar();
            // With the option off, the totals keep their old values until "Calcular" is pressed.
            if (m_cfg.recalcular)
                calcular();
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

// Offers the count entry in a small dialog, which is the way to count in Modo I, where the cell is
// read-only. It works in Modo II as well.
void TForm_EstoqueExclusivo::abrirPainelContagem()
{
    const qint64 cod = codigoAtual();
    if (cod < 0)
        return;
    auto &ds = m_contagem.lista();
    QDialog painel(this);
    painel.setWindowTitle(QStringLiteral("CONTAGEM DE ESTOQUE"));
    auto *fl = new QFormLayout(&painel);
    fl->addRow(rotulo(ds.value(QStringLiteral("NOME_PROD")).toString(), &painel, true));
    fl->addRow(QStringLiteral("Código:"), rotulo(qv::formatCode(cod), &painel));
    // A product without a stored balance is shown as 0.
    const QVariant est = ds.value(QStringLiteral("ESTOQ_PROD"));
    fl->addRow(QStringLiteral("Saldo Atual......:"),
               rotulo(est.isNull() ? QStringLiteral("0") : textoQuantidade(Decimal::fromDouble(est.toDouble(), 6)), &painel));
    auto *campo = new QLineEdit(&painel);
    campo->setObjectName(QStringLiteral("ED_CONTAGEM"));
    // Lets only digits and commas in, so typing "4x,5" leaves "4,5". It does not prove that the
    // text is a number, since "1,,2" would pass; that check belongs to registrar().
    campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), campo));
    fl->addRow(QStringLiteral("CONTAGEM......:"), campo);
    connect(campo, &QLineEdit::returnPressed, &painel, &QDialog::accept);
    painel.exec();
    // Blank text records nothing here. Clearing an existing count is done by emptying the cell in
    // Modo II, which passes the empty text on.
    if (!campo->text().trimmed().isEmpty())
        registrarContagem(campo->text());
    DBGrid1->setFocus();
}

void TForm_EstoqueExclusivo::aplicar(ContagemExclusiva::Alcance alcance)
{
    // Adjustments are accepted only from the full list option, since a list of surpluses or
    // shortages shows just part of the counted products. m_contagem makes the same check on its
    // own filter.
    if (!RB_TODOS->isChecked()) {
        Messages::error(msgcontagem::SomenteListarTodos, this);
        return;
    }
    auto &ds = m_contagem.lista();
    QString pergunta;
    qint64 cod = -1;
    if (alcance == ContagemExclusiva::Alcance::Produto) {
        // The code is taken before the question is asked, so the product named in the question is
        // the one that gets adjusted.
        cod = codigoAtual();
        if (cod < 0)
            return;
        pergunta = QStringLiteral("Deseja Realmente Aplicar o Ajuste para o item selecionado[ ") + QString::number(cod)
                   + QStringLiteral(" - ") + ds.value(QStringLiteral("NOME_PROD")).toString() + QStringLiteral(" ]");
    } else if (alcance == ContagemExclusiva::Alcance::Data) {
        pergunta = QStringLiteral("Deseja Realmente Aplicar o Ajuste para a todos itens contados nessa data: ")
                   + qv::formatDate(DATA_AJUSTE->date());
    } else {
        pergunta = QStringLiteral("Deseja Realmente Aplicar o Ajuste para a todos itens contados");
    }
    if (!Messages::ask(pergunta, this, true, Messages::kTitle, MsgIcon::Warning)) {
        Messages::error(msgcontagem::ProcessoCancelado, this);
        return;
    }
    // Remembered now because both the listing and the adjustment below can reload the dataset and
    // move the current record.
    const int linha = ds.recNo();
    try {
        if (alcance != ContagemExclusiva::Alcance::Produto) {
            // every counted product, as the adjustment will see them
            FiltroContagem f = filtroAtual();
            f.contados = true;
            m_contagem.listar(f, this);
        }
        // Adds the recorded difference to the stock of the moment instead of storing the count: 10
        // counted as 8 gives -2, and if 3 were sold meanwhile, 7 becomes 5. The date matters for
        // the by-date scope and the code for the single product.
        m_contagem.aplicar(alcance, cod, DATA_AJUSTE->date(), this);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    depoisDeListar();
    // The list may have become shorter. With the user on row 8 and 5 rows left, the position is
    // not restored.
    if (linha > 0 && linha <= ds.recordCount())
        ds.setRecNo(linha);
    calcular();
}

void TForm_EstoqueExclusivo::zerarNegativo()
{
    const qint64 cod = codigoAtual();
    if (cod < 0)
        return;
    const int linha = m_contagem.lista().recNo();
    // False means that nothing was changed, for example because the stock is not negative or the
    // product has a grid; the list, position and totals are then left alone.
    if (m_contagem.zerarNegativo(cod, this)) {
        depoisDeListar();
        if (linha <= m_contagem.lista().recordCount())
            m_contagem.lista().setRecNo(linha);
        calcular();
    }
}

void TForm_EstoqueExclusivo::imprimirListados()
{
    auto &ds = m_contagem.lista();
    if (!ds.isOpen())
        return;
    // Refreshes the totals on screen so that they agree with those handed to the report below.
    calcular();
    // The list is loaded in packets, so the remaining rows are fetched first; otherwise the report
    // would end at the limit.
    ds.fetchAll();
    // The heading uses the filter of the last listing, not the controls, which may have been
    // changed since without a new search.
    auto r = relatorioContagem(ds, textoFiltro(m_contagem.filtro()), m_contagem.filtro().opcao, m_contagem.calcular());
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("RELATÓRIO DE POSIÇÃO DE CONTAGEM DO ESTOQUE"));
}

void TForm_EstoqueExclusivo::imprimirBalanco()
{
    auto &ds = m_contagem.lista();
    if (!ds.isOpen())
        return;
    ds.fetchAll();
    // Takes the same rows and filter text as the other report, but no totals and no list option.
    auto r = relatorioBalanco(ds, textoFiltro(m_contagem.filtro()));
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("B A L A N Ç O    G E R A L"));
}

void TForm_EstoqueExclusivo::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F3: RB_NOME->setChecked(true); Edit_pesq->setFocus(); return;
    case Qt::Key_F4: RB_CODIGO->setChecked(true); Edit_pesq->setFocus(); return;
    case Qt::Key_F6: RB_FORNECEDOR->setChecked(true); Edit_pesq->setFocus(); return;
    // Searching by class starts from the combo, so the focus goes there and not to the text field
    // as with the other keys.
    case Qt::Key_F8: RB_CLASSE->setChecked(true); CB_CLASSE->setFocus(); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Catches keys that the focused widget would otherwise use up itself. Returning true stops the
// event; everything else goes on to the base class.
bool TForm_EstoqueExclusivo::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Down moves from the search text straight into the list, so a product can be found and
        // counted without the mouse.
        if (o == Edit_pesq && k->key() == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
        // F2 is also the grid's own edit key; taking it here makes it open the panel in both
        // modes.
        if (o == DBGrid1 && (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2)) {
            abrirPainelContagem();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::stock::control
