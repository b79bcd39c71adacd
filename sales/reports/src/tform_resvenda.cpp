#include "qv/sales/reports/tform_resvenda.h"

#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/report/report.h"
#include "qv/sales/reports/relatoriosvendas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::reports {

namespace {

struct CursorEspera
{
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

QLineEdit *campoTotal(QWidget *pai)
{
    auto *e = new QLineEdit(QStringLiteral("R$ 0,00"), pai);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(150);
    return e;
}

} // namespace

TFORM_RESVENDA::TFORM_RESVENDA(qv::db::Connection &con, ContextoResumo ctx, QWidget *parent)
    : QDialog(parent), m_con(con), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TFORM_RESVENDA"));
    setWindowTitle(kCaptionResumo);
    resize(1180, 690);
    auto *raiz = new QVBoxLayout(this);

    // ---- filters -----------------------------------------------------------------------
    auto *filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Pesqusiar por Período:"), this), 0, 0, 1, 3);
    DateEdit1 = new QLineEdit(this);
    DateEdit2 = new QLineEdit(this);
    for (QLineEdit *e : {DateEdit1, DateEdit2}) {
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(100);
        e->setText(qv::formatDate(hoje()));
    }
    filtros->addWidget(DateEdit1, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this), 1, 1);
    filtros->addWidget(DateEdit2, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("ou Pesquisar por mês:"), this), 0, 3, 1, 2);
    CMB_MES = new QComboBox(this);
    CMB_MES->addItems(meses());
    CMB_MES->setCurrentIndex(-1);
    filtros->addWidget(CMB_MES, 1, 3);
    auto *ano = new QHBoxLayout;
    ED_ANO = new QLineEdit(this);
    ED_ANO->setMaximumWidth(56);
    ED_ANO->setValidator(nullptr);
    UpDownCima = new QToolButton(this);
    UpDownCima->setArrowType(Qt::UpArrow);
    UpDownBaixo = new QToolButton(this);
    UpDownBaixo->setArrowType(Qt::DownArrow);
    ano->addWidget(ED_ANO);
    ano->addWidget(UpDownCima);
    ano->addWidget(UpDownBaixo);
    filtros->addLayout(ano, 1, 4);

    auto *cond = new QGroupBox(QStringLiteral("Condição"), this);
    auto *lc = new QHBoxLayout(cond);
    RB_TODAS = new QRadioButton(QStringLiteral("Todas"), cond);
    RB_PRAZO = new QRadioButton(QStringLiteral("Somente a prazo"), cond);
    RB_VISTA = new QRadioButton(QStringLiteral("Somente à vista"), cond);
    RB_TODAS->setChecked(true);
    lc->addWidget(RB_TODAS);
    lc->addWidget(RB_PRAZO);
    lc->addWidget(RB_VISTA);
    filtros->addWidget(cond, 0, 5, 2, 1);

    filtros->addWidget(new QLabel(QStringLiteral("Meio de Pagamento"), this), 0, 6);
    CMB_MeioPagto = new QComboBox(this);
    CMB_MeioPagto->addItems(meiosPagamento());
    filtros->addWidget(CMB_MeioPagto, 1, 6);
    LBL_FINANCEIRA = new QLabel(QStringLiteral("QUAL A FINANCEIRA:"), this);
    CMB_FINANCEIRA = new QComboBox(this);
    CMB_FINANCEIRA->setMinimumWidth(160);
    filtros->addWidget(LBL_FINANCEIRA, 0, 7);
    filtros->addWidget(CMB_FINANCEIRA, 1, 7);
    LBL_FINANCEIRA->hide();
    CMB_FINANCEIRA->hide();
    filtros->addWidget(new QLabel(QStringLiteral("Tipo de Venda"), this), 0, 8);
    CMB_TIPO = new QComboBox(this);
    CMB_TIPO->addItems(tiposVenda());
    filtros->addWidget(CMB_TIPO, 1, 8);
    Button1 = new QPushButton(QStringLiteral("Consultar"), this);
    Button2 = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    filtros->addWidget(Button1, 1, 9);
    filtros->addWidget(Button2, 1, 10);
    filtros->setColumnStretch(11, 1);
    raiz->addLayout(filtros);

    // ---- sales -------------------------------------------------------------------------
    DBGrid1 = new QTableView(this);
    // a year is over a hundred thousand sales: the list shows its first rows at once and reads
    // the rest as it is scrolled; the totals are summed by the database (somarResumo)
    m_vendas.setPacketRecords(kPacoteResumo);
    m_modeloVendas = std::make_unique<qv::db::DatasetTableModel>(&m_vendas);
    auto col = [&](const char *campo, const char *titulo, const char *fmt = "") {
        m_modeloVendas->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), QString::fromLatin1(fmt), false);
    };
    col("CODCLI_VEN", "CÓD.", "#00000");
    col("NOMECLI_VEN", "NOME DO CLIENTE");
    col("DATA_VEN", "DATA", "dd/MM/yy");
    col("HORA_VEN", "HORA", "hh:mm");
    col("FORM_PG_VEN", "CONDIÇÃO");
    col("MEIO_PAGTO_VEN", "MEIO PAGTO");
    col("TIPO_VEN", "TIPO");
    col("MODO", "MODO");
    col("N_PED_VEN", "PEDIDO", "#00000");
    col("VLR_ENT_VEN", "ENTRADA", "#,##0.00");
    col("N_PAR_VEN", "Nº Parc.");
    col("IND_DESC_VEN", "% Desc.", "#,##0.00");
    col("VLR_DES_VEN", "Desc. Prod.", "#,##0.00");
    col("IND_DESC_VEN_SERV", "% Desc. Serv.", "#,##0.00");
    col("VLR_DESC_VEN_SERV", "Desc. Serv.", "#,##0.00");
    col("TOTAL_SERV", "Total Serv.", "#,##0.00");
    col("VLR_TOTAL_VEN", "TOTAL", "#,##0.00");
    col("OBS_VEN", "OBSERVAÇÃO");
    DBGrid1->setModel(m_modeloVendas.get());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    const int larguras[] = {50, 0, 66, 48, 74, 100, 74, 60, 58, 70, 60, 58, 74, 84, 74, 74, 84, 200};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        if (larguras[c])
            DBGrid1->setColumnWidth(c, larguras[c]);
    DBGrid1->setColumnWidth(1, m_ctx.usarOS ? 200 : 260);
    // no column narrower than its title
    for (int c = 0; c < m_modeloVendas->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, std::max(DBGrid1->columnWidth(c), DBGrid1->horizontalHeader()->sectionSizeHint(c)));
    for (int c : {12, 13, 14, 15})
        DBGrid1->setColumnHidden(c, !m_ctx.usarOS);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 3);

    // ---- totals ------------------------------------------------------------------------
    auto *totais = new QHBoxLayout;
    totais->addWidget(new QLabel(QStringLiteral("Sub-Total"), this));
    Edit_total = campoTotal(this);
    totais->addWidget(Edit_total);
    totais->addWidget(new QLabel(QStringLiteral("Entradas\n(em dinheiro)"), this));
    ed_entradas = campoTotal(this);
    totais->addWidget(ed_entradas);
    totais->addWidget(new QLabel(QStringLiteral("Total.......:"), this));
    Ed_totalgeral = campoTotal(this);
    totais->addWidget(Ed_totalgeral);
    LBL_SERVINCLUSO = new QLabel(QStringLiteral("Serviços Incluso"), this);
    LBL_TOTALSERV = new QLabel(this);
    LBL_SERVINCLUSO->hide();
    LBL_TOTALSERV->hide();
    totais->addWidget(LBL_SERVINCLUSO);
    totais->addWidget(LBL_TOTALSERV);
    totais->addStretch();
    raiz->addLayout(totais);

    // ---- products of the sale ----------------------------------------------------------
    DBGrid2 = new QTableView(this);
    m_modeloProdutos = std::make_unique<qv::db::DatasetTableModel>(&m_produtos);
    m_modeloProdutos->addColumn(QStringLiteral("CODBARRA_PROD"), QStringLiteral("CÓD. BARRA"), {}, false);
    m_modeloProdutos->addColumn(QStringLiteral("CODPROD_VD"), QStringLiteral("CÓDIGO"), QStringLiteral("#0000"), false);
    m_modeloProdutos->addColumn(QStringLiteral("NOME_PROD"), QStringLiteral("DESCRIÇÃO DO PRODUTO"), {}, false);
    m_modeloProdutos->addColumn(QStringLiteral("QT_VD"), QStringLiteral("QUANT"), QStringLiteral("#,##0.###"), false);
    m_modeloProdutos->addColumn(QStringLiteral("VLR_VD"), QStringLiteral("VLR UNIT"), QStringLiteral("#,##0.00"), false);
    m_modeloProdutos->addColumn(QStringLiteral("TOTAL_VD"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"), false);
    DBGrid2->setModel(m_modeloProdutos.get());
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    DBGrid2->setColumnWidth(2, 420);
    DBGrid2->installEventFilter(this);
    raiz->addWidget(DBGrid2, 2);
    auto *bruto = new QHBoxLayout;
    bruto->addStretch();
    bruto->addWidget(new QLabel(QStringLiteral("Total Bruto:"), this));
    LBL_TOTALDETALHE = new QLabel(QStringLiteral("R$ 0,00"), this);
    bruto->addWidget(LBL_TOTALDETALHE);
    raiz->addLayout(bruto);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(CMB_MES, &QComboBox::activated, this, [this](int i) { CMB_MESSelect(i + 1); });
    connect(UpDownCima, &QToolButton::clicked, this, [this] { UpDown3Click(true); });
    connect(UpDownBaixo, &QToolButton::clicked, this, [this] { UpDown3Click(false); });
    connect(CMB_MeioPagto, &QComboBox::activated, this, [this] { CMB_MeioPagtoSelect(); });
    connect(m_modeloVendas.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this] { carregarProdutos(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid() && i.row() != m_vendas.recNo() - 1)
                    m_vendas.setRecNo(i.row() + 1);
            });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { menuVendas(p); });
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarPorColuna(c); });
}

TFORM_RESVENDA::~TFORM_RESVENDA()
{
    DBGrid1->setModel(nullptr);
    DBGrid2->setModel(nullptr);
}

QDate TFORM_RESVENDA::hoje() const { return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate(); }

int TFORM_RESVENDA::mesEscolhido() const { return CMB_MES->currentIndex() + 1; }

FiltroResumo TFORM_RESVENDA::filtro() const
{
    FiltroResumo f;
    f.de = qv::parseDate(DateEdit1->text()).value_or(QDate());
    f.ate = qv::parseDate(DateEdit2->text()).value_or(QDate());
    f.condicao = RB_PRAZO->isChecked() ? Condicao::APrazo : RB_VISTA->isChecked() ? Condicao::AVista : Condicao::Todas;
    f.meio = CMB_MeioPagto->currentText();
    f.financeira = CMB_FINANCEIRA->isVisible() || f.meio == QLatin1String("Financeira") ? CMB_FINANCEIRA->currentText()
                                                                                      : QString();
    f.tipo = CMB_TIPO->currentText();
    f.ordem = m_ordem;
    f.decrescente = m_decrescente;
    return f;
}

void TFORM_RESVENDA::ordenarPorColuna(int coluna)
{
    const auto &cols = m_modeloVendas->columns();
    if (coluna < 0 || coluna >= cols.size())
        return;
    const QString campo = cols.at(coluna).field;
    m_decrescente = campo == m_ordem && !m_decrescente;
    m_ordem = campo;
    if (m_vendas.isOpen())
        Button1Click();
}

bool TFORM_RESVENDA::Button1Click()
{
    CursorEspera espera;
    m_totais = {};
    mostrarTotais();
    const FiltroResumo f = filtro();
    if (!f.de.isValid() || !f.ate.isValid()) {
        Messages::warning(QStringLiteral("Informe as duas datas do período como dd/mm/aaaa."), this);
        DateEdit1->setFocus();
        return false;
    }
    TotaisResumo totais;
    try {
        if (!abrirResumo(m_vendas, m_con, f)) {
            Messages::error(kEscolhaFinanceira, this);
            return false;
        }
        totais = *somarResumo(m_con, f);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return false;
    }
    if (!m_vendas.isEmpty()) {
        m_vendas.first();
        DBGrid1->setCurrentIndex(m_modeloVendas->index(0, 0));
    }
    carregarProdutos();
    m_totais = totais;
    mostrarTotais();
    return true;
}

void TFORM_RESVENDA::mostrarTotais()
{
    Ed_totalgeral->setText(qv::formatMoney(m_totais.total));
    ed_entradas->setText(qv::formatMoney(m_totais.entradas));
    Edit_total->setText(qv::formatMoney(m_totais.subtotal));
    if (m_ctx.usarOS && m_totais.servicos > qv::Decimal()) {
        LBL_SERVINCLUSO->show();
        LBL_TOTALSERV->show();
        LBL_TOTALSERV->setText(qv::formatMoney(m_totais.servicosIncluso()));
    }
}

void TFORM_RESVENDA::carregarProdutos()
{
    try {
        if (!m_vendas.isOpen() || m_vendas.isEmpty())
            m_produtos.close();
        else
            abrirProdutos(m_produtos, m_con, m_vendas.value(QStringLiteral("AUTOCOD_VEN")).toLongLong());
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
    LBL_TOTALDETALHE->setText(qv::formatMoney(totalProdutos(m_produtos)));
}

void TFORM_RESVENDA::CMB_MESSelect(int mes)
{
    if (mes < 1 || mes > 12)
        return;
    if (CMB_MES->currentIndex() != mes - 1)
        CMB_MES->setCurrentIndex(mes - 1);
    bool ok = false;
    int ano = ED_ANO->text().trimmed().toInt(&ok);
    if (!ok || ano < 1900 || ano > 9999) {
        ano = hoje().year();
        ED_ANO->setText(QString::number(ano));
    }
    const auto [de, ate] = periodoDoMes(mes, ano);
    DateEdit1->setText(qv::formatDate(de));
    DateEdit2->setText(qv::formatDate(ate));
    Button1Click();
}

void TFORM_RESVENDA::UpDown3Click(bool acima)
{
    bool ok = false;
    int ano = ED_ANO->text().trimmed().toInt(&ok);
    if (!ok || ano < 1900 || ano > 9999)
        ano = hoje().year();
    else
        ano += acima ? 1 : -1;
    ED_ANO->setText(QString::number(ano));
    const int mes = mesEscolhido();
    if (mes >= 1) {
        const auto [de, ate] = periodoDoMes(mes, ano);
        DateEdit1->setText(qv::formatDate(de));
        DateEdit2->setText(qv::formatDate(ate));
    }
}

void TFORM_RESVENDA::CMB_MeioPagtoSelect()
{
    const bool fin = CMB_MeioPagto->currentText() == QLatin1String("Financeira");
    if (fin) {
        CMB_FINANCEIRA->clear();
        CMB_FINANCEIRA->addItems(financeiras(m_ctx.arquivoFinanc));
        CMB_FINANCEIRA->setCurrentIndex(-1);
    }
    LBL_FINANCEIRA->setVisible(fin);
    CMB_FINANCEIRA->setVisible(fin);
}

void TFORM_RESVENDA::menuVendas(const QPoint &p)
{
    QMenu m(this);
    m.addAction(QStringLiteral("Ver detalhe Financeiro desta venda"), this, [this] { verDetalheFinanceiro(); });
    if (m_vendas.isOpen() && !m_vendas.isEmpty()
        && m_vendas.value(QStringLiteral("TIPO_VEN")).toString() != QLatin1String("Produtos"))
        m.addAction(QStringLiteral("Ver Nº da Ordem de Serviço"), this, [this] { verOrdemServico(); });
    m.addAction(QStringLiteral("Exportar para Excel"), this, [this] { exportar(); });
    m.exec(DBGrid1->viewport()->mapToGlobal(p));
}

void TFORM_RESVENDA::verDetalheFinanceiro()
{
    if (!m_vendas.isOpen() || m_vendas.isEmpty())
        return;
    try {
        const auto d = detalheFinanceiro(m_con, m_vendas.value(QStringLiteral("AUTOCOD_VEN")).toLongLong());
        if (!d)
            return;
        if (m_ctx.abrirJanela)
            m_ctx.abrirJanela(QStringLiteral("TForm_DetFinanc"),
                              {{QStringLiteral("detalhe"), QVariant::fromValue(*d)},
                               {QStringLiteral("autocod"), d->autocod}});
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TFORM_RESVENDA::verOrdemServico()
{
    if (!m_vendas.isOpen() || m_vendas.isEmpty())
        return;
    try {
        Messages::info(mensagemOrdemServico(ordemDeServico(m_con, m_vendas.value(QStringLiteral("AUTOCOD_VEN")).toLongLong())),
                       this);
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
    }
}

void TFORM_RESVENDA::exportar()
{
    if (!m_ctx.exportarExcel || !m_vendas.isOpen())
        return;
    {
        CursorEspera espera;
        m_vendas.fetchAll(); // the spreadsheet holds every sale, not only those read so far
    }
    m_ctx.exportarExcel(*m_modeloVendas, kLegendaExportacaoResumo + DateEdit1->text() + QStringLiteral(" e ")
                                             + DateEdit2->text());
}

std::unique_ptr<qv::report::Report> TFORM_RESVENDA::relatorio()
{
    if (m_vendas.isOpen()) {
        CursorEspera espera;
        m_vendas.fetchAll(); // the printout lists every sale
    }
    CabecalhoResumo c;
    c.loja = m_ctx.empresa;
    c.razao = m_ctx.razao;
    const FiltroResumo f = filtro();
    c.meio = f.meio;
    c.condicao = f.condicao == Condicao::APrazo  ? QStringLiteral("VENDAS A PRAZO")
                 : f.condicao == Condicao::AVista ? QStringLiteral("VENDAS À VISTA")
                                                  : QStringLiteral("TODAS");
    if (f.meio == QLatin1String("Financeira")) {
        c.rotuloCondicao = QStringLiteral("Financeira:");
        c.condicao = f.financeira;
    }
    c.de = DateEdit1->text();
    c.ate = DateEdit2->text();
    c.total = Ed_totalgeral->text();
    c.subtotal = Edit_total->text();
    c.entradas = ed_entradas->text();
    c.tipo = f.tipo;
    auto r = m_ctx.usarOS ? QRP_RESUMO2(m_vendas, c) : QRP_RESUMO1(m_vendas, c);
    r->setPrinterName(m_ctx.impressora);
    return r;
}

bool TFORM_RESVENDA::Button2Click()
{
    if (!m_ctx.abrirImpressao)
        return false;
    m_ctx.abrirImpressao(relatorio(), kTituloImpressaoResumo);
    return true;
}

void TFORM_RESVENDA::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFORM_RESVENDA::eventFilter(QObject *o, QEvent *e)
{
    if ((o == DBGrid1 || o == DBGrid2) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // nothing is deleted from these lists
        if (o == DBGrid1 && k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::sales::reports
