#include "qv/stock/products/productcodes.h"

#include "qv/controls/barcode.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/schema/schema.h"

namespace qv::stock::products {

QString digitoEAN13(const QString &texto)
{
    return QString::number(qv::controls::eanCheckDigit(texto.left(12)));
}

QString codigoBarrasInterno(qint64 codigo)
{
    const QString base = QStringLiteral("789001") + QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0'));
    return base + digitoEAN13(base);
}

qint64 maiorCodigo(qv::db::Transaction &tr)
{
    const QVariant v = qv::db::selectValue(tr, QStringLiteral("SELECT MAX(COD_PROD) AS MAX_CODIGO FROM PRODUTOS"));
    return v.isNull() ? 0 : v.toLongLong();
}

qint64 atribuirCodigo(qv::db::Transaction &tr, std::optional<qint64> digitado)
{
    if (!digitado)
        return qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PRODUTOS_ID"));
    // a code the generator has passed already moves nothing (the common case, an existing
    // product saved again); reading the highest code scans the table, so only then
    if (*digitado <= qv::db::nextGeneratorValue(tr, QStringLiteral("COD_PRODUTO"), 0))
        return *digitado;
    const qint64 maior = maiorCodigo(tr);
    // the generator only ever moves forward: saving the highest product again leaves it
    if (maior > 0 && *digitado >= maior)
        qv::schema::moverGerador(tr, QStringLiteral("COD_PRODUTO"), *digitado);
    return *digitado;
}

std::optional<DonoCodigoBarras> donoDoCodigoBarras(qv::db::Transaction &tr, const QString &barras,
                                                   std::optional<qint64> exceto)
{
    const QString b = barras.trimmed();
    if (b.isEmpty())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT FIRST 1 COD_PROD, CODBARRA_PROD, NOME_PROD FROM PRODUTOS WHERE CODBARRA_PROD = :B");
    QVariantMap p{{QStringLiteral("B"), b}};
    if (exceto) {
        sql += QStringLiteral(" AND COD_PROD <> :C");
        p.insert(QStringLiteral("C"), *exceto);
    }
    const auto row = qv::db::selectRow(tr, sql, p); // by the barcode's index; the first found counts
    if (!row)
        return std::nullopt;
    return DonoCodigoBarras{row->value(QStringLiteral("COD_PROD")).toLongLong(),
                            row->value(QStringLiteral("CODBARRA_PROD")).toString(),
                            row->value(QStringLiteral("NOME_PROD")).toString()};
}

QString textoCodigoBarrasRepetido(const DonoCodigoBarras &dono)
{
    return QStringLiteral("Já existe um produto cadastrado com esse mesmo código de Barra, que é esse:\r\r"
                          "CÓDIGO DE BARRA: ")
           + dono.codigoBarras + QStringLiteral("\rPRODUTO: ") + dono.nome;
}

GeracaoCodigoBarras gerarCodigoBarras(qv::db::Connection &c, const QString &barrasAtual, std::optional<qint64> codigo)
{
    GeracaoCodigoBarras g;
    if (!barrasAtual.trimmed().isEmpty()) {
        g.mensagem = QStringLiteral("Para gerar um Novo Código de Barra, deverá manualmente apagar os dados anteriores do "
                                    "código de barra, se certificando que realmente não deseja usar o código.");
        return g;
    }
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        if (!codigo) {
            // the code is taken now, so the product is stored under the code its barcode carries
            g.codigoNovo = qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_PRODUTOS_ID"));
        }
        const qint64 cod = codigo ? *codigo : *g.codigoNovo;
        g.codigoBarras = codigoBarrasInterno(cod);
        if (const auto dono = donoDoCodigoBarras(tr, g.codigoBarras)) {
            g.mensagem = QStringLiteral("O Código de barra gerado( ") + g.codigoBarras
                         + QStringLiteral(" ) acabou sendo igual a um já existente, que é o desse produto: \r"
                                          "Código: ")
                         + QString::number(dono->codigo) + QStringLiteral("\rPRODUTO: ") + dono->nome
                         + QStringLiteral("\r\rTente digitar no campo CÓD.PRODUTO um número SUPERIOR a esse ( ")
                         + (codigo ? qv::formatCode(cod) : QString::number(cod)) + QStringLiteral(")");
            return;
        }
        g.gerado = true;
        g.mensagem = QStringLiteral("Código Gerado com Sucesso!\r\rEsse é um código de barra é somente para controle "
                                    "interno dos produtos.");
    });
    return g;
}

} // namespace qv::stock::products
