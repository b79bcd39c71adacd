#include "qv/finance/carne/tform_carne.h"

#include "qv/finance/common/campos.h"
#include "qv/format.h"
#include "qv/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::finance::carne {

namespace {

const QString kCaption = QStringLiteral("QUORVEL - IMPRESSÃO DE CARNÊS");
const QString kNaoEncontrado = QStringLiteral("Cliente não encontrado...");
const QString kInformeValor = QStringLiteral("Informe o Valor da Promissória do Total");
const QString kInformeVenc = QStringLiteral("Informe o Vencimento");

// Digits and the comma only (the code edits of the window).
void soCodigo(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,9}")), e));
}

QStandardItem *celula(const QString &t, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *i = new QStandardItem(t);
    i->setTextAlignment(a);
    return i;
}

// A code typed with digits and the comma: the whole number it stands for (a comma ends it).
int codigoDigitado(const QString &t, bool *ok)
{
    return t.section(QLatin1Char(','), 0, 0).trimmed().toInt(ok);
}

} // namespace

TForm_carne::TForm_carne(qv::db::Connection &con, QWidget *parent, const QDate &hoje)
    : QDialog(parent), m_con(con), m_hoje(hoje)
{
    setObjectName(QStringLiteral("Form_carne"));
    setWindowTitle(kCaption);
    setModal(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    Panel_carne = montarPainelCarne();
    Panel_comissao = montarPainelComissao();
    Panel_balanco = montarPainelBalanco();
    Panel_tabelaprecos = montarPainelTabela();
    for (QWidget *w : {Panel_carne, Panel_comissao, Panel_balanco, Panel_tabelaprecos}) {
        v->addWidget(w);
        w->hide();
    }
    Panel_carne->show();

    auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(f7, &QShortcut::activated, this, [this] {
        if (Panel_carne->isVisible())
            Image_pesq->click();
    });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &QDialog::close);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        if (abrirAjuda)
            abrirAjuda();
    });
    prepararUso(UsoCarne::Carnes);
}

TForm_carne::~TForm_carne() = default;

QWidget *TForm_carne::montarPainelCarne()
{
    auto *p = new QWidget(this);
    p->setObjectName(QStringLiteral("Panel_carne"));
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);

    auto *linha = new QHBoxLayout;
    linha->addWidget(rotulo(QStringLiteral("Código do Cliente:"), p));
    COD_CLIENTE = campo(QStringLiteral("COD_CLIENTE"), p);
    soCodigo(COD_CLIENTE);
    COD_CLIENTE->setMaximumWidth(90);
    COD_CLIENTE->installEventFilter(this);
    linha->addWidget(COD_CLIENTE);
    Image_pesq = new QToolButton(p);
    Image_pesq->setObjectName(QStringLiteral("Image_pesq"));
    Image_pesq->setText(QStringLiteral("…"));
    Image_pesq->setToolTip(QStringLiteral("Pesquisar cliente (F7)"));
    linha->addWidget(Image_pesq);
    LBL_NOMECLI = rotulo(QString(), p);
    LBL_NOMECLI->setObjectName(QStringLiteral("LBL_NOMECLI"));
    linha->addWidget(LBL_NOMECLI, 1);
    v->addLayout(linha);
    connect(Image_pesq, &QToolButton::clicked, this, [this] {
        if (!pesquisarCliente)
            return;
        pesquisarCliente([this](const QString &codigo) {
            COD_CLIENTE->setText(codigo);
            COD_CLIENTEExit();
        });
    });

    PageControl1 = new QTabWidget(p);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *t1 = new QVBoxLayout(TabSheet1);
    DBGrid1 = grade(QStringLiteral("DBGrid1"), TabSheet1);
    m_mVendas = new QStandardItemModel(0, 5, this);
    m_mVendas->setHorizontalHeaderLabels({QStringLiteral("LANÇADO EM"), QStringLiteral("PEDIDO"), QStringLiteral("TOTAL"),
                                          QStringLiteral("MEIO PAGTO"), QStringLiteral("Nº PARCELAS")});
    DBGrid1->setModel(m_mVendas);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    t1->addWidget(DBGrid1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Gerar Carnês Individuais"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("Imprimir somente Uma Parcela Selecionada")), &QAction::triggered, this,
            &TForm_carne::ParcelaUnicaCarne);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    connect(PopupMenu2->addAction(QStringLiteral("Imprimir promissória somente de uma Parcela...")), &QAction::triggered,
            this, &TForm_carne::ParcelaUnicaPromissoria);
    connect(PopupMenu2->addAction(QStringLiteral("Imprimir uma única Promissória do Total")), &QAction::triggered, this,
            &TForm_carne::PromissoriaDoTotal);
    connect(DBGrid1, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *m = m_uso == UsoCarne::Promissorias ? PopupMenu2 : PopupMenu1;
        m->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });

    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *t2 = new QVBoxLayout(TabSheet2);
    auto *l2 = new QHBoxLayout;
    CMB_PESQUISA = lista(QStringLiteral("CMB_PESQUISA"), TabSheet2,
                         {QStringLiteral("Pesquisa por Vencimento"), QStringLiteral("Pesquisa por Código")});
    l2->addWidget(CMB_PESQUISA);
    auto *pilha = new QWidget(TabSheet2);
    auto *sl = new QStackedLayout(pilha);
    Panel_venc = new QWidget(pilha);
    Panel_venc->setObjectName(QStringLiteral("Panel_venc"));
    auto *pv = new QHBoxLayout(Panel_venc);
    pv->setContentsMargins(0, 0, 0, 0);
    DateEdit1 = campoData(QStringLiteral("DateEdit1"), Panel_venc);
    DateEdit2 = campoData(QStringLiteral("DateEdit2"), Panel_venc);
    Button7 = botao(QStringLiteral("Pesquisar"), QStringLiteral("Button7"), Panel_venc);
    pv->addWidget(rotulo(QStringLiteral("Entre:"), Panel_venc));
    pv->addWidget(DateEdit1);
    pv->addWidget(rotulo(QStringLiteral("E"), Panel_venc));
    pv->addWidget(DateEdit2);
    pv->addWidget(Button7);
    Panel_cod = new QWidget(pilha);
    Panel_cod->setObjectName(QStringLiteral("Panel_cod"));
    auto *pc = new QHBoxLayout(Panel_cod);
    pc->setContentsMargins(0, 0, 0, 0);
    Edit_cod1 = campo(QStringLiteral("Edit_cod1"), Panel_cod);
    Edit_cod2 = campo(QStringLiteral("Edit_cod2"), Panel_cod);
    for (QLineEdit *e : {Edit_cod1, Edit_cod2}) {
        soCodigo(e);
        e->setText(QStringLiteral("0"));
        e->setMaximumWidth(90);
    }
    Button6 = botao(QStringLiteral("Pesquisar"), QStringLiteral("Button6"), Panel_cod);
    pc->addWidget(rotulo(QStringLiteral("Entre:"), Panel_cod));
    pc->addWidget(Edit_cod1);
    pc->addWidget(rotulo(QStringLiteral("E"), Panel_cod));
    pc->addWidget(Edit_cod2);
    pc->addWidget(Button6);
    sl->addWidget(Panel_venc);
    sl->addWidget(Panel_cod);
    l2->addWidget(pilha, 1);
    t2->addLayout(l2);
    connect(CMB_PESQUISA, &QComboBox::currentIndexChanged, sl, &QStackedLayout::setCurrentIndex);
    connect(Button6, &QPushButton::clicked, this, &TForm_carne::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TForm_carne::Button7Click);
    DBGrid2 = grade(QStringLiteral("DBGrid2"), TabSheet2);
    m_mGrupo = new QStandardItemModel(0, 5, this);
    m_mGrupo->setHorizontalHeaderLabels({QStringLiteral("CÓDIGO"), QStringLiteral("CLIENTE"), QStringLiteral("LANÇADO EM"),
                                         QStringLiteral("PEDIDO"), QStringLiteral("TOTAL")});
    DBGrid2->setModel(m_mGrupo);
    t2->addWidget(DBGrid2);
    PageControl1->addTab(TabSheet2, QStringLiteral("Gerar Carnês em Grupo"));
    v->addWidget(PageControl1, 1);

    // the single note for a total
    Panel_promissoria = new QGroupBox(QStringLiteral("IMPRIMIR UMA ÚNICA PROMISSÓRIA BASEADO NO TOTAL"), p);
    Panel_promissoria->setObjectName(QStringLiteral("Panel_promissoria"));
    auto *pp = new QGridLayout(Panel_promissoria);
    EDT_TOTALPROMISSORIA = campoValor(QStringLiteral("EDT_TOTALPROMISSORIA"), Panel_promissoria);
    EDT_VENCPROMISSORIA = campoData(QStringLiteral("EDT_VENCPROMISSORIA"), Panel_promissoria);
    BitBtn2 = botao(QStringLiteral("Cancelar"), QStringLiteral("BitBtn2"), Panel_promissoria);
    pp->addWidget(rotulo(QStringLiteral("TOTAL:"), Panel_promissoria), 0, 0);
    pp->addWidget(EDT_TOTALPROMISSORIA, 0, 1);
    pp->addWidget(rotulo(QStringLiteral("Informe qual será o Vencimento:"), Panel_promissoria), 0, 2);
    pp->addWidget(EDT_VENCPROMISSORIA, 0, 3);
    pp->addWidget(BitBtn2, 0, 4);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_carne::BitBtn2Click);
    Panel_promissoria->hide();
    v->addWidget(Panel_promissoria);

    auto *baixo = new QHBoxLayout;
    Label4 = rotulo(QStringLiteral("Formatos Disponíveis:"), p);
    Label4->setObjectName(QStringLiteral("Label4"));
    RadioButton1 = new QRadioButton(QStringLiteral("A4"), p);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("A5"), p);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    CMB_MODELO = lista(QStringLiteral("CMB_MODELO"), p, {QStringLiteral("MODELO 1"), QStringLiteral("MODELO 2")});
    BTN_IMPRIMECARNE = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BTN_IMPRIMECARNE"), p);
    BTN_PROMISSORIA = botao(QStringLiteral("Imprimir Promissória"), QStringLiteral("BTN_PROMISSORIA"), p);
    BTN_PROMISSORIA->hide();
    baixo->addWidget(Label4);
    baixo->addWidget(RadioButton1);
    baixo->addWidget(RadioButton2);
    baixo->addWidget(CMB_MODELO);
    baixo->addStretch(1);
    baixo->addWidget(BTN_IMPRIMECARNE);
    baixo->addWidget(BTN_PROMISSORIA);
    v->addLayout(baixo);
    connect(CMB_MODELO, &QComboBox::activated, this, &TForm_carne::CMB_MODELOChange);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm_carne::RadioButton2Click);
    connect(BTN_IMPRIMECARNE, &QPushButton::clicked, this, &TForm_carne::BTN_IMPRIMECARNEClick);
    connect(BTN_PROMISSORIA, &QPushButton::clicked, this, &TForm_carne::BTN_PROMISSORIAClick);
    return p;
}

QWidget *TForm_carne::montarPainelComissao()
{
    auto *p = new QGroupBox(QStringLiteral("COMISSÃO DE VENDAS GERAL"), this);
    p->setObjectName(QStringLiteral("Panel_comissao"));
    auto *v = new QVBoxLayout(p);
    auto *g = new QGridLayout;
    ComboBox1 = lista(QStringLiteral("ComboBox1"), p);
    EDT_DATA1 = campoData(QStringLiteral("EDT_DATA1"), p);
    EDT_DATA2 = campoData(QStringLiteral("EDT_DATA2"), p);
    BTN_CONSULTAR = botao(QStringLiteral("Consultar"), QStringLiteral("BTN_CONSULTAR"), p);
    BTN_IMPCOMISSAO = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BTN_IMPCOMISSAO"), p);
    g->addWidget(rotulo(QStringLiteral("LISTA DE VENDEDORES"), p), 0, 0, 1, 4);
    g->addWidget(ComboBox1, 1, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("PERÍODO DE:"), p), 2, 0);
    g->addWidget(EDT_DATA1, 2, 1);
    g->addWidget(rotulo(QStringLiteral("ATÉ"), p), 2, 2);
    g->addWidget(EDT_DATA2, 2, 3);
    v->addLayout(g);
    auto *l = new QHBoxLayout;
    l->addStretch(1);
    l->addWidget(BTN_CONSULTAR);
    v->addLayout(l);
    DBGrid3 = grade(QStringLiteral("DBGrid3"), p);
    m_mComissao = new QStandardItemModel(0, 7, this);
    m_mComissao->setHorizontalHeaderLabels({QStringLiteral("PEDIDO"), QStringLiteral("DATA"), QStringLiteral("TOTAL"),
                                            QStringLiteral("TOTALCOMISSAO"), QStringLiteral("FORMA PAGTO"),
                                            QStringLiteral("MEIO PAGTO"), QStringLiteral("MODO")});
    DBGrid3->setModel(m_mComissao);
    DBGrid3->installEventFilter(this);
    v->addWidget(DBGrid3, 1);
    auto *r = new QHBoxLayout;
    LBL_QTDVENDAS = rotulo(QStringLiteral("0"), p);
    LBL_QTDVENDAS->setObjectName(QStringLiteral("LBL_QTDVENDAS"));
    LBL_TOTALCOMISSAO = rotulo(qv::formatMoney(qv::Money()), p);
    LBL_TOTALCOMISSAO->setObjectName(QStringLiteral("LBL_TOTALCOMISSAO"));
    r->addWidget(LBL_QTDVENDAS);
    r->addWidget(rotulo(QStringLiteral("Venda(s)"), p, false));
    r->addStretch(1);
    r->addWidget(rotulo(QStringLiteral("Total Comissão..:"), p));
    r->addWidget(LBL_TOTALCOMISSAO);
    r->addWidget(BTN_IMPCOMISSAO);
    v->addLayout(r);
    connect(BTN_CONSULTAR, &QPushButton::clicked, this, &TForm_carne::BTN_CONSULTARClick);
    connect(BTN_IMPCOMISSAO, &QPushButton::clicked, this, &TForm_carne::BTN_IMPCOMISSAOClick);
    return p;
}

QWidget *TForm_carne::montarPainelBalanco()
{
    auto *p = new QGroupBox(QStringLiteral("IMPRESSÃO RELATÓRIO DE BALANÇO"), this);
    p->setObjectName(QStringLiteral("Panel_balanco"));
    auto *g = new QGridLayout(p);
    ComboBox2 = lista(QStringLiteral("ComboBox2"), p, {kTodosItem});
    ComboBox3 = lista(QStringLiteral("ComboBox3"), p, {kTodosItem});
    ComboBox4 = lista(QStringLiteral("ComboBox4"), p, {QStringLiteral("Classe de produtos"), QStringLiteral("Fornecedores")});
    CheckBox1 = new QCheckBox(QStringLiteral("Não incluir produtos com estoque Zerado"), p);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BTN_IMPBALANCO = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BTN_IMPBALANCO"), p);
    g->addWidget(rotulo(QStringLiteral("Escolha a Classe"), p), 0, 0);
    g->addWidget(ComboBox2, 1, 0);
    g->addWidget(rotulo(QStringLiteral("Escolha o Fornecedor"), p), 2, 0);
    g->addWidget(ComboBox3, 3, 0);
    g->addWidget(rotulo(QStringLiteral("Agrupar por"), p), 4, 0);
    g->addWidget(ComboBox4, 5, 0);
    g->addWidget(CheckBox1, 6, 0);
    g->addWidget(BTN_IMPBALANCO, 7, 0, Qt::AlignRight);
    connect(BTN_IMPBALANCO, &QPushButton::clicked, this, &TForm_carne::BTN_IMPBALANCOClick);
    return p;
}

QWidget *TForm_carne::montarPainelTabela()
{
    auto *p = new QGroupBox(QStringLiteral("IMPRESSÃO DE TABELA DE PREÇOS"), this);
    p->setObjectName(QStringLiteral("Panel_tabelaprecos"));
    auto *g = new QGridLayout(p);
    CMB_RELTAB = lista(QStringLiteral("CMB_RELTAB"), p, {QStringLiteral("Fornecedor"), QStringLiteral("Classe")});
    CMB_FornTab = lista(QStringLiteral("CMB_FornTab"), p, {kTodosItem});
    CMB_ClasTab = lista(QStringLiteral("CMB_ClasTab"), p, {kTodosItem});
    CMB_ClasTab->hide();
    LBL_ESCOLHA = rotulo(QStringLiteral("Esolha o Fornecedor"), p);
    LBL_ESCOLHA->setObjectName(QStringLiteral("LBL_ESCOLHA"));
    auto *grupo = new QGroupBox(QStringLiteral("Escolha a Tabela de Preço"), p);
    auto *gg = new QGridLayout(grupo);
    RB_VAREJO = new QRadioButton(QStringLiteral("Varejo"), grupo);
    RB_ATACADO = new QRadioButton(QStringLiteral("Atacado"), grupo);
    RB_PROMOVAREJO = new QRadioButton(QStringLiteral("Promoção Varejo"), grupo);
    RB_PROMOATACADO = new QRadioButton(QStringLiteral("Promoção Atacado"), grupo);
    RB_VAREJO->setChecked(true);
    gg->addWidget(RB_VAREJO, 0, 0);
    gg->addWidget(RB_ATACADO, 0, 1);
    gg->addWidget(RB_PROMOVAREJO, 1, 0);
    gg->addWidget(RB_PROMOATACADO, 1, 1);
    CheckBox2 = new QCheckBox(QStringLiteral("Incluir somente produtos em Estoque"), p);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    BTN_IMPTABELA = botao(QStringLiteral("IMPRIMIR"), QStringLiteral("BTN_IMPTABELA"), p);
    g->addWidget(rotulo(QStringLiteral("Relacionar por"), p), 0, 0);
    g->addWidget(CMB_RELTAB, 1, 0);
    g->addWidget(LBL_ESCOLHA, 2, 0);
    g->addWidget(CMB_FornTab, 3, 0);
    g->addWidget(CMB_ClasTab, 3, 0);   // in the supplier list's place
    g->addWidget(grupo, 4, 0);
    g->addWidget(CheckBox2, 5, 0);
    g->addWidget(BTN_IMPTABELA, 6, 0, Qt::AlignRight);
    connect(CMB_RELTAB, &QComboBox::currentIndexChanged, this, &TForm_carne::CMB_RELTABChange);
    connect(BTN_IMPTABELA, &QPushButton::clicked, this, &TForm_carne::BTN_IMPTABELAClick);
    return p;
}

void TForm_carne::prepararUso(UsoCarne uso, const QString &produto)
{
    m_uso = uso;
    for (QWidget *w : {Panel_carne, Panel_comissao, Panel_balanco, Panel_tabelaprecos})
        w->hide();
    const bool notas = uso == UsoCarne::Promissorias;
    switch (uso) {
    case UsoCarne::Carnes:
    case UsoCarne::Promissorias:
        Panel_carne->show();
        setWindowTitle(notas ? produto + QStringLiteral(" - Impressão de Promissórias") : kCaption);
        PageControl1->setTabText(0, notas ? QStringLiteral("Gerar Promissórias") : QStringLiteral("Gerar Carnês Individuais"));
        PageControl1->setTabVisible(1, !notas);
        for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, BTN_IMPRIMECARNE, CMB_MODELO, Label4})
            w->setVisible(!notas);
        BTN_PROMISSORIA->setVisible(notas);
        resize(594, 420);
        break;
    case UsoCarne::Comissao:
        Panel_comissao->show();
        setWindowTitle(QStringLiteral("QUORVEL - COMISSÃO DE VENDAS"));
        resize(502, 368);
        break;
    case UsoCarne::Balanco:
        Panel_balanco->show();
        setWindowTitle(QStringLiteral("QUORVEL - RELATÓRIO PARA BALANÇO"));
        resize(475, sizeHint().height());
        break;
    case UsoCarne::TabelaPrecos:
        Panel_tabelaprecos->show();
        setWindowTitle(QStringLiteral("QUORVEL - TABELA DE PREÇOS"));
        resize(475, sizeHint().height());
        break;
    }
}

bool TForm_carne::eventFilter(QObject *o, QEvent *e)
{
    if (o == COD_CLIENTE) {
        if (e->type() == QEvent::FocusOut && !COD_CLIENTE->text().trimmed().isEmpty())
            COD_CLIENTEExit();
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    if (o == DBGrid3 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;   // the grid deletes nothing
    }
    return QDialog::eventFilter(o, e);
}

void TForm_carne::COD_CLIENTEExit()
{
    bool ok = false;
    const int cod = codigoDigitado(COD_CLIENTE->text(), &ok);
    if (!ok)
        return;
    if (const auto cli = clienteCarne(m_con, cod)) {
        LBL_NOMECLI->setText(cli->NOME_CLI);
        m_cpfcnpj = cli->CPFCNPJ_CLI;
    } else
        qv::Messages::plain(kNaoEncontrado, this);
    m_vendas = vendasCliente(m_con, cod);
    mostrarVendas();
}

void TForm_carne::mostrarVendas()
{
    m_mVendas->removeRows(0, m_mVendas->rowCount());
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    for (const VendaCarne &v : m_vendas)
        m_mVendas->appendRow({celula(qv::formatDate(v.DATA_LANC_REC)), celula(qv::formatCode(v.CODPED_REC), dir),
                              celula(qv::formatMoney(v.TOTAL), dir), celula(v.MEIO_PAGTO_REC),
                              celula(v.NUM_PARCELAS, dir)});
    DBGrid1->resizeColumnsToContents();
    if (!m_vendas.empty())
        DBGrid1->selectRow(int(m_vendas.size()) - 1);   // the most recent sale
}

std::optional<FiltroGrupo> TForm_carne::filtroDoGrupo(bool porCodigo)
{
    FiltroGrupo f;
    bool ok1 = false, ok2 = false;
    if (porCodigo) {
        f.modo = PesquisaGrupo::PorCodigo;
        f.codigoDe = codigoDigitado(Edit_cod1->text(), &ok1);
        f.codigoAte = codigoDigitado(Edit_cod2->text(), &ok2);
    } else {
        f.modo = PesquisaGrupo::PorVencimento;
        f.vencDe = lerData(DateEdit1);
        f.vencAte = lerData(DateEdit2);
        ok1 = f.vencDe.isValid();
        ok2 = f.vencAte.isValid();
    }
    if (!ok1 || !ok2) {
        qv::Messages::warning(porCodigo ? QStringLiteral("Informe os códigos dos clientes.")
                                        : QStringLiteral("Informe as datas de vencimento."),
                              this);
        return std::nullopt;
    }
    return f;
}

void TForm_carne::Button6Click()
{
    if (const auto f = filtroDoGrupo(true))
        mostrarGrupo(*f);
}

void TForm_carne::Button7Click()
{
    if (const auto f = filtroDoGrupo(false))
        mostrarGrupo(*f);
}

void TForm_carne::mostrarGrupo(const FiltroGrupo &f)
{
    CursorEspera espera;
    m_grupo = vendasGrupo(m_con, f);
    m_mGrupo->removeRows(0, m_mGrupo->rowCount());
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    for (const VendaGrupo &g : m_grupo)
        m_mGrupo->appendRow({celula(qv::formatFloat(QStringLiteral("#0000"), qv::Decimal(g.COD_CLI)), dir),
                             celula(g.NOME_CLI), celula(qv::formatDate(g.DATA_LANC_REC)),
                             celula(qv::formatCode(g.CODPED_REC), dir), celula(qv::formatMoney(g.TOTAL), dir)});
    DBGrid2->resizeColumnsToContents();
}

std::vector<ParcelaCarne> TForm_carne::parcelasDaPrimeiraAba()
{
    bool ok = false;
    const int cod = codigoDigitado(COD_CLIENTE->text(), &ok);
    if (!ok) {
        qv::Messages::warning(QStringLiteral("Informe o código do cliente."), this);
        return {};
    }
    const int linha = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    const int pedido = linha >= 0 && linha < int(m_vendas.size()) ? m_vendas[size_t(linha)].CODPED_REC : 0;
    return m_lote.parcelasCliente(m_con, cod, pedido);
}

EmpresaCarne TForm_carne::empresaComLogo() const
{
    EmpresaCarne e = empresa;
    if (e.logo.isNull())
        e.logo = logoEmpresa();
    return e;
}

void TForm_carne::imprimir(std::unique_ptr<qv::report::Report> r, const QString &titulo)
{
    if (abrirImpressao)
        abrirImpressao(std::move(r), titulo);
}

void TForm_carne::BTN_IMPRIMECARNEClick()
{
    std::vector<ParcelaCarne> linhas;
    {
        CursorEspera espera;
        if (PageControl1->currentIndex() == 0) {
            bool ok = false;
            codigoDigitado(COD_CLIENTE->text(), &ok);
            if (!ok) {
                qv::Messages::warning(QStringLiteral("Informe o código do cliente."), this);
                m_lote.escolherParcela(QStringLiteral("0"));
                return;
            }
            linhas = parcelasDaPrimeiraAba();
        } else {
            const auto f = filtroDoGrupo(CMB_PESQUISA->currentIndex() == 1);
            if (!f) {
                m_lote.escolherParcela(QStringLiteral("0"));
                return;
            }
            linhas = m_lote.parcelasGrupo(m_con, *f);
        }
        linhas = m_lote.aplicarParcelaUnica(std::move(linhas));
    }
    const FormatoCarne formato = RadioButton2->isChecked() ? FormatoCarne::A5 : FormatoCarne::A4;
    auto r = montarCarne(linhas, formato, CMB_MODELO->currentIndex() == 1 ? 2 : 1, empresaComLogo());
    r->setPrinterName(impCarne);
    imprimir(std::move(r), kTituloCarnes);
}

void TForm_carne::BTN_PROMISSORIAClick()
{
    if (!m_modoTotal) {
        std::vector<ParcelaCarne> linhas;
        {
            CursorEspera espera;
            linhas = m_lote.aplicarParcelaUnica(parcelasDaPrimeiraAba());
        }
        imprimir(montarPromissorias(linhas, empresa, m_hoje), kTituloPromissorias);
        return;
    }
    const auto valor = qv::Decimal::parse(EDT_TOTALPROMISSORIA->text().trimmed());
    if (!valor || *valor <= qv::Money()) {
        qv::Messages::warning(kInformeValor, this);
        return;
    }
    const QString venc = EDT_VENCPROMISSORIA->text().trimmed();
    if (!lerData(EDT_VENCPROMISSORIA).isValid()) {
        qv::Messages::warning(kInformeVenc, this);
        return;
    }
    PromissoriaTotal p{*valor, venc, LBL_NOMECLI->text(), m_cpfcnpj};
    auto r = montarPromissoriaTotal(p, empresa, m_hoje);
    EDT_TOTALPROMISSORIA->clear();
    EDT_VENCPROMISSORIA->clear();
    Panel_promissoria->hide();
    m_modoTotal = false;
    imprimir(std::move(r), kTituloPromissorias);
}

void TForm_carne::BitBtn2Click()
{
    Panel_promissoria->hide();
    EDT_TOTALPROMISSORIA->clear();
    EDT_VENCPROMISSORIA->clear();
    m_modoTotal = false;
}

QString TForm_carne::perguntar(const QString &titulo)
{
    const QString pergunta = QStringLiteral("Informe o Nº da Parcela a Imprimir");
    if (perguntarTexto)
        return perguntarTexto(titulo, pergunta, QStringLiteral("0"));
    bool ok = false;
    const QString t = QInputDialog::getText(this, titulo, pergunta, QLineEdit::Normal, QStringLiteral("0"), &ok);
    return ok ? t : QStringLiteral("0");
}

void TForm_carne::ParcelaUnicaCarne()
{
    if (!m_lote.escolherParcela(perguntar(QStringLiteral("IMPRESSÃO DE PARCELAS INDIVIDUAIS")))) {
        qv::Messages::plain(kParcelaInvalida, this);
        return;
    }
    BTN_IMPRIMECARNEClick();
}

void TForm_carne::ParcelaUnicaPromissoria()
{
    if (!m_lote.escolherParcela(perguntar(QStringLiteral("IMPRESSÃO DE PROMISSÓRIAS INDIVIDUAIS")))) {
        qv::Messages::plain(kParcelaInvalida, this);
        return;
    }
    // the per-instalment notes, even while the panel of the single note is open
    const bool total = m_modoTotal;
    m_modoTotal = false;
    BTN_PROMISSORIAClick();
    m_modoTotal = total;
}

void TForm_carne::PromissoriaDoTotal()
{
    m_modoTotal = true;
    Panel_promissoria->show();
    const int linha = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (linha >= 0 && linha < int(m_vendas.size()))
        EDT_TOTALPROMISSORIA->setText(qv::formatNumber(m_vendas[size_t(linha)].TOTAL));
    EDT_VENCPROMISSORIA->setFocus();
}

void TForm_carne::CMB_MODELOChange()
{
    if (CMB_MODELO->currentIndex() == 1)
        RadioButton1->setChecked(true);
}

void TForm_carne::RadioButton2Click()
{
    if (CMB_MODELO->currentIndex() == 1) {
        qv::Messages::plain(kModelo2SoA4, this);
        RadioButton1->setChecked(true);
    }
}

void TForm_carne::BTN_CONSULTARClick()
{
    if (ComboBox1->currentIndex() < 0 || ComboBox1->currentText().trimmed().isEmpty()) {
        qv::Messages::plain(kInformeVendedor, this);
        return;
    }
    const QDate de = lerData(EDT_DATA1), ate = lerData(EDT_DATA2);
    if (!de.isValid() || !ate.isValid()) {
        qv::Messages::plain(kInformeDatas, this);
        EDT_DATA1->setFocus();
        return;
    }
    {
        CursorEspera espera;
        m_comissao = consultarComissao(m_con, codigoVendedor(ComboBox1->currentText()), de, ate);
    }
    m_mComissao->removeRows(0, m_mComissao->rowCount());
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    for (const LinhaComissao &l : m_comissao)
        m_mComissao->appendRow({celula(qv::formatFloat(QStringLiteral("#0000000"), qv::Decimal(l.N_PED_VEN)), dir),
                                celula(qv::formatDate(l.DATA_VD)), celula(qv::formatNumber(l.TOTALVENDIDO), dir),
                                celula(qv::formatNumber(l.TOTALCOMISSAO), dir), celula(l.FORM_PG_VEN),
                                celula(l.MEIO_PAGTO_VEN), celula(l.MODO)});
    DBGrid3->resizeColumnsToContents();
    LBL_QTDVENDAS->setText(QString::number(m_comissao.size()));
    LBL_TOTALCOMISSAO->setText(qv::formatMoney(totalComissao(m_comissao)));
}

void TForm_carne::BTN_IMPCOMISSAOClick()
{
    auto r = montarRelatorioComissao(m_comissao, ComboBox1->currentText(), EDT_DATA1->text(), EDT_DATA2->text(),
                                     empresa.fantasia);
    r->setPrinterName(impRelatorio);
    imprimir(std::move(r), kTituloComissao);
}

void TForm_carne::BTN_IMPBALANCOClick()
{
    FiltroBalanco f;
    f.classe = ComboBox2->currentText();
    f.fornecedor = ComboBox3->currentText();
    f.semEstoqueZerado = CheckBox1->isChecked();
    f.porFornecedor = ComboBox4->currentIndex() == 1;
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = montarBalanco(m_con, f, empresa.razao);
    }
    imprimir(std::move(r), kTituloBalanco);
}

void TForm_carne::CMB_RELTABChange()
{
    const bool fornecedor = CMB_RELTAB->currentIndex() == 0;
    CMB_FornTab->setVisible(fornecedor);
    CMB_ClasTab->setVisible(!fornecedor);
    LBL_ESCOLHA->setText(fornecedor ? QStringLiteral("Esolha o Fornecedor") : QStringLiteral("Esolha a Classe"));
}

void TForm_carne::BTN_IMPTABELAClick()
{
    FiltroTabela f;
    f.porFornecedor = CMB_RELTAB->currentIndex() == 0;
    const QComboBox *l = f.porFornecedor ? CMB_FornTab : CMB_ClasTab;
    f.nome = l->currentIndex() <= 0 ? kTodosItem : l->currentText();
    f.tabela = RB_ATACADO->isChecked()        ? TabelaPreco::Atacado
               : RB_PROMOVAREJO->isChecked()  ? TabelaPreco::PromocaoVarejo
               : RB_PROMOATACADO->isChecked() ? TabelaPreco::PromocaoAtacado
                                              : TabelaPreco::Varejo;
    f.soEmEstoque = CheckBox2->isChecked();
    std::unique_ptr<qv::report::Report> r;
    {
        CursorEspera espera;
        r = montarTabelaPrecos(m_con, f, empresa.fantasia, empresa.razao);
    }
    r->setPrinterName(impRelatorio);
    imprimir(std::move(r), kTituloTabela);
}

} // namespace qv::finance::carne
