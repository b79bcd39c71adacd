// TForm_pagar, tab "Movimento geral", and what both lists share: the totals of the selected
// rows (F3), the purchase behind an instalment, the exports and the printouts.
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/db/types.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/common/painelgeral.h"
#include "qv/finance/common/totaisselecao.h"
#include "qv/finance/listreports/trel_rec_pag.h"
#include "qv/finance/payables/tform_pagar.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/messages.h"
#include "qv/report/linhasdataset.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::payables {

using qv::Messages;
namespace lr = qv::finance::listreports;

namespace {

const QColor kCinzaPeriodo(209, 209, 209);
const QString kSelecao = QStringLiteral("QTableView::item:selected { background: rgb(255,255,128); }");

QString reais(qv::Money v)
{
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v);
}

qv::Decimal dec(const QVariant &v)
{
    return v.isNull() ? qv::Decimal() : qv::db::toDecimal(v);
}

// The general list's grid: dates as dd/mm/yy and each row's colour (red open and overdue,
// green open and due today, blue paid, fuchsia whatever the state for "Cheque").
class ModeloGeral : public qv::db::DatasetTableModel
{
public:
    ModeloGeral(qv::db::ClientDataset *ds, std::function<QDate()> hoje, QObject *pai)
        : DatasetTableModel(ds, pai), m_hoje(std::move(hoje))
    {
    }

    QVariant data(const QModelIndex &i, int role) const override
    {
        qv::db::ClientDataset *ds = dataset();
        if (!ds || !i.isValid())
            return DatasetTableModel::data(i, role);
        if (role == Qt::DisplayRole) {
            const QVariant v = ds->valueAt(i.row(), fieldIndexOfColumn(i.column()));
            if (v.typeId() == QMetaType::QDate)
                return v.toDate().toString(QStringLiteral("dd/MM/yy"));
        }
        if (role == Qt::ForegroundRole) {
            auto campo = [&](const char *n) {
                const int f = ds->fieldIndex(QString::fromLatin1(n));
                return f < 0 ? QVariant() : ds->valueAt(i.row(), f);
            };
            if (campo("ESPECIE_PAG").toString() == QLatin1String("Cheque"))
                return QBrush(QColor(255, 0, 255));
            switch (corDaLinha(campo("VENC_PAG").toDate(), campo("DATAPAG_PAG").toDate(), m_hoje())) {
            case CorLinha::Vencida: return QBrush(QColor(Qt::red));
            case CorLinha::VenceHoje: return QBrush(QColor(0x00, 0x80, 0x00));
            case CorLinha::Paga: return QBrush(QColor(Qt::blue));
            case CorLinha::Normal: return QBrush(QColor(Qt::black));
            }
        }
        return DatasetTableModel::data(i, role);
    }

private:
    std::function<QDate()> m_hoje;
};

void pintarTexto(QLabel *l, const QColor &cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

void TForm_pagar::montarAbaGeral(QWidget *aba)
{
    auto *v = new QVBoxLayout(aba);
    auto *l1 = new QHBoxLayout;
    m_periodo = montarPeriodo(aba, l1, dataHoje());
    DateEdit1 = m_periodo.DateEdit1;
    DateEdit2 = m_periodo.DateEdit2;
    CMB_MES = m_periodo.CMB_MES;
    Ed_ano = m_periodo.Ed_ano;
    UpDown3Acima = m_periodo.UpDown3Acima;
    UpDown3Abaixo = m_periodo.UpDown3Abaixo;
    l1->addSpacing(12);
    l1->addWidget(rotulo(QStringLiteral("Categoria:"), aba));
    cmb_categoria = qv::finance::lista(QStringLiteral("cmb_categoria"), aba, {kCategoriaTodas});
    cmb_categoria->setMinimumWidth(180);
    l1->addWidget(cmb_categoria);
    l1->addStretch();
    v->addLayout(l1);

    auto *l2 = new QHBoxLayout;
    RDB1 = new QRadioButton(QStringLiteral("Toda Movimentação"), aba);
    RDB2 = new QRadioButton(QStringLiteral("Todas Já Pagas"), aba);
    RDB3 = new QRadioButton(QStringLiteral("Todas a Pagar"), aba);
    RDB1->setObjectName(QStringLiteral("RDB1"));
    RDB2->setObjectName(QStringLiteral("RDB2"));
    RDB3->setObjectName(QStringLiteral("RDB3"));
    RDB1->setChecked(true);
    for (QRadioButton *r : {RDB1, RDB2, RDB3})
        l2->addWidget(r);
    l2->addStretch();
    BTN_CONSULTAGERAL = botao(QStringLiteral("Consultar"), QStringLiteral("BTN_CONSULTAGERAL"), aba);
    BitBtn2 = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BitBtn2"), aba);
    l2->addWidget(BTN_CONSULTAGERAL);
    l2->addWidget(BitBtn2);
    v->addLayout(l2);

    // the distribution panel, beside the list
    m_painelGraf = new PainelDistribuicao(QStringLiteral("Panel_graf"), kTituloDistribuicao,
                                          {{"Shape_PG", "LBL_PG", "PG", "Pago", QColor(0, 90, 200)},
                                           {"Shape_ap", "LBL_AP", "AP", "A Pagar", QColor(230, 150, 0)},
                                           {"Shape_at", "LBL_AT", "AT", "Atrasado", QColor(210, 30, 30)},
                                           {"Shape_dp", "LBL_DP", "DP", "Dentro do Prazo", QColor(0, 150, 0)}},
                                          aba);
    Panel_graf = m_painelGraf;
    Shape_PG = m_painelGraf->forma(0);
    Shape_ap = m_painelGraf->forma(1);
    Shape_at = m_painelGraf->forma(2);
    Shape_dp = m_painelGraf->forma(3);
    LBL_PG = m_painelGraf->texto(0);
    LBL_AP = m_painelGraf->texto(1);
    LBL_AT = m_painelGraf->texto(2);
    LBL_DP = m_painelGraf->texto(3);
    Panel_graf->hide();

    auto *meio = new QHBoxLayout;
    DBGrid2 = grade(QStringLiteral("DBGrid2"), aba, true);
    m_mGeral = std::make_unique<ModeloGeral>(&m_geral.CDS_PAGGERAL(), [this] { return dataHoje(); }, nullptr);
    const QString dinheiro = QStringLiteral("#,##0.00");
    m_mGeral->setColumns({{QStringLiteral("COD_FOR_PAG"), QStringLiteral("CÓDIGO"), QStringLiteral("#0000"), false},
                          {QStringLiteral("NOME_FOR"), QStringLiteral("FORNECEDOR"), {}, false},
                          {QStringLiteral("DESCR_PAG"), QStringLiteral("DESCRIÇÃO"), {}, false},
                          {QStringLiteral("N_DOC_PAG"), QStringLiteral("Nº DOC."), {}, false},
                          {QStringLiteral("N_PARC_PAG"), QStringLiteral("PARC"), {}, false},
                          {QStringLiteral("VLR_PAG"), QStringLiteral("VALOR"), dinheiro, false},
                          {QStringLiteral("VENC_PAG"), QStringLiteral("VENCTO"), {}, false},
                          {QStringLiteral("DATAPAG_PAG"), QStringLiteral("DATA PAGTO"), {}, false},
                          {QStringLiteral("TOTAL_PAG"), QStringLiteral("PAGOU"), dinheiro, false},
                          {QStringLiteral("ESPECIE_PAG"), QStringLiteral("MEIO PAGTO"), {}, false},
                          {QStringLiteral("BANCO"), QStringLiteral("BANCO"), {}, false},
                          {QStringLiteral("CATEGORIA_PAG"), QStringLiteral("CATEGORIA"), {}, false},
                          {QStringLiteral("PROTESTA"), QStringLiteral("Protesta"), {}, false},
                          {QStringLiteral("JUROS_PAG"), QStringLiteral("JUROS"), dinheiro, false},
                          {QStringLiteral("DESC_PAG"), QStringLiteral("DESC."), dinheiro, false}});
    DBGrid2->setModel(m_mGeral.get());
    DBGrid2->setStyleSheet(kSelecao + QStringLiteral(" QHeaderView::section { background: rgb(192,220,192); }"));
    const int larguras[] = {62, 220, 200, 90, 44, 90, 70, 92, 90, 120, 90, 110, 64, 70, 70};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        DBGrid2->setColumnWidth(c, larguras[c]);
    meio->addWidget(DBGrid2, 1);
    meio->addWidget(Panel_graf);
    v->addLayout(meio, 1);

    auto *rod = new QHBoxLayout;
    rod->addWidget(rotulo(QStringLiteral("[ Duplo click: Dá Baixas. Botão Direito: Várias Opções ]"), aba, false));
    rod->addStretch();
    LBL_TOTALREC4 = rotulo(QStringLiteral("R$ 0,00"), aba);
    LBL_TOTALREC3 = rotulo(QStringLiteral("R$ 0,00"), aba);
    LBL_PAGOS_DO_PERIODO = rotulo(QStringLiteral("Pagos do Período.......:"), aba);
    Lbl_total_no_periodo = rotulo(QStringLiteral("R$ 0,00"), aba);
    LBL_TOTALREC4->setObjectName(QStringLiteral("LBL_TOTALREC4"));
    LBL_TOTALREC3->setObjectName(QStringLiteral("LBL_TOTALREC3"));
    LBL_PAGOS_DO_PERIODO->setObjectName(QStringLiteral("LBL_PAGOS_DO_PERIODO"));
    Lbl_total_no_periodo->setObjectName(QStringLiteral("Lbl_total_no_periodo"));
    rod->addWidget(rotulo(QStringLiteral("TOTAL A PAGAR:"), aba));
    rod->addWidget(LBL_TOTALREC4);
    rod->addSpacing(12);
    rod->addWidget(rotulo(QStringLiteral("TOTAL PAGO GERAL..:"), aba));
    rod->addWidget(LBL_TOTALREC3);
    rod->addSpacing(12);
    rod->addWidget(LBL_PAGOS_DO_PERIODO);
    rod->addWidget(Lbl_total_no_periodo);
    v->addLayout(rod);

    // the summary panel, over the list
    Panel_distribuicao = new QFrame(aba);
    Panel_distribuicao->setObjectName(QStringLiteral("Panel_distribuicao"));
    Panel_distribuicao->setFrameShape(QFrame::Box);
    Panel_distribuicao->setAutoFillBackground(true);
    auto *vd = new QVBoxLayout(Panel_distribuicao);
    auto *topo = new QHBoxLayout;
    LBL_RESUMOPAG = rotulo(QString(), Panel_distribuicao);
    LBL_RESUMOPAG->setObjectName(QStringLiteral("LBL_RESUMOPAG"));
    Image_fechaResumo = new QToolButton(Panel_distribuicao);
    Image_fechaResumo->setObjectName(QStringLiteral("Image_fechaResumo"));
    Image_fechaResumo->setText(QStringLiteral("X"));
    Image_fechaResumo->setToolTip(QStringLiteral("Fechar"));
    topo->addWidget(LBL_RESUMOPAG, 1);
    topo->addWidget(Image_fechaResumo);
    vd->addLayout(topo);
    DBGrid3 = grade(QStringLiteral("DBGrid3"), Panel_distribuicao);
    m_mResumo = std::make_unique<qv::db::DatasetTableModel>(&m_dm.CDS_PESQG);
    m_mResumo->setColumns({{QStringLiteral("ESPECIE_PAG"), QStringLiteral("MEIO DE PAGAMENTO"), {}, false},
                           {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), dinheiro, false}});
    DBGrid3->setModel(m_mResumo.get());
    DBGrid3->setColumnWidth(0, 220);
    DBGrid3->setColumnWidth(1, 130);
    vd->addWidget(DBGrid3);
    Panel_distribuicao->resize(440, 260);
    Panel_distribuicao->hide();

    PopupMenu2 = new QMenu(this);
    Baixa2 = PopupMenu2->addAction(QStringLiteral("Chamar para dá baixa..."), this, [this] { Chamarparadbaixa1Click(); });
    Produtos2 = PopupMenu2->addAction(QStringLiteral("Produtos Comprados dessa duplicata"), this,
                                      [this] { ProdutosComprados2Click(); });
    PopupMenu2->addSeparator();
    ResumoPagas2 = PopupMenu2->addAction(QStringLiteral("Resumo: Já Pagas por Meio Pagto"), this,
                                         [this] { Resumo(ResumoPagar::JaPagas); });
    ResumoAPagar2 = PopupMenu2->addAction(QStringLiteral("Resumo: A Pagar por Meio de Pato"), this,
                                          [this] { Resumo(ResumoPagar::APagar); });
    PopupMenu2->addSeparator();
    ObterTotal2 = PopupMenu2->addAction(QStringLiteral("Obter Total de Duplicatas Selecionadas (F3)"), this,
                                        [this] { ObterTotal2Click(); });
    Exportar2 = PopupMenu2->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { Exportar2Click(); });
    PopupMenu2->addSeparator();
    Retirar2 = PopupMenu2->addAction(QStringLiteral("Retirar a Baixa dessa Duplicata"), this,
                                     [this] { RetiraraBaixadessaDuplicata2Click(); });
    PopupMenu3 = new QMenu(this);
    Exportar3 = PopupMenu3->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { Exportar3Click(); });

    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pt) {
        const QModelIndex i = DBGrid2->indexAt(pt);
        if (i.isValid())
            m_mGeral->setCurrentRow(i.row());
        PopupMenu2->popup(DBGrid2->viewport()->mapToGlobal(pt));
    });
    connect(DBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pt) { PopupMenu3->popup(DBGrid3->viewport()->mapToGlobal(pt)); });
    connect(DBGrid2, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mGeral->setCurrentRow(i.row()); });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (i.isValid())
            m_mGeral->setCurrentRow(i.row());
    });
    connect(DBGrid2, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_mGeral->setCurrentRow(i.row());
        Chamarparadbaixa1Click();
    });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm_pagar::ordenarGeral);
    connect(BTN_CONSULTAGERAL, &QPushButton::clicked, this, [this] { BTN_CONSULTAGERALClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_pagar::BitBtn2Click);
    connect(CMB_MES, &QComboBox::activated, this, [this] { CMB_MESSelect(); });
    connect(UpDown3Acima, &QToolButton::clicked, this, [this] { UpDown3Click(1); });
    connect(UpDown3Abaixo, &QToolButton::clicked, this, [this] { UpDown3Click(-1); });
    connect(Image_fechaResumo, &QToolButton::clicked, Panel_distribuicao, &QWidget::hide);
    connect(RDB1, &QRadioButton::clicked, this, [this] {
        if (m_grafTag == 1)
            Panel_graf->show();
        BTN_CONSULTAGERALClick();
    });
    for (QRadioButton *r : {RDB2, RDB3})
        connect(r, &QRadioButton::clicked, this, [this] {
            if (m_grafTag == 1) {
                zerarDadosGraf();
                Panel_graf->hide();
            }
            BTN_CONSULTAGERALClick();
        });
    DBGrid2->installEventFilter(this);
}

void TForm_pagar::mostrarPagina(int tag, const QString &data1, const QString &data2)
{
    PageControl1->setCurrentIndex(tag == 1 ? 1 : 0);
    if (tag != 1 || m_estado.PagarViaPainel != 1)
        return;
    RDB3->setChecked(true);
    if (!data1.isEmpty())
        DateEdit1->setText(data1);
    if (!data2.isEmpty())
        DateEdit2->setText(data2);
}

void TForm_pagar::aoMostrarGeral()
{
    // today's period at show, unless the due-payables panel handed its own
    if (m_estado.PagarViaPainel != 1)
        for (QLineEdit *e : {DateEdit1, DateEdit2})
            e->setText(qv::formatDate(dataHoje()));
    const QString antes = cmb_categoria->currentText();
    cmb_categoria->clear();
    cmb_categoria->addItem(kCategoriaTodas);
    for (int i = 0; i < DBComboBox1->count(); ++i)
        cmb_categoria->addItem(DBComboBox1->itemText(i));
    cmb_categoria->setCurrentIndex(std::max(0, cmb_categoria->findText(antes)));
    if (m_estado.PagarViaPainel == 1)
        BTN_CONSULTAGERALClick();
}

FiltroGeralPagar TForm_pagar::filtroGeral() const
{
    FiltroGeralPagar f;
    f.opcao = RDB2->isChecked()   ? OpcaoGeral::JaPagas
              : RDB3->isChecked() ? OpcaoGeral::APagar
                                  : OpcaoGeral::TodaMovimentacao;
    f.de = lerData(DateEdit1);
    f.ate = lerData(DateEdit2);
    f.categoria = cmb_categoria->currentText();
    f.hoje = dataHoje();
    f.ordem = m_ordemGeral;
    return f;
}

void TForm_pagar::zerarDadosGraf()
{
    m_painelGraf->zerar();
}

void TForm_pagar::aplicarDistribuicao(const DistribuicaoPagar &d)
{
    if (!d.calculada)
        return;
    const BarraDistribuicao *bs[] = {&d.pg, &d.ap, &d.at, &d.dp};
    for (int i = 0; i < 4; ++i)
        m_painelGraf->aplicar(i, *bs[i]);
}

void TForm_pagar::mostrarTotalPeriodo(bool ativo)
{
    for (QLabel *l : {LBL_PAGOS_DO_PERIODO, Lbl_total_no_periodo})
        pintarTexto(l, ativo ? QColor(Qt::black) : kCinzaPeriodo);
}

bool TForm_pagar::BTN_CONSULTAGERALClick()
{
    if (m_estado.operador.PermMovgPg != 1) {
        Messages::warning(kMsgSemPermissaoGeral, this);
        return false;
    }
    const FiltroGeralPagar f = filtroGeral();
    if (!f.de.isValid() || !f.ate.isValid()) {
        Messages::info(kMsgInformeDatas, this);
        DateEdit1->setFocus();
        return false;
    }
    SomasGeralPagar s;
    {
        const CursorEspera espera;
        zerarDadosGraf();
        try {
            s = m_geral.abrir(m_dm.CONEX, f);
        } catch (const std::exception &e) {
            falhaBanco(QStringLiteral("Falha ao ler o movimento geral, DETALHE:"), e);
            return false;
        }
    }
    if (f.opcao == OpcaoGeral::TodaMovimentacao && !m_geral.CDS_PAGGERAL().isEmpty())
        aplicarDistribuicao(PayablesGeneralList::distribuicao(s));
    LBL_TOTALREC3->setText(reais(s.pago));
    LBL_TOTALREC4->setText(reais(s.aPagar()));
    const bool comPeriodo = f.opcao != OpcaoGeral::APagar;
    if (comPeriodo)
        Lbl_total_no_periodo->setText(reais(s.pagoPeriodo));
    mostrarTotalPeriodo(comPeriodo);
    return true;
}

void TForm_pagar::ordenarGeral(int coluna)
{
    if (coluna < 0 || coluna >= m_mGeral->columns().size())
        return;
    const QString campo = m_mGeral->columns().at(coluna).field;
    m_ordemGeral = m_ordemGeral == campo ? campo + QStringLiteral(" DESC") : campo;
    if (m_geral.CDS_PAGGERAL().isOpen())
        BTN_CONSULTAGERALClick();
}

void TForm_pagar::CMB_MESSelect()
{
    if (aplicarMes(m_periodo, dataHoje()))
        BTN_CONSULTAGERALClick();
}

void TForm_pagar::UpDown3Click(int passo)
{
    // the dates follow the month; the query waits for "Consultar"
    passoAno(m_periodo, passo, dataHoje());
}

void TForm_pagar::mostrarGrafico()
{
    if (!RDB1->isChecked())
        return;
    Panel_graf->show();
    m_grafTag = 1;
}

void TForm_pagar::Chamarparadbaixa1Click()
{
    qv::db::ClientDataset &g = m_geral.CDS_PAGGERAL();
    if (!g.isOpen() || g.isEmpty())
        return;
    PresetBaixaPagar p;
    p.codFornecedor = g.value(QStringLiteral("COD_FOR_PAG")).toString();
    p.nomeFornecedor = g.value(QStringLiteral("NOME_FOR")).toString();
    p.descricao = g.value(QStringLiteral("DESCR_PAG")).toString();
    p.valor = dec(g.value(QStringLiteral("VLR_PAG"))).roundedHalfEven(2);
    p.desconto = dec(g.value(QStringLiteral("DESC_PAG"))).roundedHalfEven(2);
    p.pagamento = g.value(QStringLiteral("DATAPAG_PAG")).toDate();
    p.vencimento = g.value(QStringLiteral("VENC_PAG")).toDate();
    p.parcela = g.value(QStringLiteral("N_PARC_PAG")).toString();
    p.documento = g.value(QStringLiteral("N_DOC_PAG")).toString();
    p.lanc = g.value(QStringLiteral("LANC_PAG")).toLongLong();
    chamarBaixa(p);
    BTN_CONSULTAGERALClick();
}

void TForm_pagar::RetiraraBaixadessaDuplicata2Click()
{
    qv::db::ClientDataset &g = m_geral.CDS_PAGGERAL();
    if (!g.isOpen() || g.isEmpty())
        return;
    const QString linhaLog = QStringLiteral("RETIRAM A BAIXA DE DUPLICATA, PARCELA Nº: ")
                             + g.value(QStringLiteral("N_PARC_PAG")).toString() + QStringLiteral("DOC. Nº: ")
                             + g.value(QStringLiteral("N_DOC_PAG")).toString() + QStringLiteral("  DO FORNECEDOR: ")
                             + g.value(QStringLiteral("COD_FOR_PAG")).toString() + QStringLiteral("  ")
                             + g.value(QStringLiteral("NOME_FOR")).toString();
    if (retirarBaixa(g.value(QStringLiteral("LANC_PAG")).toLongLong(), kMsgSemPermissaoRetirarGeral, QString(), linhaLog))
        BTN_CONSULTAGERALClick();
}

void TForm_pagar::Resumo(ResumoPagar r)
{
    try {
        const CursorEspera espera;
        abrirResumoPagar(m_dm.CDS_PESQG, m_dm.CONEX, r, lerData(DateEdit1), lerData(DateEdit2));
    } catch (const std::exception &e) {
        falhaBanco(QStringLiteral("Falha ao ler o resumo, DETALHE:"), e);
        return;
    }
    LBL_RESUMOPAG->setText(tituloResumo(r));
    Panel_distribuicao->move(233, 176);
    Panel_distribuicao->show();
    Panel_distribuicao->raise();
}

void TForm_pagar::ObterTotal1Click()
{
    TotaisSelecao t;
    int ultima = -1;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows()) {
        if (i.row() >= int(m_lista.linhas.size()))
            continue;
        const LinhaPagar &l = m_lista.linhas[size_t(i.row())];
        t.somar(l.valor, l.juros, l.desconto, l.pago);
        ultima = std::max(ultima, i.row());
    }
    if (ultima >= 0)
        DBGrid1->setCurrentCell(ultima, DBGrid1->currentColumn() < 0 ? 0 : DBGrid1->currentColumn(),
                                QItemSelectionModel::NoUpdate);
    Messages::plain(t.mensagem(), this);
}

void TForm_pagar::ObterTotal2Click()
{
    const qv::db::ClientDataset &g = m_geral.CDS_PAGGERAL();
    if (!g.isOpen())
        return;
    const int iv = g.fieldIndex(QStringLiteral("VLR_PAG")), ij = g.fieldIndex(QStringLiteral("JUROS_PAG")),
              id = g.fieldIndex(QStringLiteral("DESC_PAG")), it = g.fieldIndex(QStringLiteral("TOTAL_PAG"));
    TotaisSelecao t;
    int ultima = -1;
    DBGrid2->setUpdatesEnabled(false);
    for (const QModelIndex &i : DBGrid2->selectionModel()->selectedRows()) {
        const int r = i.row();
        t.somar(dec(g.valueAt(r, iv)), dec(g.valueAt(r, ij)), dec(g.valueAt(r, id)), dec(g.valueAt(r, it)));
        ultima = std::max(ultima, r);
    }
    DBGrid2->setUpdatesEnabled(true);
    if (ultima >= 0)
        m_mGeral->setCurrentRow(ultima);
    Messages::plain(t.mensagem(), this);
}

void TForm_pagar::ProdutosComprados2Click()
{
    const qv::db::ClientDataset &g = m_geral.CDS_PAGGERAL();
    if (!g.isOpen() || g.isEmpty())
        return;
    abrirCompra(g.value(QStringLiteral("COD_FOR_PAG")).toString(), g.value(QStringLiteral("N_DOC_PAG")).toString());
}

void TForm_pagar::Exportar1Click()
{
    if (!exportarExcel)
        return;
    // the supplier list as it shows, in a scratch list of its own
    using qv::db::FieldType;
    qv::db::ClientDataset ds;
    ds.createDataset({{QStringLiteral("N_DOC_PAG"), FieldType::String, 12},
                      {QStringLiteral("N_PARC_PAG"), FieldType::String, 3},
                      {QStringLiteral("DESCR_PAG"), FieldType::String, 90},
                      {QStringLiteral("VLR_PAG"), FieldType::Decimal, 18, 2},
                      {QStringLiteral("VENC_PAG"), FieldType::Date},
                      {QStringLiteral("JUROS_PAG"), FieldType::Decimal, 18, 2},
                      {QStringLiteral("DESC_PAG"), FieldType::Decimal, 18, 2},
                      {QStringLiteral("DATAPAG_PAG"), FieldType::Date},
                      {QStringLiteral("TOTAL_PAG"), FieldType::Decimal, 18, 2},
                      {QStringLiteral("ESPECIE_PAG"), FieldType::String, 20},
                      {QStringLiteral("CATEGORIA_PAG"), FieldType::String, 40},
                      {QStringLiteral("PROTESTA"), FieldType::String, 3},
                      {QStringLiteral("BANCO"), FieldType::String, 30}});
    for (const LinhaPagar &l : m_lista.linhas) {
        ds.append();
        const QVariant valores[] = {l.documento, l.parcela, l.descricao, QVariant::fromValue(l.valor), l.vencimento,
                                    QVariant::fromValue(l.juros), QVariant::fromValue(l.desconto),
                                    l.pagamento.isValid() ? QVariant(l.pagamento) : QVariant(),
                                    QVariant::fromValue(l.pago), l.especie, l.categoria, l.protesta, l.banco};
        for (int c = 0; c < ds.fieldCount(); ++c)
            ds.setValue(ds.field(c).name, valores[c]);
        ds.post();
    }
    qv::db::DatasetTableModel m(&ds);
    for (int c = 0; c < ds.fieldCount(); ++c)
        m.addColumn(ds.field(c).name, DBGrid1->horizontalHeaderItem(c)->text(), {}, false);
    exportarExcel(m, QStringLiteral("Contas a Pagar: ") + Edit1->text() + QLatin1Char(' ') + Label2->text());
}

void TForm_pagar::Exportar2Click()
{
    if (exportarExcel && m_geral.CDS_PAGGERAL().isOpen())
        exportarExcel(*m_mGeral, kLegendaExportarGeral);
}

void TForm_pagar::Exportar3Click()
{
    if (exportarExcel && m_dm.CDS_PESQG.isOpen())
        exportarExcel(*m_mResumo, LBL_RESUMOPAG->text());
}

void TForm_pagar::imprimir(std::unique_ptr<qv::report::Report> r)
{
    if (abrirImpressao)
        abrirImpressao(std::move(r), lr::kTituloImpressaoPagar);
}

void TForm_pagar::BitBtn3Click()
{
    const QString cod = QString(Edit1->text()).remove(QLatin1Char(',')).trimmed();
    if (cod.isEmpty() || !abrirImpressao)
        return;
    const CursorEspera espera;
    auto linhas = std::make_unique<qv::report::VectorRowSource>(
        QStringList{QStringLiteral("N_DOC_PAG"), QStringLiteral("DESCR_PAG"), QStringLiteral("VENC_PAG"),
                    QStringLiteral("N_PARC_PAG"), QStringLiteral("VLR_PAG"), QStringLiteral("DATAPAG_PAG"),
                    QStringLiteral("TOTAL_PAG"), QStringLiteral("CATEGORIA_PAG")});
    for (const LinhaPagar &l : m_lista.linhas)
        linhas->addRow({l.documento, l.descricao, l.vencimento, l.parcela, QVariant::fromValue(l.valor),
                        l.pagamento.isValid() ? QVariant(l.pagamento) : QVariant(),
                        l.pagoNulo ? QVariant() : QVariant::fromValue(l.pago), l.categoria});
    const QString codigo = qv::formatCode(cod.toLongLong());
    std::unique_ptr<qv::report::Report> r;
    auto rotulo = [&r](const char *nome, const QString &texto) {
        if (auto *l = r->label(QString::fromLatin1(nome)))
            l->setText(texto);
    };
    if (RadioAVencer->isChecked()) {
        r = lr::QRP_PAGAR_VEN_VENCI(std::move(linhas));
        rotulo("QR_EMPRESA_VEN_VENCI", empresa);
        rotulo("QRL_CLI_VEN_VENCI", codigo);
        rotulo("QRL_NOME_VEN_VENCI", Label2->text());
        rotulo("QRL_PAGOS_VEN_VENCI", LBL_TOTALREC1->text());
        rotulo("QRL_APAGAR_VEN_VENCI", LBL_TOTALREC2->text());
        rotulo("QRL_PAGAR_VENCI_A_VENCER", reais(m_lista.vencEVencida));
        rotulo("QRL_RAZAO_VENC_VENCIDA", m_estado.EmpRazao);
        rotulo("QRL_TIPO_VEN_VENCI", QStringLiteral("TODAS A VENCER/VENCIDAS"));
    } else if (RadioToda->isChecked()) {
        r = lr::QRP_PAGAR_TODA(std::move(linhas));
        rotulo("QRL_NOMELOJA_PAGARTODA", empresa);
        rotulo("QRL_CODFOR", codigo);
        rotulo("QRL_NOMEFOR", Label2->text());
        rotulo("QRL_PAGARTODA", LBL_TOTALREC1->text());
        rotulo("QRL_PAGO_TODA", LBL_TOTALREC2->text());
        rotulo("QRL_RAZAO_TODA", m_estado.EmpRazao);
        rotulo("QRL_TIPOPAGARTODA", QStringLiteral("TODA MOVIMENTAÇÃO"));
    } else {
        r = lr::QRP_PAGAR_PAGO(std::move(linhas));
        rotulo("QRL_NOMEEMPRESA_PAGO", empresa);
        rotulo("QRL_CLI_PAGAR_PAGO", codigo);
        rotulo("QRL_NOMECLI_PAGAR_PAGO", Label2->text());
        rotulo("QRL_PAGAR_PAGO", LBL_TOTALREC2->text());
        rotulo("QRL_RAZAO_PAGO", m_estado.EmpRazao);
        rotulo("QRL_TIPO_PAGAR_PAGO", QStringLiteral("TODAS PAGAS"));
    }
    imprimir(std::move(r));
}

void TForm_pagar::BitBtn2Click()
{
    if (!abrirImpressao)
        return;
    const CursorEspera espera;
    auto r = lr::QRP_PAGGERAL(qv::report::linhasDoDataset(m_geral.CDS_PAGGERAL()));
    auto rotulo = [&r](const char *nome, const QString &texto) { r->label(QString::fromLatin1(nome))->setText(texto); };
    rotulo("QRL_EMPRESA_PAGAR_GERAL", empresa);
    rotulo("QRL_DATA_PAGAR_GERAL1", DateEdit1->text());
    rotulo("QRL_DATA_PAGAR_GERAL2", DateEdit2->text());
    rotulo("QRL_PAGAR_GERAL_PAGO", LBL_TOTALREC4->text());
    rotulo("QRL_PAGAR_GERAL_APAGAR", LBL_TOTALREC3->text());
    rotulo("QRL_TIPO_PAGAR_GERAL", RDB1->isChecked()   ? QStringLiteral("TODA MOVIMENTAÇÃO")
                                   : RDB2->isChecked() ? QStringLiteral("TODAS JÁ PAGAS")
                                                       : QStringLiteral("TODAS A PAGAR"));
    if (RDB1->isChecked() && !Panel_graf->isHidden()) {
        auto barra = [](const QFrame *f, const QLabel *l) { return lr::BarraImpressa{f->maximumWidth(), l->text()}; };
        lr::ligarDistribuicaoPagar(*r, barra(Shape_PG, LBL_PG), barra(Shape_ap, LBL_AP), barra(Shape_at, LBL_AT),
                                   barra(Shape_dp, LBL_DP));
    }
    imprimir(std::move(r));
}

} // namespace qv::finance::payables
