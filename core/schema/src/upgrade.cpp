// The schema upgrade chain.
#include "qv/schema/upgrade.h"

#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/schema/schema.h"

#include <QRegularExpression>

namespace qv::schema {

namespace {

// One statement of a step, described by what it brings rather than by its text: the
// text comes from the schema source as of the step's version, and the catalogue tells
// whether it is still needed.
struct Acao
{
    enum Tipo {
        Coluna,        // add the column, or widen it to the source's length
        Procedimento,  // CREATE OR ALTER PROCEDURE with the source's text
        Tabela,        // CREATE TABLE when the table is missing
        Sequencia,     // CREATE SEQUENCE when missing
        Restricao,     // ALTER TABLE ... ADD CONSTRAINT when missing
        Gatilho,       // CREATE OR ALTER TRIGGER with the source's text
        ConcederNivel1, // UPDATE OPERADOR SET <coluna>=1 WHERE NIVEL=1; errors ignored
        Indice,         // CREATE INDEX with the source's text when the index is missing
        CorpoAtual,     // CREATE OR ALTER PROCEDURE with the source's text, only when the
                        // stored body differs from it (databases made by earlier builds)
        NovoGatilho,    // CREATE TRIGGER with the source's text when the trigger is missing
        TipoDoParametro, // CREATE OR ALTER PROCEDURE with the source's text when the stored
                         // type of the parameter `detalhe` is not the source's
        PadraoZero       // column `detalhe` of table `nome` without a default: SET DEFAULT 0,
                         // and the rows that hold NULL there get 0
    };
    Tipo tipo;
    QString nome;     // table, procedure, sequence, trigger, or the permission column
    QString detalhe;  // column of Coluna, constraint of Restricao
};

struct Passo
{
    QString de;
    QString versao;
    UpgradeChain::Kind kind;
    QList<Acao> acoes;
};

Acao coluna(const char *tabela, const char *col) { return {Acao::Coluna, QString::fromLatin1(tabela), QString::fromLatin1(col)}; }
Acao proc(const char *nome) { return {Acao::Procedimento, QString::fromLatin1(nome), {}}; }
Acao conceder(const char *col) { return {Acao::ConcederNivel1, QString::fromLatin1(col), {}}; }

Acao indice(const char *nome) { return {Acao::Indice, QString::fromLatin1(nome), {}}; }
Acao corpoAtual(const char *nome) { return {Acao::CorpoAtual, QString::fromLatin1(nome), {}}; }
Acao tabela(const char *nome) { return {Acao::Tabela, QString::fromLatin1(nome), {}}; }
Acao sequencia(const char *nome) { return {Acao::Sequencia, QString::fromLatin1(nome), {}}; }
Acao gatilho(const char *nome) { return {Acao::NovoGatilho, QString::fromLatin1(nome), {}}; }
Acao padraoZero(const char *tabela, const char *col)
{
    return {Acao::PadraoZero, QString::fromLatin1(tabela), QString::fromLatin1(col)};
}
Acao tipoDoParametro(const char *proc, const char *param)
{
    return {Acao::TipoDoParametro, QString::fromLatin1(proc), QString::fromLatin1(param)};
}

QList<Acao> novaTabela(const char *tabela, const char *pk, const char *gerador, const char *gatilho)
{
    return {{Acao::Tabela, QString::fromLatin1(tabela), {}},
            {Acao::Restricao, QString::fromLatin1(tabela), QString::fromLatin1(pk)},
            {Acao::Sequencia, QString::fromLatin1(gerador), {}},
            {Acao::Gatilho, QString::fromLatin1(gatilho), {}}};
}

const QList<Passo> &passos()
{
    using K = UpgradeChain::Kind;
    static const QList<Passo> list = [] {
        QList<Passo> p;
        auto ddl = [&](const char *de, const char *v, QList<Acao> a) {
            p.append({QString::fromLatin1(de), QString::fromLatin1(v), K::Ddl, std::move(a)});
        };
        auto nota = [&](const char *de, const char *v) {
            p.append({QString::fromLatin1(de), QString::fromLatin1(v), K::ReleaseNote, {}});
        };
        ddl("2.0", "2.0.1", {proc("CONSCLI_NOMEP")});
        ddl("2.0.1", "2.0.2", {coluna("COMPRAS_DET", "VLRIPI_CD")});
        // the shipped database widened these through the system tables, which Firebird 3
        // refuses; ALTER ... TYPE gives the same lengths
        ddl("2.0.2", "2.0.3", {coluna("PAGAR", "ESPECIE_PAG"), coluna("VER", "VERSAO")});
        ddl("2.0.3", "2.0.4", {coluna("ORDEM_SERV", "GARANTIA"), coluna("ORDEM_SERV", "NOMEPROD_ORD"),
                               coluna("ORDEM_SERV", "OUTRASINFO_ORD"), proc("ORDEM_SERV_INS")});
        nota("2.0.4", "2.0.5");
        nota("2.0.5", "2.0.6");
        nota("2.0.6", "2.0.7");
        ddl("2.0.7", "2.0.8", {coluna("VENDAS_DET", "NUM_CONTROLE_ROT"), proc("VENDA_DET_INS")});
        ddl("2.0.8", "2.0.10", {coluna("VENDAS", "FINANCEIRA"), proc("VENDA_INS")});
        nota("2.0.10", "2.0.12");
        QList<Acao> v300 = {coluna("EMPRESA", "USAR_OS"),
                            coluna("VENDAS", "IND_DESC_VEN_SERV"), coluna("VENDAS", "VLR_DESC_VEN_SERV"),
                            coluna("VENDAS", "HORA_VEN"),
                            coluna("PEDIDOS", "IPI_PED"), coluna("PEDIDOS", "FRETE_PED"),
                            coluna("PEDIDOS", "OUTROS_PED"),
                            proc("VENDA_INS"),
                            coluna("REG_EMAIL", "PORTA")};
        v300 += novaTabela("OS_GARANTIA", "PK_OS_GARANTIA", "GEN_OS_GARANTIA_ID", "OS_GARANTIA_BI");
        v300 += {coluna("ORDEM_SERV", "ID_GARANTIA"), coluna("ORDEM_SERV", "CONTATO"), proc("ORDEM_SERV_INS")};
        ddl("2.0.12", "3.0.0", v300);
        nota("3.0.0", "3.0.1");
        nota("3.0.1", "3.0.2");
        ddl("3.0.2", "3.0.3", {coluna("OPERADOR", "PERM_EXC_VEDIT"), coluna("VENDAS_DET", "ENF"),
                               coluna("VENDAS_DET", "VLRFISCAL_VD"), conceder("PERM_EXC_VEDIT")});
        ddl("3.0.3", "3.0.4", {coluna("OPERADOR", "PERM_ACES_COMPRA"), conceder("PERM_ACES_COMPRA")});
        nota("3.0.4", "3.0.5");
        ddl("3.0.5", "3.0.6", {coluna("OPERADOR", "PERM_ACES_RES_VEND_COMP"),
                               conceder("PERM_ACES_RES_VEND_COMP")});
        ddl("3.0.6", "3.0.7", {coluna("ORDEM_SERV", "HORA_ABERT"), proc("ORDEM_SERV_INS")});
        nota("3.0.7", "3.0.8");
        nota("3.0.8", "3.0.9");
        ddl("3.0.9", "3.0.10", novaTabela("PIX_TRANSF", "PK_PIX_TRANSF", "GEN_PIX_TRANSF_ID", "PIX_TRANSF_BI"));
        nota("3.0.10", "3.0.11");
        ddl("3.0.11", "3.0.12", {coluna("PRODUTOS", "REDUZ_BASE_ICMS"), coluna("PRODUTOS", "REDUZ_BASE_ICMS_ST"),
                                 coluna("PRODUTOS", "IPI_TRIB_SAIDA"), coluna("PRODUTOS", "ORIGEM_PROD"),
                                 coluna("PRODUTOS", "CEST"), coluna("PRODUTOS", "SNTF")});
        nota("3.0.12", "3.0.13");
        nota("3.0.13", "3.0.14");
        return p;
    }();
    return list;
}

// Columns that this program needs wider than older databases have them: the operator's
// password digest and names copied from wider columns.
const QList<Acao> &ajustesDeLargura()
{
    static const QList<Acao> list = {coluna("OPERADOR", "SENHA"), coluna("COMPRAS", "NOMFOR_COM"),
                                     coluna("PEDIDO_M", "NOMEFOR_PEDM"), coluna("PAGAR", "CATEGORIA_PAG"),
                                     coluna("VENDAS", "FINANCEIRA"), coluna("REG_EMAIL", "SENHA_ID"),
                                     // bought quantities of weighed goods keep their fractions
                                     coluna("CTRL_VENCPROD", "QTCOMPRADA_CV"),
                                     // the stock count keeps the operator's whole name
                                     coluna("PRODUTOS", "CONT_POR_EXC"),
                                     // output tax rates of 1 % and more; the simplified regime's ICMS list name
                                     coluna("PRODUTOS", "IPI_TRIB_SAIDA"), coluna("PRODUTOS", "REDUZ_BASE_ICMS"),
                                     coluna("PRODUTOS", "REDUZ_BASE_ICMS_ST"), coluna("TAB_TRIB", "NOME_IMP")};
    return list;
}

// What this program needs of a database beyond the chain's last step, for databases made
// before the schema source got it: indexes, procedure bodies. Each action checks the
// catalogue first, so the list runs at every start and does nothing once the database
// has it all.
const QList<Acao> &ajustesPosteriores()
{
    static const QList<Acao> list = {{Acao::Tabela, QStringLiteral("CHAVE_PROTECAO"), {}},
                                     corpoAtual("CHEQUES_SEL"), // the cheques panel's period in either order
                                     indice("ORCA_PROD"),       // a product's quote lines (product delete)
                                     // the folded-name search: changed names, kept by triggers
                                     tabela("NOMES_ALTERADOS"), sequencia("GEN_NOMES_ALTERADOS"),
                                     gatilho("CLIENTES_NOMES"), gatilho("FORNECEDOR_NOMES"),
                                     gatilho("PRODUTOS_NOMES"),
                                     // the search window's begins-with fields
                                     indice("CLIENTES_NOMEFANT"), indice("CLIENTES_END_CI"),
                                     indice("CLIENTES_BAIRRO_CI"), indice("CLIENTES_CIDADE_CI"),
                                     indice("CLIENTES_ESTADO_CI"), indice("CLIENTES_CPFCNPJ_CI"),
                                     indice("FORNECEDOR_FAN"), indice("FORNECEDOR_END_CI"),
                                     indice("FORNECEDOR_BAIRRO_CI"), indice("FORNECEDOR_CIDADE_CI"),
                                     indice("FORNECEDOR_UF_CI"), indice("FORNECEDOR_CNPJ_CI"),
                                     // the customer register's inactive list
                                     indice("CLIENTES_ATIVO"),
                                     // the product picker's searches, each on its own index
                                     corpoAtual("CONSPROD_NOME"), corpoAtual("CONSPROD_REF"),
                                     corpoAtual("CONSPROD_FOR"), corpoAtual("CONSPROD_CLAS"),
                                     corpoAtual("CONSPROD_SUBCLAS"),
                                     tipoDoParametro("CTRL_VENCPROD_INS", "QTCOMPRADA_CV"),
                                     // the sales query's walk-in name, a sale's PIX rows, the
                                     // service order a sale came from
                                     indice("VENDAS_AVULSO"), indice("PIX_TRANSF_PED"),
                                     indice("ORDEM_SERV_VENDA"),
                                     // the quote search by customer name
                                     indice("ORCA_M_NOMECLI"),
                                     // the pre-sale list
                                     indice("VENDAS_STATUS"),
                                     // "Mostrar Todos" of the sales query shows the newest sales first
                                     indice("VENDAS_AUTOCOD_DESC"),
                                     // the sales summary's list by date and order number
                                     indice("VENDAS_DATA_PED"),
                                     // one operator's logins of a day in the activity-log viewer
                                     indice("MONIT_OPER_DIA"),
                                     // the letters' birthday search
                                     indice("CLIENTES_ANIVERSARIO"),
                                     // the service-order locator's identification and walk-in name
                                     indice("ORDEM_SERV_ID"), indice("ORDEM_SERV_AVULSO"),
                                     // a technician's commission of the orders concluded in a period
                                     indice("ORDEM_SERV_DATA_CON"), indice("SERVICO_TECNICO"),
                                     // the settlement conference's settlements typed in a period
                                     indice("RECEBER_DATA_BAIXA"), indice("PAGAR_DATA_BAIXA"),
                                     // the last rows of the product register and the search window
                                     indice("PRODUTOS_COD_DESC"), indice("CLIENTES_NOME_DESC"),
                                     indice("FORNECEDOR_NOME_DESC"),
                                     // the items a revolving-credit entry was charged with
                                     indice("VENDAS_DET_ROTATIVO"),
                                     // the cheques good for today, each branch on its own index
                                     indice("CHEQUES_PRE_STATUS_BOMPARA"), indice("CHEQUES_PRE_STATUS_POSTADO"),
                                     indice("CHEQUES_PRE_COMPEN"),
                                     // an instalment that does not set them reads 0 (the open ones are
                                     // those with TOTAL_REC 0 or below)
                                     padraoZero("RECEBER", "TOTAL_REC"), padraoZero("RECEBER", "DESC_REC"),
                                     padraoZero("RECEBER", "JUROS_REC"),
                                     // the PIX movements of a period
                                     indice("PIX_TRANSF_DATA"),
                                     // the cash book rewrites a row it changes, re-dates or
                                     // carries the previous balance into
                                     corpoAtual("CAIXA_INS"),
                                     // the PIX and card rows a settlement of receivables wrote
                                     coluna("RECEBER", "ID_PIX_REC"), coluna("RECEBER", "ID_CARTAO_REC")};
    return list;
}

QString textoDoErro(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const qv::db::DbError *>(&e))
        return db->message();
    if (const auto *s = dynamic_cast<const SchemaError *>(&e))
        return s->message();
    return QString::fromUtf8(e.what());
}

// Length of CHAR(n)/VARCHAR(n) in a column definition, 0 for other types.
int comprimento(const QString &definicao)
{
    static const QRegularExpression re(QStringLiteral("^(?:VAR)?CHAR\\s*\\((\\d+)\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(definicao);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Precision and scale of NUMERIC(p,s)/DECIMAL(p,s) in a column definition, {0, 0} for other types.
std::pair<int, int> precisao(const QString &definicao)
{
    static const QRegularExpression re(QStringLiteral("^(?:NUMERIC|DECIMAL)\\s*\\((\\d+)\\s*(?:,\\s*(\\d+))?\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(definicao);
    return m.hasMatch() ? std::pair{m.captured(1).toInt(), m.captured(2).toInt()} : std::pair{0, 0};
}

// The data type of a definition, without COLLATE and DEFAULT (for ALTER ... TYPE, which
// keeps the column's collation and default).
QString somenteTipo(const QString &definicao)
{
    static const QRegularExpression re(QStringLiteral("\\s+(COLLATE|DEFAULT)\\b.*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return QString(definicao).remove(re);
}

// RDB$FIELD_TYPE of a plain numeric or date type of a definition; 0 for the others (text,
// NUMERIC/DECIMAL, BLOB), which are left to the length rule.
int codigoDoTipo(const QString &definicao)
{
    static const QList<std::pair<QString, int>> tipos = {
        {QStringLiteral("SMALLINT"), 7}, {QStringLiteral("INTEGER"), 8}, {QStringLiteral("BIGINT"), 16},
        {QStringLiteral("FLOAT"), 10}, {QStringLiteral("DOUBLE PRECISION"), 27}, {QStringLiteral("DATE"), 12}};
    const QString t = somenteTipo(definicao).trimmed().toUpper();
    for (const auto &[nome, codigo] : tipos)
        if (t == nome)
            return codigo;
    return 0;
}

bool existe(qv::db::Transaction &tr, const QString &sql, const QVariantMap &params)
{
    return !qv::db::selectRows(tr, sql, params).isEmpty();
}

enum class ModoColuna { AdicionarOuAlargar, SoAlargar };

void garantirColuna(qv::db::Connection &c, const QString &tabela, const QString &col, const QString &versao,
                    ModoColuna modo)
{
    const QString definicao = definicaoDaColuna(tabela, col, versao);
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const auto atual = qv::db::selectRow(
            tr,
            QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH AS COMPRIMENTO, F.RDB$FIELD_TYPE AS TIPO, "
                           "F.RDB$FIELD_SCALE AS ESCALA, F.RDB$FIELD_PRECISION AS PRECISAO FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :COLUNA"),
            {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("COLUNA"), col}});
        if (!atual) {
            if (modo == ModoColuna::AdicionarOuAlargar)
                qv::db::execute(tr, QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(tabela, col, definicao));
            return;
        }
        const int alvo = comprimento(definicao);
        const int tem = atual->value(QStringLiteral("COMPRIMENTO")).toInt();
        // a whole-number column the source now has as floating point (never the reverse)
        const int tipoAlvo = codigoDoTipo(definicao);
        const int tipo = atual->value(QStringLiteral("TIPO")).toInt();
        const bool inteiro = (tipo == 7 || tipo == 8 || tipo == 16) && atual->value(QStringLiteral("ESCALA")).toInt() == 0;
        const bool paraFracao = inteiro && (tipoAlvo == 10 || tipoAlvo == 27);
        // a NUMERIC the source now has with more digits and the same decimals
        const auto [precisaoAlvo, escalaAlvo] = precisao(definicao);
        const int precisaoAtual = atual->value(QStringLiteral("PRECISAO")).toInt();
        const bool maisDigitos = precisaoAlvo > 0 && precisaoAtual > 0 && precisaoAtual < precisaoAlvo
                                 && -atual->value(QStringLiteral("ESCALA")).toInt() == escalaAlvo;
        if ((alvo > 0 && tem > 0 && tem < alvo) || paraFracao || maisDigitos)
            qv::db::execute(tr, QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(tabela, col, somenteTipo(definicao)));
    });
}

// "CREATE PROCEDURE X" / "CREATE TRIGGER X" of the source, as CREATE OR ALTER.
QString criarOuAlterar(const QString &prefixo, const QString &versao)
{
    QString texto = comandoDaFonte(prefixo, versao);
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+"), QRegularExpression::CaseInsensitiveOption);
    return texto.replace(re, QStringLiteral("CREATE OR ALTER "));
}

void executarSeFaltar(qv::db::Connection &c, const QString &consulta, const QVariantMap &params,
                      const QString &comando)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        if (!existe(tr, consulta, params))
            qv::db::execute(tr, comando);
    });
}

void executar(qv::db::Connection &c, const Acao &a, const QString &versao)
{
    switch (a.tipo) {
    case Acao::Coluna:
        garantirColuna(c, a.nome, a.detalhe, versao, ModoColuna::AdicionarOuAlargar);
        return;
    case Acao::Procedimento:
        c.exec(criarOuAlterar(QStringLiteral("CREATE PROCEDURE ") + a.nome, versao));
        return;
    case Acao::Gatilho:
        c.exec(criarOuAlterar(QStringLiteral("CREATE TRIGGER ") + a.nome, versao));
        return;
    case Acao::Tabela:
        executarSeFaltar(c,
                         QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME "
                                        "AND RDB$VIEW_BLR IS NULL"),
                         {{QStringLiteral("NOME"), a.nome}},
                         comandoDaFonte(QStringLiteral("CREATE TABLE ") + a.nome, versao));
        return;
    case Acao::Sequencia:
        executarSeFaltar(c, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOME"),
                         {{QStringLiteral("NOME"), a.nome}},
                         comandoDaFonte(QStringLiteral("CREATE SEQUENCE ") + a.nome, versao));
        return;
    case Acao::Restricao:
        executarSeFaltar(c,
                         QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :NOME"),
                         {{QStringLiteral("NOME"), a.detalhe}},
                         comandoDaFonte(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2").arg(a.nome, a.detalhe),
                                        versao));
        return;
    case Acao::Indice: {
        // an index of a table the database does not have yet (an installation stamped with a
        // later version than its tables) waits until the table is there
        // a descending index is written "CREATE DESCENDING INDEX <name>"
        const bool descendente = comandosDaVersao(versao).filter(
            QRegularExpression(QStringLiteral("^\\s*CREATE\\s+DESCENDING\\s+INDEX\\s+%1\\b").arg(a.nome),
                               QRegularExpression::CaseInsensitiveOption)).size() > 0;
        const QString comando = comandoDaFonte(
            (descendente ? QStringLiteral("CREATE DESCENDING INDEX ") : QStringLiteral("CREATE INDEX ")) + a.nome, versao);
        static const QRegularExpression on(QStringLiteral("\\bON\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        const QString tabela = on.match(comando).captured(1).toUpper();
        executarSeFaltar(c, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NOME OR NOT EXISTS "
                                           "(SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABELA)"),
                         {{QStringLiteral("NOME"), a.nome}, {QStringLiteral("TABELA"), tabela}}, comando);
        return;
    }
    case Acao::NovoGatilho:
        executarSeFaltar(c, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :NOME"),
                         {{QStringLiteral("NOME"), a.nome}},
                         comandoDaFonte(QStringLiteral("CREATE TRIGGER ") + a.nome, versao));
        return;
    case Acao::CorpoAtual: {
        const QString texto = criarOuAlterar(QStringLiteral("CREATE PROCEDURE ") + a.nome, versao);
        static const QRegularExpression as(QStringLiteral("\\bAS\\b"), QRegularExpression::CaseInsensitiveOption);
        const auto m = as.match(texto);
        const QString corpo = m.hasMatch() ? texto.mid(m.capturedEnd()).simplified() : QString();
        bool igual = false;
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            const auto atual = qv::db::selectRow(
                tr, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE AS FONTE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :NOME"),
                {{QStringLiteral("NOME"), a.nome}});
            igual = atual && atual->value(QStringLiteral("FONTE")).toString().simplified() == corpo;
        });
        if (!igual)
            c.exec(texto);
        return;
    }
    case Acao::TipoDoParametro: {
        const QString texto = criarOuAlterar(QStringLiteral("CREATE PROCEDURE ") + a.nome, versao);
        const QRegularExpression re(QStringLiteral("[(,\\s]%1\\s+([A-Z]+(?:\\s+PRECISION)?)")
                                        .arg(QRegularExpression::escape(a.detalhe)),
                                    QRegularExpression::CaseInsensitiveOption);
        const int alvo = codigoDoTipo(re.match(texto).captured(1));
        int tem = 0;
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            tem = qv::db::selectValue(
                      tr,
                      QStringLiteral("SELECT F.RDB$FIELD_TYPE FROM RDB$PROCEDURE_PARAMETERS P "
                                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                                     "WHERE P.RDB$PROCEDURE_NAME = :NOME AND P.RDB$PARAMETER_NAME = :PARAM"),
                      {{QStringLiteral("NOME"), a.nome}, {QStringLiteral("PARAM"), a.detalhe}})
                      .toInt();
        });
        if (alvo != 0 && tem != 0 && tem != alvo)
            c.exec(texto);
        return;
    }
    case Acao::PadraoZero: {
        const QString semPadrao = QStringLiteral(
            "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C "
            "AND RDB$DEFAULT_SOURCE IS NULL");
        const QVariantMap p{{QStringLiteral("T"), a.nome}, {QStringLiteral("C"), a.detalhe}};
        bool falta = false;
        {
            qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
            falta = existe(tr, semPadrao, p);
            tr.commit();
        }
        if (!falta)
            return;
        c.exec(QStringLiteral("ALTER TABLE %1 ALTER %2 SET DEFAULT 0").arg(a.nome, a.detalhe));
        c.exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(a.nome, a.detalhe));
        return;
    }
    case Acao::ConcederNivel1:
        // the new right for the administrators; a failure here does not stop the step
        try {
            c.exec(QStringLiteral("UPDATE OPERADOR SET %1 = 1 WHERE NIVEL = 1").arg(a.nome));
        } catch (const qv::db::DbError &) {
        }
        return;
    }
}

QString mensagemDeFalha(const QString &versao, const QString &detalhe)
{
    const QString base = QStringLiteral("Não foi possível atualizar o banco de dados para versão ") + versao;
    if (versao == QLatin1String("2.0.10"))
        return base + QStringLiteral(". Houve Falha: ") + detalhe;
    if (versao == QLatin1String("3.0.7"))
        return base + QStringLiteral(". Houve Falha. ERRO: \n\n") + detalhe;
    return base + QStringLiteral(". Houve Falha");
}

} // namespace

const QList<UpgradeChain::Step> &UpgradeChain::steps()
{
    static const QList<Step> list = [] {
        QList<Step> s;
        for (const Passo &p : passos())
            s.append({p.de, p.versao, p.kind});
        return s;
    }();
    return list;
}

QString UpgradeChain::releaseNote(const QString &version)
{
    const QString titulo = QStringLiteral("Sistema Atualizado para versão ") + version;
    if (version == QLatin1String("2.0.5"))
        return titulo + QStringLiteral("\n\nFoi incluso a opção de Impressão de Recibo com em Bobina. "
                                       "Ao imprimir, se pode escolher MODELO BOBINA.");
    if (version == QLatin1String("2.0.6"))
        return titulo + QStringLiteral("\n\nFoi feito correções no sistema de Etiquetas e Relatório de Orçamentos!");
    if (version == QLatin1String("2.0.7"))
        return titulo + QStringLiteral(
                   "\n\n- Correções no uso de Produtos com Peso ( KG ) na tela de Vendas Balcão"
                   "\n- Inclusão da Unidade de Medida Dúzia em Cadastro de Produtos(DZ)"
                   "\n- Ajuste no tamanho de Fonte para impressão de Dados de Pesquisa de Produtos da Tela de "
                   "Consulta para o Campo Descrição poder Caber em 1 linha"
                   "\n- Foram feitas correções para evitar possíveis Bugs em operações no Sistema!");
    if (version == QLatin1String("2.0.12"))
        return titulo + QStringLiteral("\n\nForam feitos ajustes nas Grades de Produtos (tamanhos e cores) "
                                       "das telas de Vendas, Compras, Pedidos e Orçamentos.");
    if (version == QLatin1String("3.0.1"))
        return titulo;
    return titulo + QStringLiteral(" com Sucesso!");
}

UpgradeChain::UpgradeChain(qv::db::Connection &connection, MessageCallback onMessage, MessageCallback onFailure)
    : m_connection(connection), m_onMessage(std::move(onMessage)), m_onFailure(std::move(onFailure))
{
}

UpgradeResult UpgradeChain::run()
{
    UpgradeResult r;
    auto mostrar = [&](const QString &texto) {
        if (m_onMessage)
            m_onMessage(texto);
    };
    auto falhar = [&](const QString &texto, const QString &detalhe = QString()) {
        if (m_onFailure)
            m_onFailure(texto);
        else
            mostrar(texto);
        r.erro = detalhe.isEmpty() || texto.endsWith(detalhe) ? texto : texto + QStringLiteral("\nDETALHE: ") + detalhe;
        return r;
    };

    // 1. the recorded version; without one nothing is recorded and the chain stops
    QString versao;
    QList<int> numero;
    try {
        qv::db::Transaction tr(m_connection, qv::db::TransactionMode::ReadOnly);
        versao = currentVersion(tr);
        tr.commit();
        const auto v = parseVersion(versao);
        if (!v)
            throw SchemaError(QStringLiteral("A versão registrada na tabela VER não é reconhecida: \"%1\".").arg(versao));
        numero = *v;
    } catch (const std::exception &e) {
        return falhar(QStringLiteral("O sistema não está conseguindo identificar a versão atual do Sistema. Falha: ")
                      + textoDoErro(e));
    }
    r.versaoInicial = versao;
    r.versaoFinal = versao;

    // 2. the purchase-order lines of 3.0.0, missing in some databases recorded at 3.0
    if (compareVersions(numero, {3, 0}) >= 0) {
        try {
            for (const char *col : {"IPI_PED", "FRETE_PED", "OUTROS_PED"})
                garantirColuna(m_connection, QStringLiteral("PEDIDOS"), QString::fromLatin1(col),
                               QStringLiteral("3.0.0"), ModoColuna::AdicionarOuAlargar);
        } catch (const std::exception &e) {
            return falhar(QStringLiteral("Não foi possível incluir os campos de IPI, Frete e Outros nos itens "
                                         "de Pedidos. Detalhes: ") + textoDoErro(e));
        }
    }

    // 3. every later step, in order
    for (const Passo &p : passos()) {
        const QList<int> alvo = *parseVersion(p.versao);
        if (compareVersions(alvo, numero) <= 0)
            continue;
        if (compareVersions(alvo, {3, 0, 0}) >= 0)
            r.bancoAtualizado = true;
        if (p.kind == Kind::Ddl) {
            try {
                for (const Acao &a : p.acoes)
                    executar(m_connection, a, p.versao);
            } catch (const std::exception &e) {
                const QString detalhe = textoDoErro(e);
                return falhar(mensagemDeFalha(p.versao, detalhe), detalhe);
            }
            mostrar(QStringLiteral("Banco de dados Atualizado para versão ") + p.versao);
        } else {
            mostrar(releaseNote(p.versao));
        }
        try {
            m_connection.exec(QStringLiteral("UPDATE VER SET VERSAO=:C1"), {{QStringLiteral("C1"), p.versao}});
        } catch (const qv::db::DbError &e) {
            return falhar(QStringLiteral("Falha no momento de registrar a sequência da última atualização da "
                                         "versão no Banco de dados. Detalhes:") + e.message());
        }
        versao = p.versao;
        numero = alvo;
        r.versaoFinal = versao;
        r.passos.append(versao);
    }

    // 4. widths this program needs beyond what older databases have
    try {
        for (const Acao &a : ajustesDeLargura())
            garantirColuna(m_connection, a.nome, a.detalhe, QString(), ModoColuna::SoAlargar);
        for (const Acao &a : ajustesPosteriores())
            executar(m_connection, a, QString());
    } catch (const std::exception &e) {
        return falhar(QStringLiteral("Falha ao ajustar o tamanho dos campos do banco de dados. Detalhes: ")
                      + textoDoErro(e));
    }

    r.ok = true;
    return r;
}

UpgradeResult atualizarBanco(qv::db::Connection &connection, MessageCallback onMessage, MessageCallback onFailure)
{
    return UpgradeChain(connection, std::move(onMessage), std::move(onFailure)).run();
}

} // namespace qv::schema
