#pragma once
// TForm_contaboleto: "QUORVEL - CRIAR CONTA BOLETO", the register of the bank accounts
// through which boletos are issued (CONTA_BOLETO). What a bank fills in and what the save
// checks are BoletoAccountRules.
#include "qv/finance/registers/boletoaccountrules.h"
#include "qv/finance/registers/simpleregister.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::db { class NavegadorDataset; }

namespace qv::finance::registers {

class CamposDataset;

inline const QString kContaCriada = QStringLiteral("Conta Criada com Sucesso!");
inline const QString kContaAlterada = QStringLiteral("Conta Alterada com Sucesso!");
inline const QString kContaExcluida = QStringLiteral("Conta Excluída com Sucesso!");
inline const QString kExcluirConta = QStringLiteral("Tem certeza que deseja Excluir essa Conta?");
inline const QString kCadastroEmEdicao =
    QStringLiteral("O cadastro está em EDIÇÃO. Favor Salve ou Cancele antes de Sair");

class TForm_contaboleto : public QDialog
{
    Q_OBJECT
public:
    TForm_contaboleto(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_contaboleto() override;

    SimpleRegister &contas() { return m_contas; }
    std::function<void()> abrirAjuda;

    void ativa_btn(int editando, int navegando);
    void btn_novoClick();
    bool BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void DBC_BANCOChange();
    void DBC_CARTEIRAChange();
    bool DBEdit16Exit();   // next number left
    bool DBEdit17Exit();   // last number left
    bool DBEdit18Exit();   // place of payment left

    QLineEdit *DBEdit1 = nullptr;        // AUTOCOD
    QLineEdit *DBEdit2 = nullptr;        // NOMECONTA
    QComboBox *DBC_BANCO = nullptr;
    QLineEdit *DBEdit3 = nullptr;        // NUM_BANCO
    QLineEdit *DBEdit4 = nullptr, *DBEdit5 = nullptr;   // branch, digit
    QLineEdit *DBEdit6 = nullptr, *DBEdit7 = nullptr;   // account, digit
    QComboBox *DBC_CARTEIRA = nullptr;
    QLineEdit *DBEdit8 = nullptr;        // COD_CEDENTE
    QLineEdit *DBEdit9 = nullptr;        // CONVENIO
    QLineEdit *DBEdit10 = nullptr;       // VARIACAO
    QComboBox *DBC_PROTESTO = nullptr;
    QLineEdit *DBEdit11 = nullptr, *DBEdit12 = nullptr, *DBEdit13 = nullptr; // fine, interest, discount
    QComboBox *DBC_ACEITE = nullptr;
    QLineEdit *DBEdit14 = nullptr;       // ESPECIE
    QComboBox *DBC_MOEDA = nullptr;
    QLineEdit *DBEdit18 = nullptr;       // LOCAL_PAGTO
    QPlainTextEdit *DBMemo1 = nullptr;   // MENSAGEM
    QComboBox *DBC_LAYOUT = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *DBEdit15 = nullptr, *DBEdit16 = nullptr, *DBEdit17 = nullptr; // first, next, last
    QComboBox *DBC_VIABANCO = nullptr;
    QLineEdit *DBEdit_CONTREMESSA = nullptr; // CONT_REMESSA, hidden
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *BTN_EXCLUIR = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    DadosContaBoleto dadosDigitados() const;
    QWidget *campo(CampoConta c) const;
    void falhar(const FalhaConta &f);
    void escreverNome();
    void garantirEdicao();
    void mostrarConta();

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    SimpleRegister m_contas;
    CamposDataset *m_campos = nullptr;
    qv::db::NavegadorDataset *m_nav = nullptr;
    bool m_mudandoBanco = false;
};

} // namespace qv::finance::registers
