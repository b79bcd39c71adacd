/*
 * Checks a typed name and password against OPERADOR, turns the outcome into a Tentativa, and then
 * either loads the accepted operator into the session or lets him grant one action to the operator
 * already there. tentarLogin decides and counts, CarregarOperador applies the result; both read
 * TDM.ModoAcesso to tell an approval from a login, so the mode must not change between the two
 * calls. Wrong passwords are counted in the caller's `erros`, which lasts as long as the caller
 * keeps it, and for approvals also in TDM.FalhasAutorizacao, which carries over from one window to
 * the next.
 */
#include "qv/login/login.h"

#include "qv/config/configini.h"
#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"
#include "qv/operators/password.h"

namespace qv::login {

QString msg::falhaTabela(const QString &nome, const QString &detalhe)
{
    return QStringLiteral("Houve uma falha ao carregar a tabela de ") + nome
        + QStringLiteral(". Talvez seja necessário restaurar algum backup com data anterior a de 1 ou 2 dias atrás. "
                         "Detalhe da Falha: ")
        + detalhe;
}

QStringList nomesOperadores(qv::db::Connection &connection)
{
    QStringList names;
    qv::db::Transaction tr(connection, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT USUARIO FROM OPERADOR"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool existeOperador(qv::db::Connection &connection)
{
    qv::db::Transaction tr(connection, qv::db::TransactionMode::ReadOnly);
    // One row is enough to answer, so the table is not counted.
    return qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 CODIGO FROM OPERADOR")).has_value();
}

std::optional<OperadorAceito> conferirSenha(qv::db::Connection &connection, const QString &usuario,
                                            const QString &senha)
{
    std::optional<QVariantMap> row;
    {
        // This scope ends the read-only transaction before the digest UPDATE further down goes out
        // through the connection.
        qv::db::Transaction tr(connection, qv::db::TransactionMode::ReadOnly);
        // When two rows share a USUARIO, the one with the lowest CODIGO is the one checked.
        row = qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 * FROM OPERADOR WHERE USUARIO = :U ORDER BY CODIGO"),
                                {{QStringLiteral("U"), usuario}});
    }
    if (!row)
        return std::nullopt;
    const QString stored = row->value(QStringLiteral("SENHA")).toString();
    // Taken out before the row is copied into `colunas`, so the stored password does not travel
    // with the accepted operator.
    row->remove(QStringLiteral("SENHA"));
    if (!qv::operators::verifyPassword(senha, stored))
        return std::nullopt;

    OperadorAceito op;
    op.CODIGO = row->value(QStringLiteral("CODIGO")).toInt();
    op.USUARIO = usuario;
    op.NIVEL = row->value(QStringLiteral("NIVEL")).toInt();
    op.colunas = *row;

    if (!qv::operators::isPasswordDigest(stored)) {
        // an old installation's row: from now on it holds the digest
        try {
            // The test on the old SENHA keeps this from overwriting a password that was changed
            // between the read above and this write; in that case no row matches.
            connection.exec(QStringLiteral("UPDATE OPERADOR SET SENHA = :D WHERE CODIGO = :C AND SENHA = :OLD"),
                            {{QStringLiteral("D"), qv::operators::hashPassword(senha)},
                             {QStringLiteral("C"), op.CODIGO},
                             {QStringLiteral("OLD"), stored}});
        } catch (const qv::db::DbError &) {
            // the old form keeps working; the next login tries again
        }
    }
    return op;
}

bool autorizacaoLiberada(const qv::datamodule::TDM &dm)
{
    // With a limit of 3, counts 0 to 2 still allow an approval and 3 locks it.
    return dm.FalhasAutorizacao < kMaxFalhasAutorizacao;
}

Tentativa tentarLogin(qv::datamodule::TDM &dm, int &erros, const QString &usuario, const QString &senha,
                      OperadorAceito *aceito, QWidget *parent)
{
    const bool autorizacao = dm.ModoAcesso == kModoAutorizacao;
    // Tested before the password is looked at, so in a locked run even the right one is turned
    // away and no count moves.
    if (autorizacao && !autorizacaoLiberada(dm)) {
        qv::Messages::warning(msg::kAutorizacaoBloqueada, parent);
        return Tentativa::Bloqueada;
    }
    const int mon = qv::config::ConfigIni().lerMon();

    std::optional<OperadorAceito> op;
    try {
        op = conferirSenha(dm.CONEX, usuario, senha);
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), parent);
        // A failed read leaves both counts as they were: the window stays open and the operator
        // loses no try.
        return Tentativa::SenhaInvalida;
    }

    if (!op) {
        ++erros;
        if (autorizacao)
            ++dm.FalhasAutorizacao;
        qv::Messages::warning(msg::kSenhaInvalida, parent);
        // Tested before the window's own count because it spans windows: after two failures in
        // earlier windows, the first wrong password here makes it 3 and gives Recusada although
        // `erros` is only 1.
        if (autorizacao && !autorizacaoLiberada(dm))
            return Tentativa::Recusada;
        // The third wrong password brings `erros` to 3. Only a change of operator ends the program
        // then; the other modes just close the window.
        if (erros >= kMaxTentativas)
            return dm.ModoAcesso == kModoAbertura ? Tentativa::EncerrarPrograma : Tentativa::Recusada;
        return Tentativa::SenhaInvalida;
    }

    // A right password in approval mode starts the run's count over; logins in the other modes
    // leave it alone.
    if (autorizacao)
        dm.FalhasAutorizacao = 0;
    // Written only on success, so after a wrong password the caller's object still holds what it
    // held before.
    if (aceito)
        *aceito = *op;
    // The log is pointed at the operator before his entry is written. An approver skips both
    // steps, so the log stays with the logged operator.
    if (mon == 1 && !autorizacao) {
        dm.apontarMonitora(op->CODIGO);
        dm.GravarMonit(QStringLiteral("ENTROU NO PROGRAMA"), op->CODIGO);
    }
    return Tentativa::Aceita;
}

void CarregarOperador(OperatorSession &s, const OperadorAceito &op, qv::datamodule::TDM &dm, int cfgMon,
                      QWidget *parent)
{
    if (dm.ModoAcesso == kModoAutorizacao) {
        // Levels 1 and 2 pass. Level 3 and up are refused, and so is 0, which is what toInt()
        // gives for a NULL NIVEL; the session is left untouched.
        if (op.NIVEL > 2 || op.NIVEL < 1) {
            qv::Messages::warning(msg::kNivelNaoPermitido, parent);
            return;
        }
        // The grant is made of the approver's own rights: his discount limit, and the two
        // permissions only where his are exactly 1.
        s.AutTempLimiteDesc = op.limiteDesc();
        s.AutorizacaoTemp = 1;
        s.AutTempVale = op.perm(QStringLiteral("PERM_VALE")) == 1 ? 1 : 0;
        s.AutTempAltVenda = op.perm(QStringLiteral("PERM_ALT_VEND")) == 1 ? 1 : 0;
        s.AutTempAcesso = 1;
        qv::Messages::info(msg::kAutorizacaoConcedida, parent);
        if (cfgMon == 1)
            dm.GravarMonit(QStringLiteral("Autorização Temporária feita por [") + op.USUARIO + QStringLiteral("]"),
                           s.CodOperador);
        return;
    }

    s.NomeOperador = op.USUARIO;
    s.NivelOperador = op.NIVEL;
    s.CodOperador = op.CODIGO;
    s.PermAltSldEstoque = op.perm(QStringLiteral("ALT_SLD_ESTOQ"));
    s.PermAltReceber = op.perm(QStringLiteral("ALT_RECEBER"));
    s.PermAltPagar = op.perm(QStringLiteral("ALT_PAGAR"));
    s.PermMovgPg = op.perm(QStringLiteral("MOVG_PG"));
    s.PermMovgRc = op.perm(QStringLiteral("MOVG_RC"));
    s.PermAcCadProd = op.perm(QStringLiteral("AC_CADPROD"));
    s.PermAcCaixa = op.perm(QStringLiteral("AC_CAIXA"));
    s.PermMovCaixaOutro = op.perm(QStringLiteral("PERM_MOVCAIXAOUTRO"));
    s.LimiteDescOperador = op.limiteDesc();
    s.PermAcesCompra = op.perm(QStringLiteral("PERM_ACES_COMPRA"));
    s.PermAcesResVendComp = op.perm(QStringLiteral("PERM_ACES_RES_VEND_COMP"));
    // a grant belongs to the operator it was given to
    s.limparAutorizacao();
}

void testarTabelas(qv::datamodule::TDM &dm, const std::function<void(int)> &progresso, QWidget *parent)
{
    struct Item { qv::db::ClientDataset *cds; const char *nome; int gauge; };
    const Item itens[] = {
        {&dm.CDS_SUBCLASSE, "SUBCLASSE", 20},
        {&dm.CDS_CLASSE, "CLASSE", 40},
        {&dm.CDS_RECEBER, "CONTAS A RECEBER", 50},
        {&dm.CDS_PAGAR, "CONTAS A PAGAR", 60},
        {&dm.CDS_FUNCIONARIO, "FUNCIONARIO", 70},
        {&dm.CDS_CAT, "CATEGORIAS", 100},
    };
    // Each table has its own try, so one failure does not stop the rest. A failing table skips its
    // progress value: if CONTAS A RECEBER fails, the gauge goes from 40 straight to 60.
    for (const Item &it : itens) {
        try {
            // open and close at once: the statement runs and its first row is read,
            // as a dataset fetching its first packet would
            qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
            qv::db::Query q(tr, it.cds->commandText());
            q.next();
            q.close();
            tr.commit();
            if (progresso)
                progresso(it.gauge);
        } catch (const qv::db::DbError &e) {
            qv::Messages::error(msg::falhaTabela(QString::fromUtf8(it.nome), e.message()), parent);
        } catch (const std::exception &e) {
            qv::Messages::error(msg::falhaTabela(QString::fromUtf8(it.nome), QString::fromUtf8(e.what())), parent);
        }
    }
}

} // namespace qv::login
