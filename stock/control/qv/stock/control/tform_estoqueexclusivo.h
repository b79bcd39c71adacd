/*
 * Puts a window around one ContagemExclusiva, which owns the listed rows and the filter they were
 * read with. A search fills that list, counts are recorded against its current row, and applying
 * them moves the differences into the stock. The widgets supply the filter, the edit mode and the
 * adjustment date.
 */
#pragma once
// TForm_EstoqueExclusivo: "QUORVEL - ESTOQUE", the exclusive stock count. What it decides
// and writes is ContagemExclusiva (contagemexclusiva.h).
#include "qv/stock/control/contagemexclusiva.h"
#include "qv/stock/control/contexto.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace qv::db { class DatasetTableModel; }

namespace qv::stock::control {

class TForm_EstoqueExclusivo : public QDialog
{
    Q_OBJECT
public:
    TForm_EstoqueExclusivo(qv::db::Connection &conexao, ContextoControle ctx, QWidget *parent = nullptr);
    ~TForm_EstoqueExclusivo() override;

    ContagemExclusiva &contagem() { return m_contagem; }
    void pesquisar();
    void pesquisarTodos();
    // The balance adds both sides, the shortage carrying its minus sign: a surplus of 5 and a
    // shortage of -2 leave 3.
    void calcular();
    // Records `texto` as the count of the current row (Mode I's panel, Mode II's cell).
    void registrarContagem(const QString &texto);
    // Mode I's panel for the current row (F1/F2 in the list).
    void abrirPainelContagem();
    // The scope is one product, one date or all products; ContagemExclusiva::aplicar() returns -1
    // when refused or failed, which differs from 0 products adjusted.
    void aplicar(ContagemExclusiva::Alcance alcance);
    void zerarNegativo();
    void imprimirListados();
    void imprimirBalanco();

    QLineEdit *Edit_pesq = nullptr;
    QRadioButton *RB_NOME = nullptr, *RB_CODIGO = nullptr, *RB_FORNECEDOR = nullptr, *RB_CLASSE = nullptr;
    QComboBox *CB_CLASSE = nullptr;
    QRadioButton *RB_TODOS = nullptr, *RB_SOBRA = nullptr, *RB_FALTA = nullptr;
    QCheckBox *CK_ESTOQUE = nullptr;
    QComboBox *CB_LIMITE = nullptr;
    QComboBox *CB_MODO = nullptr;
    QCheckBox *CK_RECALC = nullptr;
    QPushButton *BTN_TODOS = nullptr, *BTN_CALCULAR = nullptr, *BTN_APLICAR_DATA = nullptr, *BTN_APLICAR_TODOS = nullptr;
    QToolButton *BTN_IMPRIMIR = nullptr;
    QDateEdit *DATA_AJUSTE = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *LBL_ITENS = nullptr;
    QLabel *LBL_SOBRA_QT = nullptr, *LBL_SOBRA_VL = nullptr, *LBL_FALTA_QT = nullptr, *LBL_FALTA_VL = nullptr,
           *LBL_SALDO_QT = nullptr, *LBL_SALDO_VL = nullptr;
    QLabel *LBL_MODO = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montar();
    void aplicarConfig();
    void mudouOpcao();
    void mudouModo();
    // Describes the widgets as they stand now. ContagemExclusiva::atualizar() repeats the filter
    // of the last listing instead, so a widget changed since then does not affect a refresh.
    FiltroContagem filtroAtual() const;
    void depoisDeListar();
    void zerarTotais();
    qint64 codigoAtual() const;

    qv::db::Connection &m_con;
    ContextoControle m_ctx;
    // Works on the same connection as m_con, which must outlive both.
    ContagemExclusiva m_contagem;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    ConfigContagem m_cfg;
    bool m_temLista = false;
};

} // namespace qv::stock::control
