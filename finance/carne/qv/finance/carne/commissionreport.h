#pragma once
// The sales commission of one seller over a period: one row per sale and sale-line date
// (sold = line totals less their discounts, the commission of the lines, "Atacado" or
// "Varejo"), the count and the total, and the printed report QRP_COMISSAO.
//
//   auto linhas = consultarComissao(con, codigoVendedor(item), de, ate);
//   auto r = montarRelatorioComissao(linhas, item, de, ate, empresa);
#include "qv/decimal.h"
#include "qv/report/report.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::carne {

inline const QString kTituloComissao = QStringLiteral("Relatório de Comissão");
inline const QString kInformeVendedor = QStringLiteral("Informe o vendedor");
inline const QString kInformeDatas = QStringLiteral("Favor informe as Datas do Período de vendas!");

struct LinhaComissao
{
    int N_PED_VEN = 0;
    QDate DATA_VD;
    qv::Money TOTALVENDIDO;
    qv::Money TOTALCOMISSAO;
    QString FORM_PG_VEN;
    QString MEIO_PAGTO_VEN;
    QString MODO;   // "Atacado" or "Varejo"
};

// The sellers list: "NOME-CODIGO" of every employee whose commission is controlled.
QStringList vendedoresComissao(qv::db::Connection &c);
// The code an item of the list ends with (after its last "-"); 0 when there is none.
int codigoVendedor(const QString &item);
// The name: the item's text before its last "-" (a name may hold hyphens itself).
QString nomeVendedor(const QString &item);

std::vector<LinhaComissao> consultarComissao(qv::db::Connection &c, int vendedor, const QDate &de, const QDate &ate);
qv::Money totalComissao(const std::vector<LinhaComissao> &linhas);

std::unique_ptr<qv::report::Report> QRP_COMISSAO();
std::unique_ptr<qv::report::Report> montarRelatorioComissao(const std::vector<LinhaComissao> &linhas,
                                                            const QString &itemVendedor, const QString &de,
                                                            const QString &ate, const QString &empresa);

} // namespace qv::finance::carne
