#include "qv/finance/registers/simpleregister.h"

#include "qv/db/connection.h"
#include "qv/db/transaction.h"

namespace qv::finance::registers {

SimpleRegister::SimpleRegister(qv::db::Connection &c, const QString &tabela, const QString &chave) : m_con(c)
{
    m_cds.setObjectName(QStringLiteral("CDS_") + tabela);
    m_cds.setCommandText(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, chave));
    m_cds.setKeyFields({chave});
    m_cds.setUpdateTable(tabela);
}

void SimpleRegister::abrir()
{
    if (!m_cds.isOpen())
        m_cds.open(m_con);
}

void SimpleRegister::novo()
{
    abrir();
    m_cds.append();
}

void SimpleRegister::gravar()
{
    const bool nova = m_cds.state() == qv::db::DatasetState::Insert
                      || m_cds.recordStatus() == qv::db::RecordStatus::Inserted;
    if (m_cds.isEditing())
        m_cds.post();
    qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
    if (nova) {
        m_cds.close();
        m_cds.open(m_con);
        m_cds.last();
    }
}

void SimpleRegister::excluir()
{
    if (m_cds.isEmpty())
        return;
    m_cds.deleteRecord();
    qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
    m_cds.refresh(m_con);
}

void SimpleRegister::cancelar()
{
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.cancelUpdates();
}

} // namespace qv::finance::registers
