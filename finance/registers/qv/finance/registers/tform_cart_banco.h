#pragma once
// TFORM_CART_BANCO: the bank register (the window's base), with the card register
// (Panel_cartao) or the city register (Panel_cidades) shown over it by the command that
// opened it. Each register keeps its own SimpleRegister; the checks are cardcityrules.h.
#include "qv/finance/registers/simpleregister.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct EstadoForm1; }
namespace qv::db { class NavegadorDataset; }

namespace qv::finance::registers {

class CamposDataset;

enum class RegistroCartBanco { Bancos, Cartoes, Cidades };

class TFORM_CART_BANCO : public QDialog
{
    Q_OBJECT
public:
    TFORM_CART_BANCO(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, RegistroCartBanco registro,
                     QWidget *parent = nullptr);
    ~TFORM_CART_BANCO() override;

    RegistroCartBanco registro() const { return m_registro; }
    SimpleRegister &bancos() { return m_bancos; }
    SimpleRegister &cartoes() { return m_cartoes; }
    SimpleRegister &cidades() { return m_cidades; }
    std::function<void()> abrirAjuda;

    // banks
    void ativa_btn(int editando, int navegando);
    void BTN_NOVOClick();
    bool BTN_SALVARClick();
    void BTN_EXCLUIRClick();
    void BTN_CANCELARClick();
    // cards
    void ativa_btn2(int editando, int navegando);
    void BTN_NOVO2Click();
    bool BTN_SALVAR2Click();
    void BTN_EXCLUIR2Click();
    void BTN_CANCELAR2Click();
    // cities
    void ativa_btn3(int editando, int navegando);
    void BTN_NOVO3Click();
    bool BTN_SALVAR3Click();
    void BTN_EXCLUIR3Click();
    void BTN_CANCELAR3Click();

    QWidget *Panel_bancos = nullptr;
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr;                 // bank code, name
    QPushButton *BTN_NOVO = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *BTN_CANCELAR = nullptr;
    QWidget *Panel_cartao = nullptr;
    QLineEdit *DBEdit4 = nullptr, *DBEdit3 = nullptr;                 // card code, name
    QLineEdit *DBEdit5 = nullptr, *DBEdit6 = nullptr, *DBEdit9 = nullptr; // rates
    QPushButton *BTN_NOVO2 = nullptr, *BTN_SALVAR2 = nullptr, *BTN_EXCLUIR2 = nullptr, *BTN_CANCELAR2 = nullptr;
    QWidget *Panel_cidades = nullptr;
    QLineEdit *DBEdit7 = nullptr, *DBEdit8 = nullptr;                 // city code, name
    QComboBox *DBComboBox1 = nullptr, *DBComboBox2 = nullptr;         // state, use
    QPushButton *BTN_NOVO3 = nullptr, *BTN_SALVAR3 = nullptr, *BTN_EXCLUIR3 = nullptr, *BTN_CANCELAR3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Painel;
    QWidget *montarBancos();
    QWidget *montarCartoes();
    QWidget *montarCidades();
    SimpleRegister &atual();
    bool gravar(SimpleRegister &reg, CamposDataset *campos, const std::function<void(int, int)> &botoes);
    void cancelar(SimpleRegister &reg, CamposDataset *campos, const std::function<void(int, int)> &botoes);
    void excluir(SimpleRegister &reg, CamposDataset *campos, const QString &pergunta,
                 const std::function<void(int, int)> &botoes);

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    RegistroCartBanco m_registro;
    SimpleRegister m_bancos, m_cartoes, m_cidades;
    CamposDataset *m_camposBanco = nullptr, *m_camposCartao = nullptr, *m_camposCidade = nullptr;
    qv::db::NavegadorDataset *m_nav1 = nullptr, *m_nav2 = nullptr, *m_nav3 = nullptr;
};

} // namespace qv::finance::registers
