#pragma once
// ReceivableSettlement: the settlement of one receivable instalment (RECEBER), without a
// window. TForm_baixarec shows what these decide.
//
//   ReceivableSettlement s(dm.CONEX);
//   if (auto r = s.verificar(confirmacao)) { show r->mensagem; stop; }
//   if (precisaConfirmarAno(data, hoje) && !ask(kPerguntaAnoAntigo)) stop;
//   ... card dialog (a LancamentoCartao, not yet written) ...
//   auto parcela = s.lerParcela(lanc);
//   if (auto p = propostaRestante(*parcela, desconto, juros, total)) ... remainder dialog ...
//   ResultadoBaixa r = s.gravar(baixa);     // one transaction, retried on conflicts
//
// The remainder dialog and the card dialog run before the transaction and hand back
// values; gravar() then writes the card row, the remainder, the instalment, the cash row,
// the PIX row and the customer's credit as one unit, or nothing. The instalment is read
// again by its key inside the transaction and must still be open: two tills settling the
// same instalment get one settlement and one cash row.
//
// The keys of the cash, PIX and card rows are stored on the instalment (ID_CAIXA_REC,
// ID_PIX_REC, ID_CARTAO_REC; 0 when none was written; empty on instalments settled before
// these columns existed), so that the undo removes exactly them.
//
// Shared with the settlement of payables: the interest (jurosDaParcela), the year question
// (precisaConfirmarAno), the remainder's proposal (propostaRestante), the remainder dialog
// (Tform_controlebaixas) and its writers (remainder.h).
#include "qv/decimal.h"
#include "qv/finance/cards/cardentry.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantMap>
#include <optional>

namespace qv::db { class Connection; class Transaction; }

namespace qv::finance::settlement {

inline const QString kMsgSemParcelas = QStringLiteral("Não há parcelas a vencer desse cliente informado!");
inline const QString kMsgInformeCliente = QStringLiteral("Informe pelo menos o código do cliente");
inline const QString kMsgParcelaNaoExiste = QStringLiteral("Parcela não existe!");
inline const QString kMsgNenhumaParcela = QStringLiteral(
    "Nenhuma parcela foi selecionada... dê duplo click na parcela ou informe o Nº da mesma!");
inline const QString kMsgSemJuros = QStringLiteral("Não há juros para essa parcela, a mesma não está atrasada!");
inline const QString kPerguntaJurosAMais = QStringLiteral(
    "O valor da parcela está sendo superior ao valor A PAGAR, deseja considerar o Restante como Juros?");
inline const QString kMsgInformeParcela = QStringLiteral("Informe a Parcela a dá Baixa!");
inline const QString kMsgInformeData = QStringLiteral("Informe a Data de pagamento!");
inline const QString kMsgInformeCodigo = QStringLiteral("Informe o código do cliente!");
inline const QString kMsgInformeValorPago = QStringLiteral("Informe o valor pago!");
inline const QString kMsgJaBaixada = QStringLiteral(
    "ATENÇÃO... ESSA PARCELA JÁ FOI DADO BAIXA ANTERIORMENTE, PARA MODIFICAR A BAIXA VOCÊ TERÁ QUE EXCLUÍ-LA ANTES?");
inline const QString kMsgBaixaCancelada = QStringLiteral("Baixa cancelada!");
inline const QString kMsgParcelaSumiu = QStringLiteral("A parcela não existe mais no Contas a Receber.");
inline const QString kMsgParcelaDeOutroCliente = QStringLiteral(
    "A parcela selecionada não é desse cliente! Selecione a parcela novamente.");
inline const QString kMsgDataFutura = QStringLiteral(
    "A data de pagamento informada está maior que a date de Hoje... isso não é permitdo!");
inline const QString kPerguntaAnoAntigo = QStringLiteral(
    "O ano de Pagamento que você está informando é bem Anterior ao Ano Atual do Windows, deseja continuar "
    "informando essa data?");
inline const QString kMsgCartaoCancelado = QStringLiteral("Processo de baixa via pagamento em Cartão Cancelado!");
inline const QString kMsgFalhaBaixa = QStringLiteral("Falha, no momento de gravar a baixa, DETALHE:");
inline const QString kMsgFalhaCaixa = QStringLiteral("Falha no momento de Inserir no caixa, DETALHE:");
inline const QString kMsgFalhaCredito = QStringLiteral(
    "Falha, no momento de atualizar o Saldo de Crédito disponível do cliente, DETALHE:");
inline const QString kMsgProcessoCancelado = QStringLiteral("Processo cancelado. Não foi possível realizar a baixa!");

// CMB_ESPECIE, in the list's order.
enum class Especie { Dinheiro, Pix, CartaoDebito, CartaoCredito };
QStringList nomesEspecies();                  // "Dinheiro", "PIX", "Cartao Débito", "Cartão Crédito"
Especie especieDoIndice(int indice);
inline bool ehCartao(Especie e) { return e == Especie::CartaoDebito || e == Especie::CartaoCredito; }

// The instalment list of a customer: the open instalments and those settled today
// (RECEBER joined with CLIENTES), every value a parameter. With an order number only that
// order's rows; ordered by due date then instalment number, or by due date alone
// (`soVencimento`, the order-number look-up).
struct ConsultaParcelas
{
    QString sql;
    QVariantMap parametros;
    bool valida() const { return !sql.isEmpty(); }
};
ConsultaParcelas consultaParcelas(int codCli, int pedido, const QDate &hoje, bool soVencimento = false);

// Interest of an overdue instalment at the company's monthly rate and kind (TIPO_JUR: 0
// compound, else simple), rounded to the cent, halves to the even cent; 0 when not
// overdue on `pagamento`.
qv::Money jurosDaParcela(const QDate &vencimento, const QDate &pagamento, double taxaMensal, int tipoJuros,
                         qv::Money valor);
// The list's F9 message for an instalment with interest `juros` (above 0).
QString mensagemJurosDaLista(const QString &nParc, const QDate &vencimento, qv::Money juros, qv::Money valor);
// Value − discount + interest.
inline qv::Money valorDevido(qv::Money valor, qv::Money desconto, qv::Money juros) { return valor - desconto + juros; }

// An instalment as stored, with its customer's name and credit limit.
struct Parcela
{
    int lanc = 0;
    int codCli = 0;
    int codPed = 0;
    int codVenda = 0;
    QString nParc;
    QString descricao;
    qv::Money valor;
    qv::Money total;
    QDate vencimento;
    QDate dataPagamento;      // null while open
    bool rotativo = false;    // STATUS_ROT "S"
    QString nomeCli;
    qv::Money limiteCredito;
    bool aberta() const { return !dataPagamento.isValid(); }
};

// What "CONFIRMAR" checks before anything is written (steps in order).
struct Confirmacao
{
    QString parcela;          // Edit3
    QDate dataPagamento;      // DateEdit1; null when empty
    QString codCliente;       // E_CODCLIENTE
    int lanc = 0;             // LancSelecionado
    qv::Money total;          // C_VLRTOTAL
    QDate hoje;               // empty: the current date
};
enum class Foco { Nenhum, Parcela, Data, Cliente, Total };
struct Recusa
{
    QString mensagem;
    Foco foco = Foco::Nenhum;
    bool jaBaixada = false;   // the error box, then kMsgBaixaCancelada
};
// Whether a payment date needs the operator's word: two or more years before today's.
bool precisaConfirmarAno(const QDate &pagamento, const QDate &hoje);

// The remainder dialog's contents for a partial payment; nothing when the amount received
// covers value − discount + interest.
struct PropostaRestante
{
    qv::Money aPagar;         // value + interest ("A Parcela a pagar era de:")
    qv::Money desconto;
    qv::Money pago;
    qv::Money restante;       // what is missing
    QDate vencimento;         // the instalment's due date (the revolving due date is kept)
    bool rotativo = false;    // revolving entry: "Vencimento do Rotativo:", date fixed
    bool comDesconto = false; // the notice about the discount
    bool soJuros = false;     // the interest alone is missing
    QString numeroParcela;    // the settled instalment's number (the letter rule)
};
std::optional<PropostaRestante> propostaRestante(const Parcela &p, qv::Money desconto, qv::Money juros,
                                                 qv::Money total);
// The same for any instalment (the settlement of payables: value, due date and number of
// its PAGAR row, never revolving).
std::optional<PropostaRestante> propostaRestante(qv::Money valor, const QDate &vencimento, const QString &nParc,
                                                 bool rotativo, qv::Money desconto, qv::Money juros, qv::Money total);

// The remainder the dialog confirmed.
struct RestanteConfirmado
{
    qv::Money valor;
    QDate vencimento;
    QString numero;           // the letter rule's number
};

// One settlement.
struct Baixa
{
    int lanc = 0;
    qv::Money desconto;
    qv::Money juros;          // rounded to the cent when written
    qv::Money total;          // the amount received (the card's amount for a card)
    QDate dataPagamento;
    Especie especie = Especie::Dinheiro;
    std::optional<qv::finance::cards::LancamentoCartao> cartao;   // card settlements
    std::optional<RestanteConfirmado> restante;                     // partial payments
    int codOperador = 0;
    bool cartaoNoCaixa = false;   // TForm1.CfgCartaoEmCx: a card also books a cash row
    QDate hoje;               // empty: the current date
    QTime agora;              // empty: the current time
};

struct ResultadoBaixa
{
    enum class Estado { Gravada, JaBaixada, NaoExiste, Recusada, Falhou };
    Estado estado = Estado::Falhou;
    QString mensagem;         // the step's message (Falhou, Recusada)
    QString detalhe;          // the engine's text
    int seqCaixa = 0;
    int idPix = 0;
    int idCartao = 0;
    int lancRestante = 0;
    bool gravada() const { return estado == Estado::Gravada; }
};

class ReceivableSettlement
{
public:
    explicit ReceivableSettlement(qv::db::Connection &c) : m_c(c) {}

    std::optional<Parcela> lerParcela(int lanc) const;
    // Checks 1 to 5 and the amount received; the instalment is read by its key.
    std::optional<Recusa> verificar(const Confirmacao &c) const;
    // The settlement in one transaction (retried on update conflicts).
    ResultadoBaixa gravar(const Baixa &b);

private:
    qv::db::Connection &m_c;
};

// The same unit inside a transaction the caller runs (benchmarks, a caller's own unit):
// throws on failure; JaBaixada and NaoExiste come back without writing.
ResultadoBaixa gravarBaixa(qv::db::Transaction &tr, const Baixa &b);

} // namespace qv::finance::settlement
