#pragma once
// TForm_PagtoFunc: "CONTROLE DE PAGAMENTOS A FUNCIONÁRIOS", the payments of one employee by
// salary period. What it reads and writes is EmployeePayments; the window keeps the typed
// fields, asks the questions and prints the receipt and the report.
#include "qv/finance/employees/employeepayments.h"
#include "qv/mainwindow/registrojanelas.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; class NavegadorDataset; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::report { class Report; }

namespace qv::finance::employees {

inline const QString kTituloPesquisaFuncionario = QStringLiteral("QUORVEL - Pesquisa Funcionário");
inline const QString kDicas = QStringLiteral(
    "Ao iniciar Pagamentos de Vales ou Salários, se o funcionário não tiver sua movimentação já aberta,\n"
    " haverá a necessidade de Abrir um Movimento para ele. Essa mesma movimentação só deverá ser Fechada, após ser "
    "pago o resto do salario do Mês.");
inline const QString kRelatorioSemFuncionario = QStringLiteral(
    "Você escolheu que o relatório Relacionasse o Funcionário atual, mas o mesmo não foi informado. Informe o Código!");
inline const QString kInformeDataInicial = QStringLiteral("Informe a Data Inicial!");
inline const QString kAbrirMovimento = QStringLiteral("Abrir Movimento");
inline const QString kCancelar = QStringLiteral("Cancelar");

class TForm_PagtoFunc : public QDialog
{
    Q_OBJECT
public:
    TForm_PagtoFunc(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr,
                    const QDate &hoje = QDate::currentDate());
    ~TForm_PagtoFunc() override;

    EmployeePayments &pagamentos() { return m_pagtos; }

    // services of the main window, set by the registration (tests replace them)
    QString empresa;          // TForm1.LBL_EMPRESA
    QString impRelatorio;     // the printer behind TForm1.ImpRelatorio
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // The employee picker; the chosen employee comes back through the callback.
    std::function<void(qv::mainwindow::EscolhaFuncionario)> pesquisarFuncionario;

    void ED_CODFUNCExit();
    void Image1Click();               // the picture beside the code: the employee picker
    void Btn_abrirmovClick();         // "Abrir Movimento" / "Cancelar"
    void Btn_fecharmovClick();        // "Fechar Movimento"
    bool Button3Click();              // "INCLUIR"
    void C_VALORExit();               // an empty payment date becomes today
    void DicasClick();
    void ExcluirTudo();               // F5
    void ExcluirPagamento1Click();
    void Calcula_saldo();
    void Button1Click();              // "IM&PRIMIR": the receipt of the current payment
    void MostrarRelatorio();          // F9
    void Button2Click();              // "Imprimir" of the report panel
    void ComboBox2Exit();
    // the grid's current row (a click on a row)
    void selecionarLinha(int linha);

    QLineEdit *ED_CODFUNC = nullptr, *ED_NOMEFUNC = nullptr;
    QToolButton *Image1 = nullptr;
    QLabel *DB_STATUSMOV = nullptr;
    QLineEdit *DBDateEdit1 = nullptr, *DBDateEdit2 = nullptr;
    qv::db::NavegadorDataset *DBNavigator1 = nullptr;
    QPushButton *Btn_abrirmov = nullptr, *Btn_fecharmov = nullptr;
    QLineEdit *ED_DESCR = nullptr, *C_VALOR = nullptr, *Data_pagto = nullptr;
    QComboBox *CMB_CAIXA = nullptr;
    QPushButton *Button3 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QLabel *LBL_SALARIO = nullptr, *LBL_TOTALPAGTO = nullptr, *LBL_SALDOSALARIO = nullptr, *LBL_VALORES_EXTRAS = nullptr;
    QPushButton *Button1 = nullptr, *BtnDicas = nullptr;
    QWidget *Panel_relatorio = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QPushButton *Button2 = nullptr;
    QToolButton *ImageFecharRelatorio = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostrarPeriodo();
    void botoesPeriodo();
    void limparEntrada();
    void falhaBanco(const std::exception &e);
    void falha(const Resultado &r);
    void focar(Campo campo);
    int idPagamentoAtual() const;
    void imprimir(std::unique_ptr<qv::report::Report> r, const QString &titulo);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    QDate m_hoje;
    EmployeePayments m_pagtos;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    bool m_saindo = false;
};

} // namespace qv::finance::employees
