#pragma once
// Tform_controlebaixas: the remainder dialog of a partial payment ("QUORVEL 1.6 - Controle
// de Baixas"). It shows what was due, the discount and what was paid, proposes the
// remainder and its due date, and returns what the operator confirmed; it writes nothing.
// The settlement window writes the remainder (gravarRestanteReceber / gravarRestantePagar)
// in its own transaction with the rest of the settlement.
//
//   Tform_controlebaixas d(parent);
//   d.preencher(proposta);                      // values and notices of the settlement
//   d.Label5->setText("Vencimento do Rotativo:"); d.DateEdit1->setEnabled(false);  // as the caller sees fit
//   if (auto r = d.executar()) { r->valor, r->vencimento, r->numero }
//   else { the operator left without "Confirmar": abandon the settlement }
//
// The new instalment's number comes from the settled one by the letter rule (numeroRestante);
// a number the rule cannot continue is refused at "Confirmar" and the dialog stays open.
#include "qv/decimal.h"
#include "qv/finance/settlement/receivablesettlement.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::finance::settlement {

inline const QString kMsgDataNovoVencimento = QStringLiteral("Favor informe uma Data para o Novo Vencimento");
inline const QString kMsgValorRestante = QStringLiteral("Informe o valor da nova parcela!");
inline const QString kMsgDataInvalida = QStringLiteral("Data Inválida");

class Tform_controlebaixas : public QDialog
{
    Q_OBJECT
public:
    explicit Tform_controlebaixas(QWidget *parent = nullptr);

    // The settlement of receivables' fill (values, revolving date, notices).
    void preencher(const PropostaRestante &p);
    // What to number the new instalment after (the caller's Edit3).
    QString numeroParcela;

    // Shows the dialog modally; the remainder confirmed, or nothing.
    std::optional<RestanteConfirmado> executar();
    const std::optional<RestanteConfirmado> &confirmado() const { return m_confirmado; }

    void Button2Click();   // "Confirmar"
    void Button1Click();   // "Cancelar"

    std::function<void()> abrirAjuda;   // F1

    QLineEdit *CurrencyEdit1, *CurrencyEdit2, *CurrencyEdit3, *CurrencyEdit4, *DateEdit1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *LBL_AVISO1, *LBL_AVISO2;
    QPushButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::optional<RestanteConfirmado> m_confirmado;
};

} // namespace qv::finance::settlement
