#pragma once
// The money records a sale leaves, written inside the conclusion's transaction: the
// revolving-credit entry or the instalments in RECEBER with the customer's available
// credit, the cheques, the cards, one or two cash-book rows and the PIX row.
//
// Each writer that fails records its message in the conclusion's failure list and the
// conclusion goes on to its end, where it rolls back. An update conflict is not a
// failure: it leaves the writer at once so that the whole transaction is run again.
#include "qv/sales/model/estadofechamento.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <functional>

namespace qv::db { class Transaction; }

namespace qv::sales {

// Messages of the failed steps of one conclusion, in order.
class FalhasConclusao
{
public:
    void registrar(const QString &mensagem) { m_msgs << mensagem; }
    bool falhou() const { return !m_msgs.isEmpty(); }
    const QStringList &mensagens() const { return m_msgs; }
    void limpar() { m_msgs.clear(); }

    // Runs `passo`; a database error (other than an update conflict, which is rethrown)
    // or any other exception records `mensagem` (+ the error's text when `comDetalhe`).
    // True when the step ran through.
    bool guardar(const QString &mensagem, bool comDetalhe, const std::function<void()> &passo);

private:
    QStringList m_msgs;
};

inline const QString kMsgFalhaRotativo =
    QStringLiteral("Falha na atualização do Contas a receber no Rotativo. Processo cancelado!");
inline const QString kMsgFalhaStatusRotativo =
    QStringLiteral("Falha na atualização do STATUS do Rotativo. Processo cancelado!");
inline const QString kMsgFalhaInsercaoRotativo =
    QStringLiteral("Falha na Inserção no Contas a receber do parcelamento do Rotativo. Processo cancelado!");
inline const QString kMsgSemParcelas = QStringLiteral("Não há parcelas geradas...");
inline const QString kMsgFalhaParcelas =
    QStringLiteral("Falha, no momento de Inserir as parcelas no Contas a recebe do cliente, DETALHE:");
inline const QString kMsgFalhaCaixa = QStringLiteral("Falha, no momento de Inserir no caixa, DETALHE:");
// The available-credit refusal, with the credit as "#,##0.00".
QString mensagemSemLimite(qv::Decimal disponivel);

struct ContextoPagamento
{
    QString tipoVenda = QStringLiteral("Produtos");
    QDate hoje;                       // today (DATA_LANC_REC of instalments)
    QTime agora;
    int codOperador = 0;
    int seqCaixa = 0;                 // main cash-book number (0: no row)
    int seqParte = 0;                 // second cash-book number (0: no row)
    QHash<QString, int> codigoCartao; // card name -> AUTCOD_CART (TForm1.Cartoes)
};

class PaymentRecords
{
public:
    PaymentRecords(qv::db::Transaction &tr, const EstadoFechamento &estado, const ContextoPagamento &ctx,
                   FalhasConclusao &falhas);

    // Revolving credit: joins the open entry or closes it and opens a new one; takes the
    // amount off the available credit. Returns the LANC_REC that receives the sale (0 when
    // the booking failed).
    int lancarRotativo();
    // Instalments: one RECEBER row per plan row, and the financed amount off the credit.
    void lancarCrediario();
    void gravarCheques();
    void gravarCartoes();
    void gravarCaixaPrincipal();
    void gravarCaixaParte();
    void gravarPix();

    // The revolving entry's due date: the due day in the month of `data` when data's day
    // is below it, else in the following month; a day the month lacks is its last day.
    static QDate vencimentoRotativo(const QDate &data, int diaVencimento);
    // Cash-book descriptions (75 characters at most). Empty when the kind has none.
    static QString descricaoCaixa(const QString &especie, const QString &tipoVenda, int pedido, int codCliente,
                                  const QString &nomeCliente);
    static QString descricaoParte(const QString &especieParte, int pedido, const QString &nomeCliente);

private:
    // Locks the customer row and refuses when `valor` is above its available credit. Whether
    // the customer has a limit, and his revolving due day, come from that row as this
    // transaction reads it.
    bool conferirCredito(int codCliente, qv::Decimal valor);
    void atualizarSaldo(int codCliente, qv::Decimal valor);
    void gravarCaixa(int seq, qv::Decimal valor, const QString &especie, const QString &descricao);

    qv::db::Transaction &m_tr;
    const EstadoFechamento &m_e;
    const ContextoPagamento &m_ctx;
    FalhasConclusao &m_falhas;
    bool m_semLimite = true;      // LIMITECRED_CLI of the locked row not above 0
    int m_diaVencimento = 0;      // VENC_ROT_CLI of the locked row
};

} // namespace qv::sales
