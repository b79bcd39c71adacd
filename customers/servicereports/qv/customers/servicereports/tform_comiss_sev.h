#pragma once
// TForm_comiss_sev ("QUORVEL - Comissão de Serviços"): the services a technician executed on
// orders concluded in a period, with their commission, its total and its printout; and the
// panel of the brands offered on service orders (Panel_marcas). The menu command chooses
// the face.
#include "qv/customers/servicereports/relatoriocomissao.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qv::db { class Connection; }
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::customers::servicereports {

struct ContextoComissao
{
    QString empresa;   // the trade name shown on the main window
    QString razao;     // the company's legal name
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    std::function<void()> abrirAjuda;
};

class TForm_comiss_sev : public QDialog
{
    Q_OBJECT
public:
    enum class Face { Comissao, Marcas };
    TForm_comiss_sev(qv::db::Connection &conexao, ContextoComissao ctx, Face face, QWidget *parent = nullptr);
    ~TForm_comiss_sev() override;

    // commission face
    QComboBox *ComboBox1 = nullptr;               // "LISTA DE TÉCNICOS EXECUTORES"
    QLineEdit *DateEdit1 = nullptr, *DateEdit2 = nullptr;
    QPushButton *BTN_CONSULTAR = nullptr, *BTN_IMPRIMIR = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QLabel *LBL_QTD = nullptr;                    // the count beside "Serviços"
    QLineEdit *E_TOTALPAGO = nullptr;             // "Total Comissão..:"

    // brand face
    QWidget *Panel_marcas = nullptr;
    QPushButton *BTN_NOVO = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *BTN_CANCELAR = nullptr;
    QToolButton *NAV_PRIMEIRO = nullptr, *NAV_ANTERIOR = nullptr, *NAV_PROXIMO = nullptr, *NAV_ULTIMO = nullptr;
    QLineEdit *DBEdit1 = nullptr;                 // AUTOCOD
    QLineEdit *DBEdit2 = nullptr;                 // NOME_MAR

    void ConsultarClick();
    void ImprimirClick();
    void BTN_NOVOClick();
    void BTN_SALVARClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void ativa_btn(bool editando, bool navegando);

    const QList<LinhaComissao> &linhas() const { return m_linhas; }
    const QList<Marca> &listaMarcas() const { return m_marcas; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montarComissao();
    void montarMarcas();
    void carregarTecnicos();
    void mostrarLinhas();
    void lerMarcas(int mostrar);   // re-reads; shows the brand of that code, or the last for -1
    void mostrarMarca();

    qv::db::Connection &m_c;
    ContextoComissao m_ctx;
    QList<LinhaComissao> m_linhas;
    QList<Tecnico> m_tecnicos;
    QList<Marca> m_marcas;
    int m_atual = -1;
    bool m_nova = false;
};

void registrarJanelasRelatoriosServico(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::servicereports
