#pragma once
// The sheet editor's checks and writes over the data module's CDS_ETIQUETAS.
#include <QString>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::labelsheets {

inline const QString kSemFonte = QStringLiteral("Favor informe o Tamanho da Fonte");
inline const QString kSemNome = QStringLiteral("Favor informe o Nome da Etiqueta");
inline const QString kSemColunas = QStringLiteral("Favor informe o Número de Colunas para a Etiquetas");
inline const QString kFolhaGravada = QStringLiteral("Dados da Etiqueta gravados com Sucesso!");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja excluir essa Etiqueta?");
inline const QString kExclusaoCancelada = QStringLiteral("Tentativa cancelada!");

// The record being edited, checked in order: font, name, columns. The message of the
// first thing missing, or nothing.
std::optional<QString> verificarFolha(const qv::db::ClientDataset &cds);

// Posts the record (a new one takes its key from GEN_ETIQUETAS_ID) and applies it in one
// transaction; returns the sheet's key.
int gravarFolha(qv::db::ClientDataset &cds, qv::db::Connection &con);

// Deletes the current sheet and applies the deletion.
void excluirFolha(qv::db::ClientDataset &cds, qv::db::Connection &con);

} // namespace qv::stock::labelsheets
