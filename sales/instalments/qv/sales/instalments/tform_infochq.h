#pragma once
// TForm_infochq: "QUORVEL - CONTROLE DE CHEQUES", the cheque entry window of the
// sale-closing window. The closing window makes it once for its own life, hands it the
// number of cheques (LBL_NUM_PARC), the amount, the customer and the sale's date and order,
// and shows it modally, possibly several times for one sale. Confirmar builds the list
// (ChequeSchedule) in CDS_CHEQUES, which keeps it in memory: the conclusion writes the new
// rows; the cheques already stored for the order and date are listed, never written again.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/guardafechamento.h"
#include "qv/sales/model/estadofechamento.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::sales::instalments {

struct ContextoInfochq
{
    // Image2: the general search in mode "CLIENTES" for "C_CHEQUES_VENDAS"; the chosen
    // customer's code and name are handed to `receber`. Empty: the main window's search.
    std::function<void(std::function<void(const QString &codigo, const QString &nome)> receber)> pesquisarCliente;
    QDate hoje;   // empty: the current date
};

class TForm_infochq : public qv::ui::DialogoGuardado
{
    Q_OBJECT
public:
    explicit TForm_infochq(qv::db::Connection &conexao, ContextoInfochq ctx = {}, QWidget *parent = nullptr);
    ~TForm_infochq() override;

    // What the closing window reads for the list of stored cheques.
    struct Venda
    {
        QDate dataVenda;          // DATA_VENDA; null: today
        QString pedido;           // ed_pedido; blank: the service order's or the sale's number
        QString pedidoOrdem;      // E_COD_VENDA of the service order window (sales of service orders)
        int numVenda = 0;         // NumVenda
        qv::Decimal valorCheques; // ValorCheques
    };

    // The hand-over of a cheque button: count, amount, customer code/name/phone (a phone only
    // from the cheque panel's button), then the show steps.
    void entregar(int quantidade, const Venda &venda, const QString &codigo, const QString &nome,
                  const QString &fone = QString());
    // The show steps: banks, interval, the list of the order opened, the focus.
    void prepararExibicao();

    // ---- handlers ---------------------------------------------------------------------------
    void E_CODCLIExit();
    void pesquisarCliente();           // Image2
    bool BitBtn3Click();               // Confirmar: true when the list was built
    void BTN_CONCLUIRClick();          // Concluir(F5)

    // The list as it stands (stored rows carry their key), read by the conclusion.
    std::vector<ChequeInformado> cheques() const;
    bool temCheques() const;
    int quantidade() const;
    bool edicaoIniciada() const { return m_editando; }
    // The customer code that Concluir hands to the closing window's CODCLI_GERAL.
    std::function<void(const QString &codigo)> aoConcluir;

    QLabel *LBL_NUM_PARC = nullptr;
    QLineEdit *E_CODCLI = nullptr;
    QToolButton *Image2 = nullptr;
    QLineEdit *ED_CLIENTE = nullptr;
    QLineEdit *E_PROPRIETARIO = nullptr;
    QLineEdit *E_FONE = nullptr;
    QLineEdit *ED_NUMCHEQ = nullptr;
    QComboBox *cmb_bancochq = nullptr;
    QLineEdit *datchq_bompara = nullptr;
    QComboBox *cmb_intervalo = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BTN_CONCLUIR = nullptr;
    qv::db::ClientDataset CDS_CHEQUES;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void abrirLista(bool deNovo);   // deNovo: typed rows dropped even for the same sale
    bool podeFechar() override;
    QDate hoje() const;

    qv::db::Connection &m_conexao;
    ContextoInfochq m_ctx;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    Venda m_venda;
    bool m_editando = false;
    bool m_emMensagem = false;
};

} // namespace qv::sales::instalments
