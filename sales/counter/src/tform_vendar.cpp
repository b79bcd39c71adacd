#include "qv/sales/counter/tform_vendar.h"

#include "qv/datamodule/tdm.h"
#include "qv/datahome.h"
#include "qv/db/query.h"
#include "qv/db/tablemodel.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/receipts/comprovante.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/picker/productsearch.h"
#include "qv/stock/picker/protocolo.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::counter {

using qv::Decimal;
using qv::sales::closing::lerValor;
using qv::sales::closing::mostrarValor;

namespace {

bool ehEnter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

QLabel *rotulo(const QString &texto, QWidget *pai, bool negrito = false)
{
    auto *l = new QLabel(texto, pai);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLineEdit *campo(QWidget *pai, const QString &nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// Digits and the comma (codes, quantities, the percentage).
void soNumeros(QLineEdit *e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
}

const QString kLinhasVazias = QStringLiteral(
    "SELECT V.AUTOCOD_VD,V.GRADE_VD, V.DESCR_GRADE, V.CODPROD_VD,V.COD_VD, "
    "(P.NOME_PROD||' '||COALESCE(DESCR_GRADE,'')) AS NOMEPROD_VD, P.UND_PROD,V.QT_VD,V.VLR_VD,V.TOTAL_VD, "
    "P.COMISSAO_AV_PROD, P.COMISSAO_AP_PROD,   P.COMISSAOAT_AV_PROD, P.COMISSAOAT_AP_PROD, P.USA_COMPOSI_PROD,"
    "V.USA_COMPOS,V.CODBARRA_VD FROM VENDAS_DET V LEFT JOIN PRODUTOS P ON P.COD_PROD=V.CODPROD_VD WHERE COD_VD=-10");

// The payment list: a choice counts when it is made in the open list (the list closing on
// an item), not when the arrow keys move through a closed list.
class ListaPagamento : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void(int)> aoEscolherNaLista;

    void showPopup() override
    {
        m_aberta = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // the item clicked is reported right after the list closes
        QTimer::singleShot(0, this, [this] { m_aberta = false; });
    }
    void escolhido(int indice)
    {
        if (!m_aberta)
            return;
        m_aberta = false;
        if (aoEscolherNaLista)
            aoEscolherNaLista(indice);
    }

private:
    bool m_aberta = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// creation

TForm_vendaR::TForm_vendaR(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosBalcao ganchos,
                           QWidget *parent)
    : QDialog(parent), m_dm(dm), m_form1(estado), m_g(std::move(ganchos)), m_rascunho(dm)
{
    setObjectName(QStringLiteral("TForm_vendaR"));
    setWindowTitle(kTituloJanela);
    m_entrada = std::make_unique<CounterItemEntry>(m_dm, m_form1, m_rascunho);
    m_entrada->pai = this;
    if (m_g.grade)
        m_entrada->definirGrade(m_g.grade);
    ligarGanchos();
    montar();
}

TForm_vendaR::~TForm_vendaR()
{
    if (m_seletor)
        m_seletor->chamadorFechou();
}

void TForm_vendaR::indisponivel() { qv::Messages::info(qv::mainwindow::kModuloIndisponivel, this); }

void TForm_vendaR::ligarGanchos()
{
    auto indisp = [this](TForm_vendaR &) { indisponivel(); };
    if (!m_g.consultaVendas)
        m_g.consultaVendas = indisp;
    if (!m_g.listaPreVendas)
        m_g.listaPreVendas = indisp;
    if (!m_g.excluirProduto)
        m_g.excluirProduto = indisp;
    if (!m_g.excluirVenda)
        m_g.excluirVenda = indisp;
    if (!m_g.efetuarTroca)
        m_g.efetuarTroca = indisp;
    if (!m_g.liquidarTroca)
        m_g.liquidarTroca = indisp;
    if (!m_g.concluirTroca)
        m_g.concluirTroca = indisp;
    if (!m_g.reservarPreVenda)
        m_g.reservarPreVenda = [this](TForm_vendaR &) { indisponivel(); return false; };
    if (!m_g.reservarOutrasSaidas)
        m_g.reservarOutrasSaidas = [this](TForm_vendaR &, const QString &) { indisponivel(); return false; };
    if (!m_g.destinoOutrasSaidas)
        m_g.destinoOutrasSaidas = [this](TForm_vendaR &) { indisponivel(); return false; };
    if (!m_g.reimprimir)
        m_g.reimprimir = [](TForm_vendaR &w) {
            return qv::sales::receipts::reimprimirComprovante(w.dm(), w.estadoForm1(), w,
                                                              qv::sales::receipts::Origem::ReimpressaoBalcao);
        };
    if (!m_g.enderecoEntrega)
        m_g.enderecoEntrega = [](TForm_vendaR &w) {
            qv::sales::closing::TForm_troca d(w.dm(), &w);
            d.setWindowTitle(qv::sales::closing::kTituloEnderecoEntrega);
            d.mostrarEnderecoEntrega(w.rascunho().mestre().END_ENTREGA_VEN);
            d.exec();
        };
    if (!m_g.pesquisarCliente)
        m_g.pesquisarCliente = [](const QString &destino) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), destino, {});
        };
    if (!m_g.abrirAcesso)
        m_g.abrirAcesso = [this] { return qv::login::abrirFormAcesso(m_dm, m_form1.operador, m_form1.cfg.CfgMon, this); };
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    if (!m_g.calculadora)
        m_g.calculadora = [this] { qv::mainwindow::Abacor1Click(this); };
    if (!m_g.cadastroDoProduto)
        m_g.cadastroDoProduto = [this](int codProd) {
            qv::stock::products::TForm_produtos w(m_dm, m_form1, this);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = w.abrir(qv::stock::picker::clausulaJanelaCodigos(),
                                    qv::stock::picker::parametrosJanelaCodigos(codProd));
            QApplication::restoreOverrideCursor();
            if (!ok)
                return;
            w.BTN_LOC->setEnabled(false);
            m_dm.CDS_PRODUTOS.first();
            w.carregarCampos();
            w.exec();
        };
    if (!m_g.cadastroGeral)
        m_g.cadastroGeral = [this] {
            if (auto *principal = qobject_cast<qv::mainwindow::TForm1 *>(parentWidget())) {
                principal->executar(QStringLiteral("PRODUTO1Click"));
                return;
            }
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_produtos"), QStringLiteral("PRODUTO1Click"), m_dm,
                                             m_form1, this, {}};
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.pesquisarProduto)
        m_g.pesquisarProduto = [this](std::function<void(const QString &)> receber) {
            if (!m_seletor)
                m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_form1,
                                                                                 QStringLiteral("VENDARAPIDA"), this);
            m_seletor->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigoTexto); });
        };
    if (!m_g.fechamento)
        m_g.fechamento = [](TForm_vendaR &w) {
            qv::sales::closing::ContextoFechamento ctx = w.m_g.contextoFechamento;
            ctx.rascunho = &w.rascunho();
            ctx.atacado = w.LBL_ATACADO->isVisible();
            return qv::sales::closing::abrirFechamentoVenda(w.dm(), w.estadoForm1(), w, &w, ctx);
        };
}

void TForm_vendaR::montar()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QFrame(this);
    topo->setFrameShape(QFrame::StyledPanel);
    montarEntrada(topo);
    raiz->addWidget(topo);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_modelo = std::make_unique<qv::db::DatasetTableModel>(&m_dm.CDS_VENDASR);
    mudarModoCodigo(m_form1.ModoCodigo == 1 ? 1 : 2);   // the mode the main window keeps
    DBGrid1->setModel(m_modelo.get());
    // the line clicked (or reached with the arrows) is the current line: deleting and
    // exchanging act on it; and the grid shows the line the dataset is on
    auto tornarAtual = [this](const QModelIndex &i) {
        if (i.isValid() && !m_gradeMudando && m_dm.CDS_VENDASR.isOpen() && m_dm.CDS_VENDASR.recNo() != i.row() + 1)
            m_modelo->setCurrentRow(i.row());
    };
    connect(DBGrid1, &QAbstractItemView::pressed, this, tornarAtual);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, tornarAtual](const QModelIndex &i) {
                // the operator moving in the grid; rows the program adds or takes away move
                // the view's current row without moving the sale's
                if (DBGrid1->hasFocus())
                    tornarAtual(i);
            });
    for (auto sinal : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(m_modelo.get(), sinal, this, [this] { m_gradeMudando = true; });
    for (auto sinal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_modelo.get(), sinal, this, [this] { m_gradeMudando = false; });
    connect(m_modelo.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_gradeMudando = true; });
    connect(m_modelo.get(), &QAbstractItemModel::modelReset, this, [this] { m_gradeMudando = false; });
    connect(m_modelo.get(), &qv::db::DatasetTableModel::currentRowChanged, this, [this](int linha) {
        if (linha >= 0 && !m_gradeMudando && DBGrid1->currentIndex().row() != linha)
            DBGrid1->setCurrentIndex(m_modelo->index(linha, std::max(DBGrid1->currentIndex().column(), 0)));
    });
    raiz->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *nome, const QString &texto, bool ativo, std::function<void()> f) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setEnabled(ativo);
        if (f)
            connect(a, &QAction::triggered, this, f);
    };
    item("EscolhaumaOpo1", QStringLiteral("        O QUE DESEJA FAZER"), false, {});
    item("ExcluirProduto1", QStringLiteral("             E x c l u i r"), true, [this] { m_g.excluirProduto(*this); });
    item("ExcluirtodaaVenda1", QStringLiteral("       Excluir Toda a Venda"), true, [this] { m_g.excluirVenda(*this); });
    item("ROCADEPRODUTO1", QStringLiteral("*** TROCAR PRODUTO ***"), false, {});
    item("EfeturartrocadeProduto1", QStringLiteral("Efetuar Troca de Produto..."), true,
         [this] { m_g.efetuarTroca(*this); });
    item("VerCadastrodesseProduto1", QStringLiteral("Ver Cadastro desse Produto"), true,
         [this] { verCadastroDoProduto(); });
    item("VerCadastroGeraldeProdutos1", QStringLiteral("Ver Cadastro Geral de Produtos"), true,
         [this] { verCadastroGeral(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    auto *rodape = new QFrame(this);
    rodape->setFrameShape(QFrame::StyledPanel);
    montarRodape(rodape);
    raiz->addWidget(rodape);
    montarPaineis();

    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);
    resize(1100, 680);
}

void TForm_vendaR::montarEntrada(QWidget *pai)
{
    auto *g = new QGridLayout(pai);
    E_CODPROD = campo(pai, QStringLiteral("E_CODPROD"));
    E_CODPROD->setPlaceholderText(QStringLiteral("código ou c.barra"));
    soNumeros(E_CODPROD);
    E_CODPROD->setMaxLength(20);
    Edit2 = campo(pai, QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    E_QUANT = campo(pai, QStringLiteral("E_QUANT"));
    soNumeros(E_QUANT);
    E_QUANT->setAlignment(Qt::AlignRight);
    C_PRECO = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_PRECO"));
    LBL_SALDO = rotulo(QString(), pai, true);
    LBL_SALDO->setObjectName(QStringLiteral("LBL_SALDO"));
    LBL_UNIDADE = rotulo(QStringLiteral("..."), pai, true);
    LBL_UNIDADE->setObjectName(QStringLiteral("LBL_UNIDADE"));
    LBL_PCVENDA_PESQ = rotulo(QString(), pai);
    LBL_PCVENDA_PESQ->setObjectName(QStringLiteral("LBL_PCVENDA_PESQ"));
    LBL_ATACADO = rotulo(QStringLiteral("(ATACADO)"), pai, true);
    LBL_ATACADO->setObjectName(QStringLiteral("LBL_ATACADO"));
    LBL_ATACADO->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_ATACADO->hide();
    Image1 = new QToolButton(pai);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setText(QStringLiteral("Pesquisar Produto"));
    Image1->setToolTip(QStringLiteral("Pesquisar Produto"));
    Image1->setFocusPolicy(Qt::NoFocus);
    BitBtn2 = new QPushButton(QStringLiteral("&INCLUIR"), pai);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    UpDown1 = new QSpinBox(pai);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 2);
    UpDown1->setFocusPolicy(Qt::NoFocus);
    UpDown1->setToolTip(QStringLiteral("1: código de barras na grade, 2: código do produto"));
    UpDown1->setFixedWidth(60);
    for (QLineEdit *e : {E_CODPROD, E_QUANT, C_PRECO, Edit2}) {
        QFont f = e->font();
        f.setPointSize(f.pointSize() + 3);
        e->setFont(f);
    }
    g->addWidget(rotulo(QStringLiteral("CÓDIGO"), pai, true), 0, 0);
    g->addWidget(rotulo(QStringLiteral("DESCRIÇÃO"), pai, true), 0, 2);
    g->addWidget(rotulo(QStringLiteral("QUT"), pai, true), 0, 3);
    g->addWidget(rotulo(QStringLiteral("PREÇO"), pai, true), 0, 4);
    g->addWidget(rotulo(QStringLiteral("SLD"), pai, true), 0, 5);
    g->addWidget(E_CODPROD, 1, 0);
    g->addWidget(Image1, 1, 1);
    g->addWidget(Edit2, 1, 2);
    g->addWidget(E_QUANT, 1, 3);
    g->addWidget(C_PRECO, 1, 4);
    g->addWidget(LBL_SALDO, 1, 5);
    g->addWidget(LBL_UNIDADE, 1, 6);
    g->addWidget(BitBtn2, 1, 7);
    g->addWidget(LBL_PCVENDA_PESQ, 2, 4);
    g->addWidget(LBL_ATACADO, 2, 2);
    auto *modo = new QHBoxLayout;
    modo->addWidget(UpDown1);
    modo->addWidget(rotulo(QStringLiteral("1-Cód.Barra  2-Código"), pai));
    modo->addStretch(1);
    g->addLayout(modo, 2, 0, 1, 2);
    g->setColumnStretch(2, 1);
    E_CODPROD->setMinimumWidth(200);
    E_QUANT->setFixedWidth(90);
    C_PRECO->setFixedWidth(130);
    LBL_SALDO->setMinimumWidth(70);

    connect(BitBtn2, &QPushButton::clicked, this, &TForm_vendaR::BitBtn2Click);
    connect(Image1, &QToolButton::clicked, this, &TForm_vendaR::pesquisarProduto);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { mudarModoCodigo(v); });
    connect(E_QUANT, &QLineEdit::textEdited, this, [this] {
        m_quantidadeRecusada = false;
        CamposItem c = lerCampos();
        m_entrada->quantidadeDigitada(c);
        if (c.LBL_UNIDADE.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0)
            mostrarValor(C_PRECO, c.C_PRECO);
    });
    connect(C_PRECO, &QLineEdit::textEdited, this, [this](const QString &t) {
        CamposItem c = lerCampos();
        if (c.LBL_UNIDADE.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) != 0)
            return;
        // an emptied field reads as 0; it is not rewritten under the operator's typing
        m_entrada->precoDigitado(c, t);
        E_QUANT->setText(c.E_QUANT);
    });
}

void TForm_vendaR::montarRodape(QWidget *pai)
{
    auto *g = new QGridLayout(pai);
    C_SUBTOTAL = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_SUBTOTAL"), true);
    ED_DESC = campo(pai, QStringLiteral("ED_DESC"));
    ED_DESC->setText(QStringLiteral("0"));
    ED_DESC->setAlignment(Qt::AlignRight);
    soNumeros(ED_DESC);
    CMB_DC = new QComboBox(pai);
    CMB_DC->setObjectName(QStringLiteral("CMB_DC"));
    CMB_DC->addItems({QStringLiteral("DESCONTO"), QStringLiteral("ACRÉSCIMO")});
    C_DESCONTO = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_DESCONTO"));
    mostrarValor(C_DESCONTO, {});
    C_TOTAL = qv::sales::closing::novoCampoValor(pai, QStringLiteral("C_TOTAL"), true);
    QFont ft = C_TOTAL->font();
    ft.setPointSize(ft.pointSize() + 6);
    ft.setBold(true);
    C_TOTAL->setFont(ft);
    auto *lista = new ListaPagamento(pai);
    ComboBox1 = lista;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(itensPagamento());
    ComboBox1->setMinimumWidth(170);
    Btn_confirmar = new QPushButton(QStringLiteral("Confirmar (F8)"), pai);
    Btn_confirmar->setObjectName(QStringLiteral("Btn_confirmar"));
    Btn_confirmar->setEnabled(false);
    Btn_confirmar->setMinimumHeight(36);
    ED_APOIOPAGARCOM = campo(pai, QStringLiteral("ED_APOIOPAGARCOM"));
    ED_APOIOPAGARCOM->setReadOnly(true);
    ED_APOIOPAGARCOM->setFrame(false);
    ED_APOIOPAGARCOM->setFocusPolicy(Qt::NoFocus);
    ED_APOIOPAGARCOM->hide();
    E_COD_VENDA = campo(pai, QStringLiteral("E_COD_VENDA"));
    E_COD_VENDA->hide();
    COD_CLI_DO_ROTATIVO = campo(pai, QStringLiteral("COD_CLI_DO_ROTATIVO"));
    COD_CLI_DO_ROTATIVO->hide();
    BTN_CLIVENDA = new QPushButton(QStringLiteral("Clientes"), pai);
    BTN_CLIVENDA->setObjectName(QStringLiteral("BTN_CLIVENDA"));
    BTN_CLIROTATIVO = new QPushButton(QStringLiteral("Cred. Rotativo"), pai);
    BTN_CLIROTATIVO->setObjectName(QStringLiteral("BTN_CLIROTATIVO"));
    BTN_CLICREDIARIO = new QPushButton(QStringLiteral("Crediário"), pai);
    BTN_CLICREDIARIO->setObjectName(QStringLiteral("BTN_CLICREDIARIO"));
    for (QPushButton *b : {BTN_CLIVENDA, BTN_CLIROTATIVO, BTN_CLICREDIARIO})
        b->setFocusPolicy(Qt::NoFocus);

    g->addWidget(rotulo(QStringLiteral("SUBTOTAL"), pai, true), 0, 0);
    g->addWidget(rotulo(QStringLiteral("%"), pai, true), 0, 1);
    g->addWidget(rotulo(QStringLiteral("DESC./ACRÉSC."), pai, true), 0, 2);
    g->addWidget(rotulo(QStringLiteral("VALOR"), pai, true), 0, 3);
    g->addWidget(rotulo(QStringLiteral("TOTAL"), pai, true), 0, 4);
    g->addWidget(rotulo(QStringLiteral("PAGAMENTO"), pai, true), 0, 5);
    g->addWidget(C_SUBTOTAL, 1, 0);
    g->addWidget(ED_DESC, 1, 1);
    g->addWidget(CMB_DC, 1, 2);
    g->addWidget(C_DESCONTO, 1, 3);
    g->addWidget(C_TOTAL, 1, 4);
    g->addWidget(ComboBox1, 1, 5);
    g->addWidget(Btn_confirmar, 1, 6);
    g->addWidget(ED_APOIOPAGARCOM, 2, 5);
    auto *clientes = new QHBoxLayout;
    clientes->addWidget(rotulo(QStringLiteral("Pesquisar cliente:"), pai));
    clientes->addWidget(BTN_CLIVENDA);
    clientes->addWidget(BTN_CLIROTATIVO);
    clientes->addWidget(BTN_CLICREDIARIO);
    clientes->addStretch(1);
    clientes->addWidget(rotulo(QStringLiteral("F4 Cancela  F5 Preço à Vista  F6 Consulta  F7 Produtos  "
                                              "F9 Entrega  F10 Pré-Venda  F11 Reimprimir  F12 Atacado  F2 Sair"),
                               pai));
    g->addLayout(clientes, 3, 0, 1, 7);
    ED_DESC->setFixedWidth(80);
    g->setColumnStretch(4, 1);

    connect(Btn_confirmar, &QPushButton::clicked, this, &TForm_vendaR::Btn_confirmarClick);
    lista->aoEscolherNaLista = [this](int i) { escolherPagamento(i); };
    connect(lista, &QComboBox::activated, lista, &ListaPagamento::escolhido);
    connect(ED_DESC, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_programa)
            return;
        m_desconto.editarPercentual(t);
        mostrarTotais();
    });
    connect(C_DESCONTO, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_programa)
            return;
        m_desconto.editarValor(t.trimmed().isEmpty() ? Decimal() : lerValor(t));
        m_programa = true;
        ED_DESC->setText(m_desconto.percentual);
        C_TOTAL->setText(qv::formatNumber(m_desconto.total()));
        m_programa = false;
    });
    connect(CMB_DC, &QComboBox::activated, this, [this](int i) {
        m_desconto.mudarTipo(i == 1);
        mostrarTotais();
        ED_DESC->setFocus();
    });
    connect(BTN_CLIVENDA, &QPushButton::clicked, this, [this] { m_g.pesquisarCliente(QStringLiteral("VENDARAPIDA")); });
    connect(BTN_CLIROTATIVO, &QPushButton::clicked, this,
            [this] { m_g.pesquisarCliente(QStringLiteral("VENDAROTATIVO")); });
    connect(BTN_CLICREDIARIO, &QPushButton::clicked, this,
            [this] { m_g.pesquisarCliente(QStringLiteral("VENDACREDIARIO")); });
}

void TForm_vendaR::montarPaineis()
{
    auto painel = [this](const char *nome, const QString &titulo) {
        auto *p = new QFrame(this);
        p->setObjectName(QString::fromLatin1(nome));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        auto *l = new QVBoxLayout(p);
        if (!titulo.isEmpty())
            l->addWidget(rotulo(titulo, p, true));
        p->hide();
        return p;
    };
    Panel_caixalivre = painel("Panel_caixalivre", {});
    auto *livre = rotulo(QStringLiteral("CAIXA LIVRE"), Panel_caixalivre, true);
    QFont f = livre->font();
    f.setPointSize(f.pointSize() + 20);
    livre->setFont(f);
    livre->setAlignment(Qt::AlignCenter);
    auto *dica = rotulo(QStringLiteral("Digite ou passe o código do produto para iniciar a venda"), Panel_caixalivre);
    dica->setAlignment(Qt::AlignCenter);
    Panel_caixalivre->layout()->addWidget(livre);
    Panel_caixalivre->layout()->addWidget(dica);
    Panel_caixalivre->setStyleSheet(QStringLiteral("QFrame#Panel_caixalivre { background: #f4f8ff; } "
                                                   "QLabel { color: #1c3f94; }"));
    Panel_caixalivre->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel_caixalivre->setGeometry(200, 306, 700, 170);

    panel_reimprimir = painel("panel_reimprimir", QStringLiteral("REIMPRIMIR COMPROVANTE"));
    Button11 = new QPushButton(QStringLiteral("&REIMPRIMIR"), panel_reimprimir);
    Button11->setObjectName(QStringLiteral("Button11"));
    Image3 = new QToolButton(panel_reimprimir);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setText(QStringLiteral("Fechar"));
    panel_reimprimir->layout()->addWidget(Button11);
    panel_reimprimir->layout()->addWidget(Image3);
    connect(Button11, &QPushButton::clicked, this, &TForm_vendaR::Button11Click);
    connect(Image3, &QToolButton::clicked, panel_reimprimir, &QWidget::hide);

    Panel_ProdServ = painel("Panel_ProdServ", QStringLiteral("ORDEM DE SERVIÇO"));
    CURR_TOTALPROD = qv::sales::closing::novoCampoValor(Panel_ProdServ, QStringLiteral("CURR_TOTALPROD"), true);
    CURR_TOTALSERV = qv::sales::closing::novoCampoValor(Panel_ProdServ, QStringLiteral("CURR_TOTALSERV"), true);
    Panel_ProdServ->layout()->addWidget(rotulo(QStringLiteral("Total em Produtos"), Panel_ProdServ));
    Panel_ProdServ->layout()->addWidget(CURR_TOTALPROD);
    Panel_ProdServ->layout()->addWidget(rotulo(QStringLiteral("Total em Serviços"), Panel_ProdServ));
    Panel_ProdServ->layout()->addWidget(CURR_TOTALSERV);

    Panel_concluirTroca = painel("Panel_concluirTroca", QStringLiteral("Processo de Troca"));
    Panel_concluirTroca->setStyleSheet(QStringLiteral("QFrame#Panel_concluirTroca { background: #ffff80; }"));
    Button20 = new QPushButton(QStringLiteral("CONCLUIR TROCA"), Panel_concluirTroca);
    Button20->setObjectName(QStringLiteral("Button20"));
    Button20->setToolTip(QStringLiteral("Para concluir a Troca, click aqui..."));
    Panel_concluirTroca->layout()->addWidget(Button20);
    connect(Button20, &QPushButton::clicked, this, [this] { m_g.concluirTroca(*this); });

    Panel_ApoioOutrasSaidas1 = painel("Panel_ApoioOutrasSaidas1", {});
    LBL_TituloOutrasSaidas = rotulo(QStringLiteral("TRANSFERIR PARA:"), Panel_ApoioOutrasSaidas1, true);
    LBL_ClienteOutrasSaidas = rotulo(QString(), Panel_ApoioOutrasSaidas1, true);
    LBL_ClienteOutrasSaidas->setObjectName(QStringLiteral("LBL_ClienteOutrasSaidas"));
    Panel_ApoioOutrasSaidas1->layout()->addWidget(LBL_TituloOutrasSaidas);
    Panel_ApoioOutrasSaidas1->layout()->addWidget(LBL_ClienteOutrasSaidas);

    Panel_foto = painel("Panel_foto", {});
    Img_foto = new QLabel(Panel_foto);
    Img_foto->setObjectName(QStringLiteral("Img_foto"));
    Img_foto->setAlignment(Qt::AlignCenter);
    Img_foto->setFixedSize(200, 200);
    Panel_foto->layout()->addWidget(Img_foto);
    Timer_foto = new QTimer(this);
    Timer_foto->setSingleShot(true);
    Timer_foto->setInterval(2000);
    connect(Timer_foto, &QTimer::timeout, Panel_foto, &QWidget::hide);
}

// ---------------------------------------------------------------------------------------------
// showing

void TForm_vendaR::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_fechando = false;
    if (!m_preparada)
        prepararExibicao();
    if (!m_ativada) {
        m_ativada = true;
        QTimer::singleShot(0, this, [this] { primeiraAtivacao(); });
    }
}

void TForm_vendaR::prepararExibicao()
{
    m_preparada = true;
    // the shop's background picture, when there is one
    const QString fundo = qv::dataPath(QStringLiteral("img_fundo.jpg"));
    if (QFileInfo(fundo).isFile()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(QPixmap(fundo)));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    UpDown1->setValue(m_form1.ModoCodigo == 1 ? 1 : 2);
    mudarModoCodigo(UpDown1->value());
    TituloJanela = windowTitle();
    m_form1.VendaConsultada = 0;
    m_entrada->reiniciar();
    Panel_foto->move(887, 237);
    m_rascunho.fechar();
    m_dm.CDS_VENDASR.setCommandText(kLinhasVazias);
    // the operator's rights for this window
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        qv::db::Query q(tr, QStringLiteral("select CODIGO, PASS_LIMETE_DESC, PERM_ALT_VEND, LIMITE_DESC, "
                                           "PERM_EXC_TROCAR,PERM_EXC_VEDIT from OPERADOR WHERE CODIGO=:COD_OPERADOR"));
        q.bind(QStringLiteral("COD_OPERADOR"), m_form1.operador.CodOperador);
        q.execute();
        if (q.next()) {
            PERM_ALT_VEND = q.value(QStringLiteral("PERM_ALT_VEND")).toInt();
            PERM_EXC_TROCAR = q.value(QStringLiteral("PERM_EXC_TROCAR")).toInt();
            PERM_EXC_VEDIT = q.value(QStringLiteral("PERM_EXC_VEDIT")).toInt();
        }
        tr.commit();
    } catch (const std::exception &ex) {
        qv::Messages::error(QString::fromUtf8(ex.what()), this);
    }
    ComboBox1->setCurrentIndex(0);
    PerguntaExclusao = kPerguntaExclusao;
    ED_APOIOPAGARCOM->hide();
    mostrarTotais();
    E_CODPROD->setFocus();
}

void TForm_vendaR::primeiraAtivacao()
{
    const QString modo = m_form1.ModoOutrasSaidas;
    if (modo == kModoTransf || modo == kModoDevol) {
        // the item comes only with a confirmed destination: without one nothing can be
        // booked with no payment
        if (m_g.destinoOutrasSaidas(*this)) {
            if (ComboBox1->findText(kItemNaoInformar) < 0)
                ComboBox1->addItem(kItemNaoInformar);
            ComboBox1->setCurrentIndex(ComboBox1->findText(kItemNaoInformar));
        }
    }
    if (m_form1.ConverterOrcamento == 1 && m_g.orcamento) {
        m_ocupado = true;
        m_entrada->situacao = {};
        atualizarSituacao();
        converterOrcamento(*m_g.orcamento, *m_entrada, m_desconto);
        m_codCliente = m_g.orcamento->codigoCliente();
        m_nomeCliente = m_g.orcamento->nomeCliente().trimmed();
        m_ocupado = false;
        // the quote is converted once, however often the window is activated again
        m_g.orcamento.reset();
        const DescontoAcrescimo desconto = m_desconto;
        if (m_rascunho.aberta())
            aposInclusao();
        m_desconto = desconto;
        m_programa = true;
        ED_DESC->setText(m_desconto.percentual);
        m_programa = false;
        mostrarTotais();
        for (QLineEdit *e : {E_CODPROD, Edit2, E_QUANT})
            e->clear();
        mostrarValor(C_PRECO, {});
    }
}

void TForm_vendaR::mudarModoCodigo(int posicao)
{
    const bool barra = posicao == 1;
    m_form1.ModoCodigo = barra ? 1 : 2;
    QList<qv::db::ModelColumn> cols;
    qv::db::ModelColumn c1;
    c1.field = barra ? QStringLiteral("CODBARRA_VD") : QStringLiteral("CODPROD_VD");
    c1.title = barra ? QStringLiteral("CÓD.BARRA") : QStringLiteral("CÓDIGO");
    c1.editable = false;
    cols << c1;
    auto col = [&](const char *f, const QString &t, const QString &fmt = {}) {
        qv::db::ModelColumn c;
        c.field = QString::fromLatin1(f);
        c.title = t;
        c.format = fmt;
        c.editable = false;
        cols << c;
    };
    col("NOMEPROD_VD", QStringLiteral("DESCRIÇÃO"));
    col("QT_VD", QStringLiteral("QT"), QStringLiteral("#,##0.###"));
    col("VLR_VD", QStringLiteral("VLR. UNIT"), QStringLiteral("#,##0.00"));
    col("TOTAL_VD", QStringLiteral("TOTAL"), QStringLiteral("#,##0.00"));
    m_modelo->setColumns(cols);
    if (DBGrid1 && DBGrid1->model()) {
        DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        QFont f = DBGrid1->font();
        f.setBold(!barra);
        DBGrid1->setFont(f);
    }
}

// ---------------------------------------------------------------------------------------------
// item entry

CamposItem TForm_vendaR::lerCampos() const
{
    CamposItem c;
    c.E_CODPROD = E_CODPROD->text();
    c.Edit2 = Edit2->text();
    c.E_QUANT = E_QUANT->text();
    c.C_PRECO = lerValor(C_PRECO);
    c.LBL_SALDO = LBL_SALDO->text();
    c.LBL_UNIDADE = LBL_UNIDADE->text();
    c.LBL_PCVENDA_PESQ = LBL_PCVENDA_PESQ->text();
    return c;
}

void TForm_vendaR::mostrarCampos(const CamposItem &c)
{
    E_CODPROD->setText(c.E_CODPROD);
    Edit2->setText(c.Edit2);
    E_QUANT->setText(c.E_QUANT);
    mostrarValor(C_PRECO, c.C_PRECO);
    LBL_SALDO->setText(c.LBL_SALDO);
    LBL_UNIDADE->setText(c.LBL_UNIDADE);
    LBL_PCVENDA_PESQ->setText(c.LBL_PCVENDA_PESQ);
    C_PRECO->setStyleSheet(c.precoVermelho ? QStringLiteral("color: #d00000") : QString());
    if (c.precoSomenteLeitura) {
        C_PRECO->setReadOnly(*c.precoSomenteLeitura);
        C_PRECO->setStyleSheet(C_PRECO->styleSheet() + (*c.precoSomenteLeitura
                                                             ? QStringLiteral("; background: #eeeeee")
                                                             : QStringLiteral("; background: white")));
    }
    if (!c.foto.isEmpty()) {
        QPixmap px(c.foto);
        Img_foto->setPixmap(px.scaled(Img_foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        Panel_foto->move(887, 237);
        Panel_foto->adjustSize();
        Panel_foto->show();
        Panel_foto->raise();
    }
    if (!c.foco.isEmpty())
        focar(c.foco);
}

void TForm_vendaR::atualizarSituacao()
{
    SituacaoJanela &s = m_entrada->situacao;
    s.atacado = LBL_ATACADO->isVisibleTo(this);
    s.permAltVend = PERM_ALT_VEND == 1 || m_form1.operador.AutTempAltVenda == 1;
    s.vendaConsultada = m_form1.VendaConsultada == 1;
    s.confirmarHabilitado = Btn_confirmar->isEnabled();
    s.troca = Troca == 1;
    s.painelConcluirTroca = Panel_concluirTroca->isVisibleTo(this);
}

void TForm_vendaR::E_CODPRODExit()
{
    Panel_foto->hide();
    if (E_CODPROD->text().trimmed().isEmpty())
        return;
    atualizarSituacao();
    CamposItem c = lerCampos();
    m_ocupado = true;
    const int antes = m_rascunho.aberta() ? int(m_rascunho.linhas().size()) : 0;
    const bool achou = m_entrada->sairDoCodigo(c);
    m_ocupado = false;
    mostrarCampos(c);
    if (achou)
        Panel_caixalivre->hide();
    const int depois = m_rascunho.aberta() ? int(m_rascunho.linhas().size()) : 0;
    if (depois > antes)
        aposInclusao();
}

bool TForm_vendaR::E_QUANTExit()
{
    CamposItem c = lerCampos();
    m_ocupado = true;
    const bool ok = m_entrada->sairDaQuantidade(c);
    m_ocupado = false;
    m_quantidadeRecusada = !ok;
    if (!ok)
        focar(c.foco);
    return ok;
}

void TForm_vendaR::BitBtn2Click()
{
    if (m_quantidadeRecusada) {
        // the click that left the quantity was answered No: the quantity is typed again
        m_quantidadeRecusada = false;
        return;
    }
    atualizarSituacao();
    CamposItem c = lerCampos();
    m_ocupado = true;
    const bool ok = m_entrada->incluir(c);
    m_ocupado = false;
    mostrarCampos(c);
    if (ok)
        aposInclusao();
}

void TForm_vendaR::aposInclusao()
{
    // the lines decide the totals; a new line drops any discount or surcharge
    m_desconto.zerar(m_entrada->subtotal());
    m_programa = true;
    ED_DESC->setText(QStringLiteral("0"));
    m_programa = false;
    mostrarTotais();
    const MestreVenda m = m_rascunho.mestre();
    E_COD_VENDA->setText(QString::number(m.AUTOCOD_VEN));
    setWindowTitle(Troca == 1 ? tituloTroca(TituloJanela, TrocaNumPedido) : tituloPedido(TituloJanela, m.AUTOCOD_VEN));
    Btn_confirmar->setEnabled(true);
    if (!ComboBox1->isEnabled() && Troca == 0)
        ComboBox1->setEnabled(true);
    Panel_caixalivre->hide();
    LBL_UNIDADE->setText(QStringLiteral("..."));
    LBL_SALDO->clear();
    if (Panel_foto->isVisible())
        Timer_foto->start();
    DBGrid1->scrollToBottom();
    E_CODPROD->setFocus();
}

void TForm_vendaR::mostrarTotais()
{
    m_programa = true;
    mostrarValor(C_SUBTOTAL, m_desconto.subtotal);
    mostrarValor(C_DESCONTO, m_desconto.valor);
    mostrarValor(C_TOTAL, m_desconto.total());
    if (ED_DESC->text() != m_desconto.percentual && !ED_DESC->hasFocus())
        ED_DESC->setText(m_desconto.percentual);
    CMB_DC->setCurrentIndex(m_desconto.acrescimo ? 1 : 0);
    m_programa = false;
}

void TForm_vendaR::pesquisarProduto()
{
    m_g.pesquisarProduto([this](const QString &codigo) {
        E_CODPROD->setText(codigo);
        E_CODPRODExit();
    });
}

// ---------------------------------------------------------------------------------------------
// confirmation

void TForm_vendaR::Btn_confirmarClick()
{
    EntradaConfirmacao e;
    e.vendaConsultada = m_form1.VendaConsultada == 1;
    e.percentual = ED_DESC->text();
    e.limiteOperador = m_form1.operador.LimiteDescOperador;
    e.limiteAutorizacao = m_form1.operador.AutTempLimiteDesc;
    e.total = lerValor(C_TOTAL);
    e.item = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    e.troca = Troca == 1;
    e.apoioPagarCom = ED_APOIOPAGARCOM->text();
    e.statusMestre = m_rascunho.aberta() ? m_rascunho.mestre().STATUS_VEN : QString();
    e.modoOutrasSaidas = m_form1.ModoOutrasSaidas;
    if (posicaoDoItem(e.item) == kPosVale)
        e.permVale = m_form1.operador.AutTempVale == 1 ||
                     qv::mainwindow::VerificaPermissao(m_dm.CONEX, QStringLiteral("PERM_VALE"),
                                                       m_form1.operador.CodOperador);
    const DecisaoConfirmacao d = decidirConfirmacao(e);
    if (d.percentualEmBranco && !e.vendaConsultada)
        ED_DESC->setText(QStringLiteral("0"));
    switch (d.destino) {
    case DestinoConfirmacao::Nada:
        return;
    case DestinoConfirmacao::Recusa:
        if (d.tipo == TipoMensagem::Aviso)
            qv::Messages::warning(d.mensagem, this, d.titulo);
        else if (d.tipo == TipoMensagem::Erro)
            qv::Messages::error(d.mensagem, this, d.titulo);
        else
            qv::Messages::plain(d.mensagem, this);
        if (!d.foco.isEmpty())
            focar(d.foco);
        return;
    case DestinoConfirmacao::LiquidarTroca:
        m_g.liquidarTroca(*this);
        break;
    case DestinoConfirmacao::PreVenda:
        if (m_g.reservarPreVenda(*this))
            limparVenda();
        break;
    case DestinoConfirmacao::Transferencia:
    case DestinoConfirmacao::Devolucao:
        if (m_g.reservarOutrasSaidas(*this, d.destino == DestinoConfirmacao::Transferencia ? QStringLiteral("TRANSF")
                                                                                          : QStringLiteral("DEVOL")))
            aposOutrasSaidas();
        break;
    case DestinoConfirmacao::Fechamento:
        m_form1.TipoVenda = QStringLiteral("Produtos");
        m_form1.VendaPDV.clear();
        m_g.fechamento(*this);
        break;
    }
    m_desconto.acrescimo = false;
    CMB_DC->setCurrentIndex(0);
}

void TForm_vendaR::escolherPagamento(int indice)
{
    if (indice < 0)
        return;
    const QString item = ComboBox1->itemText(indice);
    if (ED_APOIOPAGARCOM->text() == QLatin1String("PRE-VENDA"))
        ED_APOIOPAGARCOM->setText(item.mid(2));
    switch (escolherItem(item, m_form1.ModoOutrasSaidas)) {
    case EscolhaItem::RecusarNaoInformar:
        ComboBox1->setCurrentIndex(-1);
        qv::Messages::error(kMsgNaoInformarForaDoModo, this);
        return;
    case EscolhaItem::Aguardar:
        return;
    case EscolhaItem::Confirmar:
        Btn_confirmarClick();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// ChamadorFechamento

Decimal TForm_vendaR::subtotal() const { return lerValor(C_SUBTOTAL); }
Decimal TForm_vendaR::valorDesconto() const { return m_desconto.valorAssinado(); }
QString TForm_vendaR::percDesconto() const
{
    DescontoAcrescimo d = m_desconto;
    d.percentual = ED_DESC->text();
    return d.percentualAssinado();
}
QString TForm_vendaR::numVenda() const { return E_COD_VENDA->text(); }
Decimal TForm_vendaR::totalVenda() const { return lerValor(C_TOTAL); }
QString TForm_vendaR::formaPagtoItem() const
{
    return ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
}

void TForm_vendaR::definirTotalDaTroca(Decimal total) { mostrarValor(C_TOTAL, total); }

QString TForm_vendaR::codigoCliente() const
{
    if (m_codCliente != 0)
        return QString::number(m_codCliente);
    return m_nomeCliente.isEmpty() ? QString() : QStringLiteral("0");   // a walk-in customer's name
}

void TForm_vendaR::reiniciarAposSucesso()
{
    Panel_caixalivre->show();
    Troca = 0;
    ValorTrocado = {};
    ED_APOIOPAGARCOM->clear();
    ED_APOIOPAGARCOM->hide();
    limparVenda();
    // the sale has ended: the mode of the outputs and the quote end with it
    m_form1.ConverterOrcamento = 0;
    m_form1.TipoVenda.clear();
}

void TForm_vendaR::atualizarTotais()
{
    m_desconto.subtotal = m_dm.subTotalVenda();
    m_desconto.editarPercentual(m_desconto.percentual);
    mostrarTotais();
}

void TForm_vendaR::limparVenda()
{
    m_codCliente = 0;
    m_nomeCliente.clear();
    m_rascunho.fechar();
    m_dm.CDS_VENDASR.setCommandText(kLinhasVazias);
    setWindowTitle(TituloJanela.isEmpty() ? kTituloJanela : TituloJanela);
    m_desconto = DescontoAcrescimo{};
    m_programa = true;
    ED_DESC->setText(QStringLiteral("0"));
    m_programa = false;
    mostrarTotais();
    E_COD_VENDA->clear();
    ComboBox1->setEnabled(true);
    ComboBox1->setCurrentIndex(0);
    Btn_confirmar->setEnabled(false);
    E_CODPROD->setFocus();
}

void TForm_vendaR::aposOutrasSaidas()
{
    limparVenda();
    Panel_ApoioOutrasSaidas1->hide();
    const int i = ComboBox1->findText(kItemNaoInformar);
    if (i >= 0)
        ComboBox1->removeItem(i);
    CodClienteOutrasSaidas = 0;
    Panel_caixalivre->show();
}

void TForm_vendaR::definirDestinoOutrasSaidas(int codCliente, const QString &nome)
{
    CodClienteOutrasSaidas = codCliente;
    LBL_TituloOutrasSaidas->setText(m_form1.ModoOutrasSaidas == kModoDevol ? QStringLiteral("DEVOLVER PARA:")
                                                                           : QStringLiteral("TRANSFERIR PARA:"));
    LBL_ClienteOutrasSaidas->setText(nome);
    Panel_ApoioOutrasSaidas1->move(10, 120);
    Panel_ApoioOutrasSaidas1->adjustSize();
    Panel_ApoioOutrasSaidas1->show();
    Panel_ApoioOutrasSaidas1->raise();
}

bool TForm_vendaR::carregarVenda(int autocodVen)
{
    if (!m_rascunho.carregar(autocodVen))
        return false;
    const MestreVenda m = m_rascunho.mestre();
    m_desconto = DescontoAcrescimo{};
    m_desconto.subtotal = m_dm.subTotalVenda();
    m_desconto.valor = m.VLR_DES_VEN.abs();
    m_desconto.acrescimo = m.VLR_DES_VEN < Decimal();
    m_desconto.percentual = textoPercentual(m.IND_DESC_VEN.abs());
    m_programa = true;
    ED_DESC->setText(m_desconto.percentual);
    m_programa = false;
    mostrarTotais();
    mostrarValor(C_TOTAL, m.VLR_TOTAL_VEN);
    E_COD_VENDA->setText(QString::number(m.AUTOCOD_VEN));
    COD_CLI_DO_ROTATIVO->setText(QString::number(m.CODCLI_VEN));
    m_codCliente = m.CODCLI_VEN;
    m_nomeCliente = (m.CODCLI_VEN != 0 ? m.NOME_CLI : m.CLIENTE_AVULSO_VEN).trimmed();
    const bool preVenda = m.STATUS_VEN == QLatin1String("PRE-VENDA");
    ED_APOIOPAGARCOM->setText(preVenda ? QStringLiteral("PRE-VENDA") : m.MEIO_PAGTO_VEN);
    ED_APOIOPAGARCOM->show();
    if (m.TIPO_VEN.compare(QLatin1String("PRODUTOS"), Qt::CaseInsensitive) != 0 && !m.TIPO_VEN.isEmpty())
        m_form1.TipoVenda = m.TIPO_VEN;
    Panel_ProdServ->setVisible(m.TOTAL_SERV > Decimal());
    setWindowTitle(tituloPedido(TituloJanela, m.AUTOCOD_VEN));
    m_form1.VendaConsultada = preVenda ? 0 : 1;
    Btn_confirmar->setEnabled(preVenda);
    ComboBox1->setEnabled(preVenda);
    Panel_caixalivre->hide();
    return true;
}

// ---------------------------------------------------------------------------------------------
// keys and their commands

void TForm_vendaR::cancelarVenda()
{
    if (!temLinhas() || m_form1.VendaConsultada != 0)
        return;
    if (!qv::Messages::ask(kMsgCancelarVenda, this, true))
        return;
    if (!podeDescartar(PERM_EXC_VEDIT == 1, m_form1.operador.AutorizacaoTemp == 1)) {
        qv::Messages::error(kMsgSemPermissaoCancelar, this);
        return;
    }
    const QString cod = E_COD_VENDA->text();
    limparVenda();
    Panel_caixalivre->show();
    if (m_form1.cfg.CfgMon == 1)
        m_dm.GravarMonit(logCancelamento(cod), m_form1.operador.CodOperador);
    // the sale has ended: the whole grant with it
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
}

void TForm_vendaR::alternarPrecoVista()
{
    m_form1.PrecoAVistaAtivo = m_form1.PrecoAVistaAtivo == 1 ? 0 : 1;
    if (m_form1.PrecoAVistaAtivo == 1) {
        LBL_PCVENDA_PESQ->setText(QStringLiteral("À VISTA"));
        qv::Messages::warning(kMsgPrecoVistaAtivado, this, QStringLiteral("Quorvel"));
    } else {
        LBL_PCVENDA_PESQ->setText(QStringLiteral("A PRAZO"));
        qv::Messages::warning(kMsgPrecoVistaDesativado, this, QStringLiteral("Quorvel"));
    }
}

void TForm_vendaR::alternarAtacado()
{
    const QString recusa = recusaAtacado(temLinhas(), E_CODPROD->text());
    if (recusa == kMsgAtacadoComLinhas) {
        qv::Messages::plain(recusa, this);
        return;
    }
    if (!recusa.isEmpty())
        qv::Messages::plain(recusa, this);
    else
        LBL_ATACADO->setVisible(!LBL_ATACADO->isVisibleTo(this));
    E_CODPROD->setFocus();
}

void TForm_vendaR::consultaVendas()
{
    if (emEdicao()) {
        qv::Messages::plain(kMsgConsultaComPedido, this);
        return;
    }
    m_form1.OrigemConsultaVendas = QStringLiteral("VENDA_BALCAO");
    m_g.consultaVendas(*this);
}

void TForm_vendaR::listaPreVendas()
{
    m_form1.VendaPDV.clear();
    m_g.listaPreVendas(*this);
}

void TForm_vendaR::enderecoEntrega()
{
    if (!m_rascunho.aberta()) {
        qv::Messages::plain(kMsgSemPedidoAtivo, this);
        return;
    }
    try {
        m_g.enderecoEntrega(*this);
    } catch (const std::exception &) {
        qv::Messages::plain(kMsgFalhaEntrega, this);
    }
}

void TForm_vendaR::mostrarReimpressao()
{
    panel_reimprimir->move(292, 224);
    panel_reimprimir->adjustSize();
    panel_reimprimir->show();
    panel_reimprimir->raise();
    Button11->setFocus();
}

void TForm_vendaR::Button11Click()
{
    if (Panel_ProdServ->isVisibleTo(this)) {
        qv::Messages::plain(kMsgReimpressaoOrdem, this);
        return;
    }
    E_CODPROD->setFocus();
    if (m_form1.VendaConsultada != 1) {
        qv::Messages::plain(kMsgSemConsulta, this);
        return;
    }
    m_g.reimprimir(*this);
}

void TForm_vendaR::autorizacaoSupervisor()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_g.abrirAcesso();
}

void TForm_vendaR::irParaFechamento()
{
    if (Panel_ProdServ->isVisibleTo(this) && ComboBox1->isEnabled())
        ComboBox1->setFocus();
    else
        ED_DESC->setFocus();
    for (QLineEdit *e : {E_CODPROD, Edit2, E_QUANT})
        e->clear();
    LBL_SALDO->clear();
    mostrarValor(C_PRECO, {});
}

void TForm_vendaR::verCadastroDoProduto()
{
    if (!qv::stock::picker::podeAcessarProdutos(m_form1)) {
        qv::Messages::warning(kMsgSemAcessoProdutos, this);
        return;
    }
    const int linha = m_modelo->currentRow();
    if (linha < 0)
        return;
    const auto linhas = m_rascunho.linhas();
    if (linha >= int(linhas.size()))
        return;
    m_g.cadastroDoProduto(linhas[size_t(linha)].CODPROD_VD);
}

void TForm_vendaR::verCadastroGeral() { m_g.cadastroGeral(); }

bool TForm_vendaR::temLinhas() const { return m_dm.CDS_VENDASR.isOpen() && m_dm.CDS_VENDASR.recordCount() > 0; }

bool TForm_vendaR::emEdicao() const
{
    const auto s = m_dm.CDS_VENDASMESTRE.state();
    return m_dm.CDS_VENDASMESTRE.isOpen() &&
           (s == qv::db::DatasetState::Insert || s == qv::db::DatasetState::Edit);
}

void TForm_vendaR::focar(const QString &nome)
{
    if (QWidget *w = findChild<QWidget *>(nome))
        w->setFocus();
}

bool TForm_vendaR::teclaDaJanela(QKeyEvent *k)
{
    const int t = k->key();
    const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
    bool tratada = false;
    switch (t) {
    case Qt::Key_F6: consultaVendas(); tratada = true; break;
    case Qt::Key_F5: alternarPrecoVista(); tratada = true; break;
    case Qt::Key_F1: m_g.abrirAjuda(); tratada = true; break;
    case Qt::Key_F7: {
        QWidget *foco = QApplication::focusWidget();
        const bool depoisConsulta = foco == Edit2 || foco == BitBtn2 || foco == DBGrid1;
        pesquisarProduto();
        if (depoisConsulta)
            consultaVendas();
        tratada = true;
        break;
    }
    default: break;
    }
    // Ctrl+F5: after the cash-price switch, the supervisor's approval; nothing more
    if (ctrl && t == Qt::Key_F5) {
        autorizacaoSupervisor();
        return true;
    }
    switch (t) {
    case Qt::Key_F10: listaPreVendas(); return true;
    case Qt::Key_F12: alternarAtacado(); return true;
    default: break;
    }
    if (ctrl && t == Qt::Key_F8) {
        m_g.calculadora();
        return true;
    }
    switch (t) {
    case Qt::Key_F4: cancelarVenda(); return true;
    case Qt::Key_Escape: irParaFechamento(); return true;
    case Qt::Key_F9: enderecoEntrega(); return true;
    case Qt::Key_F2: close(); return true;
    case Qt::Key_F8: Btn_confirmarClick(); return true;
    case Qt::Key_F11: mostrarReimpressao(); return true;
    default: break;
    }
    return tratada;
}

bool TForm_vendaR::teclaDoCampo(QObject *o, QKeyEvent *k)
{
    const int t = k->key();
    if (o == E_CODPROD && (k->text() == QLatin1String("v") || k->text() == QLatin1String("V"))) {
        pesquisarProduto();
        return true;
    }
    if (o == C_DESCONTO && t == Qt::Key_Escape) {
        ED_DESC->setFocus();
        return true;
    }
    if (o == DBGrid1 && t == Qt::Key_Delete && k->modifiers().testFlag(Qt::ControlModifier))
        return true;
    if (!ehEnter(t))
        return false;
    if (o == E_CODPROD) {
        focusNextChild();
        if (E_CODPROD->hasFocus() || !isVisible())
            E_CODPRODExit();
        return true;
    }
    if (o == E_QUANT) {
        if (!E_QUANTExit())
            return true;
        if (C_PRECO->isReadOnly())
            BitBtn2->setFocus();
        else
            C_PRECO->setFocus();
        return true;
    }
    if (o == C_PRECO) {
        BitBtn2->setFocus();
        return true;
    }
    if (o == BitBtn2) {
        BitBtn2Click();
        E_CODPROD->setFocus();
        return true;
    }
    if (o == ED_DESC) {
        C_DESCONTO->setFocus();
        return true;
    }
    if (o == C_DESCONTO) {
        if (ComboBox1->isEnabled())
            ComboBox1->setFocus();
        else if (Btn_confirmar->isEnabled())
            Btn_confirmar->setFocus();
        return true;
    }
    if (o == ComboBox1) {
        Btn_confirmar->setFocus();
        return true;
    }
    if (o == CMB_DC) {
        const QString p = ED_DESC->text().trimmed();
        if (!p.isEmpty() && p != QLatin1String("0"))
            C_DESCONTO->setFocus();
        else
            ED_DESC->setFocus();
        return true;
    }
    if (o == Btn_confirmar) {
        Btn_confirmarClick();
        return true;
    }
    return false;
}

bool TForm_vendaR::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // the window sees every key first
        if (teclaDaJanela(k))
            return true;
        return teclaDoCampo(o, k);
    }
    if (e->type() == QEvent::FocusOut && !m_ocupado) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        const bool saida = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
        if (o == E_CODPROD && saida)
            E_CODPRODExit();
        else if (o == E_QUANT && saida && reason != Qt::OtherFocusReason)
            E_QUANTExit();
        else if (o == ED_DESC && ED_DESC->text().trimmed().isEmpty()) {
            m_programa = true;
            ED_DESC->setText(QStringLiteral("0"));
            m_programa = false;
        }
    }
    if (e->type() == QEvent::FocusIn && o == ED_DESC && ED_DESC->text() == QLatin1String("0"))
        ED_DESC->clear();
    if (e->type() == QEvent::MouseButtonPress && (o == Panel_foto || o == Img_foto))
        Panel_foto->hide();
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// closing

bool TForm_vendaR::podeFechar()
{
    m_form1.ConverterOrcamento = 0;
    if (emEdicao()) {
        if (!qv::Messages::ask(kMsgFecharEmEdicao, this, true))
            return false;
        if (!podeDescartar(PERM_EXC_VEDIT == 1, m_form1.operador.AutorizacaoTemp == 1)) {
            qv::Messages::error(kMsgSemPermissaoCancelar, this);
            return false;
        }
    }
    if (Troca == 1 &&
        !qv::Messages::ask(kMsgFecharTroca, this, true, qv::Messages::kTitle, qv::MsgIcon::Error))
        return false;
    if (m_dm.CDS_VENDASMESTRE.isOpen() && m_dm.CDS_VENDASMESTRE.state() == qv::db::DatasetState::Insert &&
        m_form1.cfg.CfgMon == 1)
        m_dm.GravarMonit(logSaida(E_COD_VENDA->text()), m_form1.operador.CodOperador);
    if (m_form1.ModoOutrasSaidas == kModoTransf) {
        if (!qv::Messages::ask(kMsgFecharTransferencia, this, false, QStringLiteral("Quorvel")))
            return false;
        m_form1.ModoOutrasSaidas.clear();
    }
    Btn_confirmar->setEnabled(false);
    m_rascunho.fechar();
    m_dm.CDS_PAR_VENDAS.close();
    m_form1.TipoVenda.clear();
    m_form1.VendaConsultada = 0;
    if (m_seletor)
        m_seletor->chamadorFechou();
    else if (m_form1.ModoPesquisa == QLatin1String("VENDARAPIDA"))
        m_form1.ModoPesquisa.clear();
    return true;
}

void TForm_vendaR::reject()
{
    if (m_fechando) {
        QDialog::reject();
        return;
    }
    if (!podeFechar())
        return;
    m_fechando = true;
    QDialog::reject();
}

void TForm_vendaR::closeEvent(QCloseEvent *e)
{
    if (!m_fechando && !podeFechar()) {
        e->ignore();
        return;
    }
    m_fechando = true;
    QDialog::closeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// registration

GanchosBalcao &ganchosDoPrograma()
{
    static GanchosBalcao g;
    return g;
}

void registrarJanelasBalcao(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_vendaR"), [](qv::mainwindow::ContextoJanela &c) {
        GanchosBalcao g = ganchosDoPrograma();
        const QVariant o = c.extras.value(QStringLiteral("orcamento"));
        if (o.canConvert<FonteOrcamentoPtr>())
            g.orcamento = o.value<FonteOrcamentoPtr>();
        TForm_vendaR w(c.dm, c.estado, std::move(g), c.pai);
        w.Panel_caixalivre->show();
        w.exec();
    });
}

} // namespace qv::sales::counter
