#pragma once
// The product picker's side actions on the product of the current row: the list's context
// menu, the stock adjustment (F12), the balance held in pre-sales, the NCM update with its
// tax-burden rates (F9), the enlarged photo and the product's history.
#include "qv/decimal.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace qv::datamodule { class TDM; }
namespace qv::report { class Report; }
namespace qv::db { class Connection; class Transaction; }
namespace qv::stock::picker { class TForm_consprod; }

namespace qv::stock::tax {

// ---- plain logic ------------------------------------------------------------------------------
// The refusal of a stock adjustment for a product with grid rows, empty when it may go on.
QString recusaAjusteEstoque(qv::db::Transaction &tr, qint64 codigo);
// Moves the stored stock by the quantity in one relative update (other workstations' sales and
// purchases stay counted); with `cfgMon` 1 the activity log gets the register's line. The
// stock may go below zero.
void ajustarEstoqueRelativo(qv::datamodule::TDM &dm, qint64 codigo, const QString &nome, qv::Decimal quantidade,
                            bool somar, int cfgMon, int codOperador);
// Name and the quantity of the product over the lines of pre-sales; nothing without any.
struct SaldoPreVenda
{
    QString nome;
    qv::Decimal quantidade;
};
std::optional<SaldoPreVenda> saldoPreVenda(qv::db::Transaction &tr, qint64 codigo);

enum class ResultadoNcmSeletor { SemArquivo, Ilegivel, NaoEncontrado, Atualizado };
// The picker's F9: looks the NCM up in the state's table and stores it with its rates.
ResultadoNcmSeletor atualizarNcmDoProduto(qv::db::Connection &c, const QString &uf, qint64 codigo, const QString &ncm);

// ---- the picker's side ------------------------------------------------------------------------
class AcoesSeletor : public QObject
{
    Q_OBJECT
public:
    explicit AcoesSeletor(qv::stock::picker::TForm_consprod &p);
    static AcoesSeletor *de(qv::stock::picker::TForm_consprod &p);
    // The NCM input box (tests answer it): nothing when cancelled.
    static std::function<std::optional<QString>(QWidget *pai, const QString &inicial)> &perguntarNcm();

    void AjustedeSaldodeEstoque1Click();
    void AjustarEstoque(const QString &modo); // "Somar" / "Subtrair"
    void VerificarPrvendadesseProduto1Click();
    void AtualizarNCMFIscal1Click();
    void VisualizarFoto1Click();
    void HistricodesseProduto1Click();
    void PopupMenu1Popup();
    QString ExportarparaExcel1Click(); // the file written, empty when none
    void btn_imprimirClick();           // "Imprimir"
    // How the photo window is shown (tests; empty: modally).
    static std::function<void(QDialog &)> &mostrarDialogo();
    // Where the printed list goes (tests take it; empty: the print-destination dialog).
    static std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> &entregarImpressao();

    QMenu *PopupMenu1 = nullptr;
    QAction *menuNcm = nullptr;
    QFrame *Panel_ajuste_inv = nullptr, *Panel_AvisoNCM = nullptr;
    QLabel *LBL_PROD = nullptr, *LBL_SALDO_ATUAL = nullptr;
    QLineEdit *Edit5 = nullptr;
    QPushButton *Button6 = nullptr, *Btn_Subtrair = nullptr, *btn_imprimir = nullptr;
    QTimer *Timer_avisoNCM = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QList<int> ordemMostrada(bool *fantasia) const;
    bool linhaAtual(qint64 *codigo, QString *nome, QVariant *estoque, QString *foto);
    void botaoAjuste(const QString &modo);
    void atualizarLista(qint64 codigo);
    qv::stock::picker::TForm_consprod &m_p;
    int m_piscadas = 0;
    static QString s_ultimoNcm;
};

} // namespace qv::stock::tax
