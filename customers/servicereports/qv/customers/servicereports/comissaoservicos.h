#pragma once
// Technician commission and brands: the technicians offered by the commission window, the
// services a technician executed on orders concluded in a period with their commission, and
// the brands offered on service orders (MARCAS).
//
// Every value taken from the window is a statement parameter.
#include "qv/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace qv::db { class Connection; }

namespace qv::customers::servicereports {

// One item of the technician box: "NAME-code", with the code kept beside its text so that a
// name holding "-" is still queried by its own code.
struct Tecnico
{
    int cod = 0;
    QString item;
};
// Every technician, sorted by the item's text.
QList<Tecnico> tecnicosComissao(qv::db::Connection &c);

inline const QString kInformeTecnico = QStringLiteral("Informe o vendedor");
inline const QString kInformeDatas = QStringLiteral("Favor informe as Datas do Período de vendas!");

// Why "Consultar" cannot run, or empty.
QString recusaConsulta(std::optional<int> tecnico, const QDate &de, const QDate &ate);

struct LinhaComissao
{
    int ordem = 0;
    QDate abertura, conclusao;
    int codServ = 0;
    QString descricao;
    qv::Decimal quantidade, total, descComiss, valor, comissao;
    // TOTAL_SERV less DESC_COMISS percent of it
    qv::Decimal valorFinal() const;
};

// The services of the technician on orders concluded from `de` to `ate` (both included),
// by conclusion date; orders without a conclusion date never enter.
QList<LinhaComissao> consultarComissao(qv::db::Connection &c, int tecnico, const QDate &de, const QDate &ate);
// The plain sum of the lines' commission.
qv::Decimal totalComissao(const QList<LinhaComissao> &linhas);

// ---- brands ------------------------------------------------------------------------

struct Marca
{
    int cod = 0;     // 0: not saved yet
    QString nome;    // up to 50 characters; an empty name is accepted
};

QList<Marca> marcas(qv::db::Connection &c); // by code
// Inserts (cod 0: the database gives the code, returned) or updates; throws qv::db::DbError.
int gravarMarca(qv::db::Connection &c, const Marca &m);
void excluirMarca(qv::db::Connection &c, int cod);

inline const QString kMarcaGravada = QStringLiteral("Dados Cadastrados com sucesso!");
inline const QString kExcluirMarca = QStringLiteral("Deseja realmente excluir essa Marca?");

} // namespace qv::customers::servicereports
