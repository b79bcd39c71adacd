#pragma once
// The filter panel of the cash movement report (Panel_mov_caixa, "RELATÓRIOS
// GERENCIAIS"), opened by the cash book's "Relatórios" as a dialog of its own. The report
// is montarRelatorioCaixa (cashreport.h).
#include "qv/finance/cash/cashreport.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace qv::db { class Connection; }

namespace qv::finance::cash {

class TForm_relcaixa : public QDialog
{
    Q_OBJECT
public:
    // `categorias` and `operadores`: the cash book's category names and operator filter
    // items ("Todos" first); `tagOperador` the index of the logged operator's item.
    TForm_relcaixa(qv::db::Connection &c, const QStringList &categorias, const QStringList &operadores,
                   int tagOperador, QWidget *parent = nullptr, const QDate &hoje = QDate::currentDate());

    // TForm1.AbrirImpressao; the company label and the report printer of the main window
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &)> abrirImpressao;
    QString empresa;
    QString impRelatorio;

    void Button6Click();   // "Imprimir"
    int tagOperador() const { return m_tag; }

    QWidget *Panel_mov_caixa = nullptr;
    QDateEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QComboBox *ComboBox1 = nullptr, *cmb_especie = nullptr, *ComboBox2 = nullptr;
    QPushButton *Button6 = nullptr;

private:
    qv::db::Connection &m_con;
    int m_tag;
};

} // namespace qv::finance::cash
