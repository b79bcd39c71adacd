#pragma once
// Expiry control: the batches of CTRL_VENCPROD that expire within a number of days, or
// have expired, for products that still have stock; and the clean-up of the batches of
// products without stock, in a transaction of its own on the open connection.
#include "qv/db/clientdataset.h"

#include <QDate>
#include <QStringList>

namespace qv::db { class Connection; }

namespace qv::stock::control {

inline const QString kVencimentoInativo = QStringLiteral(
    "Essa função de CONTROLE DE VENCIMENTO DE PRODUTOS não está ativa no programa. Você terá que ir ao menu "
    "CONFIGURAÇÕES/SISTEMA/ExtraI e ativá-la");

class ControleVencimento
{
public:
    // "Pesquisar Produtos que Faltam até:" items; "3" is chosen when the window opens.
    static QStringList dias();
    // Fills `cds`: COD_PROD_CV, NOME_PROD, UND_PROD, ESTOQ_PROD, NOME_FOR, DATACOMPRA_CV,
    // QTCOMPRADA_CV, NF_CV, LOTE_CV, VENCPROD_CV and N_DIAS (days left from `hoje`).
    static void consultar(qv::db::Connection &c, qv::db::ClientDataset &cds, int dias,
                          const QDate &hoje = QDate::currentDate());
    // Deletes the batch rows of products whose stock is 0 or less; returns the rows deleted.
    // Throws DbError (nothing deleted; the rows wait for the next close).
    static int limpar(qv::db::Connection &c);
};

} // namespace qv::stock::control
