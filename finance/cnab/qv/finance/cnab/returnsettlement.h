#pragma once
// ReturnSettlement: the settlement of the paid titles of a return file, without a window.
//
// A row settles the open instalment of the chosen boleto account whose control number
// (NS_NUMCONTRL_REC) is the sequence number behind the returned our number. A row's writes
// are never split: the instalment (discount, interest and fine, amount, payment date,
// settlement date, the revolving mark cleared) and the customer's available credit when
// the customer has a limit, as the settlement of receivables does. An instalment already
// settled is left as it is. Rows with nothing received are not touched. baixarTodos commits
// the rows in blocks and does a block that fails again one row per transaction, so a row
// that cannot be written fails alone with its message.
#include "qv/finance/cnab/remittancelayout.h"

#include <QDate>
#include <functional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::cnab {

inline const QString kMsgFalhaBaixa = QStringLiteral("Falha, no momento de gravar a baixa, DETALHE:");
inline const QString kMotivoNaoEncontrado = QStringLiteral("NOSSO NÚMERO NÃO ENCONTRADO NA CONTA");
inline const QString kMotivoJaBaixado = QStringLiteral("PARCELA JÁ BAIXADA ANTERIORMENTE");

struct ResultadoLinha
{
    enum class Estado { Baixada, SemValor, NaoEncontrada, JaBaixada, Falha };
    Estado estado = Estado::SemValor;
    int lanc = 0;
    QString motivo; // empty when settled or nothing received
};

class ReturnSettlement
{
public:
    ReturnSettlement(qv::db::Connection &con, int contaBoleto) : m_con(con), m_conta(contaBoleto) {}

    // One row in its own transaction.
    ResultadoLinha baixar(const TituloRetorno &t, const QDate &hoje);
    // Every row in order; the count of rows settled.
    // `progresso` (optional) hears after each block how many rows are done.
    int baixarTodos(const std::vector<TituloRetorno> &linhas, const QDate &hoje, std::vector<ResultadoLinha> *resultados = nullptr,
                    const std::function<void(int feitos, int total)> &progresso = {});

private:
    qv::db::Connection &m_con;
    int m_conta;
};

// "Foram efetuado baixas em N boletos!"
QString mensagemBaixas(int quantidade);

} // namespace qv::finance::cnab
