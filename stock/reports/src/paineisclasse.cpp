/*
 * Builds a filter panel for one of five report kinds and, on printing, turns its widgets into a
 * query, a report and a window title. The constructor creates only the widgets of its own kind, so
 * code that touches them has to branch on m_tipo first. Printing checks the choices and the
 * period, opens the rows into the member dataset, builds the report from it and moves the result
 * to the print callback in m_ctx. Several combo positions are used directly as enum values or as
 * "all" markers, so the order of their items is part of the logic.
 */
#include "qv/stock/reports/paineisclasse.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/reports/historicoprodutos.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv::stock::reports {

// Translates a menu command name into a panel kind. The match is exact and case sensitive, and an
// unknown command gives nullopt, which tells the caller that no panel here belongs to it.
std::optional<PainelClasse> painelDoComando(const QString &comando)
{
    static const QHash<QString, PainelClasse> t{{QStringLiteral("Vendas2Click"), PainelClasse::Vendas},
                                                 {QStringLiteral("DesempenhodeProdutos1Click"), PainelClasse::DesempenhoProdutos},
                                                 {QStringLiteral("Compras3Click"), PainelClasse::Compras},
                                                 {QStringLiteral("Servios3Click"), PainelClasse::Servicos},
                                                 {QStringLiteral("Desempenho1Click"), PainelClasse::DesempenhoClientes}};
    const auto i = t.constFind(comando);
    if (i == t.constEnd())
        return std::nullopt;
    return *i;
}

namespace {

// Offered as row limits in the ranking panels and converted back with toInt, so each entry must be
// a plain number. The constructor preselects position 3, which is 100.
const QStringList kContagens{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100"),
                             QStringLiteral("200"), QStringLiteral("500")};

// The SQL must name its columns COD and TXT, since the loop reads them by those aliases; a missing
// alias would yield empty entries.
QList<qv::stock::control::ItemLista> itensComTodos(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    // The entry for all has to stay first: imprimir recognises it by index 0, not by its text or
    // its empty value.
    QList<qv::stock::control::ItemLista> l{{QStringLiteral(" Todos"), QVariant()}};
    for (const QVariantMap &r : qv::db::selectRows(tr, sql))
        l.append({r.value(QStringLiteral("TXT")).toString(), r.value(QStringLiteral("COD"))});
    return l;
}

// Used for the period in the ranking headers; the other reports print the dates as the user typed
// them.
QString curta(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yy")); }

} // namespace

PainelRelatorioClasse::PainelRelatorioClasse(qv::db::Connection &con, PainelClasse tipo,
                                             qv::stock::control::ContextoControle ctx, QString razao, QWidget *parent)
    : QWidget(parent), m_con(con), m_tipo(tipo), m_ctx(std::move(ctx)), m_razao(std::move(razao))
{
    // Indexed by the numeric value of the panel kind, like the table in titulo(). A new or
    // reordered kind has to be changed in both.
    static const char *nomes[] = {"PANEL_VENDAS", "Panel_desempenho", "PANEL_COMPRAS", "Panel_servico",
                                  "Panel_desempenho_cli"};
    setObjectName(QString::fromLatin1(nomes[int(tipo)]));
    auto *raiz = new QVBoxLayout(this);
    auto *t = new QLabel(titulo(), this);
    QFont f = t->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    t->setFont(f);
    raiz->addWidget(t);
    auto *g = new QGridLayout;
    // Counts grid rows: a label is placed with linha and the field beside it with linha++, so the
    // increment belongs to the last widget of a row.
    int linha = 0;
    // The two ranking panels accept an empty period, as their hint says; imprimir repeats this
    // test to decide whether dates are mandatory.
    const bool ranking = tipo == PainelClasse::DesempenhoProdutos || tipo == PainelClasse::DesempenhoClientes;
    g->addWidget(new QLabel(ranking ? QStringLiteral("Período:") : QStringLiteral("ESCOLHA O PERÍODO..."), this), linha, 0);
    auto *periodo = new QHBoxLayout;
    Data1 = new QLineEdit(this);
    Data2 = new QLineEdit(this);
    for (QLineEdit *e : {Data1, Data2}) {
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        e->setMaximumWidth(110);
    }
    periodo->addWidget(Data1);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(Data2);
    if (ranking)
        periodo->addWidget(new QLabel(QStringLiteral("( ou não informe para qualquer período )"), this));
    periodo->addStretch();
    g->addLayout(periodo, linha++, 1);
    try {
        if (tipo == PainelClasse::Vendas) {
            g->addWidget(new QLabel(QStringLiteral("Agrupar Por"), this), linha, 0);
            CMB_AGRUPAR = new QComboBox(this);
            CMB_AGRUPAR->addItems({QStringLiteral("Data de vendas"), QStringLiteral("Produtos Vendidos")});
            g->addWidget(CMB_AGRUPAR, linha++, 1);
            g->addWidget(new QLabel(QStringLiteral("Escolha vendedor"), this), linha, 0);
            CMB_VENDEDOR = new QComboBox(this);
            // COALESCE keeps an employee without a name in the list, because joining NULL with ||
            // would make the whole text NULL. The code after the last hyphen is cut off again by
            // imprimir for the report header.
            qv::stock::control::preencherCombo(
                CMB_VENDEDOR, itensComTodos(m_con, QStringLiteral("SELECT AUTCOD_VDD AS COD, COALESCE(NOME_VDD, '') || '-' || "
                                                                  "AUTCOD_VDD AS TXT FROM FUNCIONARIO ORDER BY NOME_VDD")));
            CMB_VENDEDOR->setCurrentIndex(0);
            g->addWidget(CMB_VENDEDOR, linha++, 1);
            g->addWidget(new QLabel(QStringLiteral("Modo de Venda"), this), linha, 0);
            CMB_MODOVENDA = new QComboBox(this);
            // imprimir casts the position straight to ModoVenda, so the items must keep the order
            // of that enum.
            CMB_MODOVENDA->addItems({QStringLiteral("Todos"), QStringLiteral("Varejo"), QStringLiteral("Atacado")});
            g->addWidget(CMB_MODOVENDA, linha++, 1);
            g->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), this), linha, 0);
            ComboBox1 = new QComboBox(this);
            ComboBox1->addItems({QStringLiteral("Todos"), QStringLiteral("Por Produto"), QStringLiteral("Por Classe"),
                                 QStringLiteral("Por Subclasse"), QStringLiteral("Por Fornecedor")});
            // Starts with nothing selected, so that imprimir can insist on a deliberate choice.
            ComboBox1->setCurrentIndex(-1);
            g->addWidget(ComboBox1, linha++, 1);
            LBL_PESQ = new QLabel(this);
            g->addWidget(LBL_PESQ, linha, 0);
            auto *valor = new QHBoxLayout;
            ED_CODPROD = new QLineEdit(this);
            // Allows up to nine digits, which fit easily in the 64-bit key. Empty text also passes
            // the validator, so imprimir tests for it separately.
            ED_CODPROD->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ED_CODPROD));
            ED_CODPROD->setMaximumWidth(120);
            ComboBox2 = new QComboBox(this);
            ComboBox2->setMinimumWidth(300);
            valor->addWidget(ED_CODPROD);
            valor->addWidget(ComboBox2);
            valor->addStretch();
            g->addLayout(valor, linha++, 1);
            // Both value fields stay hidden until ComboBox1Select shows the one that fits the
            // chosen search.
            ED_CODPROD->hide();
            ComboBox2->hide();
            // The activated signal fires only on a user's choice, so the setCurrentIndex calls
            // inside these slots do not trigger them again.
            connect(ComboBox1, &QComboBox::activated, this, &PainelRelatorioClasse::ComboBox1Select);
            connect(CMB_AGRUPAR, &QComboBox::activated, this, &PainelRelatorioClasse::CMB_AGRUPARSelect);
        } else if (ranking) {
            const bool prod = tipo == PainelClasse::DesempenhoProdutos;
            // For products the two options are opposite ends of one ranking. For clients they are
            // two different rankings, by income and by number of items bought, so an unchecked
            // RadioMais does not mean "fewest" there.
            RadioMais = new QRadioButton(prod ? QStringLiteral("Produtos Mais vendidos")
                                              : QStringLiteral("Clientes que + Geram Renda nas Compras"), this);
            RadioMenos = new QRadioButton(prod ? QStringLiteral("Produtos Menos vendidos")
                                               : QStringLiteral("Clientes que + Compraram Produtos(itens)"), this);
            // Radio buttons with the same parent exclude each other, so checking this one is
            // enough for imprimir to read the choice from RadioMais alone.
            RadioMais->setChecked(true);
            CMB_MAIS = new QComboBox(this);
            CMB_MENOS = new QComboBox(this);
            for (QComboBox *c : {CMB_MAIS, CMB_MENOS}) {
                c->addItems(kContagens);
                c->setCurrentIndex(3);
            }
            g->addWidget(new QLabel(QStringLiteral("TIPO"), this), linha, 0);
            g->addWidget(RadioMais, linha, 1);
            g->addWidget(CMB_MAIS, linha++, 2);
            g->addWidget(RadioMenos, linha, 1);
            g->addWidget(CMB_MENOS, linha++, 2);
        } else if (tipo == PainelClasse::Compras) {
            g->addWidget(new QLabel(QStringLiteral("Escolha o Fornecedor"), this), linha, 0);
            cmb_fornecedor = new QComboBox(this);
            qv::stock::control::preencherCombo(
                cmb_fornecedor, itensComTodos(m_con, QStringLiteral("SELECT AUTCOD_FOR AS COD, COALESCE(NOME_FOR, '') || '-' || "
                                                                    "AUTCOD_FOR AS TXT FROM FORNECEDOR ORDER BY NOME_FOR")));
            cmb_fornecedor->setCurrentIndex(0);
            g->addWidget(cmb_fornecedor, linha++, 1);
        } else {
            g->addWidget(new QLabel(QStringLiteral("POSIÇÃO DO SERVIÇO"), this), linha, 0);
            CMB_POSI = new QComboBox(this);
            // The position, not the text, goes to abrirServicos as the status filter, so the order
            // matters. The panel opens on completed services.
            CMB_POSI->addItems({QStringLiteral("TODOS"), QStringLiteral("JÁ CONCLUÍDOS"), QStringLiteral("NÃO CONCLUÍDOS")});
            CMB_POSI->setCurrentIndex(1);
            g->addWidget(CMB_POSI, linha++, 1);
        }
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    raiz->addLayout(g);
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    raiz->addWidget(BTN_IMPRIMIR, 0, Qt::AlignRight);
    raiz->addStretch();
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, &PainelRelatorioClasse::imprimir);
}

QString PainelRelatorioClasse::titulo() const
{
    static const char *t[] = {"RELATÓRIO DE VENDAS", "DESEMPENHO DE PRODUTOS", "RELATÓRIO DE COMPRAS",
                              "RELATÓRIO DE SERVIÇOS", "DESEMPENHO DE CLIENTES"};
    return QString::fromUtf8(t[int(m_tipo)]);
}

// Adapts the value field to the search: position 1 shows the code box, positions 2 to 4 show the
// combo, and 0 shows neither. It sets the index itself because CMB_AGRUPARSelect also calls it
// directly, without a user selection. A negative index only clears the label and hides both
// fields.
void PainelRelatorioClasse::ComboBox1Select(int i)
{
    ComboBox1->setCurrentIndex(i);
    const auto p = PesquisaVendas(i);
    ED_CODPROD->setVisible(p == PesquisaVendas::Produto);
    ComboBox2->setVisible(i > int(PesquisaVendas::Produto));
    static const char *rotulos[] = {"Relacionar todas as vendas:", "Cód. Produto:", "Informe a Classe:",
                                    "Informe a Subclasse:", "Informe o Fornecedor:"};
    LBL_PESQ->setText(i >= 0 ? QString::fromUtf8(rotulos[i]) : QString());
    if (p == PesquisaVendas::Produto)
        ED_CODPROD->setFocus();
    if (i > int(PesquisaVendas::Produto)) {
        static const TipoHistorico tipos[] = {TipoHistorico::Classe, TipoHistorico::Subclasse, TipoHistorico::Fornecedor};
        try {
            // The combo entries start at position 2, hence the offset: "Por Subclasse" is position
            // 3 and reads tipos[1]. The list is loaded on each selection, so the same combo serves
            // all three searches.
            qv::stock::control::preencherCombo(ComboBox2, itensHistorico(m_con, tipos[i - 2]));
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), this);
        }
    }
}

void PainelRelatorioClasse::CMB_AGRUPARSelect(int i)
{
    CMB_AGRUPAR->setCurrentIndex(i);
    if (i == 1)
        ComboBox1Select(0);
    ComboBox1->setEnabled(i != 1);
}

// Reads both date boxes and writes de and ate only when it returns true. On false the user has
// already seen a warning and the focus is on the box to correct, so the caller just stops.
bool PainelRelatorioClasse::datas(bool obrigatorias, QDate &de, QDate &ate)
{
    std::optional<QDate> d[2];
    QLineEdit *e[2] = {Data1, Data2};
    for (int i = 0; i < 2; ++i) {
        const QString t = e[i]->text().trimmed();
        if (t.isEmpty())
            continue;
        // An empty box was skipped above and leaves its entry unset. A malformed date is refused
        // even where dates are optional, and is reported before a missing one.
        d[i] = qv::parseDate(t);
        if (!d[i]) {
            Messages::warning(QStringLiteral("Data inválida: %1. Informe a data como dd/mm/aaaa.").arg(t), this);
            e[i]->setFocus();
            return false;
        }
    }
    if (obrigatorias && (!d[0] || !d[1])) {
        Messages::warning(m_tipo == PainelClasse::Servicos ? QStringLiteral("Favor, informe o período")
                                                           : QStringLiteral("Informe as Datas do Período!"),
                          this);
        Data1->setFocus();
        return false;
    }
    // With optional dates either end may still be unset here; periodoHistorico turns the pair into
    // the concrete period used by the queries.
    const Periodo p = periodoHistorico(d[0], d[1]);
    de = p.de;
    ate = p.ate;
    return true;
}

// Returns false after any warning or database error, and true once the report is built and passed
// on. Selection and dates are checked before the query, so a refused input leaves the dataset as
// it was.
bool PainelRelatorioClasse::imprimir()
{
    CabecalhoClasse c;
    c.empresa = m_ctx.empresa;
    c.razao = m_razao;
    QDate de, ate;
    std::unique_ptr<qv::report::Report> r;
    QString titulo;
    // Must come before the cast to PesquisaVendas further down, since -1 is not one of the listed
    // searches.
    if (m_tipo == PainelClasse::Vendas && ComboBox1->currentIndex() < 0) {
        Messages::warning(QStringLiteral("Informe o Tipo de Pesquisa que relacionará as vendas!"), this);
        ComboBox1->setFocus();
        return false;
    }
    const bool ranking = m_tipo == PainelClasse::DesempenhoProdutos || m_tipo == PainelClasse::DesempenhoClientes;
    if (!datas(!ranking, de, ate))
        return false;
    c.data1 = Data1->text();
    c.data2 = Data2->text();
    try {
        // From here on each way out has to restore the cursor exactly once, and before any message
        // box: the two early returns, the normal end and the catch block all do so.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        switch (m_tipo) {
        case PainelClasse::Vendas: {
            FiltroVendas f;
            f.de = de;
            f.ate = ate;
            f.porProduto = CMB_AGRUPAR->currentIndex() == 1;
            f.pesquisa = PesquisaVendas(ComboBox1->currentIndex());
            if (f.pesquisa == PesquisaVendas::Produto)
                f.chave = ED_CODPROD->text().toLongLong();
            else if (f.pesquisa != PesquisaVendas::Todos)
                f.chave = ComboBox2->currentData();
            if (CMB_VENDEDOR->currentIndex() > 0)
                f.vendedor = CMB_VENDEDOR->currentData().toLongLong();
            f.modo = ModoVenda(CMB_MODOVENDA->currentIndex());
            // The label doubles as the warning, for example "Informe a Classe:", so its wording
            // has to read well in both places.
            if (f.pesquisa != PesquisaVendas::Todos && f.pesquisa != PesquisaVendas::Produto && ComboBox2->currentIndex() < 0) {
                QApplication::restoreOverrideCursor();
                Messages::warning(LBL_PESQ->text(), this);
                return false;
            }
            if (f.pesquisa == PesquisaVendas::Produto && ED_CODPROD->text().isEmpty()) {
                QApplication::restoreOverrideCursor();
                Messages::warning(QStringLiteral("Informe o código de um produto"), this);
                return false;
            }
            abrirVendas(m_cds, m_con, f);
            // Describes the filter in the report header, for example "Por Classe = " followed by
            // the selected text. A product shows its formatted code because there is no combo text
            // to quote.
            c.tipo = f.pesquisa == PesquisaVendas::Todos ? QStringLiteral("Relacionado Todas as vendas")
                     : f.pesquisa == PesquisaVendas::Produto
                         ? ComboBox1->currentText() + QStringLiteral(" = ") + qv::formatCode(f.chave.toLongLong())
                         : ComboBox1->currentText() + QStringLiteral(" = ") + ComboBox2->currentText();
            const QString vend = CMB_VENDEDOR->currentText();
            // Cuts at the last hyphen because the name may contain others: "LOJA-CENTRO-12"
            // becomes "LOJA-CENTRO".
            c.vendedor = f.vendedor ? vend.left(vend.lastIndexOf(QLatin1Char('-'))) : QStringLiteral(" Todos");
            c.modo = CMB_MODOVENDA->currentText();
            r = f.porProduto ? TRel_vendas2(m_cds, c) : TRel_vendas(m_cds, c);
            titulo = QStringLiteral("Relatório de Vendas");
            break;
        }
        case PainelClasse::DesempenhoProdutos:
        case PainelClasse::DesempenhoClientes: {
            const bool mais = RadioMais->isChecked();
            // Each option has its own limit combo, and only the one beside the checked option
            // counts.
            c.quantos = (mais ? CMB_MAIS : CMB_MENOS)->currentText().toInt();
            // With a start date the header shows the resolved period, so an end date left blank
            // still prints a value. Without one data1 is emptied, even if the box held only
            // spaces.
            if (!Data1->text().trimmed().isEmpty()) {
                c.data1 = curta(de);
                c.data2 = curta(ate);
            } else {
                c.data1.clear();
            }
            if (m_tipo == PainelClasse::DesempenhoProdutos) {
                abrirDesempenhoProdutos(m_cds, m_con, de, ate, mais, c.quantos);
                r = QRP_MAISVENDIDOS(m_cds, c, mais);
                titulo = QStringLiteral("Relatório de Vendas");
            } else {
                abrirDesempenhoClientes(m_cds, m_con, de, ate, mais, c.quantos);
                r = QRP_MAISRENDA_CLI(m_cds, c, mais);
                titulo = mais ? QStringLiteral("Relatório de Clientes com Mais Vendas") : QStringLiteral("Relatório de Vendas");
            }
            break;
        }
        case PainelClasse::Compras: {
            std::optional<qint64> forn;
            // Position 0 is the entry for all, so forn stays unset and no supplier is passed to
            // the query.
            if (cmb_fornecedor->currentIndex() > 0)
                forn = cmb_fornecedor->currentData().toLongLong();
            abrirCompras(m_cds, m_con, de, ate, forn);
            const QString t = cmb_fornecedor->currentText();
            c.fornecedor = forn ? t.left(t.lastIndexOf(QLatin1Char('-'))) : QStringLiteral(" Todos");
            r = TRel_compras(m_cds, c);
            titulo = QStringLiteral("Relatório de Compras");
            break;
        }
        case PainelClasse::Servicos:
            abrirServicos(m_cds, m_con, de, ate, CMB_POSI->currentIndex());
            c.posicao = CMB_POSI->currentText();
            r = QRP_RELSERV(m_cds, c);
            titulo = QStringLiteral("Relatório de Serviços");
            break;
        }
        QApplication::restoreOverrideCursor();
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return false;
    }
    r->setPrinterName(m_ctx.impRelatorio);
    // The report is moved into the callback, so r must not be used after this call. Without a
    // callback the report is discarded on return.
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), titulo);
    return true;
}

} // namespace qv::stock::reports
