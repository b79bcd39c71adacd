#pragma once
// TForm_receber: "QUORVEL - CONTAS A RECEBER". Page "Lançamentos a Receber" lists one
// customer's instalments by filter with their totals, enters instalments by hand
// (InstalmentEntry) and changes one; page "Movimento geral" lists the instalments of every
// customer by period and selection (ReceivablesGeneralView) with its totals and chart.
// Both lists print (tform_receber_impressao.cpp), export, add up the selected rows (F3) and
// hand their instalment or customer to other windows through the program's registry
// (tform_receber_entregas.cpp); the collection notices go to the mass e-mail window
// (tform_receber_cobranca.cpp). A window the registry lacks shows the "not available"
// message.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/finance/receivables/generalview.h"
#include "qv/finance/receivables/instalmentactions.h"
#include "qv/finance/receivables/receivableslist.h"

#include <QDate>
#include <QDialog>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::receipt { class TForm_recibo; }
namespace qv::report { class Report; }

namespace qv::finance::receivables {

// What the window takes from the main window.
struct ContextoReceber
{
    QDate hoje;                     // empty: the current date
    int permAltReceber = 0;         // TForm1.PermAltReceber
    int permMovgRc = 0;             // TForm1.PermMovgRc
    bool monitorar = false;         // TForm1.CfgMon = 1
    std::function<void(const QString &linha)> gravarMonit;   // TDM.GravarMonit for the operator
    // The general search for "C_RECEBER"; the chosen customer's code goes to `receber`.
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarCliente;
    std::function<void()> abrirAjuda;        // F1
    std::function<void()> abrirCalculadora;  // Ctrl+F8
    // Another window through the program's registry (settlement, comment, letter, boleto,
    // customer data, the sale behind an instalment, the mass e-mail); empty: those commands
    // show the "not available" message.
    std::function<void(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;
    // TForm1.AbrirImpressao on the report printer; empty: nothing printed.
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // TForm1.ExportarExcel; empty: nothing exported.
    std::function<void(const qv::db::DatasetTableModel &grade, const QString &legenda)> exportarExcel;
    // TForm1.AbrirRecibo on the receipt window, and its showing (default exec()).
    std::function<void(qv::receipt::TForm_recibo &)> prepararRecibo;
    std::function<void(qv::receipt::TForm_recibo &)> mostrarRecibo;
    QString empresa;                // TForm1.LBL_EMPRESA's caption
    QString razao;                  // TForm1.EmpRazao
    double taxaJuros = 0;           // TForm1.EmpTaxaJuros
    int tipoJuros = 0;              // TForm1.EmpTipoJuros
    QTime hora;                     // empty: the current time (the notices' greeting)
    QString modeloAviso;            // empty: aviso_cobr1.txt of the data home
};

inline const QString kMsgSemDireito =
    QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");

class TForm_receber : public QDialog
{
    Q_OBJECT
public:
    TForm_receber(qv::db::Connection &c, ContextoReceber ctx, QWidget *parent = nullptr);
    ~TForm_receber() override;

    // Tag: 0 "Lançamentos a Receber", 1 "Movimento geral" (FormShow).
    void mostrarPagina(int tag);

    // ---- page 0 -------------------------------------------------------------------------------
    void Edit1Exit();
    void Image2Click();
    void ListarContasCliente();
    void btn_novoClick();
    bool BitBtn1Click();              // &CONFIRMAR: true when written
    void Alterarlanamento1Click();
    void DBEdit5Exit();
    bool DBEdit6Exit();
    void Ativa_campos_red(int flag);
    FiltroCliente filtroCliente() const;
    void ordenarCliente(int coluna);
    bool emEdicao() const { return m_edicao != Edicao::Nenhuma; }

    // ---- page 1 -------------------------------------------------------------------------------
    bool BTN_CONSULTAGERALClick();    // false when refused
    void CMB_MESSelect();
    void UpDown3Click(int passo);
    void RD_QUALQUERClick();
    void mostrarGrafico();            // Ctrl+F9
    void ZerarGrafico();
    FiltroGeral filtroGeral() const;
    void ordenarGeral(int coluna);

    // ---- printouts, exports, totals ----------------------------------------------------------
    void BitBtn3Click();              // "IMPRIMIR" of page 0
    void BitBtn2Click();              // "IMPRIMIR" of page 1
    void ExportarparaoExcel1Click();  // page 0
    void ExportarparaoExcel2Click();  // page 1
    void ObterTotaldeDuplicatasSelecionadas2Click();   // F3, page 0
    void ObterTotaldeDuplicatasSelecionadas1Click();   // F3, page 1
    void MdiadeatrasodosPagamentos1Click();

    // ---- hand-offs (page 0 / page 1) --------------------------------------------------------
    void dbaixa1Click();              // "Chamar para dá BAIXA..." and double click
    void ChamarparaBaixa1Click();     // "Chamar para Baixa..." and double click
    void CalcularJuros1Click();       // F9, page 0
    void CalcularJurosF91Click();     // F9, page 1
    void EmitirRecibodePagamento1Click();
    void EmitirRecibodessePagamento1Click();
    void EmitirCartaaocliente1Click();
    void EmitirCartaaoCliente2Click();
    void COMENTARIOClick();           // the comment of the page showing
    void ObterEndereoeTelefonedessecliente1Click();
    void ObterEndereoeTelefonedessecliente2Click();
    void ObterinformaesdacomprareferenteaEstaParcela1Click();
    void ObterinformaesdacomprareferenteaestaParcela2Click();
    void VerseExisteoutrasemAtrasodesseCliente1Click();
    void GerarBoletos1Click();
    // The comment panel's "Gravar": the list of the page is read again, on the same row.
    Q_INVOKABLE void recarregarComentario(qint64 lanc);

    // ---- collection notices ---------------------------------------------------------------
    void EnviaravisodeCobranaviaemail1Click();   // the customer shown
    void EnviaravisodeCobranaviaemail2Click();   // the customer of the general list's row
    void EnviaravisodeCobranaviaemail3Click();   // every overdue customer of the general list

    qv::db::ClientDataset &CDS_CONSLANC() { return m_lista; }
    qv::db::ClientDataset &CDS_RECGERAL() { return m_geral; }
    const SomasGeral &somas() const { return m_somas; }
    qv::Decimal LimiteCredCliente() const { return m_limite; }
    int EmAlteracao() const { return m_edicao == Edicao::Alteracao ? 1 : 0; }
    QString emailCliente() const { return m_email; }

    QTabWidget *PageControl1 = nullptr;
    // page 0
    QLineEdit *Edit1 = nullptr;
    QToolButton *Image2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *DBEdit5 = nullptr, *DBEdit1 = nullptr, *dbedit2 = nullptr, *DBDateEdit1 = nullptr, *DBEdit6 = nullptr,
              *DBEdit7 = nullptr;
    QComboBox *DBComboBox5 = nullptr, *DBComboBox1 = nullptr, *DBComboBox2 = nullptr;
    QLabel *Label30 = nullptr, *Label10 = nullptr;
    QPushButton *BitBtn1 = nullptr, *btn_novo = nullptr, *BitBtn3 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr, *RadioButton1 = nullptr, *RadioButton5 = nullptr;
    QLabel *Label14 = nullptr, *LBL_TOTALREC1 = nullptr, *Label20 = nullptr, *LBL_TOTALREC2 = nullptr;
    QLineEdit *TOTAL_VENC_E_VENCIDA = nullptr;
    QMenu *PopupMenu1 = nullptr;
    // page 1
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr, *Ed_ano = nullptr;
    QComboBox *CMB_MES = nullptr, *CMB_ATRASO = nullptr;
    QToolButton *UpDown3Acima = nullptr, *UpDown3Abaixo = nullptr;
    QCheckBox *RD_QUALQUER = nullptr, *Check_semInativo = nullptr;
    QRadioButton *RDB1 = nullptr, *RDB2 = nullptr, *RDB3 = nullptr, *RDB4 = nullptr;
    QPushButton *BTN_CONSULTAGERAL = nullptr, *BitBtn2 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QLabel *LBL_TOTALREC3 = nullptr, *LBL_TOTALREC4 = nullptr, *LBL_RECEBIDO_DO_PERIODO = nullptr,
           *Lbl_total_no_periodo = nullptr;
    QFrame *Panel_graf = nullptr;
    QFrame *Shape_rc = nullptr, *Shape_at = nullptr, *Shape_dp = nullptr, *Shape_ar = nullptr;
    QLabel *LBL_RC_VALOR = nullptr, *LBL_AT_VALOR = nullptr, *LBL_DP_VALOR = nullptr, *LBL_AR_VALOR = nullptr;
    QMenu *PopupMenu2 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void montarPagina0(QWidget *p);
    void montarPagina1(QWidget *p);
    void limparPainel();
    void encerrarEdicao();
    void moduloIndisponivel();
    // Another window through the registry; without one, the "not available" message.
    void abrirOutra(const QString &janela, const QString &comando, const QVariantMap &extras);
    // The current row of a list as the database holds it; nothing without a row.
    std::optional<ParcelaLida> parcelaAtual(bool geral);
    void chamarBaixa(bool geral);
    // Reads a list again and returns to the row with that LANC_REC.
    void relerLista(bool geral, qint64 lanc);
    void calcularJuros(bool geral);
    void emitirRecibo(bool geral);
    void informarCliente(bool geral);
    void mostrarCompra(bool geral);
    void totaisSelecionados(bool geral);
    void enviarAviso(const QStringList &enderecos, const QStringList &linhas);
    QTime agora() const;
    void falha(const QString &texto);
    QDate hoje() const;
    void avancar(QWidget *atual);
    void aplicarGrafico(const Grafico &g);

    qv::db::Connection &m_con;
    ContextoReceber m_ctx;
    qv::db::ClientDataset m_lista, m_geral;
    std::unique_ptr<qv::db::DatasetTableModel> m_mLista, m_mGeral;
    enum class Edicao { Nenhuma, Nova, Alteracao } m_edicao = Edicao::Nenhuma;
    qint64 m_lancAlterado = 0;
    qv::Decimal m_valorAnterior;
    qv::Decimal m_limite;
    QString m_email;
    SomasGeral m_somas;
    bool m_graficoAberto = false;
    QString m_ordemLista, m_ordemGeral;
    bool m_emMensagem = false;
};

} // namespace qv::finance::receivables
