#pragma once
// TForm_subclasse: "QUORVEL - CADASTRO DE SUBCLASSES", the product subclass register with
// its class search panel. The records are decided and written by CadastroSubclasse
// (classes.h).
#include "qv/stock/classes/classes.h"

#include <QDialog>
#include <QSize>
#include <memory>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace qv::db { class DatasetTableModel; }

namespace qv::stock::classes {

class TForm_subclasse : public QDialog
{
    Q_OBJECT
public:
    TForm_subclasse(qv::datamodule::TDM &dm, int nivelOperador, QWidget *parent = nullptr);
    // The window with one report panel of the report menu shown in place of the register
    // (the customer list, the minimum-stock report): the window takes the panel.
    TForm_subclasse(qv::datamodule::TDM &dm, std::unique_ptr<QWidget> painel, const QString &legenda, QSize tamanho,
                    QWidget *parent = nullptr);
    ~TForm_subclasse() override;

    CadastroSubclasse &cadastro() { return m_cad; }
    QWidget *painelRelatorio() const { return m_painelRelatorio; }
    std::function<void()> abrirAjuda;

    void ativa_btn(int editando, int navegando);
    void btn_novoClick();
    void BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    bool Edit3Exit();          // the class field left: its name, or the refusal
    void Edit1Enter();         // the automatic code
    void Edit5Exit();          // the code in capitals
    void Image1Click();        // the class search panel
    void Edit4Change();
    void DBGrid2DblClick();
    void Label1DblClick();     // the hidden generator command

    QLineEdit *Edit3 = nullptr;   // class code
    QToolButton *Image1 = nullptr;
    QLineEdit *Edit2 = nullptr;   // class name
    QLineEdit *Edit5 = nullptr;   // subclass code
    QLineEdit *Edit1 = nullptr;   // subclass name
    QLabel *Label1 = nullptr;     // "Nome da SubClasse"
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *btn_cancelar = nullptr, *BTN_EXCLUIR = nullptr;
    QTableView *DBGrid1 = nullptr;
    QWidget *Panel_pesq = nullptr;
    QLineEdit *Edit4 = nullptr;
    QTableView *DBGrid2 = nullptr;
    QToolButton *Img_x_baixo = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void pintar(bool editando);
    void limpar();

    qv::datamodule::TDM &m_dm;
    int m_nivel;
    CadastroSubclasse m_cad;
    qv::db::ClientDataset m_classesPesq;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    qv::db::DatasetTableModel *m_modeloPesq = nullptr;
    QWidget *m_painelRelatorio = nullptr;
};

} // namespace qv::stock::classes
