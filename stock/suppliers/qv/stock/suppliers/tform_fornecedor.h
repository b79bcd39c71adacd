#pragma once
// TForm_fornecedor: "QUORVEL - CADASTRO DE FORNECEDORES/DISTRIBUIDORES/FABRICANTES/TRANSPORTADORAS",
// the supplier register over TDM::CDS_FORNE, and with Panel_executor in front the register
// of the technicians who carry out services. What it decides and writes lives in
// CadastroFornecedor / CadastroTecnicos (fornecedores.h) and the fiscal unit (bancofiscal.h).
#include "qv/stock/suppliers/fornecedores.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qv::datamodule { class TDM; }

namespace qv::stock::suppliers {

struct ContextoJanelaFornecedor
{
    ContextoFornecedor cadastro;
    bool tecnicos = false;  // "Cadastrar Técnicos": Panel_executor in front
    // F7: the general search in mode "FORNECEDOR_FOR"; it gives back the chosen code (the
    // window locates it in CDS_FORNE). Empty: F7 does nothing.
    std::function<void(std::function<void(qint64 codigo)> localizar)> pesquisar;
    // "Exportar Cadastro": opens the customer register's new customer with these fields.
    std::function<void(const QVariantMap &campos)> exportarCliente;
    std::function<void()> abrirAjuda;
    // The Ctrl+F9 question; empty: a real input box. Returns false when cancelled.
    std::function<bool(const QString &pergunta, QString *resposta)> perguntarTexto;
};

class TForm_fornecedor : public QDialog
{
    Q_OBJECT
public:
    TForm_fornecedor(qv::datamodule::TDM &dm, ContextoJanelaFornecedor ctx, QWidget *parent = nullptr);
    ~TForm_fornecedor() override;

    CadastroFornecedor &cadastro() { return m_cad; }
    CadastroTecnicos &tecnicos() { return m_tec; }

    // The button protocol: editing 1 or browsing 1.
    void ativa_btn(int editando, int navegando);
    void ativa_btn2(int editando, int navegando);

    void btn_novoClick();
    void BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void BTN_LOCClick();
    void Btn_exportarClick();
    void caminhoFiscal();          // Ctrl+F9 in the name field
    void duplicarFiscal();         // double click on "CODIGO"
    void Btn_NovoExecClick();
    void Btn_SalvarExecClick();
    void Btn_ExcluirExecClick();
    void Btn_CancelarExecClick();

    // Leaving a field (what the focus-out handlers run; tests call them).
    bool sairDocumento(QLineEdit *campo);     // CPF/CNPJ check and mask
    void sairCidade();                        // "CIDADE-UF" split at the last hyphen
    bool sairEmailRepresentante(int n);       // 1 to 3

    QLineEdit *campo(const QString &coluna) const { return m_edits.value(coluna); }
    QLineEdit *campoTec(const QString &coluna) const { return m_editsTec.value(coluna); }

    QLabel *LBL_CODIGO = nullptr;
    QComboBox *CMB_TIPO = nullptr;
    QComboBox *CMB_RAMO = nullptr;
    QComboBox *DBC_CIDADES = nullptr;
    QComboBox *CMB_UF = nullptr;
    QPlainTextEdit *MEMO_OBS = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *BTN_EXCLUIR = nullptr,
                *BTN_LOC = nullptr, *btn_ajuda = nullptr, *Btn_exportar = nullptr;
    QWidget *Panel_fornecedor = nullptr;
    QWidget *Panel_executor = nullptr;
    QComboBox *CMB_UF_TEC = nullptr;
    QComboBox *CMB_ESTCIVIL = nullptr;
    QLineEdit *ED_NASC_TEC = nullptr;
    QPlainTextEdit *MEMO_OBS_TEC = nullptr;
    QPushButton *Btn_NovoExec = nullptr, *Btn_SalvarExec = nullptr, *Btn_ExcluirExec = nullptr,
                *Btn_CancelarExec = nullptr, *BitBtn1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void ajuda(); // F1 and the Ajuda buttons
    // Starts a new row through `novo` while `botao` is on; false when it did not start (a
    // database failure is shown).
    bool iniciarNovo(QPushButton *botao, const std::function<void()> &novo);
    // A line edit for `coluna` of `c` on `pai`, kept in `edits`: what is typed goes to the
    // column as `valor` makes it.
    QLineEdit *novoCampo(QWidget *pai, qv::db::ClientDataset &c, QHash<QString, QLineEdit *> &edits,
                         const QString &coluna, int tamanho, bool maiusc,
                         QVariant (*valor)(const QString &coluna, const QString &texto));
    void montarFornecedor();
    void montarTecnicos();
    void carregar();
    void carregarTec();
    // Puts `c` into editing (a new row when empty) and sets the column.
    void gravar(qv::db::ClientDataset &c, const QString &coluna, const QVariant &valor);

    qv::datamodule::TDM &m_dm;
    ContextoJanelaFornecedor m_ctx;
    CadastroFornecedor m_cad;
    CadastroTecnicos m_tec;
    QHash<QString, QLineEdit *> m_edits;     // CDS_FORNE column -> edit
    QHash<QString, QLineEdit *> m_editsTec;  // CDS_EXEC column -> edit
    bool m_carregando = false;
};

} // namespace qv::stock::suppliers
