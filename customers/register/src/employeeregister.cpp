#include "qv/customers/register/employeeregister.h"

#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

namespace qv::customers {

const QStringList &cargosFuncionario()
{
    static const QStringList l = {QStringLiteral("Vendedor"),       QStringLiteral("Gerente"),
                                  QStringLiteral("Diretor"),        QStringLiteral("Coordenador"),
                                  QStringLiteral("Mecânico"),       QStringLiteral("Representante"),
                                  QStringLiteral("Serviços Gerais"), QStringLiteral("Supervisor"),
                                  QStringLiteral("Técnico")};
    return l;
}

const QStringList &estadosCivis()
{
    static const QStringList l = {QStringLiteral("CASADO"), QStringLiteral("DIVORCIADO"), QStringLiteral("OUTROS"),
                                  QStringLiteral("SOLTEIRO"), QStringLiteral("VIÚVO")};
    return l;
}

const QStringList &camposComissao()
{
    static const QStringList l = {QStringLiteral("COMIS_AV_VDD"), QStringLiteral("COMIS_AP_VDD"),
                                  QStringLiteral("COMISAT_AV_VDD"), QStringLiteral("COMISAT_AP_VDD")};
    return l;
}

void EmployeeRegister::abrir()
{
    if (m_cds.isOpen())
        return;
    m_cds.open(m_conexao);
    // the code comes from the table's trigger
    m_cds.setFieldRequired(QStringLiteral("AUTCOD_VDD"), false);
    m_cds.setFieldReadOnly(QStringLiteral("AUTCOD_VDD"), true);
}

void EmployeeRegister::novo()
{
    abrir();
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.append();
    m_cds.setValue(QStringLiteral("CTRL_COMISSAO_VDD"), QStringLiteral("SIM"));
}

bool EmployeeRegister::salvar(QWidget *parent)
{
    if (!m_cds.isOpen())
        return false;
    const QString cargo = m_cds.value(QStringLiteral("CARGO_VDD")).toString().trimmed();
    if (!cargosFuncionario().contains(cargo)) {
        Messages::error(kInformeCargo, parent);
        return false;
    }
    const bool novoRegistro =
        m_cds.state() == qv::db::DatasetState::Insert || m_cds.recordStatus() == qv::db::RecordStatus::Inserted;
    try {
        if (!m_cds.isEditing())
            m_cds.edit();
        for (const QString &c : camposComissao())
            if (m_cds.isNull(c))
                m_cds.setValue(c, 0);
        m_cds.post();
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
    } catch (const qv::db::DbError &e) {
        Messages::error(kFalhaGravacaoFuncionario + QStringLiteral("\r\r") + e.message(), parent);
        return false;
    } catch (const std::exception &e) {
        Messages::error(kFalhaGravacaoFuncionario + QStringLiteral("\r\r") + QString::fromUtf8(e.what()), parent);
        return false;
    }
    if (novoRegistro) {
        reler();
        m_cds.last();
    }
    Messages::info(kFuncionarioGravado, parent);
    return true;
}

void EmployeeRegister::cancelar()
{
    if (!m_cds.isOpen())
        return;
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.cancelUpdates();
}

bool EmployeeRegister::excluir(QWidget *parent)
{
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return false;
    if (!Messages::ask(kPerguntaExcluirFuncionario, parent, true, QString()))
        return false;
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.deleteRecord();
    try {
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) { m_cds.applyUpdates(tr); });
    } catch (const std::exception &e) {
        m_cds.cancelUpdates();
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        Messages::error(db ? db->message() : QString::fromUtf8(e.what()), parent);
        return false;
    }
    reler();
    return true;
}

void EmployeeRegister::reler()
{
    m_cds.refresh(m_conexao);
}

} // namespace qv::customers
