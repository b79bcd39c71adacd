/*
 * Connects the e-mail windows to the main window. It registers a creator for each window under its
 * class name and installs the service that sends a single message with the stored account. That
 * service reads the account, recovers its password and passes both to an account window that is
 * never shown, then translates the result for the caller.
 */
#include "qv/customers/email/registro.h"

#include "qv/customers/email/tform_contaemail.h"
#include "qv/customers/email/tform_email_massa.h"
#include "qv/datamodule/tdm.h"
#include "qv/mail/senha.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

namespace qv::customers::email {

using qv::mainwindow::ResultadoEmail;

ResultadoEmail EnvioEmailConta::enviar(qv::datamodule::TDM &dm, const qv::mainwindow::PedidoEmail &p,
                                       QWidget *parent)
{
    std::optional<ContaEmail> c;
    QString senha;
    try {
        // An account that cannot be read and a password that cannot be recovered both end as
        // Falhou; a missing account is told apart below as SemConta.
        c = lerConta(dm.CONEX);
        if (c)
            senha = qv::mail::recuperarSenha(dm.CONEX, c->senhaArmazenada);
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return ResultadoEmail::Falhou;
    }
    if (!c) {
        qv::Messages::warning(qv::mainwindow::kSemContaEmail, parent);
        return ResultadoEmail::SemConta;
    }
    // the account window, not shown, does the send and shows its outcome
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado(sessao);
    // The window's fields are not used for the send: each value below comes from c, senha or p.
    // Its destructor drops pending edits on the shared account dataset.
    TForm_Contaemail janela(dm, estado, parent);
    const ResultadoEnvio r = janela.EnviarEmail(c->email, c->pop3, c->porta, c->smtp, c->usuario, senha,
                                                QString::number(c->autentica), p.anexo, p.destinatario,
                                                p.nomeRemetente, p.assunto, p.corpo,
                                                p.confirmacaoLeitura ? QStringLiteral("S") : QStringLiteral("N"));
    if (r.enviada())
        return ResultadoEmail::Enviado;
    // Verificacao is reported as Recusado; a failure at any other stage counts as Falhou.
    return r.etapa == ResultadoEnvio::Etapa::Verificacao ? ResultadoEmail::Recusado : ResultadoEmail::Falhou;
}

void registrarJanelasEmail(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_Contaemail"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_Contaemail w(c.dm, c.estado, c.pai);
        w.exec();
    });
    r.registrar(QStringLiteral("TForm_email_massa"), [](qv::mainwindow::ContextoJanela &c) {
        TForm_email_massa w(c.dm, c.estado, c.pai);
        // The lists must be filled in before exec, which returns only once the window closes.
        w.preencher(c.extras.value(QStringLiteral("enderecos")).toStringList(),
                    c.extras.value(QStringLiteral("linhas")).toStringList());
        w.exec();
    });
    qv::mainwindow::definirEnvioEmail(std::make_shared<EnvioEmailConta>());
}

} // namespace qv::customers::email
