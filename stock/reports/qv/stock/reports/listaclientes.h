#pragma once
// The customer list by one field and the report of active products at or below their
// minimum stock: searches (columns and operators from fixed lists, values as parameters),
// totals and printed layouts.
#include "qv/decimal.h"
#include "qv/report/report.h"
#include "qv/stock/control/itemlista.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::stock::reports {

// "PESQUISAR POR" of the customer list, in order.
enum class CampoCliente { Cidade = 0, Bairro, UF, Endereco, EstadoCivil, LimiteCredito, TipoComercial, Todos };
enum class Correspondencia { Igual = 0, Contenha, Inicie }; // "Que seja igual:", "Que contenha", "Que inicie por"

QStringList itensCampoCliente();
QStringList operadoresLimite(); // "=", "<", ">", ">=", "<=", "<>"

struct FiltroClientes
{
    std::optional<CampoCliente> campo;   // none chosen: nothing is searched
    Correspondencia correspondencia = Correspondencia::Igual;
    QString texto;                        // the value field
    int operador = 0;                     // index into operadoresLimite()
    std::optional<qv::Decimal> limite;    // the typed amount
};

// Whether the filter can run: a field chosen and, but for "Listar Todos", a value or amount.
bool filtroCompleto(const FiltroClientes &f);
// Runs the search; false (the dataset untouched) when the filter is not complete.
bool abrirListaClientes(qv::db::ClientDataset &ds, qv::db::Connection &c, const FiltroClientes &f);

// The three layouts: "Imprimir Resumo 1", "Imprimir Resumo 2", "Imprimir Detalhada".
std::unique_ptr<qv::report::Report> QRP_LISTACLIENTE(int modelo, const qv::db::ClientDataset &ds, const QString &empresa);

// Minimum stock: "RELACIONAR POR".
enum class RelacionarPor { Todos = 0, Fornecedor, Classe, Subclasse };
QStringList itensRelacionarPor();
// The second list: "NOME_FOR|AUTCOD_FOR", "AUTCOD_CLA|NOME_CLA", "COD_SUBCLA|NOME_SUB" with the code beside.
QList<qv::stock::control::ItemLista> itensRelacionar(qv::db::Connection &c, RelacionarPor r);
// Active products ("S") with stock at most their minimum, of the chosen supplier, class or
// subclass; products whose supplier row is missing are listed with an empty supplier.
void abrirEstoqueMinimo(qv::db::ClientDataset &ds, qv::db::Connection &c, RelacionarPor r, const QVariant &codigo);
qv::Decimal somaEstoque(const qv::db::ClientDataset &ds);
std::unique_ptr<qv::report::Report> QRP_RELA_ESTOQ_MIN(const qv::db::ClientDataset &ds, const QString &empresa,
                                                       const QString &listar, const qv::Decimal &totalEstoque);

} // namespace qv::stock::reports
