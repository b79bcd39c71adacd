#pragma once
// TForm_ctrl_venc: the expiry control with its panel Panel_venc ("CONTROLE DE VALIDADE DE
// PRODUTOS"). Closing the window removes the batches of products without stock
// (ControleVencimento::limpar) without touching the connection other windows use.
#include "qv/db/clientdataset.h"
#include "qv/stock/control/contexto.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableView;

namespace qv::db { class Connection; class DatasetTableModel; }

namespace qv::stock::control {

class TForm_ctrl_venc : public QDialog
{
    Q_OBJECT
public:
    // `usarVenc`: TForm1.CfgUsarVenc.
    TForm_ctrl_venc(qv::db::Connection &conexao, int usarVenc, ContextoControle ctx, QWidget *parent = nullptr);

    qv::db::ClientDataset &CDS_VENCPROD() { return m_cds; }
    void consultar();
    void imprimir();
    // The clean-up (also run by closing): rows deleted, -1 after a failure.
    int limpar();

    QWidget *Panel_venc = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    qv::db::Connection &m_con;
    int m_usarVenc;
    ContextoControle m_ctx;
    qv::db::ClientDataset m_cds;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    bool m_limpo = false;
};

} // namespace qv::stock::control
