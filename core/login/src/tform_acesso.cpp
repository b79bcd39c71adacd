/*
 * Builds the login window, brings the schema up to date while doing so, and takes the operator
 * from name to password to a result that the caller reads after exec(). The first showing fills
 * the names and, while TDM.PrimeiraCarga is 1, queues the table test. Enter in the password field
 * and the button both end in IMG_ACESSOClick, which leaves the check to tentarLogin and turns its
 * Tentativa into accept, reject or another try. TDM.ModoAcesso must be set before the window is
 * shown, because the title, the limits and the effect of an accepted password depend on it.
 */
#include "qv/login/tform_acesso.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/operators/tform_operador.h"
#include "qv/schema/upgrade.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace qv::login {

QString TForm_acesso::dataPorExtenso(const QDate &d)
{
    // The quoted parts are literal text, and "dd" pads the day, so the 5th prints as "05".
    return qv::ptBR().toString(d, QStringLiteral("dddd, dd 'de' MMMM 'de' yyyy"));
}

TForm_acesso::TForm_acesso(qv::datamodule::TDM &dm, OperatorSession *session, QWidget *parent, bool runUpgrade)
    : QDialog(parent), m_dm(dm), m_session(session)
{
    setObjectName(QStringLiteral("Form_acesso"));
    setWindowTitle(QStringLiteral("QUORVEL - Sistema de Segurança"));
    // CustomizeWindowHint drops the default title bar buttons, leaving the title and the close
    // button named here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(3);

    LBL_NOME_TELA_LOGIN = new QLabel(QStringLiteral("ACESSO AO SISTEMA"), Shape1);
    LBL_NOME_TELA_LOGIN->setObjectName(QStringLiteral("LBL_NOME_TELA_LOGIN"));
    QFont f = LBL_NOME_TELA_LOGIN->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LBL_NOME_TELA_LOGIN->setFont(f);
    LBL_NOME_TELA_LOGIN->setAlignment(Qt::AlignCenter);

    LBL_DATA = new QLabel(Shape1);
    LBL_DATA->setObjectName(QStringLiteral("LBL_DATA"));
    LBL_DATA->setAlignment(Qt::AlignCenter);

    auto *lblUsuario = new QLabel(QStringLiteral("Usuário:"), Shape1);
    ComboBox1 = new QComboBox(Shape1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(220);
    lblUsuario->setBuddy(ComboBox1);

    auto *lblSenha = new QLabel(QStringLiteral("Senha:"), Shape1);
    MaskEdit2 = new QLineEdit(Shape1);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    MaskEdit2->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*", shown in place of the style's own password character.
    MaskEdit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    lblSenha->setBuddy(MaskEdit2);

    IMG_ACESSO = new QPushButton(QStringLiteral("&Entrar"), Shape1);
    IMG_ACESSO->setObjectName(QStringLiteral("IMG_ACESSO"));
    // Auto-default buttons in a QDialog react to Enter. Both are switched off because eventFilter
    // decides what Enter does in each field.
    IMG_ACESSO->setAutoDefault(false);
    IMG_CANCELAR = new QPushButton(QStringLiteral("&Cancelar"), Shape1);
    IMG_CANCELAR->setObjectName(QStringLiteral("IMG_CANCELAR"));
    IMG_CANCELAR->setAutoDefault(false);

    Gauge1 = new QProgressBar(Shape1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setVisible(false);

    auto *grid = new QVBoxLayout(Shape1);
    grid->addWidget(LBL_NOME_TELA_LOGIN);
    grid->addWidget(LBL_DATA);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(lblUsuario);
    row1->addWidget(ComboBox1, 1);
    grid->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(lblSenha);
    row2->addWidget(MaskEdit2, 1);
    grid->addLayout(row2);
    auto *row3 = new QHBoxLayout;
    row3->addStretch();
    row3->addWidget(IMG_ACESSO);
    row3->addWidget(IMG_CANCELAR);
    grid->addLayout(row3);
    grid->addWidget(Gauge1);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Shape1);
    // the window takes the size of what it shows (also while the register of the first
    // start is open over it) and is wide enough for its whole title
    outer->setSizeConstraint(QLayout::SetFixedSize);
    QFont fonteTitulo = font();
    fonteTitulo.setBold(true);
    // The title is measured in bold, and 400 is the floor when it is short.
    Shape1->setMinimumWidth(std::max(400, QFontMetrics(fonteTitulo).horizontalAdvance(windowTitle()) + 160));

    connect(IMG_ACESSO, &QPushButton::clicked, this, &TForm_acesso::IMG_ACESSOClick);
    connect(IMG_CANCELAR, &QPushButton::clicked, this, &QDialog::reject);
    // closing the list moves on to the password
    connect(ComboBox1, &QComboBox::activated, this, [this] { MaskEdit2->setFocus(); });
    ComboBox1->installEventFilter(this);
    MaskEdit2->installEventFilter(this);

    // This runs before the window is shown, so the upgrade is over by the time FormShow reads
    // OPERADOR.
    if (runUpgrade) {
        const auto r = qv::schema::atualizarBanco(
            m_dm.CONEX, [this](const QString &texto) { qv::Messages::info(texto, this); },
            [this](const QString &texto) { qv::Messages::error(texto, this); });
        // the chain has shown its own messages, failures included
        if (r.bancoAtualizado)
            BancoAtualizado = 1;
        // If the upgrade left the connection closed, it is reopened with its own parameters, as
        // the names are read through it. A failure is only shown; the window is still built.
        if (!m_dm.CONEX.isOpen()) {
            try {
                m_dm.CONEX.open(m_dm.CONEX.params());
            } catch (const qv::db::DbError &e) {
                qv::Messages::error(e.message(), this);
            }
        }
    }
}

TForm_acesso::~TForm_acesso() = default;

bool TForm_acesso::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == ComboBox1) {
                MaskEdit2->setFocus();
                // Returning true consumes the key, so the dialog does not handle the same Enter
                // again.
                return true;
            }
            if (o == MaskEdit2) {
                IMG_ACESSOClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_acesso::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_mostrada)
        return;
    // Set before FormShow, which can run the operators register modally; a further show event
    // during that time must not start the loading again.
    m_mostrada = true;
    FormShow();
    // Queued so that the show event finishes first. With `this` as context, the call is dropped if
    // the window is destroyed before it fires.
    if (m_dm.PrimeiraCarga == 1)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TForm_acesso::FormShow()
{
    LBL_DATA->setText(dataPorExtenso(QDate::currentDate()));
    const bool autorizacao = m_dm.ModoAcesso == kModoAutorizacao;
    if (autorizacao) {
        LBL_NOME_TELA_LOGIN->setText(QStringLiteral("Autorização Temporária"));
        LBL_NOME_TELA_LOGIN->setStyleSheet(QStringLiteral("color: red;"));
        if (!autorizacaoLiberada(m_dm)) {
            qv::Messages::warning(msg::kAutorizacaoBloqueada, this);
            // exec() starts its event loop only after the show event returns, so a direct reject()
            // here would have no loop to end.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
    }

    try {
        if (!existeOperador(m_dm.CONEX)) {
            qv::Messages::warning(msg::kSemOperadores, this);
            {
                // The register is modal and is destroyed at the end of this block, before the
                // table is asked again. m_session may be null here, as it is at the start.
                qv::operators::TForm_operador cad(m_dm, m_session, 0, this);
                cad.exec();
            }
            // Without operators the list stays empty, so IMG_ACESSOClick returns at once and the
            // window can only be cancelled.
            if (!existeOperador(m_dm.CONEX))
                qv::Messages::warning(msg::kAindaSemOperadores, this);
        }
        ComboBox1->clear();
        ComboBox1->addItems(nomesOperadores(m_dm.CONEX));
        // No name is preselected: the operator has to pick his own.
        ComboBox1->setCurrentIndex(-1);
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), this);
    }
    AcessoLiberado = 0;
    ComboBox1->setFocus();
}

// The start's login only: the tables a damaged database shows first are tried once.
void TForm_acesso::FormActivate()
{
    if (m_dm.PrimeiraCarga != 1)
        return;
    // Lets the window paint before the table test occupies the thread.
    QApplication::processEvents();
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    testarTabelas(m_dm, [this](int v) { Gauge1->setValue(v); }, this);
    Gauge1->setVisible(false);
}

void TForm_acesso::IMG_ACESSOClick()
{
    // Without a chosen name the press is ignored and does not count as a wrong password.
    if (ComboBox1->currentIndex() < 0 || ComboBox1->currentText().isEmpty())
        return;
    OperadorAceito op;
    // m_erros belongs to this window, so a newly opened one starts again from 0.
    const Tentativa t = tentarLogin(m_dm, m_erros, ComboBox1->currentText(), MaskEdit2->text(), &op, this);
    switch (t) {
    case Tentativa::Aceita:
        m_aceito = op;
        AcessoLiberado = 1;
        accept();
        break;
    case Tentativa::SenhaInvalida:
        MaskEdit2->clear();
        MaskEdit2->setFocus();
        break;
    case Tentativa::EncerrarPrograma:
        // The window only closes and raises this flag; ending the program is left to whoever
        // opened it.
        m_encerrar = true;
        reject();
        break;
    case Tentativa::Recusada:
    case Tentativa::Bloqueada:
        MaskEdit2->clear();
        reject();
        break;
    }
}

bool abrirFormAcesso(qv::datamodule::TDM &dm, OperatorSession &s, int cfgMon, QWidget *parent)
{
    bool aceito = false;
    bool encerrar = false;
    try {
        // false skips the upgrade chain, which is not needed for a window reopened during the run.
        TForm_acesso w(dm, &s, parent, false);
        w.Shape1->setStyleSheet(QStringLiteral("#Shape1 { border: 3px solid red; }"));
        w.exec();
        encerrar = w.encerrarPrograma();
        if (w.AcessoLiberado == 1) {
            aceito = true;
            // operadorAceito() returns a reference into `w`, so the operator is loaded while the
            // window still exists.
            CarregarOperador(s, w.operadorAceito(), dm, cfgMon, parent);
        }
    } catch (const std::exception &) {
    }
    // quit() only asks the event loop to end, so this function still returns, with false. It comes
    // after the block above so that the window is already destroyed.
    if (encerrar)
        QCoreApplication::quit(); // this program only
    return aceito;
}

bool trocarOperador(qv::datamodule::TDM &dm, OperatorSession &s, int cfgMon, QWidget *parent)
{
    // Set before the window is built, since FormShow, tentarLogin and CarregarOperador all read
    // it.
    dm.ModoAcesso = kModoAbertura;
    return abrirFormAcesso(dm, s, cfgMon, parent);
}

} // namespace qv::login
