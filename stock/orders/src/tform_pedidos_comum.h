#pragma once
// What the pieces of the purchase orders window share: the masks and texts of its boxes, the
// columns of its grids' datasets and the wait cursor of its longer steps.

#include "qv/db/clientdataset.h"
#include "qv/decimal.h"
#include "qv/format.h"
#include "qv/stock/purchases/tform_concluirc.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <optional>

namespace qv::stock::orders::pedidos {

using qv::stock::purchases::dataDoTexto;
using qv::stock::purchases::textoValor;
using qv::stock::purchases::valorDoTexto;

using qv::db::FieldType;

inline const QString kMascaraData = QStringLiteral("99/99/9999;_");

inline QString textoData(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// A date box is empty when only its mask is left.
inline bool dataVazia(const QLineEdit *e)
{
    QString t = e->text();
    t.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return t.trimmed().isEmpty();
}

inline std::optional<qv::Decimal> percentual(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return qv::Decimal::parse(t);
}

inline QString textoPercentual(const qv::Decimal &d) { return qv::formatFloat(QStringLiteral("0.##"), d); }

inline const QList<qv::db::FieldDef> &camposLinhas()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("CODPROD_PED"), FieldType::Integer},
                         {QStringLiteral("DESCPROD_PED"), FieldType::String, 70},
                         {QStringLiteral("QT_PED"), FieldType::Double},
                         {QStringLiteral("CUST_PED"), FieldType::Double},
                         {QStringLiteral("IPI_PED"), FieldType::Double},
                         {QStringLiteral("FRETE_PED"), FieldType::Double},
                         {QStringLiteral("OUTROS_PED"), FieldType::Double},
                         {QStringLiteral("CUSTF_PED"), FieldType::Double},
                         {QStringLiteral("TOTAL_PROD"), FieldType::Double}};
    return c;
}

inline const QList<qv::db::FieldDef> &camposBusca()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("AUTOCOD_PEDM"), FieldType::Integer},
                               {QStringLiteral("DATA_PEDM"), FieldType::Date},
                               {QStringLiteral("CODFOR_PEDM"), FieldType::Integer},
                               {QStringLiteral("NOMEFOR_PEDM"), FieldType::String, 80},
                               {QStringLiteral("N_PEDM"), FieldType::String, 12}};
    return c;
}

inline const QList<qv::db::FieldDef> &camposAnalise()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("AUTOCOD_PEDM"), FieldType::Integer},
                                {QStringLiteral("DATA_PEDM"), FieldType::Date},
                                {QStringLiteral("N_PEDM"), FieldType::String, 12},
                                {QStringLiteral("NOMEFOR_PEDM"), FieldType::String, 80},
                                {QStringLiteral("VLRFRETE_PEDM"), FieldType::Double},
                                {QStringLiteral("TOTAL_PEDM"), FieldType::Double},
                                {QStringLiteral("N_PARC_PEDM"), FieldType::Integer},
                                {QStringLiteral("Parc_comfrete"), FieldType::Double},
                                {QStringLiteral("Parc_semfrete"), FieldType::Double},
                                {QStringLiteral("DATA_CHEG_PEDM"), FieldType::Date}};
    return c;
}

inline const QList<qv::db::FieldDef> &camposDetalhe()
{
    static const QList<qv::db::FieldDef> c = {{QStringLiteral("CODPROD_PED"), FieldType::Integer},
                                   {QStringLiteral("DESCPROD_PED"), FieldType::String, 70},
                                   {QStringLiteral("QT_PED"), FieldType::Double},
                                   {QStringLiteral("VLR_FRETE_PED"), FieldType::Double},
                                   {QStringLiteral("CUSTF_PED"), FieldType::Double}};
    return c;
}

inline void reiniciar(qv::db::ClientDataset &ds, const QList<qv::db::FieldDef> &campos)
{
    ds.close();
    ds.createDataset(campos);
}

class EsperaCursor
{
public:
    EsperaCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~EsperaCursor() { QApplication::restoreOverrideCursor(); }
};


} // namespace qv::stock::orders::pedidos
