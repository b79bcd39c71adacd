#pragma once
// TDM: the main program's data module, created first and alive for the whole run.
//
// It owns the connection CONEX to CONTROLE.FDB (and CONEX_TF to the fiscal database,
// opened on demand), one client dataset per main table, the scratch datasets, the
// activity-log and PIX writers and the two path routines. It has no widget: what the
// original did by calling into register windows (the "ativa_btn" protocol, the product
// photo, the operator level texts) is announced by signals the windows connect to; a
// window that is not open has nothing connected, so nothing happens.
//
//   qv::datamodule::TDM dm;
//   dm.abrirFormConfig = [] { ... };        // reduced configuration window
//   if (!dm.carregar()) return 1;          // resolved, connected, load-time datasets open
//   dm.CDS_CLIENTE.open(dm.CONEX);
#include "qv/datamodule/activitylog.h"
#include "qv/datamodule/dbpath.h"
#include "qv/datamodule/pix.h"
#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace qv::db { class Transaction; }

namespace qv::datamodule {

class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // ---- load --------------------------------------------------------------------
    // Resolves the database from config.ini of the data home (the rule's message and
    // abrirFormConfig when it cannot) and connects CONEX. False when there is no
    // connection: the reason was shown (database error text, or the path message
    // followed by the configuration window) and the program ends.
    bool carregar();
    // Opens the datasets that are open from the start (suppliers, classes, subclasses,
    // expense categories). The start calls it once the upgrade chain has run, so no
    // dataset holds a table while the chain changes it. Failures are ignored.
    void abrirDatasetsIniciais();
    // Only the path rules and the connection (no dataset is opened).
    bool CONEXConnect();
    // The last location resolved and the text of the last connection failure.
    const DatabaseLocation &localizacao() const { return m_location; }
    QString ultimoErro() const { return m_lastError; }

    // Opened by the path rules when the database cannot be reached. The start sets it to
    // the configuration window in its reduced form (tabs "Impressão" and "Extras I"
    // hidden). Empty: nothing opens.
    std::function<void()> abrirFormConfig;
    void ABRIR_FORMCONFIG();

    // The programs reach the data home's own file through the data home's server (see
    // qv/db/servidordados.h: a program killed at any moment never holds up the others);
    // their start turns it on. Off, CONEX opens the file embedded (tests, tools).
    static void usarServidorDados(bool usar);

    // Connects CONEX_TF to [BANCO] CAMINHOF_BD_MAQ (with the same login as CONEX).
    // Throws DbError when it cannot.
    void conectarTF();

    // ---- connections and public fields ---------------------------------------------
    qv::db::Connection CONEX;     // "BASE_VENDASDETNF"
    qv::db::Connection CONEX_TF;  // "TF": the fiscal database
    QString ModoAcesso;           // mode of the next login-window run
    int PrimeiraCarga = 0;        // 1 from the start until the main window's first activation
    int Tag = 0;                  // 1 once the main window is closing

    // "\\" + SERVIDOR + "\" when a server is set; the main window fills it at show.
    QString PrefixoServidor;

    // Wrong passwords typed in the supervisor-approval window during this run.
    int FalhasAutorizacao = 0;

    // ---- dataset chains ------------------------------------------------------------
    qv::db::ClientDataset CDS_LOJA;          // EMPRESA
    qv::db::ClientDataset CDS_FORNE;         // FORNECEDOR (open at load)
    qv::db::ClientDataset CDS_PRODUTOS;      // PRODUTOS ORDER BY cod_prod
    qv::db::ClientDataset ClientDataSet1;    // PRODUTOS, same text as CDS_PRODUTOS
    qv::db::ClientDataset CDS_PRODUTOSTF;    // PRODUTOS (second chain)
    qv::db::ClientDataset CDS_CLASSE;        // CLASSE (open at load)
    qv::db::ClientDataset CDS_SUBCLASSE;     // SUBCLASSE (open at load)
    qv::db::ClientDataset CDS_CLIENTE;       // CLIENTES
    qv::db::ClientDataset CDS_RECEBER;       // RECEBER
    qv::db::ClientDataset CDS_PAR_VENDAS;    // RECEBER of one sale (:AUTOCOD_VEN)
    qv::db::ClientDataset CDS_PAGAR;         // PAGAR
    qv::db::ClientDataset CDS_FUNCIONARIO;   // FUNCIONARIO
    qv::db::ClientDataset CDS_CAT;           // CATEGORIA_DESP (open at load)
    qv::db::ClientDataset CDS_OPER;          // OPERADOR
    qv::db::ClientDataset CDS_CHEQUE;        // CHEQUES_PRE ORDER BY BANCO
    qv::db::ClientDataset CDS_CARTAO;        // CTL_CARTAO
    qv::db::ClientDataset CDS_CAIXA;         // CAIXA with the category name
    qv::db::ClientDataset CDS_ETIQUETAS;     // ETIQUETAS
    qv::db::ClientDataset CDS_CONTAEM;       // REG_EMAIL
    qv::db::ClientDataset CDS_VENDASMESTRE;  // VENDAS of the sale in edit
    qv::db::ClientDataset CDS_VENDASR;       // VENDAS_DET lines of the sale in edit
    qv::db::ClientDataset CDS_MONITORA;      // MONIT rows of the logged operator
    qv::db::ClientDataset CDS_GARANTIA;      // OS_GARANTIA
    qv::db::ClientDataset CDS_PIX;           // PIX_TRANSF
    qv::db::ClientDataset CDS_PESQG;         // scratch result set (text set by each user)
    qv::db::ClientDataset CDS_APOIO_TWEB;    // second scratch result set

    // Command texts of the chains (also what the datasets hold after construction).
    static const QString SQL_VENDASR_TEXTO;
    static const QString SQL_MONITORA_VAZIO;

    // Aggregates of the sale lines in edit.
    qv::Decimal subTotalVenda() const;             // SUB_TOTAL = SUM(TOTAL_VD)
    double totalComiVirtualAv() const;             // sum(Virtual_comi_av)
    double totalComiVirtualAp() const;             // sum(Virtual_comi_ap)
    qv::Decimal totalVendasCartao() const;         // TOTAL_VENDAS = SUM(VALOR_CCART)

    // ---- statements and procedures used by several windows -------------------------
    static const QString SQL_RETIRABAIXAPAG;  // :C1..:C5, :N_LANC
    static const QString SQL_RETIRABAIXAREC;  // :C1..:C6, :N_LANC
    static const QString SQL_ATUAL_SLD_CRED;  // AT_SLDCRED
    static const QString SP_CAIXA;            // CAIXA_INS
    static const QString SP_IDCAIXA;          // SP_GEN_CAIXA_ID
    static const QString STORE_INC_VENDA;     // VENDA_INS
    static const QString STORE_INC_VENDADET;  // VENDA_DET_INS
    // EXECUTE PROCEDURE name(:P1, ..., :Pn) with the values in order; returns the output
    // row (empty when the procedure returns nothing). `name` must be a plain identifier.
    static QVariantMap executarProcedimento(qv::db::Transaction &tr, const QString &name,
                                            const QVariantList &args = {});
    // A new key from a key procedure that returns ID (SP_GEN_VENDAS_ID, ...).
    static qint64 novoId(qv::db::Transaction &tr, const QString &keyProcedure);

    // ---- activity log -----------------------------------------------------------------
    // Points the writer at the open row of `codigoOperador` (the login does it).
    void apontarMonitora(int codigoOperador);
    void monitoraVazio();                             // back to "nothing selected"
    std::optional<int> operadorMonitorado() const { return m_monitorado; }
    // Appends "ÀS hh:mm:ss  texto" for `codOperador`; with Tag 1 also closes the row.
    // Never raises and never stops the caller (callers test TForm1.CfgMon themselves).
    // A line that cannot be written (another workstation holding the row past the retry
    // time, a lost connection) is not dropped: it is reported on the program's error
    // output and kept, with its own time, to go in before the next line. Lines still
    // waiting when the connection is released (or more than 1,000 of them) are appended
    // to arquivoMonitNaoGravado() as "dd/mm/aaaa;operador;ÀS hh:mm:ss  texto".
    void GravarMonit(const QString &texto, int codOperador);
    // Lines waiting to be written after a failure.
    int linhasMonitPendentes() const { return int(m_monitPendentes.size()); }
    static QString arquivoMonitNaoGravado(); // qv::dataPath("monit_nao_gravado.txt")
    // How long one line keeps trying while other workstations write the row.
    void setTempoMonitMs(int ms) { m_tempoMonitMs = ms; }

    // ---- PIX ------------------------------------------------------------------------
    static void GravarPix(qv::db::Transaction &tr, const PixMovement &m) { qv::datamodule::GravarPix(tr, m); }

    // ---- paths ------------------------------------------------------------------------
    static QString ObterCaminhoRede(const QString &path) { return qv::datamodule::ObterCaminhoRede(path); }
    static QString AcertoCaminhoFoto(const QString &stored, const QString &prefix)
    {
        return qv::datamodule::AcertoCaminhoFoto(stored, prefix);
    }
    // Photo of the current product of CDS_PRODUTOS: the file when it exists, else empty.
    QString fotoProdutoAtual() const;

    // Closes CONEX (the main window's close). Tag becomes 1.
    void liberarConexao();
    // Lets the database file go for a while (a restore, the maintenance cycle): CONEX, the
    // fiscal connection and the activity log's attachment are closed; CONEXConnect()
    // connects again. Lines of the log still waiting stay queued.
    void soltarBanco();

signals:
    // The button protocol: (editing, browsing) = (1, 0) when the window's dataset enters
    // edit state.
    void ativaBtnFornecedor(int editando, int navegando);   // CDS_FORNE, CDS_PESQG, CDS_APOIO_TWEB
    void ativaBtnProdutos(int editando, int navegando);     // CDS_PRODUTOS, CDS_PRODUTOSTF
    void ativaBtnCliente(int editando, int navegando);      // CDS_CLIENTE, CDS_CAIXA
    void ativaBtnFuncionario(int editando, int navegando);  // CDS_FUNCIONARIO
    void ativaBtnCategoria();                               // CDS_CAT (class window's category panel)
    void ativaBtnOperador(int editando, int navegando);     // CDS_OPER
    void ativaBtnCheque(int editando, int navegando);       // CDS_CHEQUE
    void ativaBtnClasse(int editando, int navegando);       // CDS_CLASSE
    void ativaBtnEtiquetas(int editando, int navegando);    // CDS_ETIQUETAS
    void ativaBotoesGarantia(int editando);                 // CDS_GARANTIA
    // CDS_OPER opened or scrolled: the operator window refreshes its level texts.
    void operadorRolou();
    // CDS_PRODUTOS scrolled: the photo file to show (empty: clear the picture).
    void fotoProduto(const QString &arquivo);

private:
    bool gravarMonitPendentes();
    void guardarMonitEmArquivo();
    void montarDatasets();
    void configurarChaves();
    DatabaseLocation m_location;
    QString m_lastError;
    std::optional<int> m_monitorado;
    std::vector<ActivityWrite> m_monitPendentes;
    qv::db::Connection m_conexMonit; // the log's own attachment (no lock waits)
    int m_tempoMonitMs = kActivityRetryMs;
};

// Level names and descriptions of operators (1 to 4); empty outside.
QString nomeNivelOperador(int nivel);
QString descricaoNivelOperador(int nivel);

} // namespace qv::datamodule
