#pragma once
// Commercial letters: the letter models of CARTAS (a title, a body and a closing kept as
// rich text), the customer filters, the rows each letter prints and the two letter layouts.
//
// Every value a search takes from the window is a statement parameter.
#include "qv/report/report.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace qv::db { class Connection; }

namespace qv::customers::letters {

enum class Filtro { Codigo, Nome, CpfCnpj, Bairro, Cidade, Estado, Aniversario, Atraso };
const QStringList &nomesFiltros();   // the items of "PESQUISAR CLIENTES POR", in Filtro's order

enum class Parcelas { Atraso, Pagas, AVencer, Nenhuma };

struct ModeloCarta
{
    qint64 cod = 0;
    QString titulo, corpo, final;
};

QStringList titulosCartas(qv::db::Connection &c);
std::optional<ModeloCarta> lerCarta(qv::db::Connection &c, const QString &titulo);
// Inserts (cod 0, the key comes back) or updates the model; throws qv::db::DbError.
qint64 gravarCarta(qv::db::Connection &c, const ModeloCarta &m);
void excluirCarta(qv::db::Connection &c, qint64 cod);

struct Pesquisa
{
    Filtro filtro = Filtro::Nome;
    QString texto;             // trimmed and upper-cased by the search
    bool igual = false;        // "Que seja igual" (else "Que contenha")
    QString aniver1, aniver2;  // "dd/mm"
    QDate de, ate;             // the overdue period
    int dias = 15;             // at least this many days overdue
    QDate hoje = QDate::currentDate();
};

struct Comando
{
    QString sql;
    QVariantMap params;
};

// The customers of the filter (CDS_FILTRACLI's columns), by name.
Comando comandoClientes(const Pesquisa &p);
// The letter rows: the filter's customers with their instalments of the chosen kind (none
// for "Nenhuma", the birthday filter or the overdue filter), by customer and due date.
std::optional<Comando> comandoCartas(const Pesquisa &p, Parcelas parcelas, const QDate &hoje);
// The overdue letters: unpaid instalments due in the period and at least `dias` before
// today, by customer and due date descending.
Comando comandoAtraso(const Pesquisa &p, const QDate &hoje);

// A typed "dd/mm" as a date of a leap year (29/02 is a birthday too); nothing when it is
// no date.
std::optional<QDate> diaMes(const QString &texto);
// Why the birthday range cannot be searched, or empty.
QString recusaAniversario(const QString &de, const QString &ate);

inline const QString kDataInvalida = QStringLiteral("Data inválida!");
inline const QString kMesesDiferentes = QStringLiteral(
    "MESES DIFERENTES...\r\rNão é permitido fazer pesquisas de meses diferentes, mas, a pesquisa pode ser feita em "
    "qualquer mês, desde que os dias da pesquisa sejam do mesmo mês.");

// Days overdue of an unpaid instalment whose due date has passed (nothing otherwise).
std::optional<int> diasEmAtraso(const QDate &vencimento, const QVariant &pagamento, const QDate &hoje);

// ---- layouts -----------------------------------------------------------------------

struct Timbre
{
    QString empresa;        // the main window's company label
    QString razao;          // the legal name
    QStringList linhas;     // address; district - city/UF; "FONE: ... CNPJ: ..."
    QImage logo;            // DADOS/LOGO_EMPRESA.BMP when it exists
};

// The collection letter over its rows (one page per customer, a framed table of the
// instalments); the rows as comandoCartas/comandoAtraso read them.
std::unique_ptr<qv::report::Report> QRP_CARTA(const QList<QVariantMap> &linhas, const Timbre &t,
                                              const QString &corpo, const QString &final, const QDate &hoje);
// The free letter over the customers (one page per customer).
std::unique_ptr<qv::report::Report> QRP_CARTA2(const QList<QVariantMap> &clientes, const Timbre &t,
                                               const QString &corpo, const QString &final);

} // namespace qv::customers::letters
