#pragma once
// The sales query's statements: the stored product sales whose customer code or order
// number begins with the typed digits, of one date, whose customer's name or walk-in name
// begins with the typed text (whatever its case and accents), or all of them. Each search
// reads by its own index (VENDAS_CLI, VENDAS_PED, VENDAS_DATA, CLIENTES_NOME, VENDAS_AVULSO).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::query {

enum class CampoConsulta { CodigoCliente, Pedido, DataVenda, NomeCliente, NomeAvulso };

QStringList camposConsulta(); // "Código do Cliente", "Nº do Pedido", "Data Venda", "Nome Cliente", "Nome Cliente Avulso"

inline const QString kAvisoMostrarTodos =
    QStringLiteral("Esse processo pode demorar caso existe um número enorme de registros cadastrados!");

// The condition of a "begins with" on an integer column, as ranges its index can read:
// "12" is 12, 120..129, 1200..1299 ... up to the largest integer. Empty for anything but
// digits. `prefixo` names the parameters (:<prefixo>0, ...).
struct CondicaoInteira
{
    QString sql;
    QVariantMap params;
};
CondicaoInteira comecaCom(const QString &coluna, const QString &digitos, const QString &prefixo);

// Fills `cds` with the sales found, ordered by sale number, the last row current. False
// (the list closed) for an empty text outside the date search. With `pacote` > 0 the sales
// found are read as mostrarTodasDoFim() reads them all: newest first, `pacote` at a time.
bool consultarVendas(qv::db::ClientDataset &cds, qv::db::Connection &c, CampoConsulta campo, const QString &texto,
                     const QDate &data = {}, int pacote = -1);
// Every product sale, by sale number, the last row current.
void mostrarTodas(qv::db::ClientDataset &cds, qv::db::Connection &c);
// Every product sale, newest first, reading only the first `pacote` rows now (the rest by
// fetchMore()/fetchAll()); the first row current. The window shows it upside down, so the
// operator sees the same list as mostrarTodas() with its end at once. last() reads the
// oldest sales at once through the oldest-first statement (the rows between come as the
// list is read on).
void mostrarTodasDoFim(qv::db::ClientDataset &cds, qv::db::Connection &c, int pacote);

} // namespace qv::sales::query
