#pragma once
// The e-mail windows and the sender of single messages for other windows.
#include "qv/mainwindow/envioemail.h"

namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::customers::email {

// One message through the account of REG_EMAIL, read at each call; the password is
// recovered here and never leaves.
class EnvioEmailConta : public qv::mainwindow::EnvioEmail
{
public:
    qv::mainwindow::ResultadoEmail enviar(qv::datamodule::TDM &dm, const qv::mainwindow::PedidoEmail &pedido,
                                          QWidget *parent) override;
};

// "TForm_Contaemail" and "TForm_email_massa" (extras "enderecos" and "linhas" preload the
// mass e-mail), and EnvioEmailConta as the program's sender.
void registrarJanelasEmail(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::email
