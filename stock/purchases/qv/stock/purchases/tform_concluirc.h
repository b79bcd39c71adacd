#pragma once
// TForm_concluirC: "CONTROLE DE CONTAS A PAGAR", the payables of a purchase. "&Confirmar"
// builds the instalments (InstalmentPlan), "Concluir (F10)" concludes the purchase with them
// (PurchaseConclusion: payables, stock entry and purchase in one transaction).
#include "qv/stock/purchases/purchaseconclusion.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::stock::purchases {

class TForm_concluirC : public QDialog
{
    Q_OBJECT
public:
    struct Dados
    {
        QString condicao;          // Edit1: "A PRAZO" or "A VISTA"
        QString meio;              // Edit2
        qv::Decimal total;         // Edit_total
        QStringList bancos;        // CMB_BANCOS
        QDate hoje;                // empty: the current date
        std::function<void()> abrirAjuda; // F1: TForm1.AbrirAjuda
    };
    TForm_concluirC(PurchaseConclusion &conclusao, Dados dados, QWidget *parent = nullptr);

    bool concluida() const { return m_concluida; }
    const std::vector<Parcela> &parcelas() const { return m_parcelas; }

    void ComboBox1Exit();
    void ComboBox2Exit();
    void Edit_totalExit();
    void Edit_vlrparc1Edited();
    void Button2Click();           // "&Confirmar"
    void Button1Click();           // "Concluir (F10)"

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit_total = nullptr;
    QComboBox *ComboBox1 = nullptr;      // count
    QLineEdit *Edit_vlrparc = nullptr;   // "DEMAIS PARCELAS"
    QLineEdit *DateEdit1 = nullptr;      // first due date
    QLineEdit *Edit_vlrparc1 = nullptr;  // first value
    QComboBox *ComboBox2 = nullptr;      // interval
    QComboBox *CMB_BANCOS = nullptr;
    QComboBox *ComboBox3 = nullptr;      // protest days
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;

private:
    // A plan built by "&Confirmar" no longer stands once the total, the count, the
    // interval, the first value or the first due date changes: it is dropped and
    // "Concluir (F10)" waits for "&Confirmar" again.
    void descartarPlano();
    // "DEMAIS PARCELAS" and the first value from the total and the count; false without a count.
    bool recalcular();
    bool aVista() const;
    int contagem() const;
    QDate hoje() const;

    PurchaseConclusion &m_conclusao;
    Dados m_dados;
    std::vector<Parcela> m_parcelas;
    bool m_concluida = false;
};

// Money as the windows show it ("1.234,56"); text typed with a comma back into a decimal.
QString textoValor(const qv::Decimal &v, int casas = 2);
std::optional<qv::Decimal> valorDoTexto(const QString &texto);
// dd/mm/yyyy (or dd/mm/yy) typed into a date box; invalid when incomplete.
QDate dataDoTexto(const QString &texto);

} // namespace qv::stock::purchases
