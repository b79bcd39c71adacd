#include "qv/datamodule/tdm.h"

#include "qv/config/configini.h"
#include "qv/datahome.h"
#include "qv/db/environment.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/servidordados.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QDebug>
#include <QGuiApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace qv::datamodule {

using qv::db::ClientDataset;

const QString TDM::SQL_VENDASR_TEXTO = QStringLiteral(
    "SELECT V.AUTOCOD_VD,V.GRADE_VD, V.DESCR_GRADE,V.CODPROD_VD,V.COD_VD, "
    "(P.NOME_PROD||' '|| COALESCE(DESCR_GRADE,'')) AS NOMEPROD_VD,P.UND_PROD, V.QT_VD,V.VLR_VD,V.TOTAL_VD, "
    "P.COMISSAO_AV_PROD, P.COMISSAO_AP_PROD,P.COMISSAOAT_AV_PROD, P.COMISSAOAT_AP_PROD, "
    "V.USA_COMPOS,V.CODBARRA_VD FROM VENDAS_DET V LEFT JOIN PRODUTOS P ON P.COD_PROD=V.CODPROD_VD "
    "WHERE COD_VD=-10");
const QString TDM::SQL_MONITORA_VAZIO = QStringLiteral("select * from monit where codusu_mon=-10");

const QString TDM::SQL_RETIRABAIXAPAG = QStringLiteral(
    "update PAGAR set DESC_PAG=:C1,JUROS_PAG=:C2,TOTAL_PAG=:C3, DATAPAG_PAG=:C4,DATA_BAIXA_PAG=:C5 "
    "WHERE LANC_PAG =:N_LANC");
const QString TDM::SQL_RETIRABAIXAREC = QStringLiteral(
    "update RECEBER set DESC_REC=:C1,JUROS_REC=:C2,TOTAL_REC=:C3, DATAPAG_REC=:C4,DATA_BAIXA_REC=:C5,"
    "STATUS_ROT=:C6 WHERE LANC_REC =:N_LANC");
const QString TDM::SQL_ATUAL_SLD_CRED = QStringLiteral("AT_SLDCRED");
const QString TDM::SP_CAIXA = QStringLiteral("CAIXA_INS");
const QString TDM::SP_IDCAIXA = QStringLiteral("SP_GEN_CAIXA_ID");
const QString TDM::STORE_INC_VENDA = QStringLiteral("VENDA_INS");
const QString TDM::STORE_INC_VENDADET = QStringLiteral("VENDA_DET_INS");

QString nomeNivelOperador(int nivel)
{
    switch (nivel) {
    case 1: return QStringLiteral("Administrador Diretor/Presidente");
    case 2: return QStringLiteral("Gerente Geral");
    case 3: return QStringLiteral("Gerente Técnico");
    case 4: return QStringLiteral("Operador/Digitador");
    default: return {};
    }
}

QString descricaoNivelOperador(int nivel)
{
    switch (nivel) {
    case 1:
        return QStringLiteral("Terá acesso a todos os módulos do sistemas com permissões totais, e fornece "
                              "Autorização Temporária para usuários sem Poder de Execução em deteminadas ações");
    case 2:
        return QStringLiteral("Terá acesso a todos os módulos do sistemas com permissões totais, exceto no Cadastro "
                              "de Operadores. Também fornece Autorização Temporária para usuários sem Poder de "
                              "Execução em deteminadas ações");
    case 3:
        return QStringLiteral("Terá acesso aos módulos Principais do sistema, com a mesma limitação do nível 2, mas "
                              "sem acesso a conhecimento administrativo e outras limitações");
    case 4:
        return QStringLiteral("Terá acesso aos módulos de Vendas, compras, pedidos e orçamentos com as mesmas "
                              "limitações do nível 3 acrescido do não acesso à maioria dos cadastros fundamentais!");
    default: return {};
    }
}

TDM::TDM(QObject *parent) : QObject(parent)
{
    montarDatasets();
}

TDM::~TDM() = default;

void TDM::montarDatasets()
{
    struct Chain { ClientDataset *cds; const char *name; QString sql; QString table; };
    const Chain chains[] = {
        {&CDS_LOJA, "CDS_LOJA", QStringLiteral("select * from EMPRESA"), QStringLiteral("EMPRESA")},
        {&CDS_FORNE, "CDS_FORNE", QStringLiteral("select * from FORNECEDOR"), QStringLiteral("FORNECEDOR")},
        {&CDS_PRODUTOS, "CDS_PRODUTOS", QStringLiteral("SELECT * from PRODUTOS ORDER BY cod_prod"), QStringLiteral("PRODUTOS")},
        {&ClientDataSet1, "ClientDataSet1", QStringLiteral("SELECT * from PRODUTOS ORDER BY cod_prod"), QStringLiteral("PRODUTOS")},
        {&CDS_PRODUTOSTF, "CDS_PRODUTOSTF", QStringLiteral("SELECT * from PRODUTOS ORDER BY cod_prod"), QStringLiteral("PRODUTOS")},
        {&CDS_CLASSE, "CDS_CLASSE", QStringLiteral("select * from CLASSE where AUTCOD_CLA>0"), QStringLiteral("CLASSE")},
        {&CDS_SUBCLASSE, "CDS_SUBCLASSE", QStringLiteral("select * from SUBCLASSE where COD_CLA>0"), QStringLiteral("SUBCLASSE")},
        {&CDS_CLIENTE, "CDS_CLIENTE", QStringLiteral("select * from CLIENTES where cod_cli>0"), QStringLiteral("CLIENTES")},
        {&CDS_RECEBER, "CDS_RECEBER", QStringLiteral("select * from RECEBER"), QStringLiteral("RECEBER")},
        {&CDS_PAR_VENDAS, "CDS_PAR_VENDAS", QStringLiteral("select * from RECEBER where CODVENDA_REC=:AUTOCOD_VEN ORDER BY VENC_REC"), QStringLiteral("RECEBER")},
        {&CDS_PAGAR, "CDS_PAGAR", QStringLiteral("select * from PAGAR"), QStringLiteral("PAGAR")},
        {&CDS_FUNCIONARIO, "CDS_FUNCIONARIO", QStringLiteral("select * from FUNCIONARIO"), QStringLiteral("FUNCIONARIO")},
        {&CDS_CAT, "CDS_CAT", QStringLiteral("select * from CATEGORIA_DESP"), QStringLiteral("CATEGORIA_DESP")},
        {&CDS_OPER, "CDS_OPER", QStringLiteral("select * from OPERADOR"), QStringLiteral("OPERADOR")},
        {&CDS_CHEQUE, "CDS_CHEQUE", QStringLiteral("select * from CHEQUES_PRE ORDER BY BANCO"), QStringLiteral("CHEQUES_PRE")},
        {&CDS_CARTAO, "CDS_CARTAO", QStringLiteral("select * from CTL_CARTAO"), QStringLiteral("CTL_CARTAO")},
        {&CDS_CAIXA, "CDS_CAIXA", QStringLiteral(
             "SELECT C.SEQ, C.DT_CAIXA, C.COD_CLI, C.DT_MOV, C.DESCRICAO, C.DOC_ORIG, C.VALOR, C.ESPECIE, C.TIPO, "
             "C.COD_OPER, C.TOTAL_PG, C.CATEGORIA, CT.NOME_CAT FROM CAIXA C LEFT JOIN CATEGORIA_DESP CT "
             "ON C.CATEGORIA=CT.AUTOCOD"), QStringLiteral("CAIXA")},
        {&CDS_ETIQUETAS, "CDS_ETIQUETAS", QStringLiteral("select  * from ETIQUETAS"), QStringLiteral("ETIQUETAS")},
        {&CDS_CONTAEM, "CDS_CONTAEM", QStringLiteral("select * from REG_EMAIL"), QStringLiteral("REG_EMAIL")},
        {&CDS_VENDASMESTRE, "CDS_VENDASMESTRE", QStringLiteral(
             "SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.N_NF_VEN, V.DATA_VEN, V.HORA_VEN, V.CODVENDOR_VEN, V.CODCLI_VEN, "
             "V.FORM_PG_VEN, V.VLR_ENT_VEN, V.IND_DESC_VEN, V.VLR_DES_VEN, V.MEIO_PAGTO_VEN, V.VLR_TOTAL_VEN, "
             "V.T_COMISSAO_VEN, V.TIPO_VEN, V.ID_CAIXA_VEN, V.N_PAR_VEN, V.COD_OPER_VEN, V.END_ENTREGA_VEN, "
             "V.CLIENTE_AVULSO_VEN, V.TOTAL_SERV, V.MODO_VEN, V.STATUS_VEN, V.FINANCEIRA, V.IND_DESC_VEN_SERV, "
             "V.VLR_DESC_VEN_SERV, C.NOME_CLI FROM VENDAS V LEFT JOIN CLIENTES C ON V.CODCLI_VEN=C.COD_CLI "
             "WHERE V.AUTOCOD_VEN=-10"), QStringLiteral("VENDAS")},
        {&CDS_VENDASR, "CDS_VENDASR", SQL_VENDASR_TEXTO, QStringLiteral("VENDAS_DET")},
        {&CDS_MONITORA, "CDS_MONITORA", SQL_MONITORA_VAZIO, QStringLiteral("MONIT")},
        {&CDS_GARANTIA, "CDS_GARANTIA", QStringLiteral("Select * from os_garantia"), QStringLiteral("OS_GARANTIA")},
        {&CDS_PIX, "CDS_PIX", QStringLiteral("select * from PIX_TRANSF"), QStringLiteral("PIX_TRANSF")},
        {&CDS_PESQG, "CDS_PESQG", QString(), QString()},
        {&CDS_APOIO_TWEB, "CDS_APOIO_TWEB", QString(), QString()},
    };
    for (const Chain &c : chains) {
        c.cds->setObjectName(QString::fromLatin1(c.name));
        if (!c.sql.isEmpty())
            c.cds->setCommandText(c.sql);
        if (!c.table.isEmpty())
            c.cds->setUpdateTable(c.table);
    }

    // Lines of the sale in edit: commissions filled by the sale windows, the line number.
    CDS_VENDASR.addCalculatedField(QStringLiteral("Virtual_comi_av"), qv::db::FieldType::Double);
    CDS_VENDASR.addCalculatedField(QStringLiteral("Virtual_comi_ap"), qv::db::FieldType::Double);
    CDS_VENDASR.addCalculatedField(QStringLiteral("possui_composicao"), qv::db::FieldType::Boolean);
    CDS_VENDASR.addCalculatedField(QStringLiteral("ITEM"), qv::db::FieldType::Integer);
    CDS_VENDASR.hooks.onCalcFields = [](ClientDataset &ds) {
        ds.setValue(QStringLiteral("ITEM"), ds.recNo());
    };

    // The button protocol.
    auto afterEdit = [this](ClientDataset &cds, void (TDM::*sig)(int, int)) {
        cds.hooks.afterEdit = [this, sig](ClientDataset &) { emit(this->*sig)(1, 0); };
    };
    afterEdit(CDS_FORNE, &TDM::ativaBtnFornecedor);
    afterEdit(CDS_PESQG, &TDM::ativaBtnFornecedor);
    afterEdit(CDS_APOIO_TWEB, &TDM::ativaBtnFornecedor);
    afterEdit(CDS_PRODUTOS, &TDM::ativaBtnProdutos);
    afterEdit(CDS_PRODUTOSTF, &TDM::ativaBtnProdutos);
    afterEdit(CDS_CLIENTE, &TDM::ativaBtnCliente);
    afterEdit(CDS_CAIXA, &TDM::ativaBtnCliente);
    afterEdit(CDS_FUNCIONARIO, &TDM::ativaBtnFuncionario);
    afterEdit(CDS_OPER, &TDM::ativaBtnOperador);
    afterEdit(CDS_CHEQUE, &TDM::ativaBtnCheque);
    afterEdit(CDS_CLASSE, &TDM::ativaBtnClasse);
    afterEdit(CDS_ETIQUETAS, &TDM::ativaBtnEtiquetas);
    CDS_CAT.hooks.afterEdit = [this](ClientDataset &) { emit ativaBtnCategoria(); };
    CDS_GARANTIA.hooks.afterEdit = [this](ClientDataset &) { emit ativaBotoesGarantia(1); };
    CDS_OPER.hooks.afterOpen = [this](ClientDataset &) { emit operadorRolou(); };
    CDS_OPER.hooks.afterScroll = [this](ClientDataset &) { emit operadorRolou(); };
    CDS_PRODUTOS.hooks.afterScroll = [this](ClientDataset &) { emit fotoProduto(fotoProdutoAtual()); };
}

// Keys of the update tables from the catalogue: applying a dataset's changes identifies
// each record by its table's primary key.
void TDM::configurarChaves()
{
    QHash<QString, QStringList> keys;
    qv::db::Transaction tr(CONEX, qv::db::TransactionMode::ReadOnly);
    const auto rows = qv::db::selectRows(tr, QStringLiteral(
        "SELECT TRIM(RC.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS CAMPO "
        "FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
        "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1, S.RDB$FIELD_POSITION"));
    for (const QVariantMap &r : rows)
        keys[r.value(QStringLiteral("TABELA")).toString()].append(r.value(QStringLiteral("CAMPO")).toString());
    // A table without a primary key (the e-mail account, REG_EMAIL) has its row found by
    // all of its columns (blobs aside), as a provider in its default where-all mode does.
    const auto semChave = qv::db::selectRows(tr, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) AS TABELA, TRIM(RF.RDB$FIELD_NAME) AS CAMPO "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND F.RDB$FIELD_TYPE <> 261 "
        "AND F.RDB$COMPUTED_BLR IS NULL AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS RC "
        "WHERE RC.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') "
        "ORDER BY 1, RF.RDB$FIELD_POSITION"));
    for (const QVariantMap &r : semChave)
        keys[r.value(QStringLiteral("TABELA")).toString()].append(r.value(QStringLiteral("CAMPO")).toString());
    tr.commit();
    ClientDataset *all[] = {&CDS_LOJA, &CDS_FORNE, &CDS_PRODUTOS, &ClientDataSet1, &CDS_PRODUTOSTF, &CDS_CLASSE,
                            &CDS_SUBCLASSE, &CDS_CLIENTE, &CDS_RECEBER, &CDS_PAR_VENDAS, &CDS_PAGAR,
                            &CDS_FUNCIONARIO, &CDS_CAT, &CDS_OPER, &CDS_CHEQUE, &CDS_CARTAO, &CDS_CAIXA,
                            &CDS_ETIQUETAS, &CDS_CONTAEM, &CDS_VENDASMESTRE, &CDS_VENDASR, &CDS_MONITORA,
                            &CDS_GARANTIA, &CDS_PIX};
    for (ClientDataset *cds : all) {
        const auto it = keys.constFind(cds->updateTable().toUpper());
        if (it != keys.constEnd() && cds->keyFields().isEmpty())
            cds->setKeyFields(*it);
    }
}

void TDM::ABRIR_FORMCONFIG()
{
    if (abrirFormConfig) {
        try {
            abrirFormConfig();
        } catch (...) {
        }
    }
}

namespace {

bool g_servidorDados = false;

} // namespace

void TDM::usarServidorDados(bool usar) { g_servidorDados = usar; }

bool TDM::CONEXConnect()
{
    CONEX.close();
    m_lastError.clear();
    qv::config::ConfigIni ini;
    m_location = resolveDatabase(ini, qv::dataHome());
    if (!m_location.resolved()) {
        qv::Messages::warning(m_location.message);
        ABRIR_FORMCONFIG();
        m_lastError = m_location.message;
        return false;
    }

    qv::db::ConnectionParams p;
    p.database = m_location.database;
    p.user = m_location.user;
    p.password = m_location.password;
    // the data home's own file through the data home's server (qv/db/servidordados.h)
    if (m_location.place == DatabasePlace::Local && g_servidorDados)
        qv::db::usarServidorDados(p, qv::dataPath(QStringLiteral("firebird-servidor")), qv::db::embeddedRoot());
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CONEX.open(p);
        if (gui)
            QGuiApplication::restoreOverrideCursor();
        return true;
    } catch (const qv::db::DbError &e) {
        if (gui)
            QGuiApplication::restoreOverrideCursor();
        m_lastError = e.message();
        // A server that does not answer, or whose path holds no database, is the
        // network case of the rules; any other refusal (login, a damaged file) is the
        // database's own error.
        constexpr long kLogin = 335544472L; // isc_login
        if (m_location.place == DatabasePlace::Server && !e.hasGdsCode(kLogin)) {
            qv::Messages::warning(msgServidorInacessivel(serverAddress(ini.lerBanco())));
            ABRIR_FORMCONFIG();
        } else {
            qv::Messages::error(e.message());
        }
        return false;
    }
}

bool TDM::carregar()
{
    if (!CONEXConnect())
        return false;
    return true;
}

void TDM::abrirDatasetsIniciais()
{
    try {
        configurarChaves();
    } catch (const std::exception &) {
    }
    for (ClientDataset *cds : {&CDS_FORNE, &CDS_CLASSE, &CDS_SUBCLASSE, &CDS_CAT}) {
        try {
            cds->open(CONEX);
        } catch (const std::exception &) {
            // a damaged table: the login window's test-open reports it
        }
    }
}

void TDM::conectarTF()
{
    CONEX_TF.close();
    qv::config::ConfigIni ini;
    const auto banco = ini.lerBanco();
    qv::db::ConnectionParams p;
    p.database = ini.caminhoBancoFiscal();
    p.user = banco.UsuarioBd;
    p.password = banco.SenhaBd;
    CONEX_TF.open(p);
}

qv::Decimal TDM::subTotalVenda() const
{
    return CDS_VENDASR.isOpen() ? qv::db::toDecimal(CDS_VENDASR.sum(QStringLiteral("TOTAL_VD"))) : qv::Decimal();
}

double TDM::totalComiVirtualAv() const
{
    return CDS_VENDASR.isOpen() ? CDS_VENDASR.sum(QStringLiteral("Virtual_comi_av")).toDouble() : 0.0;
}

double TDM::totalComiVirtualAp() const
{
    return CDS_VENDASR.isOpen() ? CDS_VENDASR.sum(QStringLiteral("Virtual_comi_ap")).toDouble() : 0.0;
}

qv::Decimal TDM::totalVendasCartao() const
{
    return CDS_CARTAO.isOpen() ? qv::db::toDecimal(CDS_CARTAO.sum(QStringLiteral("VALOR_CCART"))) : qv::Decimal();
}

QVariantMap TDM::executarProcedimento(qv::db::Transaction &tr, const QString &name, const QVariantList &args)
{
    if (!qv::db::isPlainIdentifier(name))
        throw std::invalid_argument("nome de procedimento inválido");
    QStringList marks;
    QVariantMap params;
    for (int i = 0; i < args.size(); ++i) {
        const QString p = QStringLiteral("P%1").arg(i + 1);
        marks << QLatin1Char(':') + p;
        params.insert(p, args.at(i));
    }
    QString sql = QStringLiteral("EXECUTE PROCEDURE ") + name;
    if (!marks.isEmpty())
        sql += QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    qv::db::Query q(tr, sql);
    q.bindAll(params);
    q.execute();
    return q.columnCount() > 0 ? q.row() : QVariantMap();
}

qint64 TDM::novoId(qv::db::Transaction &tr, const QString &keyProcedure)
{
    return executarProcedimento(tr, keyProcedure).value(QStringLiteral("ID")).toLongLong();
}

void TDM::apontarMonitora(int codigoOperador)
{
    m_monitorado = codigoOperador;
    CDS_MONITORA.close();
    CDS_MONITORA.setCommandText(QStringLiteral("SELECT * FROM MONIT WHERE CODUSU_MON=:COD AND DATAOFF_MON IS NULL"));
    CDS_MONITORA.setParam(QStringLiteral("COD"), codigoOperador);
}

void TDM::monitoraVazio()
{
    m_monitorado.reset();
    CDS_MONITORA.close();
    CDS_MONITORA.setCommandText(SQL_MONITORA_VAZIO);
}

void TDM::GravarMonit(const QString &texto, int codOperador)
{
    ActivityWrite w;
    w.openRowOf = m_monitorado;
    w.operatorCode = codOperador;
    w.text = texto;
    w.closeRow = (Tag == 1);
    m_monitPendentes.push_back(w);
    gravarMonitPendentes();
}

bool TDM::gravarMonitPendentes()
{
    // the log never stops the caller's operation; what fails stays for the next write
    while (!m_monitPendentes.empty()) {
        const ActivityWrite &next = m_monitPendentes.front();
        QString motivo;
        try {
            if (!CONEX.isOpen()) {
                motivo = QStringLiteral("sem conexão com o banco de dados");
            } else {
                // the log has an attachment of its own that never waits on a row another
                // workstation holds: the writer's own pauses make the whole wait, bounded
                if (!m_conexMonit.isOpen()) {
                    qv::db::ConnectionParams p = CONEX.params();
                    p.lockTimeoutSeconds = 0;
                    m_conexMonit.open(p);
                }
                appendActivity(m_conexMonit, next, m_tempoMonitMs);
            }
        } catch (const qv::db::DbError &e) {
            motivo = e.message();
        } catch (const std::exception &e) {
            motivo = QString::fromLocal8Bit(e.what());
        }
        if (!motivo.isEmpty()) {
            qWarning().noquote() << QStringLiteral("Registro de atividades: a linha \"%1\" do operador %2 não foi gravada "
                                                   "(%3); ela será gravada com a próxima.")
                                        .arg(next.text)
                                        .arg(next.operatorCode)
                                        .arg(motivo);
            // a log that keeps failing does not grow without end in memory
            if (m_monitPendentes.size() > 1000)
                guardarMonitEmArquivo();
            return false;
        }
        m_monitPendentes.erase(m_monitPendentes.begin());
    }
    return true;
}

QString TDM::arquivoMonitNaoGravado() { return qv::dataPath(QStringLiteral("monit_nao_gravado.txt")); }

void TDM::guardarMonitEmArquivo()
{
    if (m_monitPendentes.empty())
        return;
    QFile f(arquivoMonitNaoGravado());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << QStringLiteral("Registro de atividades: %1 linha(s) perdida(s): %2")
                                    .arg(m_monitPendentes.size())
                                    .arg(f.errorString());
        return;
    }
    QByteArray bytes;
    for (const ActivityWrite &w : m_monitPendentes)
        bytes += (w.today.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(';') + QString::number(w.operatorCode)
                  + QLatin1Char(';') + activityLine(w.now, w.text))
                     .toUtf8();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        qWarning().noquote() << QStringLiteral("Registro de atividades: %1 linha(s) perdida(s): %2")
                                    .arg(m_monitPendentes.size())
                                    .arg(f.errorString());
        return;
    }
    m_monitPendentes.clear();
}

QString TDM::fotoProdutoAtual() const
{
    if (!CDS_PRODUTOS.isOpen() || CDS_PRODUTOS.isEmpty() || !CDS_PRODUTOS.hasField(QStringLiteral("FOTO_PROD")))
        return {};
    const QString foto = CDS_PRODUTOS.value(QStringLiteral("FOTO_PROD")).toString();
    if (foto.trimmed().isEmpty())
        return {};
    const QString path = PrefixoServidor.trimmed() + AcertoCaminhoFoto(foto, PrefixoServidor);
    return QFileInfo(path).isFile() ? path : QString();
}

void TDM::soltarBanco()
{
    m_conexMonit.close();
    CONEX_TF.close();
    CONEX.close();
}

void TDM::liberarConexao()
{
    // lines the database never took go to a file of the data home, not into oblivion
    guardarMonitEmArquivo();
    m_conexMonit.close();
    CONEX_TF.close();
    CONEX.close();
    Tag = 1;
}

} // namespace qv::datamodule
