#pragma once
// TForm_garantia: "Quorvel [ Cadastro de Garantia ]", the warranty texts a concluded service
// order carries, over the data module's CDS_GARANTIA (WarrantyRegister holds the rules).
#include "qv/customers/serviceorders/warrantytexts.h"
#include "qv/mainwindow/registrojanelas.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv::datamodule { class TDM; }
namespace qv::db { class NavegadorDataset; }
namespace qv::customers { class VinculoCampos; }

namespace qv::customers::serviceorders {

class TForm_garantia : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_garantia(qv::datamodule::TDM &dm, QWidget *parent = nullptr);
    ~TForm_garantia() override;

    void Ativa_botoes(int editando);
    void MostrarPadrao();
    void btn_novoClick();
    void BTN_SALVARClick();
    void btn_cancelarClick();
    void BTN_EXCLUIRClick();
    void btn_padraoClick();

    QLineEdit *DBEdit1 = nullptr;        // COD_GAR
    QLineEdit *DBEdit2 = nullptr;        // TITULO_GAR
    QPlainTextEdit *DBMemo1 = nullptr;   // TEXTO
    qv::db::NavegadorDataset *navegador = nullptr;
    QPushButton *btn_novo = nullptr, *BTN_SALVAR = nullptr, *BTN_EXCLUIR = nullptr, *btn_cancelar = nullptr,
                *btn_padrao = nullptr;
    QLabel *LBL_PADRAO = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void mostrar();
    qv::datamodule::TDM &m_dm;
    WarrantyRegister m_reg;
    VinculoCampos *m_vinculo = nullptr;
};

// Registers "TForm_garantia" (the service order's "Adicionar/Editar Garantias").
void registrarJanelasGarantia(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::customers::serviceorders
