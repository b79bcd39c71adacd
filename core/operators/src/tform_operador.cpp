#include "qv/operators/tform_operador.h"

#include "qv/controls/linhascadastro.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv::operators {

using qv::db::ClientDataset;

TForm_operador::TForm_operador(qv::datamodule::TDM &dm, OperatorSession *session, int cfgMon, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_reg(dm, session, cfgMon)
{
    setObjectName(QStringLiteral("Form_operador"));
    setWindowTitle(QStringLiteral("QUORVEL - CADASTRO DE OPERADORES"));
    setModal(true);

    auto *main = new QVBoxLayout(this);
    auto *dados = new QGridLayout;
    main->addLayout(dados);

    E_CODIGO = new QLineEdit(this);
    E_CODIGO->setObjectName(QStringLiteral("E_CODIGO"));
    E_CODIGO->setReadOnly(true);
    E_CODIGO->setMaximumWidth(90);
    E_USUARIO = new QLineEdit(this);
    E_USUARIO->setObjectName(QStringLiteral("E_USUARIO"));
    E_USUARIO->setMaxLength(30);
    E_SENHA = new QLineEdit(this);
    E_SENHA->setObjectName(QStringLiteral("E_SENHA"));
    E_SENHA->setEchoMode(QLineEdit::Password);
    LBL_REPSENHA = new QLabel(QStringLiteral("Repita a Senha"), this);
    LBL_REPSENHA->setObjectName(QStringLiteral("LBL_REPSENHA"));
    MASK_REPSENHA = new QLineEdit(this);
    MASK_REPSENHA->setObjectName(QStringLiteral("MASK_REPSENHA"));
    MASK_REPSENHA->setEchoMode(QLineEdit::Password);
    // typed passwords show as "*"
    for (QLineEdit *e : {E_SENHA, MASK_REPSENHA})
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    LBL_REPSENHA->setVisible(false);
    MASK_REPSENHA->setVisible(false);
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    DBComboBox1->setCurrentIndex(-1);
    LBL_NOMEOPERADOR = new QLabel(this);
    LBL_NOMEOPERADOR->setObjectName(QStringLiteral("LBL_NOMEOPERADOR"));
    QFont bold = LBL_NOMEOPERADOR->font();
    bold.setBold(true);
    LBL_NOMEOPERADOR->setFont(bold);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(70);

    dados->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    dados->addWidget(E_CODIGO, 1, 0);
    dados->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 1);
    dados->addWidget(E_USUARIO, 1, 1);
    dados->addWidget(new QLabel(QStringLiteral("Senha"), this), 0, 2);
    dados->addWidget(E_SENHA, 1, 2);
    dados->addWidget(LBL_REPSENHA, 0, 3);
    dados->addWidget(MASK_REPSENHA, 1, 3);
    dados->addWidget(new QLabel(QStringLiteral("Nível"), this), 2, 0);
    dados->addWidget(DBComboBox1, 3, 0);
    dados->addWidget(LBL_NOMEOPERADOR, 3, 1, 1, 3);
    dados->addWidget(Memo1, 4, 0, 1, 4);

    const QString titulos[] = {QStringLiteral("OPÇÕES EXTRAS DE ACESSO"), QStringLiteral("CONTINUA..."),
                               QStringLiteral("CONTINUA...")};
    // the first group beside the other two, one above the other: the window keeps within
    // a 1366-pixel screen with every caption whole
    QVBoxLayout *grupos[3];
    auto *linhaGrupos = new QGridLayout;
    for (int g = 0; g < 3; ++g) {
        auto *box = new QGroupBox(titulos[g], this);
        grupos[g] = new QVBoxLayout(box);
        if (g == 0)
            linhaGrupos->addWidget(box, 0, 0, 2, 1);
        else
            linhaGrupos->addWidget(box, g - 1, 1);
    }
    main->addLayout(linhaGrupos);
    E_LIMITE = new QLineEdit(this);
    E_LIMITE->setObjectName(QStringLiteral("E_LIMITE"));
    E_LIMITE->setMaximumWidth(70);
    for (const PermissaoOperador &p : permissoesOperador()) {
        auto *cb = new QCheckBox(p.legenda, this);
        cb->setObjectName(QStringLiteral("CHK_") + p.coluna);
        caixas.insert(p.coluna, cb);
        if (p.coluna == QLatin1String("PASS_LIMETE_DESC")) {
            auto *h = new QHBoxLayout;
            h->addWidget(cb);
            h->addWidget(E_LIMITE);
            h->addStretch();
            grupos[p.grupo]->addLayout(h);
        } else {
            grupos[p.grupo]->addWidget(cb);
        }
        connect(cb, &QCheckBox::clicked, this, [this, col = p.coluna](bool on) {
            if (m_carregando || !garantirEdicao())
                return;
            m_reg.cds().setValue(col, on ? 1 : 0);
        });
    }
    for (auto *g : grupos)
        g->addStretch();

    auto *dica = new QLabel(QStringLiteral("Use [ CTRL+F5 ] Para: Ativar Login para autorização temporária de poderes "
                                           "que os operadores não tenham em determinadas ações, como "
                                           "Excluir/cancelar/dar descontos etc, nas Telas de Vendas."),
                            this);
    dica->setWordWrap(true);
    main->addWidget(dica);

    qv::controls::LinhaBotoes botoes(this, main);
    botoes.navegacao(BTN_PRIMEIRO, BTN_ANTERIOR, BTN_PROXIMO, BTN_ULTIMO, "BTN_", [this](qv::controls::Navegacao n) {
        qv::controls::mover(m_reg.cds(), n);
        carregarCampos();
    });
    botoes.espaco();
    botoes.botao(btn_novo, QStringLiteral("&NOVO"), "btn_novo", this, &TForm_operador::btn_novoClick);
    botoes.botao(BTN_SALVAR, QStringLiteral("&SALVAR"), "BTN_SALVAR", this, &TForm_operador::BTN_SALVARClick);
    botoes.botao(BTN_EXCLUIR, QStringLiteral("&EXCLUIR"), "BTN_EXCLUIR", this, &TForm_operador::BTN_EXCLUIRClick);
    botoes.botao(btn_cancelar, QStringLiteral("&CANCELAR"), "btn_cancelar", this, &TForm_operador::btn_cancelarClick);
    botoes.botao(btn_ajuda, QStringLiteral("&Ajuda"), "btn_ajuda", this, &TForm_operador::btn_ajudaClick);

    // the name turns into capitals as it is typed, accented letters too
    qv::ui::tornarMaiusculas(E_USUARIO);
    connect(E_USUARIO, &QLineEdit::textEdited, this, [this] {
        if (m_carregando)
            return;
        if (garantirEdicao())
            m_reg.cds().setValue(QStringLiteral("USUARIO"), qv::ui::maiusculas(E_USUARIO->text()));
    });
    connect(E_SENHA, &QLineEdit::textEdited, this, [this] {
        if (m_carregando)
            return;
        SenhaAlterada = true;
        garantirEdicao();
    });
    connect(E_SENHA, &QLineEdit::editingFinished, this, &TForm_operador::senhaSaiu);
    connect(MASK_REPSENHA, &QLineEdit::editingFinished, this, &TForm_operador::repeticaoSaiu);
    connect(E_LIMITE, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_carregando || !garantirEdicao())
            return;
        const auto d = qv::Decimal::parse(t.trimmed());
        m_reg.cds().setValue(QStringLiteral("LIMITE_DESC"),
                             t.trimmed().isEmpty() || !d ? QVariant() : qv::db::toVariant(*d));
    });
    connect(DBComboBox1, &QComboBox::activated, this, [this](int i) { escolherNivel(i + 1); });

    // Enter moves on from the name and password boxes.
    connect(E_USUARIO, &QLineEdit::returnPressed, this, [this] { E_SENHA->setFocus(); });
    connect(MASK_REPSENHA, &QLineEdit::returnPressed, this, [this] { DBComboBox1->setFocus(); });
    // from the password: to the repeat box when a new one waits to be repeated, else to the level
    connect(E_SENHA, &QLineEdit::returnPressed, this, [this] {
        senhaSaiu();
        if (!MASK_REPSENHA->isVisibleTo(this))
            DBComboBox1->setFocus();
    });

    // the register keys: F4 a new operator, F5 saves; each only while its button is on
    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, [this] {
        if (btn_novo->isEnabled())
            btn_novoClick();
    });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] {
        if (BTN_SALVAR->isEnabled())
            BTN_SALVARClick();
    });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &TForm_operador::reject);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TForm_operador::btn_ajudaClick);

    connect(&m_dm, &qv::datamodule::TDM::ativaBtnOperador, this, &TForm_operador::ativa_btn);
    connect(&m_dm, &qv::datamodule::TDM::operadorRolou, this, &TForm_operador::carregarCampos);

    try {
        m_reg.abrir();
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
    carregarCampos();
    ativa_btn(0, 1);
}

TForm_operador::~TForm_operador()
{
    // the rows stay in the data module; a pending edit dies with the window
    if (m_reg.cds().isOpen() && (m_reg.cds().isEditing() || m_reg.cds().changeCount() > 0))
        m_reg.cancelar();
}

void TForm_operador::ativa_btn(int editando, int navegando)
{
    btn_novo->setEnabled(navegando == 1);
    BTN_EXCLUIR->setEnabled(navegando == 1);
    BTN_PRIMEIRO->setEnabled(navegando == 1);
    BTN_ANTERIOR->setEnabled(navegando == 1);
    BTN_PROXIMO->setEnabled(navegando == 1);
    BTN_ULTIMO->setEnabled(navegando == 1);
    BTN_SALVAR->setEnabled(editando == 1);
    btn_cancelar->setEnabled(editando == 1);
}

bool TForm_operador::garantirEdicao()
{
    ClientDataset &c = m_reg.cds();
    if (!c.isOpen())
        return false;
    if (c.isEditing())
        return true;
    if (c.isEmpty()) {
        btn_novoClick();
        return c.isEditing();
    }
    c.edit(); // the data module answers with ativa_btn(1, 0)
    return c.isEditing();
}

void TForm_operador::carregarCampos()
{
    ClientDataset &c = m_reg.cds();
    m_carregando = true;
    const bool tem = c.isOpen() && !c.isEmpty();
    auto val = [&](const QString &f) { return tem && c.hasField(f) ? c.value(f) : QVariant(); };
    const QVariant cod = val(QStringLiteral("CODIGO"));
    E_CODIGO->setText(cod.isNull() ? QString() : cod.toString());
    E_USUARIO->setText(val(QStringLiteral("USUARIO")).toString());
    const QVariant nivel = val(QStringLiteral("NIVEL"));
    const int n = nivel.isNull() ? 0 : nivel.toInt();
    DBComboBox1->setCurrentIndex(n >= 1 && n <= 4 ? n - 1 : -1);
    for (auto it = caixas.begin(); it != caixas.end(); ++it) {
        const QVariant v = val(it.key());
        it.value()->setChecked(!v.isNull() && v.toInt() == 1);
    }
    const QVariant lim = val(QStringLiteral("LIMITE_DESC"));
    E_LIMITE->setText(lim.isNull() ? QString() : qv::formatNumber(qv::db::toDecimal(lim), 2));
    if (!c.isEditing())
        limparSenhas();
    m_carregando = false;
    atualizarNivel();
}

void TForm_operador::atualizarNivel()
{
    const int i = DBComboBox1->currentIndex();
    if (i < 0) {
        ClientDataset &c = m_reg.cds();
        LBL_NOMEOPERADOR->setText(c.state() == qv::db::DatasetState::Insert ? QStringLiteral("Não Definido") : QString());
        Memo1->clear();
        return;
    }
    LBL_NOMEOPERADOR->setText(qv::datamodule::nomeNivelOperador(i + 1));
    Memo1->setPlainText(qv::datamodule::descricaoNivelOperador(i + 1));
}

void TForm_operador::limparSenhas()
{
    E_SENHA->clear();
    MASK_REPSENHA->clear();
    MASK_REPSENHA->setVisible(false);
    LBL_REPSENHA->setVisible(false);
    SenhaAlterada = false;
}

void TForm_operador::btn_novoClick()
{
    m_reg.novo();
    ativa_btn(1, 0);
    carregarCampos();
    LBL_NOMEOPERADOR->setText(QStringLiteral("Não Definido"));
    E_USUARIO->setFocus();
}

void TForm_operador::escolherNivel(int nivel)
{
    if (m_carregando)
        return;
    if (DBComboBox1->currentIndex() != nivel - 1)
        DBComboBox1->setCurrentIndex(nivel - 1);
    if (garantirEdicao()) {
        m_reg.escolherNivel(nivel);
        const QString senha = E_SENHA->text(), rep = MASK_REPSENHA->text();
        const bool alterada = SenhaAlterada, repVisivel = MASK_REPSENHA->isVisible();
        carregarCampos();
        // carregarCampos leaves the typed passwords alone while editing
        E_SENHA->setText(senha);
        MASK_REPSENHA->setText(rep);
        MASK_REPSENHA->setVisible(repVisivel);
        LBL_REPSENHA->setVisible(repVisivel);
        SenhaAlterada = alterada;
    }
    atualizarNivel();
}

void TForm_operador::senhaSaiu()
{
    if (m_validandoSenha || !SenhaAlterada || E_SENHA->text() == MASK_REPSENHA->text())
        return;
    LBL_REPSENHA->setVisible(true);
    MASK_REPSENHA->setVisible(true);
    MASK_REPSENHA->clear();
    MASK_REPSENHA->setFocus();
}

void TForm_operador::repeticaoSaiu()
{
    if (m_validandoSenha || !MASK_REPSENHA->isVisible())
        return;
    m_validandoSenha = true;
    if (MASK_REPSENHA->text().isEmpty()) {
        // typing abandoned
        E_SENHA->clear();
        SenhaAlterada = false;
        E_SENHA->setFocus();
    } else if (MASK_REPSENHA->text() != E_SENHA->text()) {
        qv::Messages::warning(msg::kSenhasNaoConferem, this);
        MASK_REPSENHA->clear();
        MASK_REPSENHA->setFocus();
    } else {
        MASK_REPSENHA->setVisible(false);
        LBL_REPSENHA->setVisible(false);
        DBComboBox1->setFocus();
    }
    m_validandoSenha = false;
}

bool TForm_operador::BTN_SALVARClick()
{
    if (SenhaAlterada && !E_SENHA->text().isEmpty() && MASK_REPSENHA->text() != E_SENHA->text()) {
        qv::Messages::warning(msg::kSenhasNaoConferem, this);
        LBL_REPSENHA->setVisible(true);
        MASK_REPSENHA->setVisible(true);
        MASK_REPSENHA->clear();
        MASK_REPSENHA->setFocus();
        return false;
    }
    if (!m_reg.salvar(SenhaAlterada ? E_SENHA->text() : QString())) {
        if (m_reg.cds().isEditing() && !E_LIMITE->hasFocus()
            && m_reg.cds().value(QStringLiteral("PASS_LIMETE_DESC")).toInt() == 1
            && qv::db::toDecimal(m_reg.cds().value(QStringLiteral("LIMITE_DESC"))).isZero())
            E_LIMITE->setFocus();
        return false;
    }
    ativa_btn(0, 1);
    SenhaAlterada = false;
    carregarCampos();
    return true;
}

bool TForm_operador::BTN_EXCLUIRClick()
{
    const bool ok = m_reg.excluir();
    if (ok)
        ativa_btn(0, 1);
    carregarCampos();
    return ok;
}

namespace {
std::function<void(QWidget *)> &ajudaPadrao()
{
    static std::function<void(QWidget *)> a;
    return a;
}
} // namespace

void TForm_operador::definirAjudaPadrao(std::function<void(QWidget *)> ajuda)
{
    ajudaPadrao() = std::move(ajuda);
}

void TForm_operador::btn_ajudaClick()
{
    if (abrirAjuda)
        abrirAjuda();
    else if (ajudaPadrao())
        ajudaPadrao()(this);
}

void TForm_operador::btn_cancelarClick()
{
    m_reg.cancelar();
    ativa_btn(0, 1);
    carregarCampos();
}

void TForm_operador::reject()
{
    if (!m_reg.podeFechar())
        return;
    ativa_btn(0, 1);
    QDialog::reject();
}

} // namespace qv::operators
