#pragma once
// The one writer of PIX_TRANSF: every amount received by PIX, whatever window took it.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace qv::db { class Transaction; }

namespace qv::datamodule {

struct PixMovement
{
    int pedVend = 0;         // sale (order) number; 0 from the cash book
    QString tipo;            // "PIX", or the sale closing's own kind ("PartePix")
    QDate data;              // movement date
    QTime hora;              // movement time
    qv::Money valor;
    int codOperador = 0;     // logged operator
    QString gerouVia;        // "VD" sale closing, "REC" settlement, "CX" cash book
    QString obs;             // "BAIXA C.RECEBER", "VIA CAIXA", a remark or empty
};

inline const QString kMsgFalhaPix = QStringLiteral("Erro na gravação da dados na tabela de PIX. Falha: ");

// Inserts the row in the caller's transaction. A failure throws qv::db::DbError whose
// message() is kMsgFalhaPix followed by the database's text (its codes kept, so an
// update conflict is still retried): the caller's operation fails with it and rolls back,
// never concluding a sale or settlement whose PIX row was lost. Returns the row's key
// (COD_TRANSF), which a settlement keeps so that its undo removes exactly that row.
int GravarPix(qv::db::Transaction &tr, const PixMovement &m);

} // namespace qv::datamodule
