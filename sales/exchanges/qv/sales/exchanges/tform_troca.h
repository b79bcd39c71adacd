#pragma once
// TForm_troca, "QUORVEL - TROCA DE PRODUTO": the exchange window with its three panels, of
// which the caller shows one. Besides the delivery address (sales/closing), this adds:
//  - Panel_ListaTroca: the exchanges of a period, the products taken back and those that
//    replaced them, deletions by an administrator (level 1) and the export;
//  - Panel_avisofinancTroca, "ACERTO FINANCEIRO DA TROCA": the credit, the new products and
//    the balance; the operator concludes without payment, pays the balance with a payment
//    form of the caller's list or settles it by hand. The window only records the choice
//    (escolha()); the caller runs it once the window is closed.
#include "qv/db/clientdataset.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/exchanges/trocas.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QTableView;

namespace qv::db { class DatasetTableModel; }
namespace qv::mainwindow { struct EstadoForm1; class RegistroJanelas; }

namespace qv::sales::exchanges {

enum class EscolhaAcerto { Nenhuma, ConcluirSemPagamento, PagarSaldo, AcertoManual };

class TForm_troca : public qv::sales::closing::TForm_troca
{
    Q_OBJECT
public:
    TForm_troca(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, QWidget *parent = nullptr);
    ~TForm_troca() override;

    // ---- the exchange list ------------------------------------------------------------------
    void mostrarLista();                       // the panel shown, today's period listed
    void Button3Click();                       // "Consultar"
    void EliminarRegistro1Click();
    void EliminarTodososRegistrosListados1Click();
    QString ExportarparaoExcel1Click();        // the file written (empty: none)
    qv::db::ClientDataset &lista() { return m_lista; }

    // ---- the settlement ---------------------------------------------------------------------
    // The values shown and the caller's payment list (to find the entry of the chosen form).
    void mostrarAcerto(const SaldoTroca &saldo, const QStringList &itensChamador);
    void Btn_acertoClick();                    // "Confirmar Acerto (F8)"
    void Btn_acertomanualClick();              // "&Farei o Acerto Manualmente (F5)"
    void btn_concluirClick();                  // "&Concluir Troca"
    EscolhaAcerto escolha() const { return m_escolha; }
    int itemChamador() const { return m_itemChamador; }   // PagarSaldo: the caller's entry
    bool imprimirComprovante() const { return m_imprimir; }

    // list
    QFrame *Panel_ListaTroca = nullptr;
    QDateEdit *DateEdit1 = nullptr;
    QDateEdit *DateEdit2 = nullptr;
    QPushButton *Button3 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPlainTextEdit *Memo_trocados = nullptr;
    QPlainTextEdit *Memo_inclusos = nullptr;
    QMenu *PopupMenu1 = nullptr;
    // settlement
    QFrame *Panel_avisofinancTroca = nullptr;
    QLabel *Lbl_vlr_anterior = nullptr;
    QLabel *Lbl_vlr_novotrocado = nullptr;
    QLabel *LBL_SALDOACERTA = nullptr;
    QFrame *Frame_pagto = nullptr;
    QLabel *Label_pagarcom = nullptr;
    QComboBox *CMB_PAGTO = nullptr;
    QPushButton *Btn_acerto = nullptr;
    QPushButton *Btn_acertomanual = nullptr;
    QPushButton *btn_concluir = nullptr;
    QCheckBox *Check_comprove = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montarLista();
    void montarAcerto();
    void mostrarMemos();
    int nivel() const;

    qv::datamodule::TDM &m_dm;
    qv::mainwindow::EstadoForm1 &m_estado;
    qv::db::ClientDataset m_lista;
    std::unique_ptr<qv::db::DatasetTableModel> m_modelo;
    QStringList m_itensChamador;
    EscolhaAcerto m_escolha = EscolhaAcerto::Nenhuma;
    int m_itemChamador = -1;
    bool m_imprimir = false;
};

// Registers "TForm_troca" for "Trocas Realizadas": the window with its exchange list.
void registrarJanelasTrocas(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::sales::exchanges
