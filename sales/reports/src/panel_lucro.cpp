/*
 * Builds the gross-profit panel: a period and filter bar, a grid over a dataset that is read in
 * packets, and a footer with three totals. Choosing a grouping decides which value field is
 * visible, and filtro() turns the visible fields into the FiltroLucro that Button1Click passes
 * both to the query behind the grid and to the separate sum behind the totals. Printing and
 * exporting reuse the dataset left by that query, reading its remaining rows first. Searching for
 * a product, printing and exporting to Excel go through functions in m_ctx, and the panel does
 * nothing further when the one it needs is not set.
 */
#include "qv/sales/reports/panel_lucro.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/report/report.h"
#include "qv/sales/reports/relatoriosvendas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::reports {

namespace {

// Ties the wait cursor to a scope, so that each early return or exception restores it. Qt keeps
// override cursors on a stack, so every set needs exactly one restore; nested scopes then unwind
// correctly.
struct CursorEspera
{
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the widgets, binds the grid to m_cds through m_modelo and connects the signals, but runs
// no profit query: the grid waits for Button1Click. The footer's starting texts are set by hand
// here because mostrarTotais() is not called during construction.
Panel_lucro::Panel_lucro(qv::db::Connection &con, ContextoLucro ctx, QWidget *parent)
    : QWidget(parent), m_con(con), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("Panel_lucro"));
    setAutoFillBackground(true); // drawn over its host's own fields
    prepararLucro(m_cds);
    // a year of lines is half a million rows: the list shows its first rows at once and
    // reads the rest as it is scrolled; the totals come from every line of the period (somarLucro)
    m_cds.setPacketRecords(kPacoteLucro);
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(kTituloPainelLucro, this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(titulo);

    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Escolha o Período de VENDAS"), this), 0, 0, 1, 3);
    DateEdit1 = new QLineEdit(this);
    DateEdit2 = new QLineEdit(this);
    for (QLineEdit *e : {DateEdit1, DateEdit2}) {
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        // The mask takes digits only and keeps the slashes in place. A field left blank still
        // yields the text "//", so emptiness cannot be tested with isEmpty(); filtro() relies on
        // the date failing to parse instead.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(110);
    }
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    filtros->addWidget(DateEdit1, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this), 1, 1);
    filtros->addWidget(DateEdit2, 1, 2);

    filtros->addWidget(new QLabel(QStringLiteral("Resumir por..."), this), 0, 3);
    CMB_RESUMO = new QComboBox(this);
    // The position in this list is cast directly to ResumoLucro in CMB_RESUMOSelect() and
    // filtro(), so the order of resumosLucro() must match the values of the enum.
    CMB_RESUMO->addItems(resumosLucro());
    filtros->addWidget(CMB_RESUMO, 1, 3);
    LBL_ETIQPESQ = new QLabel(this);
    filtros->addWidget(LBL_ETIQPESQ, 0, 4, 1, 2);
    auto *valor = new QHBoxLayout;
    Edit3 = new QLineEdit(this);
    Edit3->setMaximumWidth(110);
    Image1 = new QToolButton(this);
    Image1->setText(QStringLiteral("..."));
    Image1->setToolTip(QStringLiteral("Pesquisar Produto"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setMinimumWidth(240);
    valor->addWidget(Edit3);
    valor->addWidget(Image1);
    valor->addWidget(ComboBox2);
    valor->addStretch();
    filtros->addLayout(valor, 1, 4, 1, 2);

    filtros->addWidget(new QLabel(QStringLiteral("Meio de Pagamento"), this), 0, 6);
    CMB_MeioPagto = new QComboBox(this);
    CMB_MeioPagto->addItems(meiosLucro());
    filtros->addWidget(CMB_MeioPagto, 1, 6);
    Button1 = new QPushButton(QStringLiteral("Consultar/Calcular"), this);
    Button2 = new QPushButton(QStringLiteral("Imprimir"), this);
    filtros->addWidget(Button1, 1, 7);
    filtros->addWidget(Button2, 1, 8);
    // Column 5, the second one spanned by the value field, takes the spare width, so the dates and
    // buttons keep their size when the window grows.
    filtros->setColumnStretch(5, 1);
    raiz->addLayout(filtros);

    DBGrid1 = new QTableView(this);
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&m_cds);
    m_modelo->addColumn(QStringLiteral("CODPROD_VD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("PRODUTO"), {}, false);
    m_modelo->addColumn(QStringLiteral("TIPO_VEN"), QStringLiteral("TIPO"), {}, false);
    m_modelo->addColumn(QStringLiteral("FORM_PG_VEN"), QStringLiteral("FORMA PAGTO"), {}, false);
    m_modelo->addColumn(QStringLiteral("MEIO_PAGTO_VEN"), QStringLiteral("MEIO DE PAGTO"), {}, false);
    m_modelo->addColumn(QStringLiteral("PC_VENDIDO"), QStringLiteral("VENDIDO POR"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("CUST_PROD"), QStringLiteral("CUST. UNIT."), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("CUSTF_PROD"), QStringLiteral("CUST. FINAL"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("LUCRO_UNIT"), QStringLiteral("LUCRO"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("INDICE_LUCRO"), QStringLiteral("%"), QStringLiteral("#,##0.00"), false);
    m_modelo->addColumn(QStringLiteral("QT_VD"), QStringLiteral("QUT"), QStringLiteral("#,##0.###"), false);
    m_modelo->addColumn(QStringLiteral("TOTAL_LUCRO"), QStringLiteral("Total Lucro"), QStringLiteral("#,##0.00"), false);
    // The view does not own the model; m_modelo does. This must come before the widths below,
    // since the header has no columns to size until a model is set.
    DBGrid1->setModel(m_modelo.get());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // One width per column, in the order of the addColumn calls: 56 goes to CODPROD_VD, 200 to
    // NOME_PROD, and the twelfth, 84, to TOTAL_LUCRO. Adding or moving a column means changing
    // this list at the same place.
    const int larguras[] = {56, 200, 70, 92, 100, 92, 80, 80, 60, 56, 50, 84};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        DBGrid1->setColumnWidth(c, larguras[c]);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(DBGrid1, 1);

    auto *rodape = new QGridLayout;
    // Adds one footer row, caption in column 0 and bold value in column 1, and returns the value
    // label so that it can be updated later.
    auto rotulo = [&](const QString &t, int linha) {
        rodape->addWidget(new QLabel(t, this), linha, 0);
        auto *l = new QLabel(QStringLiteral("R$ 0,00"), this);
        QFont b = l->font();
        b.setBold(true);
        l->setFont(b);
        rodape->addWidget(l, linha, 1);
        return l;
    };
    LBL_TOTALVENDAS = rotulo(QStringLiteral("Total Geral em Vendas.....:"), 0);
    LBL_TOTAL = rotulo(QStringLiteral("Total em Lucros(bruto)....:"), 1);
    LBL_MEDIALUCRO = rotulo(QStringLiteral("Média Margem Lucro......:"), 2);
    LBL_MEDIALUCRO->setText(QStringLiteral("0%"));
    rodape->addWidget(new QLabel(QStringLiteral("1. Sobre o preço de venda já inclui Descontos!"), this), 0, 2);
    rodape->addWidget(new QLabel(QStringLiteral("2. O Total Geral de vendas não inclui valores de Serviços acoplados à vendas."), this), 1, 2);
    rodape->addWidget(new QLabel(QStringLiteral("3. Total de lucros não inclui custos de Diferença de ICMS e Impostos de Saídas"
                                                "       ou taxas Adm. de cartões"), this), 2, 2);
    rodape->setColumnStretch(2, 1);
    raiz->addLayout(rodape);

    // activated fires only for a choice made by the user, even when the same entry is picked
    // again, and not when the index is changed by code.
    connect(CMB_RESUMO, &QComboBox::activated, this, [this] { CMB_RESUMOSelect(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportar(); });
        // For a scroll area the requested position is relative to the viewport, not to the whole
        // widget; mapping from DBGrid1 itself would shift the menu by the height of the header.
        m.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    // Brings the value fields into line with the initial grouping, as no signal has fired for it
    // yet.
    CMB_RESUMOSelect();
}

// The grid is a child widget, deleted by the QWidget destructor after the members are gone.
// Detaching it here keeps it from holding m_modelo once that has been destroyed.
Panel_lucro::~Panel_lucro()
{
    DBGrid1->setModel(nullptr);
}

// Empties the results but leaves the dates and filters as typed. The labels have to be refreshed
// too, because Button2Click prints their text.
void Panel_lucro::limpar()
{
    m_cds.close();
    m_totais = {};
    mostrarTotais();
}

// Hides all the value fields, then shows those the grouping needs: Edit3 and the search button for
// a product, ComboBox2 for the other groupings, nothing for SemResumo. The options are read from
// the database at each choice, so they are current; if that fails, the error is shown and the list
// appears without them.
void Panel_lucro::CMB_RESUMOSelect()
{
    Edit3->hide();
    Image1->hide();
    ComboBox2->hide();
    // currentIndex() is -1 when nothing is selected; qMax turns that into 0, so the cast never
    // receives a negative value.
    const auto r = ResumoLucro(qMax(0, CMB_RESUMO->currentIndex()));
    LBL_ETIQPESQ->setText(rotuloResumo(r));
    if (r == ResumoLucro::Produto) {
        Edit3->show();
        Image1->show();
        Edit3->setFocus();
    } else if (r != ResumoLucro::SemResumo) {
        ComboBox2->clear();
        try {
            ComboBox2->addItems(opcoesResumo(m_con, r));
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), this);
        }
        // Filling an empty combo box selects its first entry. Clearing the selection makes
        // "nothing chosen" the starting state, which filtro() reports as an empty valor.
        ComboBox2->setCurrentIndex(-1);
        ComboBox2->show();
    }
}

void Panel_lucro::Image1Click()
{
    if (!m_ctx.pesquisarProduto)
        return;
    // The callback may run after the panel has been destroyed, so it holds a QPointer, which
    // becomes null in that case, rather than this.
    QPointer<Panel_lucro> eu(this);
    m_ctx.pesquisarProduto([eu](const QString &codigo) {
        if (!eu)
            return;
        eu->Edit3->setText(codigo);
        eu->Edit3->setFocus();
    });
}

// Reads the fields without judging them: a date that cannot be parsed becomes an invalid QDate,
// which Button1Click rejects. valor stays empty for SemResumo, or when no option is selected in
// ComboBox2.
FiltroLucro Panel_lucro::filtro() const
{
    FiltroLucro f;
    f.de = qv::parseDate(DateEdit1->text()).value_or(QDate());
    f.ate = qv::parseDate(DateEdit2->text()).value_or(QDate());
    f.meio = CMB_MeioPagto->currentText();
    f.resumo = ResumoLucro(qMax(0, CMB_RESUMO->currentIndex()));
    if (f.resumo == ResumoLucro::Produto)
        f.valor = Edit3->text().trimmed();
    else if (f.resumo != ResumoLucro::SemResumo && ComboBox2->currentIndex() >= 0)
        f.valor = codigoDaOpcao(f.resumo, ComboBox2->currentText());
    return f;
}

// Checks the filter, opens the dataset and computes the totals. Returns true only when both
// database steps succeed; otherwise the user has already been told why.
bool Panel_lucro::Button1Click()
{
    const FiltroLucro f = filtro();
    if (!f.de.isValid() || !f.ate.isValid()) {
        Messages::warning(kInformePeriodo, this);
        DateEdit1->setFocus();
        return false;
    }
    // An empty product code is let through, while one that is not a whole number stops here: "57"
    // passes, "57a" does not.
    if (f.resumo == ResumoLucro::Produto && !f.valor.isEmpty()) {
        bool ok = false;
        f.valor.toLongLong(&ok);
        if (!ok) {
            Messages::warning(QStringLiteral("Código de produto inválido: %1.").arg(f.valor), this);
            Edit3->setFocus();
            return false;
        }
    }
    // Created after the checks, so their warnings appear with the normal cursor.
    CursorEspera espera;
    // Stops the grid repainting while the dataset is reopened. Every way out below has to turn
    // updates on again, or the grid would stay frozen.
    DBGrid1->setUpdatesEnabled(false);
    try {
        abrirLucro(m_cds, m_con, f);
    } catch (const qv::db::DbError &e) {
        DBGrid1->setUpdatesEnabled(true);
        Messages::error(e.message(), this);
        return false;
    }
    try {
        m_totais = somarLucro(m_con, f);
    } catch (const qv::db::DbError &e) {
        DBGrid1->setUpdatesEnabled(true);
        Messages::error(e.message(), this);
        return false;
    }
    DBGrid1->setUpdatesEnabled(true);
    mostrarTotais();
    if (!m_cds.isEmpty())
        m_cds.first();
    return true;
}

void Panel_lucro::mostrarTotais()
{
    LBL_TOTAL->setText(qv::formatMoney(m_totais.lucro));
    LBL_TOTALVENDAS->setText(qv::formatMoney(m_totais.vendas));
    LBL_MEDIALUCRO->setText(m_totais.textoMedia());
}

// Prints the result of the last query. The footer takes its totals from the labels, so paper and
// screen show the same formatted figures. Returns false when there is no function to open the
// printout.
bool Panel_lucro::Button2Click()
{
    {
        CursorEspera espera;
        m_cds.fetchAll();   // the listing holds every line, not only those read so far
    }
    RodapeLucro rp{m_ctx.empresa, m_ctx.razao, LBL_TOTALVENDAS->text(), LBL_TOTAL->text(), LBL_MEDIALUCRO->text()};
    auto r = QRP_INFO_LUCRA(m_cds, rp);
    r->setPrinterName(m_ctx.impressora);
    if (!m_ctx.abrirImpressao)
        return false;
    m_ctx.abrirImpressao(std::move(r), kTituloImpressaoLucro);
    return true;
}

// The model reads from m_cds, so the remaining rows are fetched before it is handed over;
// otherwise the sheet would stop at the rows scrolled so far.
void Panel_lucro::exportar()
{
    if (!m_ctx.exportarExcel)
        return;
    {
        CursorEspera espera;
        m_cds.fetchAll();
    }
    m_ctx.exportarExcel(*m_modelo, kLegendaExportacaoLucro);
}

} // namespace qv::sales::reports
