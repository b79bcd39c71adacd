/*
 * Builds two report screens: a customer list that searches again as its filter inputs change, and
 * a minimum-stock report that runs when its button is pressed. Each turns the state of its widgets
 * into a query on its own dataset m_cds, then passes the finished report to the abrirImpressao
 * callback of the context. In the customer list the grid model reads the same dataset that
 * printing and exporting use, so both load the remaining rows through lerTudo first. A DbError
 * raised while opening a query is caught in the panel and shown as a message.
 */
#include "qv/stock/reports/paineissubclasse.h"
#include "qv/stock/reports/listasprodutos.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::reports {

namespace {

// The size is raised relative to the font the label already has, so a 9 point font gives a 12
// point heading. The label belongs to pai through Qt's parent ownership, so callers don't delete
// it.
QLabel *titulo(const QString &t, QWidget *pai)
{
    auto *l = new QLabel(t, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

} // namespace

// No query runs while the screen is built. The grid stays empty until the user changes a filter
// input, picks the entry for all customers or prints.
Panel_LISTACLI::Panel_LISTACLI(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QWidget *parent)
    : QWidget(parent), m_con(con), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("Panel_LISTACLI"));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(titulo(QStringLiteral("LISTA DE CLIENTES"), this));
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("PESQUISAR POR"), this), 0, 0);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems(itensCampoCliente());
    // Index -1 means no field has been picked yet; filtro() then leaves campo at the default of
    // FiltroClientes.
    ComboBox2->setCurrentIndex(-1);
    g->addWidget(ComboBox2, 1, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("Que seja igual:"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Que contenha"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("Que inicie por"), this);
    RadioButton1->setChecked(true);
    g->addWidget(RadioButton1, 0, 1);
    g->addWidget(RadioButton2, 0, 2);
    g->addWidget(RadioButton3, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Informe dados do campo a pesquisar:"), this), 1, 1);
    auto *valor = new QHBoxLayout;
    ed_pesq = new QLineEdit(this);
    ed_pesq->setMinimumWidth(300);
    qv::ui::tornarMaiusculas(ed_pesq);
    CMB_LIMIT_OPER = new QComboBox(this);
    CMB_LIMIT_OPER->addItems(operadoresLimite());
    CurrencyEdit1 = new QLineEdit(this);
    CurrencyEdit1->setPlaceholderText(QStringLiteral("0,00"));
    CurrencyEdit1->setAlignment(Qt::AlignRight);
    // The text box and the pair of limit controls share one row of the layout. ComboBox2Select
    // decides which of them is visible, and the screen starts with the text box.
    CMB_LIMIT_OPER->hide();
    CurrencyEdit1->hide();
    valor->addWidget(ed_pesq);
    valor->addWidget(CMB_LIMIT_OPER);
    valor->addWidget(CurrencyEdit1);
    valor->addStretch();
    g->addLayout(valor, 1, 2, 1, 3);
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    g->addWidget(BTN_IMPRIMIR, 1, 5);
    g->setColumnStretch(4, 1);
    raiz->addLayout(g);

    m_modelo = new qv::db::DatasetTableModel(&m_cds, this);
    struct C { const char *campo, *titulo, *mascara; };
    static const C cols[] = {
        {"COD_CLI", "CODIGO", "#0000"}, {"NOME_CLI", "NOME_CLI", ""}, {"CPFCNPJ_CLI", "CPF/CNPJ", ""},
        {"DATANASC_CLI", "DATA NASC", ""}, {"RG_INSC_CLI", "RG/INCR.ESTADUAL", ""}, {"ESTCIVIL_CLI", "ESTADO CIVIL", ""},
        {"END_CLI", "ENDEREÇO", ""}, {"COMPL_CLI", "COMPLEMENTO", ""}, {"BAIRRO_CLI", "BAIRRO", ""},
        {"CIDADE_CLI", "CIDADE", ""}, {"ESTADO_CLI", "UF", ""}, {"CEP_CLI", "CEP", ""}, {"PROF_CLI", "PROFISSÃO", ""},
        {"TRAB_CLI", "TRABALHO", ""}, {"RENDA_CLI", "RENDA", "#,##0.00"}, {"CARGO_CLI", "CARGO", ""},
        {"SALDO_CRED", "SALDO", "#,##0.00"}, {"LIMITECRED_CLI", "LIMITE CRED", "#,##0.00"},
        {"VENC_ROT_CLI", "VENC. ROTATIVO", ""}, {"FONE1_CLI", "FONE 1", ""}, {"FONE2_CLI", "FONE 2", ""},
        {"FONE3_CLI", "FONE 3", ""}, {"FONETRAB_CLI", "FONE TRAB.", ""}, {"E_MAIL_CLI", "E_MAIL", ""}};
    // Headings are decoded as UTF-8 because some hold accents, as in ENDEREÇO; read as Latin-1 the
    // Ç would turn into two characters. Field names and masks are plain ASCII.
    for (const C &c : cols)
        m_modelo->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), QString::fromLatin1(c.mascara), false);
    DBGrid3 = new QTableView(this);
    DBGrid3->setModel(m_modelo);
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid3->verticalHeader()->setDefaultSectionSize(20);
    DBGrid3->verticalHeader()->hide();
    DBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    // Limits how many rows are measured when columns are fitted. Pesquisa_cli refits the columns
    // after each successful search, which can mean after each key typed, so the cost matters here.
    DBGrid3->horizontalHeader()->setResizeContentsPrecision(200);
    DBGrid3->resizeColumnsToContents();
    raiz->addWidget(DBGrid3, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Total de Produtos.....:"), this));
    LBL_QUANTPROD = new QLabel(QStringLiteral("0"), this);
    rodape->addWidget(LBL_QUANTPROD);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Exporte Tudo [ Botão direito na Grade ]"), this));
    raiz->addLayout(rodape);

    // The activated signal comes from a user's choice and not from setCurrentIndex, so
    // ComboBox2Select can set the index itself without being called again.
    connect(ComboBox2, &QComboBox::activated, this, &Panel_LISTACLI::ComboBox2Select);
    // Each change of the text starts a new search. The radio buttons have no connection of their
    // own; their state is read by filtro() when the next search runs.
    connect(ed_pesq, &QLineEdit::textChanged, this, [this] { Pesquisa_cli(); });
    connect(CurrencyEdit1, &QLineEdit::textChanged, this, [this] { Pesquisa_cli(); });
    connect(CMB_LIMIT_OPER, &QComboBox::activated, this, [this] { Pesquisa_cli(); });
    // The menu lives on the stack, which works because exec() blocks until it closes, so the
    // chosen action has already run by then. The point arrives in viewport coordinates and must be
    // mapped from the viewport, not from the table.
    connect(DBGrid3, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this, &Panel_LISTACLI::exportar);
        menu.exec(DBGrid3->viewport()->mapToGlobal(p));
    });
    // This menu is made once and owned by the panel, because popup() returns at once and the menu
    // must outlive the click handler. The numbers 1 to 3 are passed on by imprimir as the model of
    // QRP_LISTACLIENTE.
    auto *menuImp = new QMenu(this);
    connect(menuImp->addAction(QStringLiteral("Imprimir Resumo 1")), &QAction::triggered, this, [this] { imprimir(1); });
    connect(menuImp->addAction(QStringLiteral("Imprimir Resumo 2")), &QAction::triggered, this, [this] { imprimir(2); });
    connect(menuImp->addAction(QStringLiteral("Imprimir Detalhada")), &QAction::triggered, this, [this] { imprimir(3); });
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, [menuImp] { menuImp->popup(QCursor::pos()); });
}

// Switches the inputs to suit the chosen field: operator and amount for the credit limit, nothing
// for all customers, text and match type for the rest. The list position is cast straight to
// CampoCliente, so the order of itensCampoCliente() must follow that enum.
void Panel_LISTACLI::ComboBox2Select(int indice)
{
    ComboBox2->setCurrentIndex(indice);
    const auto campo = CampoCliente(indice);
    const bool limite = campo == CampoCliente::LimiteCredito, todos = campo == CampoCliente::Todos;
    QRadioButton *tipos[] = {RadioButton1, RadioButton2, RadioButton3};
    if (limite || todos) {
        for (QRadioButton *r : tipos) {
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity
            // is turned off around the call and then restored.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
            r->setEnabled(false);
        }
    } else if (!RadioButton1->isEnabled()) {
        // Reached only when coming back from the limit or all-customers choice, which disabled the
        // buttons. Moving between two text fields therefore keeps the match type the user had
        // picked.
        for (QRadioButton *r : tipos)
            r->setEnabled(true);
        RadioButton1->setChecked(true);
    }
    ed_pesq->setVisible(!limite && !todos);
    CMB_LIMIT_OPER->setVisible(limite);
    CurrencyEdit1->setVisible(limite);
    if (limite)
        CMB_LIMIT_OPER->setCurrentIndex(0);
    // This choice needs no value, so the search starts at once; the other fields wait for the user
    // to enter something.
    if (todos)
        Pesquisa_cli();
}

// Copies the inputs whether they are visible or not, so text typed for an earlier field is still
// in the result. The value of campo tells which part applies.
FiltroClientes Panel_LISTACLI::filtro() const
{
    FiltroClientes f;
    if (ComboBox2->currentIndex() >= 0)
        f.campo = CampoCliente(ComboBox2->currentIndex());
    // When the buttons have been cleared for the limit or all-customers choice, neither test holds
    // and the result falls to Igual.
    f.correspondencia = RadioButton2->isChecked()   ? Correspondencia::Contenha
                        : RadioButton3->isChecked() ? Correspondencia::Inicie
                                                    : Correspondencia::Igual;
    f.texto = ed_pesq->text();
    f.operador = CMB_LIMIT_OPER->currentIndex();
    // Turns a Brazilian amount into the form given to Decimal::parse: "R$ 1.234,50" loses the
    // symbol and the thousands dot to become "1234,50", and the comma then becomes a dot, giving
    // "1234.50". A dot is always read as a thousands mark. Empty input leaves limite at its
    // default.
    const QString v = CurrencyEdit1->text().trimmed().remove(QStringLiteral("R$")).remove(QLatin1Char('.')).trimmed();
    if (!v.isEmpty())
        f.limite = Decimal::parse(QString(v).replace(QLatin1Char(','), QLatin1Char('.')));
    return f;
}

// Returns true only when the list was opened and counted. On a refused filter or a database error
// it leaves early, so the column widths and the total label keep their earlier values.
bool Panel_LISTACLI::Pesquisa_cli()
{
    int total = 0;
    try {
        m_cds.setPacketRecords(kPacoteLista); // the first customers at once, the rest as the list scrolls
        if (!abrirListaClientes(m_cds, m_con, filtro()))
            return false;
        // The dataset may hold just its first packet at this point, so the rows loaded so far
        // can't serve as the total.
        total = totalDeLinhas(m_cds, m_con);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return false;
    }
    DBGrid3->resizeColumnsToContents();
    LBL_QUANTPROD->setText(QString::number(total));
    return true;
}

// Searches again first, so the printout follows the controls as they stand now, including a match
// type changed since the last search. The rest of the rows must be read before the report is built
// on m_cds.
void Panel_LISTACLI::imprimir(int modelo)
{
    Pesquisa_cli();
    if (!m_cds.isOpen() || !lerTudo())
        return;
    auto r = QRP_LISTACLIENTE(modelo, m_cds, m_ctx.empresa);
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("Relatório de Clientes"));
}

// Exports the list as last searched, without querying again. lerTudo comes last in the test so the
// remaining rows aren't loaded when there is no open list or no export callback.
void Panel_LISTACLI::exportar()
{
    if (m_cds.isOpen() && m_ctx.exportarExcel && lerTudo())
        m_ctx.exportarExcel(*m_modelo, QStringLiteral("Lista de Clientes - Quorvel"), {});
}

// A false result makes both imprimir and exportar stop without producing anything.
bool Panel_LISTACLI::lerTudo() { return lerTodasAsLinhas(m_cds, this); }

// Needs no database access to open: the second combo is filled only after the user picks a
// grouping other than the first.
Panel_REL_ESTOQMIN::Panel_REL_ESTOQMIN(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QWidget *parent)
    : QWidget(parent), m_con(con), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("Panel_REL_ESTOQMIN"));
    auto *v = new QVBoxLayout(this);
    auto *t = titulo(QStringLiteral("RELATÓRIO DE PRODUTOS COM ESTOQUE MÍNIMO"), this);
    t->setWordWrap(true);
    v->addWidget(t);
    v->addWidget(new QLabel(QStringLiteral("RELACIONAR POR"), this));
    CMB_RELACIONAR = new QComboBox(this);
    CMB_RELACIONAR->addItems(itensRelacionarPor());
    CMB_RELACIONAR->setCurrentIndex(0);
    v->addWidget(CMB_RELACIONAR);
    LBL_NOME_A_RELACIONAR = new QLabel(this);
    v->addWidget(LBL_NOME_A_RELACIONAR);
    CMB_A_RELACIONAR = new QComboBox(this);
    v->addWidget(CMB_A_RELACIONAR);
    LBL_NOME_A_RELACIONAR->hide();
    CMB_A_RELACIONAR->hide();
    v->addWidget(new QLabel(QStringLiteral("Somente produtos que estejam Ativos serão Relacionados."), this));
    Button1 = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    v->addWidget(Button1);
    v->addStretch();
    connect(CMB_RELACIONAR, &QComboBox::activated, this, &Panel_REL_ESTOQMIN::CMB_RELACIONARSelect);
    connect(Button1, &QPushButton::clicked, this, &Panel_REL_ESTOQMIN::Button1Click);
}

// Position 0 covers all products and hides the second combo. Positions 1 to 3 select a label and
// are cast to RelacionarPor, so itensRelacionarPor(), rotulos and the enum must keep the same
// order; position 2, for instance, asks for the class.
void Panel_REL_ESTOQMIN::CMB_RELACIONARSelect(int indice)
{
    CMB_RELACIONAR->setCurrentIndex(indice);
    const bool lista = indice > 0;
    LBL_NOME_A_RELACIONAR->setVisible(lista);
    CMB_A_RELACIONAR->setVisible(lista);
    if (!lista)
        return;
    // The empty first entry only keeps the positions aligned, since index 0 has already returned.
    // A new grouping needs its own label here, or the lookup would run past the array.
    static const char *rotulos[] = {"", "Informe o Fornecedor:", "Informe a Classe:", "Informe a Subclasse:"};
    LBL_NOME_A_RELACIONAR->setText(QString::fromUtf8(rotulos[indice]));
    try {
        qv::stock::control::preencherCombo(CMB_A_RELACIONAR, itensRelacionar(m_con, RelacionarPor(indice)));
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

// Returns true once the report has been built, even when no print callback is set. A missing
// choice or a database error gives false and no report.
bool Panel_REL_ESTOQMIN::Button1Click()
{
    const int i = CMB_RELACIONAR->currentIndex();
    // With i = 0 the second combo is irrelevant and the test passes; with i = 1 and nothing
    // selected there, the user is warned and no query runs.
    if (i < 0 || (i > 0 && CMB_A_RELACIONAR->currentIndex() < 0)) {
        Messages::warning(QStringLiteral("Escolha: RELACIONAR POR"), this);
        return false;
    }
    const auto por = RelacionarPor(i);
    try {
        // Qt stacks override cursors, so the normal path and the error path must each restore
        // exactly once, and before the message box appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        abrirEstoqueMinimo(m_cds, m_con, por, i > 0 ? CMB_A_RELACIONAR->currentData() : QVariant());
        QApplication::restoreOverrideCursor();
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return false;
    }
    // This text tells the reader which selection was printed: the grouping and the chosen name
    // joined by a colon, or a fixed phrase when nothing restricts the list.
    const QString listar = i > 0 ? CMB_RELACIONAR->currentText() + QStringLiteral(": ") + CMB_A_RELACIONAR->currentText()
                                 : QStringLiteral("TODOS OS PRODUTOS");
    auto r = QRP_RELA_ESTOQ_MIN(m_cds, m_ctx.empresa, listar, somaEstoque(m_cds));
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("Relatório de Produtos que Atingiram o Estoque Mìnimo"));
    return true;
}

} // namespace qv::stock::reports
