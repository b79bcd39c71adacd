#pragma once
// TForm_entradaNF: "QUORVEL - Entrada de Mercadoria via Nota Fiscal". Shows the supplier
// invoice read by EntradaNfe (header, issuer, carrier, recipient, totals), lists its items
// in red while they have no product, lets the operator adjust them and hands the invoice
// over to the purchase window's PurchaseDraft ("INICIAR ENTRADA").
#include "qv/stock/nfe/nfeentrada.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace qv::stock::purchases { class PurchaseDraft; }

namespace qv::stock::nfe {

struct ContextoEntradaNF
{
    bool usarVencimento = false;              // TForm1.CfgUsarVenc = 1: the expiry panel
    std::function<QString(QWidget *)> escolherArquivo; // empty: the open dialog
    std::function<void()> aoFechar;           // TForm1.CadProdutoExterno = 0
    std::function<void()> aposEntrega;        // the purchase window shows the draft
    std::function<void(class Tform_equivale &)> mostrarEquivalencia; // empty: modal
    // "É NOVO PRODUTO": the product register's creation entry with these values; the stored
    // code (nothing when none was stored) comes back when the register closes.
    std::function<void(const QVariantMap &, std::function<void(std::optional<qint64>)>)> cadastrarProduto;
    // the supplier search in mode "ENTRADA_XML": code and name of the chosen supplier
    std::function<void(std::function<void(qint64, const QString &)>)> pesquisarFornecedor;
    // "Criar Novo Fornecedor": the supplier register on a new record filled from the issuer
    std::function<void(const NfeEmitente &)> criarFornecedor;
    // "INICIAR ENTRADA": a grid product's quantity spread over its grid rows (the grid dialog)
    DistribuicaoGrade distribuirGrade;
};

class TForm_entradaNF : public QDialog
{
    Q_OBJECT
public:
    TForm_entradaNF(qv::db::Connection &conexao, qv::stock::purchases::PurchaseDraft &destino, ContextoEntradaNF ctx,
                    QWidget *parent = nullptr);
    ~TForm_entradaNF() override;

    EntradaNfe &entrada() { return m_entrada; }

    // handlers
    void BitBtn1Click();                       // "NF via XML"
    bool ImportarNF(const QString &arquivo);
    void Button1Click();                       // "INICIAR ENTRADA"
    void alterarItem(int coluna);              // the "ALTERAR DADOS" panel for the current item
    void ExcluirprodutodaNota1Click();
    void atualizarVencimento();                // expiry panel's "Atualizar"
    void mostrarLista();
    void BTN_EQUIVALEClick();                  // "EQUIVALE AO PRODUTO..."
    void BTN_NOVOClick();                      // "É NOVO PRODUTO"
    bool ed_codFornExit();                     // the typed supplier code exists
    void Button9Click();                       // "Prosseguir >>"
    void Button10Click();                      // "Criar Novo Fornecedor"

    QLabel *LBL_NF = nullptr, *LBL_SERIE = nullptr, *LBL_MODELO = nullptr, *LBL_EMISSAO = nullptr;
    QLabel *LBL_CHAVE = nullptr, *LBL_PROTOC = nullptr;
    QLineEdit *DT_ENTRADA = nullptr;
    QLineEdit *ED_FORN = nullptr, *ED_FANTASIA = nullptr, *ED_CNPJ = nullptr, *ED_INSCR_EST = nullptr;
    QLineEdit *ED_END = nullptr, *ED_NUM = nullptr, *ED_BAIRRO = nullptr, *ED_CEP = nullptr;
    QLineEdit *ED_MUNIC = nullptr, *ED_UF = nullptr, *ED_FONE = nullptr;
    QLineEdit *Ind_frete = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BTN_NOVO = nullptr, *BTN_EQUIVALE = nullptr, *Button1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QWidget *PanelVenc = nullptr;
    QLineEdit *ED_LOTE = nullptr, *ED_VENC = nullptr;
    QRadioButton *RB_TODOS = nullptr, *RB_UM = nullptr;
    QWidget *PanelForn = nullptr;              // "FORNECEDOR NÃO LOCALIZADO"
    QLineEdit *ed_codForn = nullptr;
    QLabel *LBL_nomeForn = nullptr;

protected:
    void closeEvent(QCloseEvent *ev) override;
    void done(int r) override;

private:
    void montar();
    void mostrarCabecalho();
    QWidget *campos(const QList<std::pair<QString, QLabel **>> &rotulos);
    int linhaAtual() const;
    void titulosInteiros();

    EntradaNfe m_entrada;
    qv::stock::purchases::PurchaseDraft &m_destino;
    ContextoEntradaNF m_ctx;
    QList<QLabel *> m_totais, m_transp, m_dest;
    bool m_fechado = false;
};

inline const QString kMsgProsseguirSemCodigo = QStringLiteral(
    "Favor informar se esse produto é o mesmo de um fornecedor ja existe ou caso não seja, clic no botão Cadastrar.");
inline const QString kMsgFornecedorInexistente = QStringLiteral("Código de fornecedor informado não Existe!");
inline const QString kMsgExcluirItem = QStringLiteral("Deseja retirar esse produto da Entrada de Mercadoria");
inline const QString kMsgSubstituirLista = QStringLiteral(
    "Já existem produtos listados de outra Nota Fiscal. Carregar este arquivo substitui a lista atual. Deseja continuar?");

} // namespace qv::stock::nfe
