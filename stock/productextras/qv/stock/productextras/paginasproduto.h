#pragma once
// What this library hangs on the product register (TForm_produtos): the pages "Grade" and
// "Composição" with their pop-up menus, the photo (icon "Foto", the click that enlarges it,
// "Remover a Foto"), the fiscal panel "CONTROLE ESTOQUE FISCAL" (double click on
// "CÓDIGO", Ctrl+F9 in the name) and "&IMPRIMIR" (the product sheet).
#include "qv/report/report.h"

#include <QObject>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qv::stock::products { class TForm_produtos; }

namespace qv::stock::productextras {

class PaginasProduto : public QObject
{
    Q_OBJECT
public:
    explicit PaginasProduto(qv::stock::products::TForm_produtos &f);

    // The one attached to a register (null before it was built).
    static PaginasProduto *de(qv::stock::products::TForm_produtos &f);

    // What the operator is asked (tests replace them).
    static std::function<QString(QWidget *pai)> &escolherArquivoFoto();                         // empty: cancelled
    static std::function<bool(const QString &pergunta, QString *resposta)> &perguntarTexto();  // false: cancelled
    // Where "&IMPRIMIR" hands its report (empty: the main window's print dialog).
    static std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> &entregarImpressao();
    // How the grid-entry dialog and the composition editor are shown (tests drive them;
    // empty: modally).
    static std::function<void(QDialog &)> &mostrarDialogo();

    // ---- the grid ------------------------------------------------------------------------
    void incluirGrade();
    void alterarGrade();
    void excluirLinhaGrade();
    void excluirGrade();
    // ---- the composition -----------------------------------------------------------------
    void incluirComposicao();
    void excluirParte();
    void excluirComposicao();
    // ---- the photo -----------------------------------------------------------------------
    void obterFoto();
    void removerFoto();
    void ampliarFoto();
    // ---- the fiscal copy -----------------------------------------------------------------
    void caminhoFiscal();     // Ctrl+F9 in the name field
    void abrirPainelFiscal(); // double click on "CÓDIGO"
    void confirmarFiscal();   // "&CONFIRMAR"
    void cancelarFiscal();    // "C&ANCELAR"
    // ---- the sheet -----------------------------------------------------------------------
    void imprimir();

    void mostrarListas(); // the current product's grid rows and parts

    QTableWidget *DBGrid_Grade = nullptr, *DBGrid_Composi = nullptr;
    QMenu *PopupGrade = nullptr, *PopupComposi = nullptr;
    QToolButton *BTN_FOTO = nullptr;
    QLabel *LBL_CODIGO = nullptr;
    QLineEdit *E_FNOME = nullptr, *E_FESTOQUE = nullptr, *E_FCUSTO = nullptr, *E_FIPI = nullptr, *E_FMARGEM = nullptr,
              *E_FPRAZO = nullptr, *E_FDESCONTO = nullptr, *E_FVISTA = nullptr;
    QPushButton *BTN_FCONFIRMAR = nullptr, *BTN_FCANCELAR = nullptr, *BTN_FFECHAR = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montarGrade();
    void montarComposicao();
    void montarFoto();
    void montarFiscal();
    bool codigoAtual(qint64 *codigo) const;
    void abrirGrade(int modo);
    // The product's stored ESTOQ_PROD and USA_COMPOSI_PROD shown again, the edit kept.
    void releProduto();
    void mostrarGravado();
    void log(const QString &texto);
    bool permissaoEstoque() const;
    bool podeMudarGrade(); // the refusal shown when not

    qv::stock::products::TForm_produtos &m_f;
    bool m_sincronizar = false;
};

// Hangs PaginasProduto on every product register from now on (once per run).
void instalarPaginasProduto();

} // namespace qv::stock::productextras
