#pragma once
// Tform_equivale: "Quorvel - Equivalência de Produtos". The operator searches the register
// and picks the product an invoice item is; "Confirmar (F8)" gives the item that product.
#include "qv/stock/nfe/equivalencia.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qv::stock::nfe {

class Tform_equivale : public QDialog
{
    Q_OBJECT
public:
    // `item` null: no item listed (the confirmation refuses).
    Tform_equivale(qv::db::Connection &conexao, ItemEntrada *item, const QString &nomeEmitente, QWidget *parent = nullptr);

    void ED_PESQChange();
    void BitBtn1Click();       // "Confirmar (F8)"
    bool confirmado() const { return m_confirmado; }

    QLabel *LBL_CODFABR1 = nullptr, *LBL_FORNEC1 = nullptr, *LBL_CODBARRA1 = nullptr, *LBL_PROD1 = nullptr;
    QLineEdit *ED_PESQ = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *LBL_PRODUTOEQUIVALE = nullptr;
    QRadioButton *NomeDaNota = nullptr, *NomeDoCadastro = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    qv::db::Connection &m_con;
    ItemEntrada *m_item;
    QList<ProdutoEquivalente> m_lista;
    bool m_confirmado = false;
};

inline const QString kMsgEquivalenciaSemItens = QStringLiteral(
    "Não existe produtos importado de algum XML na Lista de Importação de Produtos, para assim fazer a equivalência. "
    "Processo Cancelado!");

} // namespace qv::stock::nfe
