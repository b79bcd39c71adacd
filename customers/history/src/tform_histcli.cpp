#include "qv/customers/history/tform_histcli.h"

#include "qv/customers/history/relatorioshistorico.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/report/linhasdataset.h"
#include "qv/report/report.h"
#include "qv/report/rowsource.h"
#include "qv/selecaoamarela.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::customers::history {

namespace {

struct CursorEspera
{
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

enum Lista { Compras = 0, Itens = 1, Pagos = 2, Receber = 3 };

QTableView *grade(QWidget *pai, const char *nome)
{
    auto *g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionsClickable(true);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    g->setItemDelegate(new qv::ui::SelecaoAmarela(g));
    return g;
}

QLineEdit *campoTotal(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(QStringLiteral("R$ 0,00"), pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(150);
    return e;
}

// The note drawn on the "VALOR" cell of an instalment with a comment.
QIcon iconeNota()
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0x80, 0x60, 0x00));
    g.setBrush(QColor(0xFF, 0xE0, 0x40));
    g.drawRect(0, 0, 10, 10);
    g.drawLine(2, 3, 8, 3);
    g.drawLine(2, 6, 8, 6);
    return QIcon(p);
}

} // namespace

// The instalment lists: the font colour by the instalment's state, the note icon.
class ModeloParcelasHistorico : public qv::db::DatasetTableModel
{
public:
    ModeloParcelasHistorico(qv::db::ClientDataset *ds, std::function<QDate()> hoje)
        : DatasetTableModel(ds), m_hoje(std::move(hoje)), m_nota(iconeNota())
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::ForegroundRole && role != Qt::DecorationRole)
            return DatasetTableModel::data(index, role);
        qv::db::ClientDataset *ds = dataset();
        if (!ds || !ds->isOpen() || index.row() >= ds->recordCount())
            return {};
        if (role == Qt::DecorationRole) {
            if (columns().value(index.column()).field != QLatin1String("VLR_REC"))
                return {};
            const QString cm = ds->valueAt(index.row(), ds->fieldIndex(QStringLiteral("CM"))).toString();
            return cm.trimmed().isEmpty() ? QVariant() : QVariant(m_nota);
        }
        const QDate venc = ds->valueAt(index.row(), ds->fieldIndex(QStringLiteral("VENC_REC"))).toDate();
        const QDate pago = ds->valueAt(index.row(), ds->fieldIndex(QStringLiteral("DATAPAG_REC"))).toDate();
        switch (corParcela(venc, pago, m_hoje())) {
        case CorParcela::Vermelha: return QColor(Qt::red);
        case CorParcela::Verde: return QColor(0x00, 0x80, 0x00);
        case CorParcela::Azul: return QColor(Qt::blue);
        case CorParcela::Preta: break;
        }
        return QColor(Qt::black);
    }

private:
    std::function<QDate()> m_hoje;
    QIcon m_nota;
};

TForm_histcli::TForm_histcli(qv::db::Connection &con, QWidget *parent) : QDialog(parent), m_con(con)
{
    setObjectName(QStringLiteral("TForm_histcli"));
    setWindowTitle(QStringLiteral("QUORVEL - HISTÓRICO DO CLIENTE"));
    auto *raiz = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Código do Cliente:"), this));
    ED_CODCLI = new QLineEdit(this);
    ED_CODCLI->setObjectName(QStringLiteral("ED_CODCLI"));
    ED_CODCLI->setFixedWidth(90);
    ED_CODCLI->installEventFilter(this);
    topo->addWidget(ED_CODCLI);
    Button3 = new QPushButton(QStringLiteral("Consultar"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    topo->addWidget(Button3);
    LBL_NOMECLI = new QLabel(this);
    LBL_NOMECLI->setObjectName(QStringLiteral("LBL_NOMECLI"));
    QFont negrito = LBL_NOMECLI->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() + 2);
    LBL_NOMECLI->setFont(negrito);
    topo->addWidget(LBL_NOMECLI, 1);
    BTN_IMPRIMIR = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    BTN_IMPRIMIR->setObjectName(QStringLiteral("BTN_IMPRIMIR"));
    topo->addWidget(BTN_IMPRIMIR);
    raiz->addLayout(topo);

    // purchases and the items of the current one
    auto *compras = new QSplitter(Qt::Horizontal, this);
    DBGrid1 = grade(compras, "DBGrid1");
    m_modCompras = std::make_unique<qv::db::DatasetTableModel>(&CDS_COMPRAS);
    m_modCompras->setColumns({{QStringLiteral("N_PED_VEN"), QStringLiteral("PEDIDO"), QStringLiteral("#00000")},
                              {QStringLiteral("DATA_VEN"), QStringLiteral("D A T A"), QStringLiteral("dd/MM/yy")},
                              {QStringLiteral("TIPO_VEN"), QStringLiteral("TIPO")},
                              {QStringLiteral("FORM_PG_VEN"), QStringLiteral("FORMA PAGTO")},
                              {QStringLiteral("MEIO_PAGTO_VEN"), QStringLiteral("MEIO PAGTO")},
                              {QStringLiteral("N_PAR_VEN"), QStringLiteral("PARC")},
                              {QStringLiteral("VLR_ENT_VEN"), QStringLiteral("ENTRADA"), QStringLiteral("#,##0.00")},
                              {QStringLiteral("VLR_DES_VEN"), QStringLiteral("DESCONTO"), QStringLiteral("#,##0.00")},
                              {QStringLiteral("TOTAL_SERV"), QStringLiteral("SERVIÇOS"), QStringLiteral("#,##0.00")},
                              {QStringLiteral("VLR_TOTAL_VEN"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")}});
    DBGrid1->setModel(m_modCompras.get());
    auto *detalhe = new QGroupBox(QStringLiteral("Detalhes da compra"), compras);
    auto *ld = new QVBoxLayout(detalhe);
    ld->setContentsMargins(2, 2, 2, 2);
    DBGrid2 = grade(detalhe, "DBGrid2");
    m_modItens = std::make_unique<qv::db::DatasetTableModel>(&CDS_DETCOMPRAS);
    m_modItens->setColumns({{QStringLiteral("CODPROD_VD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000")},
                            {QStringLiteral("CODBARRA_PROD"), QStringLiteral("CÓD. BARRA")},
                            {QStringLiteral("NOMEPROD_VD"), QStringLiteral("NOME DO PRODUTO")},
                            {QStringLiteral("QT_VD"), QStringLiteral("QUANT")},
                            {QStringLiteral("VLR_VD"), QStringLiteral("VALOR"), QStringLiteral("#,##0.00")},
                            {QStringLiteral("TOTAL_VD"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")}});
    DBGrid2->setModel(m_modItens.get());
    ld->addWidget(DBGrid2);
    compras->addWidget(DBGrid1);
    compras->addWidget(detalhe);
    compras->setStretchFactor(0, 3);
    compras->setStretchFactor(1, 2);
    raiz->addWidget(compras, 5);

    // the instalments: paid and open
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const auto hojeFn = [this] { return hoje(); };
    const QList<qv::db::ModelColumn> base = {
        {QStringLiteral("CODPED_REC"), QStringLiteral("PEDIDO"), QStringLiteral("#00000")},
        {QStringLiteral("DESCR_REC"), QStringLiteral("DESCRIÇÃO")},
        {QStringLiteral("N_PARC"), QStringLiteral("PARC")},
        {QStringLiteral("VENC_REC"), QStringLiteral("VENCTO")},
        {QStringLiteral("VLR_REC"), QStringLiteral("VALOR"), QStringLiteral("#,##0.00")},
        {QStringLiteral("DESC_REC"), QStringLiteral("DESCONTO"), QStringLiteral("#,##0.00")},
        {QStringLiteral("JUROS_REC"), QStringLiteral("JUROS"), QStringLiteral("#,##0.00")}};
    const QList<qv::db::ModelColumn> fim = {
        {QStringLiteral("DATAPAG_REC"), QStringLiteral("DATA PAGTO")},
        {QStringLiteral("TOTAL_REC"), QStringLiteral("TOTAL PAGO"), QStringLiteral("#,##0.00")},
        {QStringLiteral("STATUS_ROT"), QStringLiteral("ROT")}};

    auto *abaPagos = new QWidget(PageControl1);
    auto *lp = new QVBoxLayout(abaPagos);
    DBGRID_PAGOS = grade(abaPagos, "DBGRID_PAGOS");
    m_modPagos = std::make_unique<ModeloParcelasHistorico>(&CDS_PAGTOS, hojeFn);
    m_modPagos->setColumns(base + QList<qv::db::ModelColumn>{{QStringLiteral("Atraso"), QStringLiteral("ATRASO"),
                                                                QStringLiteral("#0")}}
                           + fim);
    DBGRID_PAGOS->setModel(m_modPagos.get());
    lp->addWidget(DBGRID_PAGOS, 1);
    auto *rp = new QHBoxLayout;
    rp->addWidget(new QLabel(QStringLiteral("Média de Atraso nos Pagamentos:"), abaPagos));
    rp->addWidget(new QLabel(QStringLiteral("Atraso Médio:"), abaPagos));
    LBL_MEDIA_ATRASO = new QLabel(QStringLiteral("0 dias"), abaPagos);
    LBL_MEDIA_ATRASO->setObjectName(QStringLiteral("LBL_MEDIA_ATRASO"));
    LBL_MEDIA_ATRASO->setMinimumWidth(80);
    rp->addWidget(LBL_MEDIA_ATRASO);
    rp->addWidget(new QLabel(QStringLiteral("Últimos 3 Pagtos:"), abaPagos));
    LBL_MEDIA_ATRASO3 = new QLabel(QStringLiteral("0 dias"), abaPagos);
    LBL_MEDIA_ATRASO3->setObjectName(QStringLiteral("LBL_MEDIA_ATRASO3"));
    LBL_MEDIA_ATRASO3->setMinimumWidth(80);
    rp->addWidget(LBL_MEDIA_ATRASO3);
    rp->addStretch();
    BTN_IMP_PAGOS = new QPushButton(QStringLiteral("IMPRIMIR"), abaPagos);
    BTN_IMP_PAGOS->setObjectName(QStringLiteral("BTN_IMP_PAGOS"));
    rp->addWidget(BTN_IMP_PAGOS);
    rp->addWidget(new QLabel(QStringLiteral("Total Pago..:"), abaPagos));
    E_TOTALPAGO = campoTotal(abaPagos, "E_TOTALPAGO");
    rp->addWidget(E_TOTALPAGO);
    lp->addLayout(rp);

    auto *abaReceber = new QWidget(PageControl1);
    auto *lr = new QVBoxLayout(abaReceber);
    DBGRID_RECEBER = grade(abaReceber, "DBGRID_RECEBER");
    m_modReceber = std::make_unique<ModeloParcelasHistorico>(&CDS_RECEBER, hojeFn);
    m_modReceber->setColumns(base + fim);
    DBGRID_RECEBER->setModel(m_modReceber.get());
    DBGRID_RECEBER->installEventFilter(this);
    lr->addWidget(DBGRID_RECEBER, 1);
    auto *rr = new QHBoxLayout;
    rr->addWidget(new QLabel(QStringLiteral("F9 - Juros até hoje da parcela selecionada"), abaReceber));
    rr->addStretch();
    BTN_IMP_RECEBE = new QPushButton(QStringLiteral("IMPRIMIR"), abaReceber);
    BTN_IMP_RECEBE->setObjectName(QStringLiteral("BTN_IMP_RECEBE"));
    rr->addWidget(BTN_IMP_RECEBE);
    rr->addWidget(new QLabel(QStringLiteral("Total  a Receber:"), abaReceber));
    E_TOTALRECEBER = campoTotal(abaReceber, "E_TOTALRECEBER");
    rr->addWidget(E_TOTALRECEBER);
    lr->addLayout(rr);

    PageControl1->addTab(abaPagos, QStringLiteral("PAGOS"));
    PageControl1->addTab(abaReceber, QStringLiteral("A RECEBER"));
    PageControl1->setCurrentIndex(1);
    raiz->addWidget(PageControl1, 5);

    // the print options of the purchases
    auto *painel = new QFrame(this);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Raised);
    Panel_apoio_imprimir = painel;
    Panel_apoio_imprimir->setObjectName(QStringLiteral("Panel_apoio_imprimir"));
    Panel_apoio_imprimir->setAutoFillBackground(true);
    auto *lo = new QVBoxLayout(Panel_apoio_imprimir);
    auto *tituloOpcoes = new QLabel(QStringLiteral("OPÇÕES DE IMPRESSÃO"), Panel_apoio_imprimir);
    QFont fo = tituloOpcoes->font();
    fo.setBold(true);
    tituloOpcoes->setFont(fo);
    BTN_FECHAR_OPCOES = new QToolButton(Panel_apoio_imprimir);
    BTN_FECHAR_OPCOES->setObjectName(QStringLiteral("BTN_FECHAR_OPCOES"));
    BTN_FECHAR_OPCOES->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    BTN_FECHAR_OPCOES->setToolTip(QStringLiteral("Fechar"));
    auto *lf = new QHBoxLayout;
    lf->addWidget(tituloOpcoes);
    lf->addStretch();
    lf->addWidget(BTN_FECHAR_OPCOES);
    lo->addLayout(lf);
    RB_TODOS = new QRadioButton(QStringLiteral("Imprimir Todos dessa Lista"), Panel_apoio_imprimir);
    RB_PERIODO = new QRadioButton(QStringLiteral("Filtrar por período da Lista"), Panel_apoio_imprimir);
    RB_TODOS->setChecked(true);
    lo->addWidget(RB_TODOS);
    lo->addWidget(RB_PERIODO);
    auto *datas = new QHBoxLayout;
    auto *lblDe = new QLabel(QStringLiteral("De:"), Panel_apoio_imprimir);
    auto *lblAte = new QLabel(QStringLiteral("Até:"), Panel_apoio_imprimir);
    DT_DE = new QDateEdit(Panel_apoio_imprimir);
    DT_ATE = new QDateEdit(Panel_apoio_imprimir);
    for (QDateEdit *d : {DT_DE, DT_ATE}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumDate(QDate(1900, 1, 1));
        d->setDate(d->minimumDate());
    }
    datas->addWidget(lblDe);
    datas->addWidget(DT_DE);
    datas->addWidget(lblAte);
    datas->addWidget(DT_ATE);
    lo->addLayout(datas);
    BTN_INICIAR_IMPRESSAO = new QPushButton(QStringLiteral("Iniciar Impressão"), Panel_apoio_imprimir);
    lo->addWidget(BTN_INICIAR_IMPRESSAO);
    for (QWidget *w : std::initializer_list<QWidget *>{lblDe, lblAte, DT_DE, DT_ATE})
        w->setVisible(false);
    connect(RB_PERIODO, &QRadioButton::toggled, this, [lblDe, lblAte, this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{lblDe, lblAte, DT_DE, DT_ATE})
            w->setVisible(on);
        Panel_apoio_imprimir->adjustSize();
    });
    Panel_apoio_imprimir->hide();

    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
    connect(BTN_FECHAR_OPCOES, &QToolButton::clicked, this, [this] { fecharOpcoesImpressao(); });
    connect(BTN_INICIAR_IMPRESSAO, &QPushButton::clicked, this, [this] { IniciarImpressaoClick(); });
    connect(BTN_IMP_PAGOS, &QPushButton::clicked, this, [this] { BTN_IMP_PAGOSClick(); });
    connect(BTN_IMP_RECEBE, &QPushButton::clicked, this, [this] { BTN_IMP_RECEBEClick(); });
    ligarGrade(DBGrid1, CDS_COMPRAS, m_modCompras.get());
    ligarGrade(DBGrid2, CDS_DETCOMPRAS, m_modItens.get());
    ligarGrade(DBGRID_PAGOS, CDS_PAGTOS, m_modPagos.get());
    ligarGrade(DBGRID_RECEBER, CDS_RECEBER, m_modReceber.get());
    connect(m_modCompras.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this] { carregarItens(); });
    const QTableView *grades[] = {DBGrid1, DBGrid2, DBGRID_PAGOS, DBGRID_RECEBER};
    for (int i = 0; i < 4; ++i)
        connect(grades[i]->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, i](int c) { ordenar(i, c); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { menuCompras(p); });
    connect(DBGRID_PAGOS, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menuParcelas(DBGRID_PAGOS, p); });
    connect(DBGRID_RECEBER, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menuParcelas(DBGRID_RECEBER, p); });

    resize(1100, 680);
}

TForm_histcli::~TForm_histcli() = default;

void TForm_histcli::ligarGrade(QTableView *g, qv::db::ClientDataset &ds, qv::db::DatasetTableModel *m)
{
    // each column as wide as its title, the names and descriptions wider
    const QFontMetrics fm(g->horizontalHeader()->font());
    for (int i = 0; i < m->columns().size(); ++i) {
        const QString campo = m->columns().at(i).field;
        const bool texto = campo.startsWith(QLatin1String("NOMEPROD")) || campo.startsWith(QLatin1String("DESCR"));
        const bool data = campo.startsWith(QLatin1String("VENC")) || campo.startsWith(QLatin1String("DATA"));
        const int largura = qMax(64, fm.horizontalAdvance(m->columns().at(i).title) + 24);
        g->setColumnWidth(i, texto ? 230 : data ? qMax(largura, fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 16) : largura);
    }
    g->installEventFilter(this);
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [&ds](const QModelIndex &i) {
        if (i.isValid() && ds.isOpen() && i.row() != ds.recNo() - 1)
            ds.setRecNo(i.row() + 1);
    });
    connect(m, &qv::db::DatasetTableModel::currentRowChanged, g, [g, m](int row) {
        if (row >= 0 && g->currentIndex().row() != row)
            g->setCurrentIndex(m->index(row, qMax(0, g->currentIndex().column())));
    });
}

QDate TForm_histcli::hoje() const
{
    return contexto.hoje.isValid() ? contexto.hoje : QDate::currentDate();
}

bool TForm_histcli::abaPagos() const
{
    return PageControl1->currentIndex() == 0;
}

qv::db::ClientDataset &TForm_histcli::parcelasDaAba()
{
    return abaPagos() ? CDS_PAGTOS : CDS_RECEBER;
}

void TForm_histcli::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Button3->setFocus();
}

void TForm_histcli::falhaBanco(const std::exception &e)
{
    QApplication::restoreOverrideCursor();
    const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
    Messages::error(QStringLiteral("Houve uma falha ao ler os dados do cliente. DETALHE: ")
                        + (db ? db->message() : QString::fromUtf8(e.what())),
                    this);
}

void TForm_histcli::abrirCliente(qint64 codigo, const QString &nome)
{
    ED_CODCLI->setText(QString::number(codigo));
    if (!nome.trimmed().isEmpty())
        setWindowTitle(QStringLiteral("QUORVEL - HISTÓRICO DO CLIENTE - ") + nome.trimmed());
    Button3Click();
}

void TForm_histcli::Button3Click()
{
    const QString texto = ED_CODCLI->text().trimmed();
    if (texto.isEmpty())
        return;
    E_TOTALPAGO->setText(QStringLiteral("R$ 0,00"));
    E_TOTALRECEBER->setText(QStringLiteral("R$ 0,00"));
    LBL_MEDIA_ATRASO->setText(QStringLiteral("0 dias"));
    LBL_MEDIA_ATRASO3->setText(QStringLiteral("0 dias"));
    LBL_NOMECLI->clear();
    for (auto *ds : {&CDS_COMPRAS, &CDS_DETCOMPRAS, &CDS_PAGTOS, &CDS_RECEBER})
        ds->close();
    m_cliente = -1;
    const auto codigo = codigoCliente(texto);
    {
        CursorEspera espera;
        try {
            if (codigo)
                abrirCompras(CDS_COMPRAS, m_con, *codigo, m_ordem[Compras]);
        } catch (const std::exception &e) {
            falhaBanco(e);
            return;
        }
    }
    if (!codigo || CDS_COMPRAS.isEmpty()) {
        CDS_COMPRAS.close();
        Messages::info(kSemCompras, this);
        return;
    }
    m_cliente = *codigo;
    CursorEspera espera;
    try {
        CDS_COMPRAS.first();
        LBL_NOMECLI->setText(CDS_COMPRAS.value(QStringLiteral("NOME_CLI")).toString());
        carregarItens();
        abrirPagos();
        abrirReceber();
    } catch (const std::exception &e) {
        falhaBanco(e);
    }
}

void TForm_histcli::carregarItens()
{
    if (!CDS_COMPRAS.isOpen() || CDS_COMPRAS.isEmpty()) {
        CDS_DETCOMPRAS.close();
        return;
    }
    try {
        abrirItensCompra(CDS_DETCOMPRAS, m_con, CDS_COMPRAS.value(QStringLiteral("AUTOCOD_VEN")).toLongLong(),
                         m_ordem[Itens]);
    } catch (const std::exception &e) {
        falhaBanco(e);
    }
}

void TForm_histcli::abrirPagos()
{
    abrirParcelas(CDS_PAGTOS, m_con, m_cliente, true, hoje(), m_ordem[Pagos]);
    E_TOTALPAGO->setText(qv::formatMoney(qv::db::toDecimal(CDS_PAGTOS.sum(QStringLiteral("TOTAL_REC"))).roundedHalfEven(2)));
    const MediasAtraso m = mediasAtraso(CDS_PAGTOS);
    LBL_MEDIA_ATRASO->setText(m.media);
    LBL_MEDIA_ATRASO3->setText(m.ultimos3);
}

void TForm_histcli::abrirReceber()
{
    abrirParcelas(CDS_RECEBER, m_con, m_cliente, false, hoje(), m_ordem[Receber]);
    E_TOTALRECEBER->setText(
        qv::formatMoney(qv::db::toDecimal(CDS_RECEBER.sum(QStringLiteral("VLR_REC"))).roundedHalfEven(2)));
}

void TForm_histcli::recarregarParcelas(qint64 lancamento)
{
    try {
        qv::db::ClientDataset &ds = parcelasDaAba();
        if (&ds == &CDS_PAGTOS)
            abrirPagos();
        else
            abrirReceber();
        ds.locate(QStringLiteral("LANC_REC"), lancamento);
    } catch (const std::exception &e) {
        falhaBanco(e);
    }
}

void TForm_histcli::ordenar(int lista, int coluna)
{
    qv::db::DatasetTableModel *modelos[] = {m_modCompras.get(), m_modItens.get(), m_modPagos.get(), m_modReceber.get()};
    qv::db::ClientDataset *dados[] = {&CDS_COMPRAS, &CDS_DETCOMPRAS, &CDS_PAGTOS, &CDS_RECEBER};
    const QString campo = modelos[lista]->columns().value(coluna).field;
    if (campo.isEmpty() || !dados[lista]->isOpen())
        return;
    Ordem &o = m_ordem[lista];
    o.decrescente = o.campo == campo && !o.decrescente;
    o.campo = campo;
    CursorEspera espera;
    try {
        switch (lista) {
        case Compras: {
            const QVariant atual = CDS_COMPRAS.value(QStringLiteral("AUTOCOD_VEN"));
            abrirCompras(CDS_COMPRAS, m_con, m_cliente, o);
            CDS_COMPRAS.locate(QStringLiteral("AUTOCOD_VEN"), atual);
            carregarItens();
            break;
        }
        case Itens: carregarItens(); break;
        case Pagos: abrirPagos(); break;
        case Receber: abrirReceber(); break;
        }
    } catch (const std::exception &e) {
        falhaBanco(e);
    }
}

void TForm_histcli::F9Juros()
{
    if (!CDS_RECEBER.isOpen() || CDS_RECEBER.isEmpty())
        return;
    const qv::Money valor = qv::db::toDecimal(CDS_RECEBER.value(QStringLiteral("VLR_REC"))).roundedHalfEven(2);
    Messages::info(mensagemJuros(CDS_RECEBER.value(QStringLiteral("N_PARC")).toString(),
                                 CDS_RECEBER.value(QStringLiteral("VENC_REC")).toDate(), hoje(), contexto.taxaJuros,
                                 contexto.tipoJuros, valor),
                   this);
}

bool TForm_histcli::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (o == ED_CODCLI) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Button3Click();
            return true;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() && t != QLatin1String(","))
            return true; // only digits and the comma
        return false;
    }
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
        return true; // no row is deleted from these lists
    if (o == DBGRID_RECEBER && k->key() == Qt::Key_F9) {
        F9Juros();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_histcli::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild(); // Enter moves on; it closes nothing
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_histcli::menuCompras(const QPoint &p)
{
    QMenu m(this);
    m.addAction(QStringLiteral("Ver detalhe Financeiro desta venda"), this, [this] { verDetalheFinanceiro(); });
    m.addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportarCompras(); });
    m.exec(DBGrid1->viewport()->mapToGlobal(p));
}

QString TForm_histcli::legendaComentarioAtual() const
{
    const qv::db::ClientDataset &ds = abaPagos() ? CDS_PAGTOS : CDS_RECEBER;
    return legendaComentario(ds.isOpen() && !ds.isEmpty() ? ds.value(QStringLiteral("CM")).toString() : QString());
}

void TForm_histcli::menuParcelas(QTableView *grade, const QPoint &p)
{
    QMenu m(this);
    m.addAction(QStringLiteral("***************** OPÇÕES *****************"))->setEnabled(false);
    m.addAction(QStringLiteral("Produtos comprados que gerou esta Parcela"), this, [this] { mostrarCompraDaParcela(); });
    m.addAction(legendaComentarioAtual(), this, [this] { comentarParcela(); });
    m.addAction(QStringLiteral("Exportar para o Excel"), this, [this] { exportarParcelas(); });
    m.exec(grade->viewport()->mapToGlobal(p));
}

void TForm_histcli::abrirDialogo(TForm_Extra_infor &d)
{
    if (contexto.mostrarDialogo)
        contexto.mostrarDialogo(d);
    else
        d.exec();
}

void TForm_histcli::verDetalheFinanceiro()
{
    if (!CDS_COMPRAS.isOpen() || CDS_COMPRAS.isEmpty())
        return;
    try {
        const qint64 autocod = CDS_COMPRAS.value(QStringLiteral("AUTOCOD_VEN")).toLongLong();
        const auto d = detalheFinanceiroCompra(m_con, autocod, CDS_COMPRAS.value(QStringLiteral("NOME_CLI")).toString());
        if (!d)
            return;
        if (contexto.abrirJanela)
            contexto.abrirJanela(QStringLiteral("TForm_DetFinanc"),
                                 {{QStringLiteral("detalhe"), QVariant::fromValue(*d)},
                                  {QStringLiteral("autocod"), autocod}});
    } catch (const std::exception &e) {
        falhaBanco(e);
    }
}

void TForm_histcli::mostrarCompraDaParcela()
{
    qv::db::ClientDataset &ds = parcelasDaAba();
    if (!ds.isOpen() || ds.isEmpty())
        return;
    ParcelaDaCompra p;
    p.origem = abaPagos() ? QStringLiteral("Hist_pago") : QStringLiteral("Hist_receber");
    p.venda = ds.value(QStringLiteral("CODVENDA_REC")).toString().trimmed();
    p.statusRot = ds.value(QStringLiteral("STATUS_ROT")).toString().trimmed();
    p.lancamento = ds.value(QStringLiteral("LANC_REC")).toLongLong();
    // the customer the lists were read for (the code box may hold another code typed since)
    p.cliente = QString::number(m_cliente);
    TForm_Extra_infor d(m_con, this);
    d.empresa = contexto.empresa ? contexto.empresa().loja : QString();
    d.abrirImpressao = contexto.abrirImpressao;
    try {
        if (d.prepararCompra(p))
            abrirDialogo(d);
    } catch (const std::exception &e) {
        falhaBanco(e);
    }
}

void TForm_histcli::comentarParcela()
{
    qv::db::ClientDataset &ds = parcelasDaAba();
    TForm_Extra_infor d(m_con, this);
    ComentarioParcela c;
    c.origem = QStringLiteral("HISTÓRICO");
    c.aba = abaPagos() ? QStringLiteral("PAGOS") : QStringLiteral("A RECEBER");
    if (ds.isOpen() && !ds.isEmpty()) {
        c.lancamento = ds.value(QStringLiteral("LANC_REC")).toLongLong();
        c.comentario = ds.value(QStringLiteral("CM")).toString();
        c.cliente = LBL_NOMECLI->text();
        c.parcela = ds.value(QStringLiteral("N_PARC")).toString().trimmed();
        c.vencimento = qv::formatDate(ds.value(QStringLiteral("VENC_REC")).toDate());
        c.valor = qv::formatFloat(QStringLiteral("#,##0.00"),
                                  qv::db::toDecimal(ds.value(QStringLiteral("VLR_REC"))).roundedHalfEven(2));
    }
    c.aoGravar = [this](qint64 lanc) { recarregarParcelas(lanc); };
    d.prepararComentario(c);
    abrirDialogo(d);
}

void TForm_histcli::exportarCompras()
{
    if (contexto.exportarExcel && CDS_COMPRAS.isOpen())
        contexto.exportarExcel(*m_modCompras, QStringLiteral("Histórico de Compras - Quorvel"));
}

void TForm_histcli::exportarParcelas()
{
    if (!contexto.exportarExcel)
        return;
    if (abaPagos()) {
        if (CDS_PAGTOS.isOpen())
            contexto.exportarExcel(*m_modPagos, QStringLiteral("Histórico de pagamentos - Quorvel"));
    } else if (CDS_RECEBER.isOpen()) {
        contexto.exportarExcel(*m_modReceber, QStringLiteral("Histórico de Parcelas a Receber - Quorvel"));
    }
}

void TForm_histcli::BTN_IMPRIMIRClick()
{
    Panel_apoio_imprimir->adjustSize();
    Panel_apoio_imprimir->move(qMin(685, qMax(0, width() - Panel_apoio_imprimir->width())), 75);
    Panel_apoio_imprimir->show();
    Panel_apoio_imprimir->raise();
}

void TForm_histcli::fecharOpcoesImpressao()
{
    Panel_apoio_imprimir->hide();
    DT_DE->setDate(DT_DE->minimumDate());
    DT_ATE->setDate(DT_ATE->minimumDate());
}

CabecalhoEmpresa TForm_histcli::cabecalho() const
{
    return contexto.empresa ? contexto.empresa() : CabecalhoEmpresa{};
}

void TForm_histcli::IniciarImpressaoClick()
{
    if (!CDS_COMPRAS.isOpen() || m_cliente < 0)
        return;
    QDate de, ate;
    if (RB_PERIODO->isChecked()) {
        de = DT_DE->date() == DT_DE->minimumDate() ? QDate() : DT_DE->date();
        ate = DT_ATE->date() == DT_ATE->minimumDate() ? QDate() : DT_ATE->date();
        if (!de.isValid() || !ate.isValid()) {
            Messages::warning(QStringLiteral("Informe as duas datas do período."), this);
            return;
        }
    }
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        try {
            const QVariant atual = CDS_COMPRAS.value(QStringLiteral("AUTOCOD_VEN"));
            abrirCompras(CDS_COMPRAS, m_con, m_cliente, m_ordem[Compras]);
            CDS_COMPRAS.locate(QStringLiteral("AUTOCOD_VEN"), atual);
            qv::db::Connection *con = &m_con;
            auto itens = [con](qint64 autocod) -> std::unique_ptr<qv::report::RowSource> {
                qv::db::ClientDataset ds;
                abrirItensCompra(ds, *con, autocod);
                return qv::report::linhasDoDataset(ds);
            };
            CDS_COMPRAS.first();
            r = QRP_HISTCOMPRAS(CDS_COMPRAS, itens, cabecalho(),
                                {m_cliente, CDS_COMPRAS.value(QStringLiteral("NOME_CLI")).toString()}, de, ate);
        } catch (const std::exception &e) {
            falhaBanco(e);
            return;
        }
    }
    if (contexto.abrirImpressao)
        contexto.abrirImpressao(std::move(r), QStringLiteral("Histórico de compras"));
    CDS_COMPRAS.first();
}

void TForm_histcli::BTN_IMP_PAGOSClick()
{
    if (!CDS_PAGTOS.isOpen())
        return;
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = QRP_PAGOS(CDS_PAGTOS, cabecalho(), {m_cliente, LBL_NOMECLI->text()});
    }
    if (contexto.abrirImpressao)
        contexto.abrirImpressao(std::move(r), QStringLiteral("Relatório de Pagos"));
}

void TForm_histcli::BTN_IMP_RECEBEClick()
{
    if (!CDS_RECEBER.isOpen())
        return;
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = QRP_RECEBER(CDS_RECEBER, cabecalho(), {m_cliente, LBL_NOMECLI->text()});
    }
    if (contexto.abrirImpressao)
        contexto.abrirImpressao(std::move(r), QStringLiteral("Relatório a Receber"));
}

} // namespace qv::customers::history
