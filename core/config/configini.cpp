/*
 * Translates between the workstation's config.ini and plain structs, derives the connection text
 * and printer positions from them, and maintains a few registry values. At start-up
 * prepararAntesDeConectar creates the file if needed and returns a ConfigBanco, whose textoConexao
 * gives what to open. The ConfigIni methods share the one m_ini, and the structs they return are
 * snapshots that later writes do not update. Writers that check their input report a refusal with
 * false or an empty string and leave the stored value alone. The registro functions work apart
 * from ConfigIni, on keys under the machine and user roots.
 */
#include "qv/config/configini.h"

#include "qv/datahome.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qv::config {

namespace {

const QString kUm = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

// Covers an entry that is present but blank, as the creation set leaves some of them. A text made
// of spaces is not empty and passes through unchanged.
QString naoVazio(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() ? padrao : valor;
}

} // namespace

// Any TipoSys that is neither empty nor "1" takes the server form. For example, "0" with Servidor
// "srv01" and CaminhoBdServ "/dados/CONTROLE.FDB" gives "srv01:/dados/CONTROLE.FDB".
QString ConfigBanco::textoConexao() const
{
    if (!configurado())
        return {};
    if (local())
        return CaminhoBdMaq;
    return Servidor + QLatin1Char(':') + CaminhoBdServ;
}

QString ConfigIni::caminho()
{
    return dataPath(QStringLiteral("config.ini"));
}

ConfigIni::ConfigIni(const QString &path)
    : m_ini(path)
{
}

// Existence is tested once, before the first write, so an existing file is not touched even if it
// lacks some of these keys. Keys left out here, such as USUARIO_BD, EST_ZERO or TamBobina, depend
// on the readers' fallbacks.
bool ConfigIni::criarSeAusente()
{
    if (m_ini.exists())
        return false;
    using namespace chave;
    // An empty TIPO_SYS means not configured, which is what lets prepararAntesDeConectar adopt a
    // local database afterwards.
    m_ini.writeString(secao::BANCO, TIPO_SYS, {});
    m_ini.writeString(secao::BANCO, CAMINHO_BD_MAQ, {});
    m_ini.writeString(secao::BANCO, CAMINHO_BD_SERV, {});
    m_ini.writeString(secao::BANCO, SERVIDOR, {});
    m_ini.writeString(secao::IMPRESSAO, USAR_IMPRI, kZero);
    m_ini.writeString(secao::IMPRESSAO, LIMITE_ESQ, QStringLiteral("30"));
    m_ini.writeString(secao::IMPRESSAO, LIMITE_SUP, QStringLiteral("20"));
    m_ini.writeString(secao::IMPRESSAO, TAM_FONTE, QStringLiteral("9"));
    m_ini.writeString(secao::IMPRESSAO, TIPO_PAPEL, QStringLiteral("PAPEL A5"));
    // A created file starts with 0, whereas the readers fall back to 1 when the key has no usable
    // number.
    m_ini.writeInteger(secao::IMPRESSAO, MODO_IMPRESSAO, 0);
    m_ini.writeString(secao::EXTRA, AVISO_APAGAR, kUm);
    m_ini.writeString(secao::EXTRA, TIPOVCARTAO, kAPrazo);
    m_ini.writeString(secao::EXTRA, TIPOVCHEQUE, kAPrazo);
    m_ini.writeString(secao::EXTRA, VD, kZero);
    m_ini.writeString(secao::IMPRESSAO, IMPRI_VIAS, kUm);
    m_ini.writeString(secao::IMPRESSAO, MENSAGEM, kMensagemPadrao);
    m_ini.writeString(secao::IMPRESSAO, IMPRI_END, kZero);
    return true;
}

ConfigBanco ConfigIni::prepararAntesDeConectar(const QString &bancoLocal)
{
    criarSeAusente();
    ConfigBanco banco = lerBanco();
    // TIPO_SYS "0" also counts as configured, so a client workstation keeps its server even when a
    // local database file is present. With neither a setting nor a file, the caller gets an
    // unconfigured result whose textoConexao is empty.
    if (!banco.configurado() && QFileInfo(bancoLocal).isFile()) {
        m_ini.writeString(secao::BANCO, chave::TIPO_SYS, kUm);
        m_ini.writeString(secao::BANCO, chave::CAMINHO_BD_MAQ, bancoLocal);
        // Read again so that the result holds what is now stored, together with the login fields.
        banco = lerBanco();
    }
    return banco;
}

ConfigBanco ConfigIni::lerBanco() const
{
    ConfigBanco b;
    b.TipoSys = m_ini.readString(secao::BANCO, chave::TIPO_SYS);
    b.CaminhoBdMaq = m_ini.readString(secao::BANCO, chave::CAMINHO_BD_MAQ);
    b.CaminhoBdServ = m_ini.readString(secao::BANCO, chave::CAMINHO_BD_SERV);
    b.Servidor = m_ini.readString(secao::BANCO, chave::SERVIDOR);
    // A blank USUARIO_BD becomes the default user, while a blank password below is handed on as it
    // is.
    b.UsuarioBd = naoVazio(m_ini.readString(secao::BANCO, chave::USUARIO_BD), kUsuarioBdPadrao);
    b.SenhaBd = m_ini.readString(secao::BANCO, chave::SENHA_BD);
    return b;
}

// The value can be a local file or a "host:/folder/file" text, because gravarCaminhoBancoFiscal
// and gravarCaminhoBancoFiscalServidor store into the same key.
QString ConfigIni::caminhoBancoFiscal() const
{
    return m_ini.readString(secao::BANCO, chave::CAMINHOF_BD_MAQ);
}

// Numbers carry their fallback in the read itself; texts that need one go through naoVazio, and
// the remaining texts are taken as stored. Fallbacks changed here should be kept in step with
// criarSeAusente and the struct initializers.
ConfigSistema ConfigIni::lerConfigSistema() const
{
    using namespace chave;
    ConfigSistema c;
    // Keys the windows always store as numbers; a missing or garbled one takes the
    // value a new file is created with.
    c.CfgLimiteSup = m_ini.readInteger(secao::IMPRESSAO, LIMITE_SUP, 20);
    c.CfgLimiteEsq = m_ini.readInteger(secao::IMPRESSAO, LIMITE_ESQ, 30);
    c.CfgTamFonte = m_ini.readInteger(secao::IMPRESSAO, TAM_FONTE, 9);
    c.CfgUsarImpri = m_ini.readInteger(secao::IMPRESSAO, USAR_IMPRI, 0);
    c.CfgImpriVias = m_ini.readInteger(secao::IMPRESSAO, IMPRI_VIAS, 1);
    c.CfgImpriEnd = m_ini.readInteger(secao::IMPRESSAO, IMPRI_END, 0);
    c.CfgAvisoApagar = m_ini.readInteger(secao::EXTRA, AVISO_APAGAR, 1);
    c.CfgUsarVenc = m_ini.readInteger(secao::EXTRA, USAR_VENC, 0);

    // This assignment replaces the struct's "PAPEL A5" initializer, so a blank entry reaches the
    // caller as blank.
    c.CfgTipoPapel = m_ini.readString(secao::IMPRESSAO, TIPO_PAPEL);
    c.CfgTamBobina = m_ini.readString(secao::IMPRESSAO, TamBobina);
    c.CfgModoImpressao = m_ini.readInteger(secao::IMPRESSAO, MODO_IMPRESSAO, 1);

    c.CfgTipoVCartao = naoVazio(m_ini.readString(secao::EXTRA, TIPOVCARTAO), kAPrazo);
    c.CfgTipoVCheque = naoVazio(m_ini.readString(secao::EXTRA, TIPOVCHEQUE), kAPrazo);
    c.CfgVD = m_ini.readInteger(secao::EXTRA, VD, 0);
    c.CfgEstZero = m_ini.readInteger(secao::EXTRA, EST_ZERO, 0);
    c.CfgVdPesqAvAp = m_ini.readString(secao::EXTRA, VD_PESQAVAP);

    c.CfgIdCliente = m_ini.readInteger(secao::EXTRAII, ID_CLIENTE, 0);
    c.CfgCartaoEmCx = m_ini.readInteger(secao::EXTRAII, CARTAO_EM_CX, 0);
    c.CfgEndEntregaSempre = m_ini.readInteger(secao::EXTRAII, end_entrega_sempre, 0);
    c.CfgMon = m_ini.readInteger(secao::EXTRAII, MON, 0);
    c.CfgPreConsig = m_ini.readInteger(secao::EXTRAII, PRE_CONSIG, 0);
    // Stored as a boolean but held as 0 or 1, since readers of the switches test for 1.
    // gravarExtras converts back with the same rule.
    c.CfgEmitirNF = m_ini.readBool(secao::EXTRAII, EMITIR_NF, false) ? 1 : 0;
    c.CfgGerarNFPos = m_ini.readBool(secao::EXTRAII, GERAR_NFPOS, false) ? 1 : 0;

    c.CfgUfFiscor = m_ini.readString(secao::UFCID_FISCOR, UF);

    c.Servidor = m_ini.readString(secao::BANCO, SERVIDOR);
    c.PrefixoServidor = c.Servidor.isEmpty() ? QString() : QStringLiteral("\\\\") + c.Servidor + QLatin1Char('\\');

    c.PlanoF = m_ini.readString(secao::IMAGEM, PLANO_F);
    c.PlanoImgExt = m_ini.readBool(secao::IMAGEM, PLANO_IMG_EXT, false);

    c.ImpressoraPadrao = m_ini.readString(secao::IMPRESSORA, PADRAO);
    c.ImpressoraComprovante = m_ini.readString(secao::IMPRESSORA, COMPROVANTE);
    c.ImpressoraCarne = m_ini.readString(secao::IMPRESSORA, CARNE);
    c.ImpressoraRelatorio = m_ini.readString(secao::IMPRESSORA, RELATORIO);
    c.ImpressoraPdf = m_ini.readString(secao::IMPRESSORA, PDF);
    return c;
}

// The numeric settings stay as text here, so a garbled margin or font size is returned as typed
// instead of being replaced by a default as in lerConfigSistema.
ConfigComprovantes ConfigIni::lerComprovantes() const
{
    using namespace chave;
    ConfigComprovantes c;
    c.UsarImpri = m_ini.readString(secao::IMPRESSAO, USAR_IMPRI);
    c.ImpriEnd = m_ini.readString(secao::IMPRESSAO, IMPRI_END);
    c.LimiteEsq = m_ini.readString(secao::IMPRESSAO, LIMITE_ESQ);
    c.LimiteSup = m_ini.readString(secao::IMPRESSAO, LIMITE_SUP);
    c.TamFonte = m_ini.readString(secao::IMPRESSAO, TAM_FONTE);
    c.TipoPapel = m_ini.readString(secao::IMPRESSAO, TIPO_PAPEL);
    c.TamBobina = m_ini.readString(secao::IMPRESSAO, TamBobina);
    c.ImpriVias = m_ini.readString(secao::IMPRESSAO, IMPRI_VIAS);
    // This fallback belongs to the window alone: lerMensagens reads the same key without one.
    c.Mensagem = m_ini.readString(secao::IMPRESSAO, MENSAGEM, kMensagemPadraoJanela);
    c.Mensagem2 = m_ini.readString(secao::IMPRESSAO, MENSAGEM2);
    c.Mensagem3 = m_ini.readString(secao::IMPRESSAO, MENSAGEM3);
    c.ModoImpressao = m_ini.readInteger(secao::IMPRESSAO, MODO_IMPRESSAO, 1);
    return c;
}

MensagensComprovante ConfigIni::lerMensagens() const
{
    // Initialized by position, so this order must match the field order of MensagensComprovante.
    return {m_ini.readString(secao::IMPRESSAO, chave::MENSAGEM),
            m_ini.readString(secao::IMPRESSAO, chave::MENSAGEM2),
            m_ini.readString(secao::IMPRESSAO, chave::MENSAGEM3)};
}

// Reads the one key behind CfgMon, with the same fallback of 0, without loading the whole
// ConfigSistema.
int ConfigIni::lerMon() const
{
    return m_ini.readInteger(secao::EXTRAII, chave::MON, 0);
}

std::optional<QDate> ConfigIni::dataUltimaChecagem() const
{
    const QDate d = m_ini.readDate(secao::ATUALIZA, chave::DataUltimaChecagem);
    // A missing date and an unreadable one both become nullopt, which marcarChecagemSeDevida
    // treats as a check that is due.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

ConfigEmailDiario ConfigIni::lerEmailDiario() const
{
    using namespace chave;
    ConfigEmailDiario e;
    e.EMail = m_ini.readString(secao::TRANS_DADOS_EMAIL, e_mail);
    e.Caixa = m_ini.readBool(secao::TRANS_DADOS_EMAIL, Caixa, false);
    e.ResVendas = m_ini.readBool(secao::TRANS_DADOS_EMAIL, ResVendas, false);
    e.ContasPagar = m_ini.readBool(secao::TRANS_DADOS_EMAIL, ContasPagar, false);
    e.ContasReceber = m_ini.readBool(secao::TRANS_DADOS_EMAIL, ContasReceber, false);
    e.EmailEnviar = m_ini.readInteger(secao::TRANS_DADOS_EMAIL, EmailEnviar, 0);
    return e;
}

// A result of 0 stands for no size stored, as gravarFolhaContinuaTam refuses 0 and below.
int ConfigIni::folhaContinuaTam() const
{
    return m_ini.readInteger(secao::ETIQUETA, chave::FOLHA_CONTINUA_TAM, 0);
}

// Clearing the server entries matters beyond tidiness: lerConfigSistema builds PrefixoServidor
// from SERVIDOR without looking at TIPO_SYS, so a leftover name would still produce a server
// prefix.
void ConfigIni::gravarBancoLocal(const QString &caminhoBdMaq)
{
    m_ini.writeString(secao::BANCO, chave::TIPO_SYS, kUm);
    m_ini.writeString(secao::BANCO, chave::CAMINHO_BD_MAQ, caminhoBdMaq);
    m_ini.writeString(secao::BANCO, chave::CAMINHO_BD_SERV, {});
    m_ini.writeString(secao::BANCO, chave::SERVIDOR, {});
}

// The mirror of gravarBancoLocal: the local path is blanked and the server pair filled. Neither of
// them touches the login keys or the fiscal database path.
void ConfigIni::gravarBancoCliente(const QString &servidor, const QString &caminhoBdServ)
{
    m_ini.writeString(secao::BANCO, chave::TIPO_SYS, kZero);
    m_ini.writeString(secao::BANCO, chave::CAMINHO_BD_SERV, caminhoBdServ);
    m_ini.writeString(secao::BANCO, chave::CAMINHO_BD_MAQ, {});
    m_ini.writeString(secao::BANCO, chave::SERVIDOR, servidor);
}

bool ConfigIni::gravarCaminhoBancoFiscal(const QString &pasta)
{
    if (pasta.trimmed().isEmpty())
        return false;
    // The file name is matched in any letter case, and the path the lookup returns is what gets
    // stored.
    const QString arquivo = findCaseInsensitive(pasta, QStringLiteral("controle.fdb"));
    // Whatever the lookup returned must be an existing file; otherwise the former setting stays.
    if (!QFileInfo(arquivo).isFile())
        return false;
    m_ini.writeString(secao::BANCO, chave::CAMINHOF_BD_MAQ, arquivo);
    return true;
}

bool ConfigIni::ehCaminhoServidor(const QString &resposta)
{
    // The host needs at least two characters, and the optional port one to five digits, whose
    // value is not range-checked. "srv01:/dados" and "srv01/3050:/dados" match; "C:/dados" fails
    // on the single letter, and "srv01:C:/dados" fails because a slash must follow the colon.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9._-]{2,}(/[0-9]{1,5})?:/"));
    return re.match(resposta.trimmed()).hasMatch();
}

// An answer of the wrong form or an empty callback ends the call before any connection attempt.
// Otherwise the callback runs once or twice and decides whether anything is stored.
QString ConfigIni::gravarCaminhoBancoFiscalServidor(const QString &resposta,
                                                    const std::function<bool(const QString &arquivo)> &testarConexao)
{
    if (!ehCaminhoServidor(resposta) || !testarConexao)
        return {};
    QString pasta = resposta.trimmed();
    // Trailing slashes go, but the one in ":/" stays because it is the server's root.
    // "srv01:/dados//" becomes "srv01:/dados", and "srv01:/" is left whole.
    while (pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1String(":/")))
        pasta.chop(1);
    // The root already ends in a slash, so "srv01:/" gives "srv01:/CONTROLE.FDB" and
    // "srv01:/dados" gives "srv01:/dados/CONTROLE.FDB".
    const QString sep = pasta.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    // The server's folder is not searched as a local one is, and its file names may be
    // case-sensitive, so both spellings are tried, upper case first. A mixed spelling such as
    // "Controle.fdb" is not tried.
    for (const QString &nome : {QStringLiteral("CONTROLE.FDB"), QStringLiteral("controle.fdb")}) {
        const QString arquivo = pasta + sep + nome;
        if (testarConexao(arquivo)) {
            m_ini.writeString(secao::BANCO, chave::CAMINHOF_BD_MAQ, arquivo);
            return arquivo;
        }
    }
    return {};
}

// Companion to gravarComprovantes, which ignores the struct's UsarImpri: saving a change to that
// switch takes this call as well.
void ConfigIni::gravarUsarImpri(const QString &usarImpri)
{
    m_ini.writeString(secao::IMPRESSAO, chave::USAR_IMPRI, usarImpri);
}

// Every field is written even when empty, so start from lerComprovantes; a default-constructed
// struct would blank the three messages.
void ConfigIni::gravarComprovantes(const ConfigComprovantes &c)
{
    using namespace chave;
    m_ini.writeString(secao::IMPRESSAO, IMPRI_END, c.ImpriEnd);
    m_ini.writeString(secao::IMPRESSAO, LIMITE_ESQ, c.LimiteEsq);
    m_ini.writeString(secao::IMPRESSAO, LIMITE_SUP, c.LimiteSup);
    m_ini.writeString(secao::IMPRESSAO, TAM_FONTE, c.TamFonte);
    m_ini.writeString(secao::IMPRESSAO, TIPO_PAPEL, c.TipoPapel);
    m_ini.writeString(secao::IMPRESSAO, TamBobina, c.TamBobina);
    m_ini.writeString(secao::IMPRESSAO, IMPRI_VIAS, c.ImpriVias);
    m_ini.writeString(secao::IMPRESSAO, MENSAGEM, c.Mensagem);
    m_ini.writeString(secao::IMPRESSAO, MENSAGEM2, c.Mensagem2);
    m_ini.writeString(secao::IMPRESSAO, MENSAGEM3, c.Mensagem3);
    m_ini.writeInteger(secao::IMPRESSAO, MODO_IMPRESSAO, c.ModoImpressao);
}

// Four texts of the same type follow one another, so the compiler cannot catch swapped arguments.
// An empty name is stored too, and posicoesImpressoras then falls back for that printer. PADRAO is
// not changed here.
void ConfigIni::gravarImpressoras(const QString &comprovante, const QString &carne, const QString &relatorio,
                                  const QString &pdf)
{
    m_ini.writeString(secao::IMPRESSORA, chave::COMPROVANTE, comprovante);
    m_ini.writeString(secao::IMPRESSORA, chave::CARNE, carne);
    m_ini.writeString(secao::IMPRESSORA, chave::RELATORIO, relatorio);
    m_ini.writeString(secao::IMPRESSORA, chave::PDF, pdf);
}

bool ConfigIni::gravarImpressoraPadraoSeVazia(const QString &nomePadrao)
{
    // A printer already recorded wins over the system's default, even if it is no longer
    // installed.
    if (nomePadrao.isEmpty() || !m_ini.readString(secao::IMPRESSORA, chave::PADRAO).isEmpty())
        return false;
    m_ini.writeString(secao::IMPRESSORA, chave::PADRAO, nomePadrao);
    return true;
}

// Pass a fully loaded ConfigSistema, because fields left at their initializers overwrite the
// stored values. Its printing, image, server and printer fields are not saved by this call.
void ConfigIni::gravarExtras(const ConfigSistema &c)
{
    using namespace chave;
    m_ini.writeInteger(secao::EXTRA, AVISO_APAGAR, c.CfgAvisoApagar);
    m_ini.writeString(secao::EXTRA, TIPOVCARTAO, c.CfgTipoVCartao);
    m_ini.writeString(secao::EXTRA, TIPOVCHEQUE, c.CfgTipoVCheque);
    m_ini.writeInteger(secao::EXTRA, VD, c.CfgVD);
    m_ini.writeInteger(secao::EXTRA, EST_ZERO, c.CfgEstZero);
    m_ini.writeString(secao::EXTRA, VD_PESQAVAP, c.CfgVdPesqAvAp);
    m_ini.writeInteger(secao::EXTRA, USAR_VENC, c.CfgUsarVenc);
    m_ini.writeInteger(secao::EXTRAII, ID_CLIENTE, c.CfgIdCliente);
    m_ini.writeInteger(secao::EXTRAII, CARTAO_EM_CX, c.CfgCartaoEmCx);
    m_ini.writeInteger(secao::EXTRAII, end_entrega_sempre, c.CfgEndEntregaSempre);
    m_ini.writeInteger(secao::EXTRAII, MON, c.CfgMon);
    m_ini.writeInteger(secao::EXTRAII, PRE_CONSIG, c.CfgPreConsig);
    // Just 1 is stored as true; any other integer becomes false and is read back as 0.
    m_ini.writeBool(secao::EXTRAII, EMITIR_NF, c.CfgEmitirNF == 1);
    m_ini.writeBool(secao::EXTRAII, GERAR_NFPOS, c.CfgGerarNFPos == 1);
}

void ConfigIni::gravarUfFiscor(const QString &uf)
{
    m_ini.writeString(secao::UFCID_FISCOR, chave::UF, uf);
}

// An empty or nonexistent picture path leaves the earlier picture in place, while the stretch
// choice is still saved.
void ConfigIni::gravarImagemFundo(const QString &planoF, bool esticar)
{
    if (!planoF.isEmpty() && QFileInfo(planoF).isFile())
        m_ini.writeString(secao::IMAGEM, chave::PLANO_F, planoF);
    m_ini.writeBool(secao::IMAGEM, chave::PLANO_IMG_EXT, esticar);
}

bool ConfigIni::marcarChecagemSeDevida(const QDate &hoje)
{
    const auto ultima = dataUltimaChecagem();
    // With the last check on the 1st, the 7th gives 8 > 7 and is too early; the 8th gives 8 > 8,
    // which is false, so the check is due.
    if (ultima && ultima->addDays(7) > hoje)
        return false;
    // The date is stored before the caller does the check, so a check that then fails is not due
    // again for seven days.
    m_ini.writeDate(secao::ATUALIZA, chave::DataUltimaChecagem, hoje);
    return true;
}

bool ConfigIni::gravarEmailDiario(const ConfigEmailDiario &e)
{
    // A blank address rejects the whole save, including the report switches, so they cannot be
    // changed without an address.
    if (e.EMail.trimmed().isEmpty())
        return false;
    using namespace chave;
    m_ini.writeString(secao::TRANS_DADOS_EMAIL, e_mail, e.EMail);
    m_ini.writeBool(secao::TRANS_DADOS_EMAIL, Caixa, e.Caixa);
    m_ini.writeBool(secao::TRANS_DADOS_EMAIL, ResVendas, e.ResVendas);
    m_ini.writeBool(secao::TRANS_DADOS_EMAIL, ContasPagar, e.ContasPagar);
    m_ini.writeBool(secao::TRANS_DADOS_EMAIL, ContasReceber, e.ContasReceber);
    m_ini.writeInteger(secao::TRANS_DADOS_EMAIL, EmailEnviar, e.EmailEnviar);
    return true;
}

bool ConfigIni::gravarFolhaContinuaTam(int milimetros)
{
    if (milimetros <= 0)
        return false;
    m_ini.writeInteger(secao::ETIQUETA, chave::FOLHA_CONTINUA_TAM, milimetros);
    return true;
}

// Turns stored names into list positions. With installed printers {"Laser", "Bobina"} and a
// default of "Bobina", ImpPadrao is "1", and a receipt printer that is blank or no longer
// installed also becomes "1".
PosicoesImpressoras posicoesImpressoras(const ConfigSistema &cfg, const QStringList &instaladas)
{
    auto posicao = [&](const QString &nome) -> QString {
        if (nome.isEmpty())
            return {};
        // The name must match exactly, including letter case; if it occurs twice, the first
        // position is used.
        const int i = instaladas.indexOf(nome);
        // Not found becomes an empty text so that naoVazio can apply a fallback. Position 0
        // becomes "0", which is not empty and so is kept.
        return i < 0 ? QString() : QString::number(i);
    };
    PosicoesImpressoras p;
    // Must be worked out first, since the next three fall back to it. It is "0" when the default
    // printer is not found, even if the list is empty.
    p.ImpPadrao = naoVazio(posicao(cfg.ImpressoraPadrao), QStringLiteral("0"));
    p.ImpComprovante = naoVazio(posicao(cfg.ImpressoraComprovante), p.ImpPadrao);
    p.ImpCarne = naoVazio(posicao(cfg.ImpressoraCarne), p.ImpPadrao);
    p.ImpRelatorio = naoVazio(posicao(cfg.ImpressoraRelatorio), p.ImpPadrao);
    // Without a match this field holds a warning sentence instead of a number, so readers must
    // tell the two apart before converting it.
    p.ImpPdf = naoVazio(posicao(cfg.ImpressoraPdf), kAvisoSemImpressoraPdf);
    return p;
}

namespace registro {

RegistryKey quorvMaquina()
{
    return Registry::machine(kChaveQuorv);
}

// Same subkey as quorvMaquina but under the current user, so values written here are separate for
// each login.
RegistryKey quorvUsuario()
{
    return Registry::user(kChaveQuorv);
}

RegistryKey padroes()
{
    return Registry::machine(kChavePadroes);
}

void gravarSvdor(bool servidor)
{
    quorvMaquina().writeString(SVDOR, servidor ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
}

// Keeps a missing value apart from one that exists but is empty. The text is returned unparsed, so
// converting it to a date is left to the caller.
std::optional<QString> chqPromo()
{
    const RegistryKey k = quorvMaquina();
    if (!k.valueExists(CHQ_PROMO))
        return std::nullopt;
    return k.readString(CHQ_PROMO);
}

void gravarChqPromo(const QDate &dia)
{
    quorvMaquina().writeDate(CHQ_PROMO, dia);
}

// Tests the values one by one, so existing choices survive, gaps are filled and a repeated call
// changes nothing. The limit is stored as text while the other two use the integer and boolean
// writers; readers have to match.
void criarPadroesContagemExclusiva()
{
    RegistryKey k = quorvUsuario();
    if (!k.valueExists(Exc_Lim_Itens))
        k.writeString(Exc_Lim_Itens, QStringLiteral("300"));
    if (!k.valueExists(Exc_ModoEdicao))
        k.writeInteger(Exc_ModoEdicao, 1);
    if (!k.valueExists(Exc_RecalAtivo))
        k.writeBool(Exc_RecalAtivo, false);
}

// Follows the same fill-the-gaps rule, but under the machine root, so these defaults are shared by
// all users of the computer.
void criarPadroesReciboBobina()
{
    RegistryKey k = padroes();
    if (!k.valueExists(REC_BOB))
        k.writeInteger(REC_BOB, 0);
    if (!k.valueExists(rec_bob_assin))
        k.writeString(rec_bob_assin, QStringLiteral("Y"));
}

} // namespace registro
} // namespace qv::config
