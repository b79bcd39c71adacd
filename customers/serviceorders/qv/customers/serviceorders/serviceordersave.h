#pragma once
// Saving a service order ("&SALVAR (F5)", also what its payment, the deletion of a service
// line and the exchange call): the order row, its sale row, its product lines with their
// stock and its service lines, in one transaction on the connection given.
//
//   ServiceOrderSave s(dm.CONEX);
//   if (auto r = s.conferir(ordem)) { show(*r); return; }
//   try { s.gravar(ordem); } catch (const FalhaGravacao &f) { show(f.mensagem()); }
//
// On a failure nothing is written and the draft is as it was, so a retry moves the stock
// and creates the sale row again; on success the draft carries the keys, the stock marks,
// the sale number, the order's number (a new order whose number another workstation took
// meanwhile is numbered again) and the service lines as stored.
//
// Stock: each product line's stock goes out once, at the save that marks it AT_ESTOQ "S"
// (its grid row and the parts of a composite product with it). Rows are moved products
// first, then grid rows, then composition parts, each by key.
#include "qv/customers/serviceorders/serviceorderdraft.h"

#include <functional>
#include <stdexcept>

namespace qv::db { class Connection; class Transaction; }

namespace qv::customers::serviceorders {

inline const QString kMsgInformeTipo = QStringLiteral("Favor, informe o TIPO da Ordem de Serviço");
inline const QString kMsgProdServSemProdutos = QStringLiteral(
    "Você informou o TIPO (Objetivo ) como PRODUTOS/SERVIÇOS mais não informou nenhum produto. Informe os produtos ou "
    "mude o tipo para SERVIÇOS");
inline const QString kMsgTipoComProdutos = QStringLiteral("Exclua os produtos antes de mudar o TIPO para SERVIÇOS");
inline const QString kMsgFalhaMestre = QStringLiteral(
    "Falha no processo de Inclusão MESTRE da Ordem de serviço. O processso será cancelado!");
inline const QString kMsgFalhaVenda = QStringLiteral(
    "Falha no processo de inclusão na tabela Mestre de Vendas do código do cliente!");
inline const QString kMsgFalhaEstoque = QStringLiteral(
    "Falha no processo de Baixa no estoque dos Produtos incluso neste Serviço!");
inline const QString kMsgFalhaServicos = QStringLiteral(
    "Falha no processo de Inclusão de Serviços da Ordem. O processso será cancelado!");
inline const QString kMsgGravado = QStringLiteral("DADOS GRAVADOS COM SUCESSO!");
QString msgFalhaComposicao(const QString &nomeProduto);
QString msgFalhaLinha(const QString &erro);

// A step of the save failed; the transaction was rolled back.
class FalhaGravacao : public std::runtime_error
{
public:
    FalhaGravacao(QString mensagem, QString detalhe)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(std::move(mensagem)), m_detalhe(std::move(detalhe)) {}
    QString mensagem() const { return m_mensagem; }   // the step's text
    QString detalhe() const { return m_detalhe; }     // the database's text
private:
    QString m_mensagem, m_detalhe;
};

struct GanchosGravacao
{
    // Called inside the transaction after the product lines, with the lines whose stock
    // went out at this save (the exchange of products completes its row there).
    std::function<void(qv::db::Transaction &, const ServiceOrderDraft &, const std::vector<LinhaProdutoOrdem> &)>
        aposProdutos;
};

struct ResultadoGravacao
{
    bool renumerada = false;      // a new order took another number than the one proposed
    int numeroAnterior = 0;
};

// AtualizaOrdemMestre: the stored order's row written again from the draft (totals,
// discounts, texts), its conclusion date and warranty kept as stored. Inside the caller's
// transaction; throws DbError.
void atualizarOrdemMestre(qv::db::Transaction &tr, const ServiceOrderDraft &o);

class ServiceOrderSave
{
public:
    explicit ServiceOrderSave(qv::db::Connection &con, GanchosGravacao g = {}) : m_con(con), m_g(std::move(g)) {}

    // Step 1: the type. The refusal's text, or nothing.
    static std::optional<QString> conferir(const ServiceOrderDraft &o);
    // Throws FalhaGravacao. Not for a draft conferir() refuses.
    ResultadoGravacao gravar(ServiceOrderDraft &o);

private:
    qv::db::Connection &m_con;
    GanchosGravacao m_g;
};

} // namespace qv::customers::serviceorders
