#include "qv/customers/register/defaultaddress.h"

#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

namespace qv::customers {

void DefaultAddress::aoAbrir()
{
    m_valores.bairro.clear();
    m_valores.cidade.clear();
    m_valores.uf.clear();
}

void DefaultAddress::lerDaEmpresaSeVazio(qv::db::Connection &conexao)
{
    if (!m_valores.bairro.isEmpty())
        return;
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    const auto row = qv::db::selectRow(tr, QStringLiteral(
        "SELECT CIDADE_PADRAO_EMP, BAIRRO_PADRAO_EMP, UF_PADRAO_EMP, CEP_PADRAO_EMP FROM EMPRESA"));
    tr.commit();
    if (!row)
        return;
    auto t = [&](const char *c) { return row->value(QString::fromLatin1(c)).toString().trimmed(); };
    m_valores.cidade = t("CIDADE_PADRAO_EMP");
    m_valores.bairro = t("BAIRRO_PADRAO_EMP");
    m_valores.uf = t("UF_PADRAO_EMP");
    m_valores.cep = t("CEP_PADRAO_EMP");
}

bool DefaultAddress::aplicar(qv::db::ClientDataset &cds, QString *mensagem) const
{
    if (!cds.isEditing()) {
        if (mensagem)
            *mensagem = kPrecisaEdicao;
        return false;
    }
    auto valor = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    if (cds.value(QStringLiteral("BAIRRO_CLI")).toString().trimmed().isEmpty())
        cds.setValue(QStringLiteral("BAIRRO_CLI"), valor(m_valores.bairro.left(40)));
    cds.setValue(QStringLiteral("CIDADE_CLI"), valor(m_valores.cidade));
    cds.setValue(QStringLiteral("ESTADO_CLI"), valor(m_valores.uf.left(2)));
    cds.setValue(QStringLiteral("CEP_CLI"), valor(m_valores.cep.left(10)));
    return true;
}

} // namespace qv::customers
