#pragma once
// The payment panel of a service order: the state of a located order's sale (paid or not,
// the customer's receipt lines, the credit-limit mark), the checks of "P A G A R" in their
// order, the conclusion update and the values the sale-closing window takes.
#include "qv/customers/serviceorders/serviceorderdraft.h"
#include "qv/sales/model/saledraft.h"

#include <optional>

namespace qv::db { class Connection; }

namespace qv::customers::serviceorders {

inline const QString kMsgInformeConcluido = QStringLiteral("Favor, informe se o Serviço foi Concluído ou não!");
inline const QString kMsgInformeDataBox = QStringLiteral("Favor informe a Data de Conclusão do Serviço!");
inline const QString kMsgInformeData = QStringLiteral("Favor, informe a Data de Conclusão do Serviço!");
inline const QString kMsgInformeMeio = QStringLiteral(
    "Favor informe um Meio de Pagto. Se o mesmo não estiver ATIVO, troque o modo da OS para Não Concluído, salve, "
    "feche-a e Retorne à mesma para Concluir e Informar o Meio de Pagto!");
inline const QString kMsgGarantiaLonga = QStringLiteral(
    "Você informou uma quantida de caracteres para garantia maior que o permitido. Limite 220 caractares");
inline const QString kMsgSemOrdemPaga = QStringLiteral(
    "Você não está com uma Ordem de Serviço paga para Solicitar Reimpressão!");
QString msgDescontoAcimaDoLimite(const QString &percentual);

// What a located order's sale says (its own CODVEND_ORD; nothing read without one).
struct SituacaoVenda
{
    bool temVenda = false;
    qv::Decimal totalVenda;          // VLR_TOTAL_VEN
    QString meioPagto;               // MEIO_PAGTO_VEN
    bool pago() const { return totalVenda > qv::Decimal(); }
    int clienteSemLimite = 0;        // 1: the order's customer has no credit limit above 0
    // TForm1's receipt lines (empty without the sale's customer)
    QString cliEndereco, cliBairro, cliCidade, cliContato;
};
SituacaoVenda lerSituacaoVenda(qv::db::Connection &con, int numeroVenda, int codCliente);

enum class CampoPagamento { Concluido, Data, Pagamento, Desconto, Garantia };
struct RecusaPagamento
{
    QString texto;
    CampoPagamento campo = CampoPagamento::Concluido;
    QString caixaAntes;              // an error box shown before the message (the date's)
};
struct PedidoPagamento
{
    QString concluido;               // CMB_CONCLUIDO
    QDate dataConclusao;             // DATA_CONCLUSAO (invalid: none)
    int formaPagto = -1;             // CMB_PAGTO's item (-1: none)
    QString percDescProd;            // IDDESC_PROD as typed
    qv::Decimal limiteOperador;      // TForm1.LimiteDescOperador
    qv::Decimal limiteAutorizado;    // TForm1.AutTempLimiteDesc
    QString garantia;                // the warranty title
};
// Checks 1 to 5 in their order.
std::optional<RecusaPagamento> conferirPagamento(const PedidoPagamento &p);

// "Prod/Serv" with product lines, else "Serviços".
QString tipoVendaDaOrdem(const ServiceOrderDraft &o);

// The conclusion update of step 9 (CONCLUIDO, DATA_CON, GARANTIA by AUTOCOD). Throws DbError.
void gravarConclusao(qv::db::Connection &con, int numero, const QString &concluido, const QDate &data,
                     const QString &garantia);

// The order's product lines as the sale closing and its receipts take them.
std::vector<qv::sales::LinhaVenda> linhasDaVenda(const ServiceOrderDraft &o);

} // namespace qv::customers::serviceorders
