#pragma once
// TForm_configsis: "QUORVEL - CONFIGURAÇÃO DO SISTEMA". Where this workstation is told
// where its database is, how and where it prints, and which optional behaviours are on.
// The window only shows and collects; ConfiguracaoSistema reads, checks and writes.
//
// Opened three ways:
//   - from the main menu: TForm_configsis w(ctx, parent); w.exec();
//   - by the data module when the database cannot be reached: abrirConfiguracaoReduzida()
//     (only the tabs "Banco de dados" and "Extras II");
//   - the product register's composition panel lives in its own window.
#include "qv/config/configini.h"
#include "qv/configwindow/configuracao.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qv::configwindow {

class TForm_configsis : public QDialog
{
    Q_OBJECT
public:
    enum class Forma { Completa, Reduzida };

    explicit TForm_configsis(ContextoConfiguracao ctx = {}, QWidget *parent = nullptr,
                             Forma forma = Forma::Completa,
                             const QString &caminhoIni = qv::config::ConfigIni::caminho());
    ~TForm_configsis() override;

    ConfiguracaoSistema &logica() { return *m_logica; }
    // Closing (Esc, F2, the window's close, a successful database save) runs the closing
    // checks first.
    void done(int r) override;
    Forma forma() const { return m_forma; }
    // The installed printers offered in the lists (QPrinterInfo unless set by tests).
    void setImpressorasInstaladas(const QStringList &nomes);
    QStringList impressorasInstaladas() const { return m_instaladas; }
    // True after closing decided that the program must end.
    bool programaEncerrado() const { return m_encerrou; }
    bool extrasAlterados() const { return m_extrasAlterados; }

    // Tabs: "Banco de dados", "Impressão" ("Comprovantes", "Definir Impressoras"),
    // "Extras I", "Extras II".
    QTabWidget *PageControl1 = nullptr;
    QTabWidget *PageControlImpressao = nullptr;
    QWidget *TabBanco = nullptr, *TabImpressao = nullptr, *TabExtras1 = nullptr, *TabExtras2 = nullptr;
    QWidget *TabComprovantes = nullptr, *TabImpressoras = nullptr;

    // Banco de dados
    QRadioButton *RadioButton1 = nullptr; // Servidor
    QRadioButton *RadioButton2 = nullptr; // Cliente
    QLabel *LBL_CAMMAQ = nullptr, *LBL_CAMSERV = nullptr, *LBL_SERVIDOR = nullptr;
    QLineEdit *ED_CAMMAQ = nullptr;
    QPushButton *BTN_PROCURAR = nullptr; // "..."
    QPushButton *Button3 = nullptr;      // Testar (local)
    QLineEdit *ED_CAMSERV = nullptr;
    QPushButton *Button2 = nullptr;      // Testar (server)
    QLineEdit *Edit1 = nullptr;          // server address
    QPushButton *btn_salvar1 = nullptr;

    // Comprovantes
    QCheckBox *CheckBox1 = nullptr;      // USAR_IMPRI
    QComboBox *CMB_VIAS = nullptr;
    QCheckBox *CheckBox4 = nullptr;      // IMPRI_END
    QLineEdit *E_MARG_E_NOR = nullptr, *E_MARG_S_NOR = nullptr; // not shown
    QComboBox *cmb_fontbob = nullptr;
    QComboBox *CMB_COMPRO = nullptr;
    QLabel *LBL_TAMBOBINA = nullptr;
    QComboBox *Cmb_tamBobina = nullptr;
    QComboBox *cmb_modoImpre = nullptr;
    QLineEdit *ED_MSG = nullptr, *ED_MSG2 = nullptr, *ED_MSG3 = nullptr;
    QPushButton *btn_salvar2 = nullptr;

    // Definir Impressoras
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr;
    QPushButton *Button5 = nullptr;

    // Extras I
    QCheckBox *check_contaspag = nullptr;
    QComboBox *CMB_TIPOVCART = nullptr, *CMB_TIPOVCHEQ = nullptr;
    QCheckBox *cheq_vendedor = nullptr, *check_estoqzero = nullptr, *Check_pcvendavista = nullptr;
    QComboBox *ComboBox5 = nullptr;
    QCheckBox *Check_control_venc = nullptr;
    QPushButton *BTN_SalvarExtra1 = nullptr;

    // Extras II
    QCheckBox *Check_id_clientesempre = nullptr, *Check_cartao_em_caixa = nullptr, *Check_end_entrega = nullptr;
    QCheckBox *Check_monitora = nullptr, *Check_PreVendaConsig = nullptr;
    QCheckBox *Check_EmissaoNF = nullptr, *Check_GerarNFPos = nullptr;
    QPushButton *BTN_SalvarExtra2 = nullptr;

    // What the tabs hold now.
    TelaBanco telaBanco() const;
    TelaExtras telaExtras() const;
    qv::config::ConfigComprovantes telaComprovantes() const;
    NomesImpressoras telaImpressoras() const;

    // F4 on "Extras II": reveals the invoice switch.
    void revelarEmissaoNF();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void preencher();
    void aplicarModo(ModoBanco modo);
    void tipoComprovanteEscolhido();
    void larguraBobinaEscolhida();
    void qualidadeEscolhida(int indice);
    void procurarBanco();
    void salvarBanco();
    void salvarComprovantes();
    void salvarImpressoras();
    void salvarExtras();
    void emissaoNFMarcada(bool marcada);
    void preencherImpressoras(const NomesImpressoras &nomes);

    qv::config::ConfigIni m_ini;
    std::unique_ptr<ConfiguracaoSistema> m_logica;
    Forma m_forma;
    QStringList m_instaladas;
    bool m_extrasAlterados = false;
    bool m_encerrou = false;
    bool m_fechando = false;
    bool m_preenchendo = false;
};

// The reduced form that the data module opens when the database cannot be reached: only
// "Banco de dados" and "Extras II". Shown modally; returns when it closes. When the operator
// leaves without a usable database the reason has been shown and `encerrar` (default:
// nothing more, the data module's load fails and the start ends the program) is called.
void abrirConfiguracaoReduzida(QWidget *parent = nullptr, std::function<void()> encerrar = {});

} // namespace qv::configwindow
