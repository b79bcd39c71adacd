#pragma once
// PixMovements: the PIX and transfer receipts of PIX_TRANSF in a period, optionally of
// one kind, with their total; deleting one receipt.
//
//   PixMovements pix(dm.CONEX);
//   pix.consultar({de, ate, QStringLiteral("Todos")});
//   pix.lista();                 // rows read by packets, in date and time order
//   pix.total();                 // CURR_PIX: the sum of every listed row, in cents
//   pix.excluir();               // the current row, applied at once; the total stays
//
// Both dates are included; a first date after the second lists nothing. The kind is
// "Todos", "PIX" or "PartePix"; every value is a parameter.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qv::db { class Connection; }

namespace qv::finance::registers {

inline const QString kTipoTodos = QStringLiteral("Todos");
inline const QString kExcluirPix = QStringLiteral("Deseja realmente excluir esse lançamento do PIX?");
inline const QString kTituloExportacaoPix =
    QStringLiteral("Lista de Valores Recebido em Pix/Transferências - Quorvel");

struct FiltroPix
{
    QDate de, ate;
    QString tipo = kTipoTodos;
};

// The kinds offered by the filter, "Todos" first.
const QStringList &tiposPix();

class PixMovements
{
public:
    static constexpr int kPacote = 500;

    explicit PixMovements(qv::db::Connection &c);

    // Lists the receipts of the filter (the first packet at once) and sums them.
    void consultar(const FiltroPix &f);
    qv::db::ClientDataset &lista() { return m_cds; }
    qv::Money total() const { return m_total; }

    // Deletes the current receipt and applies the deletion at once. Returns the log line
    // "EXCLUÍRAM PIX No valor : <valor>do Pedido Nº <pedido>" of the receipt deleted
    // (empty when there was none). The total is left as it was until the next query.
    // A database failure throws and leaves the deletion pending in the list.
    QString excluir();

private:
    qv::db::Connection &m_con;
    qv::db::ClientDataset m_cds;
    qv::Money m_total;
};

} // namespace qv::finance::registers
