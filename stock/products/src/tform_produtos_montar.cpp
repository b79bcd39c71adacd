#include "qv/stock/products/tform_produtos.h"

#include "qv/stock/products/filtrovalor.h"
#include "tipocampo.h"
#include "qv/valordigitado.h"

#include "qv/controls/barcodecontrols.h"
#include "qv/controls/linhascadastro.h"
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

namespace {

const QString kNotaGrade = QStringLiteral("Obs.:A Grade e Composição só podem ser Editados com o produto Já Criado.");

} // namespace

using qv::Decimal;
using qv::Messages;
using qv::db::ClientDataset;

void TForm_produtos::montar()
{
    auto *main = new QVBoxLayout(this);
    main->setSpacing(4);

    // ---- buttons and navigator ------------------------------------------------------------
    qv::controls::LinhaBotoes barra(this, main);
    barra.botao(btn_novo, QStringLiteral("&NOVO(F4)"), "btn_novo", this, &TForm_produtos::btn_novoClick);
    barra.botao(BTN_SALVAR, QStringLiteral("&SALVAR(F5)"), "BTN_SALVAR", this, [this] { BTN_SALVARClick(); });
    barra.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_produtos::BTN_EXCLUIRClick);
    barra.botao(BTN_LOC, QStringLiteral("&LOCALIZAR (F7)"), "BTN_LOC", this, &TForm_produtos::BTN_LOCClick);
    barra.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this, &TForm_produtos::btn_cancelarClick);
    barra.botao(BTN_DUPLICAR, QStringLiteral("&DUPLICAR"), "BTN_DUPLICAR", this, &TForm_produtos::BTN_DUPLICARClick);
    barra.botao(BTN_IMPRIMIR, QStringLiteral("&IMPRIMIR"), "BTN_IMPRIMIR", this, [this] {
        if (extensoes().imprimir)
            extensoes().imprimir(*this);
        else
            Messages::info(qv::mainwindow::kModuloIndisponivel, this);
    });
    barra.botao(BTN_HISTORICO, QStringLiteral("&HISTÓRICO"), "BTN_HISTORICO", this,
                &TForm_produtos::BTN_HISTORICOClick);
    barra.espaco();
    barra.navegacao(NAV_PRIMEIRO, NAV_ANTERIOR, NAV_PROXIMO, NAV_ULTIMO, "NAV_", [this](qv::controls::Navegacao n) {
        auto &cds = m_dm.CDS_PRODUTOS;
        if (cds.isOpen() && !cds.isEditing())
            qv::controls::mover(cds, n);
    });
    for (QPushButton *b : {NAV_PRIMEIRO, NAV_ANTERIOR, NAV_PROXIMO, NAV_ULTIMO})
        b->setMaximumWidth(40);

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

} // namespace qv::stock::products
