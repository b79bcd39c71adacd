#pragma once
// Exchanges of products of a concluded sale: the TROCAS row written when the products taken
// back are confirmed (its key returned by the insert itself, so two workstations never take
// each other's row), the checks before an exchange starts, the balance of the settlement and
// the exchange list with its deletions. Plain statements with parameters, no window.
#include "qv/decimal.h"
#include "qv/sales/deletion/saledeletion.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::exchanges {

// ---- messages -------------------------------------------------------------------------------
inline const QString kTituloJanela = QStringLiteral("QUORVEL - TROCA DE PRODUTO");
inline const QString kMsgVendaNaoConcluida = QStringLiteral(
    "Esse produto ainda não teve sua venda CONFIRMADA/CONCLUÍDA. Só se pode Trocar produtos já vendidos e "
    "Concluídos/Pagos!");
inline const QString kMsgUmProduto = QStringLiteral(
    "A Troca de Produto só deve ser feito em casos de Pedidos de Vendas que possua mais que 1 produto vendido. Caso "
    "tenha apenas 1, o correto é excluir o Pedido por completo, onde assim, o sistema cancelará todas as ações do "
    "Financeiro gerado nesta compra!");
// the same refusal as deleting a whole concluded sale
inline const QString kMsgSemPermissao = qv::sales::deletion::kSemPermissaoConcluidaVenda;
inline const QString kMsgOrdemServico = QStringLiteral(
    "Esses produtos são de uma venda de uma ORDEM DE SERVIÇOS... Troca ou Exclusão deverá ser feita no formulário de "
    "Ordem de Serviço");
inline const QString kPerguntaExclusaoTroca =
    QStringLiteral("Deseja Confirmar realmente a Exclusão do Produto para Troca?");
inline const QString kPerguntaConcluirTroca = QStringLiteral(
    "Somente execute essa ação, após já ter escolhido todos os produtos a serem Trocados. Deseja realmente concluir "
    "todo o processo?");
inline const QString kMsgSemVendedor = QStringLiteral("Não existe vendedor com esse código");
inline const QString kMsgTudoCerto =
    QStringLiteral("Tudo CERTO!\n\n Pode informar o(s) Novo(s) Produto(s) para usar neste Pedido de Troca");
inline const QString kMsgFalhaRegistro = QStringLiteral(
    "Falha ao gravar o registro da Troca. Nada foi alterado: clique em CONCLUIR TROCA novamente. DETALHE:");
inline const QString kSomenteAdministrador =
    QStringLiteral("Somente o Administrador tem permissão para eliminar Registros de Trocas!");
inline const QString kPerguntaExcluirUma =
    QStringLiteral("Deseja realmente excluir essa informação selecionada de Troca?");
inline const QString kPerguntaExcluirTodas =
    QStringLiteral("Deseja realmente excluir TODAS AS INFORMAÇÕES LISTADAS NESSE PERÍODO SOBRE AS TROCAS?");
inline const QString kPerguntaAcerto =
    QStringLiteral("Deseja realmente confirmar a Troca pagando o Saldo com a Forma de Pagto escolhida?");
inline const QString kMsgEscolhaForma = QStringLiteral("Favor, escolha a Forma de Pagto!");
inline const QString kPerguntaManual =
    QStringLiteral("Deseja realmente confirmar o Acerto Financeiro Manualmente no Contas a Receber?");

// The settlement's payment list, in its order.
QStringList itensAcerto();

// ---- starting an exchange -------------------------------------------------------------------
struct InicioTroca
{
    bool vendaConsultada = false;   // a concluded sale is shown
    int linhas = 0;                 // its lines
    bool permExcTrocar = false;     // the operator's right
    bool autorizado = false;        // a supervisor's grant
    QString tipoVenda;              // TIPO_VEN of the sale
};
enum class RecusaInicio { Nenhuma, VendaNaoConcluida, UmProduto, SemPermissao, OrdemServico };
RecusaInicio recusaDoInicio(const InicioTroca &i);
QString mensagemDaRecusa(RecusaInicio r);

// ---- the TROCAS row -------------------------------------------------------------------------
inline constexpr int kTamanhoProdutos = 1024;   // PROD_TROCADO, PROD_INCLUSO

struct NovaTroca
{
    int pedido = 0;            // N_PED_VEN of the exchanged sale
    QDate dataCompra;          // its DATA_VEN
    QDate dataTroca;           // today
    int operador = 0;
    QString produtosTrocados;  // cut to its column
    int cliente = 0;           // CODCLI_VEN
};

// Writes the row in its own transaction and returns its key (INSERT ... RETURNING). Throws
// the database error; nothing is written then.
int registrarTroca(qv::db::Connection &c, const NovaTroca &t);

// ---- the settlement -------------------------------------------------------------------------
struct SaldoTroca
{
    qv::Decimal credito;     // what the products taken back were worth
    qv::Decimal novoTotal;   // the new products
    qv::Decimal saldo() const { return novoTotal - credito; }
    bool aPagar() const { return saldo() > qv::Decimal(); }
};

// The entry of the caller's payment list for the same payment form as `itemAcerto`
// ("3-Cheque" is "4-Cheque" in the counter sale's list); -1 when the caller offers none.
int itemNoChamador(const QString &itemAcerto, const QStringList &itensChamador);

// ---- the exchange list ----------------------------------------------------------------------
// The exchanges of the period (both dates included), read whole into `ds` (read-only).
void abrirLista(qv::db::ClientDataset &ds, qv::db::Connection &c, const QDate &d1, const QDate &d2);
inline bool podeEliminar(int nivelOperador) { return nivelOperador == 1; }
// Deletes one exchange; the number of rows deleted.
int excluirTroca(qv::db::Connection &c, int autcod);
// Deletes every exchange of the period (both dates included); the number of rows deleted.
int excluirTrocasDoPeriodo(qv::db::Connection &c, const QDate &d1, const QDate &d2);
QString tituloExportacao(const QDate &d1, const QDate &d2);

} // namespace qv::sales::exchanges
