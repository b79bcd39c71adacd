#pragma once
// TForm_trib: "CADASTRO DE TRIBUTOS ( Impostos Fiscais )", the register of the six tax-code
// lists of TAB_TRIB, and its look-up mode for the product register ("PESQUISA TRIBUTOS
// CADASTRADOS"): a pick writes the code, and for IPI, PIS and COFINS the rate, into the
// product being edited (TDM::CDS_PRODUTOS).
#include "qv/db/clientdataset.h"
#include "qv/stock/tax/tributos.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; class NavegadorDataset; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::stock::tax {

class TForm_trib : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_trib(qv::datamodule::TDM &dm, QWidget *parent = nullptr);
    ~TForm_trib() override;

    // The look-up on the list of tag 1 to 5 (the company's regime chooses the ICMS list).
    void abrirPesquisa(int tag, const QString &regime);
    // Called after a pick wrote into the product (the register shows its fields again).
    std::function<void()> aoEscolher;

    void ComboBox1Select();
    void BTN_NOVOClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void DBGrid1DblClick();

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr;
    QPushButton *BTN_NOVO = nullptr, *BTN_CANCELAR = nullptr, *BTN_EXCLUIR = nullptr;
    QFrame *Panel_pesquisa = nullptr;
    QLabel *LBL_NOMETRIB = nullptr;
    QTableView *DBGrid1 = nullptr, *gradeCadastro = nullptr;
    // First, previous, next and last over the list: one set under the register, one in the
    // look-up panel. They follow the list: off when it is empty or a row is being typed, the
    // first two off on the first row, the last two on the last.
    std::array<QPushButton *, 4> navegadorCadastro{}, navegadorPesquisa{};
    qv::db::ClientDataset CDS_TRIB;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void carregar(const QString &lista);
    void mostrarLinha();
    void emEdicao(bool novo);
    void sairDaEdicao();
    void atualizarNavegadores();
    qv::datamodule::TDM &m_dm;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    std::array<qv::db::NavegadorDataset *, 2> m_navegadores{};
    QString m_lista;
    bool m_editando = false, m_novo = false, m_mostrando = false;
    int m_tag = 0;
};

} // namespace qv::stock::tax
