#pragma once
// Undoing the settlement of a receivable instalment (RECEBER) and deleting an open one,
// without a window. The settlement window and both lists of the receivables window ask
// their question, check the operator's right, call these, log and reload.
//
//   SettlementUndo u(dm.CONEX);
//   ResultadoRetirada r = u.retirar({lanc, codOperador});
//   if (!r.ok()) show r.mensagem + " " + r.detalhe;
//
// Everything happens in one transaction, or nothing does:
// - the instalment is reopened (amounts 0, dates empty, ID_CAIXA_REC kept);
// - its cash row is deleted when its cash day is today; a row of an earlier day (a closed
//   day) stays and gets a reversing "D" row dated today, category 17;
// - its own PIX and card rows go: those whose keys the settlement stored on the
//   instalment; for a settlement without them, the one PIX row of origin "REC" and the one
//   card row of that order, recorded on the settlement's day, for its amount;
// - the open remainder of a partial settlement (same customer and order, the next-letter
//   number, launched on the settlement's day) is deleted; a settled remainder, or a
//   revolving one into which later sales were booked, refuses the undo;
// - the credit the settlement gave back is taken again (customers with a limit);
// - STATUS_ROT: a revolving row ("Cred-Rotativo") is "S" again while the customer has no
//   other "S" row, "N" when a newer entry took over; any other row is left empty.
//
// InstalmentDeletion deletes an open instalment and gives its value back to the credit of a
// customer with a limit; a settled instalment is refused.
#include "qv/decimal.h"

#include <QDate>
#include <QString>

namespace qv::db { class Connection; class Transaction; }

namespace qv::finance::settlementundo {

inline const QString kMsgFalhaExclusao = QStringLiteral("Falha na exclusão");
inline const QString kMsgFalhaExcluirCaixa = QStringLiteral(
    "Houve uma falha na tentativa de Excluir a entrada no Caixa desse pagamento!");
inline const QString kMsgFalhaInserirCaixa = QStringLiteral("Falha, no momento de Inserir no caixa, DETALHE:");
inline const QString kMsgParcelaSumiu = QStringLiteral("A parcela não existe mais no Contas a Receber.");
inline const QString kMsgNaoBaixada = QStringLiteral("Essa parcela não está baixada: não há baixa a retirar.");
// %1: the remainder's number
inline const QString kMsgRestanteBaixado = QStringLiteral("Retire antes a baixa da parcela restante %1!");
inline const QString kMsgRestanteComCompras = QStringLiteral(
    "A parcela restante %1 já recebeu compras do rotativo. Ajuste-a antes de retirar a baixa!");
inline const QString kMsgParcelaJaBaixada = QStringLiteral(
    "Esta parcela já foi baixada. Retire a baixa antes de excluí-la!");
inline const QString kMsgFalhaExclusaoParcela = QStringLiteral("falha na exclusão da parcela. Detalhes ");

inline const QString kMeioRotativo = QStringLiteral("Cred-Rotativo");

struct RetiradaBaixa
{
    int lanc = 0;
    int codOperador = 0;
    QDate hoje;               // empty: the current date
};

struct ResultadoRetirada
{
    enum class Estado { Retirada, NaoExiste, NaoBaixada, Recusada, Falhou };
    Estado estado = Estado::Falhou;
    QString mensagem;         // refusals, and the failed step's message
    QString detalhe;          // the engine's text
    bool caixaExcluido = false;
    int seqEstorno = 0;       // the reversing cash row, when one was booked
    int pixExcluidos = 0;
    int cartoesExcluidos = 0;
    int lancRestanteExcluido = 0;
    QString statusRot;        // what the reopened row got ("S", "N" or empty)
    bool ok() const { return estado == Estado::Retirada; }
};

struct ResultadoExclusao
{
    enum class Estado { Excluida, NaoExiste, Recusada, Falhou };
    Estado estado = Estado::Falhou;
    QString mensagem;
    QString detalhe;
    bool ok() const { return estado == Estado::Excluida; }
};

class SettlementUndo
{
public:
    explicit SettlementUndo(qv::db::Connection &c) : m_c(c) {}
    // The whole undo in one transaction (retried on update conflicts).
    ResultadoRetirada retirar(const RetiradaBaixa &r);

private:
    qv::db::Connection &m_c;
};

// The same inside a transaction the caller runs: throws on a database failure; refusals
// come back before anything is written.
ResultadoRetirada retirarBaixa(qv::db::Transaction &tr, const RetiradaBaixa &r);

class InstalmentDeletion
{
public:
    explicit InstalmentDeletion(qv::db::Connection &c) : m_c(c) {}
    ResultadoExclusao excluir(int lanc);

private:
    qv::db::Connection &m_c;
};

} // namespace qv::finance::settlementundo
