#pragma once
// A remittance of the marked boletos of one account, without a window: the titles filled as
// the boleto window fills them with the chosen kind, the file written under a temporary
// name in DADOS/BLT, then the rows' INVREME_REC marks and the account's CONT_REMESSA (one
// up; the file carries the new value) committed in one transaction, then the file takes
// its final name. A failure anywhere leaves no mark, no counter change and no file.
#include "qv/finance/boletos/boletosreceber.h"
#include "qv/finance/cnab/remittancelayout.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace qv::finance::cnab {

inline const QString kMsgEscolhaTipo = QStringLiteral("Escolha o tipo de Remessa!");
inline const QString kMsgMarqueRemessa = QStringLiteral("Favor marque o Boleto para iniciar a Remessa!");
inline const QString kMsgSemTitulos = QStringLiteral("Não existem boletos Adicionado momento para Criar a Remessa!");
inline const QString kPerguntaBaixar = QStringLiteral("Deseja realmente informar esses boletos como REMESSA PARA BAIXAR?");
inline const QString kMsgRemessaCriada = QStringLiteral("Remessa criada com Sucesso!");
inline const QString kMsgNomeArquivo = QStringLiteral("Nome do arquivo..:");

// "Remessa" + NUM_BANCO + "_DDMMYYYY_HHMMSS.REM".
QString nomeArquivoRemessa(const QString &numBanco, const QDateTime &agora);
// DADOS/BLT of the data home.
QString pastaBlt();

// The remittance tab's searches, by the item of its list.
QStringList itensPesquisaRemessa();
// Item 2 ("-----") gives nothing; the others the generated, open boletos of the account not
// yet remitted (items 0, 1) or already remitted (3, 4), by due date or by customer.
// Refusals as the generated list's searches (no account, no customer code).
std::optional<std::vector<boletos::ParcelaBoleto>> pesquisarRemessa(qv::db::Connection &con, int item, const QDate &de,
                                                                    const QDate &ate, const QString &codigoCliente,
                                                                    std::optional<int> conta);

// The refusals before anything is filled, in the window's order (the "Baixar Título"
// question between the layout and the account is the window's). Empty when none.
QString recusaRemessa(const boletos::ContaBoleto *conta, std::optional<TipoRemessa> tipo, int marcadas);

struct ResultadoRemessa
{
    bool ok = false;
    QString erro;        // the failing step's text
    QString arquivo;     // full path of the file written
    int numeroArquivo = 0;
    int titulos = 0;
};

// `pasta` defaults to pastaBlt(); `progresso` hears after each title filled.
ResultadoRemessa gerarRemessa(qv::db::Connection &con, boletos::ComponenteBoleto &c, const boletos::ContaBoleto &conta,
                              const qv::company::EmpresaPrincipal &empresa,
                              const std::vector<boletos::ParcelaBoleto> &marcadas, TipoRemessa tipo,
                              const QDateTime &agora, const QString &pasta = {},
                              const std::function<void(int feitos, int total)> &progresso = {});

} // namespace qv::finance::cnab
