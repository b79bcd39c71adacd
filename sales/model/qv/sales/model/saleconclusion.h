#pragma once
// The conclusion of a sale: the sale in edit and its closing state become stored rows in
// one transaction on the data module's connection (money records, stock of products,
// grid rows and components, the sale and its lines), or nothing at all.
//
//   SaleConclusion::Pedido p;
//   p.tipoVenda = "Produtos"; p.mestre = draft.mestre(); p.linhas = draft.linhas();
//   p.estado = estado; p.codOperador = 1;
//   SaleConclusion c(dm.CONEX);
//   auto r = c.concluir(p);      // messages shown through qv::Messages
//   if (r.concluida) { ... hand-off, caller's reset ... }
//
// The transaction is run again on an update conflict, so the work is one function of the
// request; keys and cash-book numbers are drawn before it and stay. Messages, the receipt,
// the hand-off and the caller's reset come only after the commit.
#include "qv/sales/model/estadofechamento.h"
#include "qv/sales/model/paymentrecords.h"
#include "qv/sales/model/saledraft.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <functional>
#include <vector>

namespace qv::db { class Connection; class Transaction; }

namespace qv::sales {

inline const QString kMsgVendedorObrigatorio = QStringLiteral(
    "ATENÇÃO... O Sistema foi configurado para somente permitir vendas informando o Vendedor.");
inline const QString kMsgFalhaEstoque = QStringLiteral("Falha na atualização do estoque. Processo cancelado!");
inline const QString kMsgFalhaGrade = QStringLiteral("Falha na atualização na GRADE DE PRODUTOS. Processo cancelado!");
inline const QString kMsgFalhaMestre = QStringLiteral(
    "Falha na atualização tabela Mestre de Vendas. Processo cancelado. DETALHE:");
inline const QString kMsgFalhaDetalhe = QStringLiteral(
    "Falha na atualização tabela detalhe de vendas. Processo cancelado. DETALHE:");
inline const QString kMsgFalhaCodigoDetalhe = QStringLiteral(
    "Falha criação o código para o campo autocod_vd de vendas detalhe. Processo cancelado. DETALHE:");
inline const QString kMsgFalhaDetalheOrdem = QStringLiteral(
    "Falha na atualização tabela Mestre de Vendas da Ordem de Serviço(#Atualiza_complemento_VendasDetalhe#). "
    "Processo cancelado. DETALHE:");
inline const QString kMsgFalhaLinha = QStringLiteral("falha");
inline const QString kMsgFalhaTroca = QStringLiteral(
    "Falha na atualização dos produtos incluídos na troca. Processo cancelado. DETALHE:");
inline const QString kMsgPreVendaConcluida = QStringLiteral(
    "Esta Pré-venda já foi concluída ou excluída em outro terminal!");
inline const QString kMsgProcessoCancelado = QStringLiteral("Todo processo foi cancelado!");
inline const QString kMsgVendaConcluida = QStringLiteral("     Venda Concluída com sucesso!     ");
QString mensagemFalhaComposicao(const QString &nomeProduto);

class SaleConclusion
{
public:
    struct Pedido
    {
        QString tipoVenda = QStringLiteral("Produtos");   // "Produtos", "Serviços", "Prod/Serv"
        MestreVenda mestre;
        std::vector<LinhaVenda> linhas;    // the sale's lines, or a service order's product lines
        QString statusCarregado;           // "PRE-VENDA" when a pre-sale was loaded
        EstadoFechamento estado;
        bool conclusaoDireta = false;      // the exchange window: no panel, no money rows
        int codOperador = 0;
        QString nomeOperador;
        bool vendedorObrigatorio = false;  // TForm1.CfgVD
        bool vendaConsultada = false;      // TForm1.VendaConsultada
        QHash<QString, int> codigoCartao;  // TForm1.Cartoes: name -> code
        // an exchange settled through the counter sale (its TROCAS row)
        bool trocaBalcao = false;
        int trocaId = 0;
        // a service order: its services total (CURR_TOTALSERV) and exchange flag
        qv::Decimal totalServOrdem;
        bool ordemEmTroca = false;
        QDate hoje;                        // empty: the current date
        QTime agora;                       // empty: the current time
    };

    struct Resultado
    {
        bool concluida = false;
        bool recusada = false;             // stopped before the transaction (seller check)
        QStringList mensagens;             // failure messages in order
        QString detalhes;                  // the engine's text of a conflict that outlasted the retries
        int seqCaixa = 0, seqParte = 0;
        int lancamentoRotativo = 0;
        int tentativas = 0;                // transaction attempts
        MestreVenda mestre;                // as stored
        std::vector<LinhaVenda> linhas;    // with their keys
        QString produtosTrocados;          // the exchange's product text
    };

    explicit SaleConclusion(qv::db::Connection &conexao) : m_conexao(conexao) {}

    // Built inside the transaction (it may read the rows just written) and printed after
    // the commit; a printer failure leaves the sale concluded.
    using MontarComprovante = std::function<std::function<void()>(qv::db::Transaction &, const Resultado &)>;
    void definirComprovante(MontarComprovante m) { m_comprovante = std::move(m); }
    // Called at the end of every attempt, once its rows are written and before the commit
    // (tests force a conflict there).
    void definirFimDaTentativa(std::function<void(qv::db::Transaction &, int tentativa)> f)
    {
        m_fimTentativa = std::move(f);
    }

    // The whole conclusion with its messages shown through qv::Messages: the seller
    // check, the transaction, the failure messages and "Todo processo foi cancelado!",
    // or the receipt and "Venda Concluída com sucesso!".
    // After a successful conclusion: the caller's reset, the sale in edit closed (its lines
    // query back to the empty form), and a marked sale that is not "Serviços" handed to the
    // invoice issuer.
    Resultado concluir(const Pedido &pedido, ChamadorFechamento *chamador = nullptr, SaleDraft *rascunho = nullptr);
    // The same without showing anything (threads, benchmarks): the messages come back
    // in the result.
    Resultado executar(const Pedido &pedido);

    // The discount share of each line (the last takes what the others left), and the
    // commission of a line on its sold value (total less its share), rounded to cents.
    static std::vector<qv::Decimal> partesDesconto(const std::vector<LinhaVenda> &linhas, qv::Decimal perc,
                                                   qv::Decimal valorDesconto);
    static qv::Decimal comissaoLinha(const LinhaVenda &l, qv::Decimal desconto, const EstadoFechamento &e,
                                     bool comVendedor);

private:
    void transacao(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f);
    void atualizarEstoque(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f);
    void gravarVenda(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f);
    void gravarOrdem(qv::db::Transaction &tr, const Pedido &p, Resultado &r, FalhasConclusao &f);

    qv::db::Connection &m_conexao;
    MontarComprovante m_comprovante;
    std::function<void(qv::db::Transaction &, int)> m_fimTentativa;
    std::function<void()> m_impressao;
};

} // namespace qv::sales
