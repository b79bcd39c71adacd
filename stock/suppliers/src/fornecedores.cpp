#include "qv/stock/suppliers/fornecedores.h"

#include "qv/controls/exclusaocadastro.h"

#include "qv/company/empresa.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/schema/schema.h"

#include <limits>

namespace qv::stock::suppliers {

using qv::db::ClientDataset;
using qv::db::DatasetState;
using qv::db::RecordStatus;
using qv::db::Transaction;
using qv::db::TransactionMode;

QStringList tiposFornecedor()
{
    return {QStringLiteral("FABRICANTE"), QStringLiteral("FORNECEDOR/DISTRIBUIDOR"), QStringLiteral("TRANSPORTADORA")};
}

QStringList ramosAtividade()
{
    return {QStringLiteral("ALIMENTOS"), QStringLiteral("AUTO PEÇAS"), QStringLiteral("CALÇADOS"),
            QStringLiteral("CELULAR"), QStringLiteral("COLCHÕES"), QStringLiteral("DISTRIBUIÇÃO"),
            QStringLiteral("DIVERSOS"), QStringLiteral("ELETROS"), QStringLiteral("INFORMÁTICA"),
            QStringLiteral("MÓVEIS"), QStringLiteral("PEÇAS DE BICICLETAS"), QStringLiteral("PEÇAS DE CAMINHÕES"),
            QStringLiteral("PEÇAS DE CARROS"), QStringLiteral("PEÇAS DE MOTOS"), QStringLiteral("PEÇAS DE RÁDIO"),
            QStringLiteral("PEÇAS DE TRATORES"), QStringLiteral("PEÇAS DE TV"), QStringLiteral("ROUPAS"),
            QStringLiteral("TECIDOS"), QStringLiteral("TRANSPORTES")};
}

QStringList unidadesFederacao()
{
    return QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO")
        .split(QLatin1Char(' '));
}

QStringList estadosCivis()
{
    return {QStringLiteral("Casado"), QStringLiteral("Solteiro"), QStringLiteral("Divorciado"),
            QStringLiteral("Viúvo"), QStringLiteral("Outros")};
}

QStringList cidadesFornecedor(qv::db::Connection &conexao)
{
    Transaction tr(conexao, TransactionMode::ReadOnly);
    const auto linhas = qv::db::selectRows(tr, QStringLiteral(
        "SELECT CIDADE, UF FROM CIDADES WHERE USO = :A OR USO = :B ORDER BY CIDADE, UF"),
        {{QStringLiteral("A"), QStringLiteral("FORNECEDORES")}, {QStringLiteral("B"), QStringLiteral("CLIENTES/FORNECEDORES")}});
    QStringList itens;
    for (const QVariantMap &l : linhas)
        itens << l.value(QStringLiteral("CIDADE")).toString().trimmed() + QLatin1Char('-')
                     + l.value(QStringLiteral("UF")).toString().trimmed();
    return itens;
}

std::optional<CidadeUf> dividirCidadeUf(const QString &item)
{
    const int p = item.lastIndexOf(QLatin1Char('-'));
    if (p < 0)
        return std::nullopt;
    const QString uf = item.mid(p + 1).trimmed().toUpper();
    if (!unidadesFederacao().contains(uf))
        return std::nullopt;
    return CidadeUf{item.left(p).trimmed(), uf};
}

bool emailValido(const QString &email)
{
    const QString t = email.trimmed();
    return t.isEmpty() || (t.contains(QLatin1Char('@')) && t.contains(QLatin1Char('.')));
}

namespace {

bool registroNovo(const ClientDataset &cds)
{
    return cds.state() == DatasetState::Insert || (cds.recordCount() > 0 && cds.recordStatus() == RecordStatus::Inserted);
}

// The CPF/CNPJ of `campo` checked and stored bare; false (message shown) when invalid.
bool acertarDocumento(ClientDataset &cds, const QString &campo, QWidget *parent)
{
    const auto doc = qv::company::verificarDocumento(cds.value(campo).toString());
    if (!doc.valido()) {
        qv::Messages::warning(doc.mensagem(), parent);
        return false;
    }
    const QVariant novo = doc.numero.isEmpty() ? QVariant() : QVariant(doc.numero);
    if (cds.value(campo) != novo) {
        if (!cds.isEditing())
            cds.edit();
        cds.setValue(campo, novo);
    }
    return true;
}

} // namespace

CadastroFornecedor::CadastroFornecedor(qv::datamodule::TDM &dm, ContextoFornecedor ctx) : m_dm(dm), m_ctx(std::move(ctx))
{
}

ClientDataset &CadastroFornecedor::cds()
{
    return m_dm.CDS_FORNE;
}

void CadastroFornecedor::abrir()
{
    if (!cds().isOpen())
        cds().open(m_dm.CONEX);
}

void CadastroFornecedor::novo()
{
    abrir();
    if (cds().isEditing())
        cds().cancel();
    cds().append();
}

bool CadastroFornecedor::salvar(QWidget *parent)
{
    ClientDataset &c = cds();
    if (!c.isEditing() && c.changeCount() == 0)
        return false;
    if (c.value(QStringLiteral("TIPO_FOR")).toString().trimmed().isEmpty()) {
        qv::Messages::warning(msg::InformeTipo, parent);
        return false;
    }
    if (!acertarDocumento(c, QStringLiteral("CNPJ_FOR"), parent))
        return false;
    const bool novo = registroNovo(c);
    std::optional<qint64> codigo;
    if (novo && !c.isNull(QStringLiteral("AUTCOD_FOR"))) {
        bool ok = false;
        const qint64 v = c.value(QStringLiteral("AUTCOD_FOR")).toLongLong(&ok);
        if (!ok || v < 1 || v > std::numeric_limits<qint32>::max()) {
            qv::Messages::warning(msg::CodigoInvalido, parent);
            return false;
        }
        codigo = v;
    }
    try {
        if (c.isEditing())
            c.post();
        qv::db::runInTransaction(m_dm.CONEX, [&](Transaction &tr) {
            // a typed code: the next automatic code follows it (the generator only moves forward)
            if (codigo)
                qv::schema::moverGerador(tr, QStringLiteral("GEN_FORNECEDOR_ID"), *codigo);
            c.applyUpdates(tr);
        });
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    if (novo) {
        const QVariant chave = c.value(QStringLiteral("AUTCOD_FOR"));
        try {
            c.refresh(m_dm.CONEX);
            if (!c.locate(QStringLiteral("AUTCOD_FOR"), chave))
                c.last();
        } catch (const std::exception &) {
        }
    }
    return true;
}

void CadastroFornecedor::cancelar()
{
    ClientDataset &c = cds();
    if (c.isEditing())
        c.cancel();
    if (c.changeCount() > 0)
        c.cancelUpdates();
}

QString CadastroFornecedor::recusaExclusao(qint64 codigo)
{
    struct Uso { const char *sql; const char *nome; };
    static const Uso usos[] = {
        {"SELECT COUNT(*) FROM PRODUTOS WHERE CODFOR_PROD = :C", "produtos"},
        {"SELECT COUNT(*) FROM COMPRAS WHERE CODFOR_COM = :C", "compras"},
        {"SELECT COUNT(*) FROM PEDIDO_M WHERE CODFOR_PEDM = :C", "pedidos de compra"},
        {"SELECT COUNT(*) FROM PAGAR WHERE COD_FOR_PAG = :C", "contas a pagar"},
    };
    QStringList partes;
    Transaction tr(m_dm.CONEX, TransactionMode::ReadOnly);
    for (const Uso &u : usos) {
        const qint64 n = qv::db::selectValue(tr, QString::fromLatin1(u.sql), {{QStringLiteral("C"), codigo}}).toLongLong();
        if (n > 0)
            partes << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(u.nome));
    }
    if (partes.isEmpty())
        return {};
    return QStringLiteral("Esse fornecedor não pode ser excluído: ele está ligado a %1.\r\r"
                          "Altere antes esses registros para outro fornecedor.")
        .arg(partes.join(QStringLiteral(", ")));
}

bool CadastroFornecedor::excluir(QWidget *parent)
{
    ClientDataset &c = cds();
    const bool temLinha = c.isOpen() && !c.isEmpty();
    const qint64 codigo = temLinha ? c.value(QStringLiteral("AUTCOD_FOR")).toLongLong() : 0;
    const QString nome = temLinha ? c.value(QStringLiteral("NOME_FOR")).toString() : QString();
    const qv::controls::ExclusaoCadastro exclusao{msg::PerguntaExcluir, msg::TentativaCancelada,
                                                  [&] { return recusaExclusao(codigo); }, {}};
    if (!qv::controls::excluirRegistro(c, m_dm.CONEX, exclusao, parent))
        return false;
    if (m_ctx.cfgMon == 1 && m_ctx.gravarMonit)
        m_ctx.gravarMonit(QStringLiteral("EFETUARAM A EXCLUSÃO DO FORNECEDOR: %1  %2").arg(codigo).arg(nome));
    return true;
}

QVariantMap CadastroFornecedor::dadosCliente(const QDate &hoje) const
{
    const ClientDataset &c = m_dm.CDS_FORNE;
    auto v = [&](const char *campo) { return c.value(QString::fromLatin1(campo)).toString(); };
    const auto doc = qv::company::verificarDocumento(v("CNPJ_FOR"));
    return {
        {QStringLiteral("NOME_CLI"), v("NOME_FOR")},
        {QStringLiteral("DATACAD_CLI"), hoje},
        {QStringLiteral("TIPO_CLI"), QStringLiteral("J")},
        {QStringLiteral("NOMEFANT_CLI"), v("NOME_FAN")},
        {QStringLiteral("END_CLI"), v("END_FOR")},
        {QStringLiteral("CIDADE_CLI"), v("CIDADE_FOR")},
        {QStringLiteral("NUM_CLI"), v("NUM_FOR")},
        {QStringLiteral("BAIRRO_CLI"), v("BAIRRO_FOR")},
        {QStringLiteral("COMPL_CLI"), v("COMPL_FOR")},
        {QStringLiteral("CEP_CLI"), v("CEP_FOR")},
        {QStringLiteral("CPFCNPJ_CLI"), doc.exibido},
        {QStringLiteral("RG_INSC_CLI"), v("INSC_EST_FOR")},
        {QStringLiteral("FONE1_CLI"), v("FONE1_FOR")},
        {QStringLiteral("FONE2_CLI"), v("FONE2_FOR")},
        {QStringLiteral("FONE3_CLI"), v("FONE3_FOR")},
    };
}

// ---- technicians -----------------------------------------------------------------------

CadastroTecnicos::CadastroTecnicos(qv::db::Connection &conexao) : m_conexao(conexao)
{
    m_cds.setObjectName(QStringLiteral("CDS_EXEC"));
    m_cds.setCommandText(QStringLiteral("select * from TECNICOS ORDER BY NOME_TEC"));
    m_cds.setUpdateTable(QStringLiteral("TECNICOS"));
}

void CadastroTecnicos::abrir()
{
    m_cds.open(m_conexao);
}

void CadastroTecnicos::novo(const QDate &hoje)
{
    if (!m_cds.isOpen())
        abrir();
    if (m_cds.isEditing())
        m_cds.cancel();
    m_cds.append();
    m_cds.setValue(QStringLiteral("DT_NASC_TEC"), hoje);
}

bool CadastroTecnicos::salvar(QWidget *parent)
{
    if (!m_cds.isOpen() || (!m_cds.isEditing() && m_cds.changeCount() == 0))
        return false;
    if (!acertarDocumento(m_cds, QStringLiteral("CPF_TEC"), parent))
        return false;
    const bool novo = registroNovo(m_cds);
    try {
        if (m_cds.isEditing())
            m_cds.post();
        qv::db::runInTransaction(m_conexao, [&](Transaction &tr) { m_cds.applyUpdates(tr); });
        if (novo) {
            const QVariant chave = m_cds.value(QStringLiteral("AUTOCOD_TEC"));
            m_cds.refresh(m_conexao);
            if (!m_cds.locate(QStringLiteral("AUTOCOD_TEC"), chave))
                m_cds.last();
        }
    } catch (const std::exception &e) {
        qv::Messages::error(msg::FalhaGravar + QStringLiteral("\r\rDetalhes: ") + QString::fromUtf8(e.what()), parent);
        return false;
    }
    qv::Messages::info(msg::TecnicoGravado, parent);
    return true;
}

bool CadastroTecnicos::excluir(QWidget *parent)
{
    if (!m_cds.isOpen() || m_cds.isEmpty() || m_cds.isEditing())
        return false;
    if (!qv::Messages::ask(msg::PerguntaExcluirTecnico, parent)) {
        qv::Messages::info(msg::TentativaCancelada, parent);
        return false;
    }
    try {
        m_cds.deleteRecord();
        qv::db::runInTransaction(m_conexao, [&](Transaction &tr) { m_cds.applyUpdates(tr); });
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), parent);
        return false;
    }
    qv::Messages::info(msg::TecnicoExcluido, parent);
    return true;
}

void CadastroTecnicos::cancelar()
{
    if (m_cds.isEditing())
        m_cds.cancel();
    if (m_cds.changeCount() > 0)
        m_cds.cancelUpdates();
}

} // namespace qv::stock::suppliers
