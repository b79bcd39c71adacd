#pragma once
// One message through the shop's e-mail account (table REG_EMAIL), for windows of other
// subsystems: the quote window's "ENVIAR". The customers subsystem installs the real
// sender at start (it reads the account and recovers the password itself, so no
// password ever crosses this interface); until one is set nothing is sent.
//
//   qv::mainwindow::PedidoEmail p;
//   p.destinatario = "cliente@exemplo.com.br"; p.anexo = qv::dataPath("orcamento.htm"); ...
//   const auto r = qv::mainwindow::envioEmail().enviar(dm, p, this);
//
// The sender shows every outcome to the operator itself (success included, and
// kSemContaEmail when the shop has no account) and returns it, so the caller only goes
// on.
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

#include <QString>
#include <memory>

class QWidget;

namespace qv::datamodule { class TDM; }

namespace qv::mainwindow {

inline const QString kSemContaEmail = QStringLiteral(
    "Você não tem conta de E-mail definida no Sistema. Acesse o menu Manutenção/Conta de E-mail");

struct PedidoEmail
{
    QString destinatario;            // one address
    QString nomeRemetente;           // display name of the sender (the company's trade name)
    QString assunto;
    QString corpo;                   // plain text
    QString anexo;                   // path of a file to attach; empty: none
    bool confirmacaoLeitura = false; // ask for a read receipt to the account's address
};

enum class ResultadoEmail {
    Enviado,       // the server took the message
    SemConta,      // REG_EMAIL has no row
    Recusado,      // refused before any connection (an address that is not one)
    Falhou,        // connection, login or sending failed
    Indisponivel   // no sender installed in this program
};

class EnvioEmail
{
public:
    virtual ~EnvioEmail() = default;
    // Sends `pedido` through the first row of REG_EMAIL. The default, with no sender
    // installed, says so.
    virtual ResultadoEmail enviar(qv::datamodule::TDM &dm, const PedidoEmail &pedido, QWidget *parent)
    {
        (void)dm;
        (void)pedido;
        qv::Messages::info(kModuloIndisponivel, parent);
        return ResultadoEmail::Indisponivel;
    }
};

inline std::shared_ptr<EnvioEmail> &envioEmailInstalado()
{
    static std::shared_ptr<EnvioEmail> e = std::make_shared<EnvioEmail>();
    return e;
}

// The sender of the run (a do-nothing one until another is set).
inline EnvioEmail &envioEmail()
{
    return *envioEmailInstalado();
}

inline void definirEnvioEmail(std::shared_ptr<EnvioEmail> e)
{
    envioEmailInstalado() = e ? std::move(e) : std::make_shared<EnvioEmail>();
}

} // namespace qv::mainwindow
