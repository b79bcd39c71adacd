#include "qv/operators/operatorregister.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/clientdataset.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/operators/password.h"

#include <stdexcept>

namespace qv::operators {

using qv::db::ClientDataset;

namespace {
struct Refused : std::runtime_error
{
    explicit Refused(const QString &m) : std::runtime_error("refused"), message(m) {}
    QString message;
};

int asInt(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
} // namespace

QString msg::nomeDuplicado(const QString &usuario)
{
    return QStringLiteral("Já existe um operador com o nome ") + usuario
        + QStringLiteral(". Informe outro nome de usuário.");
}

const QList<PermissaoOperador> &permissoesOperador()
{
    static const QList<PermissaoOperador> list = {
        {QStringLiteral("ALT_SLD_ESTOQ"), QStringLiteral("Permissão para Alterar Saldo do Estoque"), 0},
        {QStringLiteral("ALT_PAGAR"), QStringLiteral("Permissão para Alterar/Excluir Parcelas em Contas a Pagar"), 0},
        {QStringLiteral("ALT_RECEBER"), QStringLiteral("Permissão para Alterar/Excluir Parcelas em Contas a Receber"), 0},
        {QStringLiteral("MOVG_PG"), QStringLiteral("Permissão para Obter Movimento geral do Contas a pagar"), 0},
        {QStringLiteral("MOVG_RC"), QStringLiteral("Permissão para Obter Movimento geral do Contas a Receber"), 0},
        {QStringLiteral("AC_CADPROD"), QStringLiteral("Permissão para acessar ao Cadastro de Produtos"), 0},
        {QStringLiteral("AC_CAIXA"), QStringLiteral("Permissão para acessar ao Movimento de Caixa"), 0},
        {QStringLiteral("PASS_LIMETE_DESC"), QStringLiteral("Permitir limite de desconto máximo de:              %"), 0},
        {QStringLiteral("PERM_EXC_TROCAR"), QStringLiteral("Permitir Exclusão ou Troca de Produto em Vendas/Serviços Já Concluída"), 1},
        {QStringLiteral("PERM_MOVCAIXAOUTRO"), QStringLiteral("Permitir Movimentar caixa de outro Operador."), 1},
        {QStringLiteral("PERM_ACS_CARTCQ"), QStringLiteral("Permitir ter acesso ao Controle de Cartão/Cheque/PIX"), 1},
        {QStringLiteral("PAGTO_FUNC"), QStringLiteral("Permitir ter acesso ao Controle de Pagto a Funcionário"), 1},
        {QStringLiteral("PERM_ALT_VEND"), QStringLiteral("Permitir Alterar Preço de Venda e/ou Serviços nas Vendas"), 1},
        {QStringLiteral("PERM_VALE"), QStringLiteral("Permitir Vendas com Vale Compra"), 2},
        {QStringLiteral("PERM_EXC_VEDIT"), QStringLiteral("Permitir Exclusão de Produto ao iniciar a Edição de Vendas/Serviços"), 2},
        {QStringLiteral("PERM_ACES_COMPRA"), QStringLiteral("Permitir Acesso ao Cadastro de Compras/Pedidos"), 2},
        {QStringLiteral("PERM_ACES_RES_VEND_COMP"), QStringLiteral("Permitir Acesso ao Resumo de Vendas/Compras"), 2},
    };
    return list;
}

const QStringList &colunasDoNivel()
{
    static const QStringList cols = {
        QStringLiteral("ALT_RECEBER"), QStringLiteral("ALT_PAGAR"), QStringLiteral("ALT_SLD_ESTOQ"),
        QStringLiteral("MOVG_PG"), QStringLiteral("MOVG_RC"), QStringLiteral("MNT"), QStringLiteral("AC_CADPROD"),
        QStringLiteral("AC_CAIXA"), QStringLiteral("PERM_ALT_VEND"), QStringLiteral("PERM_EXC_TROCAR"),
        QStringLiteral("PERM_ACS_CARTCQ"), QStringLiteral("PERM_VALE"), QStringLiteral("PERM_MOVCAIXAOUTRO"),
        QStringLiteral("PASS_LIMETE_DESC"), QStringLiteral("PAGTO_FUNC"), QStringLiteral("PERM_ACES_COMPRA"),
        QStringLiteral("PERM_EXC_VEDIT")};
    return cols;
}

OperatorRegister::OperatorRegister(qv::datamodule::TDM &dm, OperatorSession *session, int cfgMon)
    : m_dm(dm), m_session(session), m_cfgMon(cfgMon)
{
}

ClientDataset &OperatorRegister::cds()
{
    return m_dm.CDS_OPER;
}

void OperatorRegister::abrir()
{
    cds().close();
    cds().open(m_dm.CONEX);
    // the key comes from the insert trigger, also for a new row edited again after a
    // refused save
    if (cds().hasField(QStringLiteral("CODIGO")))
        cds().setFieldRequired(QStringLiteral("CODIGO"), false);
}

void OperatorRegister::novo()
{
    cds().append();
}

void OperatorRegister::escolherNivel(int nivel)
{
    ClientDataset &c = cds();
    if (!c.isEditing())
        return;
    c.setValue(QStringLiteral("NIVEL"), nivel);
    const int v = nivel == 1 ? 1 : 0;
    for (const QString &col : colunasDoNivel())
        if (c.hasField(col))
            c.setValue(col, v);
    c.setValue(QStringLiteral("LIMITE_DESC"), nivel == 1 ? qv::db::toVariant(qv::Decimal(100)) : qv::db::toVariant(qv::Decimal()));
}

bool OperatorRegister::salvar(const QString &senhaNova)
{
    ClientDataset &c = cds();
    if (!c.isOpen() || c.isEmpty())
        return false;
    const bool novoRegistro = c.state() == qv::db::DatasetState::Insert
        || c.recordStatus() == qv::db::RecordStatus::Inserted;

    const int nivel = asInt(c.value(QStringLiteral("NIVEL")));
    if (nivel < 1 || nivel > 4) {
        qv::Messages::warning(msg::kInformeNivel);
        return false;
    }
    const QString usuario = c.value(QStringLiteral("USUARIO")).toString().trimmed();
    if (usuario.isEmpty()) {
        qv::Messages::warning(msg::kInformeUsuario);
        return false;
    }
    if (novoRegistro && senhaNova.isEmpty()) {
        qv::Messages::warning(msg::kInformeSenha);
        return false;
    }
    if (asInt(c.value(QStringLiteral("PASS_LIMETE_DESC"))) == 1
        && qv::db::toDecimal(c.value(QStringLiteral("LIMITE_DESC"))).isZero()) {
        qv::Messages::warning(msg::kInformeLimite);
        return false;
    }

    const QVariant codigoAntes = c.value(QStringLiteral("CODIGO"));
    const int nivelAntes = novoRegistro ? 0 : asInt(c.oldValue(QStringLiteral("NIVEL")));
    try {
        if (c.isEditing()) {
            if (c.value(QStringLiteral("USUARIO")).toString() != usuario)
                c.setValue(QStringLiteral("USUARIO"), usuario);
            if (!senhaNova.isEmpty())
                c.setValue(QStringLiteral("SENHA"), hashPassword(senhaNova));
            c.post();
        } else if (!senhaNova.isEmpty()) {
            c.edit();
            c.setValue(QStringLiteral("SENHA"), hashPassword(senhaNova));
            c.post();
        }
        qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
            const qint64 mesmoNome = qv::db::selectValue(tr,
                QStringLiteral("SELECT COUNT(*) FROM OPERADOR WHERE UPPER(TRIM(USUARIO)) = UPPER(:U) "
                               "AND CODIGO IS DISTINCT FROM :C"),
                {{QStringLiteral("U"), usuario}, {QStringLiteral("C"), codigoAntes}}).toLongLong();
            if (mesmoNome > 0)
                throw Refused(msg::nomeDuplicado(usuario));
            if (nivelAntes == 1 && nivel != 1) {
                const qint64 outros = qv::db::selectValue(tr,
                    QStringLiteral("SELECT COUNT(*) FROM OPERADOR WHERE NIVEL = 1 AND CODIGO <> :C"),
                    {{QStringLiteral("C"), codigoAntes}}).toLongLong();
                if (outros == 0)
                    throw Refused(msg::kUnicoNivel1Rebaixar);
            }
            c.applyUpdates(tr);
        });
    } catch (const Refused &r) {
        if (!c.isEditing() && c.changeCount() > 0) {
            // back to editing the same row: nothing was written
            c.edit();
        }
        qv::Messages::warning(r.message);
        return false;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message());
        return false;
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()));
        return false;
    }

    const int codigo = asInt(c.value(QStringLiteral("CODIGO")));
    if (m_session && codigo == m_session->CodOperador && m_session->logado())
        m_session->NomeOperador = usuario;

    if (novoRegistro) {
        try {
            c.refresh(m_dm.CONEX);
        } catch (...) {
        }
        c.last();
        qv::Messages::info(msg::kCadastroRealizado);
    } else {
        if (m_cfgMon == 1 && m_session)
            m_dm.GravarMonit(QStringLiteral("ALTERARAM INFORMAÇÕES NO CADASTRO DO OPERADOR: ") + QString::number(codigo)
                                 + QStringLiteral("  ") + usuario,
                             m_session->CodOperador);
        qv::Messages::info(msg::kCadastroAlterado);
    }
    return true;
}

bool OperatorRegister::excluir()
{
    ClientDataset &c = cds();
    if (!c.isOpen() || c.isEmpty() || c.isEditing())
        return false;
    if (!qv::Messages::ask(msg::kPerguntaExcluir))
        return false;
    const QVariant codigo = c.value(QStringLiteral("CODIGO"));
    const int nivel = asInt(c.value(QStringLiteral("NIVEL")));
    try {
        qv::db::runInTransaction(m_dm.CONEX, [&](qv::db::Transaction &tr) {
            if (nivel == 1) {
                const qint64 outros = qv::db::selectValue(tr,
                    QStringLiteral("SELECT COUNT(*) FROM OPERADOR WHERE NIVEL = 1 AND CODIGO <> :C"),
                    {{QStringLiteral("C"), codigo}}).toLongLong();
                if (outros == 0)
                    throw Refused(msg::kUnicoNivel1Excluir);
            }
            qv::db::execute(tr, QStringLiteral("DELETE FROM OPERADOR WHERE CODIGO = :C"),
                            {{QStringLiteral("C"), codigo}});
        });
    } catch (const Refused &r) {
        qv::Messages::warning(r.message);
        return false;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message());
        return false;
    }
    // the row is gone from the database: drop it from the dataset without another write
    c.deleteRecord();
    c.mergeChangeLog();
    qv::Messages::info(msg::kExcluido);
    return true;
}

void OperatorRegister::cancelar()
{
    ClientDataset &c = cds();
    if (c.isEditing())
        c.cancel();
    if (c.changeCount() > 0)
        c.cancelUpdates();
}

bool OperatorRegister::podeFechar()
{
    bool haNivel1 = false;
    try {
        qv::db::Transaction tr(m_dm.CONEX, qv::db::TransactionMode::ReadOnly);
        haNivel1 = qv::db::selectRow(tr, QStringLiteral("Select NIVEL from operador where NIVEL=1")).has_value();
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message());
        return false;
    }
    if (!haNivel1) {
        qv::Messages::warning(msg::kSemNivel1);
        return false;
    }
    ClientDataset &c = cds();
    if (c.isEditing() || c.changeCount() > 0)
        cancelar();
    if (m_session && m_session->logado() && c.isOpen() && !c.isEmpty()
        && asInt(c.value(QStringLiteral("CODIGO"))) == m_session->CodOperador)
        copiarDireitos(*m_session, c.record());
    return true;
}

} // namespace qv::operators
