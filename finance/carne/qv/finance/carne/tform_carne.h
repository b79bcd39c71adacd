#pragma once
// TForm_carne: the carnês and promissory notes of a customer or of a group, and the panels
// of the sales commission, the stock balance and the price tables. The main window's
// command sets up one use (prepararUso) and shows the window modally. What prints and
// how is decided by CarneBatch, the layouts and the reports beside it; the window reads
// its fields and hands the finished report to abrirImpressao.
#include "qv/finance/carne/carnebatch.h"
#include "qv/finance/carne/carnelayouts.h"
#include "qv/finance/carne/commissionreport.h"
#include "qv/finance/carne/stockreports.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace qv::db { class Connection; }

namespace qv::finance::carne {

enum class UsoCarne { Carnes, Promissorias, Comissao, Balanco, TabelaPrecos };

class TForm_carne : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_carne(qv::db::Connection &con, QWidget *parent = nullptr, const QDate &hoje = QDate::currentDate());
    ~TForm_carne() override;

    // The use the command sets up: caption, size, the panel and what it shows.
    // `produto`: the program's name, for the notes' caption.
    void prepararUso(UsoCarne uso, const QString &produto = QStringLiteral("QUORVEL"));
    UsoCarne uso() const { return m_uso; }

    // ---- what the main window hands over --------------------------------------------
    EmpresaCarne empresa;                 // trade name, legal name; the logo is read at print
    QString impCarne, impRelatorio;       // printer names of TForm1.ImpCarne and ImpRelatorio
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void(std::function<void(const QString &codigo)>)> pesquisarCliente;
    std::function<void()> abrirAjuda;
    // The input box: the answer, or "0" when it is cancelled. Unset: a dialog.
    std::function<QString(const QString &titulo, const QString &pergunta, const QString &padrao)> perguntarTexto;

    // ---- handlers ---------------------------------------------------------------------
    void COD_CLIENTEExit();
    void Button6Click();        // group search by codes
    void Button7Click();        // group search by due dates
    void BTN_IMPRIMECARNEClick();
    void BTN_PROMISSORIAClick();
    void BitBtn2Click();        // "Cancelar" of the single-note panel
    void ParcelaUnicaCarne();   // "Imprimir somente Uma Parcela Selecionada"
    void ParcelaUnicaPromissoria();
    void PromissoriaDoTotal();  // "Imprimir uma única Promissória do Total"
    void CMB_MODELOChange();
    void RadioButton2Click();   // A5
    void BTN_CONSULTARClick();  // commission
    void BTN_IMPCOMISSAOClick();
    void BTN_IMPBALANCOClick();
    void BTN_IMPTABELAClick();
    void CMB_RELTABChange();

    // the state of the window's unit
    CarneBatch &lote() { return m_lote; }
    bool modoPromissoriaUnica() const { return m_modoTotal; }
    QString cpfCnpj() const { return m_cpfcnpj; }
    const std::vector<VendaCarne> &vendas() const { return m_vendas; }
    const std::vector<VendaGrupo> &vendasDoGrupo() const { return m_grupo; }
    const std::vector<LinhaComissao> &comissao() const { return m_comissao; }

    // ---- widgets ----------------------------------------------------------------------
    QLineEdit *COD_CLIENTE = nullptr;
    QToolButton *Image_pesq = nullptr;
    QLabel *LBL_NOMECLI = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr;
    QComboBox *CMB_PESQUISA = nullptr;
    QWidget *Panel_venc = nullptr, *Panel_cod = nullptr;
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr, *Edit_cod1 = nullptr, *Edit_cod2 = nullptr;
    QPushButton *Button6 = nullptr, *Button7 = nullptr;
    QLabel *Label4 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QComboBox *CMB_MODELO = nullptr;
    QPushButton *BTN_IMPRIMECARNE = nullptr, *BTN_PROMISSORIA = nullptr;
    QWidget *Panel_promissoria = nullptr;
    QLineEdit *EDT_TOTALPROMISSORIA = nullptr, *EDT_VENCPROMISSORIA = nullptr;
    QPushButton *BitBtn2 = nullptr;

    QWidget *Panel_carne = nullptr;
    QWidget *Panel_comissao = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *EDT_DATA1 = nullptr, *EDT_DATA2 = nullptr;
    QPushButton *BTN_CONSULTAR = nullptr, *BTN_IMPCOMISSAO = nullptr;
    QTableView *DBGrid3 = nullptr;
    QLabel *LBL_QTDVENDAS = nullptr, *LBL_TOTALCOMISSAO = nullptr;

    QWidget *Panel_balanco = nullptr;
    QComboBox *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BTN_IMPBALANCO = nullptr;

    QWidget *Panel_tabelaprecos = nullptr;
    QComboBox *CMB_RELTAB = nullptr, *CMB_FornTab = nullptr, *CMB_ClasTab = nullptr;
    QLabel *LBL_ESCOLHA = nullptr;
    QRadioButton *RB_VAREJO = nullptr, *RB_ATACADO = nullptr, *RB_PROMOVAREJO = nullptr, *RB_PROMOATACADO = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QPushButton *BTN_IMPTABELA = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *montarPainelCarne();
    QWidget *montarPainelComissao();
    QWidget *montarPainelBalanco();
    QWidget *montarPainelTabela();
    void mostrarVendas();
    // The group tab's search as typed (by code or by due date); nothing, after its warning,
    // when a code or date is missing.
    std::optional<FiltroGrupo> filtroDoGrupo(bool porCodigo);
    void mostrarGrupo(const FiltroGrupo &f);
    void imprimir(std::unique_ptr<qv::report::Report> r, const QString &titulo);
    std::vector<ParcelaCarne> parcelasDaPrimeiraAba();
    QString perguntar(const QString &titulo);
    EmpresaCarne empresaComLogo() const;

    qv::db::Connection &m_con;
    QDate m_hoje;
    UsoCarne m_uso = UsoCarne::Carnes;
    CarneBatch m_lote;
    bool m_modoTotal = false;
    QString m_cpfcnpj;
    std::vector<VendaCarne> m_vendas;
    std::vector<VendaGrupo> m_grupo;
    std::vector<LinhaComissao> m_comissao;
    QStandardItemModel *m_mVendas = nullptr, *m_mGrupo = nullptr, *m_mComissao = nullptr;
};

} // namespace qv::finance::carne
