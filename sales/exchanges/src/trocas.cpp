/*
 * Holds the rules and database work of exchanges, free of any window. One part decides whether an
 * exchange may start and gives the message for a refusal; another inserts, lists and deletes rows
 * of TROCAS, each write in a transaction of its own. The rest translates a payment form between
 * the settlement list and the caller's list, and builds the export title.
 */
#include "qv/sales/exchanges/trocas.h"

#include "qv/db/clientdataset.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/sales/model/estadofechamento.h"

namespace qv::sales::exchanges {

// The leading numbers belong to this list alone. Another list may give 4 to a different form,
// which is why itemNoChamador compares forms and not numbers or positions.
QStringList itensAcerto()
{
    return {QStringLiteral("0-Dinheiro"),      QStringLiteral("1-Crediário"),     QStringLiteral("2-Cartão"),
            QStringLiteral("3-Cheque"),        QStringLiteral("4-Cred-Rotativo"), QStringLiteral("5-Multiplos Pagto")};
}

// The order of the checks decides which message the operator sees, since the first failure wins. A
// consulted sale with one row and an operator without permission yields UmProduto, not
// SemPermissao.
RecusaInicio recusaDoInicio(const InicioTroca &i)
{
    if (!i.vendaConsultada)
        return RecusaInicio::VendaNaoConcluida;
    // At least two rows are required, so a closed or empty dataset, counted as 0, is refused too.
    if (i.linhas <= 1)
        return RecusaInicio::UmProduto;
    // Either the standing permission or a temporary authorisation is enough.
    if (!i.permExcTrocar && !i.autorizado)
        return RecusaInicio::SemPermissao;
    if (i.tipoVenda == QLatin1String("Prod/Serv"))
        return RecusaInicio::OrdemServico;
    return RecusaInicio::Nenhuma;
}

QString mensagemDaRecusa(RecusaInicio r)
{
    switch (r) {
    case RecusaInicio::Nenhuma: return {};
    case RecusaInicio::VendaNaoConcluida: return kMsgVendaNaoConcluida;
    case RecusaInicio::UmProduto: return kMsgUmProduto;
    case RecusaInicio::SemPermissao: return kMsgSemPermissao;
    case RecusaInicio::OrdemServico: return kMsgOrdemServico;
    }
    // Reached only by a value outside the enumeration; it gives the same empty text as Nenhuma.
    return {};
}

// Inserts the row and returns the AUTCOD generated by the database, read through RETURNING in the
// same statement. Database errors are not caught here; concluirTroca relies on the exception to
// keep the exchange open.
int registrarTroca(qv::db::Connection &c, const NovaTroca &t)
{
    // Order number 0 is stored as NULL. The customer code does not pass through this and is stored
    // as 0.
    auto nuloSeZero = [](int v) { return v == 0 ? QVariant() : QVariant(v); };
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        return qv::db::selectValue(
                   tr,
                   QStringLiteral("INSERT INTO TROCAS (PEDIDO, DATA_COMPRA, DATA_TROCA, OPERADOR, PROD_TROCADO, CLIENTE) "
                                  "VALUES (:PEDIDO, :DC, :DT, :OP, :PROD, :CLI) RETURNING AUTCOD"),
                   {{QStringLiteral("PEDIDO"), nuloSeZero(t.pedido)},
                    {QStringLiteral("DC"), t.dataCompra.isValid() ? QVariant(t.dataCompra) : QVariant()},
                    {QStringLiteral("DT"), t.dataTroca.isValid() ? t.dataTroca : QDate::currentDate()},
                    {QStringLiteral("OP"), t.operador},
                    {QStringLiteral("PROD"), t.produtosTrocados.left(kTamanhoProdutos)},
                    {QStringLiteral("CLI"), t.cliente}})
            .toInt();
    });
}

// Finds the caller's entry that stands for the same payment form. For "4-Cred-Rotativo" against a
// list whose fourth number is "4-Multiplos Pagto" the result is -1, although both begin with 4.
int itemNoChamador(const QString &itemAcerto, const QStringList &itensChamador)
{
    const QString forma = qv::sales::formaPagtoDoItem(itemAcerto);
    // Without this an unknown item would match the first caller entry that has no known form
    // either.
    if (forma.isEmpty())
        return -1;
    for (int i = 0; i < itensChamador.size(); ++i)
        if (qv::sales::formaPagtoDoItem(itensChamador.at(i)) == forma)
            return i;
    return -1;
}

// Loads the exchanges of a period, both end dates included. The LEFT JOIN keeps exchanges without
// a registered customer, with an empty name, and AUTCOD gives rows of the same day a fixed order.
void abrirLista(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &d1, const QDate &d2)
{
    ds.close();
    ds.setCommandText(QStringLiteral("SELECT T.*, CAST(C.NOME_CLI AS VARCHAR(60)) AS NOME_CLI FROM TROCAS T "
                                     "LEFT JOIN CLIENTES C ON T.CLIENTE = C.COD_CLI "
                                     "WHERE T.DATA_TROCA BETWEEN :D1 AND :D2 ORDER BY T.DATA_TROCA, T.AUTCOD"));
    ds.setParams({{QStringLiteral("D1"), d1}, {QStringLiteral("D2"), d2}});
    ds.setPacketRecords(-1);
    ds.open(c);
    // Done after opening, since the field names come from the query's result; the list is for
    // viewing and not for editing.
    for (const QString &f : ds.fieldNames())
        ds.setFieldReadOnly(f, true);
}

int excluirTroca(qv::db::Connection &c, int autcod)
{
    return int(qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        return qv::db::execute(tr, QStringLiteral("DELETE FROM TROCAS WHERE AUTCOD = :A"), {{QStringLiteral("A"), autcod}});
    }));
}

// Deletes by date, with the same inclusive range as abrirLista. It affects the rows in the table
// at that moment, whatever a list loaded earlier shows.
int excluirTrocasDoPeriodo(qv::db::Connection &c, const QDate &d1, const QDate &d2)
{
    return int(qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        return qv::db::execute(tr, QStringLiteral("DELETE FROM TROCAS WHERE DATA_TROCA BETWEEN :D1 AND :D2"),
                               {{QStringLiteral("D1"), d1}, {QStringLiteral("D2"), d2}});
    }));
}

// The export test expects a file name that starts with these same words and dates, so a change of
// wording shows up there.
QString tituloExportacao(const QDate &d1, const QDate &d2)
{
    return QStringLiteral("Lista de Trocas entre: ") + qv::formatDate(d1) + QStringLiteral(" e ")
           + qv::formatDate(d2) + QStringLiteral(" - Quorvel");
}

} // namespace qv::sales::exchanges
