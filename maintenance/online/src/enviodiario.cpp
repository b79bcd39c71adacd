#include "qv/maintenance/online/enviodiario.h"

#include "qv/datahome.h"
#include "qv/mail/senha.h"
#include "qv/settings/inifile.h"

#include <QApplication>

namespace qv::maintenance::online {

namespace {

const QString kSecaoConta = QStringLiteral("TRANS_DADOS_CONTA");

qv::IniFile configIni()
{
    return qv::IniFile(qv::dataPath(QStringLiteral("config.ini")));
}

bool falhaDeConexao(qv::mail::Falha f)
{
    using F = qv::mail::Falha;
    return f == F::HostDesconhecido || f == F::Conexao || f == F::SemTls || f == F::Autorizacao;
}

ResultadoEnvio erro(const QString &texto)
{
    return {ResultadoEnvio::Tipo::Erro, texto};
}

} // namespace

ContaTransmissao ContaTransmissao::lerDaInstalacao()
{
    const qv::IniFile ini = configIni();
    ContaTransmissao c;
    c.servidor = ini.readString(kSecaoConta, QStringLiteral("SERVIDOR")).trimmed();
    c.porta = ini.readInteger(kSecaoConta, QStringLiteral("PORTA"), 587);
    c.portaPop3 = ini.readInteger(kSecaoConta, QStringLiteral("PORTA_POP3"), 0);
    c.contas = destinatarios(ini.readString(kSecaoConta, QStringLiteral("CONTAS"))); // "a;b;c", as the addresses
    c.senhaArmazenada = ini.readString(kSecaoConta, QStringLiteral("SENHA"));
    return c;
}

void gravarSenhaTransmissao(qv::db::Connection &c, const QString &senhaClara)
{
    configIni().writeString(kSecaoConta, QStringLiteral("SENHA"), qv::mail::protegerSenha(c, senhaClara));
}

QStringList destinatarios(const QString &texto)
{
    QStringList lista;
    for (const QString &parte : texto.split(QLatin1Char(';')))
        if (!parte.trimmed().isEmpty())
            lista << parte.trimmed();
    return lista;
}

qv::mail::Resultado enviarMensagemDiaria(qv::mail::ClienteSmtp &smtp, const MensagemDiaria &m)
{
    qv::mail::Mensagem msg;
    msg.deEndereco = m.de;
    msg.deNome = m.deNome;
    msg.assunto = m.assunto;
    msg.corpo = m.corpo;
    msg.para = m.para.value(0);
    msg.paraMais = m.para.mid(1);
    msg.anexosMais = m.anexos;
    return smtp.enviar(msg);
}

ResultadoEnvio enviarPaginas(qv::db::Connection &c, const PedidoEnvio &p, const Aguardar &aguardar)
{
    const auto esperar = [&aguardar](const std::function<void()> &f) {
        if (aguardar)
            aguardar(f);
        else
            f();
    };
    if (p.enderecos.trimmed().isEmpty())
        return erro(kEmailVazio);
    const QStringList para = destinatarios(p.enderecos);
    if (para.isEmpty())
        return erro(kEmailVazio);
    for (const QString &e : para)
        if (!qv::mail::enderecoValido(e))
            return erro(kEmailInvalido + e);
    const ContaTransmissao conta = ContaTransmissao::lerDaInstalacao();
    if (conta.servidor.isEmpty() || p.conta < 0 || p.conta >= conta.contas.size())
        return erro(kSemConta);

    QString detalhe;
    const QString pasta = pastaPaginas(&detalhe);
    if (pasta.isEmpty())
        return erro(kFalhaCriarPasta + detalhe);

    // EnviarDadosHtml: the four pages afresh, or nothing is sent
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor { ~Cursor() { QApplication::restoreOverrideCursor(); } } cursor;
    PaginasDiarias paginas(c, pasta, p.empresaPaginas, p.agora);
    const QString falhaPaginas = paginas.gerarTodas();
    if (!falhaPaginas.isEmpty())
        return erro(kFalhaPaginas + QLatin1Char(' ') + falhaPaginas);

    const qv::mail::ConfiguracaoEmail cfg = qv::mail::lerConfiguracaoEmail();
    qv::mail::Conta mc;
    mc.smtpHost = conta.servidor;
    mc.smtpPorta = conta.porta;
    mc.pop3Host = conta.servidor;
    mc.pop3Porta = conta.portaPop3;
    mc.usuario = conta.contas[p.conta];
    mc.senha = qv::mail::recuperarSenha(c, conta.senhaArmazenada);
    mc.autenticar = true;
    mc.permitirSemTls = cfg.permitirSemTls;
    mc.caArquivo = cfg.caArquivo;
    // a password typed in clear into the file is protected at its first use
    if (!conta.senhaArmazenada.isEmpty() && !qv::mail::senhaProtegida(conta.senhaArmazenada))
        gravarSenhaTransmissao(c, mc.senha);

    qv::mail::Resultado r;
    esperar([&] { r = qv::mail::loginPop3(mc); });
    if (!r.ok())
        return erro(kFalhaPop3 + r.texto);

    MensagemDiaria m;
    m.de = mc.usuario;
    m.deNome = kRemetentePrefixo + p.empresa;
    m.para = para;
    m.assunto = kAssunto;
    m.corpo = kCorpo + p.enderecos;
    const bool marcadas[] = {p.caixa, p.vendas, p.pagar, p.receber};
    const QStringList nomes = PaginasDiarias::paginas();
    for (int i = 0; i < nomes.size(); ++i)
        if (marcadas[i])
            m.anexos << paginas.arquivo(nomes[i]);

    qv::mail::ClienteSmtp smtp(mc);
    esperar([&] { r = enviarMensagemDiaria(smtp, m); });
    esperar([&] { smtp.fechar(); });
    if (r.ok())
        return {ResultadoEnvio::Tipo::Enviado, kEnviados};
    if (r.texto.contains(QLatin1String("The limit on")))
        return {ResultadoEnvio::Tipo::Aviso, kLimiteHora, QStringLiteral("Quorvel")};
    if (falhaDeConexao(r.falha))
        return erro(kFalhaConexaoSmtp + r.texto);
    return erro(kFalhaEnvio + r.texto);
}

} // namespace qv::maintenance::online
