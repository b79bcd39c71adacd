#pragma once
// The mass e-mail without its window: the recipient searches, the checks of the list, the
// message body with its footer, the send loop and the hand-off to the desktop mail client.
#include "qv/customers/email/contaemail.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <optional>

namespace qv::customers::email {

inline const QString kSemCampo = QStringLiteral("Não foi especificado um Campo de Pesquisa");
inline const QString kMesmoMes = QStringLiteral("A pesquisa deverá ocorrer dentro do mesmo Mês");
inline const QString kSemConta = QStringLiteral(
    "Você precisa ter uma conta de e-mail devidade configurada. Click em CRIAR CONTA ou saia desta tela e na tela "
    "principal do programa vá em MANUTENÇÃO/CONTA DE E-MAIL");
inline const QString kSemDestino = QStringLiteral("Envio cancelado. Você deve informar o destino no campo PARA:");
inline const QString kEnviadas = QStringLiteral("Mensagen(s) enviada(s) com sucesso!");
inline const QString kAlgunsRecusados = QStringLiteral(
    "Alguns e-mail não puderam ser enviados por não serem reconhecidos pelo provedor: Veja lista baixo:");
inline const QString kFalhaConta = QStringLiteral(
    "Houve um problema na solicitação de dados das contas de e-mail. Cancele o processo e acesse o item "
    "Manutenção/Conta E-mail. Depois repita o proceso de envio.");
inline const QString kSemDestinatarioCliente = QStringLiteral(
    "Não foi especificado o destinatário do e-mail ,preencha o campo PARA:");
inline const QString kConteudoNoCliente = QStringLiteral("O Conteúdo e o Anexo deverão ser colocados no próprio Outlook.");
inline const QString kEmailInvalidoLista =
    QStringLiteral("Este e-mail não parecer ser um e-mail válido, confira a digitação do mesmo!");
inline const QString kSemResultado =
    QStringLiteral("Não existe Resultado de Pesquisa na Grade para assim selecionar o e-mail!");
inline const QString kSemEmailCadastrado = QStringLiteral("Cancelado. Esse cliente não possue e-mail cadastrado");
inline const QString kCcoVazio = QStringLiteral("Cancelado. E-mail não fôra informado");
inline const QString kDownloadPadrao = QStringLiteral("https://www.quorvel.com.br/download");

// Groups and the fields each offers ("Listar Todos" last).
QStringList gruposPesquisa();
QStringList camposDoGrupo(const QString &grupo);

struct Pesquisa
{
    QString sql;                  // identifiers from the tables above only; values are parameters
    QVariantMap parametros;
    QStringList campos;           // result columns: name, city, state or birth date, e-mail
    QStringList titulos;          // grid titles of the four columns
    QString campoEmail;           // E_MAIL_FOR, E_MAIL_CLI or E_MAIL_VDD
};

// The query of a search. `texto` for text fields ("begins with", any case); `de`/`ate`
// ("dd/mm") for "Data Nascimento". nullopt with the message to show in `erro`.
std::optional<Pesquisa> montarPesquisa(const QString &grupo, const QString &campo, const QString &texto,
                                       const QString &de, const QString &ate, QString *erro);

// An item the list takes ("@" and "." in it, nothing that breaks a header).
bool enderecoAceito(const QString &e);

// The first bad item of the list, as the message to show; empty when every item is good.
QString verificarLista(const QStringList &itens);

// The body of every message: the text, an empty line, 68 underscores and the advertising
// line with the download address.
QString corpoComRodape(const QString &texto, const QString &enderecoDownload);

// [LINKS] DOWNLOAD of config.ini (kDownloadPadrao when missing).
QString enderecoDownload();

struct ResultadoMassa
{
    int enviadas = 0;
    QStringList recusados;
    QString erro;         // the message of a failure that stopped the send (empty: none)
    bool parou() const { return !erro.isEmpty(); }
};

// Sends one message per address through `conta` (POP3 login first when it has a POP3
// server), one SMTP connection for the whole list, a connection time-out of 2,000 ms.
// `progresso(i)` runs after each item (i from 1); `cancelar` stops between items.
ResultadoMassa enviarMassa(const ContaEmail &conta, const QString &senhaClara, const QStringList &enderecos,
                           const QString &assunto, const QString &corpo, const QString &anexo,
                           const qv::mail::ConfiguracaoEmail &config,
                           const std::function<void(int)> &progresso = {}, std::atomic<bool> *cancelar = nullptr);

// "mailto:" with the addresses (";" between them) and the subject, percent-encoded.
QUrl urlMailto(const QStringList &enderecos, const QString &assunto);

} // namespace qv::customers::email
