#include "qv/customers/register/customersave.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/schema/schema.h"

namespace qv::customers {

using qv::db::RecordStatus;

bool CustomerSave::novo() const
{
    return m_cds.state() == qv::db::DatasetState::Insert || m_cds.recordStatus() == RecordStatus::Inserted;
}

ResultadoGravacao CustomerSave::salvar()
{
    ResultadoGravacao r;
    const QString cli = QStringLiteral("COD_CLI");
    if (m_cds.value(QStringLiteral("TIPO_CLI")).toString().trimmed().isEmpty()) {
        r.estado = ResultadoGravacao::SemTipo;
        r.mensagem = kInformeTipo;
        return r;
    }
    const bool ehNovo = novo();
    qint64 codigoDigitado = 0;
    try {
        if (ehNovo) {
            if (!m_cds.isEditing())
                m_cds.edit();
            if (!m_cds.isNull(cli)) {
                codigoDigitado = m_cds.value(cli).toLongLong();
                if (codigoDigitado < 1) {
                    r.estado = ResultadoGravacao::CodigoInvalido;
                    r.mensagem = kCodigoReservado;
                    return r;
                }
            } else {
                // the key procedure's value (sequences are never rolled back, so a failed
                // save only leaves a gap)
                qv::db::Transaction tr(m_conexao);
                const qint64 id = qv::datamodule::TDM::novoId(tr, QStringLiteral("SP_GEN_CLIENTES_ID"));
                tr.commit();
                m_cds.setValue(cli, id);
            }
            m_cds.setValue(QStringLiteral("ATIVO_CLI"), QStringLiteral("S"));
        }
        if (m_cds.isEditing())
            m_cds.post();
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            if (codigoDigitado > 0)
                qv::schema::moverGerador(tr, QStringLiteral("GEN_CLIENTES_ID"), codigoDigitado);
            m_cds.applyUpdates(tr);
        });
    } catch (const qv::db::DbError &e) {
        r.estado = ResultadoGravacao::Falha;
        r.mensagem = kFalhaGravacaoCliente;
        r.detalhe = e.message();
        return r;
    } catch (const std::exception &e) {
        r.estado = ResultadoGravacao::Falha;
        r.mensagem = kFalhaGravacaoCliente;
        r.detalhe = QString::fromUtf8(e.what());
        return r;
    }
    r.estado = ResultadoGravacao::Gravado;
    r.mensagem = kClienteGravado;
    return r;
}

} // namespace qv::customers
