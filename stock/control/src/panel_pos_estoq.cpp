#include "qv/stock/control/panel_pos_estoq.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/control/relatorios.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::control {

Panel_pos_estoq::Panel_pos_estoq(qv::db::Connection &conexao, ContextoControle ctx, QWidget *parent)
    : QWidget(parent), m_con(conexao), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("Panel_pos_estoq"));
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("CONFIRA A POSIÇÃO DO ESTOQUE ATUAL"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("PRODUTOS COM ESTOQUE"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("      IGUAL"), QStringLiteral("Menor ou Igual"), QStringLiteral("Maior ou Igual"),
                         QStringLiteral("   Menor que"), QStringLiteral("   Maior que")});
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("A"), this), 0, 2);
    VLR_POSI = new QLineEdit(QStringLiteral("1"), this);
    VLR_POSI->setMaximumWidth(100);
    g->addWidget(VLR_POSI, 0, 3);
    CK_ZERO = new QCheckBox(QStringLiteral("Não incluir produtos com Saldo ZERO"), this);
    g->addWidget(CK_ZERO, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("LISTAR POR:"), this), 1, 0);
    ComboBox3 = new QComboBox(this);
    ComboBox3->addItems({QStringLiteral("Listar Tudo"), QStringLiteral("Fornecedor"), QStringLiteral("Classe"),
                         QStringLiteral("Subclasse")});
    g->addWidget(ComboBox3, 1, 1);
    LBL_ETIQPESQ = new QLabel(QStringLiteral("..."), this);
    g->addWidget(LBL_ETIQPESQ, 1, 2);
    ComboBox4 = new QComboBox(this);
    ComboBox4->setEnabled(false);
    ComboBox4->setMinimumWidth(300);
    g->addWidget(ComboBox4, 1, 3, 1, 2);
    BTN_CONSULTAR = new QPushButton(QStringLiteral("CONSULTAR"), this);
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    g->addWidget(BTN_CONSULTAR, 0, 5);
    g->addWidget(BTN_IMPRIMIR, 1, 5);
    raiz->addLayout(g);

    m_modelo = new qv::db::DatasetTableModel(&m_cds, this);
    m_modelo->addColumn(QStringLiteral("COD_PROD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m_modelo->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("DESCRIÇÃO DO PRODUTO"), {}, false);
    m_modelo->addColumn(QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR"), {}, false);
    m_modelo->addColumn(QStringLiteral("ESTOQ_PROD"), QStringLiteral("ESTOQUE"), QStringLiteral("#,##0.###"), false);
    m_modelo->addColumn(QStringLiteral("DATA_ULT_COMPRA_PROD"), QStringLiteral("ÚLTIMA COMPRA"), {}, false);
    m_modelo->addColumn(QStringLiteral("CUST_PROD"), QStringLiteral("CUSTO UNIT."), QStringLiteral("#,##0.00"), false);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_modelo);
    m_proxy->setSortRole(Qt::EditRole);
    DBGrid2 = new QTableView(this);
    DBGrid2->setModel(m_proxy);
    DBGrid2->setSortingEnabled(false);
    DBGrid2->horizontalHeader()->setSectionsClickable(true);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    DBGrid2->setColumnWidth(1, 360);
    DBGrid2->setColumnWidth(2, 240);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid2->setStyleSheet(QString());
    raiz->addWidget(DBGrid2, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Nº de Produtos..:"), this));
    LBL_NPROD = new QLabel(QStringLiteral("0"), this);
    rodape->addWidget(LBL_NPROD);
    rodape->addSpacing(30);
    rodape->addWidget(new QLabel(QStringLiteral("Total no Estoque:"), this));
    LBL_TOTALESTOQ = new QLabel(QStringLiteral("0"), this);
    rodape->addWidget(LBL_TOTALESTOQ);
    rodape->addStretch();
    raiz->addLayout(rodape);

    connect(ComboBox3, &QComboBox::activated, this, &Panel_pos_estoq::listarPor);
    connect(BTN_CONSULTAR, &QPushButton::clicked, this, &Panel_pos_estoq::consultar);
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, &Panel_pos_estoq::imprimir);
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { m_proxy->sort(col, Qt::AscendingOrder); });
    connect(DBGrid2, &QTableView::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu(this);
        connect(menu.addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this,
                &Panel_pos_estoq::exportar);
        menu.exec(DBGrid2->viewport()->mapToGlobal(p));
    });
}

void Panel_pos_estoq::listarPor(int indice)
{
    ComboBox3->setCurrentIndex(indice);
    ComboBox4->setEnabled(indice > 0);
    static const char *rotulos[] = {"...", "Informe o Fornecedor:", "Informe a Classe:", "Informe a Subclasse:"};
    LBL_ETIQPESQ->setText(QString::fromUtf8(rotulos[qBound(0, indice, 3)]));
    try {
        preencherCombo(ComboBox4, PosicaoEstoque::itens(m_con, ListarPor(qBound(0, indice, 3))));
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

FiltroPosicao Panel_pos_estoq::filtro() const
{
    FiltroPosicao f;
    f.comparacao = ComboBox1->currentIndex();
    f.valor = VLR_POSI->text();
    f.semZero = CK_ZERO->isChecked();
    f.listarPor = ListarPor(qBound(0, ComboBox3->currentIndex(), 3));
    if (ComboBox4->currentIndex() >= 0)
        f.codigo = ComboBox4->currentData();
    return f;
}

void Panel_pos_estoq::consultar()
{
    try {
        const FiltroPosicao f = filtro();
        if (!PosicaoEstoque::consultar(m_con, m_cds, f, this)) {
            if (f.listarPor != ListarPor::Tudo && f.codigo.isNull())
                ComboBox4->setFocus();
            return;
        }
        m_proxy->sort(-1);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    const ResumoPosicao r = PosicaoEstoque::resumo(m_cds);
    LBL_NPROD->setText(QString::number(r.produtos));
    LBL_TOTALESTOQ->setText(textoQuantidade(Decimal::fromDouble(r.totalEstoque, 3)));
}

QList<int> Panel_pos_estoq::ordemAtual() const
{
    QList<int> ordem;
    ordem.reserve(m_proxy->rowCount());
    for (int i = 0; i < m_proxy->rowCount(); ++i)
        ordem.append(m_proxy->mapToSource(m_proxy->index(i, 0)).row());
    return ordem;
}

void Panel_pos_estoq::imprimir()
{
    if (!m_cds.isOpen())
        return;
    CabecalhoPosicao c;
    c.empresa = m_ctx.empresa;
    c.listadoPor = ComboBox3->currentText() + QStringLiteral(": ");
    c.tipoListagem = ComboBox4->currentText();
    c.totalItens = LBL_NPROD->text();
    c.totalEstoque = LBL_TOTALESTOQ->text();
    auto r = relatorioPosicaoEstoque(m_cds, c);
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), QStringLiteral("Relatório da Posição do Estoque"));
}

void Panel_pos_estoq::exportar()
{
    if (!m_cds.isOpen() || !m_ctx.exportarExcel)
        return;
    m_ctx.exportarExcel(*m_modelo, QStringLiteral("Posição de Estoque - Quorvel"), ordemAtual());
}

} // namespace qv::stock::control
