#pragma once
// The instalment plan of a "Crediário" sale, without a window: the amounts of the
// instalments (in cents, the first absorbing the rounding), the parts of the total outside
// the plan, the first due date and its adjustment, the plan rows ("ENT", "PIX", "1" ... "n"),
// the checks of "Concluir(F8)" and the closing state they fill.
//
//   PainelCrediario p;                       // what the operator typed in Panel_crediario
//   p.total = 100; p.editTotal = 100; p.parcelas = 3;
//   auto v = InstalmentPlan::dividir(p.financiado(), 3);      // 33,34 and 33,33
//   auto pv = InstalmentPlan::primeiroVencimento(venda, "01 MÊS");
//   auto r = InstalmentPlan::montar(p, comuns, hoje, confirmado, diaSeguintes);
//   if (auto rec = InstalmentPlan::aplicar(p, cfg, estado)) { show rec->mensagem }
#include "qv/decimal.h"
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/recusa.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::instalments {

// The interval items of CMB_INTERVALO, in order; "30 DIAS" is the one chosen when the panel
// is cleared.
QStringList itensIntervalo();
inline const QString kIntervaloPadrao = QStringLiteral("30 DIAS");
inline const QString kUmMes = QStringLiteral("01 MÊS");
inline const QString kCheque = QStringLiteral("Cheque");

// What the operator typed in Panel_crediario (and the customer area the checks read).
struct PainelCrediario
{
    qv::Decimal total;                 // TotalVenda
    qv::Decimal editTotal;             // Edit_total: the part handled by the plan, down payments included
    qv::Decimal entrada;               // Edit_vlrent: down payment in cash
    qv::Decimal pixEntrada;            // Pix_Entrada_Cred: down payment in PIX
    int parcelas = 0;                  // CMB_PARC_CRED; 0: none chosen
    qv::Decimal primeira;              // Edit_vlrparc1
    qv::Decimal demais;                // Edit_vlrparc
    QString intervalo;                 // CMB_INTERVALO; empty: none chosen
    QDate primeiroVencimento;          // DateEdit2; null: empty
    std::array<qv::Decimal, 3> restos; // C_VLR_RESTO1 to 3
    std::array<QString, 3> cartoes;    // Cmb_cartao1 to 3 ("Cheque" only in the first); empty: none
    std::array<QString, 3> parcelasCartao; // cmb_parc_cartao1 to 3: "DB", "1" to "18"; empty: none
    QString codigoCliente;             // CODCLI_GERAL
    qv::Decimal creditoDisponivel;     // CRED_SALDO_CRED
    bool semLimite = false;            // SemLimite = 1
    bool chequesInformados = false;    // the cheque entry window holds cheques

    qv::Decimal financiado() const { return editTotal - entrada - pixEntrada; }
    bool chequeNaParte1() const { return cartoes[0] == kCheque; }
};

// The columns every plan row shares.
struct ComunsPlano
{
    int numVenda = 0;                  // NumVenda
    QString pedido;                    // ed_pedido as typed (empty: the sale number)
    QString formaPagto = QStringLiteral("Crediário");
    QString vendedor;                  // COD_VENDEDOR as typed
    QDate dataVenda;                   // DATA_VENDA; null: today
};

struct ValoresParcelas
{
    qv::Decimal primeira;   // Edit_vlrparc1
    qv::Decimal demais;     // Edit_vlrparc
};

struct PrimeiroVencimento
{
    QDate data;
    bool ajustado = false;  // January into February: the day changed, the adjustment panel asks
};

enum class PassoPlano { Montado, Recusado, Perguntar };

struct ResultadoPlano
{
    PassoPlano passo = PassoPlano::Montado;
    Recusa recusa;                        // Recusado: the refusal; Perguntar: the question
    std::vector<ParcelaPlano> linhas;     // Montado: the plan
};

// The cash-book entry of an instalment sale.
struct CaixaCrediario
{
    qv::Decimal valor;
    QString especie;                      // empty: no row
};

inline const QString kMsgSemIntervalo = QStringLiteral("Informe um Intervalo!");
inline const QString kMsgSemVencimento = QStringLiteral("Não informou o 1º vencimento!");
inline const QString kMsgSemIntervaloParcelas = QStringLiteral("Informe o Intervalo entre as Parcelas!");
inline const QString kMsgSemParcelas = QStringLiteral("Informe a quantidade de Parcelas!");
inline const QString kMsgVencimentoPedido = QStringLiteral(
    "1º VENCIMENTO ESTÁ COM DATA MENOR OU IGUAL À DATA DO PEDIDO...\r\rDESEJA CONFIRMAR ESSA DATA REALMENTE?");
inline const QString kMsgVencimentoHoje = QStringLiteral(
    "1º VENCIMENTO ESTÁ COM DATA MENOR OU IGUAL À DE HOJE...\r\rDESEJA CONFIRMAR ESSA DATA REALMENTE?");
inline const QString kMsgClienteObrigatorio = QStringLiteral(
    "Você precisa informar um cliente previamente cadastrado, é obrigatório em vendas via crediário...");
inline const QString kMsgDivergencia = QStringLiteral(
    "Há divergência da distribuição de parcelamento desta venda... confira se o o valor para o Crediário + valores "
    "de cartão ou outros meios, somados, se igualam ao Total da venda!");
inline const QString kMsgSemCheque = QStringLiteral("Favor informar Dados do Cheque!");
inline const QString kMsgFormaDoSaldo = QStringLiteral("Informe a Forma de Pagto e Nº de Parcelas do Saldo!");
inline const QString kMsgPlanoAusente =
    QStringLiteral("Não há parcelas geradas... Clique em Incluir Parcelas para gerar o parcelamento!");
inline const QString kMsgPlanoDiferente = QStringLiteral(
    "As parcelas geradas não conferem com os valores do Crediário (entrada, total ou Nº de parcelas foram "
    "alterados). Clique em Incluir Parcelas para gerar o parcelamento novamente!");
inline const QString kTextoAjuste = QStringLiteral(
    "A partir do 2º mês, deseja continuar com os vencimentos no mesmo dia  (       ) ou deseja alterar para um dia "
    "posterior? Caso queira para posterior, escolha o proximo dia do 2º mês de pagamento, senão, apenas click em "
    "Concluir");

class InstalmentPlan
{
public:
    // ---- amounts ----------------------------------------------------------------------------
    // n instalments of the financed amount: "Demais" rounded to cents, the first takes the
    // rest (n = 1: both show the whole amount). n <= 0 gives zeros.
    static ValoresParcelas dividir(qv::Decimal financiado, int n);
    // The operator typed the first instalment: the others share what is left, in cents, and
    // the first takes the cents the division leaves so that the rows add up. n = 1: "Demais" 0
    // and the first is the whole amount.
    static ValoresParcelas comPrimeira(qv::Decimal financiado, qv::Decimal primeira, int n);
    // Leaving Edit_total, C_VLR_RESTO1 and C_VLR_RESTO2: the next part is what the total
    // leaves (not clamped at zero). `ate` is the number of parts already given (0 to 2).
    static qv::Decimal restoSeguinte(const PainelCrediario &p, int ate);

    // ---- due dates ----------------------------------------------------------------------------
    static int diasDoIntervalo(const QString &intervalo);   // 7 ... 30; 0 for "01 MÊS" or none
    // Leaving CMB_INTERVALO: the sale date plus the interval. nullopt: no interval chosen.
    static std::optional<PrimeiroVencimento> primeiroVencimento(const QDate &dataVenda, const QString &intervalo);
    // The choices of Panel_ajustedata for an adjusted first due date on day 28 or 29.
    static QStringList opcoesAjuste(int diaPrimeiro);
    // The day the following instalments fall on for the choice ("Não Alterar": the first's).
    static int diaDaEscolha(const QString &escolha, int diaPrimeiro);
    // The k-th monthly due date (k = 1 is the first): day `dia` in the month k - 1 months
    // after the first's, limited to 30 in months of 30 days and to 28/29 in February.
    static QDate vencimentoMensal(const QDate &primeiro, int k, int dia);

    // ---- the plan -----------------------------------------------------------------------------
    // "Incluir Parcelas": the refusals in order, the question of a first due date not after
    // the sale (`confirmado` answers it), then the rows. `diaSeguintes` is the day of the
    // instalments from the second month on (0: the first due date's day).
    static ResultadoPlano montar(const PainelCrediario &p, const ComunsPlano &c, const QDate &hoje, bool confirmado,
                                 int diaSeguintes = 0);

    // TDM.CDS_PAR_VENDAS: opened empty (sale number 0) and filled with the plan's rows and
    // their common columns; never applied.
    static void carregar(qv::db::ClientDataset &cds, qv::db::Connection &conexao, const std::vector<ParcelaPlano> &linhas,
                         const ComunsPlano &c, const QDate &hoje);
    static std::vector<ParcelaPlano> ler(const qv::db::ClientDataset &cds);

    // ---- "Concluir(F8)" -----------------------------------------------------------------------
    // Checks 1 to 7 in order, then the closing state (TipoPagto, NumParcelas, card slots,
    // cash book, ValorEntrada, ValorCrediario, the PIX part, ChequesInformados,
    // ValorChequesPre, ObsVenda). On a refusal `e` is left as it was.
    static std::optional<Recusa> aplicar(const PainelCrediario &p, bool cartaoEmCaixa, EstadoFechamento &e);
    // The plan built must still be the panel's: its instalments as many as chosen and adding
    // up to the financed amount, its down-payment rows those typed. Refuses otherwise
    // (amounts changed after "Incluir Parcelas", or no plan built).
    static std::optional<Recusa> conferir(const std::vector<ParcelaPlano> &plano, const PainelCrediario &p);
    static CaixaCrediario caixa(const PainelCrediario &p, bool cartaoEmCaixa);
    static QString observacao(const PainelCrediario &p);
};

} // namespace qv::sales::instalments
