#pragma once
// The conclusion of a purchase: the checks of "&Concluir (F10)" and then, in one
// transaction on the data module's connection, the payables (when chosen), the stock
// entry of every line (AtualizarEstoque: stock, grid row, last costs, expiry record) and
// the purchase with its lines. Any failing statement, or one that finds no row to update,
// rolls all of it back; the messages come after the rollback or the commit.
//
//   PurchaseConclusion c(draft, opcoes);
//   auto v = c.verificar(ControlePagar::NaoIncluir, alteracaoEmCurso);
//   if (v.rota == Rota::SemPagar) c.concluirSemPagar();
//   if (v.rota == Rota::ComPagar) { ... payables window ...; c.concluirComPagar(pg, parcelas); }
#include "qv/decimal.h"
#include "qv/stock/purchases/instalmentplan.h"
#include "qv/stock/purchases/purchasedraft.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;
namespace qv::db { class Transaction; }

namespace qv::stock::purchases {

enum class ControlePagar { Incluir, IncluirSemFrete, NaoIncluir };

struct OpcoesConclusao
{
    bool usarVencimento = false;   // TForm1.CfgUsarVenc = 1
    bool monitorar = false;        // TForm1.CfgMon = 1
    int codOperador = 0;
    QDate hoje;                    // empty: the current date
    std::function<void(const QString &, int)> gravarMonit; // TDM::GravarMonit
    QWidget *parent = nullptr;
};

// What the payables window hands over.
struct DadosPagamento
{
    QString condicao;              // "A PRAZO", "A VISTA"
    QString meio;                  // means of payment
    qv::Decimal total;             // "TOTAL A PAGAR" as the operator left it
    QString banco;                 // may be empty
    QString protesto;              // days as text, may be empty ("D" alone then)
};

class PurchaseConclusion
{
public:
    enum class Rota { Parar, SemPagar, ComPagar };
    enum class Campo { Nenhum, NotaFiscal, Fornecedor, Data, Frete, MeioPagto, Codigo, Condicao };
    struct Verificacao
    {
        Rota rota = Rota::Parar;
        Campo foco = Campo::Nenhum;
        qv::Decimal totalPagar;    // for the payables window: "Total Nota" (S/Frete) or "Total Custo Final"
    };

    PurchaseConclusion(PurchaseDraft &draft, OpcoesConclusao opcoes);

    // The ten checks in their order; questions and messages through qv::Messages.
    Verificacao verificar(ControlePagar controle, bool alteracaoEmCurso);

    // Without payables: TOTAL_COM the final-cost total, one instalment. True when committed;
    // the draft is then idle.
    bool concluirSemPagar();
    // With payables: one PAGAR row per instalment, then as above with the payment's total
    // and count. True when committed.
    bool concluirComPagar(const DadosPagamento &pg, const std::vector<Parcela> &parcelas);

    // The names of BANCOS for the bank list, in the order read.
    static QStringList bancos(qv::db::Connection &c);

private:
    bool concluir(const DadosPagamento *pg, const std::vector<Parcela> &parcelas);
    void atualizarEstoque(qv::db::Transaction &tr);
    QDate hoje() const;

    PurchaseDraft &m_draft;
    OpcoesConclusao m_op;
};

inline const QString kMsgSemNota = QStringLiteral(
    "Você não informou o número da Nota Fiscal, deseja dá entrada dessas Mercadorias sem informar a Nota Fiscal?");
inline const QString kMsgFornecedorZero = QStringLiteral(
    "ATENÇÃO... analise o campo Código do Fornecedor, o mesmo não poder ser ZERO!");
inline const QString kMsgNotaRepetida = QStringLiteral(
    "Já existe uma Nota Fiscal de Entrada cadastrada com esse mesmo número e do mesmo Fornecedor, deseja REALMENTE "
    "dá Entrada nesta NF?");
inline const QString kMsgProcessoCancelado = QStringLiteral("Processo Cancelado!");
inline const QString kMsgSemData = QStringLiteral("Favor, informe a Data da Chegada!");
inline const QString kMsgSemFrete = QStringLiteral("Favor informe o Tipo de FRETE!");
inline const QString kMsgSemMeio = QStringLiteral("O Meio de Pagamento não foi informado");
inline const QString kMsgEmAlteracao = QStringLiteral(
    "Tem um produto que iniciou uma alteração, favor click em INCLUIR para Concluir essa edição de dados");
inline const QString kMsgSemCondicao = QStringLiteral("Favor Condição de Pagamento desejada!");
inline const QString kMsgSemLinhas = QStringLiteral("Ainda não foi lançado produtos na Lista");
inline const QString kMsgJaConcluida = QStringLiteral(
    "Esta compra já foi concluída. Para mudar um item use \"Alterar Produto\" ou \"Excluir Produto\".");
inline const QString kMsgConcluidaSemPagar = QStringLiteral("Compras concluída com sucesso!");
inline const QString kMsgConcluidaComPagar = QStringLiteral("Compra concluída com sucesso!");
inline const QString kMsgFalhaPagar = QStringLiteral("Falha na gravação de dados da entrada do contas a pagar");
inline const QString kMsgFalhaVencimento = QStringLiteral(
    "Não foi possível registrar dados para o controle de vencimento dessa compra neste momento. FALHA:");
inline const QString kMsgFalhaProduto = QStringLiteral(
    "Não foi possível atualizar os dados do cadastro de produtos como ( valor de frente, ipi, outros e custo final )"
    "... verifique se o Saldo do Produto foi acrescido com essa compra!");
inline const QString kMsgFalhaGrade = QStringLiteral("Houve falha na atualização da Grade para o produto:");
inline const QString kMsgFalhaFinal = QStringLiteral("Falha na gravação de dados final dessa compra");
inline const QString kMsgPlanoDiferente = QStringLiteral(
    "As parcelas geradas somam R$ %1, mas o total a pagar é R$ %2. Clique em \"Confirmar\" para gerar as parcelas "
    "de novo antes de concluir.");
inline const QString kMsgCanceladoFalha = QStringLiteral("Processo cancelado por falha na Gravação dos Dados!");

} // namespace qv::stock::purchases
