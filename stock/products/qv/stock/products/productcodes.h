#pragma once
// Product codes and barcodes.
//
// Codes come from the key procedure SP_GEN_PRODUTOS_ID unless the operator types one; a
// typed code moves the generator COD_PRODUTO forward (never back), so later automatic
// codes do not collide with it. A product without a manufacturer's barcode can take an
// internal EAN-13 barcode built from its code: "789001" + the code with six digits + the
// check digit. No two products hold the same barcode.
#include <QString>
#include <optional>

namespace qv::db { class Connection; class Transaction; }

namespace qv::stock::products {

// The EAN-13 check digit of the first twelve characters of `texto` (all digits), as text.
QString digitoEAN13(const QString &texto);
// "789001" + code "#000000" + check digit: 13 digits up to code 999999, longer above it
// (the check digit then covers the first twelve characters).
QString codigoBarrasInterno(qint64 codigo);

// Highest product code (0 for an empty table).
qint64 maiorCodigo(qv::db::Transaction &tr);
// Code assignment at saving: a typed code moves the generator forward when it is the
// highest; without one, the next code of the key procedure. Returns the product's code.
qint64 atribuirCodigo(qv::db::Transaction &tr, std::optional<qint64> digitado);

struct DonoCodigoBarras
{
    qint64 codigo = 0;
    QString codigoBarras;
    QString nome;
};

// The product holding `barras` (trimmed); nothing for a blank barcode or when none holds it.
// `exceto`: the product being edited, whose own barcode does not count.
std::optional<DonoCodigoBarras> donoDoCodigoBarras(qv::db::Transaction &tr, const QString &barras,
                                                   std::optional<qint64> exceto = std::nullopt);
// "Já existe um produto cadastrado com esse mesmo código de Barra, ..." for that product.
QString textoCodigoBarrasRepetido(const DonoCodigoBarras &dono);
inline const QString kTituloCodigoBarras = QStringLiteral("Quorvel Plus");

// "Gerar": the internal barcode of the product being edited.
struct GeracaoCodigoBarras
{
    bool gerado = false;                // barcode (and perhaps code) to be written into the record
    std::optional<qint64> codigoNovo;   // a code drawn for a product that had none
    QString codigoBarras;
    QString mensagem;                   // what the operator is told
};
// `barrasAtual` the record's barcode (a filled one is never replaced); `codigo` the
// record's code, or nothing: a new code is then drawn from the key procedure and handed
// back, so the product is stored under the code its barcode carries.
GeracaoCodigoBarras gerarCodigoBarras(qv::db::Connection &c, const QString &barrasAtual,
                                      std::optional<qint64> codigo);

} // namespace qv::stock::products
