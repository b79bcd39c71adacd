#pragma once
// TForm_troca: the exchange window. Its panels serve several callers; this one holds the
// delivery-address panel Panel_end_entrega ("ENDEREÇO DE ENTREGA EXCLUSIVO A ESTA COMPRA"):
// the caller sets the caption and the sale's current address, shows it modally and frees
// it; "&Confirmar (F8)" writes the typed address to END_ENTREGA_VEN of the sale in edit
// (and of its stored VENDAS row when there is one).
#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace qv::datamodule { class TDM; }

namespace qv::sales::closing {

inline const QString kTituloEnderecoEntrega = QStringLiteral("QUORVEL - ENDEREÇO PARA ENTREGA DIFERENTE DO CADASTRADO");

// The delivery address of the sale in edit: kept in the master row and, when the sale is
// stored already, in its VENDAS row too (one transaction, parameters). False (nothing
// changed) when no sale is in edit.
bool gravarEnderecoEntrega(qv::datamodule::TDM &dm, const QString &endereco);

class TForm_troca : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_troca(qv::datamodule::TDM &dm, QWidget *parent = nullptr);

    // Panel_end_entrega at the top left, the window sized to it, the memo focused.
    void mostrarEnderecoEntrega(const QString &enderecoAtual);

    void btn_confirmaClick();

    QFrame *Panel_end_entrega = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btn_confirma = nullptr;
    QPushButton *btn_cancela = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    qv::datamodule::TDM &m_dm;
};

} // namespace qv::sales::closing
