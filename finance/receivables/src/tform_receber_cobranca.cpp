// TForm_receber: the collection notices by e-mail. CollectionNotice builds the recipients and
// the body; the mass e-mail window (subject, sender, account and sending are its own)
// receives them through the program's registry.
#include "qv/finance/receivables/tform_receber.h"

#include "qv/datahome.h"
#include "qv/finance/receivables/collectionnotice.h"
#include "qv/messages.h"

#include <QLineEdit>

namespace qv::finance::receivables {

QTime TForm_receber::agora() const
{
    return m_ctx.hora.isValid() ? m_ctx.hora : QTime::currentTime();
}

namespace {

std::optional<QStringList> modelo(const QString &arquivo)
{
    return CollectionNotice::lerModelo(arquivo.isEmpty() ? qv::dataPath(kArquivoAvisoCobranca) : arquivo);
}

} // namespace

void TForm_receber::enviarAviso(const QStringList &enderecos, const QStringList &linhas)
{
    abrirOutra(QStringLiteral("TForm_email_massa"), QStringLiteral("AvisoCobranca"),
               {{QStringLiteral("enderecos"), enderecos}, {QStringLiteral("linhas"), linhas}});
}

void TForm_receber::EnviaravisodeCobranaviaemail1Click()
{
    Messages::plain(kMsgAvisoCliente, this);
    if (m_email.trimmed().isEmpty()) {
        Messages::plain(kMsgSemEmail, this);
        Edit1->setFocus();
        return;
    }
    const QStringList corpo =
        CollectionNotice::corpo(modelo(m_ctx.modeloAviso), agora(), CollectionNotice::parcelasAtrasadas(m_lista, hoje()));
    enviarAviso({m_email.trimmed()}, corpo);
}

void TForm_receber::EnviaravisodeCobranaviaemail2Click()
{
    if (!m_geral.isOpen() || m_geral.isEmpty())
        return;
    Messages::plain(kMsgAvisoCliente, this);
    // an empty address is refused as on page 0: the mass e-mail would have nobody to send to
    const QString email = m_geral.value(QStringLiteral("E_MAIL_CLI")).toString().trimmed();
    if (email.isEmpty()) {
        Messages::plain(kMsgSemEmail, this);
        return;
    }
    const qint64 cliente = m_geral.value(QStringLiteral("CODCLI_REC")).toLongLong();
    const QStringList corpo = CollectionNotice::corpo(modelo(m_ctx.modeloAviso), agora(),
                                                      CollectionNotice::parcelasAtrasadas(m_geral, hoje(), cliente));
    enviarAviso({email}, corpo);
}

void TForm_receber::EnviaravisodeCobranaviaemail3Click()
{
    Messages::plain(kMsgAvisoTodos, this);
    enviarAviso(CollectionNotice::destinatarios(m_geral, hoje()),
                CollectionNotice::corpoParaTodos(modelo(m_ctx.modeloAviso), agora()));
}

} // namespace qv::finance::receivables
