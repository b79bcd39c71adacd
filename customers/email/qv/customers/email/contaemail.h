#pragma once
// The shop's e-mail account (the first row of REG_EMAIL through TDM::CDS_CONTAEM) and the
// sending of one message through it: what the account window, the mass e-mail and the
// quote window decide, without a window.
#include "qv/mail/transporte.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; class ClientDataset; }

namespace qv::customers::email {

// ---- texts ------------------------------------------------------------------------------
inline const QString kEnviada = QStringLiteral("Mensagem enviada com Sucesso!");
inline const QString kRemetenteVazio = QStringLiteral("Envio cancelado. E-mail não fôra informado");
inline const QString kRemetenteInvalido =
    QStringLiteral("Este e-mail não parece ser um e-mail válido, confira a digitação do mesmo!");
inline const QString kDestinoInvalido =
    QStringLiteral("E-mail informado é inválido, confira a digitação do mesmo!");
inline const QString kAutorizacao =
    QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estão incorretos.");
inline const QString kSemInternetPop3 =
    QStringLiteral("Falha na conexão - Possivelmente você não está conectado a Internet.Conecte-se antes.");
inline const QString kSemInternetSmtp =
    QStringLiteral("Falha na conexão - Possivelmente você não está conectado a Internet. Conecte-se antes.");
inline const QString kFalhaEnvio = QStringLiteral(
    "Falha. Se persisti, saia dessa tela e volte novamente para repeti esta operação");
inline const QString kCamposVazios = QStringLiteral("Existe campos sem preencher. Confira!");
inline const QString kContaCriada = QStringLiteral("Conta criada com sucesso!");
inline const QString kContaAlterada = QStringLiteral("Conta alterada com sucesso!");
inline const QString kContaExcluida = QStringLiteral("Conta Excluída com Sucesso!");
inline const QString kFalhaGravar = QStringLiteral("Falha ao gravar a conta de e-mail. DETALHE:");
inline const QString kDigiteSenha = QStringLiteral("Digite a senha para testar com outro servidor.");
inline const QString kAgoraCriar = QStringLiteral(
    "Agora você poderá criar sua Conta de E-mail, necessário para enviar e-mails pelo QUORVEL");
inline const QString kAssuntoTeste = QStringLiteral("Testando envio de mensagem pelo Quorvel");
inline const QString kCorpoTeste = QStringLiteral(
    "Essa mensagem é um teste de envio de e-mails pelo Quorvel. Se ela foi recebida corretamente, então está tudo "
    "pronto!");

// "Erro emitido: " + text + two line breaks + the hint.
QString erroEmitido(const QString &texto, const QString &dica);

// ---- the account row --------------------------------------------------------------------
struct ContaEmail
{
    QString smtp, pop3, usuario;
    QString senhaArmazenada;  // SENHA_ID as stored (protected, or clear from an earlier version)
    QString email, enviadoPor, porta;
    int autentica = 0;
};

// The first row of `ds` (REG_EMAIL); nullopt when it has none or is closed.
std::optional<ContaEmail> lerConta(const qv::db::ClientDataset &ds);
// The first row of REG_EMAIL read straight from the database.
std::optional<ContaEmail> lerConta(qv::db::Connection &c);

// "host" or "host:port" of the POP3 box into the transport's account.
void definirPop3(qv::mail::Conta &conta, const QString &pop3);

// ---- EnviarEmail ------------------------------------------------------------------------
struct ResultadoEnvio
{
    enum class Etapa { Enviada, Verificacao, Pop3, ConexaoSmtp, Montagem, Envio };
    Etapa etapa = Etapa::Enviada;
    qv::mail::Falha falha = qv::mail::Falha::Nenhuma;
    QString mensagem;   // what the operator is shown
    bool enviada() const { return etapa == Etapa::Enviada; }
};

// Runs blocking network calls; the windows pass qv::mail::aguardarSemTravar.
using Aguardar = std::function<void(const std::function<void()> &)>;

// One message, the thirteen arguments in their order; the outcome and its text come back.
// `config` is [EMAIL] of config.ini.
ResultadoEnvio EnviarEmail(const QString &de, const QString &pop3, const QString &porta, const QString &smtp,
                           const QString &usuario, const QString &senha, const QString &autentica,
                           const QString &anexo, const QString &para, const QString &nomeRemetente,
                           const QString &assunto, const QString &corpo, const QString &confirmacao,
                           const qv::mail::ConfiguracaoEmail &config, const Aguardar &aguardar = {});

// Port text to a number, or the conversion failure's text.
std::optional<int> converterInteiro(const QString &texto, QString *erro);

// ---- saving the account -----------------------------------------------------------------
struct CamposConta
{
    QString smtp, pop3, usuario, email, enviadoPor, porta;
    int autentica = 0;
    std::optional<QString> senhaDigitada;   // nullopt: the box was not touched
};

// Posts the edited fields into the current row of CDS_CONTAEM (a new row when the dataset
// is in Insert) with the password protected, and applies it in one transaction. On failure
// the row stays in editing and the database's text comes back in `erro`.
bool salvarConta(qv::datamodule::TDM &dm, const CamposConta &campos, QString *erro);

// The password a test send may use: the typed one, or the stored one when host, port and
// login are the stored ones. nullopt: it must be typed (kDigiteSenha).
std::optional<QString> senhaParaTeste(qv::db::Connection &c, const std::optional<ContaEmail> &salva,
                                      const CamposConta &campos);

} // namespace qv::customers::email
