#pragma once
// What the configuration window reads, checks and writes, without the window.
//
// Every operation shows its messages through qv::Messages (tests answer them with a
// script) and writes config.ini through qv::config::ConfigIni. The values the main
// window keeps (its Cfg* fields and printer positions) are reached through
// ContextoConfiguracao; an empty context only writes the file.
#include "qv/config/configini.h"
#include "qv/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QWidget;

namespace qv::configwindow {

// What the window needs of the main window and of the data module. With the main
// window's state object `estado` and the data module `dm` it is filled as:
//   cfg         = &estado.cfg
//   ImpPadrao   = &estado.ImpPadrao, ImpComprovante = &estado.ImpComprovante, ...
//   codOperador = estado.operador.CodOperador
//   gravarMonit = [&](const QString &t) { dm.GravarMonit(t, codOperador); }
//   apontarMonitora = [&] { dm.apontarMonitora(codOperador); }
//   moduloFiscalVisivel = the main window's invoice picture and "Módulo Fiscal" label
//   encerrarPrograma = how the program ends (the start-up: return from the run)
struct ContextoConfiguracao
{
    qv::config::ConfigSistema *cfg = nullptr;
    QString *ImpPadrao = nullptr;
    QString *ImpComprovante = nullptr;
    QString *ImpCarne = nullptr;
    QString *ImpRelatorio = nullptr;
    QString *ImpPdf = nullptr;
    int codOperador = 0;
    std::function<void(const QString &texto)> gravarMonit;
    std::function<void()> apontarMonitora;
    std::function<void(bool visivel)> moduloFiscalVisivel;
    std::function<void()> abrirAjuda;
    // Ends this program (never any other process). Empty: QCoreApplication::exit(1).
    std::function<void()> encerrarPrograma;
};

enum class ModoBanco { Nenhum, Servidor, Cliente };

// Messages of the window.
namespace msg {
inline const QString InformeOpcao = QStringLiteral("FAVOR, INFORME UMA OPÇÃO DE FUNCIONAMENTO DO SEU BANCO DE DADOS");
inline const QString SalvaComSucesso = QStringLiteral("Configuração Salva com Sucesso!");
inline const QString BancoNaoIdentificadoServidor = QStringLiteral(
    "O Sistema não conseguiu identificar o banco de dados no caminho especificado!\r\r Salvamento das informações Cancelada!");
inline const QString BancoNaoIdentificadoCliente = QStringLiteral(
    "O Sistema não conseguiu identificar o banco de dados no caminho especificado.!\r\r Salvamento das informações Cancelada!");
inline const QString NomeBanco = QStringLiteral(
    "Você deve informar no final do CAMINHO DO BANCO DE DADOS o nome do banco que é CONTROLE.FDB.\r\r"
    "O caminho segue isso: UNIDADE:\\PASTA_DO_BANCO\\CONTROLE.FDB");
inline const QString TesteServidorOk = QStringLiteral(
    "Banco de dados configurado com sucesso!\r\rEm caso de troca de Servidor/Cliente haverá a necessidade de Sair do "
    "Programa e Reabrí-lo");
inline const QString TesteLocalOk = QStringLiteral(
    "Banco de dados configurado com sucesso. O programa será fechado para ser reaberto!");
inline const QString FalhaTeste = QStringLiteral("HOUVE FALHA NO TESTE DE CONEXÃO COM O BANCO DE DADOS\r\rDetalhes:");
inline const QString InformeBobina = QStringLiteral("Favor, informe qual tamanho de Bobina você usará em sua Impressora!");
inline const QString TipoNaoDefinido = QStringLiteral(
    "Você ativou a Emissão de Comprovante de Impressão nas Vendas mas não definiu o TIPO DE COMPROVANTE!");
inline const QString Salvo = QStringLiteral("Salvo!");
inline const QString ExtrasSalvos = QStringLiteral("Configuração Salva com sucesso!");
inline const QString Qualidade56 = QStringLiteral("Para impressãoem Bobinas de 56mm, o ideal é usar Qualidade: Formatado");
inline const QString EnderecoEntrega = QStringLiteral(
    "Para ativar essa condição, é preciso ativar também a opção: EMITIR COMPROVANTE DE IMPRESSÃO NAS VENDAS!");
inline const QString NotaFiscalDisponivel = QStringLiteral("Recurso para Emissão de Nota Fiscal disponível para Marcação!");
inline const QString SemCaminho = QStringLiteral(
    "VOCÊ NÃO INFORMOU NENHUM CAMINHO DO BANCO DE DADOS DO QUORVEL, NÃO SERÁ POSSÍVEL AINDA EXECUTAR A APLICAÇÃO "
    "CORRETAMENTE");
inline const QString SemBancoEncerra = QStringLiteral(
    "Não houve identificação do Banco de dados no Caminho Especificado. O sistema será encerrado!");
inline const QString LogComprovantes = QStringLiteral("ALTERARAM A CONFIGURAÇÃO DE COMPROVANTES DE IMPRESSÃO ");
inline const QString LogImpressoras = QStringLiteral("ALTERARAM AS DEFINIÇÕES DE IMPRESSORA DO SISTEMA ");
inline const QString LogExtras = QStringLiteral(
    "ALTERARAM A CONFIGURAÇÃO DE CAMPOS EXTRAS NA TELA DE CONFIGURAÇÃO DE SISTEMAS ");
} // namespace msg

// Items of the window's lists.
QStringList tiposComprovante();  // "BOBINA" ... "Nenhum"
QStringList qualidades();        // "Rascunho", "Normal", "Formatado"
QStringList tamanhosFonte();     // "6" ... "9"
QStringList vias();              // "1", "2", "3"

// The "Banco de dados" tab.
struct TelaBanco
{
    ModoBanco modo = ModoBanco::Nenhum;
    QString caminhoMaquina;  // ED_CAMMAQ
    QString caminhoServidor; // ED_CAMSERV
    QString servidor;        // Edit1
};

// The "Extras I" and "Extras II" tabs.
struct TelaExtras
{
    bool avisoApagar = false;                       // check_contaspag
    QString tipoVCartao = qv::config::kAPrazo;      // CMB_TIPOVCART
    QString tipoVCheque = qv::config::kAPrazo;      // CMB_TIPOVCHEQ
    bool vendedor = false;                          // cheq_vendedor
    bool estoqueZero = false;                       // check_estoqzero
    bool precoVendaRapida = false;                  // Check_pcvendavista
    bool precoAPrazo = true;                        // ComboBox5 on "A Prazo" (else "A Vista")
    bool controleVencimento = false;                // Check_control_venc
    bool idClienteSempre = false;                   // Check_id_clientesempre
    bool cartaoEmCaixa = false;                     // Check_cartao_em_caixa
    bool enderecoEntrega = false;                   // Check_end_entrega
    bool monitora = false;                          // Check_monitora
    bool preVendaConsig = false;                    // Check_PreVendaConsig
    bool emissaoNF = false;                         // Check_EmissaoNF
    bool gerarNFPos = false;                        // Check_GerarNFPos
};

// Printer names of "Definir Impressoras": receipts, booklets, reports, PDF.
using NomesImpressoras = std::array<QString, 4>;

// Everything the window shows when it opens.
struct TelaConfiguracao
{
    TelaBanco banco;
    TelaExtras extras;
    qv::config::ConfigComprovantes comprovantes; // TipoPapel already one of tiposComprovante()
    NomesImpressoras impressoras;
};

// Test of a database connection.
struct ResultadoTeste
{
    bool conectou = false;
    QString erro; // the database's own text when it did not connect
};

class ConfiguracaoSistema
{
public:
    ConfiguracaoSistema(qv::config::ConfigIni &ini, ContextoConfiguracao ctx = {});
    ~ConfiguracaoSistema();

    qv::config::ConfigIni &ini() { return m_ini; }
    ContextoConfiguracao &contexto() { return m_ctx; }

    // Reads config.ini into what the window shows. A non-empty VD_PESQAVAP is copied into
    // the main window's CfgVdPesqAvAp at once.
    TelaConfiguracao ler();

    // ---- "Banco de dados" -------------------------------------------------------------
    static bool nomeBancoValido(const QString &caminho); // upper case holds "CONTROLE.FDB"
    // What the test connection opens: the local path, or "servidor:caminho".
    static QString textoConexao(ModoBanco modo, const TelaBanco &tela);
    // Opens the test connection on `database` with the login of [BANCO].
    ResultadoTeste conectar(const QString &database);

    // "Testar" beside the server path: true when it connected; then the client keys are
    // written. Sets or clears testeFalhou().
    bool testarServidor(const TelaBanco &tela, QWidget *parent = nullptr);
    // "Testar" beside the local path: true when it connected; then the local keys are
    // written (the message says the database is configured).
    bool testarLocal(const TelaBanco &tela, QWidget *parent = nullptr);
    // "Salvar": true when saved (the window then closes).
    bool salvarBanco(const TelaBanco &tela, QWidget *parent = nullptr);
    bool testeFalhou() const { return m_testeFalhou; }
    bool testeConectado() const { return m_teste.isOpen(); }

    // ---- "Comprovantes" ---------------------------------------------------------------
    // True when everything was saved.
    bool salvarComprovantes(const qv::config::ConfigComprovantes &c, QWidget *parent = nullptr);

    // ---- "Definir Impressoras" --------------------------------------------------------
    void salvarImpressoras(const NomesImpressoras &nomes, const QStringList &instaladas, QWidget *parent = nullptr);

    // ---- "Extras I" / "Extras II" -----------------------------------------------------
    void salvarExtras(const TelaExtras &e, QWidget *parent = nullptr);

    // ---- closing --------------------------------------------------------------------
    // The checks of closing the window: true when the program must end (the reason was
    // shown; encerrar() does it).
    bool fechamentoEncerraPrograma(const TelaBanco &tela, QWidget *parent = nullptr);
    void encerrar();

private:
    bool testarNomeBanco(const QString &caminho, QWidget *parent);
    qv::config::ConfigIni &m_ini;
    ContextoConfiguracao m_ctx;
    qv::db::Connection m_teste; // SQLCON_TESTE: open after a successful test
    bool m_testeFalhou = false;
};

} // namespace qv::configwindow
