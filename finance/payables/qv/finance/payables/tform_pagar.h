#pragma once
// TForm_pagar: "QUORVEL - CONTAS A PAGAR", its first tab "Lançamentos a Pagar": a new payable
// as 1 to 24 instalments, the change and the deletion of one instalment, a supplier's list
// with its three options and two totals, the call of the settlement window and the undo of a
// settlement. The window only shows and asks: PayablesEntry, PayablesList and
// PayableSettlement do the work.
#include "qv/decimal.h"
#include "qv/finance/payables/payablesentry.h"
#include "qv/finance/payables/payableslist.h"
#include "qv/finance/payables/tform_baixapag.h"

#include <QDate>
#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::finance::payables {

inline const QString kMsgInformeNumeroParcelas = QStringLiteral("Favor,informe o Número de Parcelas!");
inline const QString kMsgSemIntervalo = QStringLiteral(
    "Não é preciso informar o Intervalo quando o Nº de Parcelas for igual a 1 ou Apenas");
inline const QString kMsgInformeCodigoFornecedor = QStringLiteral("Informe um código de Fornecedor!");
inline const QString kMsgSemPermissaoAlterar = QStringLiteral(
    "O Acesso a esta Alteração não está sendo permitido em seu Cadastro de operador!");
inline const QString kMsgSemPermissaoExcluir = QStringLiteral(
    "O Acesso a esta Exclusão não está sendo permitido em seu Cadastro de operador!");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja realmente excluir essa parcela");
inline const QString kPerguntaRetirarLista = QStringLiteral("DESEJA RETIRAR ESSA BAIXA?");
inline const QString kNovoLancamento = QStringLiteral("&NOVO LANÇAMENTO (F4)");
inline const QString kCancelar = QStringLiteral("CANCELAR...");

class TForm_pagar : public QDialog
{
    Q_OBJECT
public:
    TForm_pagar(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_pagar() override;

    // ---- handlers -----------------------------------------------------------------------
    void btn_novoClick();               // F4
    void BitBtn1Click();                // "&CONFIRMAR"
    void C_VALOR1Exit();
    void DBComboBox6Exit();
    void ComboBox5Change();
    bool DBEdit5Exit();                 // false when the code is not a supplier's
    void Pesquisa_fornecedor();         // Edit1 left, or the search window
    void consulta_pag();
    void Alterarlanamento1Click();
    void dbaixa1Click();                // "Chamar para dá BAIXA..." and the double click
    void Excluirlanamento1Click();
    void RetiraraBaixadessaDuplicata1Click();
    void ordenarPor(int coluna);        // a click on a column title

    // ---- state ----------------------------------------------------------------------------
    int ModoAlteracao = 0;
    qint64 lancAlterado = 0;
    QDate hoje;                         // empty: the current date (tests fix it)
    const ListaPagar &lista() const { return m_lista; }

    // ---- hooks ----------------------------------------------------------------------------
    std::function<void(TForm_baixaPag &)> mostrarBaixa;   // default: exec()
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarFornecedor;
    std::function<void()> abrirAjuda;
    std::function<void()> abrirCalculadora;
    // Another window through the program's registry (the purchase behind an instalment).
    std::function<void(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;

    // ---- controls -------------------------------------------------------------------------
    QTabWidget *PageControl1;
    QLineEdit *Edit1, *DBEdit5, *DBEdit1, *C_VALOR1, *C_VALORDEMAIS, *DBDateEdit1, *DBEdit6;
    QLabel *Label2, *LBL_NOMEFORNEC, *Label14, *Label20, *LBL_TOTALREC1, *LBL_TOTALREC2;
    QComboBox *DBComboBox5, *DBComboBox6, *ComboBox5, *DBComboBox4, *DBComboBox1, *DBComboBox2, *DBComboBox3;
    QPushButton *btn_novo, *BitBtn1;
    QToolButton *Image1;
    QRadioButton *RadioAVencer, *RadioToda, *RadioPagas;
    QTableWidget *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Alterar1, *Baixa1, *Retirar1, *Excluir1;
    QAction *Produtos1;                 // "Produtos Comprados dessa duplicata"
    void ProdutosComprados1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QDate dataHoje() const;
    void ativa_campos(bool editavel);
    void limparEntrada();
    LancamentoPagar lerEntrada() const;
    const LinhaPagar *linhaAtual() const;
    void mostrarLista();
    void falhaBanco(const QString &texto, const std::exception &e);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ListaPagar m_lista;
    bool m_emEntrada = false;           // a new entry is open
    bool m_emSaida = false;
};

} // namespace qv::finance::payables
