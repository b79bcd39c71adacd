#pragma once
// The product photo's files: a picture copied into the folder "imagem" of the database's
// folder, named after the product code with ".JPG".
#include <QString>

namespace qv::stock::productextras {

// pastaBanco + "imagem/" + code + ".JPG" (pastaBanco ends with its separator).
QString arquivoFotoProduto(const QString &pastaBanco, qint64 codigo);

// Copies `origem` over the product's picture file, creating "imagem" when it is missing.
// The file's path in `destino`; false with the reason in Portuguese in `erro`.
bool copiarFotoProduto(const QString &origem, const QString &pastaBanco, qint64 codigo, QString *destino, QString *erro);

// "Remover a Foto": `mostrado` the file the frame shows (FOTO_PROD as this workstation
// reaches it). The file is deleted only when it is this product's own file in "imagem";
// any other stored path is only to be cleared. True when a file was deleted.
bool removerFotoProduto(const QString &mostrado, const QString &pastaBanco, qint64 codigo);

} // namespace qv::stock::productextras
