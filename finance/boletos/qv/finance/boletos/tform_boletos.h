#pragma once
// TForm_boletos: "QUORVEL - BOLETOS". Open instalments turned into boletos of one of the
// shop's boleto accounts, numbered with the account's own sequence, printed or written to
// PDF files; a generated boleto withdrawn or handed to the settlement window. What it
// decides and writes is boletosreceber.h; the bank work is the boleto component.
//
// Opened through the window registry under "TForm_boletos". The receivables window's
// "Gerar Boleto(s)" hands its customer code in ContextoJanela::extras["e_codpesq"]: the
// window then selects the search by customer, shows its panel and runs it before showing.
#include "qv/company/empresa.h"
#include "qv/finance/boletos/boletosreceber.h"
#include "qv/finance/boletos/componenteboleto.h"
#include "qv/finance/cnab/remittancelayout.h"

#include <QDateTime>

#include <QDialog>
#include <QVariantMap>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace qv::db { class Connection; class DatasetTableModel; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::boletos {

inline const QString kCaptionBoletos = QStringLiteral("QUORVEL - BOLETOS");

class ListaBoletosModel;
class ListaRetornoModel;

class TForm_boletos : public QDialog
{
    Q_OBJECT
public:
    TForm_boletos(qv::db::Connection &con, const qv::company::EmpresaPrincipal &empresa, QWidget *parent = nullptr);
    ~TForm_boletos() override;

    // What the window asks of the program (the factory sets them; tests replace them).
    std::function<void()> abrirAjuda;                           // F1
    std::function<void(const QVariantMap &campos)> abrirBaixa;  // the settlement window, pre-filled
    // The input box; false when cancelled.
    std::function<bool(const QString &titulo, const QString &pergunta, QString &resposta)> perguntarTexto;
    QString impressora; // printer of the reports (by name), for the print dialog
    QString empresaCabecalho; // the main window's company label, for the print preview
    QDate hoje = QDate::currentDate();
    std::function<QDateTime()> relogio = [] { return QDateTime::currentDateTime(); }; // the remittance's name and header
    // The return file chosen in `pasta` with `filtro`; empty when cancelled.
    std::function<QString(const QString &pasta, const QString &filtro)> escolherArquivoRetorno;
    // The report preview (the main window's; tests capture the report).
    std::function<void(std::unique_ptr<qv::report::Report> relatorio, const QString &titulo)> abrirImpressao;
    // The spreadsheet export of the main window (tests read the grid handed over).
    std::function<void(const qv::db::DatasetTableModel &grade, const QString &legenda)> exportarExcel;

    // Operations the callers and the remittance use.
    void DadosIniciaisConfigBoleto();
    void Ativa_campopesquisa();
    void Button1Click();                 // "Pesquisar" of the first tab
    static int ObterParcBoleto(const QString &nParc) { return obterParcBoleto(nParc); }
    void MarcaDesmarca_boletos(int marca);

    // Handlers.
    void CMB_CONTABOLETOSelect();
    void Ativa_campopesquisaGerados();
    void Button2Click();                 // "Pesquisar" of the second tab
    void btn_IniciarGerarBoletoClick();  // "GERAR"
    void btn_imprimirClick(bool segundaVia = false); // "IMPRIMIR"; "Imprimir 2ª Via direta" with true
    void btn_pdfClick();                 // "CRIAR EM PDF": shows the panel
    void BTN_PDFCLIENTEClick();          // "Criar PDF Por Cliente"
    void BTN_PDFTODOSClick();            // "Criar PDF Agrupando Todos"
    void RetirarBoletoClick();           // "Retirar Boleto Gerado"
    void BaixarBoletoClick();            // "Dá baixa no Boleto (duplo click )"
    void PageControlChange();

    // "ENVIAR REMESSA" and "LER RETORNO".
    void Ativa_campopesquisaRemessa();
    void PesquisarRemessaClick();        // "Pesquisar" of the remittance tab
    void CMB_TIPOREMESSASelect();        // choosing a kind reloads the account
    void Button5Click();                 // "INICIAR REMESSA"
    void Button7Click();                 // "OBTER O ARQUIVO REMESSA..."
    void OpenDialog1CanClose(const QString &arquivo); // the file confirmed in the dialog
    void Button6Click();                 // "EFETUAR BAIXA"
    void Button9Click();                 // "Imprimir": the return report
    void ExportarRetornoClick();         // pop-up "Exportar para o Excel" of the return grid
    std::vector<ParcelaBoleto> &listaRemessa() { return m_remessa; }
    const std::vector<qv::finance::cnab::TituloRetorno> &listaRetorno() const { return m_retorno; }

    // The lists and the component (tests read them).
    std::vector<ParcelaBoleto> &listaSemBoleto() { return m_semBoleto; }
    std::vector<ParcelaBoleto> &listaGerados() { return m_gerados; }
    const ComponenteBoleto &componente() const { return m_comp; }
    bool contaEscolhida() const { return m_contaEscolhida; }
    ContaBoleto contaMostrada() const;
    void marcar(bool gerados, int linha, int marca);
    void setLinhaAtualGerados(int linha);

    QComboBox *CMB_CONTABOLETO = nullptr;
    QLineEdit *ED_AGENCIA = nullptr, *ED_DIGAGENCIA = nullptr, *ED_CONTA = nullptr, *ED_DIGCONTA = nullptr;
    QLineEdit *ED_CONVENIO = nullptr, *ED_VARIACAO = nullptr, *ED_DIASPROTESTO = nullptr, *ED_ACEITE = nullptr;
    QLineEdit *ED_ESPECIE = nullptr, *ED_MULTA = nullptr, *ED_JUROS = nullptr, *ED_DESCONTO = nullptr;
    QPlainTextEdit *MEMO_MENSAGEM = nullptr;
    QTabWidget *PageControl = nullptr;
    QComboBox *CMB_PESQSEMBOLETO = nullptr, *CMB_PESQGERADOS = nullptr;
    QWidget *PNL_DATAS = nullptr, *PNL_CODIGO = nullptr, *PNL_DATAS_G = nullptr, *PNL_CODIGO_G = nullptr;
    QDateEdit *DT_INICIO = nullptr, *DT_FIM = nullptr, *DT_INICIO_G = nullptr, *DT_FIM_G = nullptr;
    QLineEdit *e_codpesq = nullptr, *e_codpesq_g = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QTableView *GRID_SEMBOLETO = nullptr, *GRID_GERADOS = nullptr;
    QPushButton *BTN_MARCAR = nullptr, *BTN_DESMARCAR = nullptr;
    QPushButton *btn_IniciarGerarBoleto = nullptr, *btn_imprimir = nullptr, *btn_pdf = nullptr;
    QGroupBox *PNL_PDF = nullptr;
    QPushButton *BTN_PDFCLIENTE = nullptr, *BTN_PDFTODOS = nullptr;
    QAction *ACT_SEGUNDAVIA = nullptr, *ACT_RETIRAR = nullptr, *ACT_BAIXA = nullptr, *ACT_EXPORTAR = nullptr;
    QComboBox *CMB_PESQREMESSA = nullptr, *CMB_TIPOREMESSA = nullptr;
    QWidget *PNL_DATAS_R = nullptr, *PNL_CODIGO_R = nullptr;
    QDateEdit *DT_INICIO_R = nullptr, *DT_FIM_R = nullptr;
    QLineEdit *e_codpesq_r = nullptr;
    QPushButton *BTN_PESQREMESSA = nullptr, *Button5 = nullptr;
    QTableView *GRID_REMESSA = nullptr, *GRID_RETORNO = nullptr;
    QPushButton *Button7 = nullptr, *Button6 = nullptr, *Button9 = nullptr;
    QLabel *LBL_ARQUIVO = nullptr, *LBL_TOTALBOLETOS = nullptr;

private:
    void montar();
    void mostrarConta(const ContaBoleto &c);
    void recarregarConta();
    void atualizarListas();
    bool pesquisarGerados(bool avisar);
    int marcadas(const std::vector<ParcelaBoleto> &lista) const;
    bool contaDoBanco();
    bool guardar(const std::function<void()> &fn); // a database failure shown; false then

    qv::db::Connection &m_con;
    qv::company::EmpresaPrincipal m_empresa;
    ComponenteBoleto m_comp;
    ContaBoleto m_conta;
    bool m_contaEscolhida = false;
    std::vector<ParcelaBoleto> m_semBoleto, m_gerados, m_remessa;
    std::vector<qv::finance::cnab::TituloRetorno> m_retorno;
    ListaBoletosModel *m_modeloSem = nullptr, *m_modeloGerados = nullptr, *m_modeloRemessa = nullptr;
    ListaRetornoModel *m_modeloRetorno = nullptr;
    void montarRemessaRetorno();
    void mostrarTotalRetorno();
};

// Registers "TForm_boletos" with the window registry.
void registrarJanelasBoletos(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::boletos
