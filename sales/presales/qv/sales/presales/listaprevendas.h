#pragma once
// The stored pre-sales without their window: the list (every pre-sale, or the one with a
// number), and the deletion of one with its lines.
#include <QString>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::presales {

inline const QString kSqlPreVendas = QStringLiteral(
    "SELECT AUTOCOD_VEN, DATA_VEN, VLR_TOTAL_VEN, STATUS_VEN, CLIENTE_AVULSO_VEN FROM VENDAS "
    "WHERE STATUS_VEN = 'PRE-VENDA' ORDER BY DATA_VEN");
inline const QString kSqlPreVendaNumero = QStringLiteral(
    "SELECT AUTOCOD_VEN, DATA_VEN, VLR_TOTAL_VEN, STATUS_VEN, CLIENTE_AVULSO_VEN FROM VENDAS "
    "WHERE STATUS_VEN = 'PRE-VENDA' AND AUTOCOD_VEN = :N ORDER BY DATA_VEN");

inline const QString kMsgNaoExiste = QStringLiteral("Não exite Pré-venda cadastrada com o Nº Informado!");
inline const QString kMsgSemNivelExcluir = QStringLiteral(
    "Seu nível de acesso ao sistema não permite executar essa operação. Somente usuarios de Nível 1 ou 2 tem essa "
    "Permissão.");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja Realmente excluir essa Pré-Venda?");
inline const QString kMsgExcluida = QStringLiteral("Pré-Venda exclusa com Sucesso!");
inline const QString kMsgJaNaoEPreVenda = QStringLiteral(
    "Esta Pré-venda já foi concluída ou excluída em outro terminal! Nada foi excluído.");
inline const QString kTituloExportacao = QStringLiteral("Lista de Pré-vendas - Quorvel");

// Every pre-sale by date, read in packets of 5000 rows (throws qv::db::DbError).
void abrirPreVendas(qv::db::ClientDataset &lista, qv::db::Connection &c);
// Only the pre-sale `numero` (empty when it is none, or no longer a pre-sale). True when found.
bool procurarPreVenda(qv::db::ClientDataset &lista, qv::db::Connection &c, int numero);

// Levels 1 and 2 delete pre-sales.
inline bool podeExcluirPreVenda(int nivelOperador) { return nivelOperador >= 1 && nivelOperador <= 2; }

// Deletes the pre-sale `numero` with its lines in one transaction, and only while it is
// still a pre-sale (locked first): false when it was concluded or deleted meanwhile, and
// then nothing is deleted. Throws qv::db::DbError.
bool excluirPreVenda(qv::db::Connection &c, int numero);

} // namespace qv::sales::presales
