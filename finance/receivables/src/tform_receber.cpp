#include "qv/finance/receivables/tform_receber.h"

#include "qv/campovalor.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/common/campos.h"
#include "qv/finance/receivables/instalmententry.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/valordigitado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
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
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::receivables {

namespace {

const QString kModuloIndisponivel = QStringLiteral("Módulo ainda não disponível nesta versão.");
const QString kNovo = QStringLiteral("&NOVO LANÇAMENTO (F4)");
const QString kCancelar = QStringLiteral("CANCELAR...");
const QColor kCinza(0xD5, 0xD6, 0xDB);     // 14407381
const QColor kAmarelo(0xFF, 0xFF, 0x80);   // 8454143
const QColor kCinzaTotal(0xD1, 0xD1, 0xD1);

// Row colours from the row's own dates (red overdue, green due today, blue paid, black
// later), light yellow for selected rows, the comment marker in the value column.
class DelegateParcelas : public QStyledItemDelegate
{
public:
    DelegateParcelas(qv::db::ClientDataset &cds, std::function<QDate()> hoje, int colunaValor, QSet<int> negritoAzul,
                     QSet<int> negritoVermelho, QObject *pai)
        : QStyledItemDelegate(pai), m_cds(cds), m_hoje(std::move(hoje)), m_colunaValor(colunaValor),
          m_azul(std::move(negritoAzul)), m_vermelho(std::move(negritoVermelho))
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &i) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, i);
        const int r = i.row();
        const QDate venc = m_cds.valueAt(r, m_cds.fieldIndex(QStringLiteral("VENC_REC"))).toDate();
        const QDate pag = m_cds.valueAt(r, m_cds.fieldIndex(QStringLiteral("DATAPAG_REC"))).toDate();
        QColor cor = Qt::black;
        if (pag.isValid())
            cor = Qt::blue;
        else if (venc.isValid() && venc < m_hoje())
            cor = Qt::red;
        else if (venc.isValid() && venc == m_hoje())
            cor = QColor(0, 128, 0);
        if (m_azul.contains(i.column()) || m_vermelho.contains(i.column()))
            o.font.setBold(true);
        if (m_azul.contains(i.column()))
            cor = Qt::blue;
        if (m_vermelho.contains(i.column()))
            cor = Qt::red;
        if (o.state & QStyle::State_Selected) {
            o.state &= ~QStyle::State_Selected;
            o.backgroundBrush = kAmarelo;
        }
        o.palette.setColor(QPalette::Text, cor);
        QStyledItemDelegate::paint(p, o, QModelIndex());
        p->save();
        p->setFont(o.font);
        p->setPen(cor);
        p->drawText(o.rect.adjusted(3, 0, -3, 0), int(o.displayAlignment) | Qt::AlignVCenter, o.text);
        if (i.column() == m_colunaValor
            && !m_cds.valueAt(r, m_cds.fieldIndex(QStringLiteral("CM"))).toString().trimmed().isEmpty()) {
            // the comment marker at the cell's top left corner
            const QPoint c = o.rect.topLeft() + QPoint(1, 1);
            p->setBrush(QColor(255, 140, 0));
            p->setPen(Qt::NoPen);
            p->drawPolygon(QPolygon{c, c + QPoint(7, 0), c + QPoint(0, 7)});
        }
        p->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        o->text = i.data(Qt::DisplayRole).toString();
        const QVariant a = i.data(Qt::TextAlignmentRole);
        o->displayAlignment = a.isValid() ? Qt::Alignment(a.toInt()) : Qt::AlignLeft;
    }

private:
    qv::db::ClientDataset &m_cds;
    std::function<QDate()> m_hoje;
    int m_colunaValor;
    QSet<int> m_azul, m_vermelho;
};

QRadioButton *opcao(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *r = new QRadioButton(texto, pai);
    r->setObjectName(nome);
    return r;
}

QString reais(qv::Decimal v)
{
    return qv::formatFloat(QStringLiteral("R$ #,##0.00"), v);
}

// The statement ordered by `campo` when it is one of the list's columns.
Consulta ordenar(Consulta q, const QString &ordem, const QStringList &campos, const QString &prefixo)
{
    const QString campo = ordem.section(QLatin1Char(' '), 0, 0);
    if (!campos.contains(campo))
        return q;
    const int i = q.sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (i >= 0)
        q.sql.truncate(i);
    q.sql += QStringLiteral(" ORDER BY ") + prefixo + campo
             + (ordem.endsWith(QLatin1String(" DESC")) ? QStringLiteral(" DESC") : QString());
    return q;
}

QFrame *barra(const QString &nome, const QColor &cor, QWidget *pai)
{
    auto *f = new QFrame(pai);
    f->setObjectName(nome);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, cor);
    f->setPalette(p);
    f->setFixedSize(1, 14);
    return f;
}

} // namespace

TForm_receber::TForm_receber(qv::db::Connection &c, ContextoReceber ctx, QWidget *parent)
    : QDialog(parent), m_con(c), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_receber"));
    setWindowTitle(QStringLiteral("QUORVEL - CONTAS A RECEBER"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_lista.setObjectName(QStringLiteral("CDS_CONSLANC"));
    m_geral.setObjectName(QStringLiteral("CDS_RECGERAL"));
    for (auto *cds : {&m_lista, &m_geral}) {
        const QString campo = cds == &m_lista ? QStringLiteral("ATRASO") : QStringLiteral("Atraso");
        cds->addCalculatedField(campo, qv::db::FieldType::Integer);
        cds->hooks.onCalcFields = [this, campo, cds](qv::db::ClientDataset &d) {
            const QDate venc = d.value(QStringLiteral("VENC_REC")).toDate();
            // the general view counts a received row's delay to today too
            const QDate pag = cds == &m_lista ? d.value(QStringLiteral("DATAPAG_REC")).toDate() : QDate();
            const auto a = diasAtraso(venc, pag, hoje());
            d.setValue(campo, a ? QVariant(*a) : QVariant());
        };
    }

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    PageControl1 = new QTabWidget(this);
    auto *p0 = new QWidget;
    auto *p1 = new QWidget;
    PageControl1->addTab(p0, QStringLiteral("Lançamentos a Receber"));
    PageControl1->addTab(p1, QStringLiteral("Movimento geral"));
    raiz->addWidget(PageControl1);
    montarPagina0(p0);
    montarPagina1(p1);

    auto atalho = [this](QKeySequence k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    atalho(Qt::Key_F2, [this] { close(); });
    atalho(Qt::Key_F1, [this] {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
    });
    atalho(Qt::Key_F4, [this] { btn_novoClick(); });
    atalho(Qt::Key_F7, [this] { Image2Click(); });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] {
        if (m_ctx.abrirCalculadora)
            m_ctx.abrirCalculadora();
    });
    atalho(QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { mostrarGrafico(); });
    resize(1180, 690);
}

TForm_receber::~TForm_receber() = default;

QDate TForm_receber::hoje() const
{
    return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
}

void TForm_receber::moduloIndisponivel()
{
    Messages::plain(kModuloIndisponivel, this);
}

void TForm_receber::falha(const QString &texto)
{
    Messages::error(QStringLiteral("Houve uma falha ao acessar o banco de dados. DETALHE: ") + texto, this);
}

// ---- page 0 ------------------------------------------------------------------------------------

void TForm_receber::montarPagina0(QWidget *p)
{
    auto *v = new QVBoxLayout(p);
    auto *topo = new QHBoxLayout;
    topo->addWidget(rotulo(QStringLiteral("PESQUISAR SITUAÇÃO DO CLIENTE:"), p));
    Edit1 = campoNumero(QStringLiteral("Edit1"), p, 9);
    topo->addWidget(Edit1);
    Image2 = new QToolButton(p);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("..."));
    Image2->setToolTip(QStringLiteral("Pesquisar Cliente (F7)"));
    Image2->setFocusPolicy(Qt::NoFocus);
    topo->addWidget(Image2);
    topo->addWidget(rotulo(QStringLiteral("Digite e tecle Enter"), p, false));
    Label2 = rotulo(QString(), p);
    Label2->setObjectName(QStringLiteral("Label2"));
    topo->addWidget(Label2, 1);
    v->addLayout(topo);

    auto *meio = new QHBoxLayout;
    auto *painel = new QGroupBox(QStringLiteral("DADOS DA CONTA A RECEBER"), p);
    auto *g = new QGridLayout(painel);
    DBEdit5 = campoNumero(QStringLiteral("DBEdit5"), painel, 9);
    Label30 = rotulo(QString(), painel, false);
    Label30->setObjectName(QStringLiteral("Label30"));
    DBEdit1 = campo(QStringLiteral("DBEdit1"), painel, 90);
    qv::ui::tornarMaiusculas(DBEdit1);
    dbedit2 = campo(QStringLiteral("dbedit2"), painel);
    qv::aplicarRegraValor(dbedit2, qv::RegraValor{12, 2, false});
    dbedit2->setAlignment(Qt::AlignRight);
    dbedit2->setMaximumWidth(120);
    DBComboBox5 = lista(QStringLiteral("DBComboBox5"), painel, {QStringLiteral("A PRAZO"), QStringLiteral("A VISTA")});
    QStringList contagem;
    for (int i = 1; i <= 24; ++i)
        contagem << QString::number(i);
    DBComboBox1 = lista(QStringLiteral("DBComboBox1"), painel, contagem, true);
    DBComboBox1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), DBComboBox1));
    DBDateEdit1 = campoData(QStringLiteral("DBDateEdit1"), painel);
    DBComboBox2 = lista(QStringLiteral("DBComboBox2"), painel,
                        {QStringLiteral("Crediário"), QStringLiteral("Dinheiro"), QStringLiteral("Duplicata"), QString(),
                         QString()});
    DBEdit6 = campoNumero(QStringLiteral("DBEdit6"), painel, 9);
    Label10 = rotulo(QString(), painel, false);
    Label10->setObjectName(QStringLiteral("Label10"));
    DBEdit7 = campoNumero(QStringLiteral("DBEdit7"), painel, 9);
    BitBtn1 = botao(QStringLiteral("&CONFIRMAR"), QStringLiteral("BitBtn1"), painel);
    g->addWidget(rotulo(QStringLiteral("Código"), painel), 0, 0);
    g->addWidget(DBEdit5, 0, 1);
    g->addWidget(Label30, 0, 2, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Descrição do Lançamento"), painel), 1, 0);
    g->addWidget(DBEdit1, 1, 1, 1, 5);
    g->addWidget(rotulo(QStringLiteral("Valor cada Parcela"), painel), 2, 0);
    g->addWidget(dbedit2, 2, 1);
    g->addWidget(rotulo(QStringLiteral("CONDIÇÃO DE PAGTO"), painel), 2, 2);
    g->addWidget(DBComboBox5, 2, 3);
    g->addWidget(rotulo(QStringLiteral("N_PARC"), painel), 2, 4);
    g->addWidget(DBComboBox1, 2, 5);
    g->addWidget(rotulo(QStringLiteral("Vencimento"), painel), 3, 0);
    g->addWidget(DBDateEdit1, 3, 1);
    g->addWidget(rotulo(QStringLiteral("MEIO DE PAGTO"), painel), 3, 2);
    g->addWidget(DBComboBox2, 3, 3);
    g->addWidget(rotulo(QStringLiteral("Nº PEDIDO"), painel), 3, 4);
    g->addWidget(DBEdit7, 3, 5);
    g->addWidget(rotulo(QStringLiteral("Cód. Vendedor"), painel), 4, 0);
    g->addWidget(DBEdit6, 4, 1);
    auto *vend = new QHBoxLayout;
    vend->addWidget(rotulo(QStringLiteral("(Não obrigatório)"), painel, false));
    vend->addWidget(Label10, 1);
    g->addLayout(vend, 4, 2, 1, 2);
    g->addWidget(BitBtn1, 4, 5);
    meio->addWidget(painel, 1);

    auto *lado = new QVBoxLayout;
    btn_novo = botao(kNovo, QStringLiteral("btn_novo"), p);
    btn_novo->setMinimumWidth(btn_novo->fontMetrics().horizontalAdvance(kNovo) + 24);
    lado->addWidget(btn_novo);
    auto *filtros = new QGroupBox(p);
    auto *vf = new QVBoxLayout(filtros);
    RadioButton3 = opcao(QStringLiteral("Todas a Vencer/Vencidas"), QStringLiteral("RadioButton3"), filtros);
    RadioButton4 = opcao(QStringLiteral("Toda Movimentação"), QStringLiteral("RadioButton4"), filtros);
    RadioButton1 = opcao(QStringLiteral("Todas recebidas"), QStringLiteral("RadioButton1"), filtros);
    RadioButton5 = opcao(QStringLiteral("Todas em Atraso"), QStringLiteral("RadioButton5"), filtros);
    RadioButton3->setChecked(true);
    for (QRadioButton *r : {RadioButton3, RadioButton4, RadioButton1, RadioButton5}) {
        vf->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] {
            if (!Edit1->text().trimmed().isEmpty())
                ListarContasCliente();
        });
    }
    lado->addWidget(filtros);
    BitBtn3 = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BitBtn3"), p);
    lado->addWidget(BitBtn3);
    lado->addStretch();
    meio->addLayout(lado);
    v->addLayout(meio);

    DBGrid1 = grade(QStringLiteral("DBGrid1"), p, true);
    m_mLista = std::make_unique<qv::db::DatasetTableModel>(&m_lista);
    const QString dinheiro = QStringLiteral("#,##0.00");
    m_mLista->setColumns({{QStringLiteral("CODPED_REC"), QStringLiteral("Pedido"), QStringLiteral("#00000"), false},
                          {QStringLiteral("DESCR_REC"), QStringLiteral("DESCRIÇÃO"), {}, false},
                          {QStringLiteral("N_PARC"), QStringLiteral("PARC"), {}, false},
                          {QStringLiteral("VLR_REC"), QStringLiteral("VALOR"), dinheiro, false},
                          {QStringLiteral("VENC_REC"), QStringLiteral("VENCTO"), {}, false},
                          {QStringLiteral("DESC_REC"), QStringLiteral("DESCONTO"), dinheiro, false},
                          {QStringLiteral("JUROS_REC"), QStringLiteral("Juros/Multa"), dinheiro, false},
                          {QStringLiteral("ATRASO"), QStringLiteral("Atraso"), {}, false},
                          {QStringLiteral("DATAPAG_REC"), QStringLiteral("DATA PAGTO"), {}, false},
                          {QStringLiteral("TOTAL_REC"), QStringLiteral("RECEBIDO"), dinheiro, false},
                          {QStringLiteral("MEIO_PAGTO_REC"), QStringLiteral("MEIO PAGTO"), {}, false},
                          {QStringLiteral("STATUS_ROT"), QStringLiteral("ROT"), {}, false},
                          {QStringLiteral("BOLETO_REC"), QStringLiteral("BLT"), {}, false},
                          {QStringLiteral("NS_NUM_REC"), QStringLiteral("NOSSO NÚMERO"), {}, false}});
    DBGrid1->setModel(m_mLista.get());
    DBGrid1->setItemDelegate(new DelegateParcelas(m_lista, [this] { return hoje(); }, 3, {4}, {2}, DBGrid1));
    DBGrid1->setColumnWidth(1, 260);
    v->addWidget(DBGrid1, 1);

    auto *totais = new QHBoxLayout;
    totais->addStretch();
    Label14 = rotulo(QStringLiteral("TOTAL VENCIDO"), p);
    LBL_TOTALREC1 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC1->setObjectName(QStringLiteral("LBL_TOTALREC1"));
    Label20 = rotulo(QStringLiteral("TOTAL A VENCER"), p);
    LBL_TOTALREC2 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC2->setObjectName(QStringLiteral("LBL_TOTALREC2"));
    for (QLabel *l : {Label14, Label20})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("TOTAL A RECEBER")) + 8);
    for (QLabel *l : {LBL_TOTALREC1, LBL_TOTALREC2}) {
        l->setMinimumWidth(130);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    TOTAL_VENC_E_VENCIDA = campo(QStringLiteral("TOTAL_VENC_E_VENCIDA"), p);
    TOTAL_VENC_E_VENCIDA->hide();
    totais->addWidget(Label14);
    totais->addWidget(LBL_TOTALREC1);
    totais->addSpacing(20);
    totais->addWidget(Label20);
    totais->addWidget(LBL_TOTALREC2);
    v->addLayout(totais);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Alterar lançamento"), this, [this] { Alterarlanamento1Click(); });
    PopupMenu1->addAction(QStringLiteral("Chamar para dá BAIXA..."), this, [this] { dbaixa1Click(); });
    PopupMenu1->addAction(QStringLiteral("Inserir Comentário que houve sobre essa parcela"), this,
                          [this] { COMENTARIOClick(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Emitir Recibo de Pagamento"), this, [this] { EmitirRecibodePagamento1Click(); });
    PopupMenu1->addAction(QStringLiteral("Emitir Carta ao Cliente"), this, [this] { EmitirCartaaocliente1Click(); });
    PopupMenu1->addAction(QStringLiteral("Calcular Juros ( F9 )"), this, [this] { CalcularJuros1Click(); });
    PopupMenu1->addAction(QStringLiteral("Enviar aviso de Cobrança via e-mail"), this,
                          [this] { EnviaravisodeCobranaviaemail1Click(); });
    PopupMenu1->addAction(QStringLiteral("Exportar para o Excel"), this, [this] { ExportarparaoExcel1Click(); });
    PopupMenu1->addAction(QStringLiteral("Obter Total de Duplicatas Selecionadas (F3)"), this,
                          [this] { ObterTotaldeDuplicatasSelecionadas2Click(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Gerar Boleto(s)"), this, [this] { GerarBoletos1Click(); });
    PopupMenu1->addAction(QStringLiteral("Obter informações do Cadastro do Cliente"), this,
                          [this] { ObterEndereoeTelefonedessecliente1Click(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Média de atraso dos Pagamentos"), this, [this] { MdiadeatrasodosPagamentos1Click(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Produtos comprados que gerou esta Parcela"), this,
                          [this] { ObterinformaesdacomprareferenteaEstaParcela1Click(); });
    // the undo and the deletion run in the registry's commands; the list is read again after
    const auto comando = [this](const char *janela, const char *handler) {
        if (!m_ctx.abrirJanela || !m_lista.isOpen() || m_lista.isEmpty() || Edit1->text().trimmed().isEmpty())
            return;
        const QString cliente = Edit1->text().trimmed();
        m_ctx.abrirJanela(QString::fromLatin1(janela), QString::fromLatin1(handler),
                          {{QStringLiteral("LANC_REC"), m_lista.value(QStringLiteral("LANC_REC"))},
                           {QStringLiteral("E_CODCLIENTE"), cliente}, {QStringLiteral("CODCLI"), cliente}});
        ListarContasCliente();
    };
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Retirar a Baixa dessa parcela"), this,
                          [comando] { comando("TForm_receber.RetirarBaixa", "RetirarBaixadoPagamento1Click"); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("Excluir lançamento"), this,
                          [comando] { comando("TForm_receber.ExcluirLancamento", "Excluirlanamento1Click"); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pt) {
        const QModelIndex i = DBGrid1->indexAt(pt);
        if (i.isValid())
            m_mLista->setCurrentRow(i.row());
        const bool comentario = m_lista.isOpen() && !m_lista.isEmpty()
                                && !m_lista.value(QStringLiteral("CM")).toString().trimmed().isEmpty();
        PopupMenu1->actions().at(2)->setText(comentario ? QStringLiteral("Ver Comentário que houve sobre essa parcela")
                                                        : QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
        PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(pt));
    });
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mLista->setCurrentRow(i.row()); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { dbaixa1Click(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarCliente(c); });
    connect(Image2, &QToolButton::clicked, this, [this] { Image2Click(); });
    connect(btn_novo, &QPushButton::clicked, this, [this] { btn_novoClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    for (QWidget *w : std::initializer_list<QWidget *>{Edit1, DBEdit5, DBEdit1, dbedit2, DBComboBox5, DBComboBox1,
                                                      DBDateEdit1, DBComboBox2, DBEdit6, DBEdit7, DBGrid1})
        w->installEventFilter(this);
    Ativa_campos_red(0);
}

void TForm_receber::mostrarPagina(int tag)
{
    PageControl1->setCurrentIndex(tag == 1 ? 1 : 0);
    m_edicao = Edicao::Nenhuma;
    m_limite = qv::Decimal();
    if (tag != 1)
        Edit1->setFocus();
}

void TForm_receber::Edit1Exit()
{
    const QString cod = Edit1->text().trimmed();
    if (cod.isEmpty())
        return;
    DBEdit5->clear();
    std::optional<ClienteReceber> cli;
    try {
        cli = lerClienteReceber(m_con, cod.toLongLong());
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return;
    }
    if (!cli) {
        Label2->clear();
        m_limite = qv::Decimal();
        m_email.clear();
        Messages::plain(kMsgClienteNaoExiste, this);
        return;
    }
    Label2->setText(cli->nome);
    m_limite = cli->limite;
    m_email = cli->email;
    ListarContasCliente();
    Label30->clear();
    DBEdit5->setFocus();
}

void TForm_receber::Image2Click()
{
    if (!m_ctx.pesquisarCliente)
        return;
    m_ctx.pesquisarCliente([this](const QString &codigo) {
        Edit1->setText(codigo);
        Edit1Exit();
    });
}

FiltroCliente TForm_receber::filtroCliente() const
{
    if (RadioButton4->isChecked())
        return FiltroCliente::TodaMovimentacao;
    if (RadioButton1->isChecked())
        return FiltroCliente::Recebidas;
    if (RadioButton5->isChecked())
        return FiltroCliente::EmAtraso;
    return FiltroCliente::AVencerVencidas;
}

void TForm_receber::ListarContasCliente()
{
    const QString cod = Edit1->text().trimmed();
    if (cod.isEmpty()) {
        Messages::plain(kMsgInformeCliente, this);
        Edit1->setFocus();
        return;
    }
    try {
        CursorEspera espera;
        DBGrid1->setUpdatesEnabled(false);
        const FiltroCliente f = filtroCliente();
        const Consulta q = consultaCliente(cod.toLongLong(), f, hoje());
        static const QStringList campos{QStringLiteral("CODPED_REC"), QStringLiteral("DESCR_REC"), QStringLiteral("N_PARC"),
                                        QStringLiteral("VLR_REC"), QStringLiteral("VENC_REC"), QStringLiteral("DESC_REC"),
                                        QStringLiteral("JUROS_REC"), QStringLiteral("DATAPAG_REC"), QStringLiteral("TOTAL_REC"),
                                        QStringLiteral("MEIO_PAGTO_REC"), QStringLiteral("STATUS_ROT"),
                                        QStringLiteral("BOLETO_REC"), QStringLiteral("NS_NUM_REC")};
        const Consulta o = ordenar(q, m_ordemLista, campos, QString());
        m_lista.close();
        m_lista.setPacketRecords(5000);
        m_lista.setCommandText(o.sql);
        m_lista.setParams(o.params);
        m_lista.open(m_con);
        m_lista.fetchAll();
        m_lista.first();
        const TotaisCliente t = totaisCliente(m_lista, f, hoje());
        Label14->setText(t.rotulo1);
        Label20->setText(t.rotulo2);
        LBL_TOTALREC1->setText(reais(t.total1));
        LBL_TOTALREC2->setText(reais(t.total2));
        if (t.vencEVencida)
            TOTAL_VENC_E_VENCIDA->setText(reais(*t.vencEVencida));
        DBGrid1->setUpdatesEnabled(true);
    } catch (const qv::db::DbError &e) {
        DBGrid1->setUpdatesEnabled(true);
        falha(e.message());
    }
}

void TForm_receber::ordenarCliente(int coluna)
{
    if (coluna < 0 || coluna >= m_mLista->columns().size())
        return;
    QString campo = m_mLista->columns().at(coluna).field;
    if (campo == QLatin1String("ATRASO"))
        campo = QStringLiteral("VENC_REC");
    m_ordemLista = m_ordemLista == campo ? campo + QStringLiteral(" DESC") : campo;
    if (!Edit1->text().trimmed().isEmpty())
        ListarContasCliente();
}

void TForm_receber::Ativa_campos_red(int flag)
{
    const bool livre = flag == 1;
    for (QLineEdit *e : {DBEdit1, dbedit2, DBEdit5, DBDateEdit1, DBEdit6})
        e->setReadOnly(!livre);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, dbedit2, DBEdit5, DBDateEdit1, DBEdit6, DBEdit7,
                                                      DBComboBox5, DBComboBox1, DBComboBox2})
        pintar(w, livre ? QColor(Qt::white) : kCinza);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit7, DBComboBox5, DBComboBox1, DBComboBox2})
        w->setEnabled(livre);
    BitBtn1->setEnabled(livre);
}

void TForm_receber::limparPainel()
{
    for (QLineEdit *e : {DBEdit5, DBEdit1, dbedit2, DBDateEdit1, DBEdit6, DBEdit7})
        e->clear();
    DBComboBox5->setCurrentIndex(0);
    DBComboBox1->setCurrentIndex(0);
    DBComboBox2->setCurrentIndex(0);
    Label30->clear();
    Label10->clear();
}

void TForm_receber::encerrarEdicao()
{
    m_edicao = Edicao::Nenhuma;
    m_lancAlterado = 0;
    Ativa_campos_red(0);
    btn_novo->setText(kNovo);
}

void TForm_receber::btn_novoClick()
{
    if (m_edicao == Edicao::Nenhuma) {
        limparPainel();
        m_edicao = Edicao::Nova;
        Ativa_campos_red(1);
        DBEdit5->setText(Edit1->text().trimmed());
        btn_novo->setText(kCancelar);
    } else {
        encerrarEdicao();   // the pending entry or change is discarded
        limparPainel();
    }
    DBEdit5->setFocus();
}

void TForm_receber::DBEdit5Exit()
{
    const QString cod = DBEdit5->text().trimmed();
    if (cod.isEmpty())
        return;
    try {
        if (const auto c = lerClienteReceber(m_con, cod.toLongLong())) {
            Label30->setText(c->nome);
            Edit1->setText(cod);
        } else {
            Label2->clear();
            Messages::plain(kMsgClienteNaoExiste, this);
            Edit1->setFocus();
        }
    } catch (const qv::db::DbError &e) {
        falha(e.message());
    }
}

bool TForm_receber::DBEdit6Exit()
{
    const QString cod = DBEdit6->text().trimmed();
    if (cod.isEmpty())
        return true;
    try {
        if (const auto n = nomeVendedor(m_con, cod.toLongLong())) {
            Label10->setText(*n);
            return true;
        }
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return false;
    }
    Label10->clear();
    Messages::plain(QStringLiteral("Não existe vendedor com esse código"), this);
    DBEdit6->setFocus();
    return false;
}

bool TForm_receber::BitBtn1Click()
{
    if (m_edicao == Edicao::Nenhuma)
        return false;
    if (Edit1->text().trimmed().isEmpty()) {
        Messages::plain(kMsgSemCliente, this);
        Edit1->setFocus();
        return false;
    }
    const auto valor = qv::lerValorDigitado(dbedit2->text(), qv::RegraValor::dinheiro());
    if (m_edicao == Edicao::Alteracao) {
        ParcelaReceber p;
        p.lanc = m_lancAlterado;
        p.codCliente = Edit1->text().trimmed();
        p.descricao = DBEdit1->text();
        p.valor = valor.valido() ? valor.valor : qv::Decimal();
        p.formaPag = DBComboBox5->currentText();
        p.meioPag = DBComboBox2->currentText();
        p.parcela = DBComboBox1->currentText();
        p.vencimento = lerData(DBDateEdit1);
        p.vendedor = DBEdit6->text();
        p.pedido = DBEdit7->text();
        try {
            gravarAlteracao(m_con, p, hoje());
        } catch (const qv::db::DbError &e) {
            Messages::error(kMsgFalhaParcelas + e.message(), this);
            return false;
        }
        if (m_ctx.monitorar && m_ctx.gravarMonit)
            m_ctx.gravarMonit(QStringLiteral("CONCLUÍRAM ALTERAÇÃO NA PARCELA Nº: ") + DBComboBox1->currentText()
                              + QStringLiteral(" Pedido: ") + DBEdit7->text() + QStringLiteral(" VALOR:  ")
                              + dbedit2->text() + QStringLiteral(" DO CLIENTE: ") + DBEdit5->text()
                              + QStringLiteral("  ") + Label30->text());
    } else {
        Lancamento l;
        l.codCliente = Edit1->text().trimmed();
        l.descricao = DBEdit1->text();
        l.valor = valor.valido() ? valor.valor : qv::Decimal();
        l.formaPag = DBComboBox5->currentText();
        l.meioPag = DBComboBox2->currentText();
        l.parcelas = DBComboBox1->currentText();
        l.vencimento = lerData(DBDateEdit1);
        l.vendedor = DBEdit6->text();
        l.pedido = DBEdit7->text();
        if (const auto r = verificarLancamento(l)) {
            Messages::plain(*r, this);
            if (*r == kMsgSemVencimento)
                DBDateEdit1->setFocus();
            else
                DBComboBox1->setFocus();
            return false;
        }
        if (vencimentoPedeConfirmacao(l.vencimento, hoje())
            && !Messages::ask(kPerguntaVencimento, this, true, Messages::kTitle, qv::MsgIcon::Warning)) {
            DBDateEdit1->setFocus();
            return false;
        }
        try {
            CursorEspera espera;
            gravarLancamento(m_con, l, hoje());
        } catch (const qv::db::DbError &e) {
            // nothing was written; the entry stays open with what was typed
            Messages::error(kMsgFalhaParcelas + e.message(), this);
            return false;
        }
    }
    encerrarEdicao();
    limparPainel();
    ListarContasCliente();
    Messages::plain(kMsgGravado, this);
    return true;
}

void TForm_receber::Alterarlanamento1Click()
{
    if (m_ctx.permAltReceber == 0) {
        Messages::warning(kMsgSemDireito, this);
        close();
        return;
    }
    if (!m_lista.isOpen() || m_lista.isEmpty())
        return;
    std::optional<ParcelaReceber> p;
    try {
        p = lerParcela(m_con, m_lista.value(QStringLiteral("LANC_REC")).toLongLong());
    } catch (const qv::db::DbError &e) {
        falha(e.message());
        return;
    }
    if (!p)
        return;
    limparPainel();
    DBEdit5->setText(p->codCliente);
    DBEdit1->setText(p->descricao);
    dbedit2->setText(qv::formatNumber(p->valor));
    DBComboBox5->setCurrentIndex(DBComboBox5->findText(p->formaPag));
    DBComboBox1->setCurrentText(p->parcela);
    DBDateEdit1->setText(qv::formatDate(p->vencimento));
    DBComboBox2->setCurrentIndex(qMax(0, DBComboBox2->findText(p->meioPag)));
    DBEdit6->setText(p->vendedor);
    DBEdit7->setText(p->pedido);
    m_lancAlterado = p->lanc;
    m_valorAnterior = p->valor;
    m_edicao = Edicao::Alteracao;
    Ativa_campos_red(1);
    btn_novo->setText(kCancelar);
    if (m_ctx.monitorar && m_ctx.gravarMonit)
        m_ctx.gravarMonit(QStringLiteral("INICIARAM ALTERAÇÃO NO LANÇAMENTO : ") + p->descricao
                          + QStringLiteral(" DE VALOR:  ") + p->valor.toString(-1));
    DBEdit5->setFocus();
}

// ---- page 1 ------------------------------------------------------------------------------------

void TForm_receber::montarPagina1(QWidget *p)
{
    auto *v = new QVBoxLayout(p);
    auto *l1 = new QHBoxLayout;
    l1->addWidget(rotulo(QStringLiteral("Pesqusiar por Período:"), p));
    DateEdit1 = campoData(QStringLiteral("DateEdit1"), p);
    DateEdit2 = campoData(QStringLiteral("DateEdit2"), p);
    DateEdit1->setText(qv::formatDate(hoje()));
    DateEdit2->setText(qv::formatDate(hoje()));
    l1->addWidget(DateEdit1);
    l1->addWidget(rotulo(QStringLiteral("a"), p, false));
    l1->addWidget(DateEdit2);
    l1->addSpacing(12);
    l1->addWidget(rotulo(QStringLiteral("ou Pesquisar por mês:"), p));
    CMB_MES = lista(QStringLiteral("CMB_MES"), p,
                    {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"), QStringLiteral("ABRIL"),
                     QStringLiteral("MAIO"), QStringLiteral("JUNHO"), QStringLiteral("JULHO"), QStringLiteral("AGOSTO"),
                     QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),
                     QStringLiteral("DEZEMBRO")});
    CMB_MES->setCurrentIndex(-1);
    Ed_ano = campoNumero(QStringLiteral("Ed_ano"), p, 4);
    Ed_ano->setMaximumWidth(60);
    UpDown3Acima = new QToolButton(p);
    UpDown3Acima->setObjectName(QStringLiteral("UpDown3Acima"));
    UpDown3Acima->setArrowType(Qt::UpArrow);
    UpDown3Abaixo = new QToolButton(p);
    UpDown3Abaixo->setObjectName(QStringLiteral("UpDown3Abaixo"));
    UpDown3Abaixo->setArrowType(Qt::DownArrow);
    l1->addWidget(CMB_MES);
    l1->addWidget(Ed_ano);
    l1->addWidget(UpDown3Acima);
    l1->addWidget(UpDown3Abaixo);
    RD_QUALQUER = new QCheckBox(QStringLiteral("Qualquer período"), p);
    RD_QUALQUER->setObjectName(QStringLiteral("RD_QUALQUER"));
    l1->addWidget(RD_QUALQUER);
    l1->addStretch();
    v->addLayout(l1);

    auto *l2 = new QHBoxLayout;
    RDB1 = opcao(QStringLiteral("Toda Movimentação"), QStringLiteral("RDB1"), p);
    RDB2 = opcao(QStringLiteral("Todas Recebidas"), QStringLiteral("RDB2"), p);
    RDB3 = opcao(QStringLiteral("Todas a Receber"), QStringLiteral("RDB3"), p);
    RDB4 = opcao(QStringLiteral("Em Atraso"), QStringLiteral("RDB4"), p);
    RDB3->setChecked(true);
    for (QRadioButton *r : {RDB1, RDB2, RDB3, RDB4})
        l2->addWidget(r);
    CMB_ATRASO = lista(QStringLiteral("CMB_ATRASO"), p,
                       {QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("10"), QStringLiteral("15"),
                        QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("90"),
                        QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("180"), QStringLiteral("210"),
                        QStringLiteral("365")},
                       true);
    CMB_ATRASO->setMaximumWidth(70);
    l2->addWidget(CMB_ATRASO);
    l2->addWidget(rotulo(QStringLiteral("( maior ou igual a dias)"), p, false));
    Check_semInativo = new QCheckBox(QStringLiteral("Não listar Clientes Inativo"), p);
    Check_semInativo->setObjectName(QStringLiteral("Check_semInativo"));
    Check_semInativo->setChecked(true);
    l2->addWidget(Check_semInativo);
    BTN_CONSULTAGERAL = botao(QStringLiteral("Consultar"), QStringLiteral("BTN_CONSULTAGERAL"), p);
    BitBtn2 = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BitBtn2"), p);
    l2->addStretch();
    l2->addWidget(BTN_CONSULTAGERAL);
    l2->addWidget(BitBtn2);
    v->addLayout(l2);

    Panel_graf = new QFrame(p);
    Panel_graf->setObjectName(QStringLiteral("Panel_graf"));
    Panel_graf->setFrameShape(QFrame::StyledPanel);
    auto *gg = new QGridLayout(Panel_graf);
    gg->addWidget(rotulo(QStringLiteral("Participação no período"), Panel_graf), 0, 0, 1, 3);
    struct B { QFrame **shape; QLabel **valor; const char *nome, *sigla, *dica; QColor cor; };
    const B barras[] = {{&Shape_rc, &LBL_RC_VALOR, "Shape_rc", "RC", "Recebido", QColor(0, 128, 255)},
                        {&Shape_at, &LBL_AT_VALOR, "Shape_at", "AT", "Atrasado", QColor(220, 30, 30)},
                        {&Shape_dp, &LBL_DP_VALOR, "Shape_dp", "DP", "Dentro do Prazo", QColor(0, 160, 0)},
                        {&Shape_ar, &LBL_AR_VALOR, "Shape_ar", "AR", "A Receber", QColor(230, 160, 0)}};
    int linha = 1;
    for (const B &b : barras) {
        auto *sigla = rotulo(QString::fromLatin1(b.sigla), Panel_graf);
        sigla->setToolTip(QString::fromUtf8(b.dica));
        *b.shape = barra(QString::fromLatin1(b.nome), b.cor, Panel_graf);
        *b.valor = rotulo(kRotuloZerado, Panel_graf, false);
        auto *caixa = new QWidget(Panel_graf);
        caixa->setFixedWidth(104);
        auto *hb = new QHBoxLayout(caixa);
        hb->setContentsMargins(0, 0, 0, 0);
        hb->addWidget(*b.shape);
        hb->addStretch();
        gg->addWidget(sigla, linha, 0);
        gg->addWidget(caixa, linha, 1);
        gg->addWidget(*b.valor, linha, 2);
        ++linha;
    }
    gg->setRowStretch(linha, 1);
    Panel_graf->hide();

    auto *meio = new QHBoxLayout;
    DBGrid2 = grade(QStringLiteral("DBGrid2"), p, true);
    m_mGeral = std::make_unique<qv::db::DatasetTableModel>(&m_geral);
    const QString dinheiro = QStringLiteral("#,##0.00");
    m_mGeral->setColumns({{QStringLiteral("CODCLI_REC"), QStringLiteral("CÓDIGO"), QStringLiteral("#00000"), false},
                          {QStringLiteral("NOME_CLI"), QStringLiteral("CLIENTE"), {}, false},
                          {QStringLiteral("CODPED_REC"), QStringLiteral("PEDIDO"), QStringLiteral("#00000"), false},
                          {QStringLiteral("N_PARC"), QStringLiteral("PARC"), {}, false},
                          {QStringLiteral("VLR_REC"), QStringLiteral("VALOR"), dinheiro, false},
                          {QStringLiteral("VENC_REC"), QStringLiteral("VENCTO"), {}, false},
                          {QStringLiteral("Atraso"), QStringLiteral("Atraso"), {}, false},
                          {QStringLiteral("JUROS_REC"), QStringLiteral("JUROS"), dinheiro, false},
                          {QStringLiteral("DESC_REC"), QStringLiteral("DESCONTO"), dinheiro, false},
                          {QStringLiteral("DATAPAG_REC"), QStringLiteral("DATA PAGTO"), {}, false},
                          {QStringLiteral("TOTAL_REC"), QStringLiteral("RECEBIDO"), dinheiro, false},
                          {QStringLiteral("BOLETO_REC"), QStringLiteral("BLT"), {}, false},
                          {QStringLiteral("NS_NUM_REC"), QStringLiteral("NOSSO NÚMERO"), {}, false}});
    DBGrid2->setModel(m_mGeral.get());
    DBGrid2->setItemDelegate(new DelegateParcelas(m_geral, [this] { return hoje(); }, 4, {5}, {3, 10}, DBGrid2));
    DBGrid2->setColumnWidth(1, 240);
    meio->addWidget(DBGrid2, 1);
    meio->addWidget(Panel_graf);
    v->addLayout(meio, 1);

    auto *rod = new QHBoxLayout;
    rod->addWidget(rotulo(QStringLiteral("[ Duplo click: Dá Baixas. Botão Direito: Várias Opções ]"), p, false));
    rod->addStretch();
    LBL_RECEBIDO_DO_PERIODO = rotulo(QStringLiteral("Recebidos do Período....:"), p);
    Lbl_total_no_periodo = rotulo(QStringLiteral("R$ 0,00"), p);
    Lbl_total_no_periodo->setObjectName(QStringLiteral("Lbl_total_no_periodo"));
    LBL_TOTALREC3 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC3->setObjectName(QStringLiteral("LBL_TOTALREC3"));
    LBL_TOTALREC4 = rotulo(QStringLiteral("R$ 0,00"), p);
    LBL_TOTALREC4->setObjectName(QStringLiteral("LBL_TOTALREC4"));
    rod->addWidget(rotulo(QStringLiteral("TOTAL A RECEBER:"), p));
    rod->addWidget(LBL_TOTALREC4);
    rod->addSpacing(12);
    rod->addWidget(rotulo(QStringLiteral("TOTAL RECEBIDO GERAL:"), p));
    rod->addWidget(LBL_TOTALREC3);
    rod->addSpacing(12);
    rod->addWidget(LBL_RECEBIDO_DO_PERIODO);
    rod->addWidget(Lbl_total_no_periodo);
    v->addLayout(rod);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("Chamar para Baixa..."), this, [this] { ChamarparaBaixa1Click(); });
    PopupMenu2->addAction(QStringLiteral("Inserir Comentário que houve sobre essa parcela"), this,
                          [this] { COMENTARIOClick(); });
    PopupMenu2->addSeparator();
    const std::pair<const char *, std::function<void()>> itens[] = {
        {"Emitir Recibo desse Pagamento", [this] { EmitirRecibodessePagamento1Click(); }},
        {"Emitir Carta ao Cliente", [this] { EmitirCartaaoCliente2Click(); }},
        {"Calcular Juros ( F9 )", [this] { CalcularJurosF91Click(); }},
        {"Enviar aviso de Cobrança via e-mail", [this] { EnviaravisodeCobranaviaemail2Click(); }},
        {"Enviar aviso de Cobrança via e-mail Para Todos", [this] { EnviaravisodeCobranaviaemail3Click(); }},
        {"Exportar para o Excel", [this] { ExportarparaoExcel2Click(); }}};
    for (const auto &[t, f] : itens)
        PopupMenu2->addAction(QString::fromUtf8(t), this, f);
    const std::pair<const char *, std::function<void()>> separados[] = {
        {"Obter Total de Duplicatas Selecionadas (F3)", [this] { ObterTotaldeDuplicatasSelecionadas1Click(); }},
        {"Ver se Existe outras em Atraso desse Cliente", [this] { VerseExisteoutrasemAtrasodesseCliente1Click(); }},
        {"Obter informações do cadastro do cliente", [this] { ObterEndereoeTelefonedessecliente2Click(); }},
        {"Produtos comprados que gerou esta Parcela", [this] { ObterinformaesdacomprareferenteaestaParcela2Click(); }}};
    for (const auto &[t, f] : separados) {
        PopupMenu2->addSeparator();
        PopupMenu2->addAction(QString::fromUtf8(t), this, f);
    }
    PopupMenu2->addSeparator();
    PopupMenu2->addAction(QStringLiteral("Retirar a Baixa dessa Parcela"), this, [this] {
        if (!m_ctx.abrirJanela || !m_geral.isOpen() || m_geral.isEmpty())
            return;
        m_ctx.abrirJanela(QStringLiteral("TForm_receber.RetirarBaixaGeral"), QStringLiteral("RetiraraBaixadessaParcela1Click"),
                          {{QStringLiteral("LANC_REC"), m_geral.value(QStringLiteral("LANC_REC"))}});
        BTN_CONSULTAGERALClick();
    });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &pt) {
        const QModelIndex i = DBGrid2->indexAt(pt);
        if (i.isValid())
            m_mGeral->setCurrentRow(i.row());
        const bool comentario = m_geral.isOpen() && !m_geral.isEmpty()
                                && !m_geral.value(QStringLiteral("CM")).toString().trimmed().isEmpty();
        PopupMenu2->actions().at(1)->setText(comentario ? QStringLiteral("Ver Comentário que houve sobre essa parcela")
                                                        : QStringLiteral("Inserir Comentário que houve sobre essa parcela"));
        PopupMenu2->exec(DBGrid2->viewport()->mapToGlobal(pt));
    });
    connect(DBGrid2, &QTableView::clicked, this, [this](const QModelIndex &i) { m_mGeral->setCurrentRow(i.row()); });
    connect(DBGrid2, &QTableView::doubleClicked, this, [this] { ChamarparaBaixa1Click(); });
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarGeral(c); });
    connect(BTN_CONSULTAGERAL, &QPushButton::clicked, this, [this] { BTN_CONSULTAGERALClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(CMB_MES, &QComboBox::activated, this, [this] { CMB_MESSelect(); });
    connect(UpDown3Acima, &QToolButton::clicked, this, [this] { UpDown3Click(1); });
    connect(UpDown3Abaixo, &QToolButton::clicked, this, [this] { UpDown3Click(-1); });
    connect(RD_QUALQUER, &QCheckBox::clicked, this, [this] { RD_QUALQUERClick(); });
    for (QLineEdit *e : {DateEdit1, DateEdit2})
        connect(e, &QLineEdit::textEdited, this, [this] {
            CMB_MES->setCurrentIndex(-1);
            Ed_ano->clear();
            RD_QUALQUER->setChecked(false);
        });
    connect(RDB1, &QRadioButton::clicked, this, [this] {
        Panel_graf->setVisible(m_graficoAberto);
        BTN_CONSULTAGERALClick();
    });
    for (QRadioButton *r : {RDB2, RDB3, RDB4})
        connect(r, &QRadioButton::clicked, this, [this] {
            Panel_graf->hide();
            ZerarGrafico();
            BTN_CONSULTAGERALClick();
        });
    DBGrid2->installEventFilter(this);
}

FiltroGeral TForm_receber::filtroGeral() const
{
    FiltroGeral f;
    f.selecao = RDB1->isChecked()   ? SelecaoGeral::TodaMovimentacao
                : RDB2->isChecked() ? SelecaoGeral::Recebidas
                : RDB4->isChecked() ? SelecaoGeral::EmAtraso
                                    : SelecaoGeral::AReceber;
    f.qualquerPeriodo = RD_QUALQUER->isChecked();
    f.de = lerData(DateEdit1);
    f.ate = lerData(DateEdit2);
    f.diasAtraso = lerDiasAtraso(CMB_ATRASO->currentText()).value_or(1);
    f.semInativos = Check_semInativo->isChecked();
    f.hoje = hoje();
    return f;
}

void TForm_receber::ZerarGrafico()
{
    for (QFrame *s : {Shape_rc, Shape_at, Shape_dp, Shape_ar})
        s->setFixedWidth(1);
    for (QLabel *l : {LBL_RC_VALOR, LBL_AT_VALOR, LBL_DP_VALOR, LBL_AR_VALOR})
        l->setText(kRotuloZerado);
}

void TForm_receber::aplicarGrafico(const Grafico &g)
{
    if (!g.calculado)
        return;
    const std::pair<QFrame *, QLabel *> alvos[] = {
        {Shape_rc, LBL_RC_VALOR}, {Shape_at, LBL_AT_VALOR}, {Shape_dp, LBL_DP_VALOR}, {Shape_ar, LBL_AR_VALOR}};
    const Barra *bs[] = {&g.rc, &g.at, &g.dp, &g.ar};
    for (int i = 0; i < 4; ++i) {
        alvos[i].first->setFixedWidth(bs[i]->largura);
        alvos[i].second->setText(bs[i]->rotulo);
    }
}

bool TForm_receber::BTN_CONSULTAGERALClick()
{
    if (m_ctx.permMovgRc == 0) {
        Messages::warning(kMsgSemDireito, this);
        return false;
    }
    if (RDB4->isChecked() && !lerDiasAtraso(CMB_ATRASO->currentText())) {
        Messages::plain(kMsgDiasAtraso, this);
        CMB_ATRASO->setFocus();
        return false;
    }
    const FiltroGeral f = filtroGeral();
    if (!f.qualquerPeriodo && (!f.de.isValid() || !f.ate.isValid())) {
        Messages::plain(QStringLiteral("Favor informe as Datas!"), this);
        return false;
    }
    ZerarGrafico();
    try {
        CursorEspera espera;
        DBGrid2->setUpdatesEnabled(false);
        static const QStringList campos{QStringLiteral("CODCLI_REC"), QStringLiteral("NOME_CLI"), QStringLiteral("CODPED_REC"),
                                        QStringLiteral("N_PARC"), QStringLiteral("VLR_REC"), QStringLiteral("VENC_REC"),
                                        QStringLiteral("JUROS_REC"), QStringLiteral("DESC_REC"), QStringLiteral("DATAPAG_REC"),
                                        QStringLiteral("TOTAL_REC"), QStringLiteral("BOLETO_REC"), QStringLiteral("NS_NUM_REC")};
        const Consulta q = consultaGeral(f);
        const QString prefixo = m_ordemGeral.startsWith(QLatin1String("NOME_CLI")) ? QStringLiteral("C.") : QStringLiteral("R.");
        abrirGeral(m_geral, m_con, ordenar(q, m_ordemGeral, campos, prefixo));
        m_somas = somarGeral(m_geral, f);
        DBGrid2->setUpdatesEnabled(true);
    } catch (const qv::db::DbError &e) {
        DBGrid2->setUpdatesEnabled(true);
        falha(e.message());
        return false;
    }
    if (f.selecao == SelecaoGeral::TodaMovimentacao && !m_geral.isEmpty())
        aplicarGrafico(graficoGeral(m_somas));
    LBL_TOTALREC3->setText(reais(m_somas.recebido));
    LBL_TOTALREC4->setText(reais(m_somas.aReceber()));
    const bool comPeriodo = f.selecao == SelecaoGeral::TodaMovimentacao || f.selecao == SelecaoGeral::Recebidas;
    if (comPeriodo)
        Lbl_total_no_periodo->setText(reais(m_somas.recebidoPeriodo));
    for (QLabel *l : {LBL_RECEBIDO_DO_PERIODO, Lbl_total_no_periodo}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, comPeriodo ? QColor(Qt::black) : kCinzaTotal);
        l->setPalette(pal);
    }
    m_geral.first();
    return true;
}

void TForm_receber::ordenarGeral(int coluna)
{
    if (coluna < 0 || coluna >= m_mGeral->columns().size())
        return;
    QString campo = m_mGeral->columns().at(coluna).field;
    if (campo == QLatin1String("Atraso"))
        campo = QStringLiteral("VENC_REC");
    m_ordemGeral = m_ordemGeral == campo ? campo + QStringLiteral(" DESC") : campo;
    if (m_geral.isOpen())
        BTN_CONSULTAGERALClick();
}

void TForm_receber::CMB_MESSelect()
{
    if (CMB_MES->currentIndex() < 0)
        return;
    if (Ed_ano->text().trimmed().isEmpty())
        Ed_ano->setText(QString::number(hoje().year()));
    RD_QUALQUER->setChecked(false);
    const auto [de, ate] = periodoDoMes(CMB_MES->currentIndex() + 1, Ed_ano->text().toInt());
    DateEdit1->setText(qv::formatDate(de));
    DateEdit2->setText(qv::formatDate(ate));
    BTN_CONSULTAGERALClick();
}

void TForm_receber::UpDown3Click(int passo)
{
    if (Ed_ano->text().trimmed().isEmpty()) {
        Ed_ano->setText(QString::number(hoje().year()));
        return;
    }
    RD_QUALQUER->setChecked(false);
    Ed_ano->setText(QString::number(qBound(1900, Ed_ano->text().toInt() + passo, 9999)));
    if (CMB_MES->currentIndex() >= 0)
        CMB_MESSelect();
}

void TForm_receber::RD_QUALQUERClick()
{
    if (!RD_QUALQUER->isChecked())
        return;
    CMB_MES->setCurrentIndex(-1);
    Ed_ano->clear();
    DateEdit1->clear();
    DateEdit2->clear();
}

void TForm_receber::mostrarGrafico()
{
    if (!RDB1->isChecked())
        return;
    Panel_graf->show();
    m_graficoAberto = true;
}

// ---- keys and closing ------------------------------------------------------------------------------

void TForm_receber::avancar(QWidget *atual)
{
    const QList<QWidget *> ordem{DBEdit5, DBEdit1, dbedit2, DBComboBox5, DBComboBox1,
                                 DBDateEdit1, DBComboBox2, DBEdit6, DBEdit7};
    if (atual == Edit1) {
        Edit1->setModified(false);
        Edit1Exit();
        return;
    }
    if (atual == DBEdit5) {
        DBEdit5->setModified(false);
        DBEdit5Exit();
    }
    if (atual == DBEdit6) {
        DBEdit6->setModified(false);
        if (!DBEdit6Exit())
            return;
    }
    const int i = ordem.indexOf(atual);
    if (i < 0)
        return;
    if (i + 1 < ordem.size())
        ordem.at(i + 1)->setFocus();
    else
        BitBtn1->setFocus();
}

bool TForm_receber::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((o == DBGrid1 || o == DBGrid2) && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        if ((o == DBGrid1 || o == DBGrid2) && (k->key() == Qt::Key_F9 || k->key() == Qt::Key_F3)) {
            const bool geral = o == DBGrid2;
            if (k->key() == Qt::Key_F3)
                totaisSelecionados(geral);
            else
                calcularJuros(geral);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != DBGrid1 && o != DBGrid2) {
            if (auto *w = qobject_cast<QWidget *>(o)) {
                avancar(w);
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut && !m_emMensagem) {
        m_emMensagem = true;
        if (o == Edit1 && Edit1->isModified()) {
            Edit1->setModified(false);
            Edit1Exit();
        } else if (o == DBEdit5 && DBEdit5->isModified()) {
            DBEdit5->setModified(false);
            DBEdit5Exit();
        } else if (o == DBEdit6 && DBEdit6->isModified()) {
            DBEdit6->setModified(false);
            DBEdit6Exit();
        }
        m_emMensagem = false;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_receber::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_receber::reject()
{
    // an entry or change still open is discarded: nothing of it was written
    encerrarEdicao();
    QDialog::reject();
}

} // namespace qv::finance::receivables
