#pragma once
// TForm_baixaPag: "QUORVEL - BAIXA DE CONTAS A PAGAR", the settlement of payables, one
// instalment at a time. Opened empty by the main window ("Dá Baixa (F9)", F9, "Baixa
// Fornecedor") or preset with one instalment (preencher). The window only shows and asks: the
// list, the checks, the settlement with its remainder and the undo are PayableSettlement's.
#include "qv/decimal.h"
#include "qv/finance/payables/payablesettlement.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::finance::payables {

inline const QString kMsgNivelRecusado = QStringLiteral(
    "Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString kPerguntaRetirar = QStringLiteral("Tem certeza que deseja Retirar essa baixa?");

// What the payables window hands over for one instalment.
struct PresetBaixaPagar
{
    QString codFornecedor, nomeFornecedor, descricao, parcela, documento;
    qv::Money valor, desconto;
    QDate pagamento, vencimento;
    qint64 lanc = 0;
};

class TForm_baixaPag : public QDialog
{
    Q_OBJECT
public:
    TForm_baixaPag(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_baixaPag() override;

    void preencher(const PresetBaixaPagar &p);

    // ---- handlers -----------------------------------------------------------------------
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void DBGrid1DblClick();
    bool DateEdit1Exit();               // false for a text that is not a date
    void Button1Click();                // "CONFIRMAR"
    void RetirarBaixadaDuplicata1Click();
    void ordenarPor(int coluna);

    // ---- state ----------------------------------------------------------------------------
    qint64 LancSelecionado = 0;
    int BaixaCancelada = 0;
    QDate hoje;                         // empty: the current date (tests fix it)

    // ---- hooks ----------------------------------------------------------------------------
    std::function<std::optional<qv::finance::settlement::RestanteConfirmado>(
        const qv::finance::settlement::PropostaRestante &)>
        abrirRestante;                  // default: Tform_controlebaixas
    std::function<void(std::function<void(const QString &codigo)> receber)> pesquisarFornecedor;
    std::function<void()> abrirAjuda;
    std::function<void()> abrirCalculadora;

    // ---- controls -------------------------------------------------------------------------
    QLineEdit *Edit1, *Edit3, *Edit2, *C_Valor, *C_VENC, *c_desc, *C_JUROS, *C_VLRTOTAL, *DateEdit1;
    QLabel *LBL_NOMECLI, *LBL_DESCRICAO;
    QToolButton *Image1;
    QPushButton *Button1;
    QTableWidget *DBGrid1;
    QMenu *PopupMenu1;
    QAction *RetirarBaixa1;
    const std::vector<ParcelaBaixaPagar> &linhas() const { return m_linhas; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QDate dataHoje() const;
    qv::Money valorDe(const QLineEdit *e) const;
    bool listar();                      // false when the database failed
    void mostrarLinhas();
    int linhaDe(const QString &parcela, const QString &documento, bool comDocumento) const;
    void pegarLinha(int i, bool tudo);
    void recalcularTotal();
    void limparCampos();
    void falhaBanco(const QString &texto, const std::exception &e);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    std::vector<ParcelaBaixaPagar> m_linhas;
    bool m_emSaida = false;
};

} // namespace qv::finance::payables
