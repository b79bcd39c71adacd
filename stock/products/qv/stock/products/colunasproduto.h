#pragma once
// The product record as every product window loads it: the 61 columns of PRODUTOS in
// their fixed order, and the statement that reads them. The register and the product
// picker reload TDM::CDS_PRODUTOS with exactly these columns.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::products {

// COD_PROD, NOME_PROD, ... ORIGEM_PROD (61 names, upper case).
const QStringList &colunasProduto();

// "SELECT <the 61 columns> FROM PRODUTOS" followed by `resto` (a fixed clause of the
// caller: " ORDER BY COD_PROD", " WHERE COD_PROD >= :COD ORDER BY COD_PROD ROWS 101"...).
QString selectProdutos(const QString &resto = QStringLiteral(" ORDER BY COD_PROD"));

// Rows a product window reads at a time: the first product shows at once however many
// the shop has, and the rest is read as the cursor moves on.
inline constexpr int kPacoteProdutos = 100;

// Opens `produtos` (TDM::CDS_PRODUTOS) on selectProdutos(resto) for editing: keyed by
// COD_PROD, read in packets of `pacote` rows (-1: all at once), and with ESTOQ_PROD left
// out of its writes, because the stock only moves by relative updates (a sale on another
// workstation must not be overwritten).
void abrirProdutos(qv::db::ClientDataset &produtos, qv::db::Connection &c,
                   const QString &resto = QStringLiteral(" ORDER BY COD_PROD"), const QVariantMap &params = {},
                   int pacote = kPacoteProdutos);

// The units a product can be measured in, in the order the unit list shows them.
const QStringList &unidadesProduto();

} // namespace qv::stock::products
