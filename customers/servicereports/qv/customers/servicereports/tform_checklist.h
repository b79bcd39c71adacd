#pragma once
// TForm_checklist ("QUORVEL - CADASTRO DE CHECK LIST PARA ORDEM DE SERVIÇO"): the check list
// of one service order (the items of a type ticked with a position and a remark), and the
// register of the types and their items on Panel_cad_checklist.
#include "qv/customers/servicereports/checklist.h"

#include <QDialog>
#include <QMetaType>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::db { class Connection; }

namespace qv::customers::servicereports {

// What the order window hands over (ContextoJanela::extras "ordemChecklist").
struct OrdemChecklist
{
    int ordem = 0;
    int cliente = 0;
    QString tipo;                                      // the type shown first
    std::function<void(const QString &tipo)> gravado;  // the type of a saved list, back to the order
};

struct ContextoChecklist
{
    std::function<void()> abrirAjuda;
    // the input box (nothing: dismissed)
    std::function<std::optional<QString>(const QString &titulo, const QString &rotulo)> perguntarTexto;
};

class TForm_checklist : public QDialog
{
    Q_OBJECT
public:
    // Without an order: the register face.
    TForm_checklist(qv::db::Connection &conexao, ContextoChecklist ctx, std::optional<OrdemChecklist> ordem,
                    QWidget *parent = nullptr);
    ~TForm_checklist() override;

    // the order's face
    QWidget *Panel_ordem = nullptr;
    QLabel *LBL_COD_ORDEM = nullptr;
    QComboBox *CMB_CHECKPARA = nullptr;   // "CHECK LIST PARA:"
    QTableWidget *DBGrid1 = nullptr;      // code (hidden), ITEM, NOME DO ITEM CHECADO, POSIÇÃO, OBSERVAÇÃO
    QPushButton *BTN_SALVAR = nullptr;    // "SALVAR ITENS"
    QPushButton *BTN_CRIAR = nullptr;     // "Criar Check List"

    // the register face
    QWidget *Panel_cad_checklist = nullptr;
    QComboBox *CMB_CHECKLIST_PARA = nullptr;
    QLineEdit *Edit1 = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QPushButton *BTN_INCLUIR = nullptr, *BTN_CRIAR_NOVO = nullptr;

    void carregarTipo();                  // the type of CMB_CHECKPARA over the working copy
    void tickClick(int linha);            // a click on the "ITEM" column
    void posicao(int linha, const QString &valor);
    void BTN_SALVARClick();
    void CriarCheckListClick();
    void escolherTipoCadastro();          // the type of CMB_CHECKLIST_PARA listed
    void CriarNovoClick();
    void IncluirClick();
    void ExcluirItemClick();
    void ExcluirTipoClick();

    const QList<ItemOrdem> &itens() const { return m_itens; }
    const QList<ItemCadastro> &itensCadastro() const { return m_cad; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montarOrdem();
    void montarCadastro();
    void mostrarItens();
    void lerDoGrid();
    void preencherTiposCadastro(const QString &escolher = {});

    qv::db::Connection &m_c;
    ContextoChecklist m_ctx;
    std::optional<OrdemChecklist> m_ordem;
    QList<ItemOrdem> m_itens;
    QList<ItemCadastro> m_cad;
    bool m_mostrando = false;
};

} // namespace qv::customers::servicereports

Q_DECLARE_METATYPE(qv::customers::servicereports::OrdemChecklist *)
