#include "qv/customers/serviceorders/tform_ordem.h"
#include "tform_ordem_interno.h"

#include "qv/customers/serviceorders/impressaoordem.h"
#include "qv/customers/serviceorders/orderpayment.h"
#include "qv/customers/serviceorders/serviceorderdeletion.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/receipts/comprovante.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv::customers::serviceorders {

using qv::Decimal;
namespace ie = qv::sales::itementry;

namespace {

const QString kMsgAntesDeFechar = QStringLiteral(
    "Antes de Concluir o pagamento, click no botão SALVAR para confirmar os dados infomados");
const QString kMsgSemOrdemAberta = QStringLiteral("Você precisa está com uma ORDEM DE SERVIÇO ABERTA!");
const QString kMsgOrdemEmEdicao = QStringLiteral(
    "Você está com uma ORDEM DE SERVIÇO EM EDIÇÃO!\n\nSalve-a para depois gerar o CHECK LIST!");
const QString kMsgUsarOS = QStringLiteral(
    "Você precisa ativar a opção TRABALHAR COM ORDEM DE SERVIÇO para conseguir usar essa Parte do Programa. Saia e vá "
    "ao Menu CADASTRAR/EMPRESA e ative!");
const QString kMsgHoraInvalida = QStringLiteral("Data Inválida");
const QString kCinzaLeitura = QStringLiteral("background-color: #EFEFEF;");   // 15724782

QString dinheiro(Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }

QLineEdit *campo(QWidget *pai, const QString &nome, int largura = 0, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    e->setFocusPolicy(leitura ? Qt::ClickFocus : Qt::StrongFocus);
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setAutoDefault(false);
    b->setObjectName(nome);
    return b;
}

// A list of lines: one column per (title, width); `elastica` takes the width left. Rows are
// chosen whole and never edited in place.
QTableWidget *grade(QWidget *pai, const QString &nome, const std::vector<std::pair<QString, int>> &colunas, int elastica)
{
    auto *t = new QTableWidget(0, int(colunas.size()), pai);
    t->setObjectName(nome);
    QStringList titulos;
    for (const auto &[titulo, largura] : colunas) {
        t->setColumnWidth(int(titulos.size()), largura);
        titulos << titulo;
    }
    t->setHorizontalHeaderLabels(titulos);
    t->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(19);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

QTableWidgetItem *item(const QString &s, bool direita = false)
{
    auto *i = new QTableWidgetItem(s);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QLabel *rotulo(QWidget *pai, const QString &t) { return new QLabel(t, pai); }

void indisponivel(QWidget *pai) { qv::Messages::info(qv::mainwindow::kModuloIndisponivel, pai); }

// The order's values its receipt prints.
qv::sales::receipts::OrdemServico ordemDoComprovante(const ServiceOrderDraft &o, const QString &numeroDigitado)
{
    qv::sales::receipts::OrdemServico r;
    r.numero = o.registro.AUTOCOD;
    r.numeroDigitado = numeroDigitado;
    r.subtotalServ = o.descServicos.subtotal;
    r.totalServ = o.descServicos.total;
    r.produtos = linhasDaVenda(o);
    return r;
}

// What the sale-closing window and the receipts read from the order window.
class ChamadorOrdem : public qv::sales::ChamadorFechamento
{
public:
    explicit ChamadorOrdem(TForm_ordem &w) : m_w(w) {}
    QString tipoVenda() const override { return m_w.estado().TipoVenda; }
    qv::Decimal subtotal() const override
    {
        return tipoVenda() == QStringLiteral("Serviços") ? o().descServicos.subtotal : o().descProdutos.subtotal;
    }
    qv::Decimal valorDesconto() const override { return o().descProdutos.valor; }
    QString percDesconto() const override { return o().descProdutos.percentual; }
    qv::Decimal valorDescServ() const override { return o().descServicos.valor; }
    QString percDescServ() const override { return o().descServicos.percentual; }
    qv::Decimal subtotalServ() const override { return o().descServicos.subtotal; }
    QString numVenda() const override { return o().numeroVenda > 0 ? QString::number(o().numeroVenda) : QString(); }
    qv::Decimal totalVenda() const override { return o().descProdutos.total + o().descServicos.total; }
    QString formaPagtoItem() const override { return m_w.CMB_PAGTO->currentText(); }
    QString codigoCliente() const override { return m_w.DBEdit2->text().trimmed(); }
    QString nomeCliente() const override { return m_w.ED_NOMECLI->text().trimmed(); }
    bool emTroca() const override { return m_w.ModoTroca == 1; }
    qv::Decimal valorTrocado() const override { return m_w.ValorTrocado; }
    QString trocaCodCliente() const override { return m_w.TrocaCodCli; }
    QString trocaNomeCliente() const override { return m_w.TrocaNomeCli; }
    QString trocaNumPedido() const override { return m_w.TrocaPedido; }
    QString trocaCodVendedor() const override { return m_w.TrocaCodVendedor; }
    QString trocaMeioPagto() const override { return m_w.TrocaMeioPagto; }
    void reiniciarAposSucesso() override { m_w.estadoPago(); }

private:
    const ServiceOrderDraft &o() const { return m_w.ordem(); }
    TForm_ordem &m_w;
};

} // namespace

bool contextoFechamentoOrdem(TForm_ordem &o, qv::sales::SaleDraft &venda, qv::sales::closing::ContextoFechamento &ctx)
{
    if (!venda.carregar(o.ordem().numeroVenda))
        return false;
    ctx.rascunho = &venda;
    ctx.ordemServico = ordemDoComprovante(o.ordem(), o.DBEdit1->text());
    return true;
}

GanchosOrdem &ganchosPadraoOrdem()
{
    static GanchosOrdem g;
    return g;
}

TForm_ordem::TForm_ordem(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosOrdem ganchos,
                         QWidget *parent)
    : QDialog(parent), m_dm(dm), m_form1(estado), m_g(std::move(ganchos)), m_entrada(dm.CONEX)
{
    setObjectName(QStringLiteral("TForm_ordem"));
    setWindowTitle(QStringLiteral("QUORVEL - ORDEM DE SERVIÇO"));
    montar();
    resize(1340, 715);
    ligarGanchos();
    m_programa = true;
    Limpar();
    m_programa = false;
    ativa_btn(0);
    habilitarOrdem(false);
}

TForm_ordem::~TForm_ordem() = default;

void TForm_ordem::ligarGanchos()
{
    const GanchosOrdem &p = ganchosPadraoOrdem();
    auto tomar = [](auto &meu, const auto &padrao) {
        if (!meu)
            meu = padrao;
    };
    tomar(m_g.pesquisarCliente, p.pesquisarCliente);
    tomar(m_g.pesquisarProduto, p.pesquisarProduto);
    tomar(m_g.pesquisarServico, p.pesquisarServico);
    tomar(m_g.grade, p.grade);
    tomar(m_g.abrirAcesso, p.abrirAcesso);
    tomar(m_g.abrirAjuda, p.abrirAjuda);
    tomar(m_g.abrirGarantias, p.abrirGarantias);
    tomar(m_g.localizar, p.localizar);
    tomar(m_g.checklist, p.checklist);
    tomar(m_g.imprimir, p.imprimir);
    tomar(m_g.fecharVenda, p.fecharVenda);
    tomar(m_g.reimprimir, p.reimprimir);
    tomar(m_g.mostrarAcerto, p.mostrarAcerto);

    if (!m_g.pesquisarCliente)
        m_g.pesquisarCliente = [](ReceberCodigo receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("ORDEMSERVICO"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
    if (!m_g.pesquisarProduto)
        m_g.pesquisarProduto = [this](ReceberCodigo receber) {
            if (!m_seletor)
                m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_form1,
                                                                                 QStringLiteral("PRODUTOS_ORDEM"), this);
            m_seletor->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigoTexto); });
        };
    if (!m_g.pesquisarServico)
        m_g.pesquisarServico = [this](ReceberCodigo receber) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("PesquisaServicoOrdem"), m_dm,
                                             m_form1, this, {}};
            c.extras.insert(QStringLiteral("tag"), 0);
            c.extras.insert(QStringLiteral("aoEscolher"),
                            QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                [receber](int codigo, const QString &) { receber(QString::number(codigo)); })));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.grade)
        m_g.grade = [this](int codprod, const QString &quant) {
            return qv::stock::picker::distribuirGrade(m_dm.CONEX, codprod, quant, {QString(), m_form1.cfg.CfgEstZero, true},
                                                      this);
        };
    if (!m_g.abrirAcesso)
        m_g.abrirAcesso = [this] { return qv::login::abrirFormAcesso(m_dm, m_form1.operador, m_form1.cfg.CfgMon, this); };
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    if (!m_g.abrirGarantias)
        m_g.abrirGarantias = [this](TForm_ordem &) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_garantia"), QStringLiteral("Image6Click"), m_dm, m_form1,
                                             this, {}};
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.localizar)
        m_g.localizar = [this](TForm_ordem &o) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("LocalizarOrdem"), m_dm, m_form1,
                                             this, {}};
            c.extras.insert(QStringLiteral("aoEscolher"),
                            QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                [&o](int codigo, const QString &) { o.mostrarOrdem(codigo); })));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.checklist)
        m_g.checklist = [this](TForm_ordem &) { indisponivel(this); };
    if (!m_g.imprimir)
        m_g.imprimir = [](TForm_ordem &o, int qual) { qual == 0 ? imprimirAbertura(o) : imprimirConclusao(o); };
    if (!m_g.fecharVenda)
        m_g.fecharVenda = [this](TForm_ordem &o, qv::sales::ChamadorFechamento &c) {
            // the order's sale and its lines in the data module, as the closing reads them
            qv::sales::SaleDraft venda(m_dm);
            qv::sales::closing::ContextoFechamento ctx;
            if (!contextoFechamentoOrdem(o, venda, ctx))
                return false;
            return qv::sales::closing::abrirFechamentoVenda(m_dm, m_form1, c, this, ctx);
        };
    if (!m_g.reimprimir)
        m_g.reimprimir = [this](TForm_ordem &o, qv::sales::ChamadorFechamento &c) {
            qv::sales::SaleDraft venda(m_dm);
            if (!venda.carregar(o.ordem().numeroVenda))
                return false;
            const auto ordem = ordemDoComprovante(o.ordem(), DBEdit1->text());
            return qv::sales::receipts::reimprimirComprovante(m_dm, m_form1, c, qv::sales::receipts::Origem::ReimpressaoOrdem,
                                                               &ordem);
        };
}

// ---- layout -------------------------------------------------------------------------------------

void TForm_ordem::montar()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);

    // toolbar
    auto *bts = new QHBoxLayout;
    btn_novo = botao(this, QStringLiteral("btn_novo"), QStringLiteral("&NOVO (F4)"));
    BTN_SALVAR = botao(this, QStringLiteral("BTN_SALVAR"), QStringLiteral("&SALVAR (F5)"));
    BTN_EXCLUIR = botao(this, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    BTN_LOCALIZAR = botao(this, QStringLiteral("BTN_LOCALIZAR"), QStringLiteral("LOCALIZAR (F6)"));
    btn_cancelar = botao(this, QStringLiteral("btn_cancelar"), QStringLiteral("&CANCELAR"));
    BTN_IMPRIMIR = botao(this, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("IMPRIMIR ORDEM"));
    BTN_CHECKLIST = botao(this, QStringLiteral("BTN_CHECKLIST"), QStringLiteral("CHECK LIST (F3)"));
    for (QPushButton *b : {btn_novo, BTN_SALVAR, BTN_EXCLUIR, BTN_LOCALIZAR, btn_cancelar, BTN_IMPRIMIR, BTN_CHECKLIST})
        bts->addWidget(b);
    bts->addStretch();
    LBL_ServMaisProduto = new QLabel(this);
    LBL_ServMaisProduto->setObjectName(QStringLiteral("LBL_ServMaisProduto"));
    QFont grande = LBL_ServMaisProduto->font();
    grande.setPointSize(grande.pointSize() + 5);
    grande.setBold(true);
    LBL_ServMaisProduto->setFont(grande);
    LBL_ServMaisProduto->setStyleSheet(QStringLiteral("color: #000080;"));
    bts->addWidget(rotulo(this, QStringLiteral("TOTAL GERAL:")));
    bts->addWidget(LBL_ServMaisProduto);
    raiz->addLayout(bts);

    // the order's record
    auto *cab = new QGridLayout;
    cab->setHorizontalSpacing(5);
    cab->setVerticalSpacing(1);
    DBEdit1 = campo(this, QStringLiteral("DBEdit1"), 70, true);
    DATA_ABR = new QDateEdit(this);
    DATA_ABR->setObjectName(QStringLiteral("DATA_ABR"));
    DATA_ABR->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DATA_ABR->setCalendarPopup(true);
    DATA_ABR->setFixedWidth(110);
    Mask_hora = campo(this, QStringLiteral("Mask_hora"), 55);
    Mask_hora->setInputMask(QStringLiteral("99:99;_"));
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(tiposOrdem());
    DB_ID_ORDEM = campo(this, QStringLiteral("DB_ID_ORDEM"));
    DB_ID_ORDEM->setMaxLength(25);
    LBL_PEDIDO = rotulo(this, QStringLiteral("Pedido Venda:"));
    E_COD_VENDA = campo(this, QStringLiteral("E_COD_VENDA"), 80, true);
    DBEdit2 = campo(this, QStringLiteral("DBEdit2"), 70);
    IMG_CLIENTE = botao(this, QStringLiteral("IMG_CLIENTE"), QStringLiteral("..."));
    IMG_CLIENTE->setToolTip(QStringLiteral("Pesquisar Cliente (F7)"));
    IMG_CLIENTE->setFixedWidth(28);
    ED_NOMECLI = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("ED_NOMECLI")));
    ED_NOMECLI->setMaxLength(60);
    DB_CONTATO = campo(this, QStringLiteral("DB_CONTATO"), 130);
    DB_CONTATO->setMaxLength(30);
    DBEdit4 = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("DBEdit4")));
    DBEdit4->setMaxLength(100);
    DBC_MARCA = new QComboBox(this);
    DBC_MARCA->setObjectName(QStringLiteral("DBC_MARCA"));
    DBC_MARCA->setMinimumWidth(170);
    DBEdit3 = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("DBEdit3"), 120));
    DBEdit3->setMaxLength(15);
    DBEdit5 = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("DBEdit5")));
    DBEdit5->setMaxLength(100);
    DBC_VISITA = new QComboBox(this);
    DBC_VISITA->setObjectName(QStringLiteral("DBC_VISITA"));
    DBC_VISITA->addItems(visitas());
    DBC_VISITA->setMinimumWidth(170);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo2 = new QPlainTextEdit(this);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    for (QPlainTextEdit *m : {DBMemo1, DBMemo2}) {
        m->setFixedHeight(46);
        m->setTabChangesFocus(true);
    }
    int c = 0;
    auto par = [&](const QString &r, QWidget *w, int linha, int col, int span = 1) {
        cab->addWidget(rotulo(this, r), linha, col, 1, span);
        cab->addWidget(w, linha + 1, col, 1, span);
    };
    par(QStringLiteral("Nº Ordem"), DBEdit1, 0, c++);
    par(QStringLiteral("Data Abertura"), DATA_ABR, 0, c++);
    par(QStringLiteral("Hora"), Mask_hora, 0, c++);
    par(QStringLiteral("TIPO (Objetivo)"), DBComboBox1, 0, c++);
    par(QStringLiteral("ID"), DB_ID_ORDEM, 0, c++);
    cab->addWidget(LBL_PEDIDO, 0, c);
    cab->addWidget(E_COD_VENDA, 1, c++);
    auto *cli = new QHBoxLayout;
    cli->addWidget(DBEdit2);
    cli->addWidget(IMG_CLIENTE);
    cab->addWidget(rotulo(this, QStringLiteral("Cód. Cliente")), 2, 0);
    cab->addLayout(cli, 3, 0);
    par(QStringLiteral("Nome do Cliente ( 0 para cliente avulso )"), ED_NOMECLI, 2, 1, 3);
    par(QStringLiteral("Contato"), DB_CONTATO, 2, 4);
    par(QStringLiteral("Marca"), DBC_MARCA, 2, 5);
    par(QStringLiteral("Produto com Problema"), DBEdit4, 4, 0, 3);
    par(QStringLiteral("Ano/Modelo"), DBEdit3, 4, 3);
    par(QStringLiteral("Outras Informações"), DBEdit5, 4, 4);
    par(QStringLiteral("Visita"), DBC_VISITA, 4, 5);
    cab->setColumnStretch(3, 1);
    cab->setColumnStretch(4, 1);
    raiz->addLayout(cab);
    auto *memos = new QGridLayout;
    memos->setVerticalSpacing(1);
    memos->addWidget(rotulo(this, QStringLiteral("Problema Informado")), 0, 0);
    memos->addWidget(rotulo(this, QStringLiteral("Solução")), 0, 1);
    memos->addWidget(DBMemo1, 1, 0);
    memos->addWidget(DBMemo2, 1, 1);
    raiz->addLayout(memos);

    // products and services on the left, the payment panel on the right
    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->setSpacing(2);

    auto totais = [this](QGroupBox *g, QGridLayout *l, int linha, const QStringList &nomes,
                         std::array<QLineEdit **, 4> alvo) {
        auto *t = new QHBoxLayout;
        const QStringList rotulos = {QStringLiteral("SUB.TOTAL:"), QStringLiteral("% Desc.:"), QStringLiteral("Vlr.Desc.:"),
                                     QStringLiteral("TOTAL:")};
        for (int i = 0; i < 4; ++i) {
            *alvo[size_t(i)] = campo(g, nomes[i], i == 1 ? 60 : 100, i == 0 || i == 3);
            (*alvo[size_t(i)])->setAlignment(Qt::AlignRight);
            t->addWidget(rotulo(g, rotulos[i]));
            t->addWidget(*alvo[size_t(i)]);
        }
        t->addStretch();
        l->addLayout(t, linha, 0, 1, 8);
    };

    Panel_produtos = new QGroupBox(QStringLiteral("PRODUTOS  ( F10 vem direto para Produtos )"), this);
    Panel_produtos->setObjectName(QStringLiteral("Panel_produtos"));
    {
        auto *l = new QGridLayout(Panel_produtos);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(2);
        E_CODPROD = campo(Panel_produtos, QStringLiteral("E_CODPROD"), 120);
        IMG_PRODUTO = botao(Panel_produtos, QStringLiteral("IMG_PRODUTO"), QStringLiteral("..."));
        IMG_PRODUTO->setToolTip(QStringLiteral("Pesquisar Produto (F7)"));
        IMG_PRODUTO->setFixedWidth(28);
        E_DESC = campo(Panel_produtos, QStringLiteral("E_DESC"), 0, true);
        E_QUANT = campo(Panel_produtos, QStringLiteral("E_QUANT"), 60);
        CURR_PRECO = campo(Panel_produtos, QStringLiteral("CURR_PRECO"), 90);
        CURR_PRECO->setAlignment(Qt::AlignRight);
        ED_SALDO = campo(Panel_produtos, QStringLiteral("ED_SALDO"), 70, true);
        Button2 = botao(Panel_produtos, QStringLiteral("Button2"), QStringLiteral("INCLUIR"));
        auto *e = new QHBoxLayout;
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("CÓDIGO")));
        e->addWidget(E_CODPROD);
        e->addWidget(IMG_PRODUTO);
        e->addWidget(E_DESC, 1);
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("QTE")));
        e->addWidget(E_QUANT);
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("PREÇO")));
        e->addWidget(CURR_PRECO);
        e->addWidget(rotulo(Panel_produtos, QStringLiteral("ESTOQUE")));
        e->addWidget(ED_SALDO);
        e->addWidget(Button2);
        l->addLayout(e, 0, 0, 1, 8);
        DBGrid1 = grade(Panel_produtos, QStringLiteral("DBGrid1"),
                        {{QStringLiteral("CÓDIGO"), 110}, {QStringLiteral("PRODUTO"), 300}, {QStringLiteral("QTE"), 60},
                         {QStringLiteral("VALOR"), 90}, {QStringLiteral("TOTAL"), 90}}, 1);
        DBGrid1->setMinimumHeight(80);
        l->addWidget(DBGrid1, 1, 0, 1, 8);
        totais(Panel_produtos, l, 2,
               {QStringLiteral("CURR_SUBPROD"), QStringLiteral("IDDESC_PROD"), QStringLiteral("VLR_DESCPROD"),
                QStringLiteral("CURR_TOTALPROD")},
               {&CURR_SUBPROD, &IDDESC_PROD, &VLR_DESCPROD, &CURR_TOTALPROD});
    }
    esquerda->addWidget(Panel_produtos, 1);

    Panel_servicos = new QGroupBox(QStringLiteral("SERVIÇOS"), this);
    Panel_servicos->setObjectName(QStringLiteral("Panel_servicos"));
    {
        auto *l = new QGridLayout(Panel_servicos);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(2);
        ComboBox1 = new QComboBox(Panel_servicos);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setMinimumWidth(150);
        E_CODSERV = campo(Panel_servicos, QStringLiteral("E_CODSERV"), 60);
        IMG_SERVICO = botao(Panel_servicos, QStringLiteral("IMG_SERVICO"), QStringLiteral("..."));
        IMG_SERVICO->setToolTip(QStringLiteral("Pesquisar Serviço (F7)"));
        IMG_SERVICO->setFixedWidth(28);
        E_DESCSERV = campo(Panel_servicos, QStringLiteral("E_DESCSERV"), 0, true);
        E_QUTSERV = campo(Panel_servicos, QStringLiteral("E_QUTSERV"), 50);
        CURR_PRECOSERV = campo(Panel_servicos, QStringLiteral("CURR_PRECOSERV"), 90);
        CURR_PRECOSERV->setAlignment(Qt::AlignRight);
        Button1 = botao(Panel_servicos, QStringLiteral("Button1"), QStringLiteral("INCLUIR"));
        auto *e = new QHBoxLayout;
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("TÉCNICO")));
        e->addWidget(ComboBox1);
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("CÓDIGO")));
        e->addWidget(E_CODSERV);
        e->addWidget(IMG_SERVICO);
        e->addWidget(E_DESCSERV, 1);
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("QTE")));
        e->addWidget(E_QUTSERV);
        e->addWidget(rotulo(Panel_servicos, QStringLiteral("PREÇO")));
        e->addWidget(CURR_PRECOSERV);
        e->addWidget(Button1);
        l->addLayout(e, 0, 0, 1, 8);
        DBGrid2 = grade(Panel_servicos, QStringLiteral("DBGrid2"),
                        {{QStringLiteral("CÓDIGO"), 60}, {QStringLiteral("SERVIÇO"), 250}, {QStringLiteral("TÉCNICO"), 150},
                         {QStringLiteral("QTE"), 50}, {QStringLiteral("VALOR"), 90}, {QStringLiteral("TOTAL"), 90}}, 1);
        DBGrid2->setMinimumHeight(80);
        l->addWidget(DBGrid2, 1, 0, 1, 8);
        totais(Panel_servicos, l, 2,
               {QStringLiteral("CURR_SUBSERV"), QStringLiteral("IDDESC_SERV"), QStringLiteral("VLR_DESCSERV"),
                QStringLiteral("CURR_TOTALSERV")},
               {&CURR_SUBSERV, &IDDESC_SERV, &VLR_DESCSERV, &CURR_TOTALSERV});
    }
    esquerda->addWidget(Panel_servicos, 1);
    meio->addLayout(esquerda, 1);

    Panel_pagto = new QGroupBox(QStringLiteral("POSIÇÃO DO SERVIÇO"), this);
    Panel_pagto->setObjectName(QStringLiteral("Panel_pagto"));
    Panel_pagto->setFixedWidth(300);
    {
        auto *l = new QGridLayout(Panel_pagto);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(2);
        CMB_CONCLUIDO = new QComboBox(Panel_pagto);
        CMB_CONCLUIDO->setObjectName(QStringLiteral("CMB_CONCLUIDO"));
        CMB_CONCLUIDO->addItems({kNao, kSim});
        DATA_CONCLUSAO = campo(Panel_pagto, QStringLiteral("DATA_CONCLUSAO"), 100);
        DATA_CONCLUSAO->setInputMask(QStringLiteral("99/99/9999;_"));
        CMB_PAGTO = new QComboBox(Panel_pagto);
        CMB_PAGTO->setObjectName(QStringLiteral("CMB_PAGTO"));
        CMB_PAGTO->addItems({QStringLiteral("0-Dinheiro"), QStringLiteral("1-Crediário"), QStringLiteral("2-Cartão"),
                             QStringLiteral("3-PIX"), QStringLiteral("4-Cheque"), QStringLiteral("5-Multiplos Pagto"),
                             QStringLiteral("6-Vale Compra")});
        cmb_garantia = new QComboBox(Panel_pagto);
        cmb_garantia->setObjectName(QStringLiteral("cmb_garantia"));
        Image6 = botao(Panel_pagto, QStringLiteral("Image6"), QStringLiteral("+"));
        Image6->setToolTip(QStringLiteral("Adicionar/Editar Garantias"));
        Image6->setFixedWidth(28);
        Memo_garantia = new QPlainTextEdit(Panel_pagto);
        Memo_garantia->setObjectName(QStringLiteral("Memo_garantia"));
        Memo_garantia->setReadOnly(true);
        Memo_garantia->setFixedHeight(62);
        ED_APOIOPAGARCOM = campo(Panel_pagto, QStringLiteral("ED_APOIOPAGARCOM"), 0, true);
        ED_APOIOPAGARCOM->hide();
        Label34 = rotulo(Panel_pagto, QStringLiteral("Forma de Pagamento"));
        Label34->setObjectName(QStringLiteral("Label34"));
        LBL_STATUS_PAGTO = rotulo(Panel_pagto, QStringLiteral("-"));
        LBL_STATUS_PAGTO->setObjectName(QStringLiteral("LBL_STATUS_PAGTO"));
        btn_pagar = botao(Panel_pagto, QStringLiteral("btn_pagar"), QStringLiteral("P A G A R"));
        QFont f = btn_pagar->font();
        f.setBold(true);
        btn_pagar->setFont(f);
        btn_pagar->setMinimumHeight(30);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("Concluído:")), 0, 0);
        l->addWidget(CMB_CONCLUIDO, 0, 1);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("Data")), 1, 0);
        l->addWidget(DATA_CONCLUSAO, 1, 1);
        l->addWidget(Label34, 2, 0, 1, 3);
        l->addWidget(CMB_PAGTO, 3, 0, 1, 3);
        l->addWidget(ED_APOIOPAGARCOM, 4, 0, 1, 3);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("GARANTIA")), 5, 0);
        auto *g = new QHBoxLayout;
        g->addWidget(cmb_garantia, 1);
        g->addWidget(Image6);
        l->addLayout(g, 6, 0, 1, 3);
        l->addWidget(Memo_garantia, 7, 0, 1, 3);
        l->addWidget(rotulo(Panel_pagto, QStringLiteral("Status......:")), 8, 0);
        l->addWidget(LBL_STATUS_PAGTO, 8, 1);
        l->addWidget(btn_pagar, 9, 0, 1, 3);
        l->setColumnStretch(2, 1);
        l->setRowStretch(10, 1);
    }
    meio->addWidget(Panel_pagto);
    raiz->addLayout(meio, 1);

    // the reprint panel, laid over the window
    panel_reimprimir = new QFrame(this);
    panel_reimprimir->setObjectName(QStringLiteral("panel_reimprimir"));
    panel_reimprimir->setFrameShape(QFrame::Box);
    panel_reimprimir->setAutoFillBackground(true);
    {
        auto *l = new QVBoxLayout(panel_reimprimir);
        l->addWidget(rotulo(panel_reimprimir, QStringLiteral("REIMPRIMIR COMPROVANTE")));
        auto *h = new QHBoxLayout;
        BTN_REIMPRIMIR = botao(panel_reimprimir, QStringLiteral("BTN_REIMPRIMIR"), QStringLiteral("&REIMPRIMIR"));
        BTN_FECHA_REIMP = botao(panel_reimprimir, QStringLiteral("BTN_FECHA_REIMP"), QStringLiteral("Fechar"));
        h->addWidget(BTN_REIMPRIMIR);
        h->addWidget(BTN_FECHA_REIMP);
        l->addLayout(h);
    }
    panel_reimprimir->adjustSize();
    panel_reimprimir->hide();

    // code fields: digits, comma, period only
    for (QLineEdit *e : {DBEdit2, E_CODPROD, E_QUANT, E_CODSERV, E_QUTSERV, IDDESC_PROD, IDDESC_SERV})
        e->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{
             DATA_ABR, Mask_hora, DBComboBox1, DB_ID_ORDEM, ED_NOMECLI, DB_CONTATO, DBEdit3, DBEdit4, DBEdit5, DBC_MARCA,
             DBC_VISITA, DBMemo1, DBMemo2, CURR_PRECO, CURR_PRECOSERV, VLR_DESCPROD, VLR_DESCSERV, DBGrid1, DBGrid2,
             DBEdit1, CMB_PAGTO, ED_APOIOPAGARCOM, ComboBox1, DATA_CONCLUSAO, cmb_garantia, CMB_CONCLUIDO})
        w->installEventFilter(this);

    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 2);
    UpDown1->setToolTip(QStringLiteral("1: Cód. de Barras  2: Código do Produto"));
    bts->insertWidget(7, UpDown1);

    // ---- signals
    connect(btn_novo, &QPushButton::clicked, this, &TForm_ordem::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_ordem::BTN_EXCLUIRClick);
    connect(BTN_LOCALIZAR, &QPushButton::clicked, this, [this] { m_g.localizar(*this); });
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_ordem::btn_cancelarClick);
    connect(BTN_CHECKLIST, &QPushButton::clicked, this, &TForm_ordem::checkListClick);
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, [this] {
        QMenu m(this);
        m.addSection(QStringLiteral("   **** OPÇÕES DE IMPRESSÃO****"));
        m.addAction(QStringLiteral("Imprimir Ordem de abertura (CTRL+A)"), this, [this] { m_g.imprimir(*this, 0); });
        m.addAction(QStringLiteral("Imprimir Ordem já Concluida (CTRL+P)"), this, [this] { m_g.imprimir(*this, 1); });
        m.exec(QCursor::pos());
    });
    connect(IMG_CLIENTE, &QPushButton::clicked, this, [this] {
        m_g.pesquisarCliente([this](const QString &c) {
            DBEdit2->setText(c);
            editar();
            DBEdit2Exit();
        });
    });
    connect(IMG_PRODUTO, &QPushButton::clicked, this, [this] {
        m_g.pesquisarProduto([this](const QString &c) {
            E_CODPROD->setText(c);
            E_CODPROD->setFocus();
            E_CODPRODExit();
        });
    });
    connect(IMG_SERVICO, &QPushButton::clicked, this, [this] {
        m_g.pesquisarServico([this](const QString &c) {
            E_CODSERV->setText(c);
            E_CODSERVExit();
        });
    });
    connect(Button2, &QPushButton::clicked, this, &TForm_ordem::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_ordem::Button1Click);
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboBox1Select(); });
    connect(DBComboBox1, qOverload<int>(&QComboBox::activated), this, [this](int) { DBComboBox1Change(); });
    connect(cmb_garantia, qOverload<int>(&QComboBox::activated), this, [this](int) {
        editar();
        cmb_garantiaChange();
    });
    connect(CMB_CONCLUIDO, qOverload<int>(&QComboBox::activated), this, [this](int) {
        editar();
        CMB_CONCLUIDOChange();
    });
    connect(Image6, &QPushButton::clicked, this, &TForm_ordem::Image6Click);
    connect(btn_pagar, &QPushButton::clicked, this, &TForm_ordem::btn_pagarClick);
    connect(BTN_REIMPRIMIR, &QPushButton::clicked, this, &TForm_ordem::BTN_REIMPRIMIRClick);
    connect(BTN_FECHA_REIMP, &QPushButton::clicked, panel_reimprimir, &QWidget::hide);
    connect(UpDown1, qOverload<int>(&QSpinBox::valueChanged), this, &TForm_ordem::UpDown1Click);

    // discounts: the percent or the value typed gives the other and the total
    const std::pair<QLineEdit *, bool> descontos[] = {{IDDESC_PROD, false}, {VLR_DESCPROD, true},
                                                      {IDDESC_SERV, false}, {VLR_DESCSERV, true}};
    for (const auto &[campoDesconto, ehValor] : descontos) {
        const bool produtos = campoDesconto == IDDESC_PROD || campoDesconto == VLR_DESCPROD;
        connect(campoDesconto, &QLineEdit::textEdited, this, [this, produtos, ehValor = ehValor](const QString &t) {
            editar();
            DescontoOrdem &d = produtos ? m_ordem.descProdutos : m_ordem.descServicos;
            ehValor ? d.valorDigitado(t) : d.percentualDigitado(t);
            mostrarTotais(true);
        });
    }
    // typed changes put the window into editing
    for (QLineEdit *e : {Mask_hora, DB_ID_ORDEM, DB_CONTATO, ED_NOMECLI, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DATA_CONCLUSAO})
        connect(e, &QLineEdit::textEdited, this, [this] { editar(); });
    for (QPlainTextEdit *m : {DBMemo1, DBMemo2})
        connect(m, &QPlainTextEdit::textChanged, this, [this] { editar(); });
    connect(DATA_ABR, &QDateEdit::dateChanged, this, [this] { editar(); });
    connect(DBC_MARCA, qOverload<int>(&QComboBox::activated), this, [this] { editar(); });
    connect(DBC_VISITA, qOverload<int>(&QComboBox::activated), this, [this] { editar(); });
    montarExclusoes();
}

// ---- state ----------------------------------------------------------------------------------------

bool TForm_ordem::emEdicao() const { return m_editando; }

void TForm_ordem::ativa_btn(int editando)
{
    m_editando = editando == 1;
    btn_novo->setEnabled(!m_editando);
    BTN_SALVAR->setEnabled(m_editando);
    btn_cancelar->setEnabled(m_editando);
    BTN_EXCLUIR->setEnabled(!m_editando);
    BTN_LOCALIZAR->setEnabled(!m_editando);
}

void TForm_ordem::editar()
{
    if (m_programa || !m_aberta || m_editando)
        return;
    ativa_btn(1);
}

void TForm_ordem::habilitarOrdem(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{DATA_ABR, Mask_hora, DBComboBox1, DB_ID_ORDEM, DBEdit2, IMG_CLIENTE,
                                                       DB_CONTATO, DBEdit3, DBEdit4, DBEdit5, DBC_MARCA, DBC_VISITA,
                                                       DBMemo1, DBMemo2, Panel_servicos, IDDESC_PROD, VLR_DESCPROD})
        w->setEnabled(on);
    ED_NOMECLI->setEnabled(on);
    HabilitarProdutos(on && m_ordem.registro.TIPO != kTipoServicos);
}

void TForm_ordem::HabilitarProdutos(bool on)
{
    const QString cor = on ? QString() : QStringLiteral("background-color: silver;");
    for (QWidget *w : std::initializer_list<QWidget *>{E_CODPROD, E_QUANT, CURR_PRECO, DBGrid1}) {
        w->setEnabled(on);
        w->setStyleSheet(cor);
    }
    IMG_PRODUTO->setEnabled(on);
    Button2->setEnabled(on);
}

void TForm_ordem::Limpar()
{
    m_ordem.descProdutos = DescontoOrdem{};
    m_ordem.descServicos = DescontoOrdem{};
    for (QLineEdit *e : {CURR_SUBPROD, CURR_SUBSERV, VLR_DESCPROD, VLR_DESCSERV, CURR_TOTALPROD, CURR_TOTALSERV})
        e->setText(dinheiro(Decimal()));
    IDDESC_PROD->setText(QStringLiteral("0"));
    IDDESC_SERV->setText(QStringLiteral("0"));
    LBL_ServMaisProduto->setText(QStringLiteral("R$ 0,00"));
    ED_NOMECLI->clear();
}

bool TForm_ordem::falhaBanco(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
    return false;
}

// ---- show and activation ----------------------------------------------------------------------------

void TForm_ordem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    m_programa = true;
    falhaBanco([this] {
        AtivarGarantia();
        DBC_MARCA->clear();
        DBC_MARCA->addItem(QString());
        DBC_MARCA->addItems(lerMarcas(m_dm.CONEX));
        m_tecnicos = ServiceEntry::tecnicos(m_dm.CONEX);
        ComboBox1->clear();
        for (const auto &t : m_tecnicos)
            ComboBox1->addItem(t.nome, t.codigo);
        ComboBox1->setCurrentIndex(-1);
        m_perm = lerPermissoes(m_dm.CONEX, m_form1.operador.CodOperador);
    });
    UpDown1->setValue(m_form1.ModoCodigo == 1 ? 1 : 2);
    UpDown1Click(UpDown1->value());
    if (m_perm.altVenda == 0)
        for (QLineEdit *p : {CURR_PRECO, CURR_PRECOSERV}) {
            p->setReadOnly(true);
            p->setStyleSheet(kCinzaLeitura);
        }
    m_programa = false;
    conferirUsarOS();
}

void TForm_ordem::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_mostrado)
        conferirUsarOS();
}

void TForm_ordem::conferirUsarOS()
{
    if (m_form1.EmpUsarOS != 0 || m_avisouOS)
        return;
    // once per opening: the setting cannot change while this window is open
    m_avisouOS = true;
    for (QWidget *w : std::initializer_list<QWidget *>{btn_novo, BTN_SALVAR, BTN_EXCLUIR, BTN_LOCALIZAR, btn_cancelar,
                                                       BTN_IMPRIMIR, BTN_CHECKLIST, Panel_produtos, Panel_servicos,
                                                       Panel_pagto, DBEdit2, ED_NOMECLI, DBComboBox1})
        w->setEnabled(false);
    qv::Messages::warning(kMsgUsarOS, this);
}

void TForm_ordem::UpDown1Click(int posicao)
{
    m_form1.ModoCodigo = posicao;
    DBGrid1->horizontalHeaderItem(0)->setText(posicao == 1 ? QStringLiteral("CÓD.BARRA") : QStringLiteral("CÓDIGO"));
    mostrarProdutos();
}

// ---- the order on screen ------------------------------------------------------------------------------

const ServiceOrderDraft &TForm_ordem::ordem()
{
    if (m_aberta)
        lerCampos();
    return m_ordem;
}

void TForm_ordem::lerCampos()
{
    RegistroOrdem &g = m_ordem.registro;
    g.DATA_ABR = DATA_ABR->date();
    g.TIPO = DBComboBox1->currentIndex() >= 0 ? DBComboBox1->currentText() : QString();
    g.ID_ORD = DB_ID_ORDEM->text().trimmed();
    g.CODCLI_ORD = DBEdit2->text().trimmed().toInt();
    m_ordem.nomeCliente = ED_NOMECLI->text();
    g.CONTATO = DB_CONTATO->text().trimmed();
    g.NOMEPROD_ORD = DBEdit4->text().trimmed();
    g.MARCA_ORD = DBC_MARCA->currentText().trimmed();
    g.MODELO_ORD = DBEdit3->text().trimmed();
    g.OUTRASINFO_ORD = DBEdit5->text().trimmed();
    g.VIS_SERV = DBC_VISITA->currentText();
    g.PROB_SERV = DBMemo1->toPlainText().left(3000);
    g.SOLUC_SERV = DBMemo2->toPlainText().left(3000);
    g.CONCLUIDO = CMB_CONCLUIDO->currentText();
    g.ID_GARANTIA = IdGarantia;
    // a percent put in the field without its value worked out yet: the value follows it
    const std::pair<QLineEdit *, DescontoOrdem *> descontos[] = {{IDDESC_PROD, &m_ordem.descProdutos},
                                                                 {IDDESC_SERV, &m_ordem.descServicos}};
    for (const auto &[campoPercentual, desconto] : descontos) {
        const QString t = campoPercentual->text().trimmed().isEmpty() ? QStringLiteral("0") : campoPercentual->text();
        if (t != desconto->percentual) {
            desconto->percentualDigitado(t);
            editar();
        }
    }
}

void TForm_ordem::mostrarOrdemNaTela()
{
    m_programa = true;
    const RegistroOrdem &g = m_ordem.registro;
    DBEdit1->setText(g.AUTOCOD > 0 ? qv::formatCode(g.AUTOCOD) : QString());
    DATA_ABR->setDate(g.DATA_ABR.isValid() ? g.DATA_ABR : QDate::currentDate());
    Mask_hora->setText(g.HORA_ABERT.isValid() ? g.HORA_ABERT.toString(QStringLiteral("HH:mm")) : QString());
    DBComboBox1->setCurrentIndex(int(tiposOrdem().indexOf(g.TIPO)));
    DB_ID_ORDEM->setText(g.ID_ORD);
    DBEdit2->setText(g.AUTOCOD > 0 && !m_ordem.nova ? QString::number(g.CODCLI_ORD) : DBEdit2->text());
    ED_NOMECLI->setText(m_ordem.nomeCliente);
    const bool avulso = DBEdit2->text().trimmed() == QLatin1String("0");
    ED_NOMECLI->setReadOnly(!avulso);
    ED_NOMECLI->setStyleSheet(avulso ? QString() : kCinzaLeitura);
    DB_CONTATO->setText(g.CONTATO);
    DBEdit4->setText(g.NOMEPROD_ORD);
    DBEdit3->setText(g.MODELO_ORD);
    DBEdit5->setText(g.OUTRASINFO_ORD);
    if (DBC_MARCA->findText(g.MARCA_ORD) < 0 && !g.MARCA_ORD.isEmpty())
        DBC_MARCA->addItem(g.MARCA_ORD);
    DBC_MARCA->setCurrentIndex(DBC_MARCA->findText(g.MARCA_ORD));
    DBC_VISITA->setCurrentIndex(std::max(0, int(visitas().indexOf(g.VIS_SERV))));
    DBMemo1->setPlainText(g.PROB_SERV);
    DBMemo2->setPlainText(g.SOLUC_SERV);
    E_COD_VENDA->setText(m_ordem.numeroVenda > 0 ? QString::number(m_ordem.numeroVenda) : QString());
    E_COD_VENDA->setVisible(m_ordem.numeroVenda > 0);
    LBL_PEDIDO->setVisible(m_ordem.numeroVenda > 0);
    CMB_CONCLUIDO->setCurrentIndex(g.CONCLUIDO == kSim ? 1 : 0);
    DATA_CONCLUSAO->setText(g.DATA_CON.isValid() ? g.DATA_CON.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    IdGarantia = g.ID_GARANTIA;
    mostrarProdutos();
    mostrarServicos();
    mostrarTotais();
    HabilitarProdutos(m_aberta && g.TIPO != kTipoServicos);
    m_programa = false;
}

void TForm_ordem::mostrarProdutos()
{
    // the first column: the barcode (size 11, regular) or the code (size 8, bold)
    const bool barra = UpDown1->value() == 1;
    QFont f = DBGrid1->font();
    f.setPointSize(barra ? 11 : 8);
    f.setBold(!barra);
    DBGrid1->setRowCount(int(m_ordem.produtos.size()));
    for (int r = 0; r < int(m_ordem.produtos.size()); ++r) {
        const auto &l = m_ordem.produtos[size_t(r)];
        DBGrid1->setItem(r, 0, item(barra ? l.CODBARRA_VD : QString::number(l.CODPROD_VD)));
        DBGrid1->item(r, 0)->setFont(f);
        DBGrid1->setItem(r, 1, item(l.NOME_PROD_VD));
        DBGrid1->setItem(r, 2, item(ie::numeroGeral(l.QT_VD), true));
        DBGrid1->setItem(r, 3, item(dinheiro(l.VLR_VD), true));
        DBGrid1->setItem(r, 4, item(dinheiro(l.TOTAL_VD), true));
    }
}

void TForm_ordem::mostrarServicos()
{
    DBGrid2->setRowCount(int(m_ordem.servicos.size()));
    for (int r = 0; r < int(m_ordem.servicos.size()); ++r) {
        const auto &l = m_ordem.servicos[size_t(r)];
        DBGrid2->setItem(r, 0, item(QString::number(l.COD_SERV).rightJustified(3, QLatin1Char('0'))));
        DBGrid2->setItem(r, 1, item(l.DESC_SERV));
        DBGrid2->setItem(r, 2, item(l.NOME_TEC));
        DBGrid2->setItem(r, 3, item(ie::numeroGeral(l.QUT_SERV), true));
        DBGrid2->setItem(r, 4, item(dinheiro(l.VALOR), true));
        DBGrid2->setItem(r, 5, item(dinheiro(l.TOTAL_SERV), true));
    }
}

void TForm_ordem::mostrarTotais(bool manterDigitado)
{
    const bool antes = m_programa;
    m_programa = true;
    const DescontoOrdem &p = m_ordem.descProdutos, &s = m_ordem.descServicos;
    CURR_SUBPROD->setText(dinheiro(p.subtotal));
    CURR_TOTALPROD->setText(dinheiro(p.total));
    CURR_SUBSERV->setText(dinheiro(s.subtotal));
    CURR_TOTALSERV->setText(dinheiro(s.total));
    // while the operator types a discount, the field being typed in keeps its text
    auto mostrar = [&](QLineEdit *e, const QString &t) {
        if (!manterDigitado || focusWidget() != e)
            e->setText(t);
    };
    mostrar(IDDESC_PROD, p.percentual);
    mostrar(VLR_DESCPROD, dinheiro(p.valor));
    mostrar(IDDESC_SERV, s.percentual);
    mostrar(VLR_DESCSERV, dinheiro(s.valor));
    LBL_ServMaisProduto->setText(qv::formatFloat(QStringLiteral("R$ #,##0.00"), m_ordem.totalGeral()));
    m_programa = antes;
}

void TForm_ordem::limparProduto()
{
    for (QLineEdit *e : {E_CODPROD, E_DESC, E_QUANT, ED_SALDO})
        e->clear();
    CURR_PRECO->setText(dinheiro(Decimal()));
    CURR_PRECO->setStyleSheet(m_perm.altVenda == 0 ? kCinzaLeitura : QString());
    m_entrada.esquecer();
}

void TForm_ordem::limparServico()
{
    for (QLineEdit *e : {E_CODSERV, E_DESCSERV, E_QUTSERV})
        e->clear();
    CURR_PRECOSERV->setText(dinheiro(Decimal()));
    m_servico.reset();
}

// ---- warranties ---------------------------------------------------------------------------------------

void TForm_ordem::AtivarGarantia()
{
    m_garantias = listaGarantias(m_dm.CONEX);
    const bool antes = m_programa;
    m_programa = true;
    cmb_garantia->clear();
    for (const auto &g : m_garantias.itens)
        cmb_garantia->addItem(g.titulo, g.codigo);
    cmb_garantia->addItem(kNenhumaGarantia, -1);
    cmb_garantia->setCurrentIndex(-1);
    IndiceGarantiaPadrao = m_garantias.indicePadrao;
    m_programa = antes;
}

void TForm_ordem::cmb_garantiaChange()
{
    const int i = cmb_garantia->currentIndex();
    if (i < 0) {
        IdGarantia = -1;
        return;
    }
    const int cod = cmb_garantia->itemData(i).toInt();
    if (cod < 0) {
        Memo_garantia->clear();
        IdGarantia = -1;
        m_ordem.registro.GARANTIA.clear();
        return;
    }
    falhaBanco([&] {
        // the item's own code: a renamed title that repeats another still reads its text
        const auto texto = textoGarantia(m_dm.CONEX, cod);
        if (!texto)
            return;
        Memo_garantia->appendPlainText(*texto);
        IdGarantia = cod;
        m_ordem.registro.GARANTIA = cmb_garantia->itemText(i).left(220);
    });
}

void TForm_ordem::escolherGarantiaPorIndice(int indice)
{
    if (indice < 0 || indice >= cmb_garantia->count())
        return;
    cmb_garantia->setCurrentIndex(indice);
    cmb_garantiaChange();
}

void TForm_ordem::CMB_CONCLUIDOChange()
{
    // only while the stored order is not yet concluded
    if (m_ordem.concluidoArmazenado == kSim)
        return;
    DATA_CONCLUSAO->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const bool memoVazio = Memo_garantia->toPlainText().trimmed().isEmpty();
    if (CMB_CONCLUIDO->currentText() == kSim && memoVazio) {
        if (!m_garantias.itens.empty())
            escolherGarantiaPorIndice(IndiceGarantiaPadrao);
        return;
    }
    if (CMB_CONCLUIDO->currentText() == kNao && !memoVazio) {
        DATA_CONCLUSAO->clear();
        cmb_garantia->setCurrentIndex(-1);
        Memo_garantia->clear();
        IdGarantia = -1;
    }
}

void TForm_ordem::Image6Click()
{
    const int antes = cmb_garantia->currentIndex();
    m_g.abrirGarantias(*this);
    falhaBanco([this] { AtivarGarantia(); });
    if (antes < cmb_garantia->count())
        cmb_garantia->setCurrentIndex(antes);
}

// ---- new, load, save, cancel ------------------------------------------------------------------------------

void TForm_ordem::btn_novoClick()
{
    if (!btn_novo->isEnabled())
        return;
    if (Panel_concluirTroca->isVisible()) {
        qv::Messages::info(kMsgTrocaEmAndamento, this);
        return;
    }
    int numero = 0;
    if (!falhaBanco([&] { numero = numeroProposto(m_dm.CONEX); }))
        return;
    // a supervisor's grant served the order before
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    m_ordem = ServiceOrderDraft::criar(numero, QDate::currentDate(), QTime::currentTime());
    m_aberta = true;
    m_programa = true;
    DBEdit2->clear();
    Limpar();
    limparProduto();
    limparServico();
    ComboBox1->setCurrentIndex(-1);
    CodTecnico.clear();
    ComissaoTecnico.clear();
    cmb_garantia->setCurrentIndex(-1);
    Memo_garantia->clear();
    IdGarantia = -1;
    ED_APOIOPAGARCOM->setVisible(ModoTroca == 1);
    ED_APOIOPAGARCOM->clear();
    if (ModoTroca == 1)
        m_ordem.registro.TIPO = kTipoProdServ;
    mostrarOrdemNaTela();
    if (ModoTroca != 1)
        DBComboBox1->setCurrentIndex(-1);
    setWindowTitle(QStringLiteral("QUORVEL - ORDEM DE SERVIÇO"));
    CMB_CONCLUIDO->setCurrentIndex(0);
    DATA_CONCLUSAO->clear();
    LBL_STATUS_PAGTO->setText(QStringLiteral("-"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label34, btn_pagar, CMB_PAGTO, cmb_garantia, CMB_CONCLUIDO,
                                                       DATA_CONCLUSAO})
        w->setEnabled(true);
    CMB_PAGTO->setCurrentIndex(0);
    m_form1.ModoReimpressao = 0;
    m_programa = false;
    habilitarOrdem(true);
    ativa_btn(1);
    DATA_ABR->setFocus();
}

bool TForm_ordem::mostrarOrdem(int numero)
{
    std::optional<ServiceOrderDraft> o;
    SituacaoVenda venda;
    if (!falhaBanco([&] {
            o = carregarOrdem(m_dm.CONEX, numero);
            if (o)
                venda = lerSituacaoVenda(m_dm.CONEX, o->numeroVenda, o->registro.CODCLI_ORD);
        }) ||
        !o)
        return false;
    m_ordem = std::move(*o);
    m_aberta = true;
    m_programa = true;
    DBEdit2->setText(QString::number(m_ordem.registro.CODCLI_ORD));
    Memo_garantia->clear();
    cmb_garantia->setCurrentIndex(-1);
    m_programa = false;
    mostrarOrdemNaTela();
    m_programa = true;
    // the receipt lines of the order's own sale (cleared without one)
    m_form1.CliEndereco = venda.cliEndereco;
    m_form1.CliBairro = venda.cliBairro;
    m_form1.CliCidade = venda.cliCidade;
    m_form1.CliContato = venda.cliContato;
    ClienteSemLimite = venda.clienteSemLimite;
    const bool concluida = m_ordem.registro.CONCLUIDO != kNao && !m_ordem.registro.CONCLUIDO.isEmpty();
    CMB_CONCLUIDO->setCurrentIndex(concluida ? 1 : 0);
    ED_APOIOPAGARCOM->setText(concluida ? venda.meioPagto : QString());
    ED_APOIOPAGARCOM->setVisible(concluida);
    // paid: the sale has its total (an order of services alone follows the same rule)
    const bool pagavel = !venda.pago();
    LBL_STATUS_PAGTO->setText(venda.pago() ? QStringLiteral("Pago") : QStringLiteral("A Pagar"));
    for (QWidget *w : std::initializer_list<QWidget *>{Label34, btn_pagar, ED_APOIOPAGARCOM, cmb_garantia, CMB_CONCLUIDO,
                                                       DATA_CONCLUSAO})
        w->setEnabled(pagavel);
    CMB_PAGTO->setEnabled(pagavel && m_ordem.registro.CONCLUIDO != kSim);
    // the order's own warranty text
    IdGarantia = -1;
    if (m_ordem.registro.ID_GARANTIA >= 0) {
        falhaBanco([this] {
            if (auto t = textoGarantia(m_dm.CONEX, m_ordem.registro.ID_GARANTIA)) {
                Memo_garantia->setPlainText(*t);
                IdGarantia = m_ordem.registro.ID_GARANTIA;
                cmb_garantia->setCurrentIndex(cmb_garantia->findData(IdGarantia));
            }
        });
    }
    m_programa = false;
    habilitarOrdem(true);
    ativa_btn(0);
    return true;
}

bool TForm_ordem::BTN_SALVARClick(bool doPagamento)
{
    if (!m_aberta)
        return false;
    lerCampos();
    if (auto r = ServiceOrderSave::conferir(m_ordem)) {
        qv::Messages::warning(*r, this);
        DBComboBox1->setFocus();
        return false;
    }
    const QString hora = Mask_hora->text();
    if (hora.trimmed() == QLatin1String(":") || hora.trimmed().isEmpty()) {
        m_ordem.registro.HORA_ABERT = QTime();
    } else {
        const QTime t = QTime::fromString(hora, QStringLiteral("HH:mm"));
        if (!t.isValid()) {
            qv::Messages::error(QStringLiteral("'%1' não é uma hora válida").arg(hora), this);
            Mask_hora->setFocus();
            return false;
        }
        m_ordem.registro.HORA_ABERT = t;
    }
    ServiceOrderDraft gravada = m_ordem;
    ResultadoGravacao r;
    try {
        GanchosGravacao g;
        if (ModoTroca == 1 && CodTroca > 0)
            g.aposProdutos = [this](qv::db::Transaction &tr, const ServiceOrderDraft &o, const auto &) {
                // the exchange's row lists the products that replaced those returned
                ProdutosInclusos = produtosInclusos(o, o.produtos);
                gravarProdutosInclusos(tr, CodTroca, ProdutosInclusos);
            };
        r = ServiceOrderSave(m_dm.CONEX, g).gravar(gravada);
    } catch (const FalhaGravacao &f) {
        QString texto = f.mensagem();
        if (!f.detalhe().isEmpty() && !texto.contains(f.detalhe()))
            texto += QStringLiteral("\n\n") + f.detalhe();
        qv::Messages::error(texto, this);
        return false;   // still editing: retry or cancel
    }
    m_ordem = std::move(gravada);
    // the conclusion date typed stays on the panel: the payment writes it
    const QString dataConclusao = DATA_CONCLUSAO->text();
    mostrarOrdemNaTela();
    DATA_CONCLUSAO->setText(dataConclusao);
    LBL_STATUS_PAGTO->setText(QStringLiteral("A PAGAR"));
    ativa_btn(0);
    if (r.renumerada)
        qv::Messages::info(QStringLiteral("O número %1 foi usado por outra estação enquanto esta ordem era digitada. A "
                                          "ordem foi gravada com o número %2.")
                               .arg(qv::formatCode(r.numeroAnterior), qv::formatCode(m_ordem.registro.AUTOCOD)),
                           this);
    if (!doPagamento)
        qv::Messages::info(kMsgGravado, this);
    return true;
}

void TForm_ordem::btn_cancelarClick()
{
    if (!btn_cancelar->isEnabled() || !m_aberta)
        return;
    qv::operators::OperatorSession &s = m_form1.operador;
    const DecisaoCancelar d = decidirCancelamento(m_ordem.nova, m_perm, s.AutorizacaoTemp);
    if (!d.permitido) {
        qv::Messages::warning(d.recusa, this);
        return;
    }
    if (d.usouAutorizacao) {
        s.limparAutorizacao();
        m_dm.ModoAcesso.clear();
    }
    if (m_ordem.nova) {
        fecharOrdem();
    } else {
        std::optional<ServiceOrderDraft> o;
        if (!falhaBanco([&] { o = carregarOrdem(m_dm.CONEX, m_ordem.registro.AUTOCOD); }))
            return;
        if (o) {
            m_ordem = std::move(*o);
            m_ordem.descProdutos.reaplicar(m_ordem.subtotalProdutos());
            m_ordem.descServicos.reaplicar(m_ordem.subtotalServicos());
            DBEdit2->setText(QString::number(m_ordem.registro.CODCLI_ORD));
            mostrarOrdemNaTela();
        }
        LBL_STATUS_PAGTO->setText(QStringLiteral("-"));
        ativa_btn(0);
    }
    qv::Messages::info(kMsgCancelado, this);
}

void TForm_ordem::fecharOrdem()
{
    m_ordem = ServiceOrderDraft{};
    m_aberta = false;
    m_programa = true;
    DBEdit2->clear();
    mostrarOrdemNaTela();
    Limpar();
    limparProduto();
    limparServico();
    DBEdit1->clear();
    DBComboBox1->setCurrentIndex(-1);
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    Memo_garantia->clear();
    cmb_garantia->setCurrentIndex(-1);
    IdGarantia = -1;
    m_programa = false;
    habilitarOrdem(false);
    ativa_btn(0);
}

// ---- customer ---------------------------------------------------------------------------------------------

bool TForm_ordem::DBEdit2Exit()
{
    const QString cod = DBEdit2->text().trimmed();
    if (cod.isEmpty())
        return true;
    if (cod == QLatin1String("0")) {
        ED_NOMECLI->setReadOnly(false);
        ED_NOMECLI->setStyleSheet(QString());
        ED_NOMECLI->setFocus();
        return true;
    }
    ED_NOMECLI->setReadOnly(true);
    ED_NOMECLI->setStyleSheet(kCinzaLeitura);
    std::optional<ClienteOrdem> c;
    if (!falhaBanco([&] { c = buscarCliente(m_dm.CONEX, cod); }))
        return false;
    if (!c || !c->ativo) {
        qv::Messages::warning(c ? kMsgClienteInativo : kMsgClienteNaoExiste, this);
        DBEdit2->setFocus();
        return false;
    }
    ED_NOMECLI->setText(c->nome);
    m_ordem.nomeCliente = c->nome;
    if (m_editando)
        DB_CONTATO->setText(c->fone);
    return true;
}

// ---- products ---------------------------------------------------------------------------------------------

void TForm_ordem::E_CODPRODExit()
{
    const QString cod = E_CODPROD->text().trimmed();
    if (cod.isEmpty()) {
        E_DESC->clear();
        ED_SALDO->clear();
        E_QUANT->clear();
        CURR_PRECO->setText(dinheiro(Decimal()));
        return;
    }
    ConsultaProduto c;
    if (!falhaBanco([&] {
            c = m_entrada.consultar(cod, E_QUANT->text(), m_form1.cfg.CfgVdPesqAvAp, m_form1.cfg.CfgEstZero);
        }))
        return;
    using R = ConsultaProduto::Resultado;
    if (c.resultado == R::NaoExiste) {
        qv::Messages::warning(ie::msg::kNaoExiste, this);
        E_CODPROD->clear();
        E_DESC->clear();
        E_QUANT->clear();
        CURR_PRECO->setText(dinheiro(Decimal()));
        E_CODPROD->setFocus();
        return;
    }
    E_DESC->setText(c.produto.NOME_PROD);
    CURR_PRECO->setText(dinheiro(c.preco));
    CURR_PRECO->setStyleSheet((m_perm.altVenda == 0 ? kCinzaLeitura : QString())
                              + (c.promocao ? QStringLiteral("color: red;") : QStringLiteral("color: black;")));
    ED_SALDO->setText(ie::numeroGeral(c.produto.ESTOQ_PROD));
    if (c.resultado == R::Inativo) {
        qv::Messages::error(ie::msg::kInativo, this, kTituloVendas);
        return;
    }
    if (!c.avisoSemEstoque.isEmpty())
        qv::Messages::warning(c.avisoSemEstoque, this, kTituloVendas);
    E_QUANT->setFocus();
    if (c.incluirJa) {
        E_QUANT->setText(QStringLiteral("1"));
        Button2Click();
    }
}

void TForm_ordem::Button2Click()
{
    if (!m_aberta)
        return;
    // the code typed but not looked up yet
    const auto &p = m_entrada.produto();
    const QString cod = E_CODPROD->text().trimmed();
    if (!cod.isEmpty() && (!p || (cod != QString::number(p->COD_PROD) && cod != p->CODBARRA_PROD.trimmed()))) {
        E_CODPRODExit();
        if (!m_entrada.produto())
            return;
    }
    lerCampos();
    if (auto r = m_entrada.conferirInclusao(E_QUANT->text(), E_CODPROD->text(), m_ordem.paga(), m_form1.cfg.CfgEstZero)) {
        qv::Messages::warning(r->texto, this);
        (r->campo == CampoEntrada::Quantidade ? static_cast<QWidget *>(E_QUANT)
         : r->campo == CampoEntrada::Codigo   ? static_cast<QWidget *>(E_CODPROD)
                                              : static_cast<QWidget *>(Button2))
            ->setFocus();
        return;
    }
    const ie::ProdutoVenda prod = *m_entrada.produto();
    if (E_CODPROD->text().trimmed().size() > 7)
        E_CODPROD->setText(QString::number(prod.COD_PROD));
    const Decimal qt = lerNumero(E_QUANT->text()).value_or(Decimal());
    if (prod.composto()) {
        ie::Composicao c = ie::Composicao::Segue;
        if (!falhaBanco([&] { c = ie::conferirComposicao(m_dm.CONEX, prod.COD_PROD, qt, m_form1.cfg.CfgEstZero, this); }) ||
            c != ie::Composicao::Segue)
            return;
    }
    // the order's sale number, at its first product
    if (m_ordem.numeroVenda == 0 && m_ordem.produtos.empty()) {
        if (!falhaBanco([&] {
                m_ordem.numeroVenda = qv::db::runInTransaction(m_dm.CONEX, [](qv::db::Transaction &tr) {
                    return int(qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_VENDAS_ID")));
                });
            }))
            return;
        E_COD_VENDA->setText(QString::number(m_ordem.numeroVenda));
        E_COD_VENDA->show();
        LBL_PEDIDO->show();
    }
    std::vector<qv::stock::picker::LinhaDistribuida> distribuicao;
    if (prod.usaGrade()) {
        distribuicao = m_g.grade(prod.COD_PROD, E_QUANT->text());
        if (distribuicao.empty())
            return;
    }
    if (auto t = ProductEntry::conferirSoma(m_ordem, prod.COD_PROD, qt, prod.ESTOQ_PROD, m_form1.cfg.CfgEstZero)) {
        qv::Messages::warning(*t, this);
        E_CODPROD->setFocus();
        return;
    }
    const Decimal preco = lerNumero(CURR_PRECO->text()).value_or(Decimal());
    for (auto &l : m_entrada.linhas(qt, preco, distribuicao))
        m_ordem.produtos.push_back(l);
    editar();
    limparProduto();
    E_CODPROD->setFocus();
    m_ordem.recalcularProdutos();
    mostrarProdutos();
    mostrarTotais();
}

// ---- services ------------------------------------------------------------------------------------------------

void TForm_ordem::ComboBox1Select()
{
    const int i = ComboBox1->currentIndex();
    if (i < 0 || i >= int(m_tecnicos.size()))
        return;
    CodTecnico = QString::number(m_tecnicos[size_t(i)].codigo);
    ComissaoTecnico = ie::numeroGeral(m_tecnicos[size_t(i)].comissao);
    E_CODSERV->setFocus();
}

void TForm_ordem::E_CODSERVExit()
{
    const QString cod = E_CODSERV->text().trimmed();
    if (cod.isEmpty())
        return;
    std::optional<ServicoCatalogo> s;
    if (!falhaBanco([&] { s = ServiceEntry::buscar(m_dm.CONEX, cod); }))
        return;
    if (!s) {
        m_servico.reset();
        qv::Messages::warning(kMsgServicoNaoExiste, this);
        E_CODSERV->setFocus();
        return;
    }
    m_servico = s;
    E_DESCSERV->setText(s->descricao);
    if (s->valor)
        CURR_PRECOSERV->setText(dinheiro(*s->valor));
}

void TForm_ordem::Button1Click()
{
    if (!m_aberta)
        return;
    if (!E_CODSERV->text().trimmed().isEmpty() &&
        (!m_servico || QString::number(m_servico->codigo) != E_CODSERV->text().trimmed())) {
        E_CODSERVExit();
        if (!m_servico)
            return;
    }
    lerCampos();
    if (auto r = ServiceEntry::conferir(CodTecnico, E_QUTSERV->text(), E_CODSERV->text(), ComboBox1->currentIndex() >= 0,
                                        m_ordem.paga())) {
        qv::Messages::warning(r->texto, this);
        if (r->texto == kMsgInformeQuantServ)
            E_QUTSERV->setFocus();
        else if (r->texto == kMsgInformeTecnico)
            ComboBox1->setFocus();
        else if (r->campo == CampoEntrada::Botao)
            btn_novo->setFocus();
        return;
    }
    const Tecnico t = m_tecnicos[size_t(ComboBox1->currentIndex())];
    const Decimal qt = lerNumero(E_QUTSERV->text()).value_or(Decimal());
    const Decimal preco = lerNumero(CURR_PRECOSERV->text()).value_or(Decimal());
    m_ordem.servicos.push_back(ServiceEntry::linha(*m_servico, qt, preco, t, m_ordem.descServicos));
    editar();
    m_ordem.recalcularServicos();
    mostrarServicos();
    mostrarTotais();
    limparServico();
    E_CODSERV->setFocus();
}

// ---- type --------------------------------------------------------------------------------------------------------

void TForm_ordem::DBComboBox1Change()
{
    const QString tipo = DBComboBox1->currentText();
    if (tipo == kTipoServicos && !m_ordem.produtos.empty()) {
        // the lines' stock would have no order type that gives it back
        qv::Messages::warning(kMsgTipoComProdutos, this);
        m_programa = true;
        DBComboBox1->setCurrentIndex(int(tiposOrdem().indexOf(kTipoProdServ)));
        m_programa = false;
        return;
    }
    m_ordem.registro.TIPO = tipo;
    editar();
    HabilitarProdutos(tipo != kTipoServicos);
}

// ---- other commands -------------------------------------------------------------------------------------------

void TForm_ordem::checkListClick()
{
    if (!m_aberta || DBEdit1->text().trimmed().isEmpty()) {
        qv::Messages::warning(kMsgSemOrdemAberta, this);
        return;
    }
    if (m_editando) {
        qv::Messages::warning(kMsgOrdemEmEdicao, this);
        return;
    }
    m_g.checklist(*this);
}

qv::sales::ChamadorFechamento &TForm_ordem::chamador()
{
    if (!m_chamador)
        m_chamador = std::make_unique<ChamadorOrdem>(*this);
    return *m_chamador;
}

void TForm_ordem::btn_pagarClick()
{
    if (!btn_pagar->isEnabled() || !m_aberta)
        return;
    lerCampos();
    PedidoPagamento p;
    p.concluido = CMB_CONCLUIDO->currentText();
    p.dataConclusao = QDate::fromString(DATA_CONCLUSAO->text(), QStringLiteral("dd/MM/yyyy"));
    // an exchange pays with the kind of the exchanged sale unless one is chosen
    p.formaPagto = ModoTroca == 1 ? std::max(0, CMB_PAGTO->currentIndex()) : CMB_PAGTO->currentIndex();
    p.percDescProd = IDDESC_PROD->text();
    p.limiteOperador = m_form1.operador.LimiteDescOperador;
    p.limiteAutorizado = m_form1.operador.AutTempLimiteDesc;
    p.garantia = cmb_garantia->currentIndex() >= 0 && cmb_garantia->itemData(cmb_garantia->currentIndex()).toInt() >= 0
                     ? cmb_garantia->currentText()
                     : QString();
    if (auto r = conferirPagamento(p)) {
        QWidget *campo = r->campo == CampoPagamento::Concluido  ? static_cast<QWidget *>(CMB_CONCLUIDO)
                         : r->campo == CampoPagamento::Data     ? static_cast<QWidget *>(DATA_CONCLUSAO)
                         : r->campo == CampoPagamento::Pagamento ? static_cast<QWidget *>(CMB_PAGTO)
                         : r->campo == CampoPagamento::Desconto ? static_cast<QWidget *>(IDDESC_PROD)
                                                                : static_cast<QWidget *>(cmb_garantia);
        campo->setFocus();
        if (!r->caixaAntes.isEmpty())
            qv::Messages::error(r->caixaAntes, this);
        qv::Messages::warning(r->texto, this);
        return;
    }
    if (ModoTroca == 1 && m_ordem.produtos.empty()) {
        qv::Messages::warning(kMsgTrocaSemProduto, this);
        return;
    }
    // the conclusion is written once: only for an order not stored as concluded before
    const bool jaConcluida = m_ordem.concluidoArmazenado == kSim;
    // the order saved first, without its success message
    if (m_editando && !BTN_SALVARClick(true))
        return;
    m_form1.TipoVenda = tipoVendaDaOrdem(m_ordem);
    if (!jaConcluida) {
        try {
            gravarConclusao(m_dm.CONEX, m_ordem.registro.AUTOCOD, p.concluido, p.dataConclusao, p.garantia);
        } catch (const qv::db::DbError &e) {
            qv::Messages::error(QStringLiteral("Falha ao gravar a conclusão da Ordem de Serviço.\n\n") + e.message(), this);
            return;
        }
        m_ordem.concluidoArmazenado = kSim;
        m_ordem.registro.CONCLUIDO = kSim;
        m_ordem.registro.DATA_CON = p.dataConclusao;
        m_ordem.registro.GARANTIA = p.garantia;
    }
    try {
        if (ModoTroca == 1 && ED_APOIOPAGARCOM->text() == kTextoApoioTroca)
            liquidarTroca();
        else
            m_g.fecharVenda(*this, chamador());
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
}

void TForm_ordem::estadoPago()
{
    LBL_STATUS_PAGTO->setText(QStringLiteral("-"));
    CMB_PAGTO->setCurrentIndex(0);
    ED_APOIOPAGARCOM->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{Label34, btn_pagar, CMB_PAGTO, ED_APOIOPAGARCOM, cmb_garantia,
                                                       CMB_CONCLUIDO, DATA_CONCLUSAO})
        w->setEnabled(false);
    // the grant served this order's payment
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    if (ModoTroca == 1)
        terminarTroca();
}

void TForm_ordem::BTN_REIMPRIMIRClick()
{
    if (!m_aberta)
        return;
    if (m_ordem.registro.AUTOCOD <= 0 || CMB_CONCLUIDO->currentText() != kSim) {
        qv::Messages::warning(kMsgSemOrdemPaga, this);
        return;
    }
    m_form1.ModoReimpressao = 1;
    m_form1.TipoVenda = m_ordem.registro.TIPO == kTipoServicos ? QStringLiteral("Serviços") : QStringLiteral("Prod/Serv");
    try {
        m_g.reimprimir(*this, chamador());
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
}

void TForm_ordem::autorizacao()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_g.abrirAcesso();
    m_dm.ModoAcesso.clear();
}

// ---- keys ---------------------------------------------------------------------------------------------------------

bool TForm_ordem::tecla(int key, Qt::KeyboardModifiers mod, QObject *foco)
{
    const bool ctrl = mod & Qt::ControlModifier;
    if (ctrl) {
        switch (key) {
        case Qt::Key_F5: autorizacao(); return true;
        case Qt::Key_A:
        case Qt::Key_F: m_g.imprimir(*this, 0); return true;
        case Qt::Key_P: m_g.imprimir(*this, 1); return true;
        case Qt::Key_Delete: return foco == DBGrid1 || foco == DBGrid2;
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_F1: m_g.abrirAjuda(); return true;
    case Qt::Key_F2: close(); return true;
    case Qt::Key_F3: if (BTN_CHECKLIST->isEnabled()) checkListClick(); return true;
    case Qt::Key_F4: btn_novoClick(); return true;
    case Qt::Key_F5: if (BTN_SALVAR->isEnabled()) BTN_SALVARClick(); return true;
    case Qt::Key_F6: if (BTN_LOCALIZAR->isEnabled()) m_g.localizar(*this); return true;
    case Qt::Key_F7:
        if (foco == DBEdit2) IMG_CLIENTE->click();
        else if (foco == E_CODPROD) IMG_PRODUTO->click();
        else if (foco == E_CODSERV) IMG_SERVICO->click();
        return true;
    case Qt::Key_F8:
        if (foco == CMB_PAGTO || foco == ED_APOIOPAGARCOM) btn_pagarClick();
        else if (CMB_PAGTO->isEnabled()) CMB_PAGTO->setFocus();
        return true;
    case Qt::Key_F10: if (E_CODPROD->isEnabled()) E_CODPROD->setFocus(); return true;
    case Qt::Key_F11:
        panel_reimprimir->move(152, 269);
        panel_reimprimir->raise();
        panel_reimprimir->show();
        return true;
    case Qt::Key_Escape: {
        const QList<QObject *> paraServ = {DBEdit1, DATA_ABR, DBComboBox1, DBMemo1, DBEdit2, E_CODSERV, CURR_PRECOSERV};
        const QList<QObject *> paraProd = {IDDESC_SERV, VLR_DESCSERV, E_CODPROD, E_QUANT, E_QUTSERV, CURR_PRECO};
        if (paraServ.contains(foco)) IDDESC_SERV->setFocus();
        else if (paraProd.contains(foco)) IDDESC_PROD->setFocus();
        else if (foco == DBMemo2) ComboBox1->setFocus();
        return true;   // Esc never closes the order (F2 does)
    }
    default: return false;
    }
}

bool TForm_ordem::teclaDoCampo(QObject *o, QKeyEvent *k)
{
    const int key = k->key();
    // code, quantity and percent fields: digits, comma and period only
    if ((o == DBEdit2 || o == E_CODPROD || o == E_QUANT || o == E_CODSERV || o == E_QUTSERV || o == IDDESC_PROD ||
         o == IDDESC_SERV) && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        const QChar c = k->text().at(0);
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (o == DBMemo1 || o == DBMemo2)
        return false;   // a new line in the memos
    if (o == DBComboBox1) DB_ID_ORDEM->setFocus();
    else if (o == DBC_VISITA) DBMemo1->setFocus();
    else if (o == ED_NOMECLI) DB_CONTATO->setFocus();
    else if (o == DBEdit2) {
        if (DBEdit2Exit() && DBEdit2->text().trimmed() != QLatin1String("0"))
            DB_CONTATO->setFocus();
    } else if (o == E_CODPROD) {
        E_CODPRODExit();
    } else if (o == E_QUANT) CURR_PRECO->setFocus();
    else if (o == CURR_PRECO) Button2->setFocus();
    else if (o == E_CODSERV) {
        E_CODSERVExit();
        if (m_servico) E_QUTSERV->setFocus();
    } else if (o == E_QUTSERV) CURR_PRECOSERV->setFocus();
    else if (o == CURR_PRECOSERV) Button1->setFocus();
    else if (o == IDDESC_PROD) VLR_DESCPROD->setFocus();
    else if (o == VLR_DESCPROD) BTN_SALVAR->setFocus();
    else if (o == IDDESC_SERV) VLR_DESCSERV->setFocus();
    else if (o == VLR_DESCSERV) IDDESC_PROD->setFocus();
    else if (auto *w = qobject_cast<QWidget *>(o)) w->nextInFocusChain()->setFocus();
    return true;
}

bool TForm_ordem::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (tecla(k->key(), k->modifiers(), o))
            return true;
        if (teclaDoCampo(o, k))
            return true;
    } else if (e->type() == QEvent::FocusOut) {
        if (o == IDDESC_PROD && IDDESC_PROD->text().trimmed().isEmpty()) {
            IDDESC_PROD->setText(QStringLiteral("0"));
            m_ordem.descProdutos.percentual = QStringLiteral("0");
        } else if (o == IDDESC_SERV && IDDESC_SERV->text().trimmed().isEmpty()) {
            IDDESC_SERV->setText(QStringLiteral("0"));
            m_ordem.descServicos.percentual = QStringLiteral("0");
        } else if ((o == DBEdit2 || o == E_CODPROD || o == E_CODSERV) && !m_programa) {
            // leaving by Tab runs the field's look-up as Enter does
            const auto motivo = static_cast<QFocusEvent *>(e)->reason();
            if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
                QMetaObject::invokeMethod(this, [this, o] {
                    if (o == DBEdit2) DBEdit2Exit();
                    else if (o == E_CODPROD) E_CODPRODExit();
                    else E_CODSERVExit();
                }, Qt::QueuedConnection);
        } else if (o == Mask_hora) {
            const QString h = Mask_hora->text();
            if (h != QLatin1String(":") && !QTime::fromString(h, QStringLiteral("HH:mm")).isValid()) {
                qv::Messages::error(kMsgHoraInvalida, this);
                Mask_hora->setFocus();
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_ordem::keyPressEvent(QKeyEvent *e)
{
    if (tecla(e->key(), e->modifiers(), focusWidget()))
        return;
    QDialog::keyPressEvent(e);
}

// ---- closing ------------------------------------------------------------------------------------------------------

bool TForm_ordem::podeFechar()
{
    if (m_editando) {
        qv::Messages::warning(kMsgAntesDeFechar, this);
        BTN_SALVAR->setFocus();
        return false;
    }
    return ModoTroca != 1 || qv::Messages::ask(kPerguntaSairTroca, this, true);
}

void TForm_ordem::reject()
{
    if (!podeFechar())
        return;
    m_form1.TipoVenda.clear();
    if (m_seletor)
        m_seletor->chamadorFechou();
    // a grant not used by this order does not outlive it
    m_form1.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    QDialog::reject();
}

void TForm_ordem::closeEvent(QCloseEvent *e)
{
    // QDialog's close runs reject(), which asks once, ends the order's picker and grant, and
    // leaves the window open when refused
    QDialog::closeEvent(e);
}

void registrarJanelasOrdem(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_ordem"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_ordem w(c.dm, c.estado, {}, c.pai);
        w.exec();
    });
}

} // namespace qv::customers::serviceorders
