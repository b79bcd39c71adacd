#pragma once
// Deleting from a stored sale: one line, or the whole sale, each in one transaction that
// gives back what the sale took, or changes nothing.
//
// A line of a concluded sale: its stock, grid row and components back, its row deleted,
// the sale's discount and total written for the lines left (money already taken stays;
// it is adjusted by hand). During an exchange the line's credit is what the customer paid
// for the whole line. A line of a stored pre-sale: its row deleted and the pre-sale's
// totals written for the lines left.
//
// The whole concluded sale: stock, grid rows and components back; the revolving-credit
// entry of its lines reduced; its own cheques, cards and PIX rows (its order number on its
// date) and its receivables deleted; the customer's available credit given back as the
// conclusion took it (customers with a credit limit); its cash rows deleted when they are
// of today, reversed by a "D" row when of an earlier day; the sale and its lines deleted.
// Refused, with nothing written, for a sale of a service order, when another stored sale
// has the same order number on the same date, and while an instalment is settled.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::db { class Connection; class Transaction; }

namespace qv::sales::deletion {

inline const QString kSemPermissaoConcluida =
    QStringLiteral("Você não tem permissão para excluir ou trocar produtos com venda já concluída!");
inline const QString kSemPermissaoConcluidaVenda =
    QStringLiteral("Seu nível de acesso ao sistema não permite Exclusão de Produtos em Vendas Já concluídas!");
inline const QString kSemPermissaoEdicao = QStringLiteral(
    "Você não tem permissão para excluir ou cancelar Pedido de venda em Edição. Contate o Administrador do Sistema.");
inline const QString kNaoExisteProduto = QStringLiteral("Não existe produto a excluir");
inline const QString kTituloOrdemServico = QStringLiteral("QUORVEL - EXCLUSÃO DE PEDIDO");
inline const QString kOrdemServico = QStringLiteral(
    "Os produtos deste pedido foram gerado em uma ORDEM DE SERVIÇOS. Para excluir deverá ir ao Formulário de ORDEM DE "
    "SERVIÇO!");
inline const QString kPerguntaProduto = QStringLiteral("Deseja excluir esse Produto?");
inline const QString kPerguntaVenda = QStringLiteral("Deseja excluir esse PEDIDO DE VENDA COMPLETO?");
inline const QString kOutraVendaMesmoPedido = QStringLiteral(
    "Há outra venda com o mesmo Nº de Pedido nesta data. Faça a exclusão e os ajustes financeiros MANUALMENTE!");
inline const QString kParcelasBaixadas =
    QStringLiteral("Esta venda possui parcelas já baixadas. Estorne as baixas antes de excluir a venda!");
inline const QString kVendaNaoEncontrada = QStringLiteral("Venda não encontrada. Ela pode ter sido excluída em outro terminal.");
inline const QString kFalhaEstoque =
    QStringLiteral("Falha ao atualizar o Saldo do Estoque no Cadastro de produtos!, DETALHE:");
inline const QString kFalhaRotativo =
    QStringLiteral("Falha, no momento de atualizar o saldo Rotativo no Contas a Receber, DETALHE:");
inline const QString kFalhaCaixa = QStringLiteral("Falha, no momento de Inserir no caixa, DETALHE:");
inline const QString kFalhaDetalhe = QStringLiteral("Falha, DETALHE:");
inline const QString kFalhaLinha = QStringLiteral("Falha ao tentar excluir toda a venda!");
inline const QString kFalhaLinhaDetalhe = QStringLiteral("Falha ao tentar excluir toda a venda!, DETALHE:");
inline const QString kCanceladoPorFalha = QStringLiteral("Processo cancelado por falha!");
inline const QString kVendaExcluida = QStringLiteral("Todo o pedido foi excluído com sucesso!");
inline const QString kProdutoExcluido = QStringLiteral(
    "Produto excluso com sucesso!\n\nO produto teve seu saldo no estoque atualizado com sucesso. Ajustes Financeiros "
    "Podem ser Feitos MANUALMENTE!");
QString falhaComponentes(const QString &nomeProduto);

struct ContextoExclusao
{
    int codOperador = 0;
    QDate hoje;                                         // invalid: the clock's
    // The activity log (TDM::GravarMonit when logging is on); empty: no log.
    std::function<void(const QString &linha)> registrar;
    // Runs before each step with its name ("estoque", "componentes", "rotativo", "cheques",
    // "cartoes", "credito", "receber", "pix", "caixa", "venda", "linha", "totais"); a throw
    // fails the step as a database error would (tests).
    std::function<void(const QString &passo)> antesDoPasso;
};

struct Resultado
{
    bool ok = false;
    bool recusada = false;   // refused before anything was written
    QStringList mensagens;   // to show, in order (the step's failure, then the end)
};

struct ResultadoLinha : Resultado
{
    bool ultimaLinha = false;   // the sale has one line: the whole-sale deletion is the way
    qv::Decimal credito;        // during an exchange: what the customer paid for the line
    QString linhaTrocada;       // ProdutosTrocados' line for it
    qv::Decimal subtotal, desconto, total, indice; // the sale's values for the lines left
};

// The rights: a concluded sale needs PERM_EXC_TROCAR or an approval; a sale in edit
// PERM_EXC_VEDIT or an approval.
inline bool podeExcluirConcluida(int permExcTrocar, bool autorizado) { return permExcTrocar == 1 || autorizado; }
inline bool podeExcluirEmEdicao(int permExcVedit, bool autorizado) { return permExcVedit == 1 || autorizado; }

// The sale of a service order goes with its order: the order's deletion asks for it and
// adds its own rows to the same transaction.
struct OpcoesExclusaoVenda
{
    bool ordemServico = false;     // the sale of a service order: not refused for that
    bool devolverEstoque = true;   // false: an order of services took no stock
    // Runs in the same transaction once the sale and its lines are deleted; a throw rolls
    // everything back (its DbError text is shown).
    std::function<void(qv::db::Transaction &)> junto;
};

class SaleDeletion
{
public:
    SaleDeletion(qv::db::Connection &c, ContextoExclusao ctx = {});

    Resultado excluirVenda(qint64 autocodVen);
    Resultado excluirVenda(qint64 autocodVen, const OpcoesExclusaoVenda &op);
    ResultadoLinha excluirLinha(qint64 autocodVen, qint64 autocodVd, bool troca);
    ResultadoLinha excluirLinhaPreVenda(qint64 autocodVen, qint64 autocodVd);

private:
    QDate hoje() const;

    qv::db::Connection &m_c;
    ContextoExclusao m_ctx;
};

} // namespace qv::sales::deletion
