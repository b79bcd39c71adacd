#pragma once
// A data module on a fresh database, a certificate, an SMTP server (STARTTLS, LOGIN) and,
// when installed, a POP3 server, all on 127.0.0.1; config.ini trusts the certificate.
#include "qv/customers/email/contaemail.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mail/senha.h"
#include "qv/mail/servidoresteste.h"
#include "qv/settings/inifile.h"

#include <gtest/gtest.h>

#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qv::customers::email::teste {

inline const QString kUsuario = QStringLiteral("loja@teste.com.br");
inline const QString kSenha = QStringLiteral("s3nh@Forte");

inline qv::mail::CertificadoTeste &certificado()
{
    static qv::mail::CertificadoTeste c;
    return c;
}

class ComServidores : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificado().ok());
        qv::IniFile(t.home.path() + QStringLiteral("/config.ini"))
            .writeString(QStringLiteral("EMAIL"), QStringLiteral("CA_ARQUIVO"), certificado().ca());
        qv::mail::ServidorSmtpTeste::Opcoes o;
        o.usuario = kUsuario;
        o.senha = kSenha;
        o.recusar = recusar();
        smtp = std::make_unique<qv::mail::ServidorSmtpTeste>(o, certificado());
        ASSERT_TRUE(smtp->iniciar()) << smtp->erro().toStdString();
    }

    virtual QStringList recusar() const { return {}; }

    // POP3 only for the tests that need it (dovecot takes a moment to start)
    bool iniciarPop3()
    {
        if (!qv::mail::ServidorPop3Teste::disponivel())
            return false;
        pop = std::make_unique<qv::mail::ServidorPop3Teste>(kUsuario, kSenha, certificado());
        return pop->iniciar();
    }

    QString hostPop3() const { return QStringLiteral("127.0.0.1:%1").arg(pop->portaStls()); }

    // The account row straight into the database (senha as it will be stored).
    void gravarConta(const QString &senhaArmazenada, const QString &pop3 = QString(), int autentica = 1)
    {
        qv::db::runInTransaction(t.dm.CONEX, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("DELETE FROM REG_EMAIL"));
            qv::db::execute(tr,
                            QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, POP3_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, "
                                           "AUTENTICA, ENVIADOPOR, PORTA) VALUES ('127.0.0.1', :POP, :U, :S, "
                                           "'loja@teste.com.br', :A, 'Loja São João', :P)"),
                            {{QStringLiteral("POP"), pop3},
                             {QStringLiteral("U"), kUsuario},
                             {QStringLiteral("S"), senhaArmazenada},
                             {QStringLiteral("A"), autentica},
                             {QStringLiteral("P"), QString::number(smtp->porta())}});
        });
    }

    qv::datamodule::TestDataModule t;
    std::unique_ptr<qv::mail::ServidorSmtpTeste> smtp;
    std::unique_ptr<qv::mail::ServidorPop3Teste> pop;
};

} // namespace qv::customers::email::teste
