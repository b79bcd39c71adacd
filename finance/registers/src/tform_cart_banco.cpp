#include "qv/finance/registers/tform_cart_banco.h"

#include "camposdataset.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/navegador.h"
#include "qv/db/transaction.h"
#include "qv/finance/registers/boletoaccountrules.h"
#include "qv/finance/registers/cardcityrules.h"
#include "qv/maiusculas.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/inicio.h"
#include "qv/messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::finance::registers {

namespace {

const QString kFundoEdicao = QStringLiteral("QLineEdit[readOnly=\"true\"] { background-color: rgb(236, 236, 236); }");

QLabel *faixa(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    return l;
}

QLineEdit *codigo(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(90);
    return e;
}

QLineEdit *nome(QWidget *pai, const char *n, int max)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(n));
    e->setMaxLength(max);
    qv::ui::tornarMaiusculas(e);
    return e;
}

// Drops every typed character other than digits and the comma (editing keys pass).
class SoTaxa : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(o, e);
        const auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        if (t.isEmpty() || !t.at(0).isPrint())
            return false;
        for (QChar c : t)
            if (!c.isDigit() && c != QLatin1Char(','))
                return true;
        return false;
    }
};

void botoes(QPushButton *novo, QPushButton *salvar, QPushButton *excluir, QPushButton *cancelar, int editando,
            int navegando)
{
    novo->setEnabled(navegando == 1);
    excluir->setEnabled(navegando == 1);
    salvar->setEnabled(editando == 1);
    cancelar->setEnabled(editando == 1);
}

QPushButton *botao(QWidget *pai, QHBoxLayout *linha, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    linha->addWidget(b);
    return b;
}

} // namespace

TFORM_CART_BANCO::TFORM_CART_BANCO(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado,
                                   RegistroCartBanco registro, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado), m_registro(registro),
      m_bancos(dm.CONEX, QStringLiteral("BANCOS"), QStringLiteral("AUTCOD_BANCO")),
      m_cartoes(dm.CONEX, QStringLiteral("CARTOES"), QStringLiteral("AUTCOD_CART")),
      m_cidades(dm.CONEX, QStringLiteral("CIDADES"), QStringLiteral("AUTCOD"))
{
    setObjectName(QStringLiteral("FORM_CART_BANCO"));
    setModal(true);
    setStyleSheet(kFundoEdicao);
    auto *v = new QVBoxLayout(this);
    Panel_bancos = montarBancos();
    Panel_cartao = montarCartoes();
    Panel_cidades = montarCidades();
    v->addWidget(Panel_bancos);
    v->addWidget(Panel_cartao);
    v->addWidget(Panel_cidades);

    QString legenda;
    switch (registro) {
    case RegistroCartBanco::Bancos:
        legenda = QStringLiteral(" - Cadastro de Bancos");
        m_bancos.abrir();
        Panel_cartao->hide();
        Panel_cidades->hide();
        break;
    case RegistroCartBanco::Cartoes:
        legenda = QStringLiteral(" - Cadastro de Cartões");
        m_cartoes.abrir();
        Panel_bancos->hide();
        Panel_cidades->hide();
        break;
    case RegistroCartBanco::Cidades:
        legenda = QStringLiteral(" - Cadastro de Cidades");
        m_cidades.abrir();
        Panel_bancos->hide();
        Panel_cartao->hide();
        break;
    }
    setWindowTitle(QStringLiteral("QUORVEL") + legenda);
    m_camposBanco->mostrar();
    m_camposCartao->mostrar();
    m_camposCidade->mostrar();
    ativa_btn(0, 1);
    ativa_btn2(0, 1);
    ativa_btn3(0, 1);
    resize(620, 340);
}

TFORM_CART_BANCO::~TFORM_CART_BANCO() = default;

QWidget *TFORM_CART_BANCO::montarBancos()
{
    auto *p = new QWidget(this);
    p->setObjectName(QStringLiteral("Panel_bancos"));
    auto *v = new QVBoxLayout(p);
    v->addWidget(faixa(QStringLiteral("Bancos usados apenas para o Cadastro Contas a Pagar e de Cheques"), p));
    auto *g = new QGridLayout;
    DBEdit1 = codigo(p, "DBEdit1");
    DBEdit2 = nome(p, "DBEdit2", 30);
    g->addWidget(new QLabel(QStringLiteral("Código:"), p), 0, 0);
    g->addWidget(DBEdit1, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Nome do Banco:"), p), 1, 0);
    g->addWidget(DBEdit2, 1, 1);
    v->addLayout(g);
    m_nav1 = new qv::db::NavegadorDataset(&m_bancos.dados(), p, QStringLiteral("DBNavigator1"));
    v->addWidget(m_nav1, 0, Qt::AlignLeft);
    auto *linha = new QHBoxLayout;
    BTN_NOVO = botao(p, linha, QStringLiteral("&NOVO"), "BTN_NOVO");
    BTN_SALVAR = botao(p, linha, QStringLiteral("&SALVAR"), "BTN_SALVAR");
    BTN_EXCLUIR = botao(p, linha, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR");
    BTN_CANCELAR = botao(p, linha, QStringLiteral("&CANCELAR"), "BTN_CANCELAR");
    v->addLayout(linha);
    v->addStretch(1);

    m_camposBanco = new CamposDataset(m_bancos.dados(), this);
    m_camposBanco->edit(DBEdit1, QStringLiteral("AUTCOD_BANCO"), CamposDataset::Tipo::Inteiro);
    m_camposBanco->edit(DBEdit2, QStringLiteral("NOME_BANCO"));
    auto &cds = m_bancos.dados();
    cds.hooks.afterEdit = [this](qv::db::ClientDataset &) { ativa_btn(1, 0); }; // cds_bancoAfterEdit
    cds.hooks.afterScroll = [this](qv::db::ClientDataset &) { m_camposBanco->mostrar(); };
    connect(&cds, &qv::db::ClientDataset::datasetReset, this, [this] { m_camposBanco->mostrar(); });
    m_nav1->podeMover = [this] { return !m_bancos.editando() && !BTN_SALVAR->isEnabled(); };
    connect(BTN_NOVO, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_NOVOClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_SALVARClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_EXCLUIRClick);
    connect(BTN_CANCELAR, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_CANCELARClick);
    DBEdit2->installEventFilter(this);
    return p;
}

QWidget *TFORM_CART_BANCO::montarCartoes()
{
    auto *p = new QWidget(this);
    p->setObjectName(QStringLiteral("Panel_cartao"));
    auto *v = new QVBoxLayout(p);
    v->addWidget(faixa(QStringLiteral("Veja qual o desconto sua Operadora de cartão cobra em cada venda"), p));
    auto *g = new QGridLayout;
    DBEdit4 = codigo(p, "DBEdit4");
    DBEdit3 = nome(p, "DBEdit3", 30);
    auto *taxas = new SoTaxa(p);
    const auto taxa = [&](QLineEdit *&e, const char *n) {
        e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(n));
        e->setMaximumWidth(120);
        e->installEventFilter(taxas);
        e->installEventFilter(this);
        return e;
    };
    g->addWidget(new QLabel(QStringLiteral("Código:"), p), 0, 0);
    g->addWidget(DBEdit4, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Nome do Cartão:"), p), 1, 0);
    g->addWidget(DBEdit3, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Desconto no vencimento.........:"), p), 2, 0);
    g->addWidget(taxa(DBEdit5, "DBEdit5"), 2, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Desconto no parcelado...........:"), p), 3, 0);
    g->addWidget(taxa(DBEdit6, "DBEdit6"), 3, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Desconto no Déb. Automático:"), p), 4, 0);
    g->addWidget(taxa(DBEdit9, "DBEdit9"), 4, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("% por venda"), p), 2, 2);
    v->addLayout(g);
    m_nav2 = new qv::db::NavegadorDataset(&m_cartoes.dados(), p, QStringLiteral("DBNavigator2"));
    v->addWidget(m_nav2, 0, Qt::AlignLeft);
    auto *linha = new QHBoxLayout;
    BTN_NOVO2 = botao(p, linha, QStringLiteral("&NOVO"), "BTN_NOVO2");
    BTN_SALVAR2 = botao(p, linha, QStringLiteral("&SALVAR"), "BTN_SALVAR2");
    BTN_EXCLUIR2 = botao(p, linha, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR2");
    BTN_CANCELAR2 = botao(p, linha, QStringLiteral("&CANCELAR"), "BTN_CANCELAR2");
    v->addLayout(linha);
    v->addStretch(1);

    m_camposCartao = new CamposDataset(m_cartoes.dados(), this);
    m_camposCartao->edit(DBEdit4, QStringLiteral("AUTCOD_CART"), CamposDataset::Tipo::Inteiro, QStringLiteral("#0000"));
    m_camposCartao->edit(DBEdit3, QStringLiteral("NOME_CART"));
    m_camposCartao->edit(DBEdit5, QStringLiteral("DESC_NO_VENC"), CamposDataset::Tipo::Numero);
    m_camposCartao->edit(DBEdit6, QStringLiteral("DESC_NO_PARC"), CamposDataset::Tipo::Numero);
    m_camposCartao->edit(DBEdit9, QStringLiteral("DESC_NO_DEB"), CamposDataset::Tipo::Numero);
    auto &cds = m_cartoes.dados();
    cds.hooks.afterEdit = [this](qv::db::ClientDataset &) { ativa_btn2(1, 0); }; // CDS_CARTAOAfterEdit
    cds.hooks.afterScroll = [this](qv::db::ClientDataset &) { m_camposCartao->mostrar(); };
    connect(&cds, &qv::db::ClientDataset::datasetReset, this, [this] { m_camposCartao->mostrar(); });
    m_nav2->podeMover = [this] { return !m_cartoes.editando() && !BTN_SALVAR2->isEnabled(); };
    connect(BTN_NOVO2, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_NOVO2Click);
    connect(BTN_SALVAR2, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_SALVAR2Click);
    connect(BTN_EXCLUIR2, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_EXCLUIR2Click);
    connect(BTN_CANCELAR2, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_CANCELAR2Click);
    DBEdit3->installEventFilter(this);
    return p;
}

QWidget *TFORM_CART_BANCO::montarCidades()
{
    auto *p = new QWidget(this);
    p->setObjectName(QStringLiteral("Panel_cidades"));
    auto *v = new QVBoxLayout(p);
    auto *g = new QGridLayout;
    DBEdit7 = codigo(p, "DBEdit7");
    DBEdit8 = nome(p, "DBEdit8", 60);
    DBComboBox1 = new QComboBox(p);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems(unidadesFederativas());
    DBComboBox1->setCurrentIndex(-1);
    DBComboBox2 = new QComboBox(p);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(usosCidade());
    DBComboBox2->setCurrentIndex(-1);
    g->addWidget(new QLabel(QStringLiteral("Código:"), p), 0, 0);
    g->addWidget(DBEdit7, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Cidade:"), p), 1, 0);
    g->addWidget(DBEdit8, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("UF:"), p), 2, 0);
    g->addWidget(DBComboBox1, 2, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Usar no Cadastro de:"), p), 3, 0);
    g->addWidget(DBComboBox2, 3, 1, Qt::AlignLeft);
    v->addLayout(g);
    m_nav3 = new qv::db::NavegadorDataset(&m_cidades.dados(), p, QStringLiteral("DBNavigator3"));
    v->addWidget(m_nav3, 0, Qt::AlignLeft);
    auto *linha = new QHBoxLayout;
    BTN_NOVO3 = botao(p, linha, QStringLiteral("NOVO(F4)"), "BTN_NOVO3");
    BTN_SALVAR3 = botao(p, linha, QStringLiteral("SALVAR (F5)"), "BTN_SALVAR3");
    BTN_EXCLUIR3 = botao(p, linha, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR3");
    BTN_CANCELAR3 = botao(p, linha, QStringLiteral("&CANCELAR"), "BTN_CANCELAR3");
    v->addLayout(linha);
    v->addStretch(1);

    m_camposCidade = new CamposDataset(m_cidades.dados(), this);
    m_camposCidade->edit(DBEdit7, QStringLiteral("AUTCOD"), CamposDataset::Tipo::Inteiro, QStringLiteral("#0000"));
    m_camposCidade->edit(DBEdit8, QStringLiteral("CIDADE"));
    m_camposCidade->lista(DBComboBox1, QStringLiteral("UF"));
    m_camposCidade->lista(DBComboBox2, QStringLiteral("USO"));
    auto &cds = m_cidades.dados();
    cds.hooks.afterEdit = [this](qv::db::ClientDataset &) { ativa_btn3(1, 0); }; // CDS_CIDADESAfterEdit
    cds.hooks.afterScroll = [this](qv::db::ClientDataset &) { m_camposCidade->mostrar(); };
    connect(&cds, &qv::db::ClientDataset::datasetReset, this, [this] { m_camposCidade->mostrar(); });
    m_nav3->podeMover = [this] { return !m_cidades.editando() && !BTN_SALVAR3->isEnabled(); };
    connect(BTN_NOVO3, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_NOVO3Click);
    connect(BTN_SALVAR3, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_SALVAR3Click);
    connect(BTN_EXCLUIR3, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_EXCLUIR3Click);
    connect(BTN_CANCELAR3, &QPushButton::clicked, this, &TFORM_CART_BANCO::BTN_CANCELAR3Click);
    DBEdit8->installEventFilter(this);
    DBComboBox1->installEventFilter(this);
    DBComboBox2->installEventFilter(this);
    return p;
}

// ---- button states -------------------------------------------------------------------

void TFORM_CART_BANCO::ativa_btn(int editando, int navegando)
{
    botoes(BTN_NOVO, BTN_SALVAR, BTN_EXCLUIR, BTN_CANCELAR, editando, navegando);
    m_nav1->atualizar();
}

void TFORM_CART_BANCO::ativa_btn2(int editando, int navegando)
{
    botoes(BTN_NOVO2, BTN_SALVAR2, BTN_EXCLUIR2, BTN_CANCELAR2, editando, navegando);
    m_nav2->atualizar();
}

void TFORM_CART_BANCO::ativa_btn3(int editando, int navegando)
{
    botoes(BTN_NOVO3, BTN_SALVAR3, BTN_EXCLUIR3, BTN_CANCELAR3, editando, navegando);
    m_nav3->atualizar();
}

// ---- the shared steps ------------------------------------------------------------------

bool TFORM_CART_BANCO::gravar(SimpleRegister &reg, CamposDataset *campos, const std::function<void(int, int)> &b)
{
    try {
        if (!reg.dados().isEditing() && reg.dados().changeCount() == 0) {
            b(0, 1);
            return true;
        }
        if (!reg.dados().isEditing())
            reg.dados().edit();
        campos->gravar();
        reg.gravar();
    } catch (const std::exception &e) {
        // the row keeps what was typed; "Cancelar" discards it
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        qv::Messages::error(QStringLiteral("Falha na gravação dos dados. Detalhes: ")
                                + (db ? db->message() : QString::fromUtf8(e.what())),
                            this);
        return false;
    }
    campos->mostrar();
    b(0, 1);
    qv::Messages::info(kDadosGravados, this);
    return true;
}

void TFORM_CART_BANCO::cancelar(SimpleRegister &reg, CamposDataset *campos, const std::function<void(int, int)> &b)
{
    reg.cancelar();
    campos->mostrar();
    b(0, 1);
}

void TFORM_CART_BANCO::excluir(SimpleRegister &reg, CamposDataset *campos, const QString &pergunta,
                               const std::function<void(int, int)> &b)
{
    if (reg.dados().isOpen() && !reg.dados().isEmpty() && qv::Messages::ask(pergunta, this, true, QString())) {
        try {
            reg.excluir();
        } catch (const std::exception &e) {
            const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
            qv::Messages::error(QStringLiteral("Falha na exclusão. Detalhes: ")
                                    + (db ? db->message() : QString::fromUtf8(e.what())),
                                this);
        }
    }
    campos->mostrar();
    b(0, 1);
}

// ---- banks -----------------------------------------------------------------------------

void TFORM_CART_BANCO::BTN_NOVOClick()
{
    m_bancos.novo();
    m_camposBanco->mostrar();
    ativa_btn(1, 0);
    DBEdit2->setFocus();
}

bool TFORM_CART_BANCO::BTN_SALVARClick()
{
    return gravar(m_bancos, m_camposBanco, [this](int a, int b) { ativa_btn(a, b); });
}

void TFORM_CART_BANCO::BTN_EXCLUIRClick()
{
    excluir(m_bancos, m_camposBanco, kExcluirBanco, [this](int a, int b) { ativa_btn(a, b); });
}

void TFORM_CART_BANCO::BTN_CANCELARClick()
{
    cancelar(m_bancos, m_camposBanco, [this](int a, int b) { ativa_btn(a, b); });
}

// ---- cards -----------------------------------------------------------------------------

void TFORM_CART_BANCO::BTN_NOVO2Click()
{
    m_cartoes.novo();
    m_camposCartao->mostrar();
    ativa_btn2(1, 0);
    DBEdit3->setFocus();
}

bool TFORM_CART_BANCO::BTN_SALVAR2Click()
{
    if (m_cartoes.dados().isEditing() || m_cartoes.dados().changeCount() > 0) {
        if (const auto falha = verificarTaxasCartao(DBEdit5->text(), DBEdit6->text(), DBEdit9->text())) {
            qv::Messages::warning(*falha, this);
            return false;
        }
    }
    return gravar(m_cartoes, m_camposCartao, [this](int a, int b) { ativa_btn2(a, b); });
}

void TFORM_CART_BANCO::BTN_EXCLUIR2Click()
{
    auto &cds = m_cartoes.dados();
    if (!cds.isOpen() || cds.isEmpty())
        return;
    const int codigo = cds.value(QStringLiteral("AUTCOD_CART")).toInt();
    const QString nomeCartao = cds.value(QStringLiteral("NOME_CART")).toString();
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        if (cartaoTemVendas(tr, codigo, nomeCartao)) {
            qv::Messages::warning(kCartaoComVendas, this);
            ativa_btn2(0, 1);
            return;
        }
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(QStringLiteral("Falha na exclusão. Detalhes: ") + e.message(), this);
        return;
    }
    const int antes = cds.recordCount();
    excluir(m_cartoes, m_camposCartao, kExcluirCartao, [this](int a, int b) { ativa_btn2(a, b); });
    if (cds.recordCount() < antes && cds.changeCount() == 0 && m_estado.cfg.CfgMon == 1)
        m_dm.GravarMonit(kLogExclusaoCartao + nomeCartao, m_estado.operador.CodOperador);
}

void TFORM_CART_BANCO::BTN_CANCELAR2Click()
{
    cancelar(m_cartoes, m_camposCartao, [this](int a, int b) { ativa_btn2(a, b); });
}

// ---- cities ----------------------------------------------------------------------------

void TFORM_CART_BANCO::BTN_NOVO3Click()
{
    m_cidades.novo();
    m_camposCidade->mostrar();
    ativa_btn3(1, 0);
    DBEdit8->setFocus();
}

bool TFORM_CART_BANCO::BTN_SALVAR3Click()
{
    if (m_cidades.dados().isEditing() || m_cidades.dados().changeCount() > 0) {
        if (const auto falha = verificarCidade(DBComboBox2->currentText(), DBComboBox1->currentText())) {
            qv::Messages::warning(*falha, this);
            return false;
        }
    }
    return gravar(m_cidades, m_camposCidade, [this](int a, int b) { ativa_btn3(a, b); });
}

void TFORM_CART_BANCO::BTN_EXCLUIR3Click()
{
    excluir(m_cidades, m_camposCidade, kExcluirCidade, [this](int a, int b) { ativa_btn3(a, b); });
}

void TFORM_CART_BANCO::BTN_CANCELAR3Click()
{
    cancelar(m_cidades, m_camposCidade, [this](int a, int b) { ativa_btn3(a, b); });
}

// ---- keys and closing ------------------------------------------------------------------

SimpleRegister &TFORM_CART_BANCO::atual()
{
    switch (m_registro) {
    case RegistroCartBanco::Cartoes:
        return m_cartoes;
    case RegistroCartBanco::Cidades:
        return m_cidades;
    case RegistroCartBanco::Bancos:
        break;
    }
    return m_bancos;
}

void TFORM_CART_BANCO::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F2:
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F1:
        if (abrirAjuda)
            abrirAjuda();
        return;
    case Qt::Key_F4:
        if (Panel_cidades->isVisible() && BTN_NOVO3->isEnabled())
            BTN_NOVO3Click();
        return;
    case Qt::Key_F5:
        if (Panel_cidades->isVisible() && BTN_SALVAR3->isEnabled())
            BTN_SALVAR3Click();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TFORM_CART_BANCO::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == DBEdit9)
                BTN_SALVAR2->setFocus();
            else if (o == DBComboBox2)
                BTN_SALVAR3->setFocus();
            else if (o == DBEdit2)
                BTN_SALVAR->setFocus();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFORM_CART_BANCO::closeEvent(QCloseEvent *e)
{
    if (atual().editando() || atual().dados().changeCount() > 0) {
        qv::Messages::warning(QStringLiteral("O cadastro está em EDIÇÃO. Favor Salve ou Cancele antes de Sair"), this);
        e->ignore();
        return;
    }
    if (m_registro == RegistroCartBanco::Cartoes) {
        // the sale closing and the card receivables offer the cards as they are now
        try {
            qv::mainwindow::carregarCartoes(m_estado, m_dm.CONEX);
        } catch (const qv::db::DbError &err) {
            qv::Messages::error(QStringLiteral("Falha ao ler a lista de cartões. Detalhes: ") + err.message(), this);
        }
    }
    QDialog::closeEvent(e);
}

} // namespace qv::finance::registers
