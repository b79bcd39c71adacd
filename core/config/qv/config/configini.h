#pragma once
// config.ini: the settings of this workstation, in the data home.
//
// Every reader and writer opens the file afresh (IniFile re-reads a changed file), so a
// value one window writes is seen by the next reader at once. Values copied into the
// main window's state live in ConfigSistema and are refreshed when the main window is
// shown; the configuration window's saves refresh them as well.
//
// Database login: the connection's user name and password are the keys
// [BANCO] USUARIO_BD (read default "SYSDBA") and [BANCO] SENHA_BD (read default empty:
// there is no built-in password; the embedded engine accepts any). No code of the
// system writes them; the installer or the shop's technician does. SENHA_BD is kept in
// the clear like the rest of the file, so the file should be readable only by the
// shop's operating-system users.
#include "qv/settings/inifile.h"
#include "qv/settings/registry.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::config {

// Section names.
namespace secao {
inline const QString BANCO = QStringLiteral("BANCO");
inline const QString IMPRESSAO = QStringLiteral("IMPRESSAO");
inline const QString IMPRESSORA = QStringLiteral("IMPRESSORA");
inline const QString EXTRA = QStringLiteral("EXTRA");
inline const QString EXTRAII = QStringLiteral("EXTRAII");
inline const QString UFCID_FISCOR = QStringLiteral("UFCID_FISCOR");
inline const QString IMAGEM = QStringLiteral("IMAGEM");
inline const QString ATUALIZA = QStringLiteral("ATUALIZA");
inline const QString TRANS_DADOS_EMAIL = QStringLiteral("TRANS_DADOS_EMAIL");
inline const QString ETIQUETA = QStringLiteral("ETIQUETA");
} // namespace secao

// Key names, spelled as in the file.
namespace chave {
// BANCO
inline const QString TIPO_SYS = QStringLiteral("TIPO_SYS");
inline const QString CAMINHO_BD_MAQ = QStringLiteral("CAMINHO_BD_MAQ");
inline const QString CAMINHO_BD_SERV = QStringLiteral("CAMINHO_BD_SERV");
inline const QString SERVIDOR = QStringLiteral("SERVIDOR");
inline const QString CAMINHOF_BD_MAQ = QStringLiteral("CAMINHOF_BD_MAQ");
inline const QString USUARIO_BD = QStringLiteral("USUARIO_BD");
inline const QString SENHA_BD = QStringLiteral("SENHA_BD");
// IMPRESSAO
inline const QString USAR_IMPRI = QStringLiteral("USAR_IMPRI");
inline const QString LIMITE_ESQ = QStringLiteral("LIMITE_ESQ");
inline const QString LIMITE_SUP = QStringLiteral("LIMITE_SUP");
inline const QString TAM_FONTE = QStringLiteral("TAM_FONTE");
inline const QString TIPO_PAPEL = QStringLiteral("TIPO_PAPEL");
inline const QString TamBobina = QStringLiteral("TamBobina");
inline const QString MODO_IMPRESSAO = QStringLiteral("MODO_IMPRESSAO");
inline const QString IMPRI_VIAS = QStringLiteral("IMPRI_VIAS");
inline const QString IMPRI_END = QStringLiteral("IMPRI_END");
inline const QString MENSAGEM = QStringLiteral("MENSAGEM");
inline const QString MENSAGEM2 = QStringLiteral("MENSAGEM2");
inline const QString MENSAGEM3 = QStringLiteral("MENSAGEM3");
// IMPRESSORA
inline const QString PADRAO = QStringLiteral("PADRAO");
inline const QString COMPROVANTE = QStringLiteral("COMPROVANTE");
inline const QString CARNE = QStringLiteral("CARNE");
inline const QString RELATORIO = QStringLiteral("RELATORIO");
inline const QString PDF = QStringLiteral("PDF");
// EXTRA
inline const QString AVISO_APAGAR = QStringLiteral("AVISO_APAGAR");
inline const QString TIPOVCARTAO = QStringLiteral("TIPOVCARTAO");
inline const QString TIPOVCHEQUE = QStringLiteral("TIPOVCHEQUE");
inline const QString VD = QStringLiteral("VD");
inline const QString EST_ZERO = QStringLiteral("EST_ZERO");
inline const QString VD_PESQAVAP = QStringLiteral("VD_PESQAVAP");
inline const QString USAR_VENC = QStringLiteral("USAR_VENC");
// EXTRAII
inline const QString ID_CLIENTE = QStringLiteral("ID_CLIENTE");
inline const QString CARTAO_EM_CX = QStringLiteral("CARTAO_EM_CX");
inline const QString end_entrega_sempre = QStringLiteral("end_entrega_sempre");
inline const QString MON = QStringLiteral("MON");
inline const QString PRE_CONSIG = QStringLiteral("PRE_CONSIG");
inline const QString EMITIR_NF = QStringLiteral("EMITIR_NF");
inline const QString GERAR_NFPOS = QStringLiteral("GERAR_NFPOS");
// UFCID_FISCOR
inline const QString UF = QStringLiteral("UF");
// IMAGEM
inline const QString PLANO_F = QStringLiteral("PLANO_F");
inline const QString PLANO_IMG_EXT = QStringLiteral("PLANO_IMG.EXT");
// ATUALIZA
inline const QString DataUltimaChecagem = QStringLiteral("DataUltimaChecagem");
// TRANS_DADOS_EMAIL
inline const QString e_mail = QStringLiteral("e-mail");
inline const QString Caixa = QStringLiteral("Caixa");
inline const QString ResVendas = QStringLiteral("ResVendas");
inline const QString ContasPagar = QStringLiteral("ContasPagar");
inline const QString ContasReceber = QStringLiteral("ContasReceber");
inline const QString EmailEnviar = QStringLiteral("EmailEnviar");
// ETIQUETA
inline const QString FOLHA_CONTINUA_TAM = QStringLiteral("FOLHA_CONTINUA_TAM");
} // namespace chave

// Texts the settings use.
inline const QString kMensagemPadrao = QStringLiteral("Obrigado pela preferência!");
inline const QString kMensagemPadraoJanela = QStringLiteral("Obrigado pela Preferência!"); // configuration window's default
inline const QString kAPrazo = QStringLiteral("A PRAZO");
inline const QString kAVista = QStringLiteral("A VISTA");
inline const QString kUsuarioBdPadrao = QStringLiteral("SYSDBA");
inline const QString kAvisoSemImpressoraPdf = QStringLiteral(
    "Impressora p/ gerar PF Não Definida. Sugerimos usar a impressora Virtual Microsoft Print to PDF ( se instalada ). "
    "Vá em Manutenção/Sistema/Impressão/Definir Impressora...");

// [BANCO]: where the database is and how to log in.
struct ConfigBanco
{
    QString TipoSys;        // "1" this machine holds the database, "0" client, "" not configured
    QString CaminhoBdMaq;   // local path of CONTROLE.FDB (TipoSys "1")
    QString CaminhoBdServ;  // path of CONTROLE.FDB on the server (TipoSys other)
    QString Servidor;       // server's address or name
    QString UsuarioBd = kUsuarioBdPadrao;
    QString SenhaBd;

    bool configurado() const { return !TipoSys.isEmpty(); }
    bool local() const { return TipoSys == QLatin1String("1"); }
    // What the connection opens: the local path, or "server:path" for a client; empty
    // when not configured.
    QString textoConexao() const;
};

// [IMPRESSAO] as the configuration window saves it (receipt settings).
struct ConfigComprovantes
{
    QString UsarImpri = QStringLiteral("0");
    QString ImpriEnd = QStringLiteral("0");
    QString LimiteEsq = QStringLiteral("30");
    QString LimiteSup = QStringLiteral("20");
    QString TamFonte = QStringLiteral("9");
    QString TipoPapel = QStringLiteral("PAPEL A5");
    QString TamBobina;
    QString ImpriVias = QStringLiteral("1");
    QString Mensagem;
    QString Mensagem2;
    QString Mensagem3;
    int ModoImpressao = 1;
};

// Footer lines of receipts, read at every print.
struct MensagensComprovante
{
    QString Mensagem;
    QString Mensagem2;
    QString Mensagem3;
};

// [TRANS_DADOS_EMAIL]: the daily reports sent by e-mail.
struct ConfigEmailDiario
{
    QString EMail;
    bool Caixa = false;
    bool ResVendas = false;
    bool ContasPagar = false;
    bool ContasReceber = false;
    int EmailEnviar = 0;
};

// The settings the main window keeps for every window to read (its Cfg* fields, the
// printer names behind its Imp* fields and the server prefix). Switches keep the integer
// in the file; readers test for 1.
struct ConfigSistema
{
    // IMPRESSAO
    int CfgLimiteSup = 20;
    int CfgLimiteEsq = 30;
    int CfgTamFonte = 9;
    QString CfgTipoPapel = QStringLiteral("PAPEL A5");
    QString CfgTamBobina;       // "80mm" or empty: 80 mm layout; other: 56 mm
    int CfgUsarImpri = 0;
    int CfgModoImpressao = 1;   // 0 "Rascunho", 1 "Normal", 2 "Formatado"
    int CfgImpriVias = 1;
    int CfgImpriEnd = 0;
    // EXTRA
    int CfgAvisoApagar = 1;
    QString CfgTipoVCheque = kAPrazo;
    QString CfgTipoVCartao = kAPrazo;
    int CfgVD = 0;
    int CfgEstZero = 0;
    QString CfgVdPesqAvAp;      // "AV", "AP" or empty (option off)
    int CfgUsarVenc = 0;
    // EXTRAII
    int CfgIdCliente = 0;
    int CfgCartaoEmCx = 0;
    int CfgEndEntregaSempre = 0;
    int CfgMon = 0;
    int CfgPreConsig = 0;
    int CfgEmitirNF = 0;
    int CfgGerarNFPos = 0;
    // UFCID_FISCOR
    QString CfgUfFiscor;
    // BANCO
    QString Servidor;
    QString PrefixoServidor;    // "\\" + SERVIDOR + "\" when SERVIDOR is set, else empty
    // IMAGEM
    QString PlanoF;             // background picture
    bool PlanoImgExt = false;   // stretch it
    // IMPRESSORA: printer names as stored
    QString ImpressoraPadrao;
    QString ImpressoraComprovante;
    QString ImpressoraCarne;
    QString ImpressoraRelatorio;
    QString ImpressoraPdf;
};

// Positions (0-based, as text) of the chosen printers in the system's printer list, as
// the main window holds them.
struct PosicoesImpressoras
{
    QString ImpPadrao = QStringLiteral("0");
    QString ImpComprovante;
    QString ImpCarne;
    QString ImpRelatorio;
    QString ImpPdf;
};
PosicoesImpressoras posicoesImpressoras(const ConfigSistema &cfg, const QStringList &instaladas);

class ConfigIni
{
public:
    static QString caminho(); // qv::dataPath("config.ini")

    explicit ConfigIni(const QString &path = caminho());

    IniFile &arquivo() { return m_ini; }
    const IniFile &arquivo() const { return m_ini; }

    // Writes the creation set when the file does not exist; true when it did so.
    bool criarSeAusente();
    // Start-up before the first connection: creates the file when missing and, when
    // `bancoLocal` (DADOS/CONTROLE.FDB of the data home) exists and TIPO_SYS is empty,
    // records it as this machine's database. Returns the [BANCO] settings then in force.
    ConfigBanco prepararAntesDeConectar(const QString &bancoLocal);

    // Readers.
    ConfigBanco lerBanco() const;
    QString caminhoBancoFiscal() const;                 // CAMINHOF_BD_MAQ
    ConfigSistema lerConfigSistema() const;             // main window at show
    ConfigComprovantes lerComprovantes() const;         // configuration window
    MensagensComprovante lerMensagens() const;          // receipt builders
    int lerMon() const;                                 // login window
    std::optional<QDate> dataUltimaChecagem() const;
    ConfigEmailDiario lerEmailDiario() const;
    int folhaContinuaTam() const;

    // Writers.
    void gravarBancoLocal(const QString &caminhoBdMaq);  // "Servidor" mode
    void gravarBancoCliente(const QString &servidor, const QString &caminhoBdServ); // "Cliente" mode
    // CAMINHOF_BD_MAQ := pasta + "/controle.fdb"; only when that file exists there.
    bool gravarCaminhoBancoFiscal(const QString &pasta);
    // A fiscal database on a server, answered as "host:/folder" (or "host/port:/folder"):
    // true for such an answer (a one-letter "host" is a drive letter, not a server).
    static bool ehCaminhoServidor(const QString &resposta);
    // CAMINHOF_BD_MAQ := "host:/folder/CONTROLE.FDB" (or ".../controle.fdb"), the first
    // whose `testarConexao` passes; nothing is written when none passes. Returns the file
    // written, or empty.
    QString gravarCaminhoBancoFiscalServidor(const QString &resposta,
                                             const std::function<bool(const QString &arquivo)> &testarConexao);
    void gravarUsarImpri(const QString &usarImpri);
    void gravarComprovantes(const ConfigComprovantes &c); // every IMPRESSAO key but USAR_IMPRI
    void gravarImpressoras(const QString &comprovante, const QString &carne, const QString &relatorio, const QString &pdf);
    // Records the system's default printer when PADRAO is empty; true when written.
    bool gravarImpressoraPadraoSeVazia(const QString &nomePadrao);
    void gravarExtras(const ConfigSistema &cfg);          // every EXTRA and EXTRAII key
    void gravarUfFiscor(const QString &uf);
    // PLANO_F only when the file exists; PLANO_IMG.EXT always.
    void gravarImagemFundo(const QString &planoF, bool esticar);
    // When the last check is missing, unreadable or at least 7 days before `hoje`:
    // writes `hoje` and returns true (the version check is due).
    bool marcarChecagemSeDevida(const QDate &hoje);
    bool gravarEmailDiario(const ConfigEmailDiario &e);   // nothing when the address is empty
    bool gravarFolhaContinuaTam(int milimetros);          // only above 0

private:
    IniFile m_ini;
};

// Registry values of these windows (see qv/settings/registry.h for where they live).
namespace registro {
inline const QString kChaveQuorv = QStringLiteral("SOFTWARE\\Control Panel\\QUORV");
inline const QString kChavePadroes = QStringLiteral("SOFTWARE\\kalvo\\padroes");
inline const QString SVDOR = QStringLiteral("SVDOR");
inline const QString CHQ_PROMO = QStringLiteral("CHQ_PROMO");
inline const QString Exc_Lim_Itens = QStringLiteral("Exc_Lim_Itens");
inline const QString Exc_ModoEdicao = QStringLiteral("Exc_ModoEdicao");
inline const QString Exc_RecalAtivo = QStringLiteral("Exc_RecalAtivo");
inline const QString REC_BOB = QStringLiteral("REC_BOB");
inline const QString rec_bob_assin = QStringLiteral("rec_bob_assin");

RegistryKey quorvMaquina();  // local machine, SOFTWARE\Control Panel\QUORV
RegistryKey quorvUsuario();  // current user, SOFTWARE\Control Panel\QUORV
RegistryKey padroes();       // local machine, SOFTWARE\kalvo\padroes

void gravarSvdor(bool servidor); // "SIM" / "NÃO"
// CHQ_PROMO as stored (date text dd/MM/yyyy), nothing when the value does not exist.
std::optional<QString> chqPromo();
void gravarChqPromo(const QDate &dia);
// Creates the exclusive stock count's values ("300", 1, off) where missing.
void criarPadroesContagemExclusiva();
// Creates the roll receipt values (0, "Y") where missing.
void criarPadroesReciboBobina();
} // namespace registro

} // namespace qv::config
