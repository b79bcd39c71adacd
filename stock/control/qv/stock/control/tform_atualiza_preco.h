/*
 * Turns the operator's choices into a FiltroPrecos and a MargensInformadas, the two inputs
 * AtualizacaoPrecos works from. The search fills the dataset owned by the dialog and the update
 * walks those same rows, so a search has to come before an update.
 */
#pragma once
// TForm_atualiza_preco: "ATUALIZAR PREÇOS", the bulk price update. What it selects and
// writes is AtualizacaoPrecos (atualizacaoprecos.h).
#include "qv/db/clientdataset.h"
#include "qv/stock/control/atualizacaoprecos.h"
#include "qv/stock/control/contexto.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qv::db { class DatasetTableModel; }

namespace qv::stock::control {

class TForm_atualiza_preco : public QDialog
{
    Q_OBJECT
public:
    TForm_atualiza_preco(qv::db::Connection &conexao, ContextoControle ctx, QWidget *parent = nullptr);

    qv::db::ClientDataset &CDS_ATUAL() { return m_cds; }
    void escolherPesquisa(int indice); // ComboBox1Select
    void pesquisar();                  // "Pesquisar"
    // AtualizacaoPrecos::atualizar() asks no question, so the confirmation has to come before that
    // call.
    void iniciar();                    // "Iniciar"
    FiltroPrecos filtro() const;
    // A typed 0 keeps each product's own value. Cost 10.00 with margin 50 and discount 10 gives
    // 15.00 credit and 13.50 cash.
    MargensInformadas margens() const;

    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
    QLabel *LBL_TIPO = nullptr, *LBL_DICA = nullptr;
    QLineEdit *ED_PRODUTO = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QDateEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QRadioButton *RDB_MARG1 = nullptr, *RDB_MARG2 = nullptr;
    QLineEdit *Marg_prazo = nullptr, *Marg_vista = nullptr;
    QLabel *LBL_TOTAL_ENC = nullptr, *LBL_TOTAL = nullptr;
    QProgressBar *Progresso = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Held by reference, so the connection must outlive the dialog.
    qv::db::Connection &m_con;
    ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
    qv::db::DatasetTableModel *m_modelo = nullptr;
};

} // namespace qv::stock::control
