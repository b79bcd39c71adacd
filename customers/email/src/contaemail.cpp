/*
 * Reads the account row of REG_EMAIL, sends one message from given settings and saves edits to the
 * account. Both lerConta overloads fill their result through daLinha, from the dataset or from a
 * row selected in its own transaction. EnviarEmail goes in a fixed order: address checks, optional
 * POP3 login, number conversion, message assembly, SMTP. The first step that fails ends it with a
 * stage, a cause and the text to show. salvarConta puts passwords through protegerSenha, and
 * senhaParaTeste undoes that with recuperarSenha for a test send.
 */
#include "qv/customers/email/contaemail.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mail/senha.h"

#include <QFileInfo>

namespace qv::customers::email {

using qv::mail::Falha;
using Etapa = ResultadoEnvio::Etapa;

namespace {

const QString kDicaPop3 = QStringLiteral("- Confira os dados informados, eles precisam estar rigorosamente certos.");
const QString kDicaSmtp = QStringLiteral("- Confira os dados informados, eles precisam estar rigorosamente certo.");
const QString kDicaMontagem = QStringLiteral(
    "- Confira os dados informados, eles precisam estar rigorosamente corretos. Se persisti, Click no botão FECHAR "
    "para sair dessa tela e abra-a novamente.");

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The row's source is hidden behind `valor`, so both readers share one list of column names. A
// NULL or missing column gives an empty text, or 0 for AUTENTICA.
ContaEmail daLinha(const std::function<QVariant(const QString &)> &valor)
{
    ContaEmail c;
    c.smtp = texto(valor(QStringLiteral("SMTP_ID")));
    c.pop3 = texto(valor(QStringLiteral("POP3_ID")));
    c.usuario = texto(valor(QStringLiteral("USUARIO_ID")));
    // Copied as stored, so it must go through recuperarSenha before it is used as a login
    // password.
    c.senhaArmazenada = texto(valor(QStringLiteral("SENHA_ID")));
    c.email = texto(valor(QStringLiteral("NOME_EMAIL")));
    c.enviadoPor = texto(valor(QStringLiteral("ENVIADOPOR")));
    c.porta = texto(valor(QStringLiteral("PORTA")));
    c.autentica = valor(QStringLiteral("AUTENTICA")).toInt();
    return c;
}

ResultadoEnvio resultado(Etapa etapa, Falha falha, const QString &mensagem)
{
    ResultadoEnvio r;
    r.etapa = etapa;
    r.falha = falha;
    r.mensagem = mensagem;
    return r;
}

} // namespace

QString erroEmitido(const QString &texto, const QString &dica)
{
    return QStringLiteral("Erro emitido: ") + texto + QStringLiteral("\n\n") + dica;
}

std::optional<ContaEmail> lerConta(const qv::db::ClientDataset &ds)
{
    if (!ds.isOpen() || ds.isEmpty())
        return std::nullopt;
    // Row 0 is read by index, whatever the dataset's current row is.
    const int linha = 0;
    return daLinha([&](const QString &campo) {
        const int i = ds.fieldIndex(campo);
        return i < 0 ? QVariant() : ds.valueAt(linha, i);
    });
}

std::optional<ContaEmail> lerConta(qv::db::Connection &c)
{
    // Declared outside the lambda so that the row outlives the transaction.
    std::optional<QVariantMap> linha;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        linha = qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 * FROM REG_EMAIL"));
    });
    if (!linha)
        return std::nullopt;
    return daLinha([&](const QString &campo) { return linha->value(campo); });
}

// "pop.host:995" gives host "pop.host" and port 995. With "pop.host:abc", "pop.host:70000" or
// ":995" the whole text stays as the host and the port stays 0, which stands for no port given.
void definirPop3(qv::mail::Conta &conta, const QString &pop3)
{
    QString h = pop3.trimmed();
    conta.pop3Porta = 0;
    const qsizetype dois = h.lastIndexOf(QLatin1Char(':'));
    if (dois > 0) {
        bool ok = false;
        const int p = h.mid(dois + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            conta.pop3Porta = p;
            h = h.left(dois);
        }
    }
    conta.pop3Host = h;
}

// Spaces around the number are accepted, so " 587 " gives 587, while an empty text fails. The
// range is left to the caller, and `erro` is written only on failure.
std::optional<int> converterInteiro(const QString &t, QString *erro)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (ok)
        return n;
    if (erro)
        *erro = QStringLiteral("'%1' não é um valor inteiro válido").arg(t);
    return std::nullopt;
}

ResultadoEnvio EnviarEmail(const QString &de, const QString &pop3, const QString &porta, const QString &smtp,
                           const QString &usuario, const QString &senha, const QString &autentica,
                           const QString &anexo, const QString &para, const QString &nomeRemetente,
                           const QString &assunto, const QString &corpo, const QString &confirmacao,
                           const qv::mail::ConfiguracaoEmail &config, const Aguardar &aguardar)
{
    // The callbacks passed here write to local variables by reference, so `aguardar` must not
    // return before the call has finished. Without it the call runs directly and blocks the
    // caller.
    const auto esperar = [&](const std::function<void()> &f) {
        if (aguardar)
            aguardar(f);
        else
            f();
    };
    // 1. checks before any connection
    if (de.trimmed().isEmpty())
        return resultado(Etapa::Verificacao, Falha::Nenhuma, kRemetenteVazio);
    if (!qv::mail::enderecoValido(de.trimmed()))
        return resultado(Etapa::Verificacao, Falha::Nenhuma, kRemetenteInvalido);
    if (!qv::mail::enderecoValido(para.trimmed()))
        return resultado(Etapa::Verificacao, Falha::Nenhuma, kDestinoInvalido);

    qv::mail::Conta conta;
    conta.usuario = usuario;
    conta.senha = senha;
    conta.permitirSemTls = config.permitirSemTls;
    conta.caArquivo = config.caArquivo;
    definirPop3(conta, pop3);

    // 3. POP3 login when a POP3 server is given
    if (!conta.pop3Host.isEmpty()) {
        qv::mail::Resultado r;
        esperar([&] { r = qv::mail::loginPop3(conta); });
        if (!r.ok()) {
            // Two causes have a fixed text of their own; any other shows the transport's text
            // followed by the hint.
            if (r.falha == Falha::HostDesconhecido)
                return resultado(Etapa::Pop3, r.falha, kSemInternetPop3);
            if (r.falha == Falha::Autorizacao)
                return resultado(Etapa::Pop3, r.falha, kAutorizacao);
            return resultado(Etapa::Pop3, r.falha, erroEmitido(r.texto, kDicaPop3));
        }
    }

    // 4. SMTP connection: the port and the flag must be integers
    QString erro;
    // Converted only after the POP3 login, so with a wrong POP3 password and a bad port the
    // operator sees the password message first.
    const auto numPorta = converterInteiro(porta, &erro);
    if (!numPorta)
        return resultado(Etapa::ConexaoSmtp, Falha::Outra, erroEmitido(erro, kDicaSmtp));
    const auto flag = converterInteiro(autentica, &erro);
    if (!flag)
        return resultado(Etapa::ConexaoSmtp, Falha::Outra, erroEmitido(erro, kDicaSmtp));
    conta.smtpHost = smtp.trimmed();
    conta.smtpPorta = *numPorta;
    // Only the value 1 turns authentication on; "0" and "2" both leave it off.
    conta.autenticar = *flag == 1;
    // Texts such as "0" or "70000" convert without error and are stopped here.
    if (conta.smtpPorta <= 0 || conta.smtpPorta > 65535)
        return resultado(Etapa::ConexaoSmtp, Falha::Outra,
                         erroEmitido(QStringLiteral("Porta %1 fora do intervalo de 1 a 65535").arg(conta.smtpPorta),
                                     kDicaSmtp));

    // 5. the message, built afresh
    qv::mail::Mensagem m;
    m.deEndereco = de.trimmed();
    m.deNome = nomeRemetente;
    m.para = para.trimmed();
    m.assunto = assunto;
    m.corpo = corpo;
    m.anexo = anexo;
    m.confirmacaoLeitura = confirmacao == QLatin1String("S");
    // Leading blanks and letter case are ignored, so "  <HTML>" counts as HTML.
    m.html = corpo.trimmed().startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
    // Tested before connecting, so an unreadable file costs no SMTP session. The client can still
    // report Falha::Anexo later, which the switch below handles.
    if (!anexo.isEmpty() && !QFileInfo(anexo).isReadable())
        return resultado(Etapa::Montagem, Falha::Anexo,
                         erroEmitido(QStringLiteral("Não foi possível abrir o arquivo \"%1\"").arg(anexo), kDicaMontagem));

    // 6. connection, login and sending
    qv::mail::Resultado r;
    esperar([&] {
        qv::mail::ClienteSmtp cli(conta);
        r = cli.enviar(m);
    });
    if (r.ok())
        return resultado(Etapa::Enviada, Falha::Nenhuma, kEnviada);
    // One call covers connection, login and sending, so the stage is worked out from the cause.
    switch (r.falha) {
    case Falha::HostDesconhecido:
        return resultado(Etapa::ConexaoSmtp, r.falha, kSemInternetSmtp);
    case Falha::Conexao:
    case Falha::SemTls:
        return resultado(Etapa::ConexaoSmtp, r.falha, erroEmitido(r.texto, kDicaSmtp));
    case Falha::Anexo:
        return resultado(Etapa::Montagem, r.falha, erroEmitido(r.texto, kDicaMontagem));
    default:
        // the login runs with the first message: a refused login ends here too
        return resultado(Etapa::Envio, r.falha, kFalhaEnvio);
    }
}

bool salvarConta(qv::datamodule::TDM &dm, const CamposConta &campos, QString *erro)
{
    auto &ds = dm.CDS_CONTAEM;
    try {
        if (!ds.isOpen())
            ds.open(dm.CONEX);
        // Must come before the fields are read and set. A dataset already editing or inserting is
        // left as it is, which keeps a new row new.
        if (!ds.isEditing())
            ds.edit(); // an empty dataset begins a new row
        // the password: the typed one, or the stored one (protected now when an earlier
        // version kept it in clear)
        QString senha = texto(ds.value(QStringLiteral("SENHA_ID")));
        // An empty typed password still counts as typed and replaces the stored one; only nullopt
        // keeps it.
        if (campos.senhaDigitada)
            senha = qv::mail::protegerSenha(dm.CONEX, *campos.senhaDigitada);
        else if (!senha.isEmpty() && !qv::mail::senhaProtegida(senha))
            senha = qv::mail::protegerSenha(dm.CONEX, senha);
        ds.setValue(QStringLiteral("SMTP_ID"), campos.smtp);
        ds.setValue(QStringLiteral("POP3_ID"), campos.pop3);
        ds.setValue(QStringLiteral("USUARIO_ID"), campos.usuario);
        ds.setValue(QStringLiteral("SENHA_ID"), senha);
        ds.setValue(QStringLiteral("NOME_EMAIL"), campos.email);
        ds.setValue(QStringLiteral("ENVIADOPOR"), campos.enviadoPor);
        ds.setValue(QStringLiteral("PORTA"), campos.porta);
        ds.setValue(QStringLiteral("AUTENTICA"), campos.autentica);
        // Ends the edit of the row first, so that applyUpdates has a posted change to write.
        ds.post();
        qv::db::runInTransaction(dm.CONEX, [&](qv::db::Transaction &tr) { ds.applyUpdates(tr); });
        return true;
    } catch (const qv::db::DbError &e) {
        // DbError is caught ahead of std::exception so that its own message() is used.
        if (erro)
            *erro = e.message();
    } catch (const std::exception &e) {
        if (erro)
            *erro = QString::fromUtf8(e.what());
    }
    return false;
}

// Sender address, display name and the authentication flag are not compared, so changing them does
// not force retyping. The comparison is case-sensitive: "Smtp.host" against a stored "smtp.host"
// asks for the password again.
std::optional<QString> senhaParaTeste(qv::db::Connection &c, const std::optional<ContaEmail> &salva,
                                      const CamposConta &campos)
{
    if (campos.senhaDigitada)
        return *campos.senhaDigitada;
    // With no saved account the result is an empty password, not nullopt, so the caller is not
    // told to ask for one.
    if (!salva)
        return QString();
    // the stored password goes only to the servers and login it was saved for
    if (salva->smtp.trimmed() != campos.smtp.trimmed() || salva->pop3.trimmed() != campos.pop3.trimmed()
        || salva->porta.trimmed() != campos.porta.trimmed() || salva->usuario.trimmed() != campos.usuario.trimmed())
        return std::nullopt;
    return qv::mail::recuperarSenha(c, salva->senhaArmazenada);
}

} // namespace qv::customers::email
