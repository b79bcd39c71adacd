#pragma once
// Deleting from a service order: the whole order ("&EXCLUIR"), one service line ("Excluir
// Serviço") or one product line ("E X C L U I R", also each return of an exchange), each in
// one transaction that writes everything or nothing.
//
// The whole order: the stock of its products back (orders of products and services), its
// sale with the money rows that sale's conclusion wrote (SaleDeletion: its cheques, cards,
// PIX, receivables, the available credit the conclusion took, its cash rows deleted today
// or reversed on an earlier day), its lines, its check-list answers, its services and the
// order row.
//
// A product line: its stock, grid row and kit parts back, the line deleted, the sale's
// commission, discount and total (products plus services) and the order row rewritten.
// During an exchange the products total stays what was paid, and the line's credit is what
// the customer paid for all of it.
//
// Also the exchange's records: the sale it starts from, the seller's rates and the
// PROD_INCLUSO text of the TROCAS row.
#include "qv/customers/serviceorders/serviceorderdraft.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace qv::db { class Connection; class Transaction; }

namespace qv::customers::serviceorders {

// ---- messages -----------------------------------------------------------------------------------
inline const QString kTituloExcluirOrdem = QStringLiteral("ORDEM DE SERVIÇO");
inline const QString kPerguntaExcluirOrdem = QStringLiteral("DESEJA EXCLUIR A ORDEM DE SERVIÇO POR COMPLETO?");
inline const QString kMsgExclusaoOrdemCancelada = QStringLiteral("Processo cancelado!");
inline const QString kMsgOrdemExcluida = QStringLiteral("Ordem de Serviço Excluída  com Sucesso");
inline const QString kMsgOrdemNaoExcluida = QStringLiteral("Processo Cancelado");
inline const QString kTituloExcluirServico = QStringLiteral("SERVIÇO");
inline const QString kPerguntaExcluirServico = QStringLiteral("DESEJA EXCLUIR ESSE SERVIÇO?");
inline const QString kMsgExclusaoServicoCancelada = QStringLiteral("Exclusão CANCELADA!");
inline const QString kMsgSemPermServicoEdicao = QStringLiteral(
    "Você não tem permissão para excluir ou cancelar Pedido de Serviço em Edição. Contate o Administrador do Sistema.");
inline const QString kMsgNaoExisteProduto = QStringLiteral("Não existe produto a excluir");
inline const QString kPerguntaExcluirProduto = QStringLiteral("Deseja excluir esse Produto?");
inline const QString kPerguntaExcluirParaTroca =
    QStringLiteral("Deseja Confirmar realmente a Exclusão do Produto para Troca?");
inline const QString kMsgProdutoNaoGravadoExcluido = QStringLiteral("Produto Excluído com Sucesso!");
inline const QString kMsgProdutoExcluido = QStringLiteral(
    "Produto excluso com sucesso!\n\nO produto teve seu saldo no estoque atualizado com sucesso. Ajustes Financeiros "
    "Deverão serem Feitos MANUALMENTE!");
inline const QString kMsgFalhaEstoqueProduto =
    QStringLiteral("Falha ao atualizar o Saldo do Estoque no Cadastro de produtos!, DETALHE:");
inline const QString kMsgFalhaExcluirVenda = QStringLiteral("Falha ao tentar excluir toda a venda!");
inline const QString kMsgFalhaExcluirVendaDetalhe = QStringLiteral("Falha ao tentar excluir toda a venda!, DETALHE:");

// ---- the exchange ---------------------------------------------------------------------------------
inline const QString kMsgTrocaEmAndamento = QStringLiteral("Processo de TROCA em Andamento. CONCLUA!");
inline const QString kMsgTrocaSemProduto = QStringLiteral(
    "Você solicitou uma TROCA DE PRODUTOS... mas não informou o produto. Não é permitido a TROCA NESTAS CONDIÇÕES!");
inline const QString kPerguntaSairTroca = QStringLiteral(
    "Você está em um processo de TROCA. Sair sem Concluir, emplica em não poder dá continuidade ao processo de Troca "
    "Automática. Deseja continuar sem Concluir?");
inline const QString kTextoApoioTroca = QStringLiteral("TROCA");
inline const QString kMsgTrocaNaoConcluida = QStringLiteral(
    "O pedido ainda não foi concluido, portanto, não precisa efetuar troca, basta excluir o produto desejado!");
inline const QString kPerguntaConcluirTrocaOrdem = QStringLiteral(
    "Somente execute essa ação, após já ter escolhido todos os produtos a Serem Trocados. Deseja realmente concluir "
    "todo o processo?");
inline const QString kTituloOrdemTroca = QStringLiteral("QUORVEL - ORDEM DE SERVIÇO -  T R O C A R ");
inline const QString kMsgSemVendaAtiva = QStringLiteral("Não há pedido de venda Ativo!");

// ---- rights -------------------------------------------------------------------------------------
enum class AlvoExclusao { Ordem, Servico, Produto };
struct DecisaoExclusao
{
    bool permitido = false;
    QString recusa;                  // the warning when refused
};
// A concluded order needs PERM_EXC_TROCAR, one in edit PERM_EXC_VEDIT; a supervisor's grant
// replaces either. During an exchange a product of an order not concluded needs no right.
DecisaoExclusao decidirExclusao(AlvoExclusao alvo, bool concluida, const PermissoesOrdem &p, int autorizacaoTemp,
                                bool modoTroca = false);

// ---- the deletions ------------------------------------------------------------------------------
struct ContextoExclusaoOrdem
{
    int codOperador = 0;
    QDate hoje;                                          // invalid: the clock's
    // The activity log (TDM::GravarMonit when logging is on); empty: no log.
    std::function<void(const QString &linha)> registrar;
    // Runs before each step with its name: those of SaleDeletion ("estoque", "componentes",
    // "rotativo", "cheques", "cartoes", "credito", "receber", "pix", "caixa", "venda") and
    // "checklist", "servicos", "ordem", "servico", "linha", "totais"; a throw fails the step
    // as a database error would (tests).
    std::function<void(const QString &passo)> antesDoPasso;
};

struct ResultadoExclusaoOrdem
{
    bool ok = false;
    bool recusada = false;           // refused before anything was written
    QStringList mensagens;           // to show, in order
};

struct ResultadoExclusaoProduto : ResultadoExclusaoOrdem
{
    bool gravada = false;            // the line was stored (else only the draft changed)
    qv::Decimal credito;             // during an exchange: what the customer paid for the line
    QString linhaTrocada;            // its entry of the returned products' list
};

class ServiceOrderDeletion
{
public:
    ServiceOrderDeletion(qv::db::Connection &c, ContextoExclusaoOrdem ctx = {});

    // The stored order `o` (its number, sale number, type, id, customer and product with
    // the problem as shown).
    ResultadoExclusaoOrdem excluirOrdem(const ServiceOrderDraft &o);
    // Service line `indice` of `o`; on success `o` has it removed and its totals again.
    ResultadoExclusaoOrdem excluirServico(ServiceOrderDraft &o, std::size_t indice);
    // Product line `indice` of `o`; `troca`: a return of an exchange (the products total
    // stays, the credit is taken). On success `o` has it removed and its totals again.
    ResultadoExclusaoProduto excluirProduto(ServiceOrderDraft &o, std::size_t indice, bool troca);

private:
    QDate hoje() const;
    void passo(const QString &nome) const;

    qv::db::Connection &m_c;
    ContextoExclusaoOrdem m_ctx;
};

// ---- the exchange's records ------------------------------------------------------------------------
// "Cód.: 101 FILTRO Descto: 10% Vlr.: R$ 45,00\r\n"
QString entradaTroca(int codProd, const QString &nome, qv::Decimal indiceDesconto, qv::Decimal valor);
// The included products' list of an exchange's new order: its lines at their price after
// the order's products discount.
QString produtosInclusos(const ServiceOrderDraft &o, const std::vector<LinhaProdutoOrdem> &linhas);
// PROD_INCLUSO of the TROCAS row (cut to its column); throws DbError.
void gravarProdutosInclusos(qv::db::Transaction &tr, int codTroca, const QString &lista);

// The sale of a concluded order, as the exchange takes it.
struct VendaDaTroca
{
    int autocod = 0;                 // AUTOCOD_VEN
    int pedido = 0;                  // N_PED_VEN
    QDate data;                      // DATA_VEN
    int cliente = 0;                 // CODCLI_VEN
    int vendedor = 0;                // CODVENDOR_VEN
    QString meioPagto, formaPagto;   // MEIO_PAGTO_VEN, FORM_PG_VEN
    QString nomeCliente;             // NOME_CLI (the walk-in's name without a customer)
};
std::optional<VendaDaTroca> lerVendaDaTroca(qv::db::Connection &c, int autocodVen);

// Pesquisa_vendedor: the seller's name, discount limit and commission rates (VENDEDOR).
struct VendedorTroca
{
    QString nome;
    qv::Decimal limiteDesc, comissaoAV, comissaoAP;
};
std::optional<VendedorTroca> lerVendedor(qv::db::Connection &c, int codigo);

} // namespace qv::customers::serviceorders
