#pragma once
// TForm_caixa: "QUORVEL [ CAIXA ]", the cash book of one day. What it lists, sums and
// writes is CashBook; the window keeps the entry fields and asks the questions.
#include "qv/finance/cash/cashbook.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::db { class DatasetTableModel; }

namespace qv::finance::cash {

inline const QString kTituloExportacaoCaixa = QStringLiteral("Movimento de Caixa - Quorvel");

class TForm_caixa : public QDialog
{
    Q_OBJECT
public:
    TForm_caixa(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr,
                const QDate &hoje = QDate::currentDate());
    ~TForm_caixa() override;

    CashBook &caixa() { return m_caixa; }
    FigurasCaixa figuras() const { return m_figuras; }

    // services of the main window, set by the registration (tests replace them)
    std::function<void()> abrirAjuda;
    std::function<void()> autorizar;     // Ctrl+F5: supervisor approval
    std::function<void()> calculadora;   // Ctrl+F8
    std::function<void()> relatorios;    // "Relatórios"
    std::function<void(const qv::db::DatasetTableModel &, const QString &, const QList<int> &)> exportar;

    void DateTimePicker1CloseUp();
    void ComboBox2Select(int indice);
    void Check_PixClick();
    void TOTALIZAR();
    bool BitBtn1Click();
    void ConcluirLancamento();
    void Button2Click();                   // "Incluir Saldo Anterior"
    bool AlterarLanamento1Click();
    void ExcluirLanamento1Click();
    void LancloemoutraData1Click();
    bool Button4Click();                   // "Confirmar" the new date
    void Button3Click();                   // "Cancelar"
    void ExportarparaoExcel1Click();
    // the grid's current row (a click on a row of the sorted list)
    void selecionarLinha(int linhaVisivel);
    int tagOperador() const { return m_tagOperador; }
    bool editando() const { return m_editando; }

    QDateEdit *DateTimePicker1 = nullptr;
    QLabel *LBL_NOMEDATA = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *Check_Pix = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QComboBox *ComboBox1 = nullptr, *cmb_especie = nullptr, *CMB_CATEGORIA = nullptr;
    QPushButton *BitBtn1 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QLabel *LBL_CRE = nullptr, *LBL_DEB = nullptr, *LBL_SALDO_OP = nullptr, *LBL_SALDO_OUTROS = nullptr,
           *LBL_SALDO_TOTAL = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QWidget *Panel_trocadata = nullptr;
    QLabel *LBL_TROCADESCR = nullptr;
    QDateEdit *DateEdit_nova = nullptr;
    QPushButton *Button4 = nullptr, *Button3 = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int codFiltro() const;
    bool filtroTodos() const;
    Lancamento lancamento() const;
    void corEntrada(bool branco);
    bool perguntarData();
    int seqAtual() const;
    void falhaBanco(const std::exception &e);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    QDate m_hoje;
    CashBook m_caixa;
    FigurasCaixa m_figuras;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QSortFilterProxyModel *m_ordem = nullptr;
    int m_tagOperador = 0;
    bool m_editando = false;
    int m_seqEmEdicao = 0;
};

} // namespace qv::finance::cash
