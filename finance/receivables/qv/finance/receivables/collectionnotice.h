#pragma once
// CollectionNotice: the collection e-mail of the receivables window. The body comes from the
// template aviso_cobr1.txt of the data home, read line by line: the whole line "<saudacao>"
// becomes the greeting of the time of day, "<parcelas>" one line per overdue instalment
// ("R$ 120,00 Venceu: 10/05/2025 ==> 39 Dias em Atraso"), every other line is copied. The
// notice to all sends no amounts: "<parcelas>" and the heading "Parcelas em atraso:" become
// empty lines. The recipients are handed with the body to the mass e-mail window.
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace qv::db { class ClientDataset; }

namespace qv::finance::receivables {

inline const QString kArquivoAvisoCobranca = QStringLiteral("aviso_cobr1.txt");
inline const QString kMsgAvisoCliente =
    QStringLiteral("Será enviado eum E-MAIL de cobrança com as parcelas em Atraso para esse Cliente!");
inline const QString kMsgAvisoTodos = QStringLiteral(
    "Será selecionado todos os clientes que tiverem E-mails. Não será incluso o Valor dá parcela, já que está sendo "
    "enviado para TODOS!");
inline const QString kMsgSemEmail = QStringLiteral("Esse cliente Não Possue E-mail Cadastrado!");

struct ParcelaAtrasada
{
    qv::Decimal valor;    // VLR_REC
    QDate vencimento;     // VENC_REC
    int dias = 0;         // today minus the due date
};

class CollectionNotice
{
public:
    // "Bom dia," before noon, "Boa tarde," until before 18:00, "Boa Noite," from then on.
    static QString saudacao(const QTime &agora);
    // "R$ " + value "#,##0.00" + " Venceu: " + due date + " ==> " + days + " Dias em Atraso".
    static QString linhaParcela(const ParcelaAtrasada &p);
    // Not received (TOTAL_REC not above 0) and due before today.
    static bool atrasada(const qv::Decimal &recebido, const QDate &vencimento, const QDate &hoje);
    // An address the notice to all takes: not empty, with "@" and ".".
    static bool enderecoValido(const QString &email);

    // The template's lines; nothing when the file does not exist or cannot be read.
    static std::optional<QStringList> lerModelo(const QString &arquivo);

    // The body of a notice to one customer: no template gives an empty body.
    static QStringList corpo(const std::optional<QStringList> &modelo, const QTime &agora,
                             const std::vector<ParcelaAtrasada> &parcelas);
    // The body of the notice to all: no amounts.
    static QStringList corpoParaTodos(const std::optional<QStringList> &modelo, const QTime &agora);

    // The overdue rows of a list (fields VLR_REC, VENC_REC, TOTAL_REC and, with `cliente`,
    // CODCLI_REC), from its first row in list order; with `cliente` only that customer's.
    static std::vector<ParcelaAtrasada> parcelasAtrasadas(const qv::db::ClientDataset &lista, const QDate &hoje,
                                                          std::optional<qint64> cliente = std::nullopt);
    // The notice to all's recipients: the address (E_MAIL_CLI) of every overdue row of the
    // general list that enderecoValido() takes, each address once (compared without case
    // and surrounding blanks), in the order of its first overdue row.
    static QStringList destinatarios(const qv::db::ClientDataset &geral, const QDate &hoje);
};

} // namespace qv::finance::receivables
