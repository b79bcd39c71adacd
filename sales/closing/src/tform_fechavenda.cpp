#include "qv/sales/closing/tform_fechavenda.h"

#include "qv/datamodule/tdm.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/consultas.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/closing/tform_troco.h"
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/sales/instalments/tform_infochq.h"
#include "qv/sales/model/saledraft.h"
#include "qv/search/tform_pesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include "qv/db/tablemodel.h"
#include <QToolButton>

namespace qv::sales::closing {

namespace {

using qv::Decimal;

const QString kCaptionVendas = QStringLiteral("QUORVEL - Sistema Comercial - Vendas");
const QString kCaptionTroca = QStringLiteral("QUORVEL - Sistema Comercial - TROCA");
const QString kMsgNomeComCodigo = QStringLiteral(
    "Não é permitdo digitar nome de cliente quando se informou um Código. Se não é um cliente cadastrado e Deseja "
    "apenas informar o Nome para vendas à vista, Cartão ou Cheque, Digite no código o número 0 ( ZERO ");
const QString kMsgPerguntaTroca = QStringLiteral(
    "Essa conclusão é um processo de TROCA. Se for fechado ou cancelado esse processo, não será possível ajustar o "
    "Financeiro. Deseja Realmente Fechar cancelando o Processo?");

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

QFrame *novoPainel(const QString &nome, QWidget *pai)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::StyledPanel);
    p->hide();
    return p;
}

QLineEdit *campoTexto(const QString &nome, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

QComboBox *combo(const QString &nome, QWidget *pai, const QStringList &itens = {})
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

bool ehEnter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

// A date typed in a date field: "dd/mm/aaaa", "dd/mm/aa", or the same digits without the
// slashes ("10052027", "100527").
std::optional<QDate> lerData(const QString &texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression soDigitos(QStringLiteral("^\\d{6}(\\d{2})?$"));
    if (soDigitos.match(t).hasMatch())
        return qv::parseDate(t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4));
    return qv::parseDate(t);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// creation

TForm_fechaVenda::TForm_fechaVenda(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                                   ChamadorFechamento &chamador, ContextoFechamento ctx, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_form1(estado), m_chamador(chamador), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("TForm_fechaVenda"));
    if (!m_ctx.rascunho) {
        m_rascunhoProprio = std::make_unique<SaleDraft>(m_dm);
        m_ctx.rascunho = m_rascunhoProprio.get();
    }
    if (!m_ctx.abrirJanela)
        m_ctx.abrirJanela = [this](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela c{janela, comando, m_dm, m_form1, this, extras};
            return qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_ctx.abrirAcesso)
        m_ctx.abrirAcesso = [this] {
            return qv::login::abrirFormAcesso(m_dm, m_form1.operador, m_form1.cfg.CfgMon, this);
        };
    if (!m_ctx.pesquisarCliente)
        m_ctx.pesquisarCliente = [](std::function<void(const QString &)> receber) {
            if (qv::search::TForm_pesquisa *p = qv::mainwindow::pesquisaGeral())
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("FECHARVENDA"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
    if (!m_ctx.abrirAjuda)
        m_ctx.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    mostrarTroco = [](QDialog &d) { d.exec(); };
    mostrarEndereco = [](QDialog &d) { d.exec(); };
    mostrarCheques = [](qv::sales::instalments::TForm_infochq &d) { d.exec(); };

    montar();
    // creation: the compact form and the caller's values
    m_form1.PainelCompleto = 0;
    m_estado = lerValoresDoChamador(m_chamador);
    const bool troca = m_chamador.emTroca();
    setWindowTitle(troca ? kCaptionTroca : kCaptionVendas);
    if (!m_estado.CODCLI_GERAL.isEmpty())
        CODCLI_GERAL->setText(m_estado.CODCLI_GERAL);
    if (!m_estado.ED_CLIENTE.isEmpty())
        ED_CLIENTE->setText(m_estado.ED_CLIENTE);
    ed_pedido->setText(m_estado.ed_pedido);
    COD_VENDEDOR->setText(m_estado.COD_VENDEDOR);
    aplicarLayout();
    if (troca && !COD_VENDEDOR->text().trimmed().isEmpty())
        buscarVendedor();
    // a customer the caller brought (exchange, quote, pre-sale, consulted sale) is read as
    // the look-up reads him: his due day, limit and credit are those of his register
    carregarClienteDoChamador();
}

void TForm_fechaVenda::carregarClienteDoChamador()
{
    bool ok = false;
    const qint64 cod = CODCLI_GERAL->text().trimmed().remove(QLatin1Char(',')).toLongLong(&ok);
    if (!ok || cod == 0)
        return;
    std::optional<ClienteFechamento> cli;
    try {
        cli = lerCliente(m_dm.CONEX, cod);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        return;
    }
    if (cli)
        preencherCliente(*cli);
}

void TForm_fechaVenda::preencherCliente(const ClienteFechamento &cli)
{
    if (ED_CLIENTE->text().trimmed().isEmpty())
        ED_CLIENTE->setText(cli.NOME_CLI);
    mostrarValor(CRED_SALDO_CRED, cli.SALDO_CRED);
    m_estado.FoneCliente = cli.FONE1_CLI;
    m_diaVencimento = cli.VENC_ROT_CLI;
    m_estado.diaVencimento = cli.VENC_ROT_CLI.trimmed().toInt();
    LBL_DIA_VENC->setText(cli.VENC_ROT_CLI);
    m_estado.SemLimite = cli.semLimite() ? 1 : 0;
    linhasDoComprovante(cli, m_form1);
}

TForm_fechaVenda::~TForm_fechaVenda() = default;

void TForm_fechaVenda::montar()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    montarPainelCliente();

    Panel_geral = new QFrame(this);
    Panel_geral->setObjectName(QStringLiteral("Panel_geral"));
    Panel_geral->setFrameShape(QFrame::StyledPanel);
    auto *lg = new QGridLayout(Panel_geral);
    auto *meio = rotulo(QStringLiteral("Meio:"), Panel_geral, true);
    LBL_MEIOPAGTO = rotulo(QString(), Panel_geral, true);
    LBL_MEIOPAGTO->setObjectName(QStringLiteral("LBL_MEIOPAGTO"));
    QFont fm = LBL_MEIOPAGTO->font();
    fm.setPointSize(fm.pointSize() + 4);
    LBL_MEIOPAGTO->setFont(fm);
    meio->setFont(fm);
    lg->addWidget(meio, 0, 0);
    lg->addWidget(LBL_MEIOPAGTO, 0, 1, 1, 3);
    montarPaineis();
    for (QFrame *p : {Panel_din_avista, Panel_PIX, Panel_Cartao, Panel_Rotativo, Panel_vale, Panel_financeira,
                      Panel_crediario, Panel_cheque, Panel_multipag})
        lg->addWidget(p, 1, 0, 1, 4);
    lg->setRowStretch(1, 1);
    lg->setColumnStretch(3, 1);

    Panel_final = new QFrame(this);
    Panel_final->setObjectName(QStringLiteral("Panel_final"));
    Panel_final->setFrameShape(QFrame::StyledPanel);
    auto *lf = new QGridLayout(Panel_final);
    Btn_concluir = new QPushButton(QStringLiteral("Concluir(F8)"), Panel_final);
    Btn_concluir->setObjectName(QStringLiteral("Btn_concluir"));
    btn_cancelar = new QPushButton(QStringLiteral("Cancelar(F2)"), Panel_final);
    btn_cancelar->setObjectName(QStringLiteral("btn_cancelar"));
    Check_comprove = new QCheckBox(QStringLiteral("Imprimir Comprovante"), Panel_final);
    Check_comprove->setObjectName(QStringLiteral("Check_comprove"));
    LBL_NF_ATIVA = rotulo(QStringLiteral("NOTA FISCAL (F4)"), Panel_final, true);
    LBL_NF_ATIVA->setObjectName(QStringLiteral("LBL_NF_ATIVA"));
    LBL_NF_ATIVA->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_NF_ATIVA->hide();
    LBL_F11 = rotulo(QStringLiteral("F11 - Ativa painel para Vendas Completa"), Panel_final);
    LBL_F11->setObjectName(QStringLiteral("LBL_F11"));
    for (QPushButton *b : {Btn_concluir, btn_cancelar})
        b->setMinimumHeight(34);
    lf->addWidget(Check_comprove, 0, 0);
    lf->addWidget(LBL_NF_ATIVA, 0, 1);
    lf->addWidget(Btn_concluir, 0, 2);
    lf->addWidget(btn_cancelar, 0, 3);
    lf->addWidget(LBL_F11, 1, 0, 1, 4);
    lf->setColumnStretch(1, 1);
    connect(Btn_concluir, &QPushButton::clicked, this, &TForm_fechaVenda::Btn_concluirClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_fechaVenda::reject);

    ligarTeclas();
    // every entry field reports Enter and leaving
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))
            w->installEventFilter(this);
}

void TForm_fechaVenda::montarPainelCliente()
{
    Panel_completo = new QFrame(this);
    Panel_completo->setObjectName(QStringLiteral("Panel_completo"));
    Panel_completo->setFrameShape(QFrame::StyledPanel);
    auto *l = new QGridLayout(Panel_completo);
    l->setVerticalSpacing(2);
    CODCLI_GERAL = campoTexto(QStringLiteral("CODCLI_GERAL"), Panel_completo);
    ED_CLIENTE = campoTexto(QStringLiteral("ED_CLIENTE"), Panel_completo);
    ED_CLIENTE->setMaxLength(60);
    CRED_SALDO_CRED = novoCampoValor(Panel_completo, QStringLiteral("CRED_SALDO_CRED"), true);
    ed_pedido = campoTexto(QStringLiteral("ed_pedido"), Panel_completo);
    ed_pedido->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ed_pedido));
    DATA_VENDA = campoTexto(QStringLiteral("DATA_VENDA"), Panel_completo);
    DATA_VENDA->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    COD_VENDEDOR = campoTexto(QStringLiteral("COD_VENDEDOR"), Panel_completo);
    for (QLineEdit *e : {CODCLI_GERAL, COD_VENDEDOR})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    LBL_NOMEVENDEDOR = rotulo(QString(), Panel_completo, true);
    LBL_NOMEVENDEDOR->setObjectName(QStringLiteral("LBL_NOMEVENDEDOR"));
    Image7 = new QToolButton(Panel_completo);
    Image7->setObjectName(QStringLiteral("Image7"));
    Image7->setText(QStringLiteral("..."));
    Image7->setToolTip(QStringLiteral("Pesquisar Cliente"));
    Image8 = new QToolButton(Panel_completo);
    Image8->setObjectName(QStringLiteral("Image8"));
    Image8->setText(QStringLiteral("..."));
    Image8->setToolTip(QStringLiteral("Pesquisar Vendedor"));
    for (QToolButton *b : {Image7, Image8})
        b->setFocusPolicy(Qt::NoFocus);
    LBL_DICAS = new QPushButton(QStringLiteral("( ? ) Dicas..."), Panel_completo);
    LBL_DICAS->setObjectName(QStringLiteral("LBL_DICAS"));
    LBL_DICAS->setFlat(true);
    LBL_DICAS->setFocusPolicy(Qt::NoFocus);

    CODCLI_GERAL->setMaximumWidth(80);
    COD_VENDEDOR->setMaximumWidth(80);
    ed_pedido->setMaximumWidth(90);
    DATA_VENDA->setMaximumWidth(100);
    l->addWidget(rotulo(QStringLiteral("Código:"), Panel_completo), 0, 0);
    l->addWidget(rotulo(QStringLiteral("Cliente:"), Panel_completo), 0, 2);
    l->addWidget(rotulo(QStringLiteral("Crédito Disponível:"), Panel_completo), 0, 4);
    l->addWidget(CODCLI_GERAL, 1, 0);
    l->addWidget(Image7, 1, 1);
    l->addWidget(ED_CLIENTE, 1, 2, 1, 2);
    l->addWidget(CRED_SALDO_CRED, 1, 4);
    auto *linha = new QHBoxLayout;
    linha->addWidget(rotulo(QStringLiteral("Pedido:"), Panel_completo));
    linha->addWidget(ed_pedido);
    linha->addWidget(rotulo(QStringLiteral("Data:"), Panel_completo));
    linha->addWidget(DATA_VENDA);
    linha->addWidget(rotulo(QStringLiteral("Vendedor:"), Panel_completo));
    linha->addWidget(COD_VENDEDOR);
    linha->addWidget(Image8);
    linha->addWidget(LBL_NOMEVENDEDOR, 1);
    linha->addWidget(LBL_DICAS);
    l->addLayout(linha, 2, 0, 1, 5);
    l->setColumnStretch(2, 1);

    connect(Image7, &QToolButton::clicked, this, &TForm_fechaVenda::pesquisarCliente);
    connect(Image8, &QToolButton::clicked, this, &TForm_fechaVenda::pesquisarVendedor);
    connect(LBL_DICAS, &QPushButton::clicked, this, &TForm_fechaVenda::mostrarDicas);
}

void TForm_fechaVenda::montarPaineis()
{
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 3);
    grande.setBold(true);
    auto grade = [](QFrame *p) {
        auto *g = new QGridLayout(p);
        g->setColumnStretch(2, 1);
        g->setColumnMinimumWidth(0, 170);
        return g;
    };
    auto linhaValor = [&](QGridLayout *g, int linha, const QString &texto, QLineEdit *e) {
        g->addWidget(rotulo(texto, e->parentWidget(), true), linha, 0);
        e->setFont(grande);
        e->setMinimumWidth(170);
        g->addWidget(e, linha, 1);
    };

    // cash
    Panel_din_avista = novoPainel(QStringLiteral("Panel_din_avista"), Panel_geral);
    {
        auto *g = grade(Panel_din_avista);
        C_DINHEIRO = novoCampoValor(Panel_din_avista, QStringLiteral("C_DINHEIRO"), true);
        Pix_Entrada_VendaDinheiro = novoCampoValor(Panel_din_avista, QStringLiteral("Pix_Entrada_VendaDinheiro"));
        linhaValor(g, 0, QStringLiteral("DINHEIRO......:"), C_DINHEIRO);
        linhaValor(g, 1, QStringLiteral("Parte em PIX (F3):"), Pix_Entrada_VendaDinheiro);
        Panel_TROCO = new QFrame(Panel_din_avista);
        Panel_TROCO->setObjectName(QStringLiteral("Panel_TROCO"));
        auto *gt = new QGridLayout(Panel_TROCO);
        gt->setContentsMargins(0, 0, 0, 0);
        gt->setColumnMinimumWidth(0, 170);
        C_RECEBIDO = novoCampoValor(Panel_TROCO, QStringLiteral("C_RECEBIDO"));
        C_TROCO = novoCampoValor(Panel_TROCO, QStringLiteral("C_TROCO"), true);
        linhaValor(gt, 0, QStringLiteral("RECEBIDO:"), C_RECEBIDO);
        linhaValor(gt, 1, QStringLiteral("TROCO......:"), C_TROCO);
        gt->setColumnStretch(2, 1);
        g->addWidget(Panel_TROCO, 2, 0, 1, 3);
        g->setRowStretch(3, 1);
    }
    // PIX
    Panel_PIX = novoPainel(QStringLiteral("Panel_PIX"), Panel_geral);
    {
        auto *g = grade(Panel_PIX);
        C_ValorPixTotal = novoCampoValor(Panel_PIX, QStringLiteral("C_ValorPixTotal"), true);
        C_Entrada_DinPix = novoCampoValor(Panel_PIX, QStringLiteral("C_Entrada_DinPix"));
        linhaValor(g, 0, QStringLiteral("VALOR DO PIX"), C_ValorPixTotal);
        linhaValor(g, 1, QStringLiteral("Em Dinheiro....: (F3)"), C_Entrada_DinPix);
        g->setRowStretch(2, 1);
    }
    // card
    Panel_Cartao = novoPainel(QStringLiteral("Panel_Cartao"), Panel_geral);
    {
        auto *g = grade(Panel_Cartao);
        c_entrada_cartao = novoCampoValor(Panel_Cartao, QStringLiteral("c_entrada_cartao"));
        Pix_Entrada_Cart = novoCampoValor(Panel_Cartao, QStringLiteral("Pix_Entrada_Cart"));
        C_VALORCARTAO = novoCampoValor(Panel_Cartao, QStringLiteral("C_VALORCARTAO"), true);
        linhaValor(g, 0, QStringLiteral("Em Dinheiro...:"), c_entrada_cartao);
        linhaValor(g, 1, QStringLiteral("Parte em PIX...:"), Pix_Entrada_Cart);
        linhaValor(g, 2, QStringLiteral("P/ Cartão..:"), C_VALORCARTAO);
        cmb_cartao = combo(QStringLiteral("cmb_cartao"), Panel_Cartao);
        cmb_cartao->setPlaceholderText(QStringLiteral("Escolha o Cartão"));
        QStringList parcelas{QStringLiteral("DB")};
        for (int i = 1; i <= 18; ++i)
            parcelas << QString::number(i);
        CMB_PAR_CARTAO = combo(QStringLiteral("CMB_PAR_CARTAO"), Panel_Cartao, parcelas);
        CurrencyEdit10 = novoCampoValor(Panel_Cartao, QStringLiteral("CurrencyEdit10"), true);
        LBL_PARC_CARTAO = rotulo(QString(), Panel_Cartao, true);
        LBL_PARC_CARTAO->setObjectName(QStringLiteral("LBL_PARC_CARTAO"));
        LBL_TIPOCARTAO = rotulo(QStringLiteral("Cartão de Débito"), Panel_Cartao, true);
        LBL_TIPOCARTAO->setObjectName(QStringLiteral("LBL_TIPOCARTAO"));
        LBL_TIPOCARTAO->hide();
        g->addWidget(rotulo(QStringLiteral("Escolha o Cartão"), Panel_Cartao), 3, 0);
        g->addWidget(cmb_cartao, 3, 1);
        g->addWidget(rotulo(QStringLiteral("Parcelas:"), Panel_Cartao), 4, 0);
        auto *lp = new QHBoxLayout;
        lp->addWidget(CMB_PAR_CARTAO);
        lp->addWidget(LBL_PARC_CARTAO);
        lp->addWidget(CurrencyEdit10);
        g->addLayout(lp, 4, 1, 1, 2);
        g->addWidget(LBL_TIPOCARTAO, 5, 1);
        g->setRowStretch(6, 1);
    }
    // revolving credit
    Panel_Rotativo = novoPainel(QStringLiteral("Panel_Rotativo"), Panel_geral);
    {
        auto *g = grade(Panel_Rotativo);
        g->addWidget(rotulo(QStringLiteral("INCLUIR NO CRÉDITO ROTATIVO DO CLIENTE"), Panel_Rotativo, true), 0, 0, 1, 3);
        c_entrada_rotativo = novoCampoValor(Panel_Rotativo, QStringLiteral("c_entrada_rotativo"));
        C_valor_rotativo = novoCampoValor(Panel_Rotativo, QStringLiteral("C_valor_rotativo"), true);
        linhaValor(g, 1, QStringLiteral("Entrada ( Só em dinheiro ):"), c_entrada_rotativo);
        linhaValor(g, 2, QStringLiteral("Valor no Rotativo:"), C_valor_rotativo);
        LBL_DIA_VENC = rotulo(QString(), Panel_Rotativo, true);
        LBL_DIA_VENC->setObjectName(QStringLiteral("LBL_DIA_VENC"));
        auto *lv = new QHBoxLayout;
        lv->addWidget(rotulo(QStringLiteral("Vencimento: dia"), Panel_Rotativo));
        lv->addWidget(LBL_DIA_VENC);
        lv->addWidget(rotulo(QStringLiteral("de cada mês"), Panel_Rotativo));
        lv->addStretch();
        g->addLayout(lv, 3, 0, 1, 3);
        g->setRowStretch(4, 1);
    }
    // voucher
    Panel_vale = novoPainel(QStringLiteral("Panel_vale"), Panel_geral);
    {
        auto *g = grade(Panel_vale);
        g->addWidget(rotulo(QStringLiteral("PAGAMENTO ATRAVÉS DE VALE COMPRA"), Panel_vale, true), 0, 0, 1, 3);
        VALOR_VALE = novoCampoValor(Panel_vale, QStringLiteral("VALOR_VALE"), true);
        linhaValor(g, 1, QStringLiteral("VALE COMPRA DE:"), VALOR_VALE);
        g->setRowStretch(2, 1);
    }
    // finance company
    Panel_financeira = novoPainel(QStringLiteral("Panel_financeira"), Panel_geral);
    {
        auto *g = grade(Panel_financeira);
        c_entrada_fin = novoCampoValor(Panel_financeira, QStringLiteral("c_entrada_fin"));
        linhaValor(g, 0, QStringLiteral("Descontar a Entrada..:"), c_entrada_fin);
        CMB_TIPO_ENTR_FIN = combo(QStringLiteral("CMB_TIPO_ENTR_FIN"), Panel_financeira,
                                  {QStringLiteral("DIN"), QStringLiteral("CHQ"), QStringLiteral("CART")});
        g->addWidget(CMB_TIPO_ENTR_FIN, 0, 2, Qt::AlignLeft);
        g->addWidget(rotulo(QStringLiteral("SALDO LÍQUIDO A RECEBER DA FINANCEIRA"), Panel_financeira, true), 1, 0, 1, 3);
        Vlr_liquido_fin = novoCampoValor(Panel_financeira, QStringLiteral("Vlr_liquido_fin"), true);
        linhaValor(g, 2, QStringLiteral("Valor Líquido:"), Vlr_liquido_fin);
        cmb_financ = combo(QStringLiteral("cmb_financ"), Panel_financeira);
        cmb_financ->setMinimumWidth(220);
        g->addWidget(rotulo(QStringLiteral("Informe a Financeira..:"), Panel_financeira, true), 3, 0);
        g->addWidget(cmb_financ, 3, 1, 1, 2, Qt::AlignLeft);
        LBL_DICAS_FIN = new QPushButton(QStringLiteral("...Dicas"), Panel_financeira);
        LBL_DICAS_FIN->setObjectName(QStringLiteral("LBL_DICAS_FIN"));
        LBL_DICAS_FIN->setFlat(true);
        LBL_DICAS_FIN->setFocusPolicy(Qt::NoFocus);
        g->addWidget(LBL_DICAS_FIN, 4, 0, Qt::AlignLeft);
        g->addWidget(rotulo(QStringLiteral("Os cheques ou cartões da entrada são registrados à parte, no controle de "
                                           "cheques e cartões."),
                            Panel_financeira),
                     5, 0, 1, 3);
        g->setRowStretch(6, 1);
        connect(LBL_DICAS_FIN, &QPushButton::clicked, this, &TForm_fechaVenda::mostrarDicasFinanceira);
    }

    montarCrediario(grande);
    montarCheque(grande);
    montarMultiplo(grande);

    for (QLineEdit *e : {Pix_Entrada_VendaDinheiro, C_RECEBIDO, C_Entrada_DinPix, c_entrada_cartao, Pix_Entrada_Cart,
                         c_entrada_rotativo, c_entrada_fin})
        connect(e, &QLineEdit::textEdited, this, [this] { aoDigitarValores(); });
    connect(CMB_PAR_CARTAO, &QComboBox::currentIndexChanged, this, [this] { aoEscolherParcelas(); });
}

void TForm_fechaVenda::ligarTeclas()
{
    auto tecla = [this](QKeySequence k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    tecla(Qt::Key_F1, [this] {
        if (m_ctx.abrirAjuda)
            m_ctx.abrirAjuda();
    });
    tecla(Qt::Key_F2, [this] { reject(); });
    tecla(Qt::Key_F3, [this] {
        if (Panel_din_avista->isVisible())
            Pix_Entrada_VendaDinheiro->setFocus();
        else if (Panel_PIX->isVisible())
            C_Entrada_DinPix->setFocus();
    });
    tecla(Qt::Key_F4, [this] { alternarNotaFiscal(); });
    tecla(Qt::Key_F6, [this] { abrirTroco(); });
    tecla(Qt::Key_F7, [this] {
        if (focusWidget() == CODCLI_GERAL)
            pesquisarCliente();
        else if (focusWidget() == COD_VENDEDOR)
            pesquisarVendedor();
    });
    tecla(Qt::Key_F8, [this] { Btn_concluirClick(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { Btn_concluirClick(); });
    tecla(Qt::Key_F9, [this] { enderecoEntrega(); });
    tecla(Qt::Key_F11, [this] { alternarPainelCompleto(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { autorizacaoSupervisor(); });
}

// ---------------------------------------------------------------------------------------------
// layout

bool TForm_fechaVenda::painelCompleto() const { return m_form1.PainelCompleto == 1; }

void TForm_fechaVenda::aplicarLayout()
{
    const bool crediario = m_estado.FormaPagto == QStringLiteral("Crediário");
    const bool completo = painelCompleto();
    int altura, barra, topo;
    if (completo) {
        altura = crediario ? 543 : 489;
        barra = crediario ? 471 : 416;
        topo = 95;
    } else {
        altura = crediario ? 470 : 410;
        barra = crediario ? 380 : 320;
        topo = 0;
    }
    // the instalment panel is wider: its parts show "Cartão de Débito" beside them
    const int largura = crediario ? kLargura + 130 : kLargura;
    Panel_completo->setGeometry(0, 0, largura, 95);
    Panel_completo->setVisible(completo);
    Panel_geral->setGeometry(0, topo, largura, barra - topo);
    Panel_final->setGeometry(0, barra, largura, altura - barra);
    LBL_F11->setVisible(!completo);
    setFixedSize(largura, altura);
}

void TForm_fechaVenda::alternarPainelCompleto()
{
    m_form1.PainelCompleto = painelCompleto() ? 0 : 1;
    aplicarLayout();
    if (painelCompleto())
        CODCLI_GERAL->setFocus();
}

QFrame *TForm_fechaVenda::painelDaForma() const
{
    const QString &f = m_estado.FormaPagto;
    if (f == QLatin1String("Dinheiro"))
        return Panel_din_avista;
    if (f == QLatin1String("PIX"))
        return Panel_PIX;
    if (f == QStringLiteral("Cartão"))
        return Panel_Cartao;
    if (f == QLatin1String("Cred-Rotativo"))
        return Panel_Rotativo;
    if (f == QLatin1String("Vale Compra"))
        return Panel_vale;
    if (f == QLatin1String("Financeira"))
        return Panel_financeira;
    if (f == QStringLiteral("Crediário"))
        return Panel_crediario;
    if (f == QLatin1String("Cheque"))
        return Panel_cheque;
    if (f == QLatin1String("Multiplos Pagto"))
        return Panel_multipag;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// showing

void TForm_fechaVenda::showEvent(QShowEvent *e)
{
    if (!m_preparada)
        prepararExibicao();
    QDialog::showEvent(e);
}

void TForm_fechaVenda::prepararExibicao()
{
    m_preparada = true;
    const auto &cfg = m_form1.cfg;
    if (cfg.CfgEmitirNF == 1 && cfg.CfgGerarNFPos == 1)
        LBL_NF_ATIVA->show();
    if (cfg.CfgUsarImpri == 1)
        Check_comprove->setChecked(true);
    m_estado.ValorPix = m_estado.ValorCaixa = m_estado.ValorParte = {};
    m_estado.EspecieCaixa.clear();
    m_estado.EspecieParte.clear();
    m_estado.ObsVenda.clear();

    const QString &f = m_estado.FormaPagto;
    const Decimal total = m_estado.TotalVenda;
    QFrame *p = painelDaForma();
    if (p)
        p->show();
    bool completo = painelCompleto();
    const bool identificar = cfg.CfgIdCliente == 1 || cfg.CfgVD == 1;
    if (f == QLatin1String("Dinheiro")) {
        mostrarValor(C_DINHEIRO, total);
        C_RECEBIDO->clear();
        completo = completo || identificar;
    } else if (f == QLatin1String("PIX")) {
        mostrarValor(C_ValorPixTotal, total);
        completo = completo || identificar;
    } else if (f == QStringLiteral("Cartão")) {
        mostrarValor(C_VALORCARTAO, total);
        completo = completo || identificar;
    } else if (f == QLatin1String("Vale Compra") || f == QLatin1String("Cred-Rotativo")) {
        mostrarValor(f == QLatin1String("Vale Compra") ? VALOR_VALE : C_valor_rotativo, total);
        completo = true;
    } else if (f == QStringLiteral("Crediário")) {
        mostrarValor(Edit_total, total);
        CMB_INTERVALO->setCurrentText(instalments::kIntervaloPadrao);
        completo = true;
    } else if (f == QLatin1String("Cheque")) {
        mostrarValor(VALOR_CHEQ, total);
        completo = true;
    } else if (f == QLatin1String("Multiplos Pagto")) {
        mostrarValor(C_VLR_RESTO_MULT[0], total);
        aoDigitarMult();
        completo = completo || identificar;
    } else if (f == QLatin1String("Financeira")) {
        mostrarValor(Vlr_liquido_fin, total);
        cmb_financ->clear();
        cmb_financ->addItems(lerFinanceiras(caminhoFinanc()));
        cmb_financ->setCurrentIndex(-1);
    }
    m_form1.PainelCompleto = completo ? 1 : 0;
    aplicarLayout();

    // focus
    if (f == QLatin1String("Dinheiro"))
        (cfg.CfgIdCliente == 1 ? CODCLI_GERAL : C_RECEBIDO)->setFocus();
    else if (f == QLatin1String("PIX"))
        (cfg.CfgIdCliente == 1 ? CODCLI_GERAL : C_Entrada_DinPix)->setFocus();
    else if (f == QLatin1String("Financeira"))
        c_entrada_fin->setFocus();
    else if (completo)
        CODCLI_GERAL->setFocus();

    LBL_MEIOPAGTO->setText(f);
    cmb_cartao->clear();
    for (int i = 1; i < int(m_form1.Cartoes.size()); ++i)
        if (!m_form1.Cartoes[i].codigo.trimmed().isEmpty())
            cmb_cartao->addItem(m_form1.Cartoes[i].nome);
    cmb_cartao->setCurrentIndex(-1);
    // the part combos: the used cards, after "Cheque" in the first part's
    QStringList nomes;
    for (int i = 1; i < int(m_form1.Cartoes.size()); ++i)
        if (!m_form1.Cartoes[i].codigo.trimmed().isEmpty())
            nomes << m_form1.Cartoes[i].nome;
    for (int i = 0; i < 3; ++i) {
        Cmb_cartao[size_t(i)]->clear();
        if (i == 0)
            Cmb_cartao[0]->addItem(instalments::kCheque);
        Cmb_cartao[size_t(i)]->addItems(nomes);
        Cmb_cartao[size_t(i)]->setCurrentIndex(-1);
    }
    for (int i = 0; i < 4; ++i) {
        Cmb_cartao_MULT[size_t(i)]->clear();
        if (i == 0)
            Cmb_cartao_MULT[0]->addItem(instalments::kCheque);
        Cmb_cartao_MULT[size_t(i)]->addItems(nomes);
        Cmb_cartao_MULT[size_t(i)]->setCurrentIndex(-1);
    }
    for (auto &c : m_estado.cartoes)
        c.valor = {};
    m_estado.ValorEntrada = m_estado.ValorChequesPre = m_estado.ValorCartoes = m_estado.ValorCrediario = {};
}

// ---------------------------------------------------------------------------------------------
// amounts while typing

PainelPagamento TForm_fechaVenda::painel() const
{
    PainelPagamento p;
    p.forma = m_estado.FormaPagto;
    p.total = m_estado.TotalVenda;
    p.pixParte = lerValor(Pix_Entrada_VendaDinheiro);
    p.recebido = lerValor(C_RECEBIDO);
    p.dinheiroParte = lerValor(C_Entrada_DinPix);
    p.entradaCartao = lerValor(c_entrada_cartao);
    p.pixCartao = lerValor(Pix_Entrada_Cart);
    p.cartao = cmb_cartao->currentIndex() >= 0 ? cmb_cartao->currentText() : QString();
    p.parcelasCartao = CMB_PAR_CARTAO->currentIndex() >= 0 ? CMB_PAR_CARTAO->currentText() : QString();
    p.entradaRotativo = lerValor(c_entrada_rotativo);
    p.codigoCliente = CODCLI_GERAL->text();
    p.diaVencimento = m_diaVencimento;
    p.creditoDisponivel = lerValor(CRED_SALDO_CRED);
    p.semLimite = m_estado.SemLimite == 1;
    p.entradaFin = lerValor(c_entrada_fin);
    p.tipoEntradaFin = CMB_TIPO_ENTR_FIN->currentIndex() >= 0 ? CMB_TIPO_ENTR_FIN->currentText() : QString();
    p.financeira = cmb_financ->currentIndex() >= 0 ? cmb_financ->currentText() : QString();
    const bool cheques = m_infochq && m_infochq->temCheques();
    p.entradaCheque = lerValor(c_entrada_cheque);
    p.pixCheque = lerValor(Pix_Entrada_Cheque);
    p.numCheques = CMB_PAR_CHEQUE->currentIndex() >= 0 ? CMB_PAR_CHEQUE->currentText() : QString();
    p.chequesInformados = cheques;
    p.entradaMult = lerValor(c_entrada_multipag);
    p.pixMult = lerValor(Pix_Entrada_MultiPagto);
    for (size_t i = 0; i < 4; ++i) {
        p.partesMult[i] = lerValor(C_VLR_RESTO_MULT[i]);
        p.cartoesMult[i] = Cmb_cartao_MULT[i]->currentIndex() >= 0 ? Cmb_cartao_MULT[i]->currentText() : QString();
        p.parcelasMult[i] = cmb_parc_cartao_mult[i]->currentIndex() >= 0 ? cmb_parc_cartao_mult[i]->currentText() : QString();
    }
    p.crediario = painelCrediario();
    return p;
}

void TForm_fechaVenda::aoDigitarValores()
{
    const PainelPagamento p = painel();
    mostrarValor(C_DINHEIRO, dinheiroAVista(p));
    mostrarValor(C_TROCO, troco(p.recebido, dinheiroAVista(p)));
    mostrarValor(C_ValorPixTotal, pixTotal(p));
    mostrarValor(C_VALORCARTAO, valorCartao(p));
    mostrarValor(C_valor_rotativo, valorRotativo(p));
    mostrarValor(Vlr_liquido_fin, liquidoFinanceira(p));
    aoEscolherParcelas();
}

void TForm_fechaVenda::aoEscolherParcelas()
{
    const QString n = CMB_PAR_CARTAO->currentIndex() >= 0 ? CMB_PAR_CARTAO->currentText() : QString();
    const bool debito = n == QLatin1String("DB");
    LBL_TIPOCARTAO->setVisible(debito);
    LBL_PARC_CARTAO->setText(n.isEmpty() ? QString() : (debito ? QStringLiteral("1") : n) + QStringLiteral(" X"));
    mostrarValor(CurrencyEdit10, valorParcelaCartao(lerValor(C_VALORCARTAO), n));
}

// ---------------------------------------------------------------------------------------------
// keys and leaving fields

QString TForm_fechaVenda::campoDoPainel() const
{
    const QString &f = m_estado.FormaPagto;
    if (f == QLatin1String("Dinheiro"))
        return QStringLiteral("C_RECEBIDO");
    if (f == QLatin1String("PIX"))
        return QStringLiteral("C_Entrada_DinPix");
    if (f == QStringLiteral("Cartão"))
        return QStringLiteral("c_entrada_cartao");
    if (f == QLatin1String("Cred-Rotativo"))
        return QStringLiteral("c_entrada_rotativo");
    if (f == QLatin1String("Financeira"))
        return QStringLiteral("c_entrada_fin");
    if (f == QStringLiteral("Crediário"))
        return QStringLiteral("Edit_vlrent");
    if (f == QLatin1String("Cheque"))
        return QStringLiteral("c_entrada_cheque");
    if (f == QLatin1String("Multiplos Pagto"))
        return QStringLiteral("c_entrada_multipag");
    return QStringLiteral("Btn_concluir");
}

QWidget *TForm_fechaVenda::campoPorNome(const QString &nome) const
{
    if (nome.isEmpty())
        return nullptr;
    if (nome == QLatin1String("Btn_concluir"))
        return Btn_concluir;
    return findChild<QWidget *>(nome);
}

void TForm_fechaVenda::focar(const QString &nome)
{
    if (QWidget *w = campoPorNome(nome))
        w->setFocus();
}

void TForm_fechaVenda::mostrarRecusa(const Recusa &r)
{
    m_emMensagem = true;
    if (r.caixa == Recusa::Caixa::Erro)
        qv::Messages::error(r.mensagem, this, r.titulo);
    else
        qv::Messages::warning(r.mensagem, this, r.titulo);
    m_emMensagem = false;
    focar(r.foco);
}

bool TForm_fechaVenda::enterMove(QObject *o, int k)
{
    const bool enter = ehEnter(k);
    const bool tab = k == Qt::Key_Tab;
    if (!enter && !tab)
        return false;
    if (o == DateEdit2) {
        incluirParcelas();
        return true;
    }
    if (o == CMB_INTERVALO) {
        Edit_vlrparc1->setFocus();   // leaving the interval proposes the first due date
        return true;
    }
    if (o == cmb_parc_cartao[2]) {
        Btn_concluir->setFocus();
        return true;
    }
    if (o == C_RECEBIDO || o == C_Entrada_DinPix || o == CMB_PAR_CARTAO) {
        if (o == C_Entrada_DinPix && (enter || tab) && saida(o))
            return true;   // refused: the focus stays
        Btn_concluir->setFocus();
        return true;
    }
    if (!enter)
        return false;
    if (o == cmb_financ) {
        Btn_concluir->setFocus();
        return true;
    }
    if (o == C_DINHEIRO || o == Pix_Entrada_VendaDinheiro) {
        if (o == Pix_Entrada_VendaDinheiro && saida(o))
            return true;
        C_RECEBIDO->setFocus();
        return true;
    }
    if (o == COD_VENDEDOR && Panel_vale->isVisible()) {
        Btn_concluir->setFocus();
        return true;
    }
    if (o == ED_CLIENTE) {
        ed_pedido->setFocus();
        return true;
    }
    if (o == CMB_PARC_CRED) {
        CMB_INTERVALO->setFocus();
        return true;
    }
    if (o == Edit_vlrparc1) {
        DateEdit2->setFocus();
        return true;
    }
    if (o == cmb_parc_cartao[0] && BTN_CADCHEQ_CRED->isVisible()) {
        BTN_CADCHEQ_CRED->setFocus();
        return true;
    }
    // multiple payment: the first part's cheque button when shown, the last part's count ends it
    if (o == cmb_parc_cartao_mult[0] && BTN_CADCHEQ->isVisible() && BTN_CADCHEQ->isEnabled()) {
        BTN_CADCHEQ->setFocus();
        return true;
    }
    if (o == cmb_parc_cartao_mult[3]) {
        Btn_concluir->setFocus();
        return true;
    }
    // cheque panel: the count goes to the cheque button until the cheques are typed, then ends it
    if (o == CMB_PAR_CHEQUE) {
        if (m_infochq && m_infochq->temCheques())
            Btn_concluir->setFocus();
        else
            BTN_CADCHEQ_C->setFocus();
        return true;
    }
    focusNextChild();
    return true;
}

// Leaving a field: its exit handler. True when it refused (the focus is kept there).
bool TForm_fechaVenda::saida(QObject *o)
{
    if (o == Pix_Entrada_VendaDinheiro) {
        if (auto r = sairParteEmPix(painel())) {
            mostrarRecusa(*r);
            return true;
        }
    } else if (o == C_Entrada_DinPix) {
        if (auto r = sairParteEmDinheiro(painel())) {
            mostrarRecusa(*r);
            return true;
        }
    }
    return false;
}

bool TForm_fechaVenda::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // a name typed over a customer code
        if (o == ED_CLIENTE && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            const QString cod = CODCLI_GERAL->text().trimmed();
            if (!cod.isEmpty() && cod != QLatin1String("0")) {
                m_emMensagem = true;
                qv::Messages::warning(kMsgNomeComCodigo, this);
                m_emMensagem = false;
                CODCLI_GERAL->setFocus();
                return true;
            }
        }
        if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return QDialog::eventFilter(o, e);
        if (enterMove(o, k->key()))
            return true;
    } else if (e->type() == QEvent::FocusOut && !m_emMensagem && !m_fechando) {
        const auto razao = static_cast<QFocusEvent *>(e)->reason();
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return QDialog::eventFilter(o, e);
        if (o == CODCLI_GERAL)
            CODCLI_GERALExit();
        else if (o == COD_VENDEDOR)
            COD_VENDEDORExit();
        else if (o == ED_CLIENTE)
            ED_CLIENTE->setText(qv::ui::maiusculas(ED_CLIENTE->text()));
        else if (o == c_entrada_rotativo && focusWidget() != Btn_concluir)
            Btn_concluir->setFocus();
        else if (o == Pix_Entrada_VendaDinheiro || o == C_Entrada_DinPix) {
            if (saida(o))
                static_cast<QWidget *>(o)->setFocus();
        } else if (o == Edit_total)
            sairParteCred(0);
        else if (o == C_VLR_RESTO[0])
            sairParteCred(1);
        else if (o == C_VLR_RESTO[1])
            sairParteCred(2);
        else if (o == C_VLR_RESTO[2])
            sairParteCred(3);
        else if (o == CMB_INTERVALO)
            CMB_INTERVALOExit();
        else if (o == DateEdit2 || o == DATA_VENDA) {
            // a date typed without slashes is shown as the date it was read as
            auto *campo = static_cast<QLineEdit *>(o);
            if (const auto d = lerData(campo->text()))
                campo->setText(qv::formatDate(*d));
        } else {
            for (int i = 0; i < 4; ++i)
                if (o == C_VLR_RESTO_MULT[size_t(i)])
                    sairParteMult(i + 1);
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// customer and seller

void TForm_fechaVenda::CODCLI_GERALExit()
{
    const QString texto = CODCLI_GERAL->text().trimmed();
    if (texto.isEmpty())
        return;
    if (texto == QLatin1String("0")) {
        ED_CLIENTE->setFocus();
        return;
    }
    bool ok = false;
    const qint64 cod = QString(texto).remove(QLatin1Char(',')).toLongLong(&ok);
    std::optional<ClienteFechamento> cli;
    m_emMensagem = true;
    try {
        if (ok)
            cli = lerCliente(m_dm.CONEX, cod);
    } catch (const std::exception &e) {
        m_saidaRecusada = true;
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        m_emMensagem = false;
        return;
    }
    if (!cli) {
        m_saidaRecusada = true;
        qv::Messages::warning(QStringLiteral("Cliente não existente"), this);
        m_emMensagem = false;
        CODCLI_GERAL->setFocus();
        return;
    }
    if (cli->inativo()) {
        m_saidaRecusada = true;
        qv::Messages::warning(QStringLiteral("Esse cliente não está ativo no Cadastro de cliente, portanto, não será "
                                             "possível efetuar negociação com ele!"),
                              this);
        m_emMensagem = false;
        CODCLI_GERAL->clear();
        CODCLI_GERAL->setFocus();
        return;
    }
    const bool completarCadastro =
        m_estado.FormaPagto == QStringLiteral("Crediário") && cli->documentacaoIncompleta();
    if (completarCadastro)
        qv::Messages::show({QStringLiteral("QUORVEL"),
                            QStringLiteral("Esse cliente não Possui Documentação completa para compras no "
                                           "Creditário... Favor, complete o cadastro dele!"),
                            qv::MsgIcon::Question, false, true},
                           this);
    m_emMensagem = false;
    ED_CLIENTE->setText(cli->NOME_CLI);
    preencherCliente(*cli);
    if (completarCadastro) {
        m_emMensagem = true;
        m_ctx.abrirJanela(QStringLiteral("TForm_cliente"), QStringLiteral("CODCLI_GERALExit"),
                          {{QStringLiteral("COD_CLI"), cod}});
        m_emMensagem = false;
        CODCLI_GERAL->setFocus();
    }
}

void TForm_fechaVenda::COD_VENDEDORExit()
{
    focar(campoDoPainel());
    if (!COD_VENDEDOR->text().trimmed().isEmpty())
        buscarVendedor();
}

void TForm_fechaVenda::buscarVendedor()
{
    QString texto = COD_VENDEDOR->text().trimmed();
    if (texto.isEmpty())
        texto = QStringLiteral("0");
    const qint64 cod = QString(texto).remove(QLatin1Char(',')).toLongLong();
    std::optional<VendedorFechamento> v;
    m_emMensagem = true;
    try {
        v = lerVendedor(m_dm.CONEX, cod);
    } catch (const std::exception &e) {
        m_saidaRecusada = true;
        qv::Messages::error(QString::fromUtf8(e.what()), this);
        m_emMensagem = false;
        return;
    }
    if (!v) {
        m_estado.LimiteDescVendedor = {};
        LBL_NOMEVENDEDOR->clear();
        if (cod != 0) {
            m_saidaRecusada = true;
            qv::Messages::warning(QStringLiteral("Não existe vendedor com esse código"), this);
            if (painelCompleto())
                COD_VENDEDOR->clear();
            COD_VENDEDOR->setFocus();
        }
        m_emMensagem = false;
        return;
    }
    m_emMensagem = false;
    LBL_NOMEVENDEDOR->setText(v->NOME_VDD);
    m_estado.LimiteDescVendedor = v->LIMIT_DESC_VDD;
    // a service order takes this seller's retail rates (never those of an earlier sale)
    const bool atacado = m_chamador.tipoVenda() == QLatin1String("Produtos") && m_ctx.atacado;
    m_estado.ComisVistaVendedor = atacado ? v->COMISAT_AV_VDD : v->COMIS_AV_VDD;
    m_estado.ComisPrazoVendedor = atacado ? v->COMISAT_AP_VDD : v->COMIS_AP_VDD;
}

void TForm_fechaVenda::pesquisarCliente()
{
    m_emMensagem = true;
    m_ctx.pesquisarCliente([this](const QString &codigo) {
        CODCLI_GERAL->setText(codigo);
        m_emMensagem = false;
        CODCLI_GERALExit();
    });
    m_emMensagem = false;
}

void TForm_fechaVenda::pesquisarVendedor()
{
    m_form1.ModoPesquisa = QStringLiteral("FORM_VENDAS");
    const qv::mainwindow::EscolhaFuncionario escolha = [this](int codigo, const QString &nome) {
        COD_VENDEDOR->setText(QString::number(codigo));
        LBL_NOMEVENDEDOR->setText(nome);
        COD_VENDEDOR->setFocus();
    };
    m_emMensagem = true;
    m_ctx.abrirJanela(QStringLiteral("TForm_eliminar"), QStringLiteral("FORM_VENDAS"),
                      {{QStringLiteral("aoEscolher"), QVariant::fromValue(escolha)}});
    m_emMensagem = false;
}

// ---------------------------------------------------------------------------------------------
// keys of the window

void TForm_fechaVenda::alternarNotaFiscal()
{
    if (m_form1.cfg.CfgEmitirNF != 1)
        return;
    if (LBL_NF_ATIVA->isVisible()) {
        LBL_NF_ATIVA->hide();
        if (m_form1.cfg.CfgUsarImpri == 1)
            Check_comprove->setChecked(true);
    } else {
        LBL_NF_ATIVA->show();
        Check_comprove->setChecked(false);
    }
}

void TForm_fechaVenda::abrirTroco()
{
    const Decimal valor =
        m_estado.FormaPagto == QLatin1String("Cred-Rotativo") ? lerValor(c_entrada_rotativo) : Decimal();
    TForm_troco t(valor, this);
    mostrarTroco(t);
}

void TForm_fechaVenda::enderecoEntrega()
{
    SaleDraft &d = *m_ctx.rascunho;
    if (!d.aberta()) {
        qv::Messages::warning(QStringLiteral("Não há pedido de venda Ativo!"), this);
        return;
    }
    TForm_troca t(m_dm, this);
    t.mostrarEnderecoEntrega(d.mestre().END_ENTREGA_VEN);
    m_emMensagem = true;
    mostrarEndereco(t);
    m_emMensagem = false;
}

void TForm_fechaVenda::autorizacaoSupervisor()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_emMensagem = true;
    m_ctx.abrirAcesso();
    m_emMensagem = false;
}

void TForm_fechaVenda::mostrarDicas()
{
    qv::Messages::info(
        QStringLiteral("Código do cliente 0 (zero): permite digitar o nome de um cliente sem cadastro.\n"
                       "Pedido em branco: o sistema numera o pedido.\n"
                       "Data em branco: a venda fica com a data de hoje.\n"
                       "Vendedor: opcional, a não ser que o sistema tenha sido configurado para exigi-lo.\n"
                       "Crédito Disponível: o que resta do limite de crédito do cliente; lê 0 para clientes sem "
                       "limite."),
        this, QStringLiteral("QUORVEL - Dicas"));
}

void TForm_fechaVenda::mostrarDicasFinanceira()
{
    qv::Messages::info(QStringLiteral("As financeiras são cadastradas no arquivo FINANC.INI da pasta do programa "
                                      "(seção NOME_FINANCEIRA, chaves F1 a F10) e lidas novamente sempre que esta "
                                      "janela é aberta."),
                       this, QStringLiteral("AVISO"));
}

// ---------------------------------------------------------------------------------------------
// "Concluir(F8)"

void TForm_fechaVenda::Btn_concluirClick()
{
    // an attempt that stops anywhere short of a conclusion leaves no money value behind:
    // the next one works everything out again from the panel as it then stands
    if (!tentarConcluir() && !m_concluida)
        m_estado.limparValoresDePagamento();
}

bool TForm_fechaVenda::tentarConcluir()
{
    m_estado.limparValoresDePagamento();
    // F8 leaves the field being typed as a click on the button does: a customer or seller
    // code typed but not yet looked up is looked up first, and a refusal there stops here
    QWidget *antes = focusWidget();
    m_saidaRecusada = false;
    if (antes == CODCLI_GERAL)
        CODCLI_GERALExit();
    else if (antes == COD_VENDEDOR && !COD_VENDEDOR->text().trimmed().isEmpty())
        buscarVendedor();
    else if (antes == Pix_Entrada_VendaDinheiro || antes == C_Entrada_DinPix)
        m_saidaRecusada = saida(antes);
    if (m_saidaRecusada)
        return false;
    // 1
    if (CODCLI_GERAL->text().trimmed().isEmpty())
        CODCLI_GERAL->setText(QStringLiteral("0"));
    // 2 to 5
    EntradaConclusao in;
    in.painelFinanceira = Panel_financeira->isVisible() || m_estado.FormaPagto == QLatin1String("Financeira");
    in.financeira = cmb_financ->currentIndex() >= 0 ? cmb_financ->currentText() : QString();
    in.exigeCliente = m_form1.cfg.CfgIdCliente == 1;
    in.nomeCliente = ED_CLIENTE->text();
    in.imprimirComprovante = Check_comprove->isChecked();
    in.enderecoSempre = m_form1.cfg.CfgEndEntregaSempre == 1;
    in.cliEndereco = m_form1.CliEndereco;
    in.enderecoEntrega = m_ctx.rascunho->aberta() ? m_ctx.rascunho->mestre().END_ENTREGA_VEN : QString();
    in.percDesconto = m_estado.PercDesconto;
    in.limiteVendedor = m_estado.LimiteDescVendedor;
    in.autTempLimiteDesc = m_form1.operador.AutTempLimiteDesc;
    in.campoDoPainel = campoDoPainel();
    ResultadoChecagem c = checarAntesDoPainel(in);
    if (c.passo == PassoConclusao::PerguntarEndereco) {
        m_emMensagem = true;
        const bool sim = qv::Messages::ask(c.recusa.mensagem, this, false, QStringLiteral("QUORVEL"), qv::MsgIcon::Warning);
        m_emMensagem = false;
        if (sim) {
            enderecoEntrega();
            return false;
        }
        in.enderecoSempre = false;
        c = checarAntesDoPainel(in);
    }
    if (c.passo == PassoConclusao::Recusar) {
        mostrarRecusa(c.recusa);
        return false;
    }
    // 6
    if (auto r = aplicarPainel(painel(), ConfigPagamento{m_form1.cfg.CfgCartaoEmCx == 1, m_form1.cfg.CfgTipoVCartao,
                                                               m_form1.cfg.CfgTipoVCheque},
                               m_estado)) {
        if (r->foco == QLatin1String("C_RECEBIDO"))
            mostrarValor(C_TROCO, {});
        mostrarRecusa(*r);
        return false;
    }
    // the plan and the cheques the conclusion writes
    m_estado.plano = m_estado.FormaPagto == QStringLiteral("Crediário")
                         ? instalments::InstalmentPlan::ler(m_dm.CDS_PAR_VENDAS)
                         : std::vector<ParcelaPlano>{};
    m_estado.cheques.clear();
    if (m_estado.FormaPagto == QStringLiteral("Crediário"))
        if (auto r = instalments::InstalmentPlan::conferir(m_estado.plano, painelCrediario())) {
            mostrarRecusa(*r);
            return false;
        }
    if (m_estado.ChequesInformados && m_infochq) {
        m_estado.cheques = m_infochq->cheques();
        m_estado.foneCheques = m_infochq->E_FONE->text();
        int novos = 0;
        for (const ChequeInformado &c : m_estado.cheques)
            novos += c.gravado() ? 0 : 1;
        m_estado.QtdCheques = novos;
        // the cheques typed pay exactly the amount in cheques
        const QString botao = m_estado.FormaPagto == QLatin1String("Cheque")            ? QStringLiteral("BTN_CADCHEQ_C")
                              : m_estado.FormaPagto == QLatin1String("Multiplos Pagto") ? QStringLiteral("BTN_CADCHEQ")
                                                                                        : QStringLiteral("BTN_CADCHEQ_CRED");
        if (auto r = instalments::ChequeSchedule::conferir(m_estado.cheques, m_estado.ValorChequesPre, botao)) {
            mostrarRecusa(*r);
            return false;
        }
    }
    // 7
    if (COD_VENDEDOR->text().trimmed().isEmpty())
        COD_VENDEDOR->setText(QStringLiteral("0"));
    // 8
    if (m_estado.TotalVenda < m_estado.ValorEntrada) {
        mostrarRecusa(Recusa{kMsgValorEntradaSuperior, campoDoPainel()});
        return false;
    }
    // 9
    return ConcluirVenda();
}

bool TForm_fechaVenda::ConcluirVenda()
{
    SaleDraft &d = *m_ctx.rascunho;
    EstadoFechamento &e = m_estado;
    e.CODCLI_GERAL = CODCLI_GERAL->text().trimmed();
    e.ED_CLIENTE = ED_CLIENTE->text().trimmed();
    e.ed_pedido = ed_pedido->text().trimmed();
    const QString data = DATA_VENDA->text().trimmed();
    if (!data.isEmpty()) {
        const auto dt = lerData(data);
        if (!dt) {
            mostrarRecusa(Recusa{QStringLiteral("Data da venda inválida: informe no formato dd/mm/aaaa."),
                                 QStringLiteral("DATA_VENDA")});
            return false;
        }
        e.DATA_VENDA = *dt;
    } else {
        e.DATA_VENDA = QDate();
    }
    e.COD_VENDEDOR = COD_VENDEDOR->text().trimmed();
    e.imprimirComprovante = Check_comprove->isChecked();
    e.notaFiscalAtiva = LBL_NF_ATIVA->isVisible();
    e.OperadorVenda = m_form1.operador.NomeOperador;

    SaleConclusion::Pedido p;
    p.tipoVenda = m_chamador.tipoVenda();
    if (!d.aberta()) {
        qv::Messages::warning(QStringLiteral("Não há pedido de venda Ativo!"), this);
        return false;
    }
    p.mestre = d.mestre();
    p.linhas = d.linhas();
    p.statusCarregado = d.statusCarregado();
    p.vendaConsultada = m_form1.VendaConsultada == 1;
    p.estado = e;
    p.conclusaoDireta = m_tag == 1;
    p.codOperador = m_form1.operador.CodOperador;
    p.nomeOperador = m_form1.operador.NomeOperador;
    p.vendedorObrigatorio = m_form1.cfg.CfgVD == 1;
    for (const auto &c : m_form1.Cartoes)
        if (!c.codigo.trimmed().isEmpty())
            p.codigoCartao.insert(c.nome, c.codigo.toInt());
    p.hoje = m_ctx.hoje;
    if (p.tipoVenda != QLatin1String("Produtos")) {
        // a service order: its services total after their discount, and its exchange flag
        p.totalServOrdem = e.SubtotalServ - e.ValorDescServ;
        p.ordemEmTroca = m_chamador.emTroca();
    } else if (m_chamador.emTroca()) {
        // a counter-sale exchange: the new sale completes its TROCAS row
        p.trocaBalcao = true;
        p.trocaId = m_ctx.trocaId;
    }

    SaleConclusion conclusao(m_dm.CONEX);
    if (m_ctx.comprovante) {
        conclusao.definirComprovante(m_ctx.comprovante);
    } else {
        // the receipt of the paper kind, built from what this window holds now
        receipts::EntradaConclusao ent;
        ent.estado = e;
        ent.tipoVenda = p.tipoVenda;
        ent.vendaPDV = !m_form1.VendaPDV.isEmpty();
        ent.trocaBalcao = p.tipoVenda == QLatin1String("Produtos") && m_chamador.emTroca();
        if (p.tipoVenda != QLatin1String("Produtos")) {
            ent.ordem = m_ctx.ordemServico.value_or(receipts::OrdemServico{});
            if (!m_ctx.ordemServico) {
                ent.ordem->subtotalServ = e.SubtotalServ;
                ent.ordem->totalServ = p.totalServOrdem;
            }
            ent.ordem->emTroca = p.ordemEmTroca;
        }
        ent.recebido = lerValor(C_RECEBIDO);
        ent.dinheiro = lerValor(C_DINHEIRO);
        ent.troco = lerValor(C_TROCO);
        ent.pixEntradaDinheiro = lerValor(Pix_Entrada_VendaDinheiro);
        ent.nomeVendedor = LBL_NOMEVENDEDOR->text().trimmed();
        ent.nomeOperador = m_form1.operador.NomeOperador;
        conclusao.definirComprovante(receipts::ganchoDaConclusao(m_form1, std::move(ent)));
    }
    if (m_ctx.fimDaTentativa)
        conclusao.definirFimDaTentativa(m_ctx.fimDaTentativa);
    m_emMensagem = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaleConclusion::Resultado r;
    try {
        r = conclusao.concluir(p, &m_chamador, &d);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        m_emMensagem = false;
        throw;
    }
    QApplication::restoreOverrideCursor();
    m_emMensagem = false;
    // the working values are computed again by the next attempt
    e.limparValoresDeTrabalho();
    if (r.recusada) {
        // the seller the settings require: the code is cleared and typed again
        COD_VENDEDOR->clear();
        COD_VENDEDOR->setFocus();
    }
    if (!r.concluida)
        return false;
    m_concluida = true;
    limparAposSucesso();
    limparCrediario();
    if (isVisible()) {
        m_fechando = true;
        accept();
    }
    return true;
}

void TForm_fechaVenda::limparAposSucesso()
{
    for (QLineEdit *c : {COD_VENDEDOR, ED_CLIENTE, CODCLI_GERAL, ed_pedido, DATA_VENDA})
        c->clear();
    m_estado.SemLimite = 1;
    m_dm.ModoAcesso.clear();
    m_form1.operador.limparAutorizacao();
    m_form1.VendaPDV.clear();
    const bool servicoComNota = m_form1.TipoVenda == QStringLiteral("Serviços") && LBL_NF_ATIVA->isVisible();
    if (!servicoComNota)
        m_form1.TipoVenda.clear();
}

// ---------------------------------------------------------------------------------------------
// closing

bool TForm_fechaVenda::podeFechar()
{
    if (m_concluida || m_tag == 1)
        return true;
    if (m_chamador.tipoVenda() == QLatin1String("Produtos") && m_chamador.emTroca()) {
        m_emMensagem = true;
        const bool sim = qv::Messages::ask(kMsgPerguntaTroca, this, true);
        m_emMensagem = false;
        return sim;
    }
    return true;
}

void TForm_fechaVenda::reject()
{
    if (!podeFechar())
        return;
    m_fechando = true;
    QDialog::reject();
}

void TForm_fechaVenda::closeEvent(QCloseEvent *e)
{
    if (!m_fechando && !podeFechar()) {
        e->ignore();
        return;
    }
    m_fechando = true;
    QDialog::closeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// instalments, cheques and multiple payment: building the panels

namespace {

QStringList itensParcelasCartao()
{
    QStringList l{QStringLiteral("DB")};
    for (int i = 1; i <= 18; ++i)
        l << QString::number(i);
    return l;
}

QString textoCombo(const QComboBox *c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

// The calculator picture of "Incluir Parcelas": the resting picture, and the lit one the
// button shows while the mouse is over it.
QIcon iconeIncluirParcelas()
{
    auto desenhar = [](bool aceso) {
        QPixmap p(30, 30);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(aceso ? QColor(0x0b, 0x4f, 0x9c) : QColor(0x44, 0x44, 0x44), 1.5));
        g.setBrush(aceso ? QColor(0xd8, 0xe8, 0xff) : QColor(0xe6, 0xe6, 0xe6));
        g.drawRoundedRect(QRectF(4.5, 1.5, 21, 27), 3, 3);
        g.setBrush(aceso ? QColor(0x9f, 0xe0, 0x9f) : QColor(0xc8, 0xd4, 0xc8));
        g.drawRect(QRectF(7.5, 4.5, 15, 6));
        g.setPen(Qt::NoPen);
        g.setBrush(aceso ? QColor(0x0b, 0x4f, 0x9c) : QColor(0x55, 0x55, 0x55));
        for (int l = 0; l < 3; ++l)
            for (int c = 0; c < 3; ++c)
                g.drawRect(QRectF(8 + c * 5, 13.5 + l * 4.5, 3.5, 3));
        return p;
    };
    QIcon i;
    i.addPixmap(desenhar(false), QIcon::Normal);
    i.addPixmap(desenhar(true), QIcon::Active);
    return i;
}

// A card's instalments chosen in a row of parts: "DB" shows "Cartão de Débito" beside that
// row and hides the distribution warning; a number of instalments does the opposite.
void mostrarTipoCartao(QComboBox *parcelas, QLabel *debito, QLabel *aviso)
{
    const QString t = textoCombo(parcelas);
    if (t == QLatin1String("DB")) {
        for (QGridLayout *g : parcelas->parentWidget()->findChildren<QGridLayout *>()) {
            const int i = g->indexOf(parcelas);
            if (i < 0)
                continue;
            int linha = 0, coluna = 0, ll = 0, lc = 0;
            g->getItemPosition(i, &linha, &coluna, &ll, &lc);
            g->addWidget(debito, linha, coluna + lc);
            break;
        }
        debito->show();
        aviso->hide();
    } else if (!t.isEmpty()) {
        debito->hide();
        aviso->show();
    }
}

int contagem(const QString &texto)
{
    // "DB" is one
    if (texto.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0)
        return 1;
    return texto.trimmed().toInt();
}

} // namespace

void TForm_fechaVenda::montarCrediario(const QFont &grande)
{
    Panel_crediario = novoPainel(QStringLiteral("Panel_crediario"), Panel_geral);
    auto *raiz = new QHBoxLayout(Panel_crediario);
    raiz->setContentsMargins(4, 2, 4, 2);
    auto *g = new QGridLayout;
    g->setVerticalSpacing(3);
    raiz->addLayout(g, 0);
    auto valor = [&](const QString &nome, bool leitura = false) {
        QLineEdit *e = novoCampoValor(Panel_crediario, nome, leitura);
        e->setMaximumWidth(95);
        return e;
    };
    Edit_vlrent = valor(QStringLiteral("Edit_vlrent"));
    Pix_Entrada_Cred = valor(QStringLiteral("Pix_Entrada_Cred"));
    Edit_total = valor(QStringLiteral("Edit_total"));
    QFont ft = grande;
    ft.setPointSize(grande.pointSize() - 2);
    Edit_total->setFont(ft);
    CMB_PARC_CRED = combo(QStringLiteral("CMB_PARC_CRED"), Panel_crediario);
    for (int i = 1; i <= 24; ++i)
        CMB_PARC_CRED->addItem(QString::number(i));
    CMB_PARC_CRED->setCurrentIndex(-1);
    Edit_vlrparc1 = valor(QStringLiteral("Edit_vlrparc1"));
    Edit_vlrparc = valor(QStringLiteral("Edit_vlrparc"), true);
    CMB_INTERVALO = combo(QStringLiteral("CMB_INTERVALO"), Panel_crediario, instalments::itensIntervalo());
    DateEdit2 = campoTexto(QStringLiteral("DateEdit2"), Panel_crediario);
    DateEdit2->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    DateEdit2->setMaximumWidth(95);
    img_calc_parc2 = new QToolButton(Panel_crediario);
    img_calc_parc2->setObjectName(QStringLiteral("img_calc_parc2"));
    img_calc_parc2->setToolTip(QStringLiteral("Incluir Parcelas"));
    img_calc_parc2->setText(QStringLiteral("Incluir Parcelas"));
    img_calc_parc2->setIcon(iconeIncluirParcelas());
    img_calc_parc2->setIconSize(QSize(30, 30));
    img_calc_parc2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    img_calc_parc2->setAutoRaise(true);
    img_calc_parc2->setCursor(Qt::PointingHandCursor);

    g->addWidget(rotulo(QStringLiteral("( * ) Crediário,Boletos ou Duplicatas"), Panel_crediario, true), 0, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Entrada / Dinheiro"), Panel_crediario), 1, 0);
    g->addWidget(Edit_vlrent, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Parte em Pix"), Panel_crediario), 1, 2);
    g->addWidget(Pix_Entrada_Cred, 1, 3);
    g->addWidget(rotulo(QStringLiteral("* Total p/ o Crediário:"), Panel_crediario, true), 2, 0, 1, 2);
    g->addWidget(Edit_total, 2, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Nº Parc."), Panel_crediario), 3, 0);
    g->addWidget(CMB_PARC_CRED, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Intervalo:"), Panel_crediario), 3, 2);
    g->addWidget(CMB_INTERVALO, 3, 3);
    g->addWidget(rotulo(QStringLiteral("1ª Parc.:"), Panel_crediario), 4, 0);
    g->addWidget(Edit_vlrparc1, 4, 1);
    g->addWidget(rotulo(QStringLiteral("Demais:"), Panel_crediario), 4, 2);
    g->addWidget(Edit_vlrparc, 4, 3);
    g->addWidget(rotulo(QStringLiteral("1ª Vence:"), Panel_crediario), 5, 0);
    g->addWidget(DateEdit2, 5, 1);
    g->addWidget(img_calc_parc2, 5, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Saldo Parcelar para:"), Panel_crediario, true), 6, 0, 1, 4);
    const QStringList parcelas = itensParcelasCartao();
    for (int i = 0; i < 3; ++i) {
        C_VLR_RESTO[size_t(i)] = valor(QStringLiteral("C_VLR_RESTO%1").arg(i + 1));
        Cmb_cartao[size_t(i)] = combo(QStringLiteral("Cmb_cartao%1").arg(i + 1), Panel_crediario);
        Cmb_cartao[size_t(i)]->setMinimumWidth(110);
        cmb_parc_cartao[size_t(i)] = combo(QStringLiteral("cmb_parc_cartao%1").arg(i + 1), Panel_crediario, parcelas);
        g->addWidget(C_VLR_RESTO[size_t(i)], 7 + i, 0, 1, 1);
        g->addWidget(Cmb_cartao[size_t(i)], 7 + i, 1, 1, 2);
        g->addWidget(cmb_parc_cartao[size_t(i)], 7 + i, 3);
    }
    BTN_CADCHEQ_CRED = new QPushButton(QStringLiteral("Cadastrar Cheque"), Panel_crediario);
    BTN_CADCHEQ_CRED->setObjectName(QStringLiteral("BTN_CADCHEQ_CRED"));
    BTN_CADCHEQ_CRED->hide();
    LBL_TIPOCARTAO_CRED = rotulo(QStringLiteral("Cartão de Débito"), Panel_crediario, true);
    LBL_TIPOCARTAO_CRED->setObjectName(QStringLiteral("LBL_TIPOCARTAO_CRED"));
    LBL_TIPOCARTAO_CRED->hide();
    LBL_DISTRIBUICAO_CRED = rotulo(QStringLiteral("Escolha a Distribuição dos pagamentos"), Panel_crediario);
    LBL_DISTRIBUICAO_CRED->setObjectName(QStringLiteral("LBL_DISTRIBUICAO_CRED"));
    LBL_DISTRIBUICAO_CRED->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_DISTRIBUICAO_CRED->hide();
    g->addWidget(BTN_CADCHEQ_CRED, 10, 0, 1, 2);
    g->addWidget(LBL_TIPOCARTAO_CRED, 7, 4);   // moved beside the part that chose "DB"
    g->addWidget(LBL_DISTRIBUICAO_CRED, 11, 0, 1, 4);
    g->setRowStretch(12, 1);

    DBGrid2 = new QTableView(Panel_crediario);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    auto *modelo = new qv::db::DatasetTableModel(&m_dm.CDS_PAR_VENDAS, DBGrid2);
    modelo->addColumn(qv::db::ModelColumn{QStringLiteral("N_PARC"), QStringLiteral("Parc."), {}, false});
    modelo->addColumn(qv::db::ModelColumn{QStringLiteral("VLR_REC"), QStringLiteral("Valor"), QStringLiteral("#,##0.00"), false});
    modelo->addColumn(qv::db::ModelColumn{QStringLiteral("VENC_REC"), QStringLiteral("Vencimento"), {}, false});
    DBGrid2->setModel(modelo);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->setColumnWidth(0, 40);
    DBGrid2->setColumnWidth(1, 72);
    DBGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setMinimumWidth(215);
    raiz->addWidget(DBGrid2, 1);

    // the adjustment of the due day from the second month, over the panel
    Panel_ajustedata = new QFrame(Panel_crediario);
    Panel_ajustedata->setObjectName(QStringLiteral("Panel_ajustedata"));
    Panel_ajustedata->setFrameShape(QFrame::Box);
    Panel_ajustedata->setAutoFillBackground(true);
    Panel_ajustedata->hide();
    {
        auto *la = new QGridLayout(Panel_ajustedata);
        la->addWidget(rotulo(QStringLiteral("AJUSTE DE DATAS"), Panel_ajustedata, true), 0, 0, 1, 3);
        auto *texto = rotulo(instalments::kTextoAjuste, Panel_ajustedata);
        texto->setWordWrap(true);
        la->addWidget(texto, 1, 0, 1, 3);
        LBL_DATA_AJUSTE = rotulo(QString(), Panel_ajustedata, true);
        LBL_DATA_AJUSTE->setObjectName(QStringLiteral("LBL_DATA_AJUSTE"));
        ComboBox1 = combo(QStringLiteral("ComboBox1"), Panel_ajustedata);
        ComboBox1->setMinimumWidth(150);
        la->addWidget(rotulo(QStringLiteral("Dia:"), Panel_ajustedata), 2, 0);
        la->addWidget(LBL_DATA_AJUSTE, 2, 1);
        la->addWidget(ComboBox1, 2, 2);
        BTN_AJUSTE_DATA = new QPushButton(QStringLiteral("CONCLUIR..."), Panel_ajustedata);
        BTN_AJUSTE_DATA->setObjectName(QStringLiteral("BTN_AJUSTE_DATA"));
        BTN_CANCELAR_AJUSTE = new QPushButton(QStringLiteral("CANCELAR"), Panel_ajustedata);
        BTN_CANCELAR_AJUSTE->setObjectName(QStringLiteral("BTN_CANCELAR_AJUSTE"));
        la->addWidget(BTN_CANCELAR_AJUSTE, 3, 1);
        la->addWidget(BTN_AJUSTE_DATA, 3, 2);
    }

    connect(img_calc_parc2, &QToolButton::clicked, this, &TForm_fechaVenda::incluirParcelas);
    connect(BTN_AJUSTE_DATA, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_AJUSTE_DATAClick);
    connect(BTN_CANCELAR_AJUSTE, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CANCELAR_AJUSTEClick);
    connect(BTN_CADCHEQ_CRED, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CADCHEQ_CREDClick);
    connect(CMB_PARC_CRED, &QComboBox::activated, this, [this] { CMB_PARC_CREDChange(); });
    connect(Edit_vlrparc1, &QLineEdit::textEdited, this, [this] { Edit_vlrparc1Change(); });
    connect(DateEdit2, &QLineEdit::textEdited, this, [this] { m_vencimentoAjustado = false; });
    for (QLineEdit *e : {Edit_vlrent, Pix_Entrada_Cred})
        connect(e, &QLineEdit::textEdited, this, [this] {
            // a changed down payment spreads the financed amount again
            if (!Edit_vlrparc1->text().trimmed().isEmpty() && CMB_PARC_CRED->currentIndex() >= 0)
                CMB_PARC_CREDChange();
        });
    for (int i = 0; i < 3; ++i) {
        connect(Cmb_cartao[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { aoEscolherCartaoCred(); });
        connect(cmb_parc_cartao[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] {
            aoEscolherCartaoCred();
            mostrarTipoCartao(cmb_parc_cartao[size_t(i)], LBL_TIPOCARTAO_CRED, LBL_DISTRIBUICAO_CRED);
        });
    }
}

void TForm_fechaVenda::montarCheque(const QFont &grande)
{
    Panel_cheque = novoPainel(QStringLiteral("Panel_cheque"), Panel_geral);
    auto *g = new QGridLayout(Panel_cheque);
    g->setColumnMinimumWidth(0, 170);
    g->setColumnStretch(3, 1);
    auto linha = [&](int r, const QString &texto, QLineEdit *e) {
        g->addWidget(rotulo(texto, Panel_cheque, true), r, 0);
        e->setFont(grande);
        e->setMinimumWidth(170);
        g->addWidget(e, r, 1);
    };
    c_entrada_cheque = novoCampoValor(Panel_cheque, QStringLiteral("c_entrada_cheque"));
    Pix_Entrada_Cheque = novoCampoValor(Panel_cheque, QStringLiteral("Pix_Entrada_Cheque"));
    VALOR_CHEQ = novoCampoValor(Panel_cheque, QStringLiteral("VALOR_CHEQ"), true);
    linha(0, QStringLiteral("Entrada"), c_entrada_cheque);
    linha(1, QStringLiteral("Parte em PIX...:"), Pix_Entrada_Cheque);
    linha(2, QStringLiteral("P/ Cheque...:"), VALOR_CHEQ);
    QStringList nums;
    for (int i = 1; i <= 18; ++i)
        nums << QString::number(i);
    CMB_PAR_CHEQUE = combo(QStringLiteral("CMB_PAR_CHEQUE"), Panel_cheque, nums);
    LBL_PARC_CHEQUE = rotulo(QString(), Panel_cheque, true);
    LBL_PARC_CHEQUE->setObjectName(QStringLiteral("LBL_PARC_CHEQUE"));
    LBL_PARC_CHEQUE->setMinimumWidth(40);
    CurrencyEdit12 = novoCampoValor(Panel_cheque, QStringLiteral("CurrencyEdit12"), true);
    g->addWidget(rotulo(QStringLiteral("Nº de Cheques:"), Panel_cheque), 3, 0);
    auto *lp = new QHBoxLayout;
    lp->addWidget(CMB_PAR_CHEQUE);
    lp->addWidget(LBL_PARC_CHEQUE);
    lp->addWidget(CurrencyEdit12);
    g->addLayout(lp, 3, 1, 1, 2);
    BTN_CADCHEQ_C = new QPushButton(QStringLiteral("&Cadastrar Cheque"), Panel_cheque);
    BTN_CADCHEQ_C->setObjectName(QStringLiteral("BTN_CADCHEQ_C"));
    g->addWidget(BTN_CADCHEQ_C, 4, 1);
    g->setRowStretch(5, 1);
    connect(BTN_CADCHEQ_C, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CADCHEQ_CClick);
    for (QLineEdit *e : {c_entrada_cheque, Pix_Entrada_Cheque})
        connect(e, &QLineEdit::textEdited, this, [this] { aoDigitarCheque(); });
    connect(CMB_PAR_CHEQUE, &QComboBox::currentIndexChanged, this, [this] { aoDigitarCheque(); });
}

void TForm_fechaVenda::montarMultiplo(const QFont &grande)
{
    Panel_multipag = novoPainel(QStringLiteral("Panel_multipag"), Panel_geral);
    auto *g = new QGridLayout(Panel_multipag);
    g->setVerticalSpacing(3);
    g->setColumnMinimumWidth(0, 150);
    g->setColumnStretch(4, 1);
    c_entrada_multipag = novoCampoValor(Panel_multipag, QStringLiteral("c_entrada_multipag"));
    Pix_Entrada_MultiPagto = novoCampoValor(Panel_multipag, QStringLiteral("Pix_Entrada_MultiPagto"));
    QFont f = grande;
    f.setPointSize(grande.pointSize() - 2);
    g->addWidget(rotulo(QStringLiteral("Em Dinheiro:"), Panel_multipag, true), 0, 0);
    g->addWidget(c_entrada_multipag, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Parte em PIX:"), Panel_multipag, true), 1, 0);
    g->addWidget(Pix_Entrada_MultiPagto, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Saldo para:"), Panel_multipag, true), 2, 0);
    const QStringList parcelas = itensParcelasCartao();
    for (int i = 0; i < 4; ++i) {
        QLineEdit *e = novoCampoValor(Panel_multipag, QStringLiteral("C_VLR_RESTO%1_MULT").arg(i + 1));
        e->setFont(f);
        C_VLR_RESTO_MULT[size_t(i)] = e;
        Cmb_cartao_MULT[size_t(i)] = combo(QStringLiteral("Cmb_cartao%1_MULT").arg(i + 1), Panel_multipag);
        Cmb_cartao_MULT[size_t(i)]->setMinimumWidth(140);
        cmb_parc_cartao_mult[size_t(i)] =
            combo(QStringLiteral("cmb_parc_cartao%1_mult").arg(i + 1), Panel_multipag, parcelas);
        g->addWidget(rotulo(QStringLiteral("Parte %1:").arg(i + 1), Panel_multipag), 3 + i, 0);
        g->addWidget(e, 3 + i, 1);
        g->addWidget(Cmb_cartao_MULT[size_t(i)], 3 + i, 2);
        g->addWidget(cmb_parc_cartao_mult[size_t(i)], 3 + i, 3);
    }
    for (QLineEdit *e : {c_entrada_multipag, Pix_Entrada_MultiPagto})
        e->setFont(f);
    BTN_CADCHEQ = new QPushButton(QStringLiteral("Cadastrar Cheque"), Panel_multipag);
    BTN_CADCHEQ->setObjectName(QStringLiteral("BTN_CADCHEQ"));
    BTN_CADCHEQ->hide();
    LBL_TIPOCARTAO_MULT = rotulo(QStringLiteral("Cartão de Débito"), Panel_multipag, true);
    LBL_TIPOCARTAO_MULT->setObjectName(QStringLiteral("LBL_TIPOCARTAO_MULT"));
    LBL_TIPOCARTAO_MULT->hide();
    LBL_DISTRIBUICAO_MULT = rotulo(QStringLiteral("Escolha a Distribuição dos pagamentos"), Panel_multipag);
    LBL_DISTRIBUICAO_MULT->setObjectName(QStringLiteral("LBL_DISTRIBUICAO_MULT"));
    LBL_DISTRIBUICAO_MULT->setStyleSheet(QStringLiteral("color: #b00000"));
    LBL_DISTRIBUICAO_MULT->hide();
    g->addWidget(BTN_CADCHEQ, 7, 1);
    g->addWidget(LBL_TIPOCARTAO_MULT, 3, 4);   // moved beside the part that chose "DB"
    g->addWidget(LBL_DISTRIBUICAO_MULT, 8, 0, 1, 4);
    g->setRowStretch(9, 1);
    connect(BTN_CADCHEQ, &QPushButton::clicked, this, &TForm_fechaVenda::BTN_CADCHEQClick);
    for (QLineEdit *e : {c_entrada_multipag, Pix_Entrada_MultiPagto})
        connect(e, &QLineEdit::textEdited, this, [this] { aoDigitarMult(); });
    for (int i = 0; i < 4; ++i) {
        connect(Cmb_cartao_MULT[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { aoEscolherCartaoMult(); });
        connect(cmb_parc_cartao_mult[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] {
            aoEscolherCartaoMult();
            if (i < 2)   // the first two parts tell debit from instalments
                mostrarTipoCartao(cmb_parc_cartao_mult[size_t(i)], LBL_TIPOCARTAO_MULT, LBL_DISTRIBUICAO_MULT);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// instalments: amounts, due dates and the plan

instalments::PainelCrediario TForm_fechaVenda::painelCrediario() const
{
    instalments::PainelCrediario p;
    p.total = m_estado.TotalVenda;
    p.editTotal = lerValor(Edit_total);
    p.entrada = lerValor(Edit_vlrent);
    p.pixEntrada = lerValor(Pix_Entrada_Cred);
    p.parcelas = CMB_PARC_CRED->currentIndex() >= 0 ? CMB_PARC_CRED->currentText().toInt() : 0;
    p.primeira = lerValor(Edit_vlrparc1);
    p.demais = lerValor(Edit_vlrparc);
    p.intervalo = textoCombo(CMB_INTERVALO);
    if (const auto d = lerData(DateEdit2->text()))
        p.primeiroVencimento = *d;
    for (size_t i = 0; i < 3; ++i) {
        p.restos[i] = lerValor(C_VLR_RESTO[i]);
        p.cartoes[i] = textoCombo(Cmb_cartao[i]);
        p.parcelasCartao[i] = textoCombo(cmb_parc_cartao[i]);
    }
    p.codigoCliente = CODCLI_GERAL->text();
    p.creditoDisponivel = lerValor(CRED_SALDO_CRED);
    p.semLimite = m_estado.SemLimite == 1;
    p.chequesInformados = m_infochq && m_infochq->temCheques();
    return p;
}

void TForm_fechaVenda::mostrarParcelas(Decimal primeira, Decimal demais)
{
    mostrarValor(Edit_vlrparc1, primeira);
    mostrarValor(Edit_vlrparc, demais);
}

void TForm_fechaVenda::CMB_PARC_CREDChange()
{
    const instalments::PainelCrediario p = painelCrediario();
    m_estado.NumParcelas = QString::number(p.parcelas);
    const auto v = instalments::InstalmentPlan::dividir(p.financiado(), p.parcelas);
    mostrarParcelas(v.primeira, v.demais);
    if (QApplication::focusWidget() == CMB_PARC_CRED)
        CMB_INTERVALO->setFocus();
}

void TForm_fechaVenda::Edit_vlrparc1Change()
{
    const instalments::PainelCrediario p = painelCrediario();
    if (p.parcelas <= 1) {
        mostrarValor(Edit_vlrparc, {});
        return;
    }
    mostrarValor(Edit_vlrparc, instalments::InstalmentPlan::comPrimeira(p.financiado(), p.primeira, p.parcelas).demais);
}

void TForm_fechaVenda::sairParteCred(int i)
{
    // leaving Edit_total (0) or a part (1, 2): the next part takes what is left; the
    // third part (3) only clears its card when left at 0
    const instalments::PainelCrediario p = painelCrediario();
    if (i < 3)
        mostrarValor(C_VLR_RESTO[size_t(i)], instalments::InstalmentPlan::restoSeguinte(p, i));
    for (size_t k = 0; k < 3; ++k)
        if (lerValor(C_VLR_RESTO[k]).isZero()) {
            Cmb_cartao[k]->setCurrentIndex(-1);
            cmb_parc_cartao[k]->setCurrentIndex(-1);
        }
}

void TForm_fechaVenda::CMB_INTERVALOExit()
{
    const QString intervalo = textoCombo(CMB_INTERVALO);
    if (intervalo.isEmpty()) {
        mostrarRecusa(Recusa{instalments::kMsgSemIntervalo, QStringLiteral("CMB_INTERVALO")});
        return;
    }
    QDate venda;
    if (const auto d = lerData(DATA_VENDA->text()))
        venda = *d;
    if (!venda.isValid()) {
        venda = m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
        DATA_VENDA->setText(qv::formatDate(venda));
    }
    if (const auto pv = instalments::InstalmentPlan::primeiroVencimento(venda, intervalo)) {
        DateEdit2->setText(qv::formatDate(pv->data));
        m_vencimentoAjustado = pv->ajustado;
    }
    if (QApplication::focusWidget() == CMB_INTERVALO || QApplication::focusWidget() == nullptr)
        Edit_vlrparc1->setFocus();
}

void TForm_fechaVenda::incluirParcelas()
{
    if (Panel_ajustedata->isVisible())
        return;
    if (m_vencimentoAjustado) {
        mostrarAjuste();
        return;
    }
    construirPlano(0);
}

void TForm_fechaVenda::mostrarAjuste()
{
    const auto d = lerData(DateEdit2->text());
    const int dia = d ? d->day() : 28;
    LBL_DATA_AJUSTE->setText(QString::number(dia));
    // refilled at each showing
    ComboBox1->clear();
    ComboBox1->addItems(instalments::InstalmentPlan::opcoesAjuste(dia));
    ComboBox1->setCurrentIndex(0);
    const QRect r = Panel_crediario->rect();
    Panel_ajustedata->setGeometry(r.width() / 2 - 230, 30, 460, 190);
    Panel_ajustedata->show();
    Panel_ajustedata->raise();
    ComboBox1->setFocus();
}

void TForm_fechaVenda::BTN_AJUSTE_DATAClick()
{
    const auto d = lerData(DateEdit2->text());
    const int dia = instalments::InstalmentPlan::diaDaEscolha(ComboBox1->currentText(), d ? d->day() : 0);
    m_vencimentoAjustado = false;
    Panel_ajustedata->hide();
    construirPlano(dia);
}

void TForm_fechaVenda::BTN_CANCELAR_AJUSTEClick()
{
    // nothing is built; the date stays marked, so the next "Incluir Parcelas" asks again
    Panel_ajustedata->hide();
    DateEdit2->setFocus();
}

void TForm_fechaVenda::construirPlano(int diaSeguintes)
{
    using instalments::InstalmentPlan;
    using instalments::PassoPlano;
    const instalments::PainelCrediario p = painelCrediario();
    instalments::ComunsPlano c;
    c.numVenda = m_estado.NumVenda;
    c.pedido = ed_pedido->text();
    c.formaPagto = m_estado.FormaPagto;
    c.vendedor = COD_VENDEDOR->text();
    if (const auto d = lerData(DATA_VENDA->text()))
        c.dataVenda = *d;
    const QDate hoje = m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
    auto r = InstalmentPlan::montar(p, c, hoje, false, diaSeguintes);
    if (r.passo == PassoPlano::Perguntar) {
        m_emMensagem = true;
        const bool sim = qv::Messages::ask(r.recusa.mensagem, this, true, QStringLiteral("QUORVEL"), qv::MsgIcon::Warning);
        m_emMensagem = false;
        if (!sim) {
            DateEdit2->setFocus();
            return;
        }
        r = InstalmentPlan::montar(p, c, hoje, true, diaSeguintes);
    }
    if (r.passo == PassoPlano::Recusado) {
        mostrarRecusa(r.recusa);
        return;
    }
    try {
        InstalmentPlan::carregar(m_dm.CDS_PAR_VENDAS, m_dm.CONEX, r.linhas, c, hoje);
    } catch (const std::exception &e) {
        mostrarRecusa(Recusa{QString::fromUtf8(e.what()), QStringLiteral("DateEdit2"), Recusa::Caixa::Erro});
        return;
    }
    // the amounts as the plan holds them
    for (const ParcelaPlano &l : r.linhas) {
        if (l.nParc == QLatin1String("1"))
            mostrarValor(Edit_vlrparc1, l.valor);
        else if (l.nParc == QLatin1String("2"))
            mostrarValor(Edit_vlrparc, l.valor);
    }
    DateEdit2->setText(qv::formatDate(p.primeiroVencimento));
    if (!lerValor(C_VLR_RESTO[0]).isZero())
        C_VLR_RESTO[0]->setFocus();
}

void TForm_fechaVenda::aoEscolherCartaoCred()
{
    BTN_CADCHEQ_CRED->setVisible(Cmb_cartao[0]->currentIndex() == 0
                                 && Cmb_cartao[0]->currentText() == instalments::kCheque);
    bool debito = false, parcelado = false;
    for (size_t i = 0; i < 3; ++i) {
        const QString t = textoCombo(cmb_parc_cartao[i]);
        debito = debito || t == QLatin1String("DB");
        parcelado = parcelado || (!t.isEmpty() && t != QLatin1String("DB"));
    }
    // a choice cleared takes its label away; a choice made shows its own (mostrarTipoCartao)
    if (!debito)
        LBL_TIPOCARTAO_CRED->hide();
    if (!parcelado)
        LBL_DISTRIBUICAO_CRED->hide();
}

void TForm_fechaVenda::limparCrediario()
{
    for (QLineEdit *e : {Edit_total, Edit_vlrent, Edit_vlrparc1, Edit_vlrparc, C_VLR_RESTO[0], C_VLR_RESTO[1],
                         C_VLR_RESTO[2], CRED_SALDO_CRED})
        mostrarValor(e, {});
    Pix_Entrada_Cred->clear();
    CMB_PARC_CRED->setCurrentIndex(-1);
    for (size_t i = 0; i < 3; ++i) {
        Cmb_cartao[i]->setCurrentIndex(-1);
        cmb_parc_cartao[i]->setCurrentIndex(-1);
    }
    DateEdit2->clear();
    CMB_INTERVALO->setCurrentText(instalments::kIntervaloPadrao);
    m_vencimentoAjustado = false;
    Panel_ajustedata->hide();
    m_dm.CDS_PAR_VENDAS.close();
    for (auto &c : m_estado.cartoes)
        c.valor = {};
    m_estado.ValorEntrada = m_estado.ValorChequesPre = m_estado.ValorCartoes = m_estado.ValorCrediario =
        m_estado.ValorPix = {};
}

// ---------------------------------------------------------------------------------------------
// cheques and multiple payment

void TForm_fechaVenda::aoDigitarCheque()
{
    const PainelPagamento p = painel();
    const Decimal v = valorCheque(p);
    mostrarValor(VALOR_CHEQ, v);
    const QString n = p.numCheques;
    LBL_PARC_CHEQUE->setText(n.isEmpty() ? QString() : n + QStringLiteral(" X"));
    mostrarValor(CurrencyEdit12, valorPorCheque(v, n));
    if (!n.isEmpty())
        m_estado.NumParcelas = n;
}

void TForm_fechaVenda::aoDigitarMult()
{
    const PainelPagamento p = painel();
    const Decimal parte1 = parte1Mult(p);
    mostrarValor(C_VLR_RESTO_MULT[0], parte1);
    const bool ativa = parte1 > Decimal();
    BTN_CADCHEQ->setEnabled(ativa);
    cmb_parc_cartao_mult[0]->setEnabled(ativa);
}

void TForm_fechaVenda::sairParteMult(int i)
{
    const PainelPagamento p = painel();
    if (i >= 1 && i <= 3)
        mostrarValor(C_VLR_RESTO_MULT[size_t(i)], parteSeguinteMult(p, i));
    for (size_t k = 0; k < 4; ++k)
        if (lerValor(C_VLR_RESTO_MULT[k]).isZero()) {
            Cmb_cartao_MULT[k]->setCurrentIndex(-1);
            cmb_parc_cartao_mult[k]->setCurrentIndex(-1);
        }
}

void TForm_fechaVenda::aoEscolherCartaoMult()
{
    const bool cheque = Cmb_cartao_MULT[0]->currentIndex() == 0 && Cmb_cartao_MULT[0]->currentText() == instalments::kCheque;
    BTN_CADCHEQ->setVisible(cheque);
    if (!cheque)
        m_estado.ChequesInformados = 0;
    bool debito = false, parcelado = false;
    for (size_t i = 0; i < 2; ++i) {
        const QString t = textoCombo(cmb_parc_cartao_mult[i]);
        debito = debito || t == QLatin1String("DB");
        parcelado = parcelado || (!t.isEmpty() && t != QLatin1String("DB"));
    }
    if (!debito)
        LBL_TIPOCARTAO_MULT->hide();
    if (!parcelado)
        LBL_DISTRIBUICAO_MULT->hide();
}

instalments::TForm_infochq &TForm_fechaVenda::infochq()
{
    if (!m_infochq) {
        instalments::ContextoInfochq c;
        c.pesquisarCliente = m_ctx.pesquisarClienteCheque;
        c.hoje = m_ctx.hoje;
        m_infochq = std::make_unique<instalments::TForm_infochq>(m_dm.CONEX, std::move(c), this);
        m_infochq->aoConcluir = [this](const QString &codigo) {
            if (codigo == CODCLI_GERAL->text().trimmed())
                return;
            CODCLI_GERAL->setText(codigo);
            CODCLI_GERALExit();
        };
    }
    return *m_infochq;
}

void TForm_fechaVenda::entregarCheques(int quantidade, Decimal valor, bool comFone)
{
    m_estado.QtdCheques = quantidade;
    m_estado.ValorCheques = valor;
    instalments::TForm_infochq::Venda v;
    if (const auto d = lerData(DATA_VENDA->text()))
        v.dataVenda = *d;
    v.pedido = ed_pedido->text();
    v.numVenda = m_estado.NumVenda;
    v.valorCheques = valor;
    const QString cod = CODCLI_GERAL->text().trimmed();
    instalments::TForm_infochq &w = infochq();
    w.entregar(quantidade, v, cod, ED_CLIENTE->text(), comFone ? m_estado.FoneCliente : QString());
    m_emMensagem = true;
    mostrarCheques(w);
    m_emMensagem = false;
}

void TForm_fechaVenda::BTN_CADCHEQ_CREDClick()
{
    const QString n = textoCombo(cmb_parc_cartao[0]);
    if (n.isEmpty())
        return;
    entregarCheques(contagem(n), lerValor(C_VLR_RESTO[0]), false);
    C_VLR_RESTO[1]->setFocus();
}

void TForm_fechaVenda::BTN_CADCHEQ_CClick()
{
    const QString n = textoCombo(CMB_PAR_CHEQUE);
    if (n.isEmpty())
        return;
    entregarCheques(contagem(n), lerValor(VALOR_CHEQ), true);
    Btn_concluir->setFocus();
}

void TForm_fechaVenda::BTN_CADCHEQClick()
{
    const QString n = textoCombo(cmb_parc_cartao_mult[0]);
    if (n.isEmpty()) {
        mostrarRecusa(Recusa{QStringLiteral("Informe o Nº de parcelas ou Nº de Folhas de cheque a Usar!"),
                             QStringLiteral("cmb_parc_cartao1_mult")});
        return;
    }
    m_estado.ChequesInformados = 1;
    entregarCheques(contagem(n), lerValor(C_VLR_RESTO_MULT[0]), false);
    C_VLR_RESTO_MULT[1]->setFocus();
}

// ---------------------------------------------------------------------------------------------
// callers

bool abrirFechamentoVenda(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                          QWidget *pai, ContextoFechamento ctx)
{
    TForm_fechaVenda w(dm, estado, chamador, std::move(ctx), pai);
    w.exec();
    return w.concluida();
}

bool concluirSemMostrar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, ChamadorFechamento &chamador,
                        const QString &formaPagto, const QString &tipoPagto, bool imprimirComprovante,
                        ContextoFechamento ctx)
{
    TForm_fechaVenda w(dm, estado, chamador, std::move(ctx));
    w.setTag(1);
    w.estado().FormaPagto = formaPagto;
    w.estado().TipoPagto = tipoPagto;
    w.Check_comprove->setChecked(imprimirComprovante);
    return w.ConcluirVenda();
}

} // namespace qv::sales::closing
