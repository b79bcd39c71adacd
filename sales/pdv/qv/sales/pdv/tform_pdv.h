#pragma once
// TForm_PDV: the full-screen point of sale. A cashier opens the cash with a login, scans or
// types codes, sees each product in large type with its photo, and builds the sale line by
// line; discount or surcharge and the payment form are chosen in the bottom bar, and F8
// hands the sale to the sale-closing window. The sale in edit lives in the data module's
// sale datasets (SaleDraft) until it is handed over; the window writes nothing itself.
//
// The item entry is PdvItemEntry (sales/itementry); the bottom bar's arithmetic and the
// confirm's checks are pdvregras. The window copies their values to its controls.
#include "qv/guardafechamento.h"
#include "qv/sales/closing/tform_fechavenda.h"
#include "qv/sales/itementry/pdvitementry.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/saledraft.h"
#include "qv/sales/pdv/pdvregras.h"

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; class RegistroJanelas; }
namespace qv::stock::picker { class SeletorProdutos; }

namespace qv::sales::pdv {

class TForm_PDV;

// What the window needs from the main window. Empty functions take the program's own.
struct ContextoPdv
{
    std::function<bool()> abrirAcesso;      // TForm1.abrir_formAcesso in the mode of TDM.ModoAcesso
    std::function<bool(const QString &janela, const QString &comando, const QVariantMap &extras)> abrirJanela;
    std::function<void()> abrirAjuda;       // TForm1.AbrirAjuda
    std::function<bool()> calculadora;      // TForm1.Abacor1Click
    qv::sales::closing::ContextoFechamento fechamento;   // handed to the sale-closing window
    qv::sales::itementry::PdvItemEntry::DistribuirGrade grade;   // empty: the size/colour dialog
    // F10: the pre-sale list; "8-Pre-Venda" confirmed: the pre-sale booked (true when booked,
    // the window is then reset). Empty: the program's (contextoDoPrograma()), else "not available".
    std::function<void(TForm_PDV &)> listaPreVendas;
    std::function<bool(TForm_PDV &)> reservarPreVenda;
};

// The hooks other sales features give every point of sale the registry opens.
ContextoPdv &contextoDoPrograma();

class TForm_PDV : public qv::ui::DialogoGuardado, public qv::sales::ChamadorFechamento
{
    Q_OBJECT
public:
    TForm_PDV(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr,
              ContextoPdv ctx = {});
    ~TForm_PDV() override;

    qv::datamodule::TDM &dm() { return m_dm; }
    qv::mainwindow::EstadoForm1 &estado() { return m_estado; }
    qv::sales::itementry::PdvItemEntry &entrada() { return *m_entrada; }
    qv::sales::SaleDraft &venda() { return m_venda; }
    const DireitosPdv &direitos() const { return m_direitos; }
    QString status() const;
    bool caixaFechado() const { return status() == kCaixaFechado; }

    // ---- handlers (keys and buttons) ---------------------------------------------------------
    void C_CODIGOEnter();
    void C_QUANTEnter();
    void C_PRECOEnter();
    void F6Quantidade();
    void abrirFecharCaixa();          // F3
    void cancelarVenda();             // F4
    void confirmar();                 // F8, Btn_confirmar, closing the payment drop-down
    void excluirItem();               // "E x c l u i r"
    void alternarAtacado();           // F11
    void enderecoEntrega();           // F9
    void preVendas();                 // F10
    // A stored pre-sale loaded by the pre-sale list: its lines, discount or surcharge and total.
    bool carregarVenda(int autocodVen);
    void pesquisarProduto();          // F7
    void autorizacao();               // Ctrl+F5
    void verCadastroProduto();
    void verCadastroGeral();
    void escape();                    // Esc
    void LimparProduto();
    void Calc_DC();
    void tique();                     // Timer1
    void mostrarPainelFonte();
    void escolherFonte(const QString &texto);
    void confirmarFonte();

    // ---- what the sale-closing window reads ---------------------------------------------------
    QString tipoVenda() const override { return QStringLiteral("Produtos"); }
    qv::Decimal subtotal() const override;
    qv::Decimal valorDesconto() const override;
    QString percDesconto() const override;
    QString numVenda() const override;
    qv::Decimal totalVenda() const override;
    QString formaPagtoItem() const override;
    // The customer a loaded pre-sale was booked for: the closing window starts with him.
    QString codigoCliente() const override;
    QString nomeCliente() const override;
    void reiniciarAposSucesso() override;

    // ---- controls -------------------------------------------------------------------------------
    QLabel *LBL_NOME_EMPRESA = nullptr;
    QLabel *LBL_CAIXALIVRE = nullptr;
    QLabel *LBL_DATA = nullptr;
    QLabel *LBL_HORA = nullptr;
    QLabel *LBL_OPERADOR = nullptr;
    QLineEdit *C_CODIGO = nullptr;
    QLabel *LBL_DICA_CODIGO = nullptr;
    QLabel *LBL_NOMEPROD = nullptr;
    QLabel *LBL_UNIDADE = nullptr;
    QLineEdit *C_QUANT = nullptr;
    QLineEdit *C_PRECO = nullptr;
    QLabel *LBL_TOTALPROD = nullptr;
    QLabel *img_foto = nullptr;
    QLabel *LBL_SEMFOTO = nullptr;
    QLabel *LBL_ATACADO = nullptr;
    QLineEdit *E_COD_VENDA = nullptr;
    QTableView *DBGrid1 = nullptr;
    QSpinBox *UpDown1 = nullptr;
    QLineEdit *C_SUBTOTAL = nullptr;
    QLineEdit *ED_DESC = nullptr;
    QComboBox *CMB_DC = nullptr;
    QLineEdit *C_DESCONTO = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *LBL_TOTAL = nullptr;
    QPushButton *Btn_confirmar = nullptr;
    QFrame *Panel_Fonte = nullptr;
    QComboBox *CMB_FONTE_EMP = nullptr;
    QPushButton *Button2 = nullptr;
    QToolButton *Image5 = nullptr;
    QTimer *Timer1 = nullptr;

    static inline const QString kChaveFonte = QStringLiteral("SOFTWARE\\Control Panel\\QUORV\\COMPONENTES\\FONTE_EMP");

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montar();
    void ligarTeclas();
    void prepararExibicao();
    void mostrarEntrada();
    void mostrarGrade();
    void mostrarGrade(bool soNovas);
    void aplicarModoCodigo(int posicao);
    void definirStatus(const QString &s);
    void mostrarCampos(bool visiveis);
    void zerarRodape();
    void atualizarSubtotal();
    void aplicarDireitoPreco();
    void lerDireitosDoOperador();
    void limparAutorizacao();
    void gravarMonit(const QString &texto);
    bool podeFechar() override;
    bool temLinhas() const;
    bool temPermissaoEdicao() const;
    void focar(qv::sales::itementry::PdvItemEntry::Foco f);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    ContextoPdv m_ctx;
    qv::sales::SaleDraft m_venda;
    std::unique_ptr<qv::sales::itementry::PdvItemEntry> m_entrada;
    std::unique_ptr<qv::stock::picker::SeletorProdutos> m_seletor;
    DireitosPdv m_direitos;
    QStandardItemModel *m_modelo = nullptr;
    QPixmap m_fundo;
    qv::Decimal m_valorDC;          // C_DESCONTO
    bool m_preparada = false;
    bool m_listaPagarFechando = false;   // "PAGAR COM" list just closed on a choice
    bool m_mostrando = false;       // copying values to controls (no edit handlers)
};

// Registers "TForm_PDV".
void registrarJanelasPdv(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales::pdv
