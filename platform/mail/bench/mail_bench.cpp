// Sending through a local SMTP server (python3-aiosmtpd with STARTTLS and LOGIN on
// 127.0.0.1): a mass send of 1,000 recipients on one connection, and one message with a
// 5 MB attachment. Run by hand: build-x/platform/mail/mail_bench
#include "qv/mail/servidoresteste.h"
#include "qv/mail/transporte.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv::mail;

namespace {

struct Ambiente
{
    CertificadoTeste cert;
    ServidorSmtpTeste smtp{ServidorSmtpTeste::Opcoes{}, cert};
    QTemporaryDir dir;
    QString anexo;
    bool ok = false;
    Ambiente()
    {
        ok = cert.ok() && smtp.iniciar();
        anexo = dir.filePath(QStringLiteral("catalogo.pdf"));
        QFile f(anexo);
        if (f.open(QIODevice::WriteOnly)) {
            QByteArray b(5 * 1024 * 1024, '\0');
            for (int i = 0; i < b.size(); ++i)
                b[i] = static_cast<char>((i * 7919) & 0xff);
            f.write(b);
        }
    }
    Conta conta() const
    {
        ServidorSmtpTeste::Opcoes o;
        Conta c;
        c.smtpHost = QStringLiteral("127.0.0.1");
        c.smtpPorta = smtp.porta();
        c.usuario = o.usuario;
        c.senha = o.senha;
        c.autenticar = true;
        c.caArquivo = cert.ca();
        c.timeoutConexaoMs = 2000;
        return c;
    }
};

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

Mensagem mensagem(int i)
{
    Mensagem m;
    m.deEndereco = QStringLiteral("loja@teste.com.br");
    m.deNome = QStringLiteral("Loja São João");
    m.para = QStringLiteral("cliente%1@exemplo.com.br").arg(i);
    m.assunto = QStringLiteral("Promoção de verão");
    m.corpo = QStringLiteral("Prezado cliente,\nConfira as ofertas desta semana.\n\n")
              + QString(68, QLatin1Char('_')) + QStringLiteral("\nEnviado via o Software Quorvel.");
    return m;
}

void BM_Massa1000Destinatarios(benchmark::State &st)
{
    auto &a = ambiente();
    if (!a.ok) {
        st.SkipWithError("servidor SMTP de teste não iniciou");
        return;
    }
    for (auto _ : st) {
        ClienteSmtp cli(a.conta());
        for (int i = 0; i < 1000; ++i)
            if (!cli.enviar(mensagem(i)).ok()) {
                st.SkipWithError("envio falhou");
                return;
            }
        st.counters["conexoes"] = static_cast<double>(cli.conexoesAbertas());
    }
}
BENCHMARK(BM_Massa1000Destinatarios)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Anexo5MB(benchmark::State &st)
{
    auto &a = ambiente();
    if (!a.ok) {
        st.SkipWithError("servidor SMTP de teste não iniciou");
        return;
    }
    for (auto _ : st) {
        ClienteSmtp cli(a.conta());
        Mensagem m = mensagem(0);
        m.anexo = a.anexo;
        if (!cli.enviar(m).ok())
            st.SkipWithError("envio falhou");
    }
}
BENCHMARK(BM_Anexo5MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
