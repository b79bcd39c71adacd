#pragma once
// TForm_baixarec: "QUORVEL - CONTROLE BAIXAS", the settlement of receivables, one instalment
// at a time. Opened empty by the main window ("Dá Baixa (F8)", F8, "Baixa Cliente") and
// pre-filled for one instalment by the receivables and boleto windows (SettlementPrefill
// through the window registry). The window only shows and asks: the list statement, the
// interest, the checks and the settlement are ReceivableSettlement's.
//
// Hooks the opener sets (tests replace them): the customer search, the card dialog, the
// remainder dialog, the receipt panel, help and calculator, and the windows of other
// subsystems reached through the registry:
//   "TForm_Extra_infor"  comando "Mostrar_compra", extras {origem "Baixa_rec", CODVENDA_REC,
//                        STATUS_ROT, LANC_REC, E_CODCLIENTE}: the products of the sale;
//                        comando "PANEL_INFCLIENTE", extras {linhas}: the customer's data
//   "TForm_baixarec.RetirarBaixa"  extras {LANC_REC}: undoes the settlement of that
//                        instalment; the list is loaded again afterwards
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/finance/cards/cardentry.h"
#include "qv/finance/settlement/receivablesettlement.h"
#include "qv/finance/settlement/settlementprefill.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::receipt { class TForm_recibo; }

namespace qv::finance::settlement {

class ModeloParcelas;

inline const QString kMsgNivelRecusado = QStringLiteral(
    "Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString kMsgSemCadastroCliente = QStringLiteral(
    "Não foi possível localizar o registro de informações desse cliente");
inline const QString kCorrespondenteRecibo = QStringLiteral("ao Pagamento da parcela de Nº");

// The last list statement, kept for the whole run (the list is loaded again with it after
// a settlement and after an undo, also by a later window).
ConsultaParcelas &ultimaConsultaParcelas();

class TForm_baixarec : public QDialog
{
    Q_OBJECT
public:
    TForm_baixarec(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_baixarec() override;

    // The opening for one instalment: fields filled, its customer's list loaded and the
    // instalment located (by instalment and order; the key settles it in any case).
    void preencher(const SettlementPrefill &p);

    // ---- handlers -----------------------------------------------------------------------
    void E_CODCLIENTEExit();
    void Edit2Exit();
    void Edit3Exit();
    void Image1Click();                 // customer search
    void DBGrid1DblClick();
    void Button1Click();                // "CONFIRMAR"
    void C_VLRTOTALExit();              // over-payment question
    bool DateEdit1Exit();               // false for a date that does not exist
    void calcularJuros(QWidget *origem); // F7, F9, "u"
    void jurosDaLista();                // F9 on the list
    void EmitirRecibodestaparcela1Click();
    void ProdutosCompradodessaparcela1Click();
    void ObterinformacoesdoCadastrodoCliente1Click();
    void RetirarBaixadessaparcela1Click();
    void ordenarPor(int coluna);        // a click on a column title

    // ---- state ----------------------------------------------------------------------------
    int LancSelecionado = 0;
    int BaixaCancelada = 0;             // 1 when the remainder dialog was left without confirming
    int BaixaEmCartao = 0;              // 1 while a card settlement uses the card dialog
    qv::Money C_DIF_PAGO, C_DIF_PAGO_AMAIS, C_ValorPagoRealEmCartao;
    QDate hoje;                         // empty: the current date (tests fix it)

    // ---- hooks ----------------------------------------------------------------------------
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarCliente;
    std::function<std::optional<qv::finance::cards::LancamentoCartao>(const qv::finance::cards::LancamentoCartao &)>
        abrirCartao;
    std::function<std::optional<RestanteConfirmado>(const PropostaRestante &)> abrirRestante;
    std::function<void(qv::receipt::TForm_recibo &)> prepararRecibo;   // TForm1.AbrirRecibo
    std::function<void(qv::receipt::TForm_recibo &)> mostrarRecibo;    // default: exec()
    std::function<void(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;
    std::function<void()> abrirAjuda;
    std::function<void()> abrirCalculadora;

    // ---- controls -------------------------------------------------------------------------
    QLineEdit *E_CODCLIENTE, *Edit3, *Edit2, *c_desc, *C_JUROS, *C_VLRTOTAL, *DateEdit1, *C_Valor, *C_VENC;
    QLabel *LBL_NOMECLI, *LBL_DESCRICAO;
    QToolButton *Image1;
    QPushButton *Button1;
    QComboBox *CMB_ESPECIE;
    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *RetirarBaixa1, *EmitirRecibo1, *ProdutosComprado1, *ObterInformacoes1;
    qv::db::ClientDataset CDS_BAIXAREC;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QDate dataHoje() const;
    qv::Money valorDe(const QLineEdit *e) const;
    qv::Money dinheiroDaLinha(const QString &campo) const;   // of the list's current row
    void mostrarValor(QLineEdit *e, qv::Money v);
    QDate dataPagamento() const;        // DateEdit1, null when empty or not a date
    bool abrirLista(const ConsultaParcelas &c);
    bool localizar(const QString &nParc, const QString &pedido);
    void pegarLinha();                  // the current row into the fields
    void recalcularTotal();             // c_desc or C_JUROS changed
    void limparCampos();
    void recarregarLista();
    void focar(Foco f);
    bool falhaBanco(const std::exception &e);
    void atualizarCores();

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ReceivableSettlement m_baixa;
    ModeloParcelas *m_modelo = nullptr;
    bool m_emSaida = false;             // a handler of leaving a field is running
    QString m_listado;                  // customer and order of the list E_CODCLIENTEExit loaded
};

} // namespace qv::finance::settlement
