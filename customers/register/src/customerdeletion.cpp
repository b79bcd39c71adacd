#include "qv/customers/register/customerdeletion.h"

#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

namespace qv::customers {

namespace {
// The refusal of a customer with unpaid instalments found inside the deleting transaction.
struct ComParcelas
{
    int n;
};
} // namespace

QString textoParcelasEmAberto(int n)
{
    return QStringLiteral(" Esse cliente possue %1 Duplicatas não paga(s).\r\rPor questão de Segurança só será "
                          "permitido a Exclusão após serem pagas ou Exclusas do Contas a Receber")
        .arg(n);
}

int parcelasEmAberto(qv::db::Transaction &tr, qint64 codCli)
{
    return qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE CODCLI_REC = :COD "
                                                  "AND COALESCE(TOTAL_REC, 0) = 0"),
                               {{QStringLiteral("COD"), codCli}})
        .toInt();
}

bool CustomerDeletion::excluir(QWidget *parent)
{
    if (!m_cds.isOpen() || m_cds.isEmpty())
        return false;
    if (m_ctx.nivelOperador < 1 || m_ctx.nivelOperador >= 3) {
        Messages::warning(kNivelNaoPermite, parent);
        return false;
    }
    if (!Messages::ask(m_ctx.pergunta, parent, true)) {
        Messages::info(kTentativaCancelada, parent);
        return false;
    }
    if (m_cds.isEditing())
        m_cds.cancel();
    const qint64 codigo = m_cds.value(QStringLiteral("COD_CLI")).toLongLong();
    const QString nome = m_cds.value(QStringLiteral("NOME_CLI")).toString();
    const int linha = m_cds.recNo();
    m_cds.deleteRecord();
    try {
        // the count and the delete in one transaction: no instalment comes in between
        qv::db::runInTransaction(m_conexao, [&](qv::db::Transaction &tr) {
            const int n = parcelasEmAberto(tr, codigo);
            if (n > 0)
                throw ComParcelas{n};
            m_cds.applyUpdates(tr);
        });
    } catch (const ComParcelas &p) {
        m_cds.cancelUpdates();
        m_cds.locate(QStringLiteral("COD_CLI"), codigo) || (m_cds.setRecNo(linha), true);
        Messages::warning(textoParcelasEmAberto(p.n), parent);
        return false;
    } catch (const std::exception &e) {
        m_cds.cancelUpdates();
        m_cds.locate(QStringLiteral("COD_CLI"), codigo) || (m_cds.setRecNo(linha), true);
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        Messages::error(kFalhaExclusaoCliente + QStringLiteral("\r\r") +
                            (db ? db->message() : QString::fromUtf8(e.what())),
                        parent);
        return false;
    }
    if (m_ctx.gravarMonit)
        m_ctx.gravarMonit(QStringLiteral("EXCLUIRAM O CLIENTE : %1  %2").arg(codigo).arg(nome));
    Messages::info(kClienteExcluido, parent);
    return true;
}

} // namespace qv::customers
