#include "qv/customers/serviceorders/warrantytexts.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::customers::serviceorders {

QString msgTituloRepetido(int codigo)
{
    return QStringLiteral("Já existe uma Garantia com esse Título e não é permitido 2 títulos iguais. A garantia igual é "
                          "a de Número [ ")
           + QString::number(codigo) + QStringLiteral(" ]");
}

QString msgOutroPadrao(int codigo, const QString &titulo)
{
    return QStringLiteral("Existe uma Garantia já Gravada como Padrão. É o Nº ") + QString::number(codigo)
           + QStringLiteral(" Título: ") + titulo;
}

std::vector<Garantia> lerGarantias(qv::db::Connection &con)
{
    std::vector<Garantia> r;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT COD_GAR, TITULO_GAR, TEXTO, PADRAO FROM OS_GARANTIA ORDER BY COD_GAR"));
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString().trimmed() == QLatin1String("S")});
    q.close();
    tr.commit();
    return r;
}

QStringList ListaGarantias::titulos() const
{
    QStringList t;
    for (const auto &g : itens)
        t << g.titulo;
    t << kNenhumaGarantia;
    return t;
}

ListaGarantias listaGarantias(qv::db::Connection &con)
{
    ListaGarantias l;
    l.itens = lerGarantias(con);
    for (int i = 0; i < int(l.itens.size()); ++i)
        if (l.itens[size_t(i)].padrao) {
            l.indicePadrao = i;
            break;
        }
    return l;
}

std::optional<QString> textoGarantia(qv::db::Connection &con, int codigo)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT TEXTO FROM OS_GARANTIA WHERE COD_GAR = :C"),
                                     {{QStringLiteral("C"), codigo}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return r->value(QStringLiteral("TEXTO")).toString();
}

std::optional<QString> conferirGarantia(const QString &titulo, const QString &texto)
{
    if (titulo.trimmed().isEmpty())
        return kMsgInformeTitulo;
    if (texto.trimmed().isEmpty())
        return kMsgInformeTexto;
    return std::nullopt;
}

std::optional<int> garantiaComTitulo(qv::db::Connection &con, const QString &titulo)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const QVariant v = qv::db::selectValue(tr, QStringLiteral("SELECT MIN(COD_GAR) FROM OS_GARANTIA WHERE TITULO_GAR = :T"),
                                           {{QStringLiteral("T"), titulo.left(35)}});
    tr.commit();
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

std::optional<Garantia> garantiaPadrao(qv::db::Connection &con, int exceto)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT COD_GAR, TITULO_GAR, PADRAO FROM OS_GARANTIA WHERE PADRAO = :S "
                                                        "AND COD_GAR <> :E ORDER BY COD_GAR"),
                                     {{QStringLiteral("S"), QStringLiteral("S")}, {QStringLiteral("E"), exceto}});
    tr.commit();
    if (!r)
        return std::nullopt;
    return Garantia{r->value(QStringLiteral("COD_GAR")).toInt(), r->value(QStringLiteral("TITULO_GAR")).toString(), {}, true};
}

} // namespace qv::customers::serviceorders
