#include "qv/sales/pdv/tform_pdv.h"

#include "qv/campovalor.h"
#include "qv/datahome.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/settings/registry.h"
#include "qv/stock/picker/protocolo.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::sales::pdv {

using qv::Decimal;
using qv::sales::itementry::PdvItemEntry;
using Foco = PdvItemEntry::Foco;

namespace {

const QStringList kPagamentos = {
    QStringLiteral("0-Dinheiro"), QStringLiteral("1-Crediário"), QStringLiteral("2-Cartão"), QStringLiteral("3-PIX"),
    QStringLiteral("4-Cheque"), QStringLiteral("5-Cred-Rotativo"), QStringLiteral("6-Multiplos Pagto"),
    QStringLiteral("7-Vale Compra"), QStringLiteral("8-Pre-Venda"), QStringLiteral("9-Financeira")};

const QString kAmarelo = QStringLiteral("background: #fff59d;");

// "PAGAR COM": tells when its drop-down list closes, so that a choice made in the list
// can be told apart from an arrow key that moves the choice with the list closed.
class ComboListaFechada : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> aoFecharLista;
    void hidePopup() override
    {
        const bool aberta = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (aberta && aoFecharLista)
            aoFecharLista();
    }
};

QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, int pontos, bool negrito,
               const QString &cor = QStringLiteral("#ffffff"))
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cor));
    return l;
}

QLineEdit *campo(QWidget *pai, const QString &nome, int pontos, const QString &filtro)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    QFont f = e->font();
    f.setPointSize(pontos);
    f.setBold(true);
    e->setFont(f);
    if (!filtro.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
    return e;
}

QFrame *painel(QWidget *pai, const QString &nome, const QString &fundo)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; }").arg(nome, fundo));
    return p;
}

QLabel *titulo(QWidget *pai, const QString &texto)
{
    return rotulo(pai, QString(), texto, 10, true, QStringLiteral("#cfd8dc"));
}

} // namespace

TForm_PDV::TForm_PDV(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent, ContextoPdv ctx)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_ctx(std::move(ctx)), m_venda(dm)
{
    setObjectName(QStringLiteral("TForm_PDV"));
    setWindowTitle(QStringLiteral("QUORVEL - PDV"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (!m_ctx.abrirAcesso)
        m_ctx.abrirAcesso = [this] { return qv::login::abrirFormAcesso(m_dm, m_estado.operador, m_estado.cfg.CfgMon, this); };
    if (!m_ctx.abrirJanela)
        m_ctx.abrirJanela = [this](const QString &janela, const QString &comando, const QVariantMap &extras) {
            qv::mainwindow::ContextoJanela c{janela, comando, m_dm, m_estado, this, extras};
            return qv::mainwindow::RegistroJanelas::global().abrir(c);
        };
    if (!m_ctx.abrirAjuda)
        m_ctx.abrirAjuda = [this] { qv::mainwindow::AbrirAjuda(this); };
    if (!m_ctx.calculadora)
        m_ctx.calculadora = [this] { return qv::mainwindow::Abacor1Click(this); };
    m_ctx.fechamento.rascunho = &m_venda;
    if (!m_ctx.listaPreVendas)
        m_ctx.listaPreVendas = contextoDoPrograma().listaPreVendas;
    if (!m_ctx.reservarPreVenda)
        m_ctx.reservarPreVenda = contextoDoPrograma().reservarPreVenda;

    m_entrada = std::make_unique<PdvItemEntry>(PdvItemEntry::Contexto{m_dm, m_estado, m_venda, this, m_ctx.grade});
    // adding an item drops any discount or surcharge
    m_entrada->aoIncluir = [this] {
        m_valorDC = Decimal();
        ED_DESC->setText(QStringLiteral("0"));
    };
    m_seletor = std::make_unique<qv::stock::picker::SeletorProdutos>(m_dm, m_estado, QStringLiteral("PDV"), this);
    montar();
    ligarTeclas();
    resize(1366, 768);
}

TForm_PDV::~TForm_PDV() = default;

// ---------------------------------------------------------------------------------------------
// building

void TForm_PDV::montar()
{
    setStyleSheet(QStringLiteral("QDialog#TForm_PDV { background: #0d2c4a; }"
                                 "QLineEdit { background: white; color: #102030; border: 1px solid #8aa; border-radius: 3px; }"
                                 "QLineEdit[readOnly=\"true\"] { background: #eceff1; }"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(10, 6, 10, 4);
    raiz->setSpacing(6);

    // ---- top: company, status, date, time, operator --------------------------------------
    auto *topo = new QHBoxLayout;
    LBL_NOME_EMPRESA = rotulo(this, QStringLiteral("LBL_NOME_EMPRESA"), QString(), 26, true);
    LBL_NOME_EMPRESA->installEventFilter(this);
    LBL_NOME_EMPRESA->setToolTip(msg::kFonteTitulo);
    topo->addWidget(LBL_NOME_EMPRESA, 1);
    auto *hora = new QGridLayout;
    LBL_DATA = rotulo(this, QStringLiteral("LBL_DATA"), QString(), 14, true);
    LBL_HORA = rotulo(this, QStringLiteral("LBL_HORA"), QString(), 14, true);
    LBL_OPERADOR = rotulo(this, QStringLiteral("LBL_OPERADOR"), QString(), 12, true, QStringLiteral("#ffd54f"));
    hora->addWidget(titulo(this, QStringLiteral("DATA")), 0, 0);
    hora->addWidget(LBL_DATA, 0, 1);
    hora->addWidget(titulo(this, QStringLiteral("HORA")), 0, 2);
    hora->addWidget(LBL_HORA, 0, 3);
    hora->addWidget(titulo(this, QStringLiteral("OPERADOR")), 1, 0);
    hora->addWidget(LBL_OPERADOR, 1, 1, 1, 3);
    topo->addLayout(hora);
    raiz->addLayout(topo);

    LBL_CAIXALIVRE = rotulo(this, QStringLiteral("LBL_CAIXALIVRE"), kCaixaLivre, 30, true, QStringLiteral("#ffeb3b"));
    LBL_CAIXALIVRE->setAlignment(Qt::AlignCenter);
    LBL_CAIXALIVRE->setStyleSheet(QStringLiteral("color: #ffeb3b; background: #123e66; border-radius: 6px;"));
    raiz->addWidget(LBL_CAIXALIVRE);

    // ---- centre: product display (left) and the lines (right) -----------------------------
    auto *centro = new QHBoxLayout;
    centro->setSpacing(10);
    QFrame *produto = painel(this, QStringLiteral("Panel_produto"), QStringLiteral("rgba(18, 62, 102, 215)"));
    auto *pl = new QVBoxLayout(produto);
    pl->setContentsMargins(12, 8, 12, 8);
    LBL_NOMEPROD = rotulo(produto, QStringLiteral("LBL_NOMEPROD"), QString(), 55, true);
    LBL_NOMEPROD->setWordWrap(true);
    LBL_NOMEPROD->setMinimumHeight(150);
    LBL_NOMEPROD->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pl->addWidget(LBL_NOMEPROD);

    auto *meio = new QHBoxLayout;
    auto *valores = new QGridLayout;
    valores->setHorizontalSpacing(10);
    LBL_UNIDADE = rotulo(produto, QStringLiteral("LBL_UNIDADE"), QStringLiteral("..."), 20, true);
    C_QUANT = campo(produto, QStringLiteral("C_QUANT"), 22, QString());
    // a quantity of seven digits at most: a barcode read here never gets in whole
    qv::aplicarRegraValor(C_QUANT, {7, 3, false});
    C_QUANT->setAlignment(Qt::AlignCenter);
    C_QUANT->setText(QStringLiteral("0"));
    C_PRECO = campo(produto, QStringLiteral("C_PRECO"), 22, QStringLiteral("[0-9.,]*"));
    C_PRECO->setAlignment(Qt::AlignRight);
    LBL_TOTALPROD = rotulo(produto, QStringLiteral("LBL_TOTALPROD"), qv::formatMoney({}), 24, true, QStringLiteral("#a5d6a7"));
    valores->addWidget(titulo(produto, QStringLiteral("UNIDADE")), 0, 0);
    valores->addWidget(titulo(produto, QStringLiteral("QUANTIDADE")), 0, 1);
    valores->addWidget(titulo(produto, QStringLiteral("PREÇO")), 0, 2);
    valores->addWidget(LBL_UNIDADE, 1, 0);
    valores->addWidget(C_QUANT, 1, 1);
    valores->addWidget(C_PRECO, 1, 2);
    valores->addWidget(titulo(produto, QStringLiteral("TOTAL DO ITEM")), 2, 0, 1, 3);
    valores->addWidget(LBL_TOTALPROD, 3, 0, 1, 3);
    LBL_ATACADO = rotulo(produto, QStringLiteral("LBL_ATACADO"), QStringLiteral("ATACADO"), 16, true, QStringLiteral("#ff8a65"));
    LBL_ATACADO->hide();
    valores->addWidget(LBL_ATACADO, 4, 0, 1, 3);
    meio->addLayout(valores, 3);
    auto *fotoBox = new QFrame(produto);
    fotoBox->setFixedSize(190, 190);
    fotoBox->setStyleSheet(QStringLiteral("background: #eceff1; border-radius: 4px;"));
    auto *fl = new QGridLayout(fotoBox);
    fl->setContentsMargins(4, 4, 4, 4);
    img_foto = new QLabel(fotoBox);
    img_foto->setObjectName(QStringLiteral("img_foto"));
    img_foto->setAlignment(Qt::AlignCenter);
    LBL_SEMFOTO = rotulo(fotoBox, QStringLiteral("LBL_SEMFOTO"), QStringLiteral("Sem Foto"), 14, true, QStringLiteral("#78909c"));
    LBL_SEMFOTO->setAlignment(Qt::AlignCenter);
    fl->addWidget(img_foto, 0, 0);
    fl->addWidget(LBL_SEMFOTO, 0, 0);
    meio->addWidget(fotoBox, 0, Qt::AlignTop);
    pl->addLayout(meio);
    pl->addStretch(1);

    LBL_DICA_CODIGO = titulo(produto, QStringLiteral("( Digite o código ou cód. barra e tecle Enter )"));
    pl->addWidget(LBL_DICA_CODIGO);
    C_CODIGO = campo(produto, QStringLiteral("C_CODIGO"), 24, QStringLiteral("[0-9*,]*"));
    C_CODIGO->setMaxLength(60);
    pl->addWidget(C_CODIGO);
    E_COD_VENDA = new QLineEdit(produto);
    E_COD_VENDA->setObjectName(QStringLiteral("E_COD_VENDA"));
    E_COD_VENDA->hide();
    centro->addWidget(produto, 11);

    QFrame *linhas = painel(this, QStringLiteral("Panel_grade"), QStringLiteral("rgba(255, 255, 255, 235)"));
    auto *gl = new QVBoxLayout(linhas);
    gl->setContentsMargins(6, 6, 6, 6);
    auto *cab = new QHBoxLayout;
    UpDown1 = new QSpinBox(linhas);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 2);
    UpDown1->setToolTip(QStringLiteral("Muda entre Código ou Código de Barra"));
    UpDown1->setFocusPolicy(Qt::ClickFocus);
    cab->addSpacing(77);
    cab->addWidget(UpDown1);
    cab->addStretch(1);
    gl->addLayout(cab);
    DBGrid1 = new QTableView(linhas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new QStandardItemModel(0, 6, this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setFocusPolicy(Qt::ClickFocus);
    // fixed widths: a sale of hundreds of lines is not measured again at every item
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(26);
    for (const auto &[col, largura] : {std::pair{0, 118}, std::pair{2, 52}, std::pair{3, 44}, std::pair{4, 78}, std::pair{5, 86}})
        DBGrid1->setColumnWidth(col, largura);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *excluir = new QAction(QStringLiteral("E x c l u i r"), DBGrid1);
    auto *verProd = new QAction(QStringLiteral("Ver Cadastro desse Produto"), DBGrid1);
    auto *verGeral = new QAction(QStringLiteral("Ver Cadastro Geral de Produtos"), DBGrid1);
    connect(excluir, &QAction::triggered, this, [this] { excluirItem(); });
    connect(verProd, &QAction::triggered, this, [this] { verCadastroProduto(); });
    connect(verGeral, &QAction::triggered, this, [this] { verCadastroGeral(); });
    DBGrid1->addActions({excluir, verProd, verGeral});
    gl->addWidget(DBGrid1);
    centro->addWidget(linhas, 10);
    raiz->addLayout(centro, 1);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) { aplicarModoCodigo(v); });

    // ---- bottom bar -------------------------------------------------------------------------------
    QFrame *rodape = painel(this, QStringLiteral("Panel_rodape"), QStringLiteral("#123e66"));
    auto *rl = new QGridLayout(rodape);
    rl->setContentsMargins(10, 4, 10, 6);
    C_SUBTOTAL = campo(rodape, QStringLiteral("C_SUBTOTAL"), 16, QString());
    C_SUBTOTAL->setReadOnly(true);
    C_SUBTOTAL->setFocusPolicy(Qt::NoFocus);
    C_SUBTOTAL->setAlignment(Qt::AlignRight);
    ED_DESC = campo(rodape, QStringLiteral("ED_DESC"), 16, QStringLiteral("-?[0-9,]*"));
    ED_DESC->setText(QStringLiteral("0"));
    ED_DESC->setAlignment(Qt::AlignRight);
    CMB_DC = new QComboBox(rodape);
    CMB_DC->setObjectName(QStringLiteral("CMB_DC"));
    CMB_DC->addItems({kDesconto, kAcrescimo});
    C_DESCONTO = campo(rodape, QStringLiteral("C_DESCONTO"), 16, QStringLiteral("[0-9.,]*"));
    C_DESCONTO->setAlignment(Qt::AlignRight);
    auto *pagarCom = new ComboListaFechada(rodape);
    pagarCom->aoFecharLista = [this] {
        // the choice that closes the list arrives right after it (activated)
        m_listaPagarFechando = true;
        QTimer::singleShot(0, this, [this] { m_listaPagarFechando = false; });
    };
    ComboBox1 = pagarCom;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(kPagamentos);
    QFont fc = ComboBox1->font();
    fc.setPointSize(13);
    ComboBox1->setFont(fc);
    CMB_DC->setFont(fc);
    LBL_TOTAL = rotulo(rodape, QStringLiteral("LBL_TOTAL"), qv::formatMoney({}), 28, true, QStringLiteral("#ffeb3b"));
    LBL_TOTAL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Btn_confirmar = new QPushButton(QStringLiteral("Confirmar (F8)"), rodape);
    Btn_confirmar->setObjectName(QStringLiteral("Btn_confirmar"));
    Btn_confirmar->setEnabled(false);
    Btn_confirmar->setMinimumHeight(44);
    Btn_confirmar->setFont(fc);
    connect(Btn_confirmar, &QPushButton::clicked, this, [this] { confirmar(); });
    const std::pair<QString, QWidget *> colunas[] = {
        {QStringLiteral("SUB-TOTAL"), C_SUBTOTAL}, {QStringLiteral("% DESCONTO"), ED_DESC}, {QString(), CMB_DC},
        {QStringLiteral("VALOR"), C_DESCONTO}, {QStringLiteral("PAGAR COM"), ComboBox1}};
    int c = 0;
    for (const auto &[t, w] : colunas) {
        rl->addWidget(titulo(rodape, t), 0, c);
        rl->addWidget(w, 1, c);
        ++c;
    }
    rl->addWidget(titulo(rodape, QStringLiteral("TOTAL A PAGAR")), 0, c, Qt::AlignRight);
    rl->addWidget(LBL_TOTAL, 1, c);
    rl->setColumnStretch(c, 2);
    rl->addWidget(Btn_confirmar, 0, c + 1, 2, 1);
    raiz->addWidget(rodape);

    // ---- key bar -----------------------------------------------------------------------------------
    auto *teclas = new QHBoxLayout;
    const std::pair<const char *, const char *> barra[] = {
        {"ESQ-", "Finalizar Venda"}, {"F2-", "Sair"}, {"F3-", "Fechar/Abrir Caixa"}, {"F4-", "Cancelar"},
        {"F6-", "Quantidade"}, {"F7-", "Pesquisa"}, {"F10-", "Obter Pré-Venda"}, {"F9-", "End. Entrega"},
        {"F11-", "Varejo/Atacado"}};
    for (const auto &[k, t] : barra) {
        teclas->addWidget(rotulo(this, QString(), QString::fromUtf8(k), 10, true, QStringLiteral("#ffd54f")));
        teclas->addWidget(rotulo(this, QString(), QString::fromUtf8(t), 10, false));
        teclas->addSpacing(6);
    }
    teclas->addStretch(1);
    teclas->addWidget(rotulo(this, QString(), QStringLiteral("Software [ QUORVEL ]"), 10, true, QStringLiteral("#90caf9")));
    raiz->addLayout(teclas);

    // ---- company-name font panel (over the window) ----------------------------------------------
    Panel_Fonte = painel(this, QStringLiteral("Panel_Fonte"), QStringLiteral("#eceff1"));
    Panel_Fonte->setGeometry(65, 98, 330, 150);
    auto *pf = new QGridLayout(Panel_Fonte);
    pf->addWidget(rotulo(Panel_Fonte, QString(), QStringLiteral("DEFINA O TAMANHO DE FONTE"), 11, true, QStringLiteral("#0d2c4a")), 0, 0, 1, 2);
    Image5 = new QToolButton(Panel_Fonte);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setText(QStringLiteral("X"));
    Image5->setToolTip(QStringLiteral("Fechar"));
    pf->addWidget(Image5, 0, 2);
    pf->addWidget(rotulo(Panel_Fonte, QString(), QStringLiteral("FONTE P/ NOME DA EMPRESA"), 10, false, QStringLiteral("#0d2c4a")), 1, 0, 1, 3);
    CMB_FONTE_EMP = new QComboBox(Panel_Fonte);
    CMB_FONTE_EMP->setObjectName(QStringLiteral("CMB_FONTE_EMP"));
    CMB_FONTE_EMP->setEditable(true);
    for (int s = 12; s <= 48; s += 2)
        CMB_FONTE_EMP->addItem(QString::number(s));
    CMB_FONTE_EMP->setCurrentIndex(-1);
    pf->addWidget(CMB_FONTE_EMP, 2, 0);
    Button2 = new QPushButton(QStringLiteral("Confirmar"), Panel_Fonte);
    Button2->setObjectName(QStringLiteral("Button2"));
    pf->addWidget(Button2, 2, 1, 1, 2);
    Panel_Fonte->hide();
    connect(CMB_FONTE_EMP, &QComboBox::textActivated, this, [this](const QString &t) { escolherFonte(t); });
    connect(Button2, &QPushButton::clicked, this, [this] { confirmarFonte(); });
    connect(Image5, &QToolButton::clicked, Panel_Fonte, &QWidget::hide);

    // ---- edits and their handlers -----------------------------------------------------------------
    for (QWidget *w : {static_cast<QWidget *>(C_CODIGO), static_cast<QWidget *>(C_QUANT), static_cast<QWidget *>(C_PRECO),
                       static_cast<QWidget *>(ED_DESC), static_cast<QWidget *>(C_DESCONTO), static_cast<QWidget *>(CMB_DC),
                       static_cast<QWidget *>(ComboBox1)})
        w->installEventFilter(this);
    connect(C_CODIGO, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada->codigo = t;
        m_entrada->codigoEditado();
        if (!m_entrada->nomeProduto.isEmpty() && !m_entrada->aguardandoQuantidade()) {
            m_entrada->limparProduto();
            mostrarEntrada();
        }
    });
    connect(C_QUANT, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada->quantidadeEditada(t);
        mostrarEntrada();
    });
    connect(C_PRECO, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_entrada->precoEditado(t);
        m_mostrando = true;
        C_QUANT->setText(m_entrada->quantidade);
        m_mostrando = false;
    });
    connect(ED_DESC, &QLineEdit::textEdited, this, [this] {
        if (status() != kCaixaLivre)
            definirStatus(kConcluindo);
        m_valorDC = valorDoPercentual(subtotal(), ED_DESC->text());
        C_DESCONTO->setText(qv::formatNumber(m_valorDC));
        Calc_DC();
    });
    connect(C_DESCONTO, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            C_DESCONTO->setText(QStringLiteral("0"));
        m_valorDC = qv::sales::itementry::lerNumero(C_DESCONTO->text());
        ED_DESC->setText(percentualDoValor(subtotal(), m_valorDC));
        Calc_DC();
    });
    connect(CMB_DC, &QComboBox::currentIndexChanged, this, [this] {
        const QString p = ED_DESC->text().trimmed();
        if (!p.isEmpty() && p != QLatin1String("0")) {
            m_valorDC = valorDoPercentual(subtotal(), p);
            C_DESCONTO->setText(qv::formatNumber(m_valorDC));
        }
        Calc_DC();
    });
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        // a payment form chosen in the drop-down list while a sale is in progress confirms
        // it; an arrow key with the list closed only moves the choice
        const bool daLista = m_listaPagarFechando || ComboBox1->view()->isVisible();
        m_listaPagarFechando = false;
        if (daLista && status() != kCaixaLivre && ComboBox1->itemText(i) != kPreVenda)
            QTimer::singleShot(0, this, [this] { confirmar(); });
    });
    zerarRodape();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { tique(); });
}

void TForm_PDV::ligarTeclas()
{
    auto tecla = [this](const QKeySequence &k, std::function<void()> f) {
        auto *s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    tecla(Qt::Key_F1, [this] { m_ctx.abrirAjuda(); });
    tecla(Qt::Key_F2, [this] { close(); });
    tecla(Qt::Key_F3, [this] { abrirFecharCaixa(); });
    tecla(Qt::Key_F4, [this] { cancelarVenda(); });
    tecla(Qt::Key_F6, [this] { F6Quantidade(); });
    tecla(Qt::Key_F7, [this] { pesquisarProduto(); });
    tecla(Qt::Key_F8, [this] { confirmar(); });
    tecla(Qt::Key_F9, [this] { enderecoEntrega(); });
    tecla(Qt::Key_F10, [this] { preVendas(); });
    tecla(Qt::Key_F11, [this] { alternarAtacado(); });
    tecla(Qt::Key_Escape, [this] { escape(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { autorizacao(); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { m_ctx.calculadora(); });
}

// ---------------------------------------------------------------------------------------------
// opening

void TForm_PDV::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_preparada) {
        m_preparada = true;
        prepararExibicao();
    }
}

void TForm_PDV::prepararExibicao()
{
    UpDown1->setValue(m_estado.ModoCodigo == 1 ? 1 : 2);
    aplicarModoCodigo(UpDown1->value());
    const QString fundo = qv::dataPath(QStringLiteral("img_fundo.jpg"));
    if (QFileInfo(fundo).isFile())
        m_fundo.load(fundo);
    LBL_NOME_EMPRESA->setText(m_estado.EmpNomeFantasia);
    LBL_DATA->setText(qv::formatDate(QDate::currentDate()));
    LBL_HORA->setText(qv::formatTime(QTime::currentTime()));
    LBL_OPERADOR->setText(m_estado.operador.NomeOperador);
    auto chave = qv::Registry::machine(kChaveFonte);
    const QString tam = chave.readString(QStringLiteral("TAM_FONTE")).trimmed();
    if (!tam.isEmpty() && tam.toInt() > 0) {
        QFont f = LBL_NOME_EMPRESA->font();
        f.setPointSize(tam.toInt());
        LBL_NOME_EMPRESA->setFont(f);
    }
    m_entrada->quantidade = QStringLiteral("0");
    m_entrada->busca().zerarContador();
    lerDireitosDoOperador();
    definirStatus(kCaixaLivre);
    mostrarEntrada();
    Timer1->start();
    C_CODIGO->setFocus();
}

void TForm_PDV::lerDireitosDoOperador()
{
    try {
        m_direitos = lerDireitos(m_dm.CONEX, m_estado.operador.CodOperador);
    } catch (const qv::db::DbError &e) {
        m_direitos = {};
        qv::Messages::error(e.message(), this);
    }
    aplicarDireitoPreco();
}

void TForm_PDV::aplicarDireitoPreco()
{
    const bool pode = m_direitos.PERM_ALT_VEND == 1 || m_estado.operador.AutTempAltVenda == 1 || m_entrada->precoEditavel;
    if (C_PRECO->isReadOnly() == pode) {
        C_PRECO->setReadOnly(!pode);
        C_PRECO->setFocusPolicy(pode ? Qt::StrongFocus : Qt::ClickFocus);
        // the grey of a read-only field follows
        C_PRECO->style()->unpolish(C_PRECO);
        C_PRECO->style()->polish(C_PRECO);
    }
}

void TForm_PDV::aplicarModoCodigo(int posicao)
{
    m_estado.ModoCodigo = posicao == 1 ? 1 : 2;
    auto *h = new QStandardItem(posicao == 1 ? QStringLiteral("CÓD.BARRA") : QStringLiteral("CÓDIGO"));
    QFont f = DBGrid1->font();
    f.setPointSize(posicao == 1 ? 10 : 11);
    f.setBold(posicao != 1);
    h->setFont(f);
    m_modelo->setHorizontalHeaderItem(0, h);
    mostrarGrade();
}

void TForm_PDV::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    if (!m_fundo.isNull()) {
        QPainter p(this);
        p.drawPixmap(rect(), m_fundo);
    }
}

// ---------------------------------------------------------------------------------------------
// showing

QString TForm_PDV::status() const { return LBL_CAIXALIVRE->text(); }

void TForm_PDV::definirStatus(const QString &s) { LBL_CAIXALIVRE->setText(s); }

void TForm_PDV::focar(Foco f)
{
    switch (f) {
    case Foco::Codigo: C_CODIGO->setFocus(); break;
    case Foco::Quantidade: C_QUANT->setFocus(); C_QUANT->selectAll(); break;
    case Foco::Preco: C_PRECO->setFocus(); C_PRECO->selectAll(); break;
    }
}

void TForm_PDV::mostrarEntrada()
{
    const PdvItemEntry &e = *m_entrada;
    m_mostrando = true;
    if (C_CODIGO->text() != e.codigo)
        C_CODIGO->setText(e.codigo);
    if (C_QUANT->text() != e.quantidade)
        C_QUANT->setText(e.quantidade);
    C_PRECO->setText(qv::formatNumber(e.preco));
    // a style sheet set again re-polishes the field: only when it changes
    const QString corPreco = e.precoPromocao ? QStringLiteral("color: #d50000;") : QString();
    if (C_PRECO->styleSheet() != corPreco)
        C_PRECO->setStyleSheet(corPreco);
    const QString corQuant = e.quantidadeDestacada ? kAmarelo : QString();
    if (C_QUANT->styleSheet() != corQuant)
        C_QUANT->setStyleSheet(corQuant);
    LBL_NOMEPROD->setText(e.nomeProduto);
    if (LBL_NOMEPROD->font().pointSize() != PdvItemEntry::tamanhoFonteNome(e.nomeProduto)) {
        QFont f = LBL_NOMEPROD->font();
        f.setPointSize(PdvItemEntry::tamanhoFonteNome(e.nomeProduto));
        LBL_NOMEPROD->setFont(f);
    }
    LBL_UNIDADE->setText(e.nomeProduto.isEmpty() ? QStringLiteral("...") : e.unidade);
    LBL_TOTALPROD->setText(qv::formatMoney(e.totalProduto));
    if (e.foto.isEmpty()) {
        img_foto->clear();
        LBL_SEMFOTO->show();
    } else {
        const QPixmap px(e.foto);
        img_foto->setPixmap(px.scaled(180, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        LBL_SEMFOTO->setVisible(px.isNull());
    }
    Btn_confirmar->setEnabled(e.confirmarHabilitado);
    m_mostrando = false;
    aplicarDireitoPreco();
}

void TForm_PDV::mostrarGrade()
{
    mostrarGrade(false);
}

void TForm_PDV::mostrarGrade(bool soNovas)
{
    if (!m_modelo)
        return;
    const bool barra = UpDown1->value() == 1;
    const QStringList titulos = {QStringLiteral("DESCRIÇÃO"), QStringLiteral("QT"), QStringLiteral("UND"),
                                 QStringLiteral("PREÇO"), QStringLiteral("TOTAL")};
    for (int i = 0; i < titulos.size(); ++i)
        if (!m_modelo->horizontalHeaderItem(i + 1))
            m_modelo->setHorizontalHeaderItem(i + 1, new QStandardItem(titulos[i]));
    if (!m_venda.aberta()) {
        m_modelo->setRowCount(0);
        return;
    }
    const auto linhas = m_venda.linhas();
    // after an item only the new lines are appended; anything else shows the lines again
    int inicio = soNovas && m_modelo->rowCount() <= int(linhas.size()) ? m_modelo->rowCount() : 0;
    if (inicio == 0)
        m_modelo->setRowCount(0);
    for (int r = inicio; r < int(linhas.size()); ++r) {
        const LinhaVenda &l = linhas[size_t(r)];
        auto item = [](const QString &t, bool direita) {
            auto *it = new QStandardItem(t);
            if (direita)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return it;
        };
        m_modelo->appendRow({item(barra ? l.CODBARRA_VD : QString::number(l.CODPROD_VD), false), item(l.NOMEPROD_VD, false),
                             item(qv::sales::itementry::numeroGeral(l.QT_VD), true), item(l.UND_PROD, false),
                             item(qv::formatNumber(l.VLR_VD), true), item(qv::formatNumber(l.TOTAL_VD), true)});
    }
    if (!linhas.empty()) {
        DBGrid1->selectRow(int(linhas.size()) - 1);
        DBGrid1->scrollToBottom();
    }
}

void TForm_PDV::mostrarCampos(bool visiveis)
{
    for (QWidget *w : {static_cast<QWidget *>(C_CODIGO), static_cast<QWidget *>(C_QUANT), static_cast<QWidget *>(C_PRECO),
                       static_cast<QWidget *>(C_DESCONTO), static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(ED_DESC)})
        w->setVisible(visiveis);
}

void TForm_PDV::zerarRodape()
{
    m_valorDC = Decimal();
    m_mostrando = true;
    C_DESCONTO->setText(qv::formatNumber({}));
    ED_DESC->setText(QStringLiteral("0"));
    C_SUBTOTAL->setText(qv::formatNumber({}));
    LBL_TOTAL->setText(qv::formatMoney({}));
    ComboBox1->setCurrentIndex(0);
    E_COD_VENDA->clear();
    m_mostrando = false;
}

void TForm_PDV::atualizarSubtotal()
{
    C_SUBTOTAL->setText(qv::formatNumber(subtotal()));
    if (m_venda.aberta())
        E_COD_VENDA->setText(QString::number(m_venda.mestre().AUTOCOD_VEN));
    Calc_DC();
}

void TForm_PDV::Calc_DC()
{
    LBL_TOTAL->setText(qv::formatMoney(totalVenda()));
}

void TForm_PDV::LimparProduto()
{
    m_entrada->limparProduto();
    mostrarEntrada();
}

void TForm_PDV::tique()
{
    LBL_HORA->setText(qv::formatTime(QTime::currentTime()));
    if (m_entrada->tique())
        mostrarEntrada();
}

// ---------------------------------------------------------------------------------------------
// item entry

void TForm_PDV::C_CODIGOEnter()
{
    m_entrada->codigo = C_CODIGO->text();
    m_entrada->quantidade = C_QUANT->text();
    const bool incluiu = m_entrada->buscar();
    if (incluiu) {
        definirStatus(kProximoProduto);
        mostrarGrade(true);
        atualizarSubtotal();
    }
    mostrarEntrada();
    focar(m_entrada->foco);
}

void TForm_PDV::C_QUANTEnter()
{
    // the price follows: yellow for a weighed product, whose amount may be typed there
    if (m_entrada->aguardandoQuantidade() && m_entrada->precoKg() > Decimal())
        C_PRECO->setStyleSheet(kAmarelo);
    aplicarDireitoPreco();
    if (C_PRECO->isReadOnly() && m_entrada->aguardandoQuantidade()) {
        // no right to type the price: Enter adds the product that waits
        C_PRECOEnter();
        return;
    }
    C_PRECO->setFocus();
    C_PRECO->selectAll();
}

void TForm_PDV::C_PRECOEnter()
{
    m_entrada->quantidade = C_QUANT->text();
    const bool incluiu = m_entrada->enterNoPreco();
    if (incluiu) {
        definirStatus(kProximoProduto);
        mostrarGrade(true);
        atualizarSubtotal();
    }
    mostrarEntrada();
    focar(m_entrada->foco);
}

void TForm_PDV::F6Quantidade()
{
    if (focusWidget() != C_CODIGO)
        return;
    m_entrada->quantidade.clear();
    m_entrada->quantidadeDestacada = true;
    mostrarEntrada();
    C_QUANT->setFocus();
}

void TForm_PDV::escape()
{
    ED_DESC->setFocus();
    LimparProduto();
}

void TForm_PDV::pesquisarProduto()
{
    m_seletor->abrir([this](const qv::stock::picker::ProdutoEscolhido &p) {
        C_CODIGO->setText(qv::stock::picker::textoCodigoPDV(C_CODIGO->text(), p.codigoTexto));
        C_CODIGO->setFocus();
        C_CODIGOEnter();
    });
}

// ---------------------------------------------------------------------------------------------
// the sale

bool TForm_PDV::temLinhas() const
{
    return m_venda.aberta() && m_dm.CDS_VENDASR.isOpen() && !m_dm.CDS_VENDASR.isEmpty();
}

bool TForm_PDV::temPermissaoEdicao() const
{
    return m_direitos.PERM_EXC_VEDIT == 1 || m_estado.operador.AutorizacaoTemp == 1;
}

void TForm_PDV::limparAutorizacao()
{
    m_estado.operador.limparAutorizacao();
    m_dm.ModoAcesso.clear();
    aplicarDireitoPreco();
}

void TForm_PDV::gravarMonit(const QString &texto)
{
    if (m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(texto, m_estado.operador.CodOperador);
}

Decimal TForm_PDV::subtotal() const { return m_venda.aberta() ? m_venda.subtotal() : Decimal(); }

Decimal TForm_PDV::valorDesconto() const
{
    // a surcharge goes to the closing window as a negative discount
    return CMB_DC->currentText() == kAcrescimo ? -m_valorDC : m_valorDC;
}

QString TForm_PDV::percDesconto() const
{
    const QString p = ED_DESC->text().trimmed().isEmpty() ? QStringLiteral("0") : ED_DESC->text().trimmed();
    if (CMB_DC->currentText() == kAcrescimo && p != QLatin1String("0") && !p.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + p;
    return p;
}

QString TForm_PDV::numVenda() const { return E_COD_VENDA->text(); }

Decimal TForm_PDV::totalVenda() const
{
    return totalAPagar(subtotal(), m_valorDC, CMB_DC->currentText() == kAcrescimo);
}

QString TForm_PDV::formaPagtoItem() const { return ComboBox1->currentText(); }

void TForm_PDV::reiniciarAposSucesso()
{
    m_venda.fechar();
    m_entrada->confirmarHabilitado = false;
    LimparProduto();
    zerarRodape();
    CMB_DC->setCurrentIndex(0);
    mostrarGrade();
    definirStatus(kCaixaLivre);
    limparAutorizacao();
    C_CODIGO->setFocus();
}

void TForm_PDV::confirmar()
{
    if (status() == kCaixaLivre || caixaFechado())
        return;
    if (ED_DESC->text().trimmed().isEmpty())
        ED_DESC->setText(QStringLiteral("0"));
    PedidoConfirmacao p;
    p.percentual = ED_DESC->text();
    p.pagamento = ComboBox1->currentText();
    p.total = totalVenda();
    if (p.pagamento == kValeCompra) {
        try {
            p.permVale = qv::mainwindow::VerificaPermissao(m_dm.CONEX, QStringLiteral("PERM_VALE"), m_estado.operador.CodOperador);
        } catch (const qv::db::DbError &e) {
            qv::Messages::error(e.message(), this);
            return;
        }
    }
    if (const auto r = conferirConfirmacao(p, m_estado.operador)) {
        qv::Messages::warning(r->texto, this);
        if (r->foco == Recusa::Foco::Codigo)
            C_CODIGO->setFocus();
        else if (r->foco == Recusa::Foco::Pagamento)
            ComboBox1->setFocus();
        return;
    }
    m_entrada->confirmarHabilitado = false;
    Btn_confirmar->setEnabled(false);
    if (p.pagamento == kPreVenda) {
        if (m_ctx.reservarPreVenda && m_ctx.reservarPreVenda(*this)) {
            reiniciarAposSucesso();
            return;
        }
        // not booked (refused, failed or not available): the sale stays as it was
        if (!m_ctx.reservarPreVenda)
            qv::Messages::info(qv::mainwindow::kModuloIndisponivel, this);
        m_entrada->confirmarHabilitado = true;
        Btn_confirmar->setEnabled(true);
        C_CODIGO->setFocus();
        return;
    }
    m_estado.TipoVenda = QStringLiteral("Produtos");
    m_estado.VendaPDV = QStringLiteral("SIM");
    qv::sales::closing::ContextoFechamento ctx = m_ctx.fechamento;
    ctx.rascunho = &m_venda;
    ctx.atacado = LBL_ATACADO->isVisible();
    const bool concluida = qv::sales::closing::abrirFechamentoVenda(m_dm, m_estado, *this, this, ctx);
    if (concluida && m_venda.aberta())
        reiniciarAposSucesso();
    C_CODIGO->setFocus();
    aplicarDireitoPreco();
    if (concluida) {
        CMB_DC->setCurrentIndex(0);
        ComboBox1->setCurrentIndex(0);
    }
}

void TForm_PDV::excluirItem()
{
    if (!qv::Messages::ask(msg::kExcluirProduto, this))
        return;
    if (!temPermissaoEdicao()) {
        qv::Messages::warning(msg::kSemPermExcluir, this);
        return;
    }
    if (!m_venda.aberta()) {
        qv::Messages::warning(msg::kNadaAExcluir, this);
        return;
    }
    const auto linhas = m_venda.linhas();
    if (linhas.empty())
        return;
    int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : int(linhas.size()) - 1;
    row = std::clamp(row, 0, int(linhas.size()) - 1);
    const LinhaVenda &l = linhas[size_t(row)];
    const QString numero = numVenda();
    gravarMonit(QStringLiteral("Excluiram um Produto no Ped. Nº: ") + numero + QStringLiteral(" Produto:")
                + QString::number(l.CODPROD_VD) + QStringLiteral("  ") + l.NOMEPROD_VD);
    m_venda.removerLinha(row + 1);
    if (m_venda.linhas().empty()) {
        m_venda.fechar();
        m_entrada->confirmarHabilitado = false;
        zerarRodape();
        definirStatus(kCaixaLivre);
        gravarMonit(QStringLiteral("Cancelado (no PDV), pedido de Nº ") + numero);
    } else {
        C_SUBTOTAL->setText(qv::formatNumber(subtotal()));
        const QString p = ED_DESC->text().trimmed();
        if (!p.isEmpty() && p != QLatin1String("0")) {
            m_valorDC = valorDoPercentual(subtotal(), p);
            C_DESCONTO->setText(qv::formatNumber(m_valorDC));
        }
        Calc_DC();
    }
    mostrarGrade();
    mostrarEntrada();
    C_CODIGO->setFocus();
    // the grant served this removal
    limparAutorizacao();
}

void TForm_PDV::cancelarVenda()
{
    if (!m_venda.aberta())
        return;
    if (!qv::Messages::ask(msg::kCancelarVenda, this))
        return;
    if (!temPermissaoEdicao()) {
        qv::Messages::warning(msg::kSemPermCancelar, this);
        return;
    }
    const QString numero = numVenda();
    if (temLinhas()) {
        m_venda.fechar();
        m_entrada->confirmarHabilitado = false;
        zerarRodape();
        CMB_DC->setCurrentIndex(0);
        m_entrada->totalProduto = Decimal();
        definirStatus(kCaixaLivre);
        gravarMonit(QStringLiteral("Cancelamento por completo do Pedido de Venda em Edição N: ") + numero);
    } else {
        m_venda.fechar();
    }
    limparAutorizacao();
    mostrarGrade();
    mostrarEntrada();
    C_CODIGO->setFocus();
}

void TForm_PDV::alternarAtacado()
{
    if (temLinhas()) {
        qv::Messages::warning(msg::kVarejoAtacado, this);
        return;
    }
    LBL_ATACADO->setVisible(!LBL_ATACADO->isVisible());
    m_entrada->atacado = !LBL_ATACADO->isHidden();
    C_CODIGO->setFocus();
}

void TForm_PDV::abrirFecharCaixa()
{
    // a product waiting for its quantity is finished first
    if (m_entrada->aguardandoQuantidade())
        return;
    if (m_venda.aberta()) {
        qv::Messages::warning(msg::kDadosNaTela, this);
        return;
    }
    if (!caixaFechado()) {
        m_estado.operador.CodOperador = 0;
        definirStatus(kCaixaFechado);
        LBL_OPERADOR->clear();
        LimparProduto();
        mostrarCampos(false);
        return;
    }
    m_dm.ModoAcesso = qv::login::kModoPdv;
    m_ctx.abrirAcesso();
    m_dm.ModoAcesso.clear();
    if (m_estado.operador.CodOperador != 0) {
        // the operator who opened the cash sells with his own limit and rights
        lerDireitosDoOperador();
        definirStatus(kCaixaLivre);
        LBL_OPERADOR->setText(m_estado.operador.NomeOperador);
        mostrarCampos(true);
        C_CODIGO->setFocus();
    }
}

void TForm_PDV::enderecoEntrega()
{
    if (!m_venda.aberta()) {
        qv::Messages::warning(msg::kSemPedido, this);
        return;
    }
    qv::sales::closing::TForm_troca t(m_dm, this);
    t.setWindowTitle(QStringLiteral("QUORVEL - ENDEREÇO PARA ENTREGA DIFERENTE DO CADASTRADO"));
    t.mostrarEnderecoEntrega(m_venda.mestre().END_ENTREGA_VEN);
    t.exec();
}

void TForm_PDV::preVendas()
{
    m_estado.VendaPDV = QStringLiteral("SIM");
    if (m_ctx.listaPreVendas)
        m_ctx.listaPreVendas(*this);
    else
        qv::Messages::info(qv::mainwindow::kModuloIndisponivel, this);
}

QString TForm_PDV::codigoCliente() const
{
    if (!m_venda.aberta() || m_venda.statusCarregado().isEmpty())
        return {};
    const qv::sales::MestreVenda m = m_venda.mestre();
    if (m.CODCLI_VEN != 0)
        return QString::number(m.CODCLI_VEN);
    return m.CLIENTE_AVULSO_VEN.trimmed().isEmpty() ? QString() : QStringLiteral("0");
}

QString TForm_PDV::nomeCliente() const
{
    if (!m_venda.aberta() || m_venda.statusCarregado().isEmpty())
        return {};
    const qv::sales::MestreVenda m = m_venda.mestre();
    return (m.CODCLI_VEN != 0 ? m.NOME_CLI : m.CLIENTE_AVULSO_VEN).trimmed();
}

bool TForm_PDV::carregarVenda(int autocodVen)
{
    if (!m_venda.carregar(autocodVen))
        return false;
    const qv::sales::MestreVenda m = m_venda.mestre();
    // a surcharge is stored as a negative discount
    const bool acrescimo = m.VLR_DES_VEN < Decimal();
    mostrarGrade();
    m_mostrando = true;
    CMB_DC->setCurrentIndex(CMB_DC->findText(acrescimo ? kAcrescimo : kDesconto));
    m_valorDC = m.VLR_DES_VEN.abs();
    C_DESCONTO->setText(qv::formatNumber(m_valorDC));
    ED_DESC->setText(qv::formatFloat(QStringLiteral("0.###"), m.IND_DESC_VEN.abs()));
    C_SUBTOTAL->setText(qv::formatNumber(subtotal()));
    LBL_TOTAL->setText(qv::formatMoney(m.VLR_TOTAL_VEN));
    E_COD_VENDA->setText(QString::number(m.AUTOCOD_VEN));
    m_mostrando = false;
    m_entrada->confirmarHabilitado = true;
    Btn_confirmar->setEnabled(true);
    definirStatus(kProximoProduto);
    return true;
}

void TForm_PDV::autorizacao()
{
    m_dm.ModoAcesso = qv::login::kModoAutorizacao;
    m_ctx.abrirAcesso();
    aplicarDireitoPreco();
}

void TForm_PDV::verCadastroProduto()
{
    if (!qv::stock::picker::podeAcessarProdutos(m_estado)) {
        qv::Messages::warning(msg::kSemAcessoProdutos, this);
        return;
    }
    if (!m_venda.aberta())
        return;
    const auto linhas = m_venda.linhas();
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (row < 0 || row >= int(linhas.size()))
        return;
    qv::stock::products::TForm_produtos cadastro(m_dm, m_estado, this);
    if (cadastro.abrir(QStringLiteral(" WHERE COD_PROD = :COD_PROD ORDER BY COD_PROD"),
                       {{QStringLiteral("COD_PROD"), linhas[size_t(row)].CODPROD_VD}})) {
        cadastro.BTN_LOC->setEnabled(false);
        m_dm.CDS_PRODUTOS.first();
        cadastro.carregarCampos();
        cadastro.exec();
    }
    C_CODIGO->setFocus();
}

void TForm_PDV::verCadastroGeral()
{
    const auto *c = qv::mainwindow::comando(QStringLiteral("PRODUTO1Click"));
    if (c) {
        const auto recusa = qv::mainwindow::recusaDoComando(*c, m_estado, [this](const QString &coluna) {
            return qv::mainwindow::VerificaPermissao(m_dm.CONEX, coluna, m_estado.operador.CodOperador);
        });
        if (recusa) {
            qv::Messages::warning(*recusa, this);
            return;
        }
    }
    m_ctx.abrirJanela(QStringLiteral("TForm_produtos"), QStringLiteral("PRODUTO1Click"), {});
}

// ---------------------------------------------------------------------------------------------
// company-name font

void TForm_PDV::mostrarPainelFonte()
{
    Panel_Fonte->setToolTip(msg::kFonteTitulo);
    Panel_Fonte->move(65, 98);
    Panel_Fonte->raise();
    Panel_Fonte->show();
    CMB_FONTE_EMP->setFocus();
}

void TForm_PDV::escolherFonte(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n <= 0) {
        qv::Messages::warning(msg::kFonteFalha, this);
        CMB_FONTE_EMP->setCurrentText(QStringLiteral("26"));
        return;
    }
    QFont f = LBL_NOME_EMPRESA->font();
    f.setPointSize(n);
    LBL_NOME_EMPRESA->setFont(f);
}

void TForm_PDV::confirmarFonte()
{
    const QString t = CMB_FONTE_EMP->currentText().trimmed();
    if (t.isEmpty()) {
        qv::Messages::warning(msg::kFonteEscolha, this);
        return;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n <= 0) {
        escolherFonte(t);
        return;
    }
    escolherFonte(t);
    auto chave = qv::Registry::machine(kChaveFonte);
    chave.writeString(QStringLiteral("TAM_FONTE"), QString::number(n));
    Panel_Fonte->hide();
}

// ---------------------------------------------------------------------------------------------
// keys and closing

void TForm_PDV::keyPressEvent(QKeyEvent *e)
{
    // Esc is the window's own key (a shortcut), never a close
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

bool TForm_PDV::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick && o == LBL_NOME_EMPRESA) {
        mostrarPainelFonte();
        return true;
    }
    if (e->type() == QEvent::FocusIn) {
        if (o == ED_DESC && ED_DESC->text() == QLatin1String("0"))
            ED_DESC->clear();
        if (o == C_QUANT && m_entrada->codigo.trimmed().isEmpty() && C_CODIGO->text().trimmed().isEmpty()
            && !m_entrada->aguardandoQuantidade() && !m_entrada->nomeProduto.isEmpty())
            LimparProduto();
    } else if (e->type() == QEvent::FocusOut) {
        if (o == ED_DESC && ED_DESC->text().trimmed().isEmpty() && status() != kCaixaLivre)
            ED_DESC->setText(QStringLiteral("0"));
        if (o == C_QUANT && m_entrada->aguardandoQuantidade() && m_entrada->precoKg() > Decimal())
            aplicarDireitoPreco();
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!enter)
        return QDialog::eventFilter(o, e);
    if (o == C_CODIGO) {
        C_CODIGOEnter();
        return true;
    }
    if (o == C_QUANT) {
        C_QUANTEnter();
        return true;
    }
    if (o == C_PRECO) {
        C_PRECOEnter();
        return true;
    }
    if (o == ED_DESC) {
        C_DESCONTO->setFocus();
        C_DESCONTO->selectAll();
        return true;
    }
    if (o == C_DESCONTO) {
        ComboBox1->setFocus();
        return true;
    }
    if (o == CMB_DC) {
        const QString p = ED_DESC->text().trimmed();
        (p.isEmpty() || p == QLatin1String("0") ? static_cast<QWidget *>(ED_DESC) : C_DESCONTO)->setFocus();
        return true;
    }
    if (o == ComboBox1) {
        Btn_confirmar->isEnabled() ? Btn_confirmar->setFocus() : C_CODIGO->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TForm_PDV::reject()
{
    close();
}

bool TForm_PDV::podeFechar()
{
    if (caixaFechado()) {
        qv::Messages::error(msg::kCaixaFechadoSair, this);
        m_dm.ModoAcesso = qv::login::kModoPdv;
        m_ctx.abrirAcesso();
        m_dm.ModoAcesso.clear();
        if (m_estado.operador.CodOperador == 0)
            return false;
        lerDireitosDoOperador();
        definirStatus(kCaixaLivre);
        LBL_OPERADOR->setText(m_estado.operador.NomeOperador);
        mostrarCampos(true);
    }
    if (m_venda.aberta()) {
        if (!qv::Messages::ask(msg::kFecharEmEdicao, this))
            return false;
        if (temLinhas() && !temPermissaoEdicao()) {
            qv::Messages::error(msg::kSemPermSair, this);
            return false;
        }
    }
    Btn_confirmar->setEnabled(false);
    if (m_venda.aberta())
        gravarMonit(QStringLiteral("Saiu da área de Vendas Balcão, cancelando assim o pedido Nº ") + numVenda());
    m_venda.fechar();
    limparAutorizacao();
    m_estado.TipoVenda.clear();
    m_estado.VendaPDV.clear();
    m_seletor->chamadorFechou();
    return true;
}

void TForm_PDV::closeEvent(QCloseEvent *e)
{
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    Timer1->stop();
    e->accept();
    QDialog::done(QDialog::Rejected);
}

ContextoPdv &contextoDoPrograma()
{
    static ContextoPdv c;
    return c;
}

void registrarJanelasPdv(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_PDV"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_PDV w(c.dm, c.estado, c.pai, contextoDoPrograma());
        w.setWindowState(Qt::WindowMaximized);
        w.exec();
    });
}

} // namespace qv::sales::pdv
