#pragma once
// TForm_funcionario: "QUORVEL - CONTROLE COMERCIAL", the employee register over the data
// module's TDM.CDS_FUNCIONARIO (sellers, managers, technicians ...). The record rules are
// EmployeeRegister's.
#include "qv/customers/register/employeeregister.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::customers {

class VinculoCampos;

class TForm_funcionario : public QDialog
{
    Q_OBJECT
public:
    TForm_funcionario(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 *estado, QWidget *parent = nullptr);
    ~TForm_funcionario() override;

    EmployeeRegister &registro() { return m_reg; }
    VinculoCampos &vinculo() { return *m_vinculo; }
    std::function<void()> abrirAjuda;
    // Opens a window of the registry: (class name, command, extras). "&LOCALIZAR" opens
    // "TForm_eliminar" with command "FORM_FUNCIONARIO" and the picker's callback in
    // extras["aoEscolher"] (a qv::mainwindow::EscolhaFuncionario).
    std::function<void(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;

    void ativa_btn(int editando, int navegando);

    void btn_novoClick();
    bool BTN_SALVARClick();
    void btn_cancelarClick();
    bool BTN_EXCLUIRClick();
    void BTN_LOCClick();
    // The picker's answer: the employee with that code becomes the shown one.
    void localizar(int codigo);
    bool DBEdit11Exit();               // CPF
    bool DBEdit17Exit();               // e-mail

    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
              *DBEdit6 = nullptr, *DBEdit9 = nullptr, *DBEdit11 = nullptr, *DBEdit12 = nullptr, *DBEdit13 = nullptr,
              *DBEdit14 = nullptr, *DBEdit15 = nullptr, *DBEdit17 = nullptr;
    QLineEdit *DBDateEdit1 = nullptr, *DBDateEdit2 = nullptr, *DBDateEdit3 = nullptr;
    QComboBox *DBComboBox1 = nullptr;  // UF
    QComboBox *DBComboBox2 = nullptr;  // marital status
    QComboBox *DBComboBox3 = nullptr;  // commission SIM/NÃO
    QComboBox *DBComboBox4 = nullptr;  // position
    QLineEdit *RxDBCalcEdit1 = nullptr; // salary
    QLineEdit *DBEdit7 = nullptr, *DBEdit8 = nullptr, *DBEdit10 = nullptr, *DBEdit16 = nullptr, *DBEdit21 = nullptr;
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *btn_cancelar = nullptr,
                *BTN_LOC = nullptr, *btn_ajuda = nullptr;
    QPushButton *BTN_PRIMEIRO = nullptr, *BTN_ANTERIOR = nullptr, *BTN_PROXIMO = nullptr, *BTN_ULTIMO = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 *m_estado;
    EmployeeRegister m_reg;
    VinculoCampos *m_vinculo = nullptr;
    bool m_verificando = false;
};

} // namespace qv::customers
