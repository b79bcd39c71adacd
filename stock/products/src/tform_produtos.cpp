#include "qv/stock/products/tform_produtos.h"

#include "qv/stock/products/filtrovalor.h"
#include "qv/valordigitado.h"

#include "qv/controls/barcodecontrols.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/products/colunasproduto.h"
#include "qv/stock/products/productcodes.h"
#include "qv/stock/products/productduplication.h"
#include "qv/stock/products/stockadjustment.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv::stock::products {

using qv::Decimal;
using qv::Messages;
using qv::db::ClientDataset;
using qv::db::DatasetState;

namespace {

enum Tipo { Texto, Inteiro, Codigo, Numero, Dinheiro, Percentual, Data };

const QString kFecharEditando = QStringLiteral("Favor, antes de Fechar...Salve ou Cancele os dados editados antes de Fechar");
const QString kNotaGrade = QStringLiteral("Obs.:A Grade e Composição só podem ser Editados com o produto Já Criado.");

QString textoNumero(const QVariant &v, int tipo)
{
    if (v.isNull())
        return {};
    const Decimal d = qv::db::isDecimal(v) ? qv::db::toDecimal(v) : Decimal::fromDouble(v.toDouble(), 6);
    if (tipo == Dinheiro)
        return qv::formatNumber(d, 2);
    QString t = d.toString();
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

} // namespace

ExtensoesProdutos &extensoes()
{
    static ExtensoesProdutos e;
    return e;
}

struct TForm_produtos::Ligacao
{
    QLineEdit *e = nullptr;
    QString coluna;
    int tipo = Texto;
    bool alterado = false;
    std::function<void()> aoSair; // the operator changed the field and left it
};

TForm_produtos::TForm_produtos(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent,
                               qv::mainwindow::RegistroJanelas *registro, qv::search::TForm_pesquisa *pesquisa)
    : QDialog(parent), m_dm(dm), m_estado(estado),
      m_registro(registro ? registro : &qv::mainwindow::RegistroJanelas::global()),
      m_pesquisa(pesquisa ? pesquisa : qv::mainwindow::pesquisaGeral()),
      m_precos(std::make_unique<ProductPricing>(dm.CDS_PRODUTOS))
{
    setObjectName(QStringLiteral("Form_produtos"));
    setWindowTitle(QStringLiteral("QUORVEL - PRODUTOS"));
    setModal(true);
    montar();
    connect(&m_dm, &qv::datamodule::TDM::ativaBtnProdutos, this, &TForm_produtos::ativa_btn);
    connect(&m_dm, &qv::datamodule::TDM::fotoProduto, this, [this](const QString &arquivo) {
        const QPixmap p(arquivo);
        IMG_FOTO->setPixmap(p.isNull() ? QPixmap() : p.scaled(IMG_FOTO->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    auto &cds = m_dm.CDS_PRODUTOS;
    connect(&cds, &ClientDataset::currentChanged, this, [this] {
        m_barrasAlterado = false;
        if (!m_carregando)
            carregarCampos();
    });
    connect(&cds, &ClientDataset::datasetReset, this, [this] { if (!m_carregando) carregarCampos(); });
    m_focoApp = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        // leaving the stock panel hides it
        if (PNL_AJUSTE->isVisible() && agora && agora->window() == this && !PNL_AJUSTE->isAncestorOf(agora)) {
            PNL_AJUSTE->hide();
            E_QUANTIDADE->clear();
        }
    });
    if (extensoes().montar)
        extensoes().montar(*this);
}

TForm_produtos::~TForm_produtos()
{
    // The children go after this class's members, and a focused edit still signals that it
    // was left: nothing of theirs may reach this window any more.
    disconnect(m_focoApp);
    for (QObject *o : findChildren<QObject *>())
        QObject::disconnect(o, nullptr, this, nullptr);
    if (m_aberto)
        fechar();
}

QLineEdit *TForm_produtos::ligar(QLineEdit *e, const QString &coluna, int tipo)
{
    auto l = std::make_unique<Ligacao>();
    l->e = e;
    l->coluna = coluna;
    l->tipo = tipo;
    e->setObjectName(e->objectName().isEmpty() ? QStringLiteral("E_") + coluna : e->objectName());
    if (tipo == Percentual)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
    if (tipo == Numero || tipo == Dinheiro)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), e));
    if (tipo == Dinheiro)
        qv::stock::somenteDigitosEVirgula(e); // a typed "." is swallowed: "1.500" is 1500,00
    if (tipo == Inteiro || tipo == Codigo)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
    if (tipo == Data)
        e->setInputMask(QStringLiteral("99/99/9999;_"));
    if (tipo != Texto)
        e->setAlignment(Qt::AlignRight);
    Ligacao *p = l.get();
    connect(e, &QLineEdit::textEdited, this, [this, p] {
        if (m_carregando)
            return;
        p->alterado = true;
        escrever(*p);
    });
    connect(e, &QLineEdit::editingFinished, this, [this, p] { sair(*p); });
    connect(e, &QLineEdit::returnPressed, this, [this, e] { enterNoCampo(e); });
    // a date field left blank has no acceptable input, so it gives no returnPressed: its
    // Enter is taken here
    if (tipo == Data)
        e->installEventFilter(this);
    m_campos.insert(coluna, e);
    m_ligacoes.push_back(std::move(l));
    return e;
}

void TForm_produtos::enterNoCampo(QLineEdit *e)
{
    if (e == E_VISTA || e == E_VALPROMO || e == E_VALPROMOAT || e == E_COMATAP) {
        if (BTN_SALVAR->isEnabled())
            BTN_SALVAR->setFocus();
        return;
    }
    if (e == E_OUTROS) {
        PageControl2->setCurrentIndex(0);
        E_MARGEM->setFocus();
        return;
    }
    focusNextChild();
}

bool TForm_produtos::garantirEdicao()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return false;
    if (!cds.isEditing()) {
        m_carregando = true;
        cds.edit(); // the data module's after-edit switches the buttons
        m_carregando = false;
    }
    return true;
}

void TForm_produtos::escrever(const Ligacao &l)
{
    if (!garantirEdicao())
        return;
    auto &cds = m_dm.CDS_PRODUTOS;
    const QString t = l.e->text().trimmed();
    QVariant v;
    switch (l.tipo) {
    case Texto:
        v = t.isEmpty() ? QVariant() : QVariant(l.e->text());
        break;
    case Inteiro:
    case Codigo:
        v = t.isEmpty() ? QVariant() : QVariant(t.toLongLong());
        break;
    case Data: {
        const auto d = qv::parseDate(t);
        v = d ? QVariant(*d) : QVariant();
        break;
    }
    default: {
        if (t.isEmpty())
            break;
        const qv::LeituraValor lido = qv::lerValorDigitado(t);
        if (!lido.valido())
            return; // half typed: written when it reads as a number
        const Decimal d = lido.valor;
        v = cds.field(l.coluna).type == qv::db::FieldType::Decimal ? qv::db::toVariant(d) : QVariant(d.toDouble());
    }
    }
    try {
        cds.setValue(l.coluna, v);
    } catch (const std::exception &) {
        // a value the column cannot take stays in the field and is refused on leaving it
    }
    if (l.coluna == QLatin1String("NCM_PROD"))
        m_cadastro.ncmAlterado = true;
}

void TForm_produtos::sair(const Ligacao &lc)
{
    auto &l = const_cast<Ligacao &>(lc);
    if (!l.alterado)
        return;
    l.alterado = false;
    const QString t = l.e->text().trimmed();
    if (!t.isEmpty() && l.tipo != Texto && l.tipo != Data && l.tipo != Inteiro && l.tipo != Codigo && !qv::lerValorDigitado(t).valido()) {
        Messages::warning(QStringLiteral("Informe um número válido, com vírgula para as casas decimais."), this);
        l.alterado = true;
        l.e->setFocus();
        return;
    }
    if (l.tipo == Data && !QString(t).remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed().isEmpty()
        && !qv::parseDate(l.e->text())) {
        Messages::warning(QStringLiteral("Informe uma data válida (dd/mm/aaaa)."), this);
        l.alterado = true;
        l.e->setFocus();
        return;
    }
    if (l.aoSair && m_dm.CDS_PRODUTOS.isOpen()) {
        try {
            l.aoSair();
        } catch (const std::exception &e) {
            Messages::error(QString::fromUtf8(e.what()), this);
        }
    }
    carregarCampos();
}

void TForm_produtos::montar()
{
    auto *main = new QVBoxLayout(this);
    main->setSpacing(4);

    // ---- buttons and navigator ------------------------------------------------------------
    auto *barra = new QHBoxLayout;
    auto botao = [&](QPushButton *&b, const QString &texto, const char *nome, QHBoxLayout *onde) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        onde->addWidget(b);
        return b;
    };
    botao(btn_novo, QStringLiteral("&NOVO(F4)"), "btn_novo", barra);
    botao(BTN_SALVAR, QStringLiteral("&SALVAR(F5)"), "BTN_SALVAR", barra);
    botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", barra);
    botao(BTN_LOC, QStringLiteral("&LOCALIZAR (F7)"), "BTN_LOC", barra);
    botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", barra);
    botao(BTN_DUPLICAR, QStringLiteral("&DUPLICAR"), "BTN_DUPLICAR", barra);
    botao(BTN_IMPRIMIR, QStringLiteral("&IMPRIMIR"), "BTN_IMPRIMIR", barra);
    botao(BTN_HISTORICO, QStringLiteral("&HISTÓRICO"), "BTN_HISTORICO", barra);
    barra->addStretch();
    botao(NAV_PRIMEIRO, QStringLiteral("|<"), "NAV_PRIMEIRO", barra)->setMaximumWidth(40);
    botao(NAV_ANTERIOR, QStringLiteral("<"), "NAV_ANTERIOR", barra)->setMaximumWidth(40);
    botao(NAV_PROXIMO, QStringLiteral(">"), "NAV_PROXIMO", barra)->setMaximumWidth(40);
    botao(NAV_ULTIMO, QStringLiteral(">|"), "NAV_ULTIMO", barra)->setMaximumWidth(40);
    main->addLayout(barra);

    connect(btn_novo, &QPushButton::clicked, this, &TForm_produtos::btn_novoClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_produtos::BTN_EXCLUIRClick);
    connect(BTN_LOC, &QPushButton::clicked, this, &TForm_produtos::BTN_LOCClick);
    connect(btn_cancelar, &QPushButton::clicked, this, &TForm_produtos::btn_cancelarClick);
    connect(BTN_DUPLICAR, &QPushButton::clicked, this, &TForm_produtos::BTN_DUPLICARClick);
    connect(BTN_HISTORICO, &QPushButton::clicked, this, &TForm_produtos::BTN_HISTORICOClick);
    connect(BTN_IMPRIMIR, &QPushButton::clicked, this, [this] {
        if (extensoes().imprimir)
            extensoes().imprimir(*this);
        else
            Messages::info(qv::mainwindow::kModuloIndisponivel, this);
    });
    auto navegar = [this](void (ClientDataset::*f)()) {
        auto &cds = m_dm.CDS_PRODUTOS;
        if (cds.isOpen() && !cds.isEditing())
            (cds.*f)();
    };
    connect(NAV_PRIMEIRO, &QPushButton::clicked, this, [navegar] { navegar(&ClientDataset::first); });
    connect(NAV_ANTERIOR, &QPushButton::clicked, this, [navegar] { navegar(&ClientDataset::prior); });
    connect(NAV_PROXIMO, &QPushButton::clicked, this, [navegar] { navegar(&ClientDataset::next); });
    connect(NAV_ULTIMO, &QPushButton::clicked, this, [navegar] { navegar(&ClientDataset::last); });

    // ---- identification -------------------------------------------------------------------
    auto *topo = new QHBoxLayout;
    auto *id = new QGridLayout;
    id->setHorizontalSpacing(6);
    id->setVerticalSpacing(2);
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto edit = [this](const char *nome, int largura = 0) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (largura)
            e->setMaximumWidth(largura);
        return e;
    };
    E_CODIGO = ligar(edit("E_CODIGO", 90), QStringLiteral("COD_PROD"), Codigo);
    E_NOME = ligar(qv::ui::tornarMaiusculas(edit("E_NOME")), QStringLiteral("NOME_PROD"), Texto);
    E_NOME->setMaxLength(70);
    E_DATACAD = ligar(edit("E_DATACAD", 95), QStringLiteral("DATAC_PROD"), Data);
    id->addWidget(rotulo(QStringLiteral("CÓDIGO")), 0, 0);
    id->addWidget(rotulo(QStringLiteral("NOME DO PRODUTO")), 0, 1, 1, 4);
    id->addWidget(rotulo(QStringLiteral("Data de Cadastro")), 0, 5);
    id->addWidget(E_CODIGO, 1, 0);
    id->addWidget(E_NOME, 1, 1, 1, 4);
    id->addWidget(E_DATACAD, 1, 5);

    DBEdit5 = ligar(edit("DBEdit5", 70), QStringLiteral("CODFOR_PROD"), Inteiro);
    BTN_PESQFOR = new QPushButton(QStringLiteral("..."), this);
    BTN_PESQFOR->setObjectName(QStringLiteral("BTN_PESQFOR"));
    BTN_PESQFOR->setAutoDefault(false);
    BTN_PESQFOR->setMaximumWidth(30);
    BTN_PESQFOR->setToolTip(QStringLiteral("Pesquisar Fornecedor (F7)"));
    LBL_FORNECEDOR = new QLabel(this);
    LBL_FORNECEDOR->setObjectName(QStringLiteral("LBL_FORNECEDOR"));
    LBL_FORNECEDOR->setFrameShape(QFrame::StyledPanel);
    E_REF = ligar(qv::ui::tornarMaiusculas(edit("E_REF", 220)), QStringLiteral("REF_PROD"), Texto);
    E_REF->setMaxLength(30);
    id->addWidget(rotulo(QStringLiteral("FABRICANTE - CÓDIGO")), 2, 0);
    auto *forn = new QHBoxLayout;
    forn->addWidget(DBEdit5);
    forn->addWidget(BTN_PESQFOR);
    forn->addWidget(LBL_FORNECEDOR, 1);
    id->addLayout(forn, 3, 0, 1, 4);
    id->addWidget(rotulo(QStringLiteral("REFERÊNCIA")), 2, 4, 1, 2);
    id->addWidget(E_REF, 3, 4, 1, 2);
    connect(BTN_PESQFOR, &QPushButton::clicked, this, &TForm_produtos::pesquisarFornecedor);
    connect(DBEdit5, &QLineEdit::editingFinished, this, &TForm_produtos::fornecedorSaiu);

    E_CLASSE = ligar(edit("E_CLASSE", 60), QStringLiteral("CODCLASSE_PROD"), Inteiro);
    CMB_CLASSE = new QComboBox(this);
    CMB_CLASSE->setObjectName(QStringLiteral("CMB_CLASSE"));
    E_SUBCLASSE = ligar(qv::ui::tornarMaiusculas(edit("E_SUBCLASSE", 50)), QStringLiteral("CODSUBCLA_PROD"), Texto);
    E_SUBCLASSE->setMaxLength(3);
    CMB_SUBCLASSE = new QComboBox(this);
    CMB_SUBCLASSE->setObjectName(QStringLiteral("CMB_SUBCLASSE"));
    CMB_UNIDADE = new QComboBox(this);
    CMB_UNIDADE->setObjectName(QStringLiteral("CMB_UNIDADE"));
    CMB_UNIDADE->addItems(unidadesProduto());
    m_campos.insert(QStringLiteral("UND_PROD"), CMB_UNIDADE);
    id->addWidget(rotulo(QStringLiteral("Classe")), 4, 0);
    id->addWidget(rotulo(QStringLiteral("SubClasse")), 4, 2);
    id->addWidget(rotulo(QStringLiteral("Und. Medida.......:")), 4, 4);
    auto *cla = new QHBoxLayout;
    cla->addWidget(E_CLASSE);
    cla->addWidget(CMB_CLASSE, 1);
    id->addLayout(cla, 5, 0, 1, 2);
    auto *sub = new QHBoxLayout;
    sub->addWidget(E_SUBCLASSE);
    sub->addWidget(CMB_SUBCLASSE, 1);
    id->addLayout(sub, 5, 2, 1, 2);
    id->addWidget(CMB_UNIDADE, 5, 4);
    CHK_ATIVO = new QCheckBox(QStringLiteral("Produto Ativo.:"), this);
    CHK_ATIVO->setObjectName(QStringLiteral("CHK_ATIVO"));
    CHK_ATIVO->setLayoutDirection(Qt::RightToLeft);
    DBCheck_SemNF = new QCheckBox(QStringLiteral("SNTF"), this);
    DBCheck_SemNF->setObjectName(QStringLiteral("DBCheck_SemNF"));
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(CHK_ATIVO);
    marcas->addWidget(DBCheck_SemNF);
    id->addLayout(marcas, 5, 5);
    m_campos.insert(QStringLiteral("USAR_PROD"), CHK_ATIVO);
    m_campos.insert(QStringLiteral("SNTF"), DBCheck_SemNF);
    connect(CMB_CLASSE, &QComboBox::activated, this, [this](int i) {
        if (!garantirEdicao())
            return;
        m_dm.CDS_PRODUTOS.setValue(QStringLiteral("CODCLASSE_PROD"), CMB_CLASSE->itemData(i));
        carregarCampos();
        E_SUBCLASSE->setFocus();
    });
    connect(CMB_SUBCLASSE, &QComboBox::activated, this, [this](int i) {
        if (!garantirEdicao())
            return;
        m_dm.CDS_PRODUTOS.setValue(QStringLiteral("CODSUBCLA_PROD"), CMB_SUBCLASSE->itemData(i));
        carregarCampos();
        subclasseSaiu();
    });
    connect(E_SUBCLASSE, &QLineEdit::editingFinished, this, [this] {
        if (E_SUBCLASSE->isModified()) {
            E_SUBCLASSE->setModified(false);
            subclasseSaiu();
        }
    });
    connect(CMB_UNIDADE, &QComboBox::activated, this, [this](int i) {
        if (garantirEdicao())
            m_dm.CDS_PRODUTOS.setValue(QStringLiteral("UND_PROD"), CMB_UNIDADE->itemText(i));
    });
    auto marca = [this](QCheckBox *c, const char *coluna) {
        connect(c, &QCheckBox::clicked, this, [this, c, coluna](bool on) {
            if (m_carregando || !garantirEdicao())
                return;
            m_dm.CDS_PRODUTOS.setValue(QString::fromLatin1(coluna), on ? QStringLiteral("S") : QStringLiteral("N"));
            if (c == CHK_FRETE)
                mostrarCusto(m_precos->custoAlterado(false));
        });
    };
    marca(CHK_ATIVO, "USAR_PROD");
    marca(DBCheck_SemNF, "SNTF");

    auto *direita = new QVBoxLayout;
    IMG_FOTO = new QLabel(this);
    IMG_FOTO->setObjectName(QStringLiteral("IMG_FOTO"));
    IMG_FOTO->setFixedSize(150, 110);
    IMG_FOTO->setFrameShape(QFrame::StyledPanel);
    IMG_FOTO->setAlignment(Qt::AlignCenter);
    E_BARRAS = ligar(edit("E_BARRAS", 150), QStringLiteral("CODBARRA_PROD"), Texto);
    E_BARRAS->setMaxLength(20);
    E_BARRAS->setAlignment(Qt::AlignLeft);
    BTN_GERAR = new QPushButton(QStringLiteral("Gerar"), this);
    BTN_GERAR->setObjectName(QStringLiteral("BTN_GERAR"));
    BTN_GERAR->setAutoDefault(false);
    BARRAS = new qv::controls::TVyxDBBarcode(this);
    BARRAS->setObjectName(QStringLiteral("BARRAS"));
    BARRAS->setTipo(qv::controls::TBarCodeTipo::btCodeEAN13);
    BARRAS->setLegenda(true);
    BARRAS->setSuperior(2);
    BARRAS->setAltura(48);
    BARRAS->setFixedSize(230, 66);
    {
        QSizePolicy sp = BARRAS->sizePolicy();
        sp.setRetainSizeWhenHidden(true); // no picture for a product without barcode
        BARRAS->setSizePolicy(sp);
    }
    auto *cb = new QHBoxLayout;
    cb->addWidget(rotulo(QStringLiteral("Código de barras")));
    cb->addWidget(E_BARRAS);
    cb->addWidget(BTN_GERAR);
    auto *fotoBarras = new QHBoxLayout;
    fotoBarras->addWidget(BARRAS);
    fotoBarras->addWidget(IMG_FOTO);
    direita->addLayout(fotoBarras);
    direita->addLayout(cb);
    connect(BTN_GERAR, &QPushButton::clicked, this, &TForm_produtos::BTN_GERARClick);
    connect(E_BARRAS, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_barrasAlterado = true;
        BARRAS->setTexto(t.trimmed());
        BARRAS->setVisible(!t.trimmed().isEmpty());
    });
    connect(E_BARRAS, &QLineEdit::editingFinished, this, &TForm_produtos::barrasSaiu);

    topo->addLayout(id, 1);
    topo->addLayout(direita);
    main->addLayout(topo);

    // ---- cost, stock and prices -----------------------------------------------------------
    auto *meio = new QHBoxLayout;
    auto *custo = new QGroupBox(QStringLiteral("Custo e Estoque"), this);
    auto *cg = new QGridLayout(custo);
    cg->setVerticalSpacing(2);
    E_CUSTO = ligar(edit("E_CUSTO", 110), QStringLiteral("CUST_PROD"), Dinheiro);
    E_IPI = ligar(edit("E_IPI", 55), QStringLiteral("IPI_PROD"), Percentual);
    E_FRETE = ligar(edit("E_FRETE", 60), QStringLiteral("FRETE_PROD"), Percentual);
    E_OUTROS = ligar(edit("E_OUTROS", 60), QStringLiteral("C_EXTRA_PROD"), Percentual);
    E_OUTROS->setToolTip(QStringLiteral("Poderá informar neste campo, outros impostos ou custos extras"));
    E_CUSTOFINAL = ligar(edit("E_CUSTOFINAL", 110), QStringLiteral("CUSTF_PROD"), Dinheiro);
    E_CUSTOFINAL->setReadOnly(true);
    CHK_FRETE = new QCheckBox(QStringLiteral("Frete sobre (Custo+IPI)"), this);
    CHK_FRETE->setObjectName(QStringLiteral("CHK_FRETE"));
    m_campos.insert(QStringLiteral("FRETE_SOBRE_CI_PROD"), CHK_FRETE);
    marca(CHK_FRETE, "FRETE_SOBRE_CI_PROD");
    E_ESTOQUE = ligar(edit("E_ESTOQUE", 110), QStringLiteral("ESTOQ_PROD"), Numero);
    E_ESTOQUE->setReadOnly(true); // changed through the stock panel only
    E_ESTOQUE->installEventFilter(this);
    BTN_AJUSTE = new QPushButton(QStringLiteral("±"), this);
    BTN_AJUSTE->setObjectName(QStringLiteral("BTN_AJUSTE"));
    BTN_AJUSTE->setAutoDefault(false);
    BTN_AJUSTE->setMaximumWidth(30);
    BTN_AJUSTE->setToolTip(QStringLiteral("Alterar o Saldo de Estoque Atual"));
    connect(BTN_AJUSTE, &QPushButton::clicked, this, &TForm_produtos::abrirAjusteEstoque);
    E_ESTMIN = ligar(edit("E_ESTMIN", 110), QStringLiteral("ESTOQ_MIN_PROD"), Numero);
    LBL_VENC = rotulo(QStringLiteral("Vencimento........:"));
    E_VENC = ligar(edit("E_VENC", 110), QStringLiteral("DATA_VENC_PROD"), Data);
    int linha = 0;
    auto par = [&](const QString &t, QWidget *w, QWidget *extra = nullptr) {
        cg->addWidget(rotulo(t), linha, 0);
        cg->addWidget(w, linha, 1);
        if (extra)
            cg->addWidget(extra, linha, 2);
        ++linha;
    };
    par(QStringLiteral("Custo Unitário....:"), E_CUSTO);
    auto *perc = new QHBoxLayout;
    for (auto [t, e] : {std::pair{QStringLiteral("% I P I"), E_IPI}, std::pair{QStringLiteral("% FRETE"), E_FRETE},
                        std::pair{QStringLiteral("% Outros"), E_OUTROS}}) {
        perc->addWidget(rotulo(t));
        perc->addWidget(e);
    }
    cg->addLayout(perc, linha++, 0, 1, 3);
    cg->addWidget(CHK_FRETE, linha++, 0, 1, 3);
    par(QStringLiteral("Custo Final..........:"), E_CUSTOFINAL);
    par(QStringLiteral("Estoque Atual.....:"), E_ESTOQUE, BTN_AJUSTE);
    par(QStringLiteral("Estoque Mínimo:"), E_ESTMIN);
    cg->addWidget(LBL_VENC, linha, 0);
    cg->addWidget(E_VENC, linha++, 1);
    LBL_VENC->hide();
    E_VENC->hide();

    auto custoSaiu = [this](bool doCusto) { return [this, doCusto] { mostrarCusto(m_precos->custoAlterado(doCusto)); }; };
    for (auto &l : m_ligacoes) {
        if (l->e == E_CUSTO)
            l->aoSair = custoSaiu(true);
        else if (l->e == E_FRETE || l->e == E_OUTROS)
            l->aoSair = custoSaiu(false);
        else if (l->e == E_IPI)
            l->aoSair = [this] {
                const Decimal ipi = qv::db::toDecimal(m_dm.CDS_PRODUTOS.value(QStringLiteral("IPI_PROD")));
                if (!ProductPricing::ipiPlausivel(ipi)) {
                    Messages::warning(QStringLiteral("Normalemente o IPI não ultrapassa aos 20%, favor confirme esse "
                                                     "índice com seu Contador"),
                                      this);
                    m_dm.CDS_PRODUTOS.setValue(QStringLiteral("IPI_PROD"), 0);
                    E_IPI->setFocus();
                }
                mostrarCusto(m_precos->custoAlterado(false));
            };
    }

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto pagina = [&](const QString &titulo) {
        auto *w = new QWidget(PageControl2);
        auto *g = new QGridLayout(w);
        g->setVerticalSpacing(2);
        PageControl2->addTab(w, titulo);
        return g;
    };
    auto preco = [&](QGridLayout *g, int lin, const QString &t, QLineEdit *e, std::function<void()> aoSair) {
        g->addWidget(rotulo(t), lin, 0);
        g->addWidget(e, lin, 1);
        m_ligacoes.back()->aoSair = std::move(aoSair);
    };
    auto *vr = pagina(QStringLiteral("Varejo"));
    preco(vr, 0, QStringLiteral("Lucro A Prazo............:"), E_MARGEM = ligar(edit("E_MARGEM", 110), QStringLiteral("ML_PRAZO_PROD"), Percentual),
          [this] { m_precos->margemAlterada(); });
    preco(vr, 1, QStringLiteral("Pc.Venda A Prazo:"), E_PRAZO = ligar(edit("E_PRAZO", 110), QStringLiteral("PV_PRAZO_PROD"), Dinheiro),
          [this] { m_precos->precoPrazoAlterado(); });
    preco(vr, 2, QStringLiteral("Desconto À Vista.......:"), E_DESCONTO = ligar(edit("E_DESCONTO", 110), QStringLiteral("DESC_MAX_PROD"), Percentual),
          [this] { m_precos->descontoAlterado(); });
    preco(vr, 3, QStringLiteral("Pc.Venda À Vista.:"), E_VISTA = ligar(edit("E_VISTA", 110), QStringLiteral("PV_VISTA_PROD"), Dinheiro),
          [this] { m_precos->precoVistaAlterado(); });
    E_PROMO = ligar(edit("E_PROMO", 110), QStringLiteral("PROMOCAO"), Dinheiro);
    vr->addWidget(rotulo(QStringLiteral("Pc. em Promoção..:")), 0, 2);
    vr->addWidget(E_PROMO, 0, 3);
    E_VALPROMO = ligar(edit("E_VALPROMO", 110), QStringLiteral("VALIDADE_PROMO"), Data);
    vr->addWidget(rotulo(QStringLiteral("Válida até............:")), 1, 2);
    vr->addWidget(E_VALPROMO, 1, 3);
    auto *at = pagina(QStringLiteral("Atacado"));
    preco(at, 0, QStringLiteral("Lucro A Prazo............:"), E_MARGEMAT = ligar(edit("E_MARGEMAT", 110), QStringLiteral("ML_PRAZOAT_PROD"), Percentual),
          [this] { m_precos->margemAtacadoAlterada(); });
    preco(at, 1, QStringLiteral("Pc.Venda A Prazo:"), E_PRAZOAT = ligar(edit("E_PRAZOAT", 110), QStringLiteral("PV_PRAZOAT_PROD"), Dinheiro),
          [this] { m_precos->precoPrazoAtacadoAlterado(); });
    preco(at, 2, QStringLiteral("Desconto À Vista.......:"), E_DESCONTOAT = ligar(edit("E_DESCONTOAT", 110), QStringLiteral("DESC_MAXAT_PROD"), Percentual),
          [this] { m_precos->descontoAtacadoAlterado(); });
    preco(at, 3, QStringLiteral("Pc.Venda À Vista.:"), E_VISTAAT = ligar(edit("E_VISTAAT", 110), QStringLiteral("PV_VISTAAT_PROD"), Dinheiro),
          [this] { m_precos->precoVistaAtacadoAlterado(); });
    E_PROMOAT = ligar(edit("E_PROMOAT", 110), QStringLiteral("PROMOCAOAT"), Dinheiro);
    at->addWidget(rotulo(QStringLiteral("Pc. em Promoção..:")), 0, 2);
    at->addWidget(E_PROMOAT, 0, 3);
    E_VALPROMOAT = ligar(edit("E_VALPROMOAT", 110), QStringLiteral("VALIDADEAT_PROMO"), Data);
    at->addWidget(rotulo(QStringLiteral("Válida até............:")), 1, 2);
    at->addWidget(E_VALPROMOAT, 1, 3);
    auto *co = pagina(QStringLiteral("Comissão"));
    auto comissao = [&](int lin, int col, const QString &t, QLineEdit *&e, const char *nome, const char *coluna) {
        e = ligar(edit(nome, 80), QString::fromLatin1(coluna), Percentual);
        m_ligacoes.back()->aoSair = [this, coluna] { m_precos->comissaoAlterada(QString::fromLatin1(coluna)); };
        co->addWidget(rotulo(t), lin, col);
        co->addWidget(e, lin, col + 1);
    };
    comissao(0, 0, QStringLiteral("Varejo À Vista %:"), E_COMAV, "E_COMAV", "COMISSAO_AV_PROD");
    comissao(1, 0, QStringLiteral("Varejo A Prazo %:"), E_COMAP, "E_COMAP", "COMISSAO_AP_PROD");
    comissao(0, 2, QStringLiteral("Atacado À Vista %:"), E_COMATAV, "E_COMATAV", "COMISSAOAT_AV_PROD");
    comissao(1, 2, QStringLiteral("Atacado A Prazo %:"), E_COMATAP, "E_COMATAP", "COMISSAOAT_AP_PROD");
    auto *nota = new QLabel(QStringLiteral("Só informe, se quiser pagar por produto, descartando o índice no Cadastro do Vendedor"), this);
    nota->setWordWrap(true);
    co->addWidget(nota, 2, 0, 1, 4);

    auto *datas = new QVBoxLayout;
    LBL_DATAPRECO = rotulo(QString());
    LBL_DATAPRECO->setObjectName(QStringLiteral("LBL_DATAPRECO"));
    LBL_ULTCOMPRA = rotulo(QString());
    LBL_ULTCOMPRA->setObjectName(QStringLiteral("LBL_ULTCOMPRA"));
    datas->addWidget(PageControl2);
    datas->addWidget(LBL_DATAPRECO);
    datas->addWidget(LBL_ULTCOMPRA);
    meio->addWidget(custo);
    meio->addLayout(datas, 1);
    main->addLayout(meio);

    // ---- pages of the later features ------------------------------------------------------
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    for (auto [w, t, n] : {std::tuple{&TabGrade, QStringLiteral("Grade"), "TabGrade"},
                           std::tuple{&TabComposicao, QStringLiteral("Composição"), "TabComposicao"},
                           std::tuple{&TabTributacao, QStringLiteral("Tributação na Saída"), "TabTributacao"}}) {
        *w = new QWidget(PageControl1);
        (*w)->setObjectName(QString::fromLatin1(n));
        PageControl1->addTab(*w, t);
    }
    PageControl1->setMinimumHeight(150);
    LBL_OBS_GRADE = new QLabel(kNotaGrade, this);
    LBL_OBS_GRADE->setObjectName(QStringLiteral("LBL_OBS_GRADE"));
    LBL_OBS_GRADE->setStyleSheet(QStringLiteral("color: maroon"));
    LBL_OBS_GRADE->hide();
    main->addWidget(PageControl1, 1);
    main->addWidget(LBL_OBS_GRADE);

    // ---- hidden panels ---------------------------------------------------------------------
    auto painel = [this](const char *nome) {
        auto *f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(nome));
        f->setFrameShape(QFrame::Box);
        f->setAutoFillBackground(true);
        f->hide();
        return f;
    };
    PNL_AJUSTE = painel("PNL_AJUSTE");
    {
        auto *g = new QGridLayout(PNL_AJUSTE);
        auto *t = new QLabel(QStringLiteral("Ajuste de Estoque"), PNL_AJUSTE);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        BTN_FECHAAJUSTE = new QPushButton(QStringLiteral("X"), PNL_AJUSTE);
        BTN_FECHAAJUSTE->setObjectName(QStringLiteral("BTN_FECHAAJUSTE"));
        BTN_FECHAAJUSTE->setAutoDefault(false);
        BTN_FECHAAJUSTE->setMaximumWidth(28);
        LBL_SALDOATUAL = new QLabel(PNL_AJUSTE);
        LBL_SALDOATUAL->setObjectName(QStringLiteral("LBL_SALDOATUAL"));
        E_QUANTIDADE = new QLineEdit(PNL_AJUSTE);
        E_QUANTIDADE->setObjectName(QStringLiteral("E_QUANTIDADE"));
        E_QUANTIDADE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), E_QUANTIDADE));
        BTN_ACRESCENTAR = new QPushButton(QStringLiteral("&Acrescentar"), PNL_AJUSTE);
        BTN_ACRESCENTAR->setObjectName(QStringLiteral("BTN_ACRESCENTAR"));
        BTN_ACRESCENTAR->setToolTip(QStringLiteral("Acrescentar a quantidade ao Saldo Atual"));
        BTN_SUBTRAIR = new QPushButton(QStringLiteral("&Subtrair"), PNL_AJUSTE);
        BTN_SUBTRAIR->setObjectName(QStringLiteral("BTN_SUBTRAIR"));
        BTN_SUBTRAIR->setToolTip(QStringLiteral("Subtrair a quantidade do Saldo Atual"));
        for (auto *b : {BTN_ACRESCENTAR, BTN_SUBTRAIR})
            b->setAutoDefault(false);
        g->addWidget(t, 0, 0);
        g->addWidget(BTN_FECHAAJUSTE, 0, 2, Qt::AlignRight);
        g->addWidget(LBL_SALDOATUAL, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Informe a quantidade:"), PNL_AJUSTE), 2, 0);
        g->addWidget(E_QUANTIDADE, 2, 1, 1, 2);
        g->addWidget(BTN_ACRESCENTAR, 3, 0);
        g->addWidget(BTN_SUBTRAIR, 3, 1, 1, 2);
        auto ajustar = [this](bool mais) {
            StockAdjustment a(m_dm, m_cadastro, opcoes());
            m_carregando = true;
            const bool ok = mais ? a.acrescentar(E_QUANTIDADE->text()) : a.subtrair(E_QUANTIDADE->text());
            m_carregando = false;
            if (!ok) {
                E_QUANTIDADE->setFocus();
                return;
            }
            ativa_btn(1, 0);
            PNL_AJUSTE->hide();
            E_QUANTIDADE->clear();
            carregarCampos();
            E_ESTOQUE->setFocus();
        };
        connect(BTN_ACRESCENTAR, &QPushButton::clicked, this, [ajustar] { ajustar(true); });
        connect(BTN_SUBTRAIR, &QPushButton::clicked, this, [ajustar] { ajustar(false); });
        connect(BTN_FECHAAJUSTE, &QPushButton::clicked, this, [this] {
            PNL_AJUSTE->hide();
            E_ESTOQUE->setFocus();
        });
    }
    PNL_DUPLICAR = painel("PNL_DUPLICAR");
    {
        auto *g = new QGridLayout(PNL_DUPLICAR);
        auto *t = new QLabel(QStringLiteral("RECURSO DE DUPLICAÇÃO DE PRODUTO"), PNL_DUPLICAR);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        auto *dica = new QLabel(QStringLiteral("Use esse recurso para duplicar produtos iguais mais que diferenciem apenas "
                                               "em alguma descrição."),
                                PNL_DUPLICAR);
        dica->setWordWrap(true);
        E_NOVONOME = qv::ui::tornarMaiusculas(new QLineEdit(PNL_DUPLICAR));
        E_NOVONOME->setObjectName(QStringLiteral("E_NOVONOME"));
        E_NOVONOME->setMaxLength(70);
        E_ESTINICIAL = new QLineEdit(PNL_DUPLICAR);
        E_ESTINICIAL->setObjectName(QStringLiteral("E_ESTINICIAL"));
        E_ESTINICIAL->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), E_ESTINICIAL));
        E_BARRASDUP = new QLineEdit(PNL_DUPLICAR);
        E_BARRASDUP->setObjectName(QStringLiteral("E_BARRASDUP"));
        E_BARRASDUP->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,20}")), E_BARRASDUP));
        BARRASDUP = new qv::controls::TVyxDBBarcode(PNL_DUPLICAR);
        BARRASDUP->setObjectName(QStringLiteral("BARRASDUP"));
        BARRASDUP->setTipo(qv::controls::TBarCodeTipo::btCodeEAN13);
        BARRASDUP->setLegenda(true);
        BARRASDUP->setSuperior(2);
        BARRASDUP->setAltura(40);
        BARRASDUP->setFixedSize(230, 58);
        BARRASDUP->setTexto(QString());
        BTN_CONFIRMARDUP = new QPushButton(QStringLiteral("CONFIRMAR"), PNL_DUPLICAR);
        BTN_CONFIRMARDUP->setObjectName(QStringLiteral("BTN_CONFIRMARDUP"));
        BTN_CANCELARDUP = new QPushButton(QStringLiteral("CANCELAR"), PNL_DUPLICAR);
        BTN_CANCELARDUP->setObjectName(QStringLiteral("BTN_CANCELARDUP"));
        for (auto *b : {BTN_CONFIRMARDUP, BTN_CANCELARDUP})
            b->setAutoDefault(false);
        g->addWidget(t, 0, 0, 1, 3);
        g->addWidget(dica, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("NOVO NOME:"), PNL_DUPLICAR), 2, 0);
        g->addWidget(E_NOVONOME, 2, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("ESTOQUE INICIAL:"), PNL_DUPLICAR), 3, 0);
        g->addWidget(E_ESTINICIAL, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Código de barras"), PNL_DUPLICAR), 4, 0);
        g->addWidget(E_BARRASDUP, 4, 1);
        g->addWidget(BARRASDUP, 3, 2, 2, 1);
        g->addWidget(BTN_CONFIRMARDUP, 5, 1);
        g->addWidget(BTN_CANCELARDUP, 5, 2);
        {
            QSizePolicy sp = BARRASDUP->sizePolicy();
            sp.setRetainSizeWhenHidden(true);
            BARRASDUP->setSizePolicy(sp);
            BARRASDUP->hide();
        }
        connect(E_BARRASDUP, &QLineEdit::textChanged, this, [this](const QString &t) {
            BARRASDUP->setTexto(t.trimmed());
            BARRASDUP->setVisible(!t.trimmed().isEmpty());
        });
        for (auto *e : {E_ESTINICIAL, E_BARRASDUP})
            connect(e, &QLineEdit::returnPressed, this, [this] { BTN_CONFIRMARDUP->setFocus(); });
        connect(E_NOVONOME, &QLineEdit::returnPressed, this, [this] { E_ESTINICIAL->setFocus(); });
        connect(BTN_CONFIRMARDUP, &QPushButton::clicked, this, &TForm_produtos::confirmarDuplicacao);
        connect(BTN_CANCELARDUP, &QPushButton::clicked, this, [this] { PNL_DUPLICAR->hide(); });
    }
    PNL_FISCAL = painel("PNL_FISCAL");
    PNL_TRIBPADRAO = painel("PNL_TRIBPADRAO");

    resize(1180, 680);
}

void TForm_produtos::Calcula_custoFinal() { mostrarCusto(m_precos->custoAlterado(false)); }

void TForm_produtos::mostrarCusto(const std::optional<CustoComposto> &c)
{
    if (c && !m_dm.CDS_PRODUTOS.isEditing())
        E_CUSTOFINAL->setText(qv::formatNumber(c->custoFinal, 2)); // browsing: shown only
}

OpcoesCadastro TForm_produtos::opcoes()
{
    OpcoesCadastro o;
    o.cfgMon = m_estado.cfg.CfgMon;
    o.cfgEmitirNF = m_estado.cfg.CfgEmitirNF;
    o.codOperador = m_estado.operador.CodOperador;
    o.cadProdutoExterno = m_estado.CadProdutoExterno;
    o.pai = this;
    return o;
}

QString TForm_produtos::nomeFornecedor(const QVariant &codigo)
{
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty())
        return {};
    const qint64 c = codigo.toLongLong();
    if (const auto it = m_fornecedores.constFind(c); it != m_fornecedores.cend())
        return *it;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const QVariant nome = qv::db::selectValue(tr, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
                                                  {{QStringLiteral("C"), c}});
        if (nome.isNull())
            return {};
        m_fornecedores.insert(c, nome.toString().left(35));
        return m_fornecedores.value(c);
    } catch (const qv::db::DbError &) {
        return {};
    }
}

void TForm_produtos::carregarClasses()
{
    CMB_CLASSE->clear();
    CMB_SUBCLASSE->clear();
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE ORDER BY NOME_CLA")))
            CMB_CLASSE->addItem(r.value(QStringLiteral("NOME_CLA")).toString(), r.value(QStringLiteral("AUTCOD_CLA")));
        QVariantList subs;
        for (const auto &r : qv::db::selectRows(tr, QStringLiteral("SELECT COD_CLA, COD_SUBCLA, NOME_SUB FROM SUBCLASSE "
                                                                   "ORDER BY NOME_SUB")))
            subs << r;
        CMB_SUBCLASSE->setProperty("todas", subs);
    } catch (const qv::db::DbError &) {
        // the lists stay empty; the codes can still be typed
    }
}

void TForm_produtos::carregarCampos()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return;
    const bool antes = m_carregando;
    m_carregando = true;
    const bool vazio = cds.isEmpty();
    auto val = [&](const QString &c) { return vazio ? QVariant() : cds.value(c); };
    for (const auto &l : m_ligacoes) {
        if (l->alterado && l->e->hasFocus())
            continue; // what the operator is typing stays as typed
        const QVariant v = val(l->coluna);
        QString t;
        switch (l->tipo) {
        case Texto: t = v.toString(); break;
        case Inteiro: t = v.isNull() ? QString() : QString::number(v.toLongLong()); break;
        case Codigo: t = v.isNull() ? QString() : QStringLiteral("%1").arg(v.toLongLong(), 6, 10, QLatin1Char('0')); break;
        case Data: t = qv::formatDate(v.toDate()); break;
        default: t = textoNumero(v, l->tipo);
        }
        if (l->e->text() != t)
            l->e->setText(t);
    }
    // a stored product keeps its code: sales, purchases and stock rows refer to it
    E_CODIGO->setReadOnly(cds.state() != DatasetState::Insert);
    CMB_UNIDADE->setCurrentIndex(CMB_UNIDADE->findText(val(QStringLiteral("UND_PROD")).toString()));
    CHK_ATIVO->setChecked(val(QStringLiteral("USAR_PROD")).toString() == QLatin1String("S"));
    DBCheck_SemNF->setChecked(val(QStringLiteral("SNTF")).toString() == QLatin1String("S"));
    CHK_FRETE->setChecked(val(QStringLiteral("FRETE_SOBRE_CI_PROD")).toString() == QLatin1String("S"));
    LBL_FORNECEDOR->setText(nomeFornecedor(val(QStringLiteral("CODFOR_PROD"))));
    const QVariant cla = val(QStringLiteral("CODCLASSE_PROD"));
    CMB_CLASSE->setCurrentIndex(cla.isNull() ? -1 : CMB_CLASSE->findData(cla.toInt()));
    // the subclass list holds the subclasses of the product's class
    const QString sub = val(QStringLiteral("CODSUBCLA_PROD")).toString().trimmed();
    CMB_SUBCLASSE->clear();
    for (const QVariant &s : CMB_SUBCLASSE->property("todas").toList()) {
        const QVariantMap m = s.toMap();
        if (!cla.isNull() && m.value(QStringLiteral("COD_CLA")).toInt() == cla.toInt())
            CMB_SUBCLASSE->addItem(m.value(QStringLiteral("NOME_SUB")).toString(), m.value(QStringLiteral("COD_SUBCLA")).toString().trimmed());
    }
    CMB_SUBCLASSE->setCurrentIndex(CMB_SUBCLASSE->findData(sub));
    BARRAS->setTexto(val(QStringLiteral("CODBARRA_PROD")).toString().trimmed());
    BARRAS->setVisible(!BARRAS->Texto().isEmpty());
    LBL_DATAPRECO->setText(QStringLiteral("Ultima Atualização Pc. de venda: ") + qv::formatDate(val(QStringLiteral("DATA_ATUAL_PC_PROD")).toDate()));
    LBL_ULTCOMPRA->setText(QStringLiteral("Data última compra....................: ") + qv::formatDate(val(QStringLiteral("DATA_ULT_COMPRA_PROD")).toDate()));
    m_carregando = antes;
}

bool TForm_produtos::abrir(const QString &resto, const QVariantMap &params)
{
    m_resto = resto;
    m_params = params;
    auto &cds = m_dm.CDS_PRODUTOS;
    try {
        m_carregando = true;
        abrirProdutos(cds, m_dm.CONEX, resto, params);
        m_carregando = false;
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const auto emp = qv::db::selectRow(tr, QStringLiteral("SELECT COMIS_PADRAO_AV,COMIS_PADRAO_AP FROM EMPRESA WHERE AUTCOD_EMP=1"));
        // whole numbers, rounded
        m_comPadraoAv = emp ? int(qv::db::toDecimal(emp->value(QStringLiteral("COMIS_PADRAO_AV"))).roundedHalfAwayFromZero(0).integerPart()) : 0;
        m_comPadraoAp = emp ? int(qv::db::toDecimal(emp->value(QStringLiteral("COMIS_PADRAO_AP"))).roundedHalfAwayFromZero(0).integerPart()) : 0;
    } catch (const qv::db::DbError &e) {
        m_carregando = false;
        Messages::error(e.message(), this);
        return false;
    }
    m_aberto = true;
    carregarClasses();
    PageControl1->setCurrentIndex(0);
    m_precos->limparValores();
    const bool venc = m_estado.cfg.CfgUsarVenc == 1;
    LBL_VENC->setVisible(venc);
    E_VENC->setVisible(venc);
    ativa_btn(0, 1);
    carregarCampos();
    if (!cds.isEmpty())
        emit m_dm.fotoProduto(m_dm.fotoProdutoAtual());
    E_NOME->setFocus();
    if (m_estado.ModoPesquisa.isEmpty())
        E_NOME->setCursorPosition(0);
    return true;
}

void TForm_produtos::ativa_btn(int editando, int navegando)
{
    bool edicao;
    if (editando == 1 && navegando == 0)
        edicao = true;
    else if (editando == 0 && navegando == 1)
        edicao = false;
    else
        return;
    for (QPushButton *b : {btn_novo, BTN_EXCLUIR, BTN_LOC, NAV_PRIMEIRO, NAV_ANTERIOR, NAV_PROXIMO, NAV_ULTIMO})
        b->setEnabled(!edicao);
    BTN_SALVAR->setEnabled(edicao);
    btn_cancelar->setEnabled(edicao);
}

void TForm_produtos::AtivarEdicao()
{
    ativa_btn(1, 0);
    garantirEdicao();
}

void TForm_produtos::btn_novoClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    try {
        ativa_btn(1, 0);
        m_carregando = true;
        cds.append();
        m_carregando = false;
        m_cadastro = EstadoCadastro{};
        m_cadastro.novoRegistro = true;
        m_precos->limparMarcas();
        TabGrade->setEnabled(false);
        TabComposicao->setEnabled(false);
        LBL_OBS_GRADE->show();
        cds.setValue(QStringLiteral("COMISSAO_AV_PROD"), m_comPadraoAv);
        cds.setValue(QStringLiteral("COMISSAO_AP_PROD"), m_comPadraoAp);
        cds.setValue(QStringLiteral("DATAC_PROD"), QDate::currentDate());
        cds.setValue(QStringLiteral("FRETE_SOBRE_CI_PROD"), freteLembrado() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
        cds.setValue(QStringLiteral("USAR_PROD"), QStringLiteral("S"));
    } catch (const std::exception &) {
        m_carregando = false;
        if (cds.state() == DatasetState::Insert)
            cds.cancel();
        ativa_btn(0, 1);
        Messages::error(QStringLiteral("Houve uma falha ao tentar Incluir. Verique se o sistema está se comunicando "
                                       "corretamente o Banco de Dados!"),
                        this);
        return;
    }
    carregarCampos();
    if (m_estado.CadProdutoExterno != 1)
        E_NOME->setFocus();
}

bool TForm_produtos::BTN_SALVARClick()
{
    if (!BTN_SALVAR->isEnabled())
        return false;
    // a field left by F5 rather than by the cursor counts as left
    for (const auto &l : m_ligacoes)
        if (l->alterado && l->e->hasFocus())
            sair(*l);
    ProductSave s(m_dm, m_cadastro, *m_precos, opcoes());
    s.entregarCodigo = [this](qint64 c) {
        if (aoGravarExterno)
            aoGravarExterno(c);
    };
    if (extensoes().atualizarNCM)
        s.atualizarNCM = [this](qint64 c) { extensoes().atualizarNCM(*this, c); };
    m_carregando = true;
    const ResultadoGravacao r = s.gravar();
    m_carregando = false;
    if (!r.gravado) {
        ativa_btn(1, 0);
        carregarCampos();
        focar(r.foco);
        return false;
    }
    ativa_btn(0, 1);
    TabGrade->setEnabled(true);
    TabComposicao->setEnabled(true);
    LBL_OBS_GRADE->hide();
    carregarCampos();
    return true;
}

void TForm_produtos::btn_cancelarClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    ativa_btn(0, 1);
    m_carregando = true;
    cds.cancel();
    if (cds.changeCount() > 0)
        cds.cancelUpdates(); // a row posted by a save that did not reach the database
    m_carregando = false;
    m_cadastro.ajusteEstoque = Decimal();
    m_cadastro.estoquePelaGrade = false;
    m_cadastro.novoRegistro = false;
    m_cadastro.ncmAlterado = false;
    m_precos->limparMarcas();
    m_barrasAlterado = false;
    for (const auto &l : m_ligacoes)
        l->alterado = false;
    TabGrade->setEnabled(true);
    TabComposicao->setEnabled(true);
    LBL_OBS_GRADE->hide();
    carregarCampos();
}

void TForm_produtos::BTN_EXCLUIRClick()
{
    if (!BTN_EXCLUIR->isEnabled())
        return;
    ProductSave s(m_dm, m_cadastro, *m_precos, opcoes());
    m_carregando = true;
    s.excluir();
    m_carregando = false;
    carregarCampos();
}

void TForm_produtos::BTN_LOCClick()
{
    if (!BTN_LOC->isEnabled())
        return;
    if (extensoes().localizar) {
        extensoes().localizar(*this);
        return;
    }
    m_estado.ModoPesquisa = QStringLiteral("PRODUTOS");
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_consprod"), QStringLiteral("BTN_LOCClick"), m_dm, m_estado, this, {}};
    m_registro->abrir(ctx);
}

void TForm_produtos::BTN_HISTORICOClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || cds.isNull(QStringLiteral("COD_PROD"))) {
        Messages::plain(QStringLiteral("Você deverá está com algum produto já cadastrado para ver seu Histórico"), this);
        return;
    }
    if (m_estado.operador.NivelOperador == 3 || m_estado.operador.NivelOperador == 4) {
        Messages::warning(QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!"), this);
        return;
    }
    qv::mainwindow::ContextoJanela ctx{QStringLiteral("TForm_HistProd"), QStringLiteral("BTN_HISTORICOClick"), m_dm, m_estado, this,
                                       {{QStringLiteral("codigo"), cds.value(QStringLiteral("COD_PROD"))}}};
    m_registro->abrir(ctx);
}

void TForm_produtos::pesquisarFornecedor()
{
    if (!m_pesquisa) {
        Messages::info(qv::mainwindow::kModuloIndisponivel, this);
        return;
    }
    m_pesquisa->reiniciarCampoSeOutroModo(QStringLiteral("PRODUTOS_FOR"));
    m_pesquisa->pesquisar(QStringLiteral("PRODUTOS_FOR"), QString(), {[this](const qv::search::Escolha &e) {
        if (!garantirEdicao())
            return;
        m_dm.CDS_PRODUTOS.setValue(QStringLiteral("CODFOR_PROD"), e.codigo);
        m_fornecedores.remove(e.codigo);
        carregarCampos();
    }, {}});
}

void TForm_produtos::fornecedorSaiu()
{
    if (m_carregando || !m_dm.CDS_PRODUTOS.isOpen())
        return;
    const QString t = DBEdit5->text().trimmed();
    if (!t.isEmpty() && nomeFornecedor(t).isEmpty()) {
        Messages::plain(QStringLiteral("Fornecedor não Cadastrado!"), this);
        if (garantirEdicao())
            m_dm.CDS_PRODUTOS.setValue(QStringLiteral("CODFOR_PROD"), QVariant());
        DBEdit5->clear();
        DBEdit5->setFocus();
    }
}

void TForm_produtos::subclasseSaiu()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    const QString sub = qv::ui::maiusculas(E_SUBCLASSE->text().trimmed());
    if (sub.isEmpty() || sub == QLatin1String("0") || !cds.isOpen())
        return; // "0": no subclass
    bool achou = false;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        achou = qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 1 FROM SUBCLASSE WHERE COD_CLA = :CLA AND COD_SUBCLA = :SUB"),
                                  {{QStringLiteral("CLA"), cds.value(QStringLiteral("CODCLASSE_PROD"))},
                                   {QStringLiteral("SUB"), sub}})
                    .has_value();
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    if (!achou && !Messages::ask(QStringLiteral("Atenção... ESSA SUBCLASSE NÃO PERTECE À CLASSE ESCOLHIDA... Deseja usar uma "
                                                "subclasse que não pertece à classe?"),
                                 this)) {
        if (garantirEdicao())
            cds.setValue(QStringLiteral("CODSUBCLA_PROD"), QVariant());
        E_SUBCLASSE->clear();
        E_SUBCLASSE->setFocus();
        return;
    }
    CMB_UNIDADE->setFocus();
}

void TForm_produtos::barrasSaiu()
{
    if (!m_barrasAlterado)
        return;
    m_barrasAlterado = false;
    const QString b = E_BARRAS->text().trimmed();
    if (b.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<DonoCodigoBarras> dono;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        const QVariant cod = m_dm.CDS_PRODUTOS.value(QStringLiteral("COD_PROD"));
        dono = donoDoCodigoBarras(tr, b, cod.isNull() ? std::nullopt : std::optional<qint64>(cod.toLongLong()));
    } catch (const qv::db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Messages::error(e.message(), this);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (dono) {
        Messages::error(textoCodigoBarrasRepetido(*dono), this, kTituloCodigoBarras);
        m_barrasAlterado = true; // still to be checked when left again
        E_BARRAS->setFocus();
    }
}

void TForm_produtos::BTN_GERARClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen())
        return;
    const QVariant cod = cds.isEmpty() ? QVariant() : cds.value(QStringLiteral("COD_PROD"));
    GeracaoCodigoBarras g;
    try {
        g = gerarCodigoBarras(m_dm.CONEX, E_BARRAS->text(), cod.isNull() ? std::nullopt : std::optional<qint64>(cod.toLongLong()));
    } catch (const qv::db::DbError &e) {
        Messages::error(e.message(), this);
        return;
    }
    if (g.gerado) {
        if (!garantirEdicao())
            return;
        if (g.codigoNovo)
            cds.setValue(QStringLiteral("COD_PROD"), *g.codigoNovo);
        cds.setValue(QStringLiteral("CODBARRA_PROD"), g.codigoBarras);
        carregarCampos();
        Messages::plain(g.mensagem, this);
        return;
    }
    Messages::plain(g.mensagem, this);
    if (!E_BARRAS->text().trimmed().isEmpty())
        E_BARRAS->setFocus();
}

void TForm_produtos::recalcularPrecosF8()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || !garantirEdicao())
        return;
    ativa_btn(1, 0);
    if (!Messages::ask(QStringLiteral("Deseja atualizar o Preço deste produto, baseado nos Índeces A Prazo e À Vista "
                                      "existente neste cadastro?"),
                       this, false, QStringLiteral("QUORVEL - Atualização de Preço"), qv::MsgIcon::Warning))
        return;
    try {
        m_precos->recalcularVarejo();
    } catch (const std::exception &) {
        Messages::error(QStringLiteral("Falha no cálculo. Verifique se os índices de Margem A Prazo e À Vista estão definidos!"), this);
        return;
    }
    carregarCampos();
    BTN_SALVARClick();
}

void TForm_produtos::abrirAjusteEstoque()
{
    if (!m_dm.CDS_PRODUTOS.isOpen() || m_dm.CDS_PRODUTOS.isEmpty())
        return;
    StockAdjustment a(m_dm, m_cadastro, opcoes());
    if (!a.podeAbrir(m_estado.operador.PermAltSldEstoque))
        return;
    LBL_SALDOATUAL->setText(QStringLiteral("Saldo Atual......: ") + E_ESTOQUE->text());
    E_QUANTIDADE->clear();
    PNL_AJUSTE->adjustSize();
    PNL_AJUSTE->move(E_ESTOQUE->mapTo(this, QPoint(0, E_ESTOQUE->height())));
    PNL_AJUSTE->raise();
    PNL_AJUSTE->show();
    E_QUANTIDADE->setFocus();
}

void TForm_produtos::BTN_DUPLICARClick()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    if (!cds.isOpen() || cds.isEmpty() || cds.isNull(QStringLiteral("COD_PROD")))
        return;
    if (cds.isEditing() || cds.changeCount() > 0) {
        // the copy reloads the products: what is being edited would be lost
        Messages::plain(QStringLiteral("Favor, antes de Duplicar...Salve ou Cancele os dados editados"), this);
        return;
    }
    E_NOVONOME->setText(cds.value(QStringLiteral("NOME_PROD")).toString());
    E_ESTINICIAL->setText(QStringLiteral("0"));
    E_BARRASDUP->clear();
    PNL_DUPLICAR->adjustSize();
    PNL_DUPLICAR->move((width() - PNL_DUPLICAR->width()) / 2, (height() - PNL_DUPLICAR->height()) / 2);
    PNL_DUPLICAR->raise();
    PNL_DUPLICAR->show();
    E_NOVONOME->setFocus();
}

void TForm_produtos::confirmarDuplicacao()
{
    auto &cds = m_dm.CDS_PRODUTOS;
    PedidoDuplicacao p;
    p.origem = cds.value(QStringLiteral("COD_PROD")).toLongLong();
    p.nome = E_NOVONOME->text();
    p.estoqueInicial = E_ESTINICIAL->text();
    p.codigoBarras = E_BARRASDUP->text();
    p.permAltSldEstoque = m_estado.operador.PermAltSldEstoque;
    const ResultadoDuplicacao r = duplicarProduto(m_dm.CONEX, p, this);
    if (!r.duplicado) {
        (r.foco == CampoProduto::Estoque ? E_ESTINICIAL : E_NOVONOME)->setFocus();
        return;
    }
    PNL_DUPLICAR->hide();
    try {
        m_carregando = true;
        cds.refresh(m_dm.CONEX);
        if (!cds.locate(QStringLiteral("COD_PROD"), r.codigo))
            cds.first();
        m_carregando = false;
    } catch (const qv::db::DbError &e) {
        m_carregando = false;
        Messages::error(e.message(), this);
    }
    carregarCampos();
}

void TForm_produtos::focar(CampoProduto c)
{
    QWidget *w = nullptr;
    switch (c) {
    case CampoProduto::Codigo: w = E_CODIGO; break;
    case CampoProduto::Nome: w = E_NOME; break;
    case CampoProduto::Unidade: w = CMB_UNIDADE; break;
    case CampoProduto::Fornecedor: w = DBEdit5; break;
    case CampoProduto::Classe: w = E_CLASSE; break;
    case CampoProduto::Subclasse: w = E_SUBCLASSE; break;
    case CampoProduto::MargemVarejo: PageControl2->setCurrentIndex(0); w = E_MARGEM; break;
    case CampoProduto::Custo: w = E_CUSTO; break;
    case CampoProduto::Estoque: w = E_ESTOQUE; break;
    case CampoProduto::CodigoBarras: w = E_BARRAS; break;
    case CampoProduto::Nenhum: break;
    }
    if (w)
        w->setFocus();
}

bool TForm_produtos::podeFechar()
{
    if (BTN_SALVAR->isEnabled()) {
        Messages::plain(kFecharEditando, this);
        return false;
    }
    return true;
}

void TForm_produtos::fechar()
{
    m_aberto = false;
    m_carregando = true;
    m_dm.CDS_PRODUTOS.close();
    m_dm.CDS_PRODUTOS.setPacketRecords(-1); // the shared dataset back to its default for other windows
    m_carregando = false;
    m_estado.ModoPesquisa.clear();
}

void TForm_produtos::closeEvent(QCloseEvent *e)
{
    if (!podeFechar()) {
        e->ignore();
        return;
    }
    fechar();
    QDialog::closeEvent(e);
}

void TForm_produtos::reject()
{
    if (!podeFechar())
        return;
    fechar();
    QDialog::reject();
}

bool TForm_produtos::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        auto *data = qobject_cast<QLineEdit *>(o);
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && data && !data->inputMask().isEmpty()
            && !data->hasAcceptableInput()) {
            enterNoCampo(data);
            return true;
        }
    }
    if (o == E_ESTOQUE && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // the stock takes no typing: a digit, comma or Backspace opens the panel
        if (k->key() == Qt::Key_Backspace || (!t.isEmpty() && (t[0].isDigit() || t[0] == QLatin1Char(',')))) {
            abrirAjusteEstoque();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_produtos::keyPressEvent(QKeyEvent *e)
{
    QWidget *foco = focusWidget();
    switch (e->key()) {
    case Qt::Key_F1:
        qv::mainwindow::AbrirAjuda(this);
        return;
    case Qt::Key_F2:
        close();
        return;
    case Qt::Key_Escape:
        if (PNL_AJUSTE->isVisible()) {
            PNL_AJUSTE->hide();
            E_QUANTIDADE->clear();
            E_ESTOQUE->setFocus();
            return;
        }
        if (PNL_DUPLICAR->isVisible() && foco == E_NOVONOME) {
            PNL_DUPLICAR->hide();
            return;
        }
        if (PNL_FISCAL->isVisible() && foco && PNL_FISCAL->isAncestorOf(foco)) {
            PNL_FISCAL->hide();
            return;
        }
        close();
        return;
    case Qt::Key_F4:
        if (btn_novo->isEnabled())
            btn_novoClick();
        return;
    case Qt::Key_F5:
        BTN_SALVARClick();
        return;
    case Qt::Key_F7:
        if (foco == DBEdit5)
            pesquisarFornecedor();
        else
            BTN_LOCClick();
        return;
    case Qt::Key_F8:
        recalcularPrecosF8();
        return;
    case Qt::Key_F9:
        if (foco == E_ESTOQUE)
            abrirAjusteEstoque();
        return;
    case Qt::Key_F11:
        if (PageControl1->currentWidget() == TabTributacao && extensoes().tributosF11)
            extensoes().tributosF11(*this);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void cadastrarProdutoExterno(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, const QVariantMap &valores,
                             const std::function<void(std::optional<qint64>)> &aoFechar, QWidget *pai)
{
    std::optional<qint64> codigo;
    estado.CadProdutoExterno = 1;
    {
        TForm_produtos w(dm, estado, pai);
        w.aoGravarExterno = [&codigo](qint64 c) { codigo = c; };
        // only the new product is wanted: no product is read
        if (w.abrir(QStringLiteral(" WHERE COD_PROD IS NULL"))) {
            w.btn_novoClick();
            auto &cds = dm.CDS_PRODUTOS;
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                if (cds.hasField(it.key()))
                    try {
                        cds.setValue(it.key(), it.value());
                    } catch (const std::exception &) {
                        // a value the column cannot take is left for the operator to type
                    }
            w.Calcula_custoFinal(); // the final cost from the values handed in
            w.carregarCampos();
            w.exec();
        }
    }
    estado.CadProdutoExterno = 0;
    if (aoFechar)
        aoFechar(codigo);
}

void registrarJanelasProdutos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_produtos"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_produtos w(c.dm, c.estado, c.pai);
        if (w.abrir())
            w.exec();
    });
}

} // namespace qv::stock::products
