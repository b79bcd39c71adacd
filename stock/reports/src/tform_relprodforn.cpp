#include "qv/stock/reports/tform_relprodforn.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::reports {

TForm_RelProdForn::TForm_RelProdForn(qv::db::Connection &con, Modo modo, qv::stock::control::ContextoControle ctx,
                                     QWidget *parent)
    : QDialog(parent), m_con(con), m_modo(modo), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_RelProdForn"));
    setWindowTitle(QStringLiteral("QUORVEL"));
    setModal(true);
    resize(1100, 620);
    const bool prod = modo == Modo::Produtos;
    auto *raiz = new QVBoxLayout(this);
    LBL_TIPOREL = new QLabel(prod ? QStringLiteral("RELATÓRIO DE PRODUTOS") : QStringLiteral("RELATÓRIO DE FORNECEDORES"), this);
    QFont f = LBL_TIPOREL->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LBL_TIPOREL->setFont(f);
    raiz->addWidget(LBL_TIPOREL);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("PESQUISAR POR"), this), 0, 0);
    CMB_PESQUISA = new QComboBox(this);
    CMB_PESQUISA->addItems(prod ? itensPesquisaProduto() : itensPesquisaFornecedor());
    CMB_PESQUISA->setCurrentIndex(-1);
    g->addWidget(CMB_PESQUISA, 1, 0);
    LBL_PESQ = new QLabel(QStringLiteral("Digite as Iniciais:"), this);
    g->addWidget(LBL_PESQ, 0, 1);
    ED_PESQ = new QLineEdit(this);
    ED_PESQ->setMinimumWidth(320);
    qv::ui::tornarMaiusculas(ED_PESQ);
    g->addWidget(ED_PESQ, 1, 1);
    CMB_CLAS_SUBCLAS = new QComboBox(this);
    CMB_CLAS_SUBCLAS->setMinimumWidth(320);
    CMB_CLAS_SUBCLAS->hide();
    g->addWidget(CMB_CLAS_SUBCLAS, 1, 1); // in the place of the text field
    CHK_ESTOQ = new QCheckBox(QStringLiteral("Lista somente produto que possua Estoque."), this);
    CHK_ESTOQ->setVisible(prod);
    g->addWidget(CHK_ESTOQ, 1, 3);
    BitBtn1 = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    g->addWidget(BitBtn1, 1, 5);
    g->setColumnStretch(4, 1);
    raiz->addLayout(g);

    m_modelo = new qv::db::DatasetTableModel(&m_cds, this);
    struct C { const char *campo, *titulo, *mascara; };
    static const C produtos[] = {
        {"COD_PROD", "CÓDIGO", "#00000"}, {"NOME_PROD", "NOME DO PRODUTO", ""}, {"ESTOQ_PROD", "ESTOQ", "#,##0.###"},
        {"UND_PROD", "UND", ""}, {"CODFOR_PROD", "COD. FORN", "#000"}, {"NOME_FOR", "FORNECEDOR", ""},
        {"DATAC_PROD", "DATA CAD", ""}, {"CUST_PROD", "CUSTO UNIT", "#,##0.00"}, {"IPI_PROD", "% IPI", "#,##0.00"},
        {"ICMS_E_PROD", "% ICMS", "#,##0.00"}, {"PIS_PROD", "% PIS", "#,##0.00"}, {"CONFINS_PROD", "% Confins", "#,##0.00"},
        {"C_EXTRA_PROD", "C. EXTRA", "#,##0.00"}, {"FRETE_PROD", "% FRETE", "#,##0.00"},
        {"CUSTF_PROD", "CUSTO FINAL", "#,##0.00"}, {"ML_PRAZO_PROD", "% L. Prazo", "#,##0.00"},
        {"PV_PRAZO_PROD", "PÇ PRAZO", "#,##0.00"}, {"PV_VISTA_PROD", "PÇ. A VISTA", "#,##0.00"},
        {"ML_PRAZOAT_PROD", "% LUCRO PZ ATC", "#,##0.00"}, {"PV_VISTAAT_PROD", "PÇ VISTA ATC", "#,##0.00"},
        {"PV_PRAZOAT_PROD", "PÇ PRAZO ATC", "#,##0.00"}, {"DATA_ULT_COMPRA_PROD", "ULT. COMPRA", ""},
        {"CODCLASSE_PROD", "CLASSE", ""}, {"CODSUBCLA_PROD", "SUBCLASSE", ""}, {"REF_PROD", "REFERENCIA", ""},
        {"ESTOQ_MIN_PROD", "ESTOQ MIN", "#,##0.###"}, {"CODBARRA_PROD", "COD. BARRA", ""}, {"DATA_VENC_PROD", "VENCTO", ""},
        {"NCM_PROD", "NCM", ""}, {"CFOP_PROD", "CFOP", ""}, {"MVA_PROD", "MVA", ""}, {"CST_ICMS_PROD", "CST_ICMS", ""},
        {"CST_IPI_PROD", "CST_IPI", ""}, {"CST_PIS_PROD", "CST_PIS", ""}, {"CST_CONFINS_PROD", "CST_CONFINS", ""}};
    static const C fornecedores[] = {
        {"AUTCOD_FOR", "CÓDIGO", "#0000"}, {"NOME_FOR", "RAZÃO SOCIAL", ""}, {"NOME_FAN", "NOME DE FANTASIA", ""},
        {"TIPO_FOR", "TIPO", ""}, {"END_FOR", "ENDEREÇO", ""}, {"NUM_FOR", "Nº", ""}, {"COMPL_FOR", "COMPLEMENTO", ""},
        {"BAIRRO_FOR", "BAIRRO", ""}, {"CIDADE_FOR", "CIDADE", ""}, {"UF_FOR", "UF", ""}, {"CEP_FOR", "CEP", ""},
        {"CNPJ_FOR", "CNPJ", ""}, {"INSC_EST_FOR", "INSCR. EST", ""}, {"FONE1_FOR", "FONE 1", ""},
        {"FONE2_FOR", "FONE 2", ""}, {"FONE3_FOR", "FONE 3", ""}, {"E_MAIL_FOR", "E_MAIL", ""},
        {"REPRES_FOR", "REPRESENTANTE", ""}, {"FONE1_REPR_FOR", "FONE 1 REPR", ""}, {"FONE2_REPR_FOR", "FONE 2 REPR", ""},
        {"E_MAIL_REPR_FOR", "E_MAIL", ""}, {"RAMO_FOR", "RAMO", ""}};
    auto colunas = [this](const C *b, const C *e) {
        for (const C *c = b; c != e; ++c)
            m_modelo->addColumn(QString::fromLatin1(c->campo), QString::fromUtf8(c->titulo), QString::fromLatin1(c->mascara),
                                false);
    };
    if (prod)
        colunas(std::begin(produtos), std::end(produtos));
    else
        colunas(std::begin(fornecedores), std::end(fornecedores));
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_modelo);
    m_proxy->setSortRole(Qt::EditRole);
    DBG = new QTableView(this);
    DBG->setObjectName(prod ? QStringLiteral("DBG_PROD") : QStringLiteral("DBG_FOR"));
    DBG->setModel(m_proxy);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->verticalHeader()->setDefaultSectionSize(20);
    DBG->verticalHeader()->hide();
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    DBG->setToolTip(QStringLiteral("Exporte Tudo [ Botão direito na Grade ]"));
    DBG->horizontalHeader()->setResizeContentsPrecision(200);
    DBG->resizeColumnsToContents();
    raiz->addWidget(DBG, 1);
    LBL_TOTALPROD = new QLabel(this);
    LBL_TOTALPROD->setObjectName(prod ? QStringLiteral("LBL_TOTALPROD") : QStringLiteral("LBL_QUANTPROD_FOR"));
    raiz->addWidget(LBL_TOTALPROD);

    connect(CMB_PESQUISA, &QComboBox::activated, this, &TForm_RelProdForn::escolherPesquisa);
    connect(ED_PESQ, &QLineEdit::textChanged, this, &TForm_RelProdForn::textoMudou);
    connect(CMB_CLAS_SUBCLAS, &QComboBox::activated, this, &TForm_RelProdForn::escolherClasse);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_RelProdForn::imprimir);
    connect(DBG->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        lerTudo(); // the order covers every row, not only those read so far
        m_proxy->sort(col, Qt::AscendingOrder);
    });
    connect(DBG, &QTableView::customContextMenuRequested, this, [this, prod](const QPoint &p) {
        QMenu menu(this);
        connect(menu.addAction(prod ? QStringLiteral("Exportar Produtos para o Excel")
                                    : QStringLiteral("Exportar Fornecedores para o Excel")),
                &QAction::triggered, this, &TForm_RelProdForn::exportar);
        menu.exec(DBG->viewport()->mapToGlobal(p));
    });
}

void TForm_RelProdForn::buscar(const std::function<void()> &abrir)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int total = 0;
    try {
        m_cds.setPacketRecords(kPacoteLista); // the first rows at once, the rest as the list scrolls
        abrir();
        total = totalDeLinhas(m_cds, m_con);
        QApplication::restoreOverrideCursor();
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    m_proxy->sort(-1);
    DBG->resizeColumnsToContents();
    LBL_TOTALPROD->setText((m_modo == Modo::Produtos ? QStringLiteral("Total de Produtos.....: ")
                                                     : QStringLiteral("Total de Fornecedores..: "))
                           + QString::number(total));
}

void TForm_RelProdForn::escolherPesquisa(int indice)
{
    CMB_PESQUISA->setCurrentIndex(indice);
    if (m_modo == Modo::Fornecedores) {
        if (indice == int(PesquisaFornecedor::Todos))
            buscar([this] { abrirListaFornecedores(m_cds, m_con, PesquisaFornecedor::Todos, {}); });
        ED_PESQ->setFocus();
        return;
    }
    const auto p = PesquisaProduto(indice);
    const bool classe = p == PesquisaProduto::Classe || p == PesquisaProduto::SubClasse;
    ED_PESQ->setVisible(!classe);
    CMB_CLAS_SUBCLAS->setVisible(classe);
    if (p == PesquisaProduto::Todos) {
        buscar([this] { abrirListaProdutos(m_cds, m_con, PesquisaProduto::Todos, {}, CHK_ESTOQ->isChecked()); });
    } else if (classe) {
        LBL_PESQ->setText(p == PesquisaProduto::Classe ? QStringLiteral("Escolha a Classe:")
                                                       : QStringLiteral("Escolha a SubClasse:"));
        try {
            qv::stock::control::preencherCombo(CMB_CLAS_SUBCLAS, itensClasses(m_con, p == PesquisaProduto::SubClasse));
        } catch (const qv::db::DbError &e) {
            Messages::error(e.message(), this);
        }
        return;
    }
    LBL_PESQ->setText(QStringLiteral("Digite as Iniciais:"));
    ED_PESQ->setFocus();
}

void TForm_RelProdForn::textoMudou(const QString &t)
{
    if (t.trimmed().isEmpty() || CMB_PESQUISA->currentIndex() < 0)
        return;
    const int i = CMB_PESQUISA->currentIndex();
    if (m_modo == Modo::Fornecedores) {
        buscar([&] { abrirListaFornecedores(m_cds, m_con, PesquisaFornecedor(i), t); });
        return;
    }
    const auto p = PesquisaProduto(i);
    if (p == PesquisaProduto::Classe || p == PesquisaProduto::SubClasse)
        return;
    buscar([&] { abrirListaProdutos(m_cds, m_con, p, t, CHK_ESTOQ->isChecked()); });
}

void TForm_RelProdForn::escolherClasse(int indice)
{
    CMB_CLAS_SUBCLAS->setCurrentIndex(indice);
    if (indice < 0)
        return;
    const auto p = PesquisaProduto(CMB_PESQUISA->currentIndex());
    const QVariant codigo = CMB_CLAS_SUBCLAS->currentData();
    buscar([&] { abrirListaProdutos(m_cds, m_con, p, codigo, CHK_ESTOQ->isChecked()); });
}

bool TForm_RelProdForn::lerTudo() { return lerTodasAsLinhas(m_cds, this); }

QList<int> TForm_RelProdForn::ordem() const
{
    QList<int> o;
    for (int i = 0; i < m_proxy->rowCount(); ++i)
        o.append(m_proxy->mapToSource(m_proxy->index(i, 0)).row());
    return o;
}

void TForm_RelProdForn::imprimir()
{
    if (!m_cds.isOpen())
        return;
    if (!lerTudo())
        return;
    auto r = m_modo == Modo::Produtos ? QRP_PRODUTOS(m_cds, m_ctx.empresa, m_cds.recordCount())
                                      : QRP_FORNECEDOR(m_cds, m_ctx.empresa, m_cds.recordCount());
    r->setPrinterName(m_ctx.impRelatorio);
    const QString titulo = r->title();
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), titulo);
}

void TForm_RelProdForn::exportar()
{
    if (!m_cds.isOpen() || !m_ctx.exportarExcel)
        return;
    if (!lerTudo())
        return;
    m_ctx.exportarExcel(*m_modelo,
                        m_modo == Modo::Produtos ? QStringLiteral("Lista de Produtos - Quorvel")
                                                 : QStringLiteral("Lista de Fornecedores - Quorvel"),
                        ordem());
}

TForm_apoioprint1::TForm_apoioprint1(qv::db::Connection &con, qv::stock::control::ContextoControle ctx, QWidget *parent)
    : QDialog(parent), m_con(con), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_apoioprint1"));
    setWindowTitle(QStringLiteral("QUORVEL - Automação Comercial"));
    setModal(true);
    resize(370, 250);
    auto *v = new QVBoxLayout(this);
    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PANEL_ESTOQ_PRECO"));
    auto *pv = new QVBoxLayout(painel);
    auto *t = new QLabel(QStringLiteral("ESTOQUE TOTAL COM PREÇO DE VENDA"), painel);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    pv->addWidget(t);
    pv->addWidget(new QLabel(QStringLiteral("Escolha o Fornecedor"), painel));
    cmb_fornecedor = new QComboBox(painel);
    pv->addWidget(cmb_fornecedor);
    Button3 = new QPushButton(QStringLiteral("IMPRIMIR"), painel);
    pv->addWidget(Button3);
    auto *obs = new QLabel(QStringLiteral("Obs.: Somente produtos que possuir Saldo em estoque disponível"), painel);
    obs->setWordWrap(true);
    pv->addWidget(obs);
    pv->addStretch();
    v->addWidget(painel);
    try {
        qv::stock::control::preencherCombo(cmb_fornecedor, itensFornecedoresEstoque(m_con));
        cmb_fornecedor->setCurrentIndex(0);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    connect(Button3, &QPushButton::clicked, this, &TForm_apoioprint1::imprimir);
}

void TForm_apoioprint1::imprimir()
{
    const QVariant fornecedor = cmb_fornecedor->currentIndex() > 0 ? cmb_fornecedor->currentData() : QVariant();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        abrirEstoqueComPreco(m_cds, m_con, fornecedor);
        QApplication::restoreOverrideCursor();
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QString listagem = QStringLiteral("Todos os Fornecedores");
    if (fornecedor.isValid()) {
        listagem = cmb_fornecedor->currentText();
        listagem = listagem.left(listagem.lastIndexOf(QLatin1Char('|')));
    }
    auto r = QRP_REL_ESTOQPRECO(m_cds, m_ctx.empresa, listagem, totaisEstoquePreco(m_cds));
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("Relatório de Estoque com Preço de Venda"));
}

} // namespace qv::stock::reports
