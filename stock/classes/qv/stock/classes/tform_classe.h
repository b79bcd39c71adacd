#pragma once
// TForm_classe: the product class register ("QUORVEL- CADASTRO DE CLASSES") and the
// expense category register in its two uses, payables and cash movements ("QUORVEL -
// CONTROLE DE CATEGORIAS"). The records are decided and written by CadastroClasse and
// CadastroCategoria (classes.h).
#include "qv/stock/classes/classes.h"

#include <QDialog>
#include <QSize>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace qv::db { class DatasetTableModel; }

namespace qv::stock::classes {

// Relatorio: the window shows one report panel of the report menu in place of its registers.
enum class ModoClasse { Classes, CategoriasPagar, CategoriasCaixa, Relatorio };

class TForm_classe : public QDialog
{
    Q_OBJECT
public:
    TForm_classe(qv::datamodule::TDM &dm, ModoClasse modo, QWidget *parent = nullptr);
    // The window with a report panel shown (mode Relatorio): the window takes the panel.
    TForm_classe(qv::datamodule::TDM &dm, std::unique_ptr<QWidget> painel, const QString &legenda, QSize tamanho,
                 QWidget *parent = nullptr);
    ~TForm_classe() override;

    ModoClasse modo() const { return m_modo; }
    CadastroClasse &classes() { return m_classes; }
    CadastroCategoria *categorias() { return m_categorias.get(); }
    std::function<void()> abrirAjuda;

    void ativa_btn(int editando, int navegando);
    void btn_novoClick();
    void BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void AlterarClasse1Click();
    void DBGrid1DblClick();
    void BTN_NOVOCClick();
    void BTN_SALVARCClick();
    void BTN_CANCELARCClick();
    void BTN_EXCLUIRCClick();

    QWidget *painelRelatorio() const { return m_painelRelatorio; }

    // class panel
    QWidget *Panel_classe = nullptr;
    QLineEdit *Ed_cod = nullptr;
    QLineEdit *Ed_nomeclasse = nullptr;
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *BTN_EXCLUIR = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    // category panel
    QWidget *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *DBEdit1 = nullptr; // AutoCod
    QLineEdit *DBEdit2 = nullptr; // Nome da Categoria
    QPushButton *BTN_NOVOC = nullptr, *BTN_SALVARC = nullptr, *BTN_CANCELARC = nullptr, *BTN_EXCLUIRC = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void montarClasses();
    void montarCategorias();
    void pintarNome(bool editando);
    void carregarCategoria();
    void ativaBotoesCategoria(bool editando);

    qv::datamodule::TDM &m_dm;
    ModoClasse m_modo;
    CadastroClasse m_classes;
    std::unique_ptr<CadastroCategoria> m_categorias;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    bool m_carregando = false;
    QWidget *m_painelRelatorio = nullptr;
};

} // namespace qv::stock::classes
