/*
 * Edits, tests and deletes the e-mail account used for sending, and performs single sends for
 * other code. The window moves between browsing, with its fields disabled, and editing, entered
 * through BitBtn4Click and left by a successful save or a cancel; carregar brings it back to
 * browsing from the dataset. That dataset belongs to the data module and outlives the window, so
 * unsaved changes are dropped on every way out. The stored password is shown only as a mask, and
 * campos() tells an untouched mask from a typed password.
 */
#include "qv/customers/email/tform_contaemail.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/mail/senha.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qv::customers::email {

TForm_Contaemail::TForm_Contaemail(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_estado(estado)
{
    setObjectName(QStringLiteral("Form_Contaemail"));
    setWindowTitle(QStringLiteral("Configurando Conta de E-mail para envio Via QUORVEL"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(true);

    auto *grade = new QGridLayout;
    // Creates one labelled field in grid row l and stores it in the member passed by reference.
    // The event filter is what makes Enter move between fields.
    auto linha = [&](int l, const QString &rotulo, QLineEdit *&campo, const char *nome, int largura) {
        campo = new QLineEdit(this);
        campo->setObjectName(QString::fromLatin1(nome));
        campo->setMaxLength(largura);
        grade->addWidget(new QLabel(rotulo, this), l, 0);
        grade->addWidget(campo, l, 1);
        campo->installEventFilter(this);
    };
    linha(0, QStringLiteral("POP3 de seu provedor"), db_pop3, "db_pop3", 80);
    linha(1, QStringLiteral("SMTP de seu provedor"), db_smtp, "db_smtp", 80);
    linha(2, QStringLiteral("PORTA"), db_porta, "db_porta", 6);
    linha(3, QStringLiteral("Usuário/Login"), db_login, "db_login", 120);
    grade->addWidget(new QLabel(QStringLiteral("Geralmente é o nome do email todo ou tudo que houver antes do sinal de @."),
                                this),
                     4, 1);
    // 32 characters: the protected form of any of them fits SENHA_ID
    linha(5, QStringLiteral("Senha"), db_senha, "db_senha", 32);
    db_senha->setEchoMode(QLineEdit::Password);
    linha(6, QStringLiteral("E-mail"), db_email, "db_email", 120);
    linha(7, QStringLiteral("Nome a aparecer em Enviado Por"), Db_enviadopor, "Db_enviadopor", 60);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Meu provedor requer autenticação"), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    grade->addWidget(DBCheckBox1, 8, 1);
    // textEdited fires for typing only, not for setText, so filling in the mask does not count as
    // a password change.
    connect(db_senha, &QLineEdit::textEdited, this, [this] { m_senhaTocada = true; });

    auto *info = new QGroupBox(QStringLiteral("Informações Importante, LEIA!"), this);
    auto *infoTexto = new QLabel(
        QStringLiteral("Contas de e-mail gratuitas podem não oferecer acesso por SMTP ou POP3. Preencha os campos "
                       "exatamente como o seu provedor os informa. Use \"Testar Envio\" com um e-mail seu e confira "
                       "se a mensagem de teste chegou; só então salve a conta."),
        info);
    infoTexto->setWordWrap(true);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(infoTexto);

    auto botao = [&](QPushButton *&b, const QString &texto, const char *nome) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a dialog are auto-default, and Enter in a field would click one of them;
        // here Enter has to move the focus instead.
        b->setAutoDefault(false);
    };
    botao(BitBtn4, QStringLiteral("Alterar"), "BitBtn4");
    botao(BitBtn1, QStringLiteral("&Salvar"), "BitBtn1");
    botao(BitBtn6, QStringLiteral("Cancelar"), "BitBtn6");
    botao(BitBtn5, QStringLiteral("Excluir"), "BitBtn5");
    botao(BitBtn2, QStringLiteral("Testar Envio"), "BitBtn2");
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_Contaemail::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_Contaemail::BitBtn1Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm_Contaemail::BitBtn6Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm_Contaemail::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_Contaemail::BitBtn2Click);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BitBtn4, BitBtn1, BitBtn6, BitBtn5, BitBtn2})
        botoes->addWidget(b);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(grade);
    raiz->addWidget(info);
    raiz->addLayout(botoes);
    resize(700, 470);

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { qv::mainwindow::AbrirAjuda(this); });
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &QDialog::close);

    // Comes last because it fills and disables widgets that must already exist.
    carregar();
}

// Covers a window that was never shown, as in a background send, where done() does not run.
TForm_Contaemail::~TForm_Contaemail()
{
    descartarEdicao();
}

// Only 1 enables the fields; any other value disables them.
void TForm_Contaemail::Ativa_campos(int ativo)
{
    for (QWidget *w : std::initializer_list<QWidget *>{db_smtp, db_pop3, db_login, db_senha, db_email, Db_enviadopor,
                                                       db_porta, DBCheckBox1})
        w->setEnabled(ativo == 1);
}

void TForm_Contaemail::carregar()
{
    auto &ds = m_dm.CDS_CONTAEM;
    try {
        if (!ds.isOpen())
            ds.open(m_dm.CONEX);
    } catch (const std::exception &) {
    }
    // Without an account each field is emptied, so nothing from a deleted row stays on screen.
    const auto c = lerConta(ds);
    db_smtp->setText(c ? c->smtp : QString());
    db_pop3->setText(c ? c->pop3 : QString());
    db_login->setText(c ? c->usuario : QString());
    db_email->setText(c ? c->email : QString());
    Db_enviadopor->setText(c ? c->enviadoPor : QString());
    db_porta->setText(c ? c->porta : QString());
    DBCheckBox1->setChecked(c && c->autentica == 1);
    // the stored password is never shown back: a fixed mask stands for it
    db_senha->setText(c && !c->senhaArmazenada.isEmpty() ? kMascara : QString());
    // Cleared after the fields are filled, so each load starts with the password counted as
    // untouched.
    m_senhaTocada = false;
    Ativa_campos(0);
    // The caption doubles as state: BitBtn4Click compares it with CRIAR, so both places must use
    // the same text.
    BitBtn4->setText(c ? QStringLiteral("Alterar") : QStringLiteral("CRIAR"));
    // Must run before the next line, because it enables BitBtn5 whether or not there is a row.
    botoesNavegando();
    BitBtn5->setEnabled(c.has_value()); // nothing to delete without a row
}

void TForm_Contaemail::botoesNavegando()
{
    BitBtn1->setEnabled(false);
    BitBtn6->setEnabled(false);
    BitBtn4->setEnabled(true);
    BitBtn5->setEnabled(true);
}

// Collects the fields as typed, without trimming. senhaDigitada stays unset while the mask is
// untouched, which means that the stored password is kept.
CamposConta TForm_Contaemail::campos() const
{
    CamposConta c;
    c.smtp = db_smtp->text();
    c.pop3 = db_pop3->text();
    c.usuario = db_login->text();
    c.email = db_email->text();
    c.enviadoPor = Db_enviadopor->text();
    c.porta = db_porta->text();
    c.autentica = DBCheckBox1->isChecked() ? 1 : 0;
    // The second test catches a field changed by code: when clear() empties it, no edit is
    // signalled, yet the text differs from the mask and is taken as an empty password.
    if (m_senhaTocada || db_senha->text() != kMascara)
        c.senhaDigitada = db_senha->text();
    return c;
}

void TForm_Contaemail::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        // Centres the window over its parent each time it is shown.
        move(p.center() - rect().center());
    }
}

// Starts editing: appends a row when the table is empty, otherwise edits the first one. If the
// dataset refuses, the window stays in browsing with its fields disabled.
void TForm_Contaemail::BitBtn4Click()
{
    const bool criar = BitBtn4->text() == QLatin1String("CRIAR");
    auto &ds = m_dm.CDS_CONTAEM;
    try {
        if (!ds.isOpen())
            ds.open(m_dm.CONEX);
        if (ds.isEmpty())
            ds.append();
        else {
            ds.first();
            ds.edit();
        }
    } catch (const std::exception &ex) {
        qv::Messages::error(QString::fromUtf8(ex.what()), this);
        return;
    }
    // Taken from the dataset rather than the caption; it later picks between the created and
    // changed messages.
    m_novo = ds.state() == qv::db::DatasetState::Insert;
    Ativa_campos(1);
    // Has to follow Ativa_campos(1), since a disabled field cannot take the focus.
    db_pop3->setFocus();
    BitBtn1->setEnabled(true);
    BitBtn6->setEnabled(true);
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
    DBCheckBox1->setChecked(false);
    if (criar)
        qv::Messages::info(kAgoraCriar, this);
}

// Checks the required fields, saves and returns to browsing. Port and sender name are not among
// the fields required here.
void TForm_Contaemail::BitBtn1Click()
{
    const CamposConta c = campos();
    // With an untouched mask senhaDigitada is unset and the mask itself is the text, so a stored
    // password counts as filled in.
    const bool senhaVazia = c.senhaDigitada ? c.senhaDigitada->isEmpty() : db_senha->text().isEmpty();
    if (c.pop3.trimmed().isEmpty() || c.smtp.trimmed().isEmpty() || c.usuario.trimmed().isEmpty() || senhaVazia
        || c.email.trimmed().isEmpty()) {
        qv::Messages::warning(kCamposVazios, this);
        db_pop3->setFocus();
        return;
    }
    QString erro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = salvarConta(m_dm, c, &erro);
    // Restored before any message box opens, so the operator does not answer it under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // stays in editing: the operator mends and saves again
        qv::Messages::error(kFalhaGravar + QLatin1Char(' ') + erro, this);
        return;
    }
    // m_novo has to be read before it is reset on the next line.
    qv::Messages::info(m_novo ? kContaCriada : kContaAlterada, this);
    m_novo = false;
    carregar();
}

void TForm_Contaemail::BitBtn6Click()
{
    auto &ds = m_dm.CDS_CONTAEM;
    // The open edit is cancelled first, then changes already posted to the dataset; carregar
    // afterwards shows the values that remain.
    if (ds.isEditing())
        ds.cancel();
    if (ds.changeCount() > 0)
        ds.cancelUpdates(); // a save that the database refused
    m_novo = false;
    carregar();
}

// Deletes the first row after confirmation. Any open edit is cancelled beforehand so that it does
// not mix with the deletion.
void TForm_Contaemail::BitBtn5Click()
{
    if (!qv::Messages::ask(QStringLiteral("Exclusão de Conta?"), this, true,
                           QStringLiteral("Deseja realmente excluir esta conta")))
        return;
    auto &ds = m_dm.CDS_CONTAEM;
    try {
        if (!ds.isOpen())
            ds.open(m_dm.CONEX);
        if (ds.isEditing())
            ds.cancel();
        if (!ds.isEmpty()) {
            ds.first();
            ds.deleteRecord();
            // The deletion reaches the database only here, inside a transaction.
            qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) { ds.applyUpdates(tr); });
        }
    } catch (const qv::db::DbError &e) {
        // Takes back the pending deletion in the dataset, so the account reappears when carregar
        // runs.
        ds.cancelUpdates();
        qv::Messages::error(kFalhaGravar + QLatin1Char(' ') + e.message(), this);
        carregar();
        return;
    }
    qv::Messages::info(kContaExcluida, this);
    carregar();
}

// Sends a test message with the values on screen, saved or not, so an account can be tried before
// it is stored.
void TForm_Contaemail::BitBtn2Click()
{
    const QString titulo = QStringLiteral("Teste de envio de e-mail");
    const QString rotulo = QStringLiteral("Informe um e-mail VÁLIDO: ");
    // When perguntarTexto is set, it supplies the address in place of the input dialog.
    const QString para = perguntarTexto ? perguntarTexto(titulo, rotulo)
                                        : QInputDialog::getText(this, titulo, rotulo, QLineEdit::Normal, QString());
    const CamposConta c = campos();
    std::optional<QString> senha;
    try {
        // Gets both the stored account and the typed fields, because the password on screen may be
        // only the mask.
        senha = senhaParaTeste(m_dm.CONEX, lerConta(m_dm.CDS_CONTAEM), c);
    } catch (const std::exception &ex) {
        qv::Messages::error(QString::fromUtf8(ex.what()), this);
        return;
    }
    if (!senha) {
        qv::Messages::warning(kDigiteSenha, this);
        // Only the password field is opened, even while browsing, so it can be typed for the test
        // without starting an edit. It must be enabled before it can take the focus.
        db_senha->setEnabled(true);
        db_senha->clear();
        db_senha->setFocus();
        return;
    }
    EnviarEmail(c.email, c.pop3, c.porta, c.smtp, c.usuario, *senha, DBCheckBox1->isChecked() ? QStringLiteral("1")
                                                                                          : QStringLiteral("0"),
                QString(), para, m_estado.EmpNomeFantasia, kAssuntoTeste, kCorpoTeste, QString());
}

// Wraps the free function of the same name with a wait cursor and a message box. The outcome is
// already shown when this returns, so callers only need the result.
ResultadoEnvio TForm_Contaemail::EnviarEmail(const QString &de, const QString &pop3, const QString &porta,
                                             const QString &smtp, const QString &usuario, const QString &senha,
                                             const QString &autentica, const QString &anexo, const QString &para,
                                             const QString &nomeRemetente, const QString &assunto,
                                             const QString &corpo, const QString &confirmacao)
{
    bool cursor = false;
    // The namespace prefix is needed: without it the name would resolve to this member.
    const ResultadoEnvio r = email::EnviarEmail(
        de, pop3, porta, smtp, usuario, senha, autentica, anexo, para, nomeRemetente, assunto, corpo, confirmacao,
        qv::mail::lerConfiguracaoEmail(), [&](const std::function<void()> &trabalho) {
            // The callback may run more than once, but Qt stacks override cursors; setting it a
            // single time lets the one restore below undo it. If no work is handed over, the
            // cursor is left alone.
            if (!cursor) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                cursor = true;
            }
            qv::mail::aguardarSemTravar(trabalho);
        });
    if (cursor)
        QApplication::restoreOverrideCursor();
    if (r.enviada())
        qv::Messages::info(r.mensagem, this);
    else
        qv::Messages::warning(r.mensagem, this);
    return r;
}

// Leaves the shared dataset without an open edit or unapplied changes, so the next user does not
// inherit them. Calling it again does nothing, which lets both done() and the destructor use it.
void TForm_Contaemail::descartarEdicao()
{
    auto &ds = m_dm.CDS_CONTAEM;
    if (ds.isEditing())
        ds.cancel();
    if (ds.isOpen() && ds.changeCount() > 0)
        ds.cancelUpdates();
}

// Accepting, rejecting and closing a visible dialog all pass through here, including Escape and
// the F2 shortcut.
void TForm_Contaemail::done(int r)
{
    descartarEdicao();
    QDialog::done(r);
}

void TForm_Contaemail::mousePressEvent(QMouseEvent *e)
{
    // Keeps the distance from the window's corner to the pointer. Pressing at (500,300) with the
    // frame at (400,250) stores (100,50); moving to (520,310) then puts the frame at (420,260).
    if (e->button() == Qt::LeftButton)
        m_arrasto = e->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(e);
}

void TForm_Contaemail::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - m_arrasto);
    QDialog::mouseMoveEvent(e);
}

// Enter walks from POP3 through SMTP, login, password and e-mail to the sender name, where the
// chain ends; from the port it goes to SMTP.
bool TForm_Contaemail::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QWidget *proximo = nullptr;
            if (o == db_pop3)
                proximo = db_smtp;
            else if (o == db_smtp)
                proximo = db_login;
            else if (o == db_login)
                proximo = db_senha;
            else if (o == db_senha)
                proximo = db_email;
            else if (o == db_email)
                proximo = Db_enviadopor;
            else if (o == db_porta)
                proximo = db_smtp;
            if (proximo) {
                proximo->setFocus();
                // Returning true consumes the key, so neither the field nor the dialog acts on
                // Enter as well.
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace qv::customers::email
