#include "qv/customers/serviceorders/servicecatalogue.h"

#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/messages.h"

#include <limits>

namespace qv::customers::serviceorders {

namespace {
const QString kValor = QStringLiteral("VALOR");
} // namespace

ServiceCatalogue::ServiceCatalogue(qv::db::Connection &con) : m_con(con), m_cds(std::make_unique<qv::db::ClientDataset>())
{
    m_cds->setCommandText(QStringLiteral("select * from CAD_SERVICO"));
    m_cds->setUpdateTable(QStringLiteral("CAD_SERVICO"));
    m_cds->setKeyFields({QStringLiteral("AUTOCOD")});
}

ServiceCatalogue::~ServiceCatalogue() = default;

void ServiceCatalogue::abrir()
{
    if (!m_cds->isOpen()) {
        m_cds->open(m_con);
        // the code comes from the table's generator
        m_cds->setFieldRequired(QStringLiteral("AUTOCOD"), false);
        m_cds->setFieldReadOnly(QStringLiteral("AUTOCOD"), true);
    }
    m_cds->first();
}

void ServiceCatalogue::novo()
{
    abrir();
    if (m_cds->isEditing())
        m_cds->cancel();
    m_cds->append();
}

ServiceCatalogue::Gravacao ServiceCatalogue::salvar(QWidget *pai)
{
    if (!m_cds->isOpen())
        return Gravacao::Falhou;
    if (qv::db::toDecimal(m_cds->value(kValor)).isZero()) {
        qv::Messages::warning(kMsgValorPadrao, pai);
        return Gravacao::ValorZero;
    }
    const bool nova = m_cds->state() == qv::db::DatasetState::Insert ||
                      m_cds->recordStatus() == qv::db::RecordStatus::Inserted;
    try {
        if (m_cds->isEditing())
            m_cds->post();
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) { m_cds->applyUpdates(tr); });
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        qv::Messages::error(kMsgFalhaGravar + QStringLiteral("\n\n") + (db ? db->message() : QString::fromUtf8(e.what())),
                            pai);
        return Gravacao::Falhou;
    }
    if (nova) {
        m_cds->refresh(m_con);
        m_cds->last();
    }
    qv::Messages::info(kMsgServicoGravado, pai);
    return Gravacao::Gravada;
}

void ServiceCatalogue::cancelar()
{
    if (!m_cds->isOpen())
        return;
    if (m_cds->isEditing())
        m_cds->cancel();
    m_cds->cancelUpdates();
}

bool ServiceCatalogue::excluir(QWidget *pai)
{
    if (!m_cds->isOpen() || m_cds->isEmpty())
        return false;
    if (!qv::Messages::ask(kMsgExcluirServico, pai)) {
        qv::Messages::info(kMsgTentativaCancelada, pai);
        return false;
    }
    if (m_cds->isEditing())
        m_cds->cancel();
    m_cds->deleteRecord();
    try {
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) { m_cds->applyUpdates(tr); });
    } catch (const qv::db::DbError &e) {
        m_cds->cancelUpdates();
        qv::Messages::error(e.message(), pai);
        return false;
    }
    qv::Messages::info(kMsgServicoExcluido, pai);
    return true;
}

bool ServiceCatalogue::posicionar(int codigo)
{
    abrir();
    return m_cds->locate(QStringLiteral("AUTOCOD"), codigo);
}

std::pair<QString, QVariantMap> sqlPesquisaServicos(const QString &texto)
{
    return {QStringLiteral("select AUTOCOD,DESC_SERV, VALOR from CAD_SERVICO WHERE DESC_SERV STARTING WITH :T "
                           "ORDER BY DESC_SERV, AUTOCOD"),
            {{QStringLiteral("T"), texto.toUpper().left(100)}}};
}

QList<QVariantMap> pesquisarServicos(qv::db::Connection &con, const QString &texto)
{
    const auto s = sqlPesquisaServicos(texto);
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRows(tr, s.first, s.second);
    tr.commit();
    return r;
}

// ---- locator ---------------------------------------------------------------------------------

const QStringList &criterios()
{
    static const QStringList c = {QStringLiteral("Nº da Ordem"),         QStringLiteral("Nome do Cliente"),
                                  QStringLiteral("Código do Cliente"),   QStringLiteral("ID"),
                                  QStringLiteral("Data Abertura"),       QStringLiteral("Nome Cliente Avulso"),
                                  QStringLiteral("Todas Ordens em Aberto"), QStringLiteral("Todas Ordens Concluídas")};
    return c;
}

std::optional<std::pair<QString, QVariantMap>> sqlLocalizar(Criterio c, const QString &texto, const QDate &data,
                                                            QString *erro)
{
    static const QString base = QStringLiteral(
        "SELECT O.AUTOCOD, O.CODCLI_ORD, CASE WHEN O.CODCLI_ORD > 0 THEN C.NOME_CLI ELSE O.CLIENTE_AVULSO_ORD END "
        "AS NOME_CLIENTE, O.DATA_ABR, O.CONCLUIDO FROM ORDEM_SERV O LEFT JOIN CLIENTES C ON O.CODCLI_ORD = C.COD_CLI");
    static const QString ordem = QStringLiteral(" ORDER BY O.AUTOCOD");
    const QString t = texto.trimmed();
    if (erro)
        erro->clear();
    if ((c == Criterio::Numero || c == Criterio::NomeCliente || c == Criterio::CodCliente) && t.isEmpty())
        return std::nullopt;
    auto inteiro = [&](const QString &campo) -> std::optional<std::pair<QString, QVariantMap>> {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            if (erro)
                *erro = QStringLiteral("'%1' não é um número inteiro válido.").arg(t);
            return std::nullopt;
        }
        return std::make_pair(base + QStringLiteral(" WHERE ") + campo + QStringLiteral(" = :P") + ordem,
                              QVariantMap{{QStringLiteral("P"), int(n)}});
    };
    auto comeca = [&](const QString &campo, int tamanho) {
        if (t.isEmpty())
            return std::make_pair(base + ordem, QVariantMap{});
        return std::make_pair(base + QStringLiteral(" WHERE ") + campo + QStringLiteral(" STARTING WITH :P") + ordem,
                              QVariantMap{{QStringLiteral("P"), t.toUpper().left(tamanho)}});
    };
    switch (c) {
    case Criterio::Numero: return inteiro(QStringLiteral("O.AUTOCOD"));
    case Criterio::CodCliente: return inteiro(QStringLiteral("O.CODCLI_ORD"));
    case Criterio::NomeCliente:
        // the customers whose name begins so (the name search's own procedure, through the
        // name index), then their orders; a walk-in order has no customer and never matches
        return std::make_pair(QStringLiteral("SELECT O.AUTOCOD, O.CODCLI_ORD, C.NOME_CLI AS NOME_CLIENTE, O.DATA_ABR, "
                                             "O.CONCLUIDO FROM CONSCLI_NOME(:P) C JOIN ORDEM_SERV O ON O.CODCLI_ORD = C.COD_CLI "
                                             // sorted after the match: walking the orders' key would read them all
                                             "ORDER BY O.AUTOCOD + 0"),
                              QVariantMap{{QStringLiteral("P"), t.toUpper().left(60)}});
    case Criterio::Id: return comeca(QStringLiteral("O.ID_ORD"), 25);
    case Criterio::NomeAvulso: return comeca(QStringLiteral("O.CLIENTE_AVULSO_ORD"), 60);
    case Criterio::DataAbertura:
        return std::make_pair(base + QStringLiteral(" WHERE O.DATA_ABR = :P") + ordem, QVariantMap{{QStringLiteral("P"), data}});
    case Criterio::Abertas:
    case Criterio::Concluidas:
        return std::make_pair(base + QStringLiteral(" WHERE O.CONCLUIDO = :P") + ordem,
                              QVariantMap{{QStringLiteral("P"), c == Criterio::Abertas ? QStringLiteral("NÃO")
                                                                                        : QStringLiteral("SIM")}});
    }
    return std::nullopt;
}

Localizacao localizarOrdens(qv::db::Connection &con, Criterio c, const QString &texto, const QDate &data)
{
    Localizacao l;
    QString erro;
    const auto s = sqlLocalizar(c, texto, data, &erro);
    if (!s) {
        (erro.isEmpty() ? l.recusa : l.falha) = erro.isEmpty() ? kMsgInformeDadosPesquisa : erro;
        return l;
    }
    try {
        qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
        l.linhas = qv::db::selectRows(tr, s->first, s->second);
        tr.commit();
    } catch (const qv::db::DbError &e) {
        l.falha = e.message();
    }
    return l;
}

} // namespace qv::customers::serviceorders
