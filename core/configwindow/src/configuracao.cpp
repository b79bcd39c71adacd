/*
 * Turns config.ini into the values the window shows, and checks and writes back what the operator
 * changed. A save validates first, writes through ConfigIni, then brings the main window's fields
 * up to date where the context supplies them, and ends with a message. Database settings for a
 * client are written only after a test connection succeeds. The outcome of the last test is kept
 * in a member, and the closing check uses it to decide whether the program may go on.
 */
#include "qv/configwindow/configuracao.h"

#include "qv/db/error.h"
#include "qv/messages.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qv::configwindow {

using qv::Messages;
namespace cfgns = qv::config;

// These texts are stored values as well as labels: ler() looks the saved type up here, and
// salvarComprovantes compares with "BOBINA" and "Nenhum" literally. Rewording an item makes files
// that hold the old text read as "Nenhum".
QStringList tiposComprovante()
{
    return {QStringLiteral("BOBINA"), QStringLiteral("PAPEL A5"), QStringLiteral("PAPEL A4"),
            QStringLiteral("Formulário Carta"), QStringLiteral("Formulário Razão"), QStringLiteral("Nenhum")};
}

// The position in this list is the number kept in ModoImpressao, 0 to 2. Reordering it changes
// what saved files mean, and a further item needs the range check in ler() widened.
QStringList qualidades()
{
    return {QStringLiteral("Rascunho"), QStringLiteral("Normal"), QStringLiteral("Formatado")};
}

// Also the set of accepted values: ler() replaces a stored size that is not listed here, such as
// "12", with the creation value.
QStringList tamanhosFonte()
{
    return {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
}

QStringList vias()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
}

namespace {

QString naoVazio(const QString &texto, const QString &padrao)
{
    return texto.isEmpty() ? padrao : texto;
}

// Spaces around the number are ignored. Empty text, "abc", "2,5" and numbers too large for an int
// all give false.
bool inteiro(const QString &texto)
{
    bool ok = false;
    texto.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The ConfigIni is kept by reference and must outlive this object. The context is taken over, but
// the pointers inside it still refer to the caller's fields.
ConfiguracaoSistema::ConfiguracaoSistema(cfgns::ConfigIni &ini, ContextoConfiguracao ctx)
    : m_ini(ini), m_ctx(std::move(ctx))
{
}

ConfiguracaoSistema::~ConfiguracaoSistema() = default;

// Reads raw texts so that the window can show them, then replaces those its lists and number
// fields could not hold. The replacements exist only in the result until the operator saves.
TelaConfiguracao ConfiguracaoSistema::ler()
{
    using namespace cfgns;
    const IniFile &f = m_ini.arquivo();
    TelaConfiguracao t;

    const ConfigBanco b = m_ini.lerBanco();
    if (b.TipoSys == QLatin1String("1")) {
        t.banco.modo = ModoBanco::Servidor;
        // Only the fields of the chosen mode are filled; those of the other mode stay empty.
        t.banco.caminhoMaquina = b.CaminhoBdMaq;
    } else {
        // any other value, also empty: client
        t.banco.modo = ModoBanco::Cliente;
        t.banco.caminhoServidor = b.CaminhoBdServ;
        t.banco.servidor = b.Servidor;
    }

    // Strict text comparison: a missing key, "0" or "True" all count as off. The two invoice
    // switches below go through readBool instead.
    auto um = [&](const QString &sec, const QString &key) { return f.readString(sec, key) == QLatin1String("1"); };
    TelaExtras &e = t.extras;
    e.avisoApagar = um(secao::EXTRA, chave::AVISO_APAGAR);
    // an empty choice reads as "A PRAZO", as every other reader takes it
    e.tipoVCartao = naoVazio(f.readString(secao::EXTRA, chave::TIPOVCARTAO), kAPrazo);
    e.tipoVCheque = naoVazio(f.readString(secao::EXTRA, chave::TIPOVCHEQUE), kAPrazo);
    e.vendedor = f.readInteger(secao::EXTRA, chave::VD, 0) == 1;
    e.estoqueZero = f.readInteger(secao::EXTRA, chave::EST_ZERO, 0) == 1;
    const QString avap = f.readString(secao::EXTRA, chave::VD_PESQAVAP);
    // An empty value means the quick sale price is off, and the main window's field is then left
    // alone. "AV" selects the cash price; other text selects "A Prazo".
    if (!avap.isEmpty()) {
        e.precoVendaRapida = true;
        e.precoAPrazo = avap != QLatin1String("AV");
        if (m_ctx.cfg)
            m_ctx.cfg->CfgVdPesqAvAp = avap;
    }
    e.controleVencimento = um(secao::EXTRA, chave::USAR_VENC);
    e.idClienteSempre = um(secao::EXTRAII, chave::ID_CLIENTE);
    e.cartaoEmCaixa = um(secao::EXTRAII, chave::CARTAO_EM_CX);
    e.enderecoEntrega = um(secao::EXTRAII, chave::end_entrega_sempre);
    e.monitora = um(secao::EXTRAII, chave::MON);
    e.preVendaConsig = um(secao::EXTRAII, chave::PRE_CONSIG);
    e.emissaoNF = f.readBool(secao::EXTRAII, chave::EMITIR_NF, false);
    e.gerarNFPos = f.readBool(secao::EXTRAII, chave::GERAR_NFPOS, false);

    t.comprovantes = m_ini.lerComprovantes();
    // The margins, the font size and the copies are always saved as numbers: a missing or
    // garbled one shows (and is saved back as) the value a new file starts with.
    const ConfigComprovantes novo;
    ConfigComprovantes &c = t.comprovantes;
    if (!inteiro(c.LimiteEsq))
        c.LimiteEsq = novo.LimiteEsq;
    if (!inteiro(c.LimiteSup))
        c.LimiteSup = novo.LimiteSup;
    // Membership is tested rather than being a number, because the value has to match an item of
    // the list.
    if (!tamanhosFonte().contains(c.TamFonte))
        c.TamFonte = novo.TamFonte;
    if (!vias().contains(c.ImpriVias))
        c.ImpriVias = novo.ImpriVias;
    // An unknown or missing type would match no item, so it is shown as printing nothing.
    if (!tiposComprovante().contains(t.comprovantes.TipoPapel))
        t.comprovantes.TipoPapel = QStringLiteral("Nenhum");
    // Outside 0 to 2 there is no quality to select; a stored 5, for example, becomes 1, "Normal".
    if (t.comprovantes.ModoImpressao < 0 || t.comprovantes.ModoImpressao > 2)
        t.comprovantes.ModoImpressao = 1;

    // The order is receipts, booklets, reports, PDF, and salvarImpressoras relies on the same
    // indexes.
    t.impressoras = {f.readString(secao::IMPRESSORA, chave::COMPROVANTE), f.readString(secao::IMPRESSORA, chave::CARNE),
                     f.readString(secao::IMPRESSORA, chave::RELATORIO), f.readString(secao::IMPRESSORA, chave::PDF)};
    return t;
}

// ---- database -------------------------------------------------------------------------

bool ConfiguracaoSistema::nomeBancoValido(const QString &caminho)
{
    // Looks at the text alone, ignoring case, so "/dados/controle.fdb" passes whether or not the
    // file exists.
    return caminho.toUpper().contains(QLatin1String("CONTROLE.FDB"));
}

QString ConfiguracaoSistema::textoConexao(ModoBanco modo, const TelaBanco &tela)
{
    // Servidor means the database is on this machine, so the path stands alone. Otherwise "srv"
    // and "/dados/CONTROLE.FDB" become "srv:/dados/CONTROLE.FDB".
    if (modo == ModoBanco::Servidor)
        return tela.caminhoMaquina.trimmed();
    return tela.servidor.trimmed() + QLatin1Char(':') + tela.caminhoServidor.trimmed();
}

// Reports failure in the result instead of throwing database or standard exceptions. A successful
// connection stays open, which testeConectado() shows, until the next attempt closes it.
ResultadoTeste ConfiguracaoSistema::conectar(const QString &database)
{
    ResultadoTeste r;
    m_teste.close();
    // The screen holds only paths, so user and password come from what config.ini has at this
    // moment.
    const cfgns::ConfigBanco login = m_ini.lerBanco();
    qv::db::ConnectionParams p;
    p.database = database;
    p.user = login.UsuarioBd;
    p.password = login.SenhaBd;
    try {
        m_teste.open(p);
        r.conectou = m_teste.isOpen();
    } catch (const qv::db::DbError &e) {
        // This handler stands first so that the database's own text is used rather than the
        // general what().
        r.erro = e.message();
    } catch (const std::exception &e) {
        r.erro = QString::fromLocal8Bit(e.what());
    }
    // The callers append this text to their message, so a failure must not leave it empty.
    if (!r.conectou && r.erro.isEmpty())
        r.erro = QStringLiteral("a conexão não foi aberta");
    return r;
}

// Shows the warning itself, so callers just return when it gives false.
bool ConfiguracaoSistema::testarNomeBanco(const QString &caminho, QWidget *parent)
{
    if (nomeBancoValido(caminho))
        return true;
    Messages::warning(msg::NomeBanco, parent);
    return false;
}

// Order matters: name check, connection, then writing. A failure at either of the first two steps
// leaves config.ini and the registry value as they were.
bool ConfiguracaoSistema::testarServidor(const TelaBanco &tela, QWidget *parent)
{
    // Cleared before the name check, so a path refused for its name does not count as a failed
    // connection.
    m_testeFalhou = false;
    if (!testarNomeBanco(tela.caminhoServidor, parent))
        return false;
    // The mode is fixed here and not taken from the screen, because this test always concerns the
    // server path.
    const ResultadoTeste r = conectar(textoConexao(ModoBanco::Cliente, tela));
    if (!r.conectou) {
        m_testeFalhou = true;
        Messages::error(msg::FalhaTeste + QLatin1Char(' ') + r.erro, parent);
        return false;
    }
    m_ini.gravarBancoCliente(tela.servidor.trimmed(), tela.caminhoServidor.trimmed());
    // Records in the registry value that this machine is not the server; testarLocal and a local
    // save store the opposite.
    cfgns::registro::gravarSvdor(false);
    Messages::info(msg::TesteServidorOk, parent);
    return true;
}

// Same sequence as testarServidor for the path on this machine, and it sets or clears the same
// flag, so the later of the two tests decides its value.
bool ConfiguracaoSistema::testarLocal(const TelaBanco &tela, QWidget *parent)
{
    m_testeFalhou = false;
    if (!testarNomeBanco(tela.caminhoMaquina, parent))
        return false;
    const ResultadoTeste r = conectar(textoConexao(ModoBanco::Servidor, tela));
    if (!r.conectou) {
        m_testeFalhou = true;
        Messages::error(msg::FalhaTeste + QLatin1Char(' ') + r.erro, parent);
        return false;
    }
    // The success message says the database is configured: so it is.
    m_ini.gravarBancoLocal(tela.caminhoMaquina.trimmed());
    cfgns::registro::gravarSvdor(true);
    Messages::info(msg::TesteLocalOk, parent);
    return true;
}

// The two modes are checked differently: a local path must be an existing file and no connection
// is opened, while a client path belongs to another machine and is proved by connecting.
bool ConfiguracaoSistema::salvarBanco(const TelaBanco &tela, QWidget *parent)
{
    switch (tela.modo) {
    case ModoBanco::Nenhum:
        Messages::warning(msg::InformeOpcao, parent);
        return false;
    case ModoBanco::Servidor: {
        const QString caminho = tela.caminhoMaquina.trimmed();
        // isFile() also refuses a folder, so giving just the directory of the database is not
        // enough.
        if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) {
            Messages::warning(msg::BancoNaoIdentificadoServidor, parent);
            return false;
        }
        m_ini.gravarBancoLocal(caminho);
        cfgns::registro::gravarSvdor(true);
        Messages::info(msg::SalvaComSucesso, parent);
        return true;
    }
    case ModoBanco::Cliente:
        // testarServidor shows its own message for the cause, so the operator sees two in a row on
        // failure, and also two on success.
        if (!testarServidor(tela, parent)) {
            Messages::warning(msg::BancoNaoIdentificadoCliente, parent);
            return false;
        }
        // testarServidor has written the client keys
        Messages::info(msg::SalvaComSucesso, parent);
        return true;
    }
    return false;
}

// ---- receipts -------------------------------------------------------------------------

bool ConfiguracaoSistema::salvarComprovantes(const cfgns::ConfigComprovantes &c, QWidget *parent)
{
    // Checked before anything is written, so a roll without a width leaves the file untouched.
    if (c.TipoPapel == QLatin1String("BOBINA") && c.TamBobina.trimmed().isEmpty()) {
        Messages::warning(msg::InformeBobina, parent);
        return false;
    }
    // Stored ahead of the next check: when that check returns false, this key is already in the
    // file while the other receipt keys and the main window's fields keep their old values.
    m_ini.gravarUsarImpri(c.UsarImpri);
    if (c.UsarImpri == QLatin1String("1") && c.TipoPapel == QLatin1String("Nenhum")) {
        Messages::warning(msg::TipoNaoDefinido, parent);
        return false;
    }
    m_ini.gravarComprovantes(c);
    if (m_ctx.cfg) {
        // Reading the file again applies the usual conversion from text to number. Only the
        // receipt fields are copied, so other settings in the main window's memory are not
        // replaced by what the file says.
        const cfgns::ConfigSistema lido = m_ini.lerConfigSistema();
        cfgns::ConfigSistema &s = *m_ctx.cfg;
        s.CfgImpriEnd = lido.CfgImpriEnd;
        s.CfgLimiteSup = lido.CfgLimiteSup;
        s.CfgLimiteEsq = lido.CfgLimiteEsq;
        s.CfgTamFonte = lido.CfgTamFonte;
        s.CfgTipoPapel = lido.CfgTipoPapel;
        s.CfgUsarImpri = lido.CfgUsarImpri;
        s.CfgImpriVias = lido.CfgImpriVias;
        s.CfgModoImpressao = lido.CfgModoImpressao;
        s.CfgTamBobina = lido.CfgTamBobina;
    }
    if (m_ctx.cfg && m_ctx.cfg->CfgMon == 1 && m_ctx.gravarMonit)
        m_ctx.gravarMonit(msg::LogComprovantes);
    Messages::info(msg::SalvaComSucesso, parent);
    return true;
}

// ---- printers -------------------------------------------------------------------------

void ConfiguracaoSistema::salvarImpressoras(const NomesImpressoras &nomes, const QStringList &instaladas,
                                            QWidget *parent)
{
    m_ini.gravarImpressoras(nomes[0], nomes[1], nomes[2], nomes[3]);
    // Same order as the names. A pointer may be null when the context does not supply that field,
    // which the loops check before using it.
    QString *campos[4] = {m_ctx.ImpComprovante, m_ctx.ImpCarne, m_ctx.ImpRelatorio, m_ctx.ImpPdf};
    for (int i = 0; i < 4; ++i) {
        if (!campos[i])
            continue;
        // With "PDF", "Matricial", "Laser" installed, "Laser" gives "2". An empty or unknown name
        // gives -1 and keeps the position the field already had.
        const int pos = nomes[i].isEmpty() ? -1 : int(instaladas.indexOf(nomes[i]));
        if (pos >= 0)
            *campos[i] = QString::number(pos);
    }
    // The fallback applies to fields that are still empty after the search. The PDF field is left
    // out of it and gets a warning text, so PDF output is not sent to the default printer.
    const QString padrao = m_ctx.ImpPadrao ? *m_ctx.ImpPadrao : QStringLiteral("0");
    for (int i = 0; i < 3; ++i)
        if (campos[i] && campos[i]->isEmpty())
            *campos[i] = padrao;
    if (campos[3] && campos[3]->isEmpty())
        *campos[3] = cfgns::kAvisoSemImpressoraPdf;
    if (m_ctx.cfg) {
        m_ctx.cfg->ImpressoraComprovante = nomes[0];
        m_ctx.cfg->ImpressoraCarne = nomes[1];
        m_ctx.cfg->ImpressoraRelatorio = nomes[2];
        m_ctx.cfg->ImpressoraPdf = nomes[3];
    }
    if (m_ctx.cfg && m_ctx.cfg->CfgMon == 1 && m_ctx.gravarMonit)
        m_ctx.gravarMonit(msg::LogImpressoras);
    Messages::info(msg::Salvo, parent);
}

// ---- extras ---------------------------------------------------------------------------

void ConfiguracaoSistema::salvarExtras(const TelaExtras &e, QWidget *parent)
{
    // Starts from the current settings so that fields these tabs do not show keep their values
    // when the whole structure is copied back below.
    cfgns::ConfigSistema local = m_ctx.cfg ? *m_ctx.cfg : m_ini.lerConfigSistema();
    local.CfgAvisoApagar = e.avisoApagar ? 1 : 0;
    local.CfgTipoVCartao = e.tipoVCartao;
    local.CfgTipoVCheque = e.tipoVCheque;
    local.CfgVD = e.vendedor ? 1 : 0;
    local.CfgEstZero = e.estoqueZero ? 1 : 0;
    // Three states in one text: empty for off, "AP" or "AV" for the price chosen. ler() takes them
    // apart again.
    local.CfgVdPesqAvAp = e.precoVendaRapida ? (e.precoAPrazo ? QStringLiteral("AP") : QStringLiteral("AV")) : QString();
    local.CfgUsarVenc = e.controleVencimento ? 1 : 0;
    local.CfgIdCliente = e.idClienteSempre ? 1 : 0;
    local.CfgCartaoEmCx = e.cartaoEmCaixa ? 1 : 0;
    local.CfgEndEntregaSempre = e.enderecoEntrega ? 1 : 0;
    local.CfgMon = e.monitora ? 1 : 0;
    local.CfgPreConsig = e.preVendaConsig ? 1 : 0;
    local.CfgEmitirNF = e.emissaoNF ? 1 : 0;
    // Depends on the invoice switch: with emissaoNF off this is stored as 0 even when its own box
    // is ticked.
    local.CfgGerarNFPos = e.emissaoNF && e.gerarNFPos ? 1 : 0;
    m_ini.gravarExtras(local);
    // Has to come after gravarExtras, otherwise it would bring back the value from before this
    // save.
    local.CfgAvisoApagar = m_ini.arquivo().readInteger(cfgns::secao::EXTRA, cfgns::chave::AVISO_APAGAR, 1);
    if (m_ctx.cfg)
        *m_ctx.cfg = local;
    // Goes by the new state of the switch, so the save that turns monitoring on is already logged,
    // after apontarMonitora has run, and the save that turns it off is not.
    if (e.monitora) {
        if (m_ctx.apontarMonitora)
            m_ctx.apontarMonitora();
        if (m_ctx.gravarMonit)
            m_ctx.gravarMonit(msg::LogExtras);
    }
    // Only reveals the module; saving with the switch off does not hide it here.
    if (e.emissaoNF && m_ctx.moduloFiscalVisivel)
        m_ctx.moduloFiscalVisivel(true);
    Messages::info(msg::ExtrasSalvos, parent);
}

// ---- closing --------------------------------------------------------------------------

bool ConfiguracaoSistema::fechamentoEncerraPrograma(const TelaBanco &tela, QWidget *parent)
{
    switch (tela.modo) {
    case ModoBanco::Nenhum:
        Messages::warning(msg::SemCaminho, parent);
        return true;
    case ModoBanco::Servidor: {
        const QString caminho = tela.caminhoMaquina.trimmed();
        if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) {
            Messages::error(msg::SemBancoEncerra, parent);
            return true;
        }
        return false;
    }
    case ModoBanco::Cliente:
        // No connection is tried while closing. The flag starts false, so a client that ran no
        // test may close without ending the program.
        if (m_testeFalhou) {
            Messages::error(msg::SemBancoEncerra, parent);
            return true;
        }
        return false;
    }
    return false;
}

// A supplied callback replaces the default completely. QCoreApplication::exit only asks the event
// loop to stop with code 1 and then returns, so the caller's code still runs on.
void ConfiguracaoSistema::encerrar()
{
    if (m_ctx.encerrarPrograma)
        m_ctx.encerrarPrograma();
    else
        QCoreApplication::exit(1);
}

} // namespace qv::configwindow
