#pragma once
// The sending of the day's pages (TForm1.Image7Click and EnviarDadosHtml) without a window:
// the recipients checked, the pages built afresh, a POP3 login, then SMTP through the
// shop's own sending account, every login and message inside TLS (the transport's policy,
// [EMAIL] of config.ini).
//
// The sending accounts are this installation's, in config.ini:
//   [TRANS_DADOS_CONTA]
//   SERVIDOR=mail.loja.com.br     host of both POP3 and SMTP
//   PORTA=587                     SMTP port (587 by default)
//   PORTA_POP3=0                  POP3 port (0: 110 with STLS, or 995 with TLS)
//   CONTAS=envio1@loja.com.br;envio2@loja.com.br   the accounts, also the senders
//   SENHA=QVP1:...                their password, protected by qv::mail::protegerSenha
// Nothing of it ships with the program.
#include "qv/maintenance/online/paginasdiarias.h"
#include "qv/mail/transporte.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::db { class Connection; }

namespace qv::maintenance::online {

// ---- texts ------------------------------------------------------------------------------
inline const QString kEmailVazio = QStringLiteral("Favor informar um E-mail válido na caixa de texto abaixo");
inline const QString kEmailInvalido = QStringLiteral("E-mail informado é inválido, confira a digitação do mesmo: ");
inline const QString kSemConta = QStringLiteral(
    "Nenhuma conta de envio está configurada nesta instalação ([TRANS_DADOS_CONTA] do config.ini).");
inline const QString kFalhaPop3 = QStringLiteral("Falha ao Conectar com o Servidor de Emails: Detalhes - ");
inline const QString kFalhaConexaoSmtp =
    QStringLiteral("Falha na conexão. Verifique se está conectado à internet.Detalhes do erro: ");
inline const QString kLimiteHora = QStringLiteral(
    "Esse email usado na Transmissão excedeu o Limite por hora compartilhado entre todos os Licenciados do QUORVEL "
    "no Brasil. Favor troque por outro email disponibilizado ou aguarde um período de 1h para reenviar!");
inline const QString kFalhaEnvio = QStringLiteral("Falha. DETALHES: ");
inline const QString kEnviados = QStringLiteral("Arquivos enviados com Sucesso!");
inline const QString kAssunto = QStringLiteral("Arquivos do dia");
inline const QString kRemetentePrefixo = QStringLiteral("Sistema Quorvel - ");
// the body: this, then the recipients' text
inline const QString kCorpo = QStringLiteral(
    "Em anexo, dados de movimentos do dia em formato HTML.\n\nEnviado pelo Sistema Quorvel 3.0 Plus de "
    "Automação. Caso precise entrar em contato com a empresa que enviou, não responda esse email, mas sim, entrar em "
    "contato pelo email da empresa: ");

// [TRANS_DADOS_CONTA] of config.ini.
struct ContaTransmissao
{
    QString servidor;
    int porta = 587;
    int portaPop3 = 0;
    QStringList contas;
    QString senhaArmazenada;
    static ContaTransmissao lerDaInstalacao();
};
// Stores the accounts' password protected (the installer's or the technician's step).
void gravarSenhaTransmissao(qv::db::Connection &c, const QString &senhaClara);

// The recipient text split at ";", each address trimmed, empty parts dropped.
QStringList destinatarios(const QString &texto);

struct PedidoEnvio
{
    QString enderecos;         // Ed_EndecoEmail as typed
    int conta = 0;             // the index chosen in cmb_email_enviar
    bool caixa = false, vendas = false, pagar = false, receber = false;
    QString empresa;           // LBL_EMPRESA (the sender's name)
    EmpresaPaginas empresaPaginas;
    QDateTime agora = QDateTime::currentDateTime();
};

struct ResultadoEnvio
{
    enum class Tipo { Enviado, Erro, Aviso };
    Tipo tipo = Tipo::Enviado;
    QString mensagem;
    QString titulo = QStringLiteral("QUORVEL");
    bool enviado() const { return tipo == Tipo::Enviado; }
};

// One message with the day's pages.
struct MensagemDiaria
{
    QString de, deNome;
    QStringList para;
    QString assunto, corpo;
    QStringList anexos;   // in order
};
// Sends `m` through `smtp` as one message to all its recipients, the pages attached in
// their order (the body alone when no page is ticked). A refused recipient or an unreadable
// page sends nothing.
qv::mail::Resultado enviarMensagemDiaria(qv::mail::ClienteSmtp &smtp, const MensagemDiaria &m);

// Runs blocking network calls; the window passes qv::mail::aguardarSemTravar.
using Aguardar = std::function<void(const std::function<void()> &)>;

// Image7Click: the address check, the folder, the pages (EnviarDadosHtml) and the sending.
ResultadoEnvio enviarPaginas(qv::db::Connection &c, const PedidoEnvio &p, const Aguardar &aguardar = {});

} // namespace qv::maintenance::online
