#include "qv/datamodule/pix.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <stdexcept>

namespace qv::datamodule {

int GravarPix(qv::db::Transaction &tr, const PixMovement &m)
{
    try {
        qv::db::Query q(tr, QStringLiteral(
            "INSERT INTO PIX_TRANSF(PED_VEND,DATA_TRANSF,HORA_TRANSF,TIPO,VALOR,COD_OPERADOR, GEROU_VIA,OBS) "
            "VALUES(:PED_VEND,:DATA_TRANSF,:HORA_TRANSF,:TIPO,:VALOR,:COD_OPERADOR,:GEROU_VIA,:OBS) "
            "RETURNING COD_TRANSF"));
        q.bind(QStringLiteral("PED_VEND"), m.pedVend);
        q.bind(QStringLiteral("DATA_TRANSF"), m.data.isValid() ? QVariant(m.data) : QVariant());
        q.bind(QStringLiteral("HORA_TRANSF"), m.hora.isValid() ? QVariant(m.hora) : QVariant());
        q.bind(QStringLiteral("TIPO"), m.tipo);
        q.bind(QStringLiteral("VALOR"), m.valor.toDouble());
        q.bind(QStringLiteral("COD_OPERADOR"), m.codOperador);
        q.bind(QStringLiteral("GEROU_VIA"), m.gerouVia);
        q.bind(QStringLiteral("OBS"), m.obs);
        q.execute();
        return q.value(0).toInt();
    } catch (const qv::db::DbError &e) {
        throw qv::db::DbError(kMsgFalhaPix + e.message(), e.sqlCode(), e.gdsCodes(), e.sqlState());
    } catch (const std::exception &e) {
        throw qv::db::DbError(kMsgFalhaPix + QString::fromUtf8(e.what()));
    }
}

} // namespace qv::datamodule
