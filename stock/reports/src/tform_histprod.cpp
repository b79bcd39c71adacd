#include "qv/stock/reports/tform_histprod.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/stock/picker/tform_consprod.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::stock::reports {

namespace {

const char *const kLegendas[3] = {"Histórico de Produtos Vendidos - Quorvel", "Histórico de Produtos Comprados - Quorvel",
                                  "Histórico de Produtos Em Estoque - Quorvel"};

QString quantidade(const Decimal &d) { return qv::formatFloat(QStringLiteral("#,##0.###"), d); }

} // namespace

TForm_HistProd::TForm_HistProd(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                               qv::stock::control::ContextoControle ctx, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_HistProd"));
    setWindowTitle(QStringLiteral("QUORVEL - HISTÓRICO DE PRODUTOS"));
    setModal(true);
    resize(1340, 680);
    auto *raiz = new QVBoxLayout(this);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Pesquisar Por:"), this), 0, 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(itensTipoHistorico());
    ComboBox1->setCurrentIndex(-1);
    g->addWidget(ComboBox1, 0, 1);
    auto *lblCod = new QLabel(QStringLiteral("Cód. Produto:"), this);
    g->addWidget(lblCod, 0, 2);
    Edit1 = new QLineEdit(this);
    Edit1->setMaximumWidth(120);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Edit1));
    g->addWidget(Edit1, 0, 3);
    Image_pesq = new QToolButton(this);
    Image_pesq->setText(QStringLiteral("Pesquisar Produto"));
    Image_pesq->setToolTip(QStringLiteral("Pesquisar Produto"));
    g->addWidget(Image_pesq, 0, 4);
    LBL_LISTA = new QLabel(this);
    g->addWidget(LBL_LISTA, 0, 5);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setMinimumWidth(320);
    g->addWidget(ComboBox2, 0, 6);
    g->addWidget(new QLabel(QStringLiteral("Período:"), this), 1, 0);
    auto *datas = new QHBoxLayout;
    E_DATA1 = new QLineEdit(this);
    E_DATA2 = new QLineEdit(this);
    for (QLineEdit *e : {E_DATA1, E_DATA2}) {
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        e->setMaximumWidth(110);
    }
    datas->addWidget(E_DATA1);
    datas->addWidget(new QLabel(QStringLiteral("E"), this));
    datas->addWidget(E_DATA2);
    datas->addWidget(new QLabel(QStringLiteral("( ou não informe para qualquer período )"), this));
    datas->addStretch();
    g->addLayout(datas, 1, 1, 1, 6);
    BTN_CONSULTAR = new QPushButton(QStringLiteral("Consultar"), this);
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    g->addWidget(BTN_CONSULTAR, 0, 7);
    g->addWidget(BTN_IMPRIMIR, 1, 7);
    g->setColumnStretch(6, 1);
    raiz->addLayout(g);

    auto *menuImp = new QMenu(BTN_IMPRIMIR);
    connect(menuImp->addAction(QStringLiteral("Imprimir Produtos Vendidos")), &QAction::triggered, this, [this] { imprimir(0); });
    connect(menuImp->addAction(QStringLiteral("Imprimir Produtos Comprados")), &QAction::triggered, this, [this] { imprimir(1); });
    connect(menuImp->addAction(QStringLiteral("Imprimir em Estoque")), &QAction::triggered, this, [this] { imprimir(2); });
    BTN_IMPRIMIR->setMenu(menuImp);

    auto *lados = new QSplitter(Qt::Horizontal, this);
    const char *titulos[3] = {"PRODUTOS VENDIDOS", "PRODUTOS COMPRADOS", "EM ESTOQUE"};
    QLabel **totais[3][2] = {{&LBL_VLRVENDIDO, &LBL_QTVENDIDO}, {&LBL_VLRCOMPRADO, &LBL_QTCOMPRADO}, {&LBL_ESTOQUE, nullptr}};
    for (int i = 0; i < 3; ++i) {
        auto *caixa = new QWidget(lados);
        auto *v = new QVBoxLayout(caixa);
        v->setContentsMargins(2, 2, 2, 2);
        auto *t = new QLabel(QString::fromUtf8(titulos[i]) + (i == 0 ? QStringLiteral("   [ Botão Direito ver cliente ]") : QString()), caixa);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        v->addWidget(t);
        m_modelo[i] = new qv::db::DatasetTableModel(&m_cds[i], this);
        m_proxy[i] = new QSortFilterProxyModel(this);
        m_proxy[i]->setSourceModel(m_modelo[i]);
        m_proxy[i]->setSortRole(Qt::EditRole);
        DBGrid[i] = new QTableView(caixa);
        DBGrid[i]->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        DBGrid[i]->setModel(m_proxy[i]);
        DBGrid[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        DBGrid[i]->verticalHeader()->setDefaultSectionSize(20);
        DBGrid[i]->verticalHeader()->hide();
        DBGrid[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        v->addWidget(DBGrid[i], 1);
        auto *linha = new QHBoxLayout;
        linha->addWidget(new QLabel(i == 2 ? QStringLiteral("Total em Estoque:") : QStringLiteral("Total R$:"), caixa));
        *totais[i][0] = new QLabel(i == 2 ? QStringLiteral("0") : QStringLiteral("R$ 0,00"), caixa);
        linha->addWidget(*totais[i][0]);
        if (totais[i][1]) {
            linha->addSpacing(20);
            linha->addWidget(new QLabel(QStringLiteral("Qte:"), caixa));
            *totais[i][1] = new QLabel(QStringLiteral("0"), caixa);
            linha->addWidget(*totais[i][1]);
        }
        linha->addStretch();
        v->addLayout(linha);
        connect(DBGrid[i]->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, i](int col) { m_proxy[i]->sort(col, Qt::AscendingOrder); });
        connect(DBGrid[i], &QTableView::customContextMenuRequested, this, [this, i](const QPoint &p) {
            QMenu menu(this);
            connect(menu.addAction(QStringLiteral("Exportar para o Excel")), &QAction::triggered, this, [this, i] { exportar(i); });
            if (i == 0)
                connect(menu.addAction(QStringLiteral("Obter Informações do Cliente que Comprou!")), &QAction::triggered, this,
                        &TForm_HistProd::mostrarCliente);
            menu.exec(DBGrid[i]->viewport()->mapToGlobal(p));
        });
        // Ctrl+Del deletes nothing here
        auto *nada = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), DBGrid[i], nullptr, nullptr, Qt::WidgetShortcut);
        Q_UNUSED(nada);
    }
    lados->setSizes({600, 460, 260});
    auto &m0 = *m_modelo[0];
    m0.addColumn(QStringLiteral("DATA_VEN"), QStringLiteral("DATA"), {}, false);
    m0.addColumn(QStringLiteral("N_PED_VEN"), QStringLiteral("PEDIDO"), QStringLiteral("#00000"), false);
    m0.addColumn(QStringLiteral("CODPROD_VD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m0.addColumn(QStringLiteral("MEIO_PAGTO_VEN"), QStringLiteral("MEIO DE PAGTO"), {}, false);
    m0.addColumn(QStringLiteral("NOMEPROD_VD"), QStringLiteral("NOME DO PRODUTO"), {}, false);
    m0.addColumn(QStringLiteral("QT_VD"), QStringLiteral("QTE"), QStringLiteral("#,##0.###"), false);
    m0.addColumn(QStringLiteral("VALOR_VENDIDO"), QStringLiteral("VLR. VENDIDO"), QStringLiteral("R$ #,##0.00"), false);
    m0.addColumn(QStringLiteral("TOTAL_VENDIDO"), QStringLiteral("TOTAL"), QStringLiteral("R$ #,##0.00"), false);
    auto &m1 = *m_modelo[1];
    m1.addColumn(QStringLiteral("DATAC_COM"), QStringLiteral("DATA"), {}, false);
    m1.addColumn(QStringLiteral("NOMFOR_COM"), QStringLiteral("FORNECEDOR"), {}, false);
    m1.addColumn(QStringLiteral("CODPROD_CD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m1.addColumn(QStringLiteral("NOMEPROD_CD"), QStringLiteral("NOME DO PRODUTO"), {}, false);
    m1.addColumn(QStringLiteral("QT_CD"), QStringLiteral("QTE"), QStringLiteral("#,##0.###"), false);
    m1.addColumn(QStringLiteral("CUSTF_CD"), QStringLiteral("CUSTO FINAL"), QStringLiteral("R$ #,##0.00"), false);
    m1.addColumn(QStringLiteral("TOTAL_CALC"), QStringLiteral("TOTAL"), QStringLiteral("R$ #,##0.00"), false);
    auto &m2 = *m_modelo[2];
    m2.addColumn(QStringLiteral("COD_PROD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false);
    m2.addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("NOME DO PRODUTO"), {}, false);
    m2.addColumn(QStringLiteral("ESTOQ_PROD"), QStringLiteral("ESTOQUE"), QStringLiteral("#,##0.###"), false);
    raiz->addWidget(lados, 1);
    for (QTableView *g : DBGrid) {
        g->horizontalHeader()->setResizeContentsPrecision(500);
        g->resizeColumnsToContents();
    }

    Panel_cliente = new QFrame(this);
    Panel_cliente->setFrameShape(QFrame::StyledPanel);
    auto *pc = new QGridLayout(Panel_cliente);
    auto *tc = new QLabel(QStringLiteral("INFORMAÇÕES SOBRE O CLIENTE QUE COMPROU ESSE PRODUTO"), Panel_cliente);
    QFont fb = tc->font();
    fb.setBold(true);
    tc->setFont(fb);
    pc->addWidget(tc, 0, 0, 1, 2);
    auto *fechar = new QToolButton(Panel_cliente);
    fechar->setText(QStringLiteral("Fechar"));
    pc->addWidget(fechar, 0, 2);
    pc->addWidget(new QLabel(QStringLiteral("CLIENTE:"), Panel_cliente), 1, 0);
    LBL_CLIENTE = new QLabel(Panel_cliente);
    LBL_CLIENTE->setFont(fb);
    pc->addWidget(LBL_CLIENTE, 1, 1, 1, 2);
    for (int i = 0; i < 4; ++i) {
        LBL_CLI[i] = new QLabel(Panel_cliente);
        pc->addWidget(LBL_CLI[i], 2 + i, 0, 1, 3);
    }
    pc->setColumnStretch(1, 1);
    Panel_cliente->hide();
    raiz->addWidget(Panel_cliente);

    connect(ComboBox1, &QComboBox::activated, this, &TForm_HistProd::escolherTipo);
    connect(BTN_CONSULTAR, &QPushButton::clicked, this, &TForm_HistProd::consultar);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_HistProd::consultar);
    connect(Image_pesq, &QToolButton::clicked, this, &TForm_HistProd::pesquisarProduto);
    connect(fechar, &QToolButton::clicked, this, &TForm_HistProd::fecharCliente);
    auto *ajuda = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(ajuda, &QShortcut::activated, this, [this] { if (m_ctx.abrirAjuda) m_ctx.abrirAjuda(); });
    escolherTipo(-1);
}

TForm_HistProd::~TForm_HistProd()
{
    // a later picker never hands a product to this closed window
    if (m_estado.ModoPesquisa == kChaveSeletor)
        m_estado.ModoPesquisa.clear();
}

void TForm_HistProd::escolherTipo(int indice)
{
    ComboBox1->setCurrentIndex(indice);
    const auto tipo = TipoHistorico(indice);
    const bool produto = tipo == TipoHistorico::Produto;
    Edit1->setVisible(produto);
    Image_pesq->setVisible(produto);
    const bool lista = indice > 0;
    LBL_LISTA->setVisible(lista);
    ComboBox2->setVisible(lista);
    if (produto)
        Edit1->setFocus();
    if (!lista)
        return;
    static const char *rotulos[] = {"", "Informe a Classe:", "Informe a Subclasse:", "Informe o Fornecedor:"};
    LBL_LISTA->setText(QString::fromUtf8(rotulos[indice]));
    try {
        qv::stock::control::preencherCombo(ComboBox2, itensHistorico(m_dm.CONEX, tipo));
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

ConsultaHistorico TForm_HistProd::consultaAtual(QString *erro) const
{
    ConsultaHistorico q;
    q.tipo = TipoHistorico(ComboBox1->currentIndex());
    if (q.tipo == TipoHistorico::Produto) {
        if (!Edit1->text().trimmed().isEmpty())
            q.chave = Edit1->text().trimmed().toLongLong();
    } else if (q.tipo != TipoHistorico::Nenhum && ComboBox2->currentIndex() >= 0) {
        q.chave = ComboBox2->currentData();
    }
    std::optional<QDate> d[2];
    QLineEdit *e[2] = {E_DATA1, E_DATA2};
    for (int i = 0; i < 2; ++i) {
        const QString t = e[i]->text().trimmed();
        if (t.isEmpty())
            continue;
        d[i] = qv::parseDate(t);
        if (!d[i] && erro && erro->isEmpty())
            *erro = QStringLiteral("Data inválida: %1. Informe a data como dd/mm/aaaa.").arg(t);
    }
    q.periodo = periodoHistorico(d[0], d[1]);
    return q;
}

QString TForm_HistProd::textoPesquisa() const
{
    if (ComboBox1->currentIndex() == int(TipoHistorico::Produto))
        return QStringLiteral("Cód. Produto: ") + qv::formatCode(Edit1->text().toLongLong());
    return ComboBox1->currentText() + QStringLiteral(" - ") + ComboBox2->currentText();
}

bool TForm_HistProd::consultar()
{
    QString erroData;
    const ConsultaHistorico q = consultaAtual(&erroData);
    const QString recusa = recusaConsulta(q);
    if (!recusa.isEmpty()) {
        Messages::warning(recusa, this);
        if (q.tipo == TipoHistorico::Nenhum)
            ComboBox1->setFocus();
        else if (q.tipo == TipoHistorico::Produto)
            Edit1->setFocus();
        return false;
    }
    if (!erroData.isEmpty()) {
        Messages::warning(erroData, this);
        return false;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        abrirVendidos(m_cds[0], m_dm.CONEX, q);
        abrirComprados(m_cds[1], m_dm.CONEX, q);
        abrirEstoque(m_cds[2], m_dm.CONEX, q);
        QApplication::restoreOverrideCursor();
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return false;
    }
    for (auto *p : m_proxy)
        p->sort(-1);
    for (QTableView *g : DBGrid)
        g->resizeColumnsToContents(); // at most the first rows are measured
    m_textoConsultado = textoPesquisa();
    m_totais = totaisHistorico(m_cds[0], m_cds[1], m_cds[2]);
    LBL_VLRVENDIDO->setText(qv::formatMoney(m_totais.vendidoValor));
    LBL_QTVENDIDO->setText(quantidade(m_totais.vendidoQt));
    LBL_VLRCOMPRADO->setText(qv::formatMoney(m_totais.compradoValor));
    LBL_QTCOMPRADO->setText(quantidade(m_totais.compradoQt));
    LBL_ESTOQUE->setText(quantidade(m_totais.estoque));
    return true;
}

void TForm_HistProd::abrirComProduto(qint64 codigo)
{
    escolherTipo(int(TipoHistorico::Produto));
    Edit1->setText(QString::number(codigo));
    consultar();
}

void TForm_HistProd::pesquisarProduto()
{
    // a picker for this one use, freed after it: every search starts anew
    m_estado.ModoPesquisa = kChaveSeletor;
    qv::stock::picker::TForm_consprod seletor(m_dm, m_estado, this);
    seletor.setReceptor([this](const qv::stock::picker::ProdutoEscolhido &p) {
        Edit1->setText(p.codigoTexto);
        consultar();
    });
    if (mostrarSeletor())
        mostrarSeletor()(seletor);
    else
        seletor.exec();
}

std::function<void(QDialog &)> &TForm_HistProd::mostrarSeletor()
{
    static std::function<void(QDialog &)> f;
    return f;
}

QList<int> TForm_HistProd::ordem(int lista) const
{
    QList<int> o;
    const auto *p = m_proxy[lista];
    o.reserve(p->rowCount());
    for (int i = 0; i < p->rowCount(); ++i)
        o.append(p->mapToSource(p->index(i, 0)).row());
    return o;
}

void TForm_HistProd::mostrarCliente()
{
    if (!m_cds[0].isOpen() || m_cds[0].isEmpty())
        return;
    QModelIndex atual = DBGrid[0]->currentIndex();
    const int linha = atual.isValid() ? m_proxy[0]->mapToSource(atual).row() : 0;
    const qint64 venda = m_cds[0].valueAt(linha, m_cds[0].fieldIndex(QStringLiteral("AUTOCOD_VEN"))).toLongLong();
    try {
        const ClienteDaVenda c = clienteDaVenda(m_dm.CONEX, venda);
        LBL_CLIENTE->setText(c.nome);
        for (int i = 0; i < 4; ++i)
            LBL_CLI[i]->setText(c.linhas.value(i));
        Panel_cliente->show();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TForm_HistProd::fecharCliente()
{
    LBL_CLIENTE->clear();
    for (QLabel *l : LBL_CLI)
        l->clear();
    Panel_cliente->hide();
}

void TForm_HistProd::imprimir(int lista)
{
    if (lista < 0 || lista > 2 || !m_cds[lista].isOpen())
        return;
    CabecalhoHistorico c;
    c.empresa = m_ctx.empresa;
    c.pesquisa = m_textoConsultado;
    c.periodo = E_DATA1->text() + QStringLiteral(" E ") + E_DATA2->text();
    std::unique_ptr<qv::report::Report> r;
    if (lista == 0) {
        c.total = qv::formatMoney(m_totais.vendidoValor);
        r = QRP_HISTVENDIDO(m_cds[0], c);
    } else if (lista == 1) {
        c.total = qv::formatMoney(m_totais.compradoValor);
        r = QRP_HISTCOMPRADO(m_cds[1], c);
    } else {
        c.total = quantidade(m_totais.estoque);
        r = QRP_HISTESTOQ(m_cds[2], c);
    }
    r->setPrinterName(m_ctx.impRelatorio);
    const QString titulo = r->title();
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), titulo);
}

void TForm_HistProd::exportar(int lista)
{
    if (lista < 0 || lista > 2 || !m_cds[lista].isOpen() || !m_ctx.exportarExcel)
        return;
    m_ctx.exportarExcel(*m_modelo[lista], QString::fromUtf8(kLegendas[lista]), ordem(lista));
}

} // namespace qv::stock::reports
