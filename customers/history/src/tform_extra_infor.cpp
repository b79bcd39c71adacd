#include "qv/customers/history/tform_extra_infor.h"

#include "qv/customers/history/historicocliente.h"
#include "qv/customers/history/relatorioshistorico.h"
#include "qv/db/error.h"
#include "qv/db/tablemodel.h"
#include "qv/db/types.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/report/report.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::customers::history {

namespace {

struct CursorEspera
{
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
};

QTableView *grade(QWidget *pai)
{
    auto *g = new QTableView(pai);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QLabel *valor(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(QStringLiteral("R$ 0,00"), pai);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

bool ComentarioParcela::comMensagem() const
{
    return !(origem == QStringLiteral("HISTÓRICO") && aba == QLatin1String("PAGOS"));
}

TForm_Extra_infor::TForm_Extra_infor(qv::db::Connection &con, QWidget *parent) : QDialog(parent), m_con(con)
{
    setObjectName(QStringLiteral("TForm_Extra_infor"));
    setWindowTitle(QStringLiteral("QUORVEL - Automação Comercial         ( F2-Fecha )"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    montarProdutos();
    montarProdutosEmpresa();
    montarComentario();
    montarInfoCliente();
    for (QWidget *p : {Panel_mostrarProdutos, Panel_mostrarProdutos_EMP, PANEL_COM, PANEL_INFCLIENTE}) {
        raiz->addWidget(p);
        p->hide();
    }
    resize(641, 267);
}

TForm_Extra_infor::~TForm_Extra_infor() = default;

void TForm_Extra_infor::montarProdutos()
{
    Panel_mostrarProdutos = new QWidget(this);
    Panel_mostrarProdutos->setObjectName(QStringLiteral("Panel_mostrarProdutos"));
    auto *l = new QVBoxLayout(Panel_mostrarProdutos);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    auto *titulo = new QLabel(QStringLiteral("Produtos comprados pelo Cliente"), Panel_mostrarProdutos);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    DBGrid3 = grade(Panel_mostrarProdutos);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&CDS_PESQCOMPRA);
    m_modelo->setColumns({{QStringLiteral("DATA_VD"), QStringLiteral("DATA"), QStringLiteral("dd/MM/yy")},
                          {QStringLiteral("CODPROD_VD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000")},
                          {QStringLiteral("NOMEPROD_VD"), QStringLiteral("PRODUTO")},
                          {QStringLiteral("QT_VD"), QStringLiteral("QUANT")},
                          {QStringLiteral("VLR_VD"), QStringLiteral("VLR. UNIT."), QStringLiteral("#,##0.00")},
                          {QStringLiteral("TOTAL_VD"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")}});
    DBGrid3->setModel(m_modelo.get());
    l->addWidget(DBGrid3, 1);

    LBL_TOTALCOMPRA = valor(Panel_mostrarProdutos, "LBL_TOTALCOMPRA");
    lbl_data = valor(Panel_mostrarProdutos, "lbl_data");
    LBL_PEDIDOCOMPRA = valor(Panel_mostrarProdutos, "LBL_PEDIDOCOMPRA");
    LBL_TOTAL_ENTRADAS = valor(Panel_mostrarProdutos, "LBL_TOTAL_ENTRADAS");
    LBL_TOTAL_PIX = valor(Panel_mostrarProdutos, "LBL_TOTAL_PIX");
    LBL_TOTAL_DESCONTOS = valor(Panel_mostrarProdutos, "LBL_TOTAL_DESCONTOS");
    LBL_TOTAL_LIQ = valor(Panel_mostrarProdutos, "LBL_TOTAL_LIQ");
    lbl_data->setText(QStringLiteral("--/--/--"));
    LBL_PEDIDOCOMPRA->setText(QStringLiteral("-----"));
    Image1 = new QToolButton(Panel_mostrarProdutos);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("Imprimir"));
    Image1->setToolTip(QStringLiteral("Imprimir"));
    Image1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Image1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(Image1, &QToolButton::clicked, this, &TForm_Extra_infor::Image1Click);

    auto *g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(1);
    auto par = [&](int linha, int coluna, const QString &rotulo, QLabel *v) {
        g->addWidget(new QLabel(rotulo, Panel_mostrarProdutos), linha, coluna * 2, Qt::AlignRight);
        g->addWidget(v, linha, coluna * 2 + 1);
    };
    par(0, 0, QStringLiteral("Data da Compra:"), lbl_data);
    par(0, 1, QStringLiteral("Pedido:"), LBL_PEDIDOCOMPRA);
    par(0, 2, QStringLiteral("Total das Compras( Bruto ):"), LBL_TOTALCOMPRA);
    par(1, 0, QStringLiteral("Em Dinheiro:"), LBL_TOTAL_ENTRADAS);
    par(1, 1, QStringLiteral("PIX:"), LBL_TOTAL_PIX);
    par(1, 2, QStringLiteral("Descontos:"), LBL_TOTAL_DESCONTOS);
    g->addWidget(Image1, 2, 0, 1, 2, Qt::AlignLeft);
    par(2, 2, QStringLiteral("Total Líquido: "), LBL_TOTAL_LIQ);
    l->addLayout(g);
}

void TForm_Extra_infor::montarProdutosEmpresa()
{
    Panel_mostrarProdutos_EMP = new QWidget(this);
    Panel_mostrarProdutos_EMP->setObjectName(QStringLiteral("Panel_mostrarProdutos_EMP"));
    auto *l = new QVBoxLayout(Panel_mostrarProdutos_EMP);
    l->setContentsMargins(4, 2, 4, 2);
    auto *titulo = new QLabel(QStringLiteral("Produtos comprados pela Empresa ref. a essa Duplicata"),
                              Panel_mostrarProdutos_EMP);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);
    DBGrid1 = grade(Panel_mostrarProdutos_EMP);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modeloEmp = std::make_unique<qv::db::DatasetTableModel>(&CDS_PESQCOMPRA_EMP);
    m_modeloEmp->setColumns({{QStringLiteral("CODPROD_CD"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000")},
                             {QStringLiteral("NOMEPROD_CD"), QStringLiteral("PRODUTO")},
                             {QStringLiteral("QT_CD"), QStringLiteral("QUANT")},
                             {QStringLiteral("CUSTF_CD"), QStringLiteral("CUSTO FINAL"), QStringLiteral("#,##0.00")},
                             {QStringLiteral("TOTAL_CUSTO"), QStringLiteral("TOTAL"), QStringLiteral("#,##0.00")}});
    DBGrid1->setModel(m_modeloEmp.get());
    l->addWidget(DBGrid1, 1);
    LBL_TOTAL_EMP = valor(Panel_mostrarProdutos_EMP, "LBL_TOTAL_EMP");
    lbl_data_emp = valor(Panel_mostrarProdutos_EMP, "lbl_data_emp");
    LBL_PEDIDO_EMP = valor(Panel_mostrarProdutos_EMP, "LBL_PEDIDO_EMP");
    lbl_data_emp->setText(QStringLiteral("--/--/----"));
    LBL_PEDIDO_EMP->setText(QStringLiteral("-----"));
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Total da Compra:"), Panel_mostrarProdutos_EMP));
    h->addWidget(LBL_TOTAL_EMP);
    h->addStretch();
    h->addWidget(new QLabel(QStringLiteral("Data da Compra:"), Panel_mostrarProdutos_EMP));
    h->addWidget(lbl_data_emp);
    h->addStretch();
    h->addWidget(new QLabel(QStringLiteral("NF:"), Panel_mostrarProdutos_EMP));
    h->addWidget(LBL_PEDIDO_EMP);
    l->addLayout(h);
}

void TForm_Extra_infor::montarComentario()
{
    PANEL_COM = new QWidget(this);
    PANEL_COM->setObjectName(QStringLiteral("PANEL_COM"));
    auto *l = new QVBoxLayout(PANEL_COM);
    l->setContentsMargins(6, 4, 6, 4);
    l->addWidget(new QLabel(QStringLiteral("Informe a comunicação que houve com cliente sobre essa parcela"), PANEL_COM));
    LBL_CLIENTE = new QLabel(PANEL_COM);
    LBL_CLIENTE->setObjectName(QStringLiteral("LBL_CLIENTE"));
    LBL_PARC = new QLabel(PANEL_COM);
    LBL_VENC = new QLabel(PANEL_COM);
    LBL_VLR = new QLabel(PANEL_COM);
    auto *dados = new QHBoxLayout;
    dados->addWidget(LBL_CLIENTE, 1);
    dados->addWidget(new QLabel(QStringLiteral("Parc.:"), PANEL_COM));
    dados->addWidget(LBL_PARC);
    dados->addWidget(new QLabel(QStringLiteral("Venc.:"), PANEL_COM));
    dados->addWidget(LBL_VENC);
    dados->addWidget(new QLabel(QStringLiteral("Valor:"), PANEL_COM));
    dados->addWidget(LBL_VLR);
    l->addLayout(dados);
    RichEdit1 = new QPlainTextEdit(PANEL_COM);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // at most 255 characters: whatever goes past the limit is not taken
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = RichEdit1->toPlainText();
        if (t.size() <= kLimiteComentario)
            return;
        QTextCursor c = RichEdit1->textCursor();
        const int pos = qMin(c.position(), kLimiteComentario);
        QSignalBlocker b(RichEdit1);
        const int excesso = t.size() - kLimiteComentario;
        // drop what was just typed (before the cursor), else the end
        const int inicio = qMax(0, c.position() - excesso);
        QString novo = t;
        if (c.position() >= excesso)
            novo.remove(inicio, excesso);
        else
            novo.truncate(kLimiteComentario);
        RichEdit1->setPlainText(novo);
        c = RichEdit1->textCursor();
        c.setPosition(qMin(inicio, pos));
        RichEdit1->setTextCursor(c);
    });
    l->addWidget(RichEdit1, 1);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Limite: 255 caracteres"), PANEL_COM));
    baixo->addStretch();
    BTN_GRAVAR = new QPushButton(QStringLiteral("Gravar"), PANEL_COM);
    BTN_GRAVAR->setObjectName(QStringLiteral("BTN_GRAVAR"));
    connect(BTN_GRAVAR, &QPushButton::clicked, this, [this] { GravarClick(); });
    baixo->addWidget(BTN_GRAVAR);
    l->addLayout(baixo);
}

void TForm_Extra_infor::montarInfoCliente()
{
    PANEL_INFCLIENTE = new QWidget(this);
    PANEL_INFCLIENTE->setObjectName(QStringLiteral("PANEL_INFCLIENTE"));
    auto *l = new QVBoxLayout(PANEL_INFCLIENTE);
    l->setContentsMargins(6, 4, 6, 4);
    RichEdit2 = new QTextEdit(PANEL_INFCLIENTE);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setReadOnly(true);
    l->addWidget(RichEdit2);
}

void TForm_Extra_infor::mostrarPainel(QWidget *painel, const QSize &tamanho)
{
    for (QWidget *p : {Panel_mostrarProdutos, Panel_mostrarProdutos_EMP, PANEL_COM, PANEL_INFCLIENTE})
        p->setVisible(p == painel);
    resize(tamanho);
}

bool TForm_Extra_infor::prepararCompra(const ParcelaDaCompra &p)
{
    ResultadoCompra r;
    {
        CursorEspera espera;
        r = lerCompra(m_con, CDS_PESQCOMPRA, p, m_totais);
    }
    if (r == ResultadoCompra::SemVenda) {
        Messages::info(kSemVenda, parentWidget());
        return false;
    }
    if (r == ResultadoCompra::SemDados) {
        Messages::info(kSemDados, parentWidget());
        return false;
    }
    LBL_TOTALCOMPRA->setText(qv::formatMoney(m_totais.bruto));
    lbl_data->setText(m_totais.data.toString(QStringLiteral("dd/MM/yy")));
    LBL_PEDIDOCOMPRA->setText(qv::formatCode(m_totais.pedido));
    LBL_TOTAL_ENTRADAS->setText(qv::formatMoney(m_totais.entradas));
    LBL_TOTAL_PIX->setText(qv::formatMoney(m_totais.pix));
    LBL_TOTAL_DESCONTOS->setText(qv::formatMoney(m_totais.descontos));
    LBL_TOTAL_LIQ->setText(qv::formatMoney(m_totais.liquido()));
    m_modelo->setCurrentRow(0);
    mostrarPainel(Panel_mostrarProdutos, QSize(641, 267));
    return true;
}

void TForm_Extra_infor::Mostrar_compra(const ParcelaDaCompra &p)
{
    if (prepararCompra(p))
        exec();
}

bool TForm_Extra_infor::prepararCompraEmpresa(qint64 fornecedor, qint64 notaFiscal)
{
    bool ha = false;
    {
        CursorEspera espera;
        ha = lerCompraEmpresa(m_con, CDS_PESQCOMPRA_EMP, fornecedor, notaFiscal);
    }
    if (!ha) {
        Messages::info(kSemDados, parentWidget());
        return false;
    }
    LBL_TOTAL_EMP->setText(qv::formatMoney(qv::db::toDecimal(CDS_PESQCOMPRA_EMP.value(QStringLiteral("TOTAL_COM")))
                                               .roundedHalfEven(2)));
    lbl_data_emp->setText(qv::formatDate(CDS_PESQCOMPRA_EMP.value(QStringLiteral("DATAC_COM")).toDate()));
    LBL_PEDIDO_EMP->setText(qv::formatCode(CDS_PESQCOMPRA_EMP.value(QStringLiteral("N_NF_COM")).toLongLong()));
    mostrarPainel(Panel_mostrarProdutos_EMP, QSize(641, 267));
    return true;
}

void TForm_Extra_infor::prepararComentario(const ComentarioParcela &c)
{
    m_comentario = c;
    OrigemComentario = c.origem;
    RichEdit1->setPlainText(c.comentario.left(kLimiteComentario));
    LBL_CLIENTE->setText(c.cliente);
    LBL_PARC->setText(c.parcela);
    LBL_VENC->setText(c.vencimento);
    LBL_VLR->setText(c.valor);
    mostrarPainel(PANEL_COM, QSize(641, 267));
    RichEdit1->setFocus();
}

void TForm_Extra_infor::prepararInfoCliente(const QStringList &linhas)
{
    RichEdit2->clear();
    for (const QString &l : linhas)
        RichEdit2->append(l);
    mostrarPainel(PANEL_INFCLIENTE, QSize(641, 267));
}

bool TForm_Extra_infor::GravarClick()
{
    if (m_comentario.lancamento <= 0)
        return false;
    try {
        gravarComentario(m_con, m_comentario.lancamento, RichEdit1->toPlainText());
    } catch (const std::invalid_argument &) {
        Messages::warning(kComentarioLongo, this);
        return false;
    } catch (const std::exception &e) {
        // the text stays in the panel: the operator can try again
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        Messages::error(QStringLiteral("Não foi possível gravar o comentário. DETALHE: ")
                            + (db ? db->message() : QString::fromUtf8(e.what())),
                        this);
        return false;
    }
    if (m_comentario.aoGravar)
        m_comentario.aoGravar(m_comentario.lancamento);
    if (m_comentario.comMensagem())
        Messages::info(kComentarioGravado, this);
    accept();
    return true;
}

void TForm_Extra_infor::Image1Click()
{
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = QRP_REL_COMPRA_CLI(CDS_PESQCOMPRA, empresa,
                               {LBL_TOTALCOMPRA->text(), LBL_TOTAL_ENTRADAS->text(), LBL_TOTAL_PIX->text(),
                                LBL_TOTAL_DESCONTOS->text(), LBL_TOTAL_LIQ->text()});
    }
    if (abrirImpressao)
        abrirImpressao(std::move(r), QStringLiteral("Relatório de Pesquisa Compras do Cliente"));
}

void TForm_Extra_infor::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2 || e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qv::customers::history
