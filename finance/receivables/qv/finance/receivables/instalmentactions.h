#pragma once
// What the receivables window's row commands work out before they hand a row to another
// window or show a message: the settlement's pre-fill (or the refusal of a received row),
// the interest to today, the receipt's instalment number, the customer panel's lines, the
// totals of the selected rows and the average payment delay.
#include "qv/decimal.h"
#include "qv/finance/common/totaisselecao.h"
#include "qv/finance/settlement/settlementprefill.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::finance::receivables {

inline const QString kMsgBaixaRecusadaCliente =
    QStringLiteral("Essa parcela já foi efetuado Baixa, não será possível chamá-la para esse fim!");
inline const QString kMsgBaixaRecusadaGeral =
    QStringLiteral("Essa parcela já foi dada Baixa, não será possível chamá-la para esse fim!");
inline const QString kMsgSemJuros = QStringLiteral("Não há juros para essa parcela, a mesma não está atrasada!");
inline const QString kMsgClienteNaoLocalizado =
    QStringLiteral("Não foi possível localizar o registro de informações desse cliente");
inline const QString kMsgMediaSoRecebidas = QStringLiteral(
    "Favor, click na opção de Pesquisa \" TODAS RECEBIDAS \", em seguida volte a solicitar essa Função de MÉDIA DE "
    "ATRASOS!");
inline const QString kMsgInformeClienteBoleto = QStringLiteral("Informe o Cliente!");

// An instalment as a row command reads it (RECEBER).
struct ParcelaLida
{
    qint64 lanc = 0, cliente = 0;
    QString parcela, descricao, pedido;
    qv::Decimal valor, desconto, juros, recebido;
    QDate vencimento, pagamento;
    bool recebida() const { return pagamento.isValid() && recebido > qv::Decimal(); }
};
// The instalment with that LANC_REC as it stands in the database; nothing when it is gone.
std::optional<ParcelaLida> lerParcelaReceber(qv::db::Connection &c, qint64 lanc);

// What the settlement window receives for `p`: the name shown by the calling page, and as
// the amount to receive the value (page 0) or, on page 1, the amount received when there is
// one. A received instalment gets the page's refusal instead.
std::variant<qv::finance::settlement::SettlementPrefill, QString> prefillBaixa(const ParcelaLida &p,
                                                                              const QString &nomeCliente, bool geral);

// The interest message of F9 for `p` on `hoje`: kMsgSemJuros without interest.
QString mensagemJuros(const ParcelaLida &p, const QDate &hoje, double taxaMensal, int tipoJuros);

// The receipt's instalment number: "#00" when it reads as a number ("7" gives "07"),
// unchanged otherwise ("ENT", "2A").
QString numeroRecibo(const QString &parcela);

// The customer panel's lines for customer `cliente` (with its "NOME: " line when
// `comNome`); nothing when there is no such customer.
std::optional<QStringList> linhasCadastroCliente(qv::db::Connection &c, qint64 cliente, bool comNome);

// F3: VLR_REC, JUROS_REC, DESC_REC and TOTAL_REC of the rows `linhas` (0-based) of `lista`.
TotaisSelecao totaisSelecionados(const qv::db::ClientDataset &lista, const QList<int> &linhas);

// "Média de atraso dos Pagamentos" over the list as it stands: the calculated ATRASO of
// every row (empty counts 0) over the rows, and the last three rows' over 3, both rounded
// to two decimals, halves to even. Nothing without rows.
struct MediaAtraso
{
    qv::Decimal media, ultimos3;
};
std::optional<MediaAtraso> mediaAtraso(const qv::db::ClientDataset &lista);
QString mensagemMediaAtraso(const MediaAtraso &m);

} // namespace qv::finance::receivables
