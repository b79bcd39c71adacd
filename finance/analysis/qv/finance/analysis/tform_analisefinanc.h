#pragma once
// TForm_analiseFinanc: "QUORVEL - Análise Financeira", the receipts and expenses of one
// month side by side and the balance. The database figures and the totals are
// FinancialAnalysis's; the window keeps the typed (white) fields, baseoper.sys and the print.
#include "qv/finance/analysis/financialanalysis.h"
#include "qv/report/report.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv::finance::analysis {

inline const QString kMsgBaseGuardada = QStringLiteral(
    "Dados base foram guardados com Sucesso. Caso precise para análise em outro mês, é só clicar em RESGATAR");
inline const QString kMsgBaseNaoGravada = QStringLiteral("Não foi possível gravar o arquivo %1. Os valores não foram guardados.");
inline const QString kMsgAnoInvalido = QStringLiteral("Informe um ano válido (de 1 a 9999)!");

class TForm_analiseFinanc : public QDialog
{
    Q_OBJECT
public:
    TForm_analiseFinanc(qv::db::Connection &c, QWidget *parent = nullptr, const QDate &hoje = QDate::currentDate());
    ~TForm_analiseFinanc() override;

    // what the main window gives (the registration sets them; tests replace them)
    QString empresa;                    // the main window's company label
    QString impressora;                 // the reports' printer (TForm1.ImpRelatorio)
    QString arquivoBase = caminhoBase(); // baseoper.sys
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;

    void UpDown3Click(bool acima);      // the year's arrows
    void CMB_MESCloseUp();              // a month chosen
    bool BTN_OBTERDADOSClick();         // "OBTER DADOS/CALCULAR": false when nothing changed
    void Button2Click();                // "Guardar"
    void Button3Click();                // "Resgatar"
    void BTN_IMPRIMIRClick();           // "Imprimir"

    // The figures as the fields show them.
    FigurasMes figuras() const;
    ValoresDigitados digitados() const;

    QLabel *LBL_TITULO = nullptr;
    QComboBox *CMB_MES = nullptr;
    QLineEdit *Ed_ano = nullptr;
    QToolButton *UpDown3_cima = nullptr, *UpDown3_baixo = nullptr;
    QPushButton *BTN_OBTERDADOS = nullptr;
    QLineEdit *C_VD_VISTA = nullptr, *C_ENTRADA = nullptr, *C_PIX = nullptr, *C_REC_CONTAS = nullptr,
              *C_REC_CARTAO = nullptr, *C_REC_OUTROS = nullptr;
    QLineEdit *D_DUPLIC = nullptr, *D_DUPLIC_APAGAR = nullptr, *D_IMPOSTO = nullptr, *D_OPERACIONAL = nullptr,
              *D_ALUGUEL = nullptr, *D_FINANC = nullptr, *D_EXTRAS = nullptr;
    QLabel *LBL_TOTALREC = nullptr, *LBL_TOTALDESP = nullptr, *LBL_SALDO = nullptr, *LBL_LEGENDASALDO = nullptr;
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *BTN_IMPRIMIR = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *campoFigura(const char *nome, bool digitado);
    void mostrarTotais(const TotaisAnalise &t);

    FinancialAnalysis m_analise;
    QDate m_hoje;
    bool m_calculando = false;
};

} // namespace qv::finance::analysis
