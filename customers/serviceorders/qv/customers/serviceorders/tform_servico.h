#pragma once
// TForm_Servico: "QUORVEL - CADASTRO DE SERVIÇOS". One window, three faces:
//  - the register of the services (Panel_cadastro, over ServiceCatalogue);
//  - the service picker (Panel_PesqServico): tag 0 hands the code to the service order,
//    tag 1 to the quote, tag 2 positions its own register (F7 in the register);
//  - the order locator (Panel_localizar): the chosen order is loaded by the caller.
// Through the registry under "TForm_Servico": comando "CadastrarServios1Click" (register),
// "Image5Click" (the quote's picker), "PesquisaServicoOrdem" (the order's picker) and
// "LocalizarOrdem" (the order's F6); ContextoJanela::extras["aoEscolher"] carries the
// caller's EscolhaFuncionario (the service code, or the order number for the locator).
#include "qv/customers/serviceorders/servicecatalogue.h"
#include "qv/mainwindow/registrojanelas.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::datamodule { class TDM; }
namespace qv::db { class ClientDataset; class NavegadorDataset; }
namespace qv::customers { class VinculoCampos; }

namespace qv::customers::serviceorders {

enum class FaceServico { Cadastro, Pesquisa, Localizar };

struct GanchosServico
{
    std::function<void(int codigo)> entregarServico;   // tags 0 and 1: the caller's E_CODSERV and its exit
    std::function<void(int numero)> carregarOrdem;     // the locator's choice
    std::function<void()> novoCadastro;                // the picker's "NOVO": the register by the menu's command
    std::function<void()> abrirAjuda;
};

class TForm_Servico : public QDialog
{
    Q_OBJECT
public:
    TForm_Servico(qv::datamodule::TDM &dm, FaceServico face, int tag, GanchosServico ganchos = {},
                  QWidget *parent = nullptr);
    ~TForm_Servico() override;

    ServiceCatalogue &catalogo() { return m_cat; }
    int tag() const { return m_tag; }

    // register
    void ativa_btn(int editando, int navegando);
    void Btn_NovoServClick();
    void BTN_SalvarServClick();
    void btn_cancelarServClick();
    void BTN_ExcluirServClick();
    void pesquisarSobreCadastro();      // F7, "Pesquisar (F7)"
    // picker
    void Edit2Change();
    void DBGrid2DblClick();
    void BTN_NOVOPESQClick();
    // locator
    void ComboBox1Select();
    void Button1Click();                // "&Consultar"
    void DBGrid1DblClick();

    QFrame *Panel_cadastro = nullptr, *Panel_PesqServico = nullptr, *Panel_localizar = nullptr;
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr;   // code, description, value
    qv::db::NavegadorDataset *navegador = nullptr;
    QPushButton *Btn_NovoServ = nullptr, *BTN_SalvarServ = nullptr, *btn_cancelarServ = nullptr,
                *BTN_ExcluirServ = nullptr, *BTN_PESQUISAR = nullptr;
    QLineEdit *Edit2 = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QPushButton *BTN_NOVOPESQ = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QDateEdit *DateEdit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montar();
    void mostrarRegistro();
    void mostrarServicos(int desde);    // rows of m_servicos from `desde` into the grid

    qv::datamodule::TDM &m_dm;
    FaceServico m_face;
    int m_tag;
    GanchosServico m_g;
    ServiceCatalogue m_cat;
    VinculoCampos *m_vinculo = nullptr;
    void mostrarOrdens(int desde);      // rows of m_resultado from `desde` into the grid
    // the picker's and the locator's rows, each read in packets: the first at once, the
    // rest between events
    std::unique_ptr<qv::db::ClientDataset> m_servicos, m_resultado;
    void lerEmPacotes(qv::db::ClientDataset &d, std::function<void(int desde)> mostrar);
    int m_geracao = 0;                  // a new search stops the packets of the last one
};

// Registers "TForm_Servico" (the register, the pickers and the locator).
void registrarJanelasServico(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::serviceorders
