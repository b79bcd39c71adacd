#include "qv/sales/quotes/tform_orca.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/printing/printing.h"
#include "qv/printing/tform_impressao.h"
#include "qv/sales/counter/conversaoorcamento.h"
#include "qv/sales/quotes/paginaorcamento.h"
#include "qv/sales/quotes/trel_orcamento.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/settings/registry.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/picker/tform_grade.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv::sales::quotes {

using qv::Decimal;

namespace {

const QString kChaveRegistro = QStringLiteral("SOFTWARE\\Control Panel\\QUORV");
const QString kMsgFechar = QStringLiteral("Favor, salve ou cancele os dados editados antes de Fechar");
bool s_atacado = false;

QString dinheiro(Decimal v) { return qv::formatFloat(QStringLiteral("#,##0.00"), v); }

QLineEdit *campo(QWidget *pai, const QString &nome, int largura = 0, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    if (largura > 0)
        e->setFixedWidth(largura);
    e->setReadOnly(leitura);
    return e;
}

// `elastica`: the column that takes the width left.
QTableWidget *grade(QWidget *pai, const QString &nome, const QStringList &colunas, const QList<int> &larguras,
                    int elastica)
{
    auto *t = new QTableWidget(0, int(colunas.size()), pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(colunas);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->verticalHeader()->hide();
    for (int i = 0; i < larguras.size(); ++i)
        t->setColumnWidth(i, larguras[i]);
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    return t;
}

QTableWidgetItem *item(const QString &s, bool direita = false)
{
    auto *i = new QTableWidgetItem(s);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The widgets of one block of lines (products or services).
struct Bloco
{
    QLineEdit *codigo, *descricao, *quant, *preco;
    QPushButton *incluir;
    QTableWidget *grade;
    QLineEdit *subtotal, *percentual, *valor, *total;
    QGridLayout *layout;
};

// Builds a block in `painel`: the entry (code, description, quantity, price, "INCLUIR"), the
// grid of lines at `linhaGrade` and the totals beside it. `nomes`: the ten widgets' names;
// `rotulos`: the code's and the quantity's labels, then the four totals'.
Bloco montarBloco(QFrame *painel, QValidator *numeros, const QStringList &nomes, const QStringList &rotulos,
                  const QString &colunaDescricao, int larguraCodigo, int alturaGrade, int linhaGrade)
{
    painel->setFrameShape(QFrame::StyledPanel);
    Bloco b{};
    b.layout = new QGridLayout(painel);
    b.layout->setVerticalSpacing(2);
    b.codigo = campo(painel, nomes[0], larguraCodigo);
    b.codigo->setValidator(numeros);
    b.descricao = campo(painel, nomes[1], 0, true);
    b.quant = campo(painel, nomes[2], 70);
    b.quant->setValidator(numeros);
    b.preco = campo(painel, nomes[3], 90);
    b.preco->setValidator(numeros);
    b.incluir = new QPushButton(QStringLiteral("INCLUIR"), painel);
    b.incluir->setObjectName(nomes[4]);
    b.incluir->setAutoDefault(false);
    auto *entrada = new QHBoxLayout;
    entrada->addWidget(new QLabel(rotulos[0], painel));
    entrada->addWidget(b.codigo);
    entrada->addWidget(b.descricao, 1);
    entrada->addWidget(new QLabel(rotulos[1], painel));
    entrada->addWidget(b.quant);
    entrada->addWidget(new QLabel(QStringLiteral("PREÇO"), painel));
    entrada->addWidget(b.preco);
    entrada->addWidget(b.incluir);
    b.layout->addLayout(entrada, 0, 0, 1, 3);
    b.grade = grade(painel, nomes[5],
                    {QStringLiteral("CÓDIGO"), colunaDescricao, rotulos[1], QStringLiteral("PREÇO"), QStringLiteral("TOTAL")},
                    {70, 300, 60, 100, 100}, 1);
    b.grade->setFixedHeight(alturaGrade);
    b.grade->setContextMenuPolicy(Qt::CustomContextMenu);
    b.layout->addWidget(b.grade, linhaGrade, 0, 1, 1);
    b.layout->setColumnStretch(0, 1);
    auto *t = new QGridLayout;
    QLineEdit **totais[] = {&b.subtotal, &b.percentual, &b.valor, &b.total};
    for (int i = 0; i < 4; ++i) {
        t->addWidget(new QLabel(rotulos[2 + i], painel), i, 0);
        *totais[i] = campo(painel, nomes[6 + i], 110, i == 0 || i == 3);
        (*totais[i])->setAlignment(Qt::AlignRight);
        t->addWidget(*totais[i], i, 1);
    }
    b.percentual->setValidator(numeros);
    b.valor->setValidator(numeros);
    b.layout->addLayout(t, linhaGrade, 1, 1, 1, Qt::AlignTop);
    return b;
}

// The open quote as the counter sale reads it.
class FonteDoOrcamento : public qv::sales::counter::FonteOrcamento
{
public:
    FonteDoOrcamento(const std::vector<LinhaProduto> &l, QString d, int codCliente, QString nomeCliente)
        : m_desconto(std::move(d)), m_codCliente(codCliente), m_nomeCliente(std::move(nomeCliente))
    {
        for (const auto &x : l)
            m_linhas.push_back({x.codprod, x.quant, x.preco});
    }
    std::vector<qv::sales::counter::LinhaOrcamento> linhasProdutos() const override { return m_linhas; }
    QString descontoProdutos() const override { return m_desconto; }
    int codigoCliente() const override { return m_codCliente; }
    QString nomeCliente() const override { return m_nomeCliente; }

private:
    std::vector<qv::sales::counter::LinhaOrcamento> m_linhas;
    QString m_desconto;
    int m_codCliente = 0;
    QString m_nomeCliente;
};

} // namespace

qv::sales::counter::FonteOrcamentoPtr fonteDoOrcamento(const std::vector<LinhaProduto> &linhas,
                                                       const QString &descontoProdutos, int codCliente,
                                                       const QString &nomeCliente)
{
    return std::make_shared<FonteDoOrcamento>(linhas, descontoProdutos, codCliente, nomeCliente);
}

bool TForm_orca::atacado() { return s_atacado; }
void TForm_orca::definirAtacado(bool on) { s_atacado = on; }

TForm_orca::TForm_orca(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, GanchosOrcamento ganchos,
                       QWidget *parent)
    : QDialog(parent), m_dm(dm), m_form1(estado), m_g(std::move(ganchos))
{
    setObjectName(QStringLiteral("TForm_orca"));
    setWindowTitle(QStringLiteral("QUORVEL - ORÇAMENTO"));
    montar();
    ligarGanchos();
    ativa_btn(false);
    ZerarCampoTotal();
}

TForm_orca::~TForm_orca() = default;

void TForm_orca::ligarGanchos()
{
    if (!m_g.pesquisarCliente)
        m_g.pesquisarCliente = [](std::function<void(const QString &)> receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("ORCAMENTO"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
    if (!m_g.pesquisarProduto)
        m_g.pesquisarProduto = [this](std::function<void(const QString &)> receber) {
            if (!m_seletor)
                m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_form1,
                                                                                 QStringLiteral("ORCAMENTO"), this);
            m_seletor->abrir([receber](const qv::stock::picker::ProdutoEscolhido &p) { receber(p.codigoTexto); });
        };
    if (!m_g.pesquisarServico)
        m_g.pesquisarServico = [this](std::function<void(const QString &)> receber) {
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_Servico"), QStringLiteral("Image5Click"), m_dm, m_form1,
                                             this, {}};
            c.extras.insert(QStringLiteral("aoEscolher"),
                            QVariant::fromValue(qv::mainwindow::EscolhaFuncionario(
                                [receber](int codigo, const QString &) { receber(QString::number(codigo)); })));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.grade)
        m_g.grade = [this](int codprod, const QString &quant) {
            std::vector<LinhaGradeOrcamento> r;
            for (const auto &l : qv::stock::picker::distribuirGrade(m_dm.CONEX, codprod, quant,
                                                                   {QStringLiteral("Orcamento")}, this))
                r.push_back({l.autocod, l.descricao, l.quantidade});
            return r;
        };
    if (!m_g.converter)
        m_g.converter = [this](const std::vector<LinhaProduto> &linhas, const QString &desconto) {
            qv::sales::counter::FonteOrcamentoPtr fonte =
                fonteDoOrcamento(linhas, desconto, DBEdit1->text().trimmed().toInt(), Nome_cliente->text());
            qv::mainwindow::ContextoJanela c{QStringLiteral("TForm_vendaR"), QStringLiteral("VENDARPIDA1Click"), m_dm,
                                             m_form1, this, {}};
            c.extras.insert(QStringLiteral("orcamento"), QVariant::fromValue(fonte));
            qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_g.previsualizar)
        m_g.previsualizar = [this](const qv::report::Document &doc) {
            if (doc.pages.empty())
                return false;
            auto primeira = QRP_ORCA_PRODSERV1(m_orc, m_form1);
            qv::printing::TForm_impressao_pers p(this);
            p.setReport(primeira.get(), std::make_shared<const qv::report::Document>(doc));
            p.exec();
            return true;
        };
    if (!m_g.abrirAjuda)
        m_g.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
}

// ---- layout -------------------------------------------------------------------------------------

void TForm_orca::montar()
{
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 6, 8, 6);
    raiz->setSpacing(4);
    const auto numeros = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);

    // header
    auto *cab = new QGridLayout;
    cab->setHorizontalSpacing(6);
    cab->setVerticalSpacing(3);
    auto rot = [this](const QString &t) { return new QLabel(t, this); };
    COD_ORCM = campo(this, QStringLiteral("COD_ORCM"), 80, true);
    DATA_ORCM = new QDateEdit(this);
    DATA_ORCM->setObjectName(QStringLiteral("DATA_ORCM"));
    DATA_ORCM->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DATA_ORCM->setCalendarPopup(true);
    DATA_ORCM->setFixedWidth(120);
    TIPO_ORCM = new QComboBox(this);
    TIPO_ORCM->setObjectName(QStringLiteral("TIPO_ORCM"));
    TIPO_ORCM->addItems(tiposOrcamento());
    TIPO_ORCM->setCurrentIndex(-1);
    DBEdit1 = campo(this, QStringLiteral("DBEdit1"), 80);
    DBEdit1->setValidator(numeros);
    DBEdit1->setToolTip(QStringLiteral("( Informe 0 para clientes Não Cadastrados ( avulso ) )"));
    Nome_cliente = qv::ui::tornarMaiusculas(campo(this, QStringLiteral("Nome_cliente"), 0, true));
    Nome_cliente->setMaxLength(60);
    E_MAIL = campo(this, QStringLiteral("E_MAIL"));
    E_MAIL->setMaxLength(90);
    PZ_ENTREGA_ORCM = new QComboBox(this);
    PZ_ENTREGA_ORCM->setObjectName(QStringLiteral("PZ_ENTREGA_ORCM"));
    PZ_ENTREGA_ORCM->addItem(QString());
    PZ_ENTREGA_ORCM->addItems(prazosEntrega());
    VALIDA_ORCM = campo(this, QStringLiteral("VALIDA_ORCM"), 100);
    VALIDA_ORCM->setInputMask(QStringLiteral("99/99/9999;_"));
    OBS_ORCM = new QPlainTextEdit(this);
    OBS_ORCM->setObjectName(QStringLiteral("OBS_ORCM"));
    OBS_ORCM->setFixedHeight(44);
    CUR_TOTALGERAL = campo(this, QStringLiteral("CUR_TOTALGERAL"), 140, true);
    CUR_TOTALGERAL->setAlignment(Qt::AlignRight);
    QFont grande = CUR_TOTALGERAL->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    CUR_TOTALGERAL->setFont(grande);

    cab->addWidget(rot(QStringLiteral("Nº Orçamento")), 0, 0);
    cab->addWidget(COD_ORCM, 1, 0);
    cab->addWidget(rot(QStringLiteral("Data")), 0, 1);
    cab->addWidget(DATA_ORCM, 1, 1);
    cab->addWidget(rot(QStringLiteral("Tipo de Orçamento")), 0, 2);
    cab->addWidget(TIPO_ORCM, 1, 2);
    cab->addWidget(rot(QStringLiteral("Prazo de Entrega")), 0, 3);
    cab->addWidget(PZ_ENTREGA_ORCM, 1, 3);
    cab->addWidget(rot(QStringLiteral("Válido até")), 0, 4);
    cab->addWidget(VALIDA_ORCM, 1, 4);
    cab->addWidget(rot(QStringLiteral("TOTAL ORÇAMENTO")), 0, 5);
    cab->addWidget(CUR_TOTALGERAL, 1, 5);
    cab->addWidget(rot(QStringLiteral("Cód. Cliente")), 2, 0);
    cab->addWidget(DBEdit1, 3, 0);
    cab->addWidget(rot(QStringLiteral("Nome do Cliente")), 2, 1, 1, 2);
    cab->addWidget(Nome_cliente, 3, 1, 1, 2);
    cab->addWidget(rot(QStringLiteral("E-mail")), 2, 3, 1, 3);
    cab->addWidget(E_MAIL, 3, 3, 1, 3);
    auto *dica = rot(QStringLiteral("( Informe 0 para clientes Não Cadastrados ( avulso ) )"));
    cab->addWidget(dica, 4, 0, 1, 3);
    cab->addWidget(rot(QStringLiteral("Observação")), 5, 0);
    cab->addWidget(OBS_ORCM, 5, 1, 1, 5);
    raiz->addLayout(cab);

    // buttons
    auto *bts = new QHBoxLayout;
    auto botao = [&](QPushButton *&b, const QString &nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        bts->addWidget(b);
    };
    botao(btn_novo, QStringLiteral("btn_novo"), QStringLiteral("&NOVO(F4)"));
    botao(BTN_EXCLUIR, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    botao(BTN_LOC, QStringLiteral("BTN_LOC"), QStringLiteral("&LOCALIZAR (F6)"));
    botao(btn_cancelar, QStringLiteral("btn_cancelar"), QStringLiteral("&CANCELAR"));
    botao(Button3, QStringLiteral("Button3"), QStringLiteral("IMPRIMIR (F9)"));
    botao(Btn_email, QStringLiteral("Btn_email"), QStringLiteral("Enviar Por E-mail"));
    botao(BTN_CONCLUIR, QStringLiteral("BTN_CONCLUIR"), QStringLiteral("&Concluir Orçamento (F8)"));
    botao(Button6, QStringLiteral("Button6"), QStringLiteral("Converter em Venda"));
    raiz->addLayout(bts);

    // e-mail panel
    Panel_email = new QFrame(this);
    Panel_email->setObjectName(QStringLiteral("Panel_email"));
    Panel_email->setFrameShape(QFrame::StyledPanel);
    {
        auto *l = new QHBoxLayout(Panel_email);
        Edit3 = campo(Panel_email, QStringLiteral("Edit3"), 220);
        Edit4 = campo(Panel_email, QStringLiteral("Edit4"), 180);
        CheckBox1 = new QCheckBox(QStringLiteral("Solicitar confirmação de Leitura"), Panel_email);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        Button4 = new QPushButton(QStringLiteral("ENVIAR"), Panel_email);
        Button4->setObjectName(QStringLiteral("Button4"));
        Button4->setAutoDefault(false);
        BTN_FECHAEMAIL = new QPushButton(QStringLiteral("Fechar"), Panel_email);
        BTN_FECHAEMAIL->setAutoDefault(false);
        l->addWidget(new QLabel(QStringLiteral("Orçamento Emitido Por"), Panel_email));
        l->addWidget(Edit3);
        l->addWidget(new QLabel(QStringLiteral("Cargo ou Função"), Panel_email));
        l->addWidget(Edit4);
        l->addWidget(CheckBox1);
        l->addStretch();
        l->addWidget(Button4);
        l->addWidget(BTN_FECHAEMAIL);
    }
    raiz->addWidget(Panel_email);
    Panel_email->hide();

    // search panel
    Panel_pesquisa = new QFrame(this);
    Panel_pesquisa->setObjectName(QStringLiteral("Panel_pesquisa"));
    Panel_pesquisa->setFrameShape(QFrame::StyledPanel);
    {
        auto *l = new QVBoxLayout(Panel_pesquisa);
        auto *t = new QLabel(QStringLiteral("Pesquisar Orçamento"), Panel_pesquisa);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        l->addWidget(t);
        auto *linha = new QHBoxLayout;
        ComboBox2 = new QComboBox(Panel_pesquisa);
        ComboBox2->addItems({QStringLiteral("Nº DO ORÇAMENTO"), QStringLiteral("NOME DO CLIENTE"), QStringLiteral("CÓD. CLIENTE")});
        Edit1 = campo(Panel_pesquisa, QStringLiteral("Edit1"));
        Button5 = new QPushButton(QStringLiteral("&Consultar"), Panel_pesquisa);
        Button5->setAutoDefault(false);
        BTN_TODOS = new QPushButton(QStringLiteral("Mostrar Todos"), Panel_pesquisa);
        BTN_TODOS->setAutoDefault(false);
        linha->addWidget(ComboBox2);
        linha->addWidget(Edit1, 1);
        linha->addWidget(Button5);
        linha->addWidget(BTN_TODOS);
        l->addLayout(linha);
        DBGrid2 = grade(Panel_pesquisa, QStringLiteral("DBGrid2"),
                        {QStringLiteral("DATA"), QStringLiteral("ORÇAMENTO"), QStringLiteral("CODIGO"), QStringLiteral("CLIENTE"),
                         QStringLiteral("TOTAL")},
                        {100, 90, 80, 300, 110}, 3);
        DBGrid2->setMinimumHeight(160);
        l->addWidget(DBGrid2);
    }
    raiz->addWidget(Panel_pesquisa);
    Panel_pesquisa->hide();

    // service panel
    Panel_servicos = new QFrame(this);
    Panel_servicos->setObjectName(QStringLiteral("Panel_servicos"));
    const Bloco serv = montarBloco(Panel_servicos, numeros,
                                   {QStringLiteral("E_CODSERV"), QStringLiteral("Edit_servico"), QStringLiteral("E_QTSERV"),
                                    QStringLiteral("E_PRSERV"), QStringLiteral("Button1"), QStringLiteral("DBGrid3"),
                                    QStringLiteral("C_SUBTOTALSERV"), QStringLiteral("IDDESC_SERV"),
                                    QStringLiteral("VLR_DESCSERV"), QStringLiteral("CURR_TOTALSERV")},
                                   {QStringLiteral("SERVIÇO"), QStringLiteral("QTE"), QStringLiteral("SUB.TOTAL:"),
                                    QStringLiteral("% Desconto.:"), QStringLiteral("Vlr.Desconto:"),
                                    QStringLiteral("TOTAL.........:")},
                                   QStringLiteral("SERVIÇO"), 70, 118, 1);
    E_CODSERV = serv.codigo;
    Edit_servico = serv.descricao;
    E_QTSERV = serv.quant;
    E_QTSERV->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    E_PRSERV = serv.preco;
    Button1 = serv.incluir;
    DBGrid3 = serv.grade;
    C_SUBTOTALSERV = serv.subtotal;
    IDDESC_SERV = serv.percentual;
    VLR_DESCSERV = serv.valor;
    CURR_TOTALSERV = serv.total;
    raiz->addWidget(Panel_servicos);

    // product panel: the current stock and the wholesale mark under the entry
    Panel_produtos = new QFrame(this);
    Panel_produtos->setObjectName(QStringLiteral("Panel_produtos"));
    const Bloco prod = montarBloco(Panel_produtos, numeros,
                                   {QStringLiteral("E_CODPROD"), QStringLiteral("Edit2"), QStringLiteral("E_QUANT"),
                                    QStringLiteral("C_PRECO"), QStringLiteral("Button2"), QStringLiteral("DBGrid1"),
                                    QStringLiteral("C_SUBTOTAL"), QStringLiteral("IDDESC_PROD"),
                                    QStringLiteral("c_vlrdesconto"), QStringLiteral("CURR_TOTALPROD")},
                                   {QStringLiteral("PRODUTO"), QStringLiteral("QUANT"), QStringLiteral("SUB.TOTAL..:"),
                                    QStringLiteral("Desconto......:"), QStringLiteral("Vlr.Desconto:"),
                                    QStringLiteral("Total.............:")},
                                   QStringLiteral("DESCRIÇÃO"), 120, 150, 2);
    E_CODPROD = prod.codigo;
    Edit2 = prod.descricao;
    E_QUANT = prod.quant;
    C_PRECO = prod.preco;
    Button2 = prod.incluir;
    DBGrid1 = prod.grade;
    C_SUBTOTAL = prod.subtotal;
    IDDESC_PROD = prod.percentual;
    c_vlrdesconto = prod.valor;
    CURR_TOTALPROD = prod.total;
    LBL_ESTOQUE = new QLabel(QStringLiteral("0"), Panel_produtos);
    LBL_ESTOQUE->setObjectName(QStringLiteral("LBL_ESTOQUE"));
    LBL_ESTOQUE->setMinimumWidth(60);
    LBL_ATACADO = new QLabel(QStringLiteral("( Atacado )"), Panel_produtos);
    LBL_ATACADO->setObjectName(QStringLiteral("LBL_ATACADO"));
    LBL_ATACADO->hide();
    auto *est = new QHBoxLayout;
    est->addWidget(new QLabel(QStringLiteral("Estoque Atual...:"), Panel_produtos));
    est->addWidget(LBL_ESTOQUE);
    est->addWidget(LBL_ATACADO);
    est->addStretch();
    prod.layout->addLayout(est, 1, 0, 1, 3);
    raiz->addWidget(Panel_produtos);
    raiz->addStretch();
    setMinimumWidth(1000);

    // buttons and fields
    connect(btn_novo, &QPushButton::clicked, this, &TForm_orca::btn_novoClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_orca::BTN_EXCLUIRClick);
    connect(BTN_LOC, &QPushButton::clicked, this, &TForm_orca::BTN_LOCClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_orca::btn_cancelarClick);
    connect(Button3, &QPushButton::clicked, this, &TForm_orca::Button3Click);
    connect(Btn_email, &QPushButton::clicked, this, &TForm_orca::Btn_emailClick);
    connect(BTN_CONCLUIR, &QPushButton::clicked, this, &TForm_orca::BTN_CONCLUIRClick);
    connect(Button6, &QPushButton::clicked, this, &TForm_orca::Button6Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_orca::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm_orca::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TForm_orca::Button4Click);
    connect(BTN_FECHAEMAIL, &QPushButton::clicked, Panel_email, &QWidget::hide);
    connect(Button5, &QPushButton::clicked, this, &TForm_orca::Button5Click);
    connect(BTN_TODOS, &QPushButton::clicked, this, &TForm_orca::mostrarTodos);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
    connect(TIPO_ORCM, &QComboBox::activated, this, [this] { editar(); MostrarCampos(); });
    connect(TIPO_ORCM, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_programa)
            MostrarCampos();
    });
    for (QLineEdit *e : {DBEdit1, Nome_cliente, E_MAIL, VALIDA_ORCM})
        connect(e, &QLineEdit::textEdited, this, [this] { editar(); });
    connect(PZ_ENTREGA_ORCM, &QComboBox::activated, this, [this] { editar(); });
    connect(OBS_ORCM, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_programa)
            editar();
    });
    connect(DATA_ORCM, &QDateEdit::userDateChanged, this, [this] {
        if (!m_programa)
            editar();
    });
    connect(IDDESC_PROD, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoProdutos.percentualDigitado(t);
        mostrarTotais();
    });
    connect(c_vlrdesconto, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoProdutos.valorDigitado(t);
        mostrarTotais();
    });
    connect(IDDESC_SERV, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoServicos.percentualDigitado(t);
        mostrarTotais();
    });
    connect(VLR_DESCSERV, &QLineEdit::textEdited, this, [this](const QString &t) {
        editar();
        m_orc.blocoServicos.valorDigitado(t);
        mostrarTotais();
    });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (DBGrid1->currentRow() < 0)
            return;
        QMenu m(this);
        m.addAction(QStringLiteral("Excluir Produto"), this, &TForm_orca::Excluir1Click);
        m.exec(DBGrid1->viewport()->mapToGlobal(p));
    });
    connect(DBGrid3, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (DBGrid3->currentRow() < 0)
            return;
        QMenu m(this);
        m.addAction(QStringLiteral("Excluir Serviço"), this, &TForm_orca::ExcluirServio1Click);
        m.exec(DBGrid3->viewport()->mapToGlobal(p));
    });

    for (QObject *o : std::initializer_list<QObject *>{TIPO_ORCM, DBEdit1, Nome_cliente, E_MAIL, PZ_ENTREGA_ORCM, VALIDA_ORCM,
                                                       OBS_ORCM, E_CODPROD, E_QUANT, C_PRECO, E_CODSERV, E_QTSERV, E_PRSERV,
                                                       IDDESC_PROD, c_vlrdesconto, IDDESC_SERV, VLR_DESCSERV, Edit1, Edit3,
                                                       DBGrid1, DBGrid2, DBGrid3})
        o->installEventFilter(this);

    auto tecla = [this](QKeySequence k, auto fn) {
        auto *a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
    };
    tecla(QKeySequence(Qt::Key_F1), [this] { m_g.abrirAjuda(); });
    tecla(QKeySequence(Qt::Key_F2), [this] { close(); });
    tecla(QKeySequence(Qt::Key_F4), [this] { if (btn_novo->isEnabled()) btn_novoClick(); });
    tecla(QKeySequence(Qt::Key_F6), [this] { if (BTN_LOC->isEnabled()) BTN_LOCClick(); });
    tecla(QKeySequence(Qt::Key_F8), [this] { if (BTN_CONCLUIR->isEnabled()) BTN_CONCLUIRClick(); });
    tecla(QKeySequence(Qt::Key_F9), [this] { Button3Click(); });
    tecla(QKeySequence(Qt::Key_F10), [this] { E_CODPROD->setFocus(); });
    tecla(QKeySequence(Qt::Key_F11), [this] { alternarAtacado(); });
}

// ---- states and fields ------------------------------------------------------------------------------

void TForm_orca::ativa_btn(bool edicao)
{
    btn_novo->setEnabled(!edicao);
    BTN_EXCLUIR->setEnabled(!edicao);
    BTN_LOC->setEnabled(!edicao);
    btn_cancelar->setEnabled(edicao);
    BTN_CONCLUIR->setEnabled(edicao);
}

bool TForm_orca::emEdicao() const
{
    return BTN_CONCLUIR->isEnabled();
}

void TForm_orca::editar()
{
    if (!m_programa && m_aberto && !emEdicao())
        ativa_btn(true);
}

void TForm_orca::ZerarCampoTotal()
{
    m_orc.blocoProdutos.zerar();
    m_orc.blocoServicos.zerar();
    mostrarTotais();
    CUR_TOTALGERAL->clear();
}

void TForm_orca::mostrarTotais()
{
    m_programa = true;
    const auto &p = m_orc.blocoProdutos;
    const auto &s = m_orc.blocoServicos;
    C_SUBTOTAL->setText(dinheiro(p.subtotal));
    if (!IDDESC_PROD->hasFocus())
        IDDESC_PROD->setText(p.percentual);
    if (!c_vlrdesconto->hasFocus())
        c_vlrdesconto->setText(dinheiro(p.valorDesconto));
    CURR_TOTALPROD->setText(dinheiro(p.total));
    C_SUBTOTALSERV->setText(dinheiro(s.subtotal));
    if (!IDDESC_SERV->hasFocus())
        IDDESC_SERV->setText(s.percentual);
    if (!VLR_DESCSERV->hasFocus())
        VLR_DESCSERV->setText(dinheiro(s.valorDesconto));
    CURR_TOTALSERV->setText(dinheiro(s.total));
    CUR_TOTALGERAL->setText(dinheiro(m_orc.totalGeral()));
    // a percentage worked out from a typed value shows at once
    if (c_vlrdesconto->hasFocus())
        IDDESC_PROD->setText(p.percentual);
    if (VLR_DESCSERV->hasFocus())
        IDDESC_SERV->setText(s.percentual);
    if (IDDESC_PROD->hasFocus())
        c_vlrdesconto->setText(dinheiro(p.valorDesconto));
    if (IDDESC_SERV->hasFocus())
        VLR_DESCSERV->setText(dinheiro(s.valorDesconto));
    m_programa = false;
}

void TForm_orca::mostrarCabecalho()
{
    m_programa = true;
    COD_ORCM->setText(m_orc.numero > 0 ? qv::formatFloat(QStringLiteral("#00000"), Decimal(m_orc.numero)) : QString());
    DATA_ORCM->setDate(m_orc.data.isValid() ? m_orc.data : QDate::currentDate());
    TIPO_ORCM->setCurrentIndex(tagDoTipo(m_orc.tipo));
    DBEdit1->setText(m_aberto ? QString::number(m_orc.codcli) : QString());
    Nome_cliente->setText(m_orc.nomecli);
    E_MAIL->setText(m_orc.email);
    PZ_ENTREGA_ORCM->setCurrentIndex(std::max(0, int(PZ_ENTREGA_ORCM->findText(m_orc.prazo))));
    VALIDA_ORCM->setText(m_orc.validade.isValid() ? m_orc.validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    OBS_ORCM->setPlainText(m_orc.obs);
    m_programa = false;
}

void TForm_orca::lerCabecalho()
{
    m_orc.data = DATA_ORCM->date();
    m_orc.tipo = TIPO_ORCM->currentText();
    m_orc.codcli = DBEdit1->text().trimmed().toInt();
    m_orc.nomecli = Nome_cliente->text();
    m_orc.email = E_MAIL->text().trimmed();
    m_orc.prazo = PZ_ENTREGA_ORCM->currentText();
    m_orc.validade = qv::parseDate(VALIDA_ORCM->text()).value_or(QDate());
    m_orc.obs = OBS_ORCM->toPlainText();
}

void TForm_orca::mostrarLinhas()
{
    DBGrid1->setRowCount(int(m_orc.produtos.size()));
    for (int i = 0; i < int(m_orc.produtos.size()); ++i) {
        const auto &l = m_orc.produtos[size_t(i)];
        DBGrid1->setItem(i, 0, item(qv::formatFloat(QStringLiteral("#00000"), Decimal(l.codprod))));
        DBGrid1->setItem(i, 1, item(l.nome));
        DBGrid1->setItem(i, 2, item(textoQuantidade(l.quant), true));
        DBGrid1->setItem(i, 3, item(dinheiro(l.preco), true));
        DBGrid1->setItem(i, 4, item(qv::formatFloat(QStringLiteral("0.00"), l.total()), true));
    }
    DBGrid3->setRowCount(int(m_orc.servicos.size()));
    for (int i = 0; i < int(m_orc.servicos.size()); ++i) {
        const auto &s = m_orc.servicos[size_t(i)];
        DBGrid3->setItem(i, 0, item(qv::formatFloat(QStringLiteral("#0000"), Decimal(s.codserv))));
        DBGrid3->setItem(i, 1, item(s.descricao));
        DBGrid3->setItem(i, 2, item(QString::number(s.quant), true));
        DBGrid3->setItem(i, 3, item(dinheiro(s.valor), true));
        DBGrid3->setItem(i, 4, item(dinheiro(s.total), true));
    }
}

namespace {

// After the window changed its size: centred in height and moved left when its right edge
// would pass the screen's, so that all of it stays on the screen.
void manterNaTela(QWidget &w)
{
    QScreen *s = w.screen();
    if (!s)
        return;
    const QRect a = s->availableGeometry();
    const QRect f = w.frameGeometry();
    const int x = std::clamp(f.x(), a.left(), std::max(a.left(), a.right() + 1 - f.width()));
    w.move(x, a.top() + std::max(0, (a.height() - f.height()) / 2));
}

} // namespace

void TForm_orca::MostrarCampos()
{
    const Paineis p = paineisDoTipo(TIPO_ORCM->currentText(), m_tag);
    m_tag = p.tag;
    Panel_produtos->setVisible(p.produtos);
    Panel_servicos->setVisible(p.servicos);
    if (isVisible()) {
        adjustSize();
        manterNaTela(*this);
    }
}

void TForm_orca::FormShow()
{
    m_tag = qv::Registry::machine(kChaveRegistro).readInteger(QStringLiteral("TIPO_ORC"), 0);
    if (m_tag < 0 || m_tag > 2)
        m_tag = 0;
    LBL_ATACADO->setVisible(s_atacado);
    MostrarCampos();
}

void TForm_orca::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TForm_orca::limparProduto()
{
    E_CODPROD->clear();
    Edit2->clear();
    E_QUANT->clear();
    C_PRECO->setText(QStringLiteral("0,00"));
    LBL_ESTOQUE->setText(QStringLiteral("0"));
    m_produto.reset();
}

bool TForm_orca::numerar()
{
    if (m_orc.numero > 0)
        return true;
    try {
        m_orc.numero = novoNumero(m_dm.CONEX);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return false;
    }
    COD_ORCM->setText(qv::formatFloat(QStringLiteral("#00000"), Decimal(m_orc.numero)));
    return true;
}

// ---- handlers ---------------------------------------------------------------------------------------

void TForm_orca::btn_novoClick()
{
    Panel_pesquisa->hide();
    m_orc = Orcamento::novo(tiposOrcamento().value(m_tag));
    m_aberto = true;
    ativa_btn(true);
    ZerarCampoTotal();
    mostrarCabecalho();
    DBEdit1->clear();
    Nome_cliente->setReadOnly(true);
    mostrarLinhas();
    limparProduto();
    MostrarCampos();
    TIPO_ORCM->setFocus();
}

void TForm_orca::DBEdit1Exit()
{
    DBEdit1->setModified(false);
    const QString codigo = DBEdit1->text().trimmed();
    if (codigo.isEmpty())
        return;
    if (codigo == QLatin1String("0")) {
        Nome_cliente->setReadOnly(false);
        Nome_cliente->clear();
        Nome_cliente->setFocus();
        return;
    }
    Nome_cliente->setReadOnly(true);
    const auto c = buscarCliente(m_dm.CONEX, codigo);
    if (!c) {
        DBEdit1->clear();
        Nome_cliente->clear();
        qv::Messages::info(kMsgClienteNaoExiste, this);
        DBEdit1->setFocus();
        return;
    }
    Nome_cliente->setText(c->nome);
    E_MAIL->setText(c->email);
    editar();
}

bool TForm_orca::E_MAILExit()
{
    if (!emailValido(E_MAIL->text())) {
        qv::Messages::info(kMsgEmailInvalido, this);
        E_MAIL->setFocus();
        return false;
    }
    return true;
}

void TForm_orca::E_CODPRODExit()
{
    E_CODPROD->setModified(false);
    if (E_CODPROD->text().trimmed().isEmpty())
        return;
    const auto p = buscarProduto(m_dm.CONEX, E_CODPROD->text());
    if (!p) {
        E_CODPROD->clear();
        m_produto.reset();
        qv::Messages::info(kMsgProdutoNaoExiste, this);
        E_CODPROD->setFocus();
        return;
    }
    m_produto = p;
    Edit2->setText(p->nome);
    LBL_ESTOQUE->setText(textoQuantidade(p->estoque));
    C_PRECO->setText(dinheiro(p->preco(s_atacado)));
}

void TForm_orca::alternarAtacado()
{
    s_atacado = !s_atacado;
    if (m_produto && !Edit2->text().isEmpty())
        C_PRECO->setText(dinheiro(m_produto->preco(s_atacado)));
    LBL_ATACADO->setVisible(s_atacado);
}

void TForm_orca::Button2Click()
{
    if (!m_aberto || !emEdicao())
        return;
    if (!m_produto || Edit2->text().isEmpty()) {
        E_CODPRODExit();
        if (!m_produto)
            return;
    }
    const QString qt = E_QUANT->text().trimmed();
    if (qt.isEmpty()) {
        qv::Messages::info(kMsgInformeQuantidade, this);
        E_QUANT->setFocus();
        return;
    }
    const auto quant = lerNumero(qt);
    const auto preco = lerNumero(C_PRECO->text());
    if (!quant || !preco || *preco < Decimal()) {
        qv::Messages::info(kMsgQuantidadeInvalida, this);
        E_QUANT->setFocus();
        return;
    }
    const Decimal estoque = m_produto->estoque;
    if (!(estoque > Decimal()) && !qv::Messages::ask(kMsgEstoqueZerado, this, false))
        return;
    if (estoque < *quant && !qv::Messages::ask(kMsgAcimaEstoque, this, false))
        return;
    if (quant->isZero() || *quant < Decimal()) {
        qv::Messages::info(kMsgQuantidadeZero, this);
        E_QUANT->setFocus();
        return;
    }
    if (!numerar())
        return;
    std::vector<LinhaGradeOrcamento> grade;
    if (m_produto->usaGrade)
        grade = m_g.grade(m_produto->codigo, qt);
    m_orc.incluirProduto(*m_produto, *quant, preco->roundedHalfAwayFromZero(2), grade);
    mostrarLinhas();
    mostrarTotais();
    E_CODPROD->setFocus();
    limparProduto();
}

void TForm_orca::E_CODSERVExit()
{
    E_CODSERV->setModified(false);
    if (E_CODSERV->text().trimmed().isEmpty())
        return;
    const auto s = buscarServico(m_dm.CONEX, E_CODSERV->text());
    if (!s) {
        qv::Messages::info(kMsgServicoNaoExiste, this);
        E_CODSERV->setFocus();
        return;
    }
    Edit_servico->setText(s->descricao);
    E_PRSERV->setText(dinheiro(s->valor));
}

void TForm_orca::Button1Click()
{
    if (!m_aberto || !emEdicao())
        return;
    if (E_CODSERV->text().trimmed().isEmpty()) {
        qv::Messages::info(kMsgCodServico, this);
        E_CODSERV->setFocus();
        return;
    }
    const QString qt = E_QTSERV->text().trimmed();
    const int quant = qt.toInt();
    if (qt.isEmpty() || quant <= 0) {
        qv::Messages::info(kMsgQuantServico, this);
        E_QTSERV->setFocus();
        return;
    }
    const auto s = buscarServico(m_dm.CONEX, E_CODSERV->text());
    if (!s) {
        qv::Messages::info(kMsgServicoNaoExiste, this);
        E_CODSERV->setFocus();
        return;
    }
    const auto preco = lerNumero(E_PRSERV->text());
    if (!preco || *preco < Decimal()) {
        qv::Messages::info(kMsgQuantidadeInvalida, this);
        E_PRSERV->setFocus();
        return;
    }
    if (!numerar())
        return;
    m_orc.incluirServico(*s, quant, preco->roundedHalfAwayFromZero(2));
    mostrarLinhas();
    mostrarTotais();
    E_CODSERV->clear();
    Edit_servico->clear();
    E_PRSERV->clear();
    E_QTSERV->clear();
    E_CODSERV->setFocus();
}

void TForm_orca::BTN_CONCLUIRClick()
{
    if (TIPO_ORCM->currentText().isEmpty()) {
        qv::Messages::info(kMsgSemTipo, this);
        TIPO_ORCM->setFocus();
        return;
    }
    if (!m_aberto)
        return;
    if (!E_MAILExit())
        return;
    lerCabecalho();
    if (m_orc.blocoProdutos.percentual.trimmed().isEmpty())
        m_orc.blocoProdutos.percentual = QStringLiteral("0");
    if (m_orc.blocoServicos.percentual.trimmed().isEmpty())
        m_orc.blocoServicos.percentual = QStringLiteral("0");
    Orcamento copia = m_orc;
    try {
        concluir(m_dm.CONEX, copia);
    } catch (const std::exception &e) {
        qv::Messages::error(QStringLiteral("O orçamento não foi gravado: ") + QString::fromUtf8(e.what()), this);
        return;
    }
    m_orc = std::move(copia);
    if (!m_orc.guardaServicos()) {
        // lines never stored leave with the type that does not keep them
        std::erase_if(m_orc.servicos, [](const LinhaServico &s) { return s.autocod < 1; });
        m_orc.blocoServicos.novoSubtotal(m_orc.subtotalServicos());
    }
    COD_ORCM->setText(qv::formatFloat(QStringLiteral("#00000"), Decimal(m_orc.numero)));
    mostrarLinhas();
    mostrarTotais();
    qv::Messages::info(kMsgGravado, this);
    m_tag = std::max(0, int(TIPO_ORCM->currentIndex()));
    ativa_btn(false);
}

void TForm_orca::fecharLista()
{
    m_aberto = false;
    m_orc = Orcamento{};
    m_programa = true;
    COD_ORCM->clear();
    DBEdit1->clear();
    Nome_cliente->clear();
    E_MAIL->clear();
    VALIDA_ORCM->clear();
    OBS_ORCM->clear();
    TIPO_ORCM->setCurrentIndex(-1);
    PZ_ENTREGA_ORCM->setCurrentIndex(0);
    m_programa = false;
    mostrarLinhas();
    ZerarCampoTotal();
    limparProduto();
}

void TForm_orca::btn_cancelarClick()
{
    ativa_btn(false);
    fecharLista();
}

void TForm_orca::BTN_EXCLUIRClick()
{
    if (!qv::Messages::ask(QStringLiteral("Deseja excluir esse Orçamento de compra?"), this)) {
        qv::Messages::info(QStringLiteral("Tentativa cancelada!"), this);
        ativa_btn(false);
        return;
    }
    if (m_aberto && m_orc.armazenado && m_orc.numero > 0) {
        try {
            excluir(m_dm.CONEX, m_orc.numero);
        } catch (const std::exception &e) {
            qv::Messages::error(QString::fromUtf8(e.what()), this);
            return;
        }
        if (m_form1.cfg.CfgMon == 1)
            m_dm.GravarMonit(QStringLiteral("EFETUARAM A EXCLUSÃO DE UM ORÇAMENTO DE Nº: ") + QString::number(m_orc.numero),
                             m_form1.operador.CodOperador);
    }
    ativa_btn(false);
    fecharLista();
}

void TForm_orca::Excluir1Click()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= int(m_orc.produtos.size()))
        return;
    if (!qv::Messages::ask(QStringLiteral("Deseja excluir esse Produto?"), this, true, qv::Messages::kTitle,
                           qv::MsgIcon::Warning))
        return;
    const bool emExibicao = !emEdicao();
    bool apagado = false;
    try {
        apagado = removerProduto(m_dm.CONEX, m_orc, i, emExibicao);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    if (apagado) {
        ativa_btn(false);
        fecharLista();
        return;
    }
    mostrarLinhas();
    mostrarTotais();
}

void TForm_orca::ExcluirServio1Click()
{
    const int i = DBGrid3->currentRow();
    if (i < 0 || i >= int(m_orc.servicos.size()))
        return;
    if (!qv::Messages::ask(QStringLiteral("DESEJA EXCLUIR ESSE SERVIÇO?"), this, true, QStringLiteral("SERVIÇO"),
                           qv::MsgIcon::Warning)) {
        qv::Messages::info(QStringLiteral("Exclusão CANCELADA!"), this);
        return;
    }
    try {
        removerServico(m_dm.CONEX, m_orc, i);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    mostrarLinhas();
    mostrarTotais();
    qv::Messages::info(QStringLiteral("Serviço Excluído com Sucesso!"), this);
}

void TForm_orca::BTN_LOCClick()
{
    // the search takes the place of the line panels while it is open
    Panel_produtos->hide();
    Panel_servicos->hide();
    Panel_pesquisa->show();
    Edit1->setFocus();
    adjustSize();
    manterNaTela(*this);
}

void TForm_orca::fecharPesquisa()
{
    Panel_pesquisa->hide();
    MostrarCampos();
}

void TForm_orca::Button5Click()
{
    const auto campoPesquisa = CampoPesquisa(std::clamp(int(ComboBox2->currentIndex()), 0, 2));
    QList<QVariantMap> linhas;
    try {
        linhas = pesquisar(m_dm.CONEX, campoPesquisa, Edit1->text());
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    DBGrid2->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const auto &r = linhas[i];
        DBGrid2->setItem(i, 0, item(qv::formatDate(r.value(QStringLiteral("DATA_ORCM")).toDate())));
        auto *n = item(qv::formatFloat(QStringLiteral("#00000"), Decimal(r.value(QStringLiteral("COD_ORCM")).toInt())));
        n->setData(Qt::UserRole, r.value(QStringLiteral("COD_ORCM")).toInt());
        DBGrid2->setItem(i, 1, n);
        DBGrid2->setItem(i, 2, item(r.value(QStringLiteral("CODCLI_ORCM")).toString()));
        DBGrid2->setItem(i, 3, item(r.value(QStringLiteral("NOMECLI_ORCM")).toString()));
        DBGrid2->setItem(i, 4,
                         item(dinheiro(Decimal::fromDouble(r.value(QStringLiteral("TOTALORCA")).toDouble(), 2)), true));
    }
    if (!linhas.isEmpty())
        DBGrid2->setCurrentCell(0, 0);
}

void TForm_orca::mostrarTodos()
{
    Edit1->clear();
    Button5Click();
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(DBGrid2->rowCount() - 1, 0);
}

void TForm_orca::DBGrid2DblClick()
{
    const int r = DBGrid2->currentRow();
    if (r < 0 || !DBGrid2->item(r, 1))
        return;
    Panel_pesquisa->hide();
    if (!mostrarOrcamento(DBGrid2->item(r, 1)->data(Qt::UserRole).toInt()))
        MostrarCampos();
}

bool TForm_orca::mostrarOrcamento(int numero)
{
    std::optional<Orcamento> o;
    try {
        o = carregar(m_dm.CONEX, numero);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return false;
    }
    if (!o)
        return false;
    m_orc = std::move(*o);
    m_aberto = true;
    ativa_btn(false);
    mostrarCabecalho();
    Nome_cliente->setReadOnly(m_orc.codcli != 0);
    mostrarLinhas();
    mostrarTotais();
    limparProduto();
    MostrarCampos();
    return true;
}

void TForm_orca::Button6Click()
{
    if (m_orc.produtos.empty()) {
        qv::Messages::info(kMsgSemProdutos, this);
        return;
    }
    m_form1.ConverterOrcamento = 1;
    m_g.converter(m_orc.produtos, IDDESC_PROD->text());
    m_form1.ConverterOrcamento = 0;
}

void TForm_orca::Button3Click()
{
    if (m_aberto)
        lerCabecalho();
    const LayoutOrcamento l = layoutDoTipo(TIPO_ORCM->currentText());
    if (l != LayoutOrcamento::Composto) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        auto r = l == LayoutOrcamento::Produtos ? QRP_ORCA_PRODA4(m_orc, m_form1) : QRP_ORCA_PRODA4S(m_orc, m_form1);
        r->setPrinterName(m_form1.NomeImpRelatorio);
        QApplication::restoreOverrideCursor();
        qv::printing::AbrirImpressao(std::move(r), kTituloRelOrcamento, m_form1.EmpNomeFantasia, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qv::report::Document doc = documentoComposto(m_orc, m_form1);
    doc.printerName = m_form1.NomeImpRelatorio;
    QApplication::restoreOverrideCursor();
    if (!qv::Messages::ask(kPerguntaComposto, this, true, qv::Messages::kTitle, qv::MsgIcon::Warning)) {
        qv::Messages::info(kMsgImpressaoCancelada, this);
        return;
    }
    if (!m_g.previsualizar(doc))
        qv::Messages::warning(kMsgFalhaImprimir, this);
}

void TForm_orca::Btn_emailClick()
{
    Panel_email->show();
    Edit3->setFocus();
}

void TForm_orca::Button4Click()
{
    if (m_aberto)
        lerCabecalho();
    Orcamento o = m_aberto ? m_orc : Orcamento{};
    if (!m_aberto)
        o.tipo.clear();
    const DadosPagina d{static_cast<const qv::company::EmpresaPrincipal &>(m_form1), Edit3->text(), Edit4->text()};
    const Envio r = enviarOrcamento(m_dm, o, d, CheckBox1->isChecked(), this);
    Panel_email->hide();
    if (r == Envio::SemEmail)
        E_MAIL->setFocus();
}

// ---- closing, keys -----------------------------------------------------------------------------------

bool TForm_orca::podeFechar()
{
    if (emEdicao()) {
        qv::Messages::info(kMsgFechar, this);
        return false;
    }
    gravarTipo();
    if (m_seletor)
        m_seletor->chamadorFechou();
    m_seletor.reset();
    return true;
}

void TForm_orca::gravarTipo()
{
    auto chave = qv::Registry::machine(kChaveRegistro);
    chave.writeInteger(QStringLiteral("TIPO_ORC"), m_tag);
}

void TForm_orca::reject()
{
    if (podeFechar())
        QDialog::reject();
}

void TForm_orca::closeEvent(QCloseEvent *e)
{
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool TForm_orca::teclaDoCampo(QObject *o, int tecla)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (tecla == Qt::Key_F7) {
        if (o == DBEdit1 && emEdicao())
            m_g.pesquisarCliente([this](const QString &c) { DBEdit1->setText(c); DBEdit1Exit(); });
        else if (o == E_CODPROD)
            m_g.pesquisarProduto([this](const QString &c) { E_CODPROD->setText(c); E_CODPRODExit(); E_QUANT->setFocus(); });
        else if (o == E_CODSERV)
            m_g.pesquisarServico([this](const QString &c) { E_CODSERV->setText(c); E_CODSERVExit(); });
        else
            return false;
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        if (o == Edit1) {
            fecharPesquisa();
            return true;
        }
        if (o == OBS_ORCM) {
            (Panel_servicos->isVisible() ? E_CODSERV : E_CODPROD)->setFocus();
            return true;
        }
        if (o == E_CODPROD) {
            IDDESC_PROD->setFocus();
            return true;
        }
        if (o == E_CODSERV || o == E_PRSERV || o == VLR_DESCSERV) {
            IDDESC_SERV->setFocus();
            return true;
        }
        return false;
    }
    if (tecla == Qt::Key_Down && o == Edit1) {
        DBGrid2->setFocus();
        return true;
    }
    if (!enter)
        return false;
    if (o == DBGrid2) {
        DBGrid2DblClick();
        return true;
    }
    if (o == Edit1) {
        Button5Click();
        return true;
    }
    if (o == Edit3) {
        Edit4->setFocus();
        return true;
    }
    QWidget *linha = Panel_servicos->isVisible() ? static_cast<QWidget *>(E_CODSERV) : E_CODPROD;
    if (o == TIPO_ORCM)
        DBEdit1->setFocus();
    else if (o == DBEdit1) {
        DBEdit1Exit();
        if (DBEdit1->text().trimmed() != QLatin1String("0") && !DBEdit1->text().trimmed().isEmpty())
            PZ_ENTREGA_ORCM->setFocus();
    } else if (o == Nome_cliente)
        E_MAIL->setFocus();
    else if (o == E_MAIL) {
        if (E_MAILExit())
            PZ_ENTREGA_ORCM->setFocus();
    } else if (o == PZ_ENTREGA_ORCM)
        VALIDA_ORCM->setFocus();
    else if (o == VALIDA_ORCM)
        linha->setFocus();
    else if (o == E_CODPROD) {
        E_CODPRODExit();
        if (!E_CODPROD->text().isEmpty())
            E_QUANT->setFocus();
    } else if (o == E_QUANT)
        C_PRECO->setFocus();
    else if (o == C_PRECO)
        Button2Click();
    else if (o == E_CODSERV) {
        E_CODSERVExit();
        if (!Edit_servico->text().isEmpty())
            E_QTSERV->setFocus();
    } else if (o == E_QTSERV)
        E_PRSERV->setFocus();
    else if (o == E_PRSERV)
        Button1Click();
    else if (o == IDDESC_PROD)
        c_vlrdesconto->setFocus();
    else if (o == c_vlrdesconto)
        BTN_CONCLUIR->setFocus();
    else if (o == IDDESC_SERV)
        VLR_DESCSERV->setFocus();
    else if (o == VLR_DESCSERV)
        BTN_CONCLUIR->setFocus();
    else
        return false;
    return true;
}

bool TForm_orca::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier) &&
            (o == DBGrid1 || o == DBGrid2 || o == DBGrid3))
            return true;
        if (teclaDoCampo(o, k->key()))
            return true;
    } else if (e->type() == QEvent::FocusOut) {
        if (o == IDDESC_SERV && IDDESC_SERV->text().trimmed().isEmpty()) {
            IDDESC_SERV->setText(QStringLiteral("0"));
            m_orc.blocoServicos.percentual = QStringLiteral("0");
        }
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        const bool saiu = !m_programa && (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason
                                          || motivo == Qt::MouseFocusReason);
        if (o == E_MAIL && saiu)
            QTimer::singleShot(0, this, [this] { E_MAILExit(); });
        // a code left by Tab or the mouse is looked up as Enter looks it up (once per code typed)
        auto consultar = [this](QLineEdit *campo, void (TForm_orca::*saida)()) {
            if (!campo->isModified())
                return;
            campo->setModified(false);
            QTimer::singleShot(0, this, [this, saida] { (this->*saida)(); });
        };
        if (saiu && o == DBEdit1)
            consultar(DBEdit1, &TForm_orca::DBEdit1Exit);
        else if (saiu && o == E_CODPROD)
            consultar(E_CODPROD, &TForm_orca::E_CODPRODExit);
        else if (saiu && o == E_CODSERV)
            consultar(E_CODSERV, &TForm_orca::E_CODSERVExit);
    }
    return QDialog::eventFilter(o, e);
}

void registrarJanelasOrcamento(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_orca"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_orca w(c.dm, c.estado, {}, c.pai);
        w.exec();
    });
}

} // namespace qv::sales::quotes
