#pragma once
// TForm_Extra_infor: "QUORVEL - Automação Comercial         ( F2-Fecha )", a small dialog
// used once per call, on one of its panels: the products of the sale behind a receivable
// instalment (Panel_mostrarProdutos, Mostrar_compra), the products of the supplier purchase
// behind a payable (Panel_mostrarProdutos_EMP), the comment of an instalment (PANEL_COM)
// and the customer's register data (PANEL_INFCLIENTE). The reading is DetalheCompra's; the
// comment is written by gravarComentario. Opened through the window registry (registro.h).
#include "qv/customers/history/detalhecompra.h"
#include "qv/db/clientdataset.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTextEdit;
class QToolButton;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::report { class Report; }

namespace qv::customers::history {

// What the comment panel edits: the instalment, what it shows, and who called.
struct ComentarioParcela
{
    QString origem;    // OrigemComentario: "HISTÓRICO" or "CONTAS_RECEBER"
    QString aba;       // the caller's tab: "PAGOS", "A RECEBER", "Lançamentos a Receber", "Movimento geral"
    qint64 lancamento = 0; // LANC_REC
    QString comentario;    // CM
    QString cliente, parcela, vencimento, valor; // LBL_CLIENTE, LBL_PARC, LBL_VENC, LBL_VLR
    // The caller reads its list again and returns to the row (the instalment's LANC_REC).
    std::function<void(qint64)> aoGravar;
    // Whether "Gravar" ends with "Comentário gravado com sucesso!" (all but the history's paid tab).
    bool comMensagem() const;
};

class TForm_Extra_infor : public QDialog
{
    Q_OBJECT
public:
    TForm_Extra_infor(qv::db::Connection &con, QWidget *parent = nullptr);
    ~TForm_Extra_infor() override;

    // TForm1.AbrirImpressao and the company caption (tests capture them).
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    QString empresa;

    QString OrigemComentario;

    // Fill a panel; false (after its message) when there is nothing to show. The caller
    // then runs exec().
    bool prepararCompra(const ParcelaDaCompra &p);
    bool prepararCompraEmpresa(qint64 fornecedor, qint64 notaFiscal);
    void prepararComentario(const ComentarioParcela &c);
    void prepararInfoCliente(const QStringList &linhas);
    // The whole use: prepare and show modally.
    void Mostrar_compra(const ParcelaDaCompra &p);

    void Image1Click();   // prints the sale's products
    bool GravarClick();   // stores the comment; true when stored

    // panels and controls
    QWidget *Panel_mostrarProdutos = nullptr;
    QTableView *DBGrid3 = nullptr;
    QLabel *LBL_TOTALCOMPRA = nullptr, *lbl_data = nullptr, *LBL_PEDIDOCOMPRA = nullptr,
           *LBL_TOTAL_ENTRADAS = nullptr, *LBL_TOTAL_PIX = nullptr, *LBL_TOTAL_DESCONTOS = nullptr,
           *LBL_TOTAL_LIQ = nullptr;
    QToolButton *Image1 = nullptr;
    QWidget *Panel_mostrarProdutos_EMP = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *LBL_TOTAL_EMP = nullptr, *lbl_data_emp = nullptr, *LBL_PEDIDO_EMP = nullptr;
    QWidget *PANEL_COM = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr;
    QLabel *LBL_CLIENTE = nullptr, *LBL_PARC = nullptr, *LBL_VENC = nullptr, *LBL_VLR = nullptr;
    QPushButton *BTN_GRAVAR = nullptr;
    QWidget *PANEL_INFCLIENTE = nullptr;
    QTextEdit *RichEdit2 = nullptr;

    qv::db::ClientDataset CDS_PESQCOMPRA, CDS_PESQCOMPRA_EMP;
    const TotaisCompra &totais() const { return m_totais; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montarProdutos();
    void montarProdutosEmpresa();
    void montarComentario();
    void montarInfoCliente();
    void mostrarPainel(QWidget *painel, const QSize &tamanho);

    qv::db::Connection &m_con;
    std::unique_ptr<qv::db::DatasetTableModel> m_modelo, m_modeloEmp;
    TotaisCompra m_totais;
    ComentarioParcela m_comentario;
};

} // namespace qv::customers::history
