#pragma once
// TForm_eliminar ("QUORVEL - Eliminar Movimento") in its two roles:
//  - the deletion of old movements (an empty `modo`): the kind, the period and "EXECUTAR",
//    shown 435 pixels wide;
//  - the employee and seller picker (`modo` = the caller's key: "FORM_VENDAS",
//    "FORM_VENDAR", "FORM_FUNCIONARIO", "FORM_PAGTO_FUNCIONARIO"): the panel
//    Panel_pesvendedor covers the window; the employee chosen by a double click or Enter
//    goes to the caller's `aoEscolher` once and the window closes.
#include "qv/db/clientdataset.h"
#include "qv/mainwindow/registrojanelas.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace qv::db {
class Connection;
class DatasetTableModel;
} // namespace qv::db

namespace qv::maintenance::movements {

struct ContextoEliminar
{
    QString modo;                                   // empty: deletion; else the picker's key
    QString titulo;                                 // the caption a caller sets (default by key)
    QString tituloColuna;                           // the second column's title (default by key)
    qv::mainwindow::EscolhaFuncionario aoEscolher;  // the chosen employee
    std::function<void()> novoFuncionario;          // "NOVO": the employee register (menu command)
    std::function<void()> abrirAjuda;               // F1
};

class TForm_eliminar : public QDialog
{
    Q_OBJECT
public:
    TForm_eliminar(qv::db::Connection &conexao, ContextoEliminar ctx, QWidget *parent = nullptr);
    ~TForm_eliminar() override;

    bool modoPesquisa() const { return !m_ctx.modo.isEmpty(); }

    // deletion area
    QComboBox *ComboBox1 = nullptr;   // "Eliminar:"
    QDateEdit *DateEdit1 = nullptr;   // "Entre:"
    QDateEdit *DateEdit2 = nullptr;   // "E"
    QPushButton *Button1 = nullptr;   // "EXECUTAR"
    // "EXECUTAR": both questions, then the deletion in one transaction. True when rows
    // were deleted (or 0 of them) and committed.
    bool Button1Click();

    // picker panel
    QWidget *Panel_pesvendedor = nullptr;
    QLineEdit *Edit1 = nullptr;        // "Digite as inicias do nome"
    QPushButton *Button2 = nullptr;    // "Mostrar Todos"
    QPushButton *Button3 = nullptr;    // "NOVO"
    QTableView *DBGrid1 = nullptr;
    qv::db::ClientDataset CDS_PESQVEND;
    void Edit1Change();
    void Button2Click();
    void Button3Click();
    // Hands the current employee to the caller and closes; nothing on an empty list.
    void DBGrid1DblClick();
    // The grid's current row as the operator sees it (after a sort), -1 when none.
    int linhaAtual() const;
    qv::db::DatasetTableModel *modelo() const { return m_modelo; }
    QSortFilterProxyModel *ordenacao() const { return m_ordem; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montarEliminacao();
    void montarPesquisa();
    void abrirLista(const QString &sql, const QVariantMap &params);

    qv::db::Connection &m_conexao;
    ContextoEliminar m_ctx;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QSortFilterProxyModel *m_ordem = nullptr;
    bool m_entregue = false;
};

// The caption and the second column's title a caller key gets when the caller names none.
QString tituloPesquisa(const QString &modo);
QString tituloColunaPesquisa(const QString &modo);

// Registers "TForm_eliminar" (both roles, by ContextoJanela::comando: "EliminarMovimento1Click"
// or a picker key; the picker's callback in extras["aoEscolher"], an optional caption in
// extras["titulo"] and second column title in extras["tituloColuna"]).
void registrarJanelasEliminar(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::maintenance::movements
