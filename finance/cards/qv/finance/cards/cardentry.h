#pragma once
// CardEntry: the card sales of a month ("VENDAS A CARTÃO") and the card entry of
// Panel_incluircartao.
//
// The entry is also the settlement of receivables' card dialog: opened in settlement mode
// it runs the same checks and hands the row back (LancamentoCartao) without writing it; the
// settlement writes it with gravarLancamento() inside its own transaction.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qv::db { class Connection; class ClientDataset; class Transaction; }

namespace qv::finance::cards {

inline const QString kMsgSemTipo = QStringLiteral("Informe o TIPO se D-->Débito ou C-->Crédito");
inline const QString kMsgDebitoParcelado = QStringLiteral(
    "Você informou o Tipo de Cartão como DÉBITO, portanto o número de Parcela não poderá ser maior que 1");
inline const QString kMsgSemCartao = QStringLiteral("Favor informme o CARTÃO!");
inline const QString kMsgSemParcelas = QStringLiteral("Favor informme o TOTAL DE PARCELAS!");
inline const QString kMsgSemValorCartao = QStringLiteral("Favor informme o VALOR TOTAL!");
inline const QString kMsgCartaoGravado = QStringLiteral("Dados cadastrados com Sucesso!");
inline const QString kPerguntaExcluirRegistro = QStringLiteral("DESEJA EXCLUIR ESSE REGISTRO?");
inline const QString kPerguntaExcluirTodos = QStringLiteral("DESEJA EXCLUIR TODOS OS REGISTRO?");
inline const QString kMsgRegistroExcluido = QStringLiteral("Registro excluído com sucesso!");

// One CTL_CARTAO row as the entry panel holds it.
struct LancamentoCartao
{
    QString pedido;          // DB_PEDIDO; empty: 0
    QString proprietario;    // DB_PROPRIETARIO (PROPRI_CCART)
    qv::Decimal valor;       // DB_VALOR
    QString cartao;          // CMB_LISTACARTAO: the card's name
    QString codCartao;       // the card's code (TForm1.Cartoes)
    int parcelas = 0;        // DBC_NPARC, 1 to 18; 0: none chosen
    QDate emissao;           // DBData; null: today
    QString tipo;            // DBC_TIPO: "D" or "C"; empty: none chosen
};

enum class CampoCartao { Tipo, Parcelas, Cartao, Valor };
struct RecusaCartao
{
    QString mensagem;
    CampoCartao campo;
    bool erro = false;   // shown with the error icon
};

// The checks of "Confirmar", in order; nothing when the row may be used.
std::optional<RecusaCartao> verificarLancamento(const LancamentoCartao &l);

// Writes the row in the caller's transaction (the settlement's) and returns its key.
qint64 gravarLancamento(qv::db::Transaction &tr, const LancamentoCartao &l, const QDate &hoje);
// Writes the row in a transaction of its own.
qint64 gravarLancamento(qv::db::Connection &c, const LancamentoCartao &l, const QDate &hoje);

// The card sales of month `mes` of `ano` (one card name, or every card for "Todos") into
// `cds`, ordered by issue date; returns their total.
qv::Decimal abrirVendasMes(qv::db::ClientDataset &cds, qv::db::Connection &c, int mes, int ano, const QString &cartao,
                           const QString &ordem = {});
void excluirVenda(qv::db::Connection &c, qint64 autcod);
// Deletes every sale of the list (the keys listed) in one transaction.
void excluirVendas(qv::db::Connection &c, const QList<qint64> &autcods);

// NOME_CART of every CARTOES row.
QStringList nomesCartoes(qv::db::Connection &c);

} // namespace qv::finance::cards
