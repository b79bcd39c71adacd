#include "qv/maintenance/backup/backup.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/startup/safetycopy.h"
#include "qv/zip/zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qv::maintenance::backup {

namespace {

// A file of `pasta` whose name matches `nome` ignoring case, or `nome` itself in `pasta`.
QString semCaixa(const QString &pasta, const QString &nome)
{
    const QDir d(pasta);
    for (const QString &e : d.entryList(QDir::Files | QDir::Hidden))
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return d.filePath(nome);
}

QString pastaFotos(const QString &home)
{
    const QDir h(home);
    QString dados = QStringLiteral("DADOS");
    for (const QString &e : h.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (e.compare(dados, Qt::CaseInsensitive) == 0)
            dados = e;
    const QDir d(h.filePath(dados));
    for (const QString &e : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (e.compare(QLatin1String("imagem"), Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return d.filePath(QStringLiteral("imagem"));
}

bool imagem(const QString &nome)
{
    static const QStringList ext = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("bmp"), QStringLiteral("gif")};
    return ext.contains(QFileInfo(nome).suffix().toLower());
}

void avisar(const Andamento &a, const QString &etapa)
{
    if (a)
        a(etapa);
}

QProcessEnvironment ambienteBanco(const QString &usuario, const QString &senha)
{
    // user and password travel in the environment, never on the command line
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), usuario.isEmpty() ? QStringLiteral("SYSDBA") : usuario);
    env.insert(QStringLiteral("ISC_PASSWORD"), senha);
    return env;
}

} // namespace

QString statusBackup(const QDateTime &quando)
{
    return quando.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" ÀS ") + quando.toString(QStringLiteral("HH:mm:ss"));
}

// ---------------------------------------------------------------------------------------------
// backup

ResultadoBackup fazerBackup(const ContextoBackup &ctx, bool imagens)
{
    ResultadoBackup r;
    struct Destino { qint64 cod; QString caminho; };
    std::vector<Destino> destinos;
    {
        qv::db::Transaction tr(ctx.conexao, qv::db::TransactionMode::ReadOnly);
        for (const QVariantMap &l : qv::db::selectRows(tr, QStringLiteral("SELECT COD_BKP, CAMINHO FROM BKP ORDER BY COD_BKP")))
            destinos.push_back({l.value(QStringLiteral("COD_BKP")).toLongLong(), l.value(QStringLiteral("CAMINHO")).toString()});
    }
    if (destinos.empty())
        return r;

    // the database: a consistent copy, never the live file
    const QString zipBanco = semCaixa(ctx.home, kArquivoBanco);
    {
        avisar(ctx.andamento, QStringLiteral("Copiando o banco de dados..."));
        QTemporaryDir tmp(QDir(ctx.home).filePath(QStringLiteral(".backup-XXXXXX")));
        const QString copia = tmp.filePath(kEntradaBanco);
        QString erro;
        const bool copiou = tmp.isValid()
                            && qv::startup::copiarBanco(ctx.banco, ctx.usuario, ctx.senha, copia, &erro, -1,
                                                        [&](qint64) {
                                                            avisar(ctx.andamento, QStringLiteral("Copiando o banco de dados..."));
                                                            return true;
                                                        });
        if (copiou) {
            avisar(ctx.andamento, QStringLiteral("Compactando o banco de dados..."));
            erro = qv::zip::adicionar(zipBanco, {{kEntradaBanco, copia}});
        }
        if (!copiou || !erro.isEmpty()) {
            r.situacao = ResultadoBackup::FalhaBanco;
            r.erro = erro.isEmpty() ? QStringLiteral("a cópia não pôde ser feita") : erro;
            return r;
        }
    }
    // the photos: added to (or replacing entries of) the photo archive, which keeps the
    // pictures of earlier runs; no photo and no archive yet: nothing to send
    const QString zipFotos = semCaixa(ctx.home, kArquivoFotos);
    QString erroFotos;
    if (imagens) {
        avisar(ctx.andamento, QStringLiteral("Compactando as fotos dos produtos..."));
        qv::zip::Entradas fotos;
        const QDir pasta(pastaFotos(ctx.home));
        for (const QString &f : pasta.entryList(QDir::Files))
            fotos.push_back({f, pasta.filePath(f)});
        if (!fotos.empty())
            erroFotos = qv::zip::adicionar(zipFotos, fotos);
        imagens = !erroFotos.isEmpty() || QFileInfo(zipFotos).isFile();
    }

    bool algum = false;
    for (const Destino &d : destinos) {
        avisar(ctx.andamento, QStringLiteral("Copiando para %1...").arg(d.caminho));
        bool ok = QFileInfo(d.caminho).isDir();
        if (ok)
            ok = qv::zip::copiarVerificado(zipBanco, QDir(d.caminho).filePath(kArquivoBanco)).isEmpty();
        if (ok && imagens)
            ok = erroFotos.isEmpty() && qv::zip::copiarVerificado(zipFotos, QDir(d.caminho).filePath(kCopiaFotos)).isEmpty();
        const QString status = ok ? statusBackup(ctx.agora()) : QStringLiteral("Falhou");
        if (ok)
            algum = true;
        else
            r.falhos << d.caminho;
        qv::db::runInTransaction(ctx.conexao, [&](qv::db::Transaction &tr) {
            qv::db::execute(tr, QStringLiteral("UPDATE BKP SET STATUS = :S WHERE COD_BKP = :C"),
                            {{QStringLiteral("S"), status}, {QStringLiteral("C"), d.cod}});
        });
    }
    QFile::remove(semCaixa(ctx.home, QStringLiteral("Backuploja.zip")));
    r.situacao = algum ? ResultadoBackup::Completo : ResultadoBackup::NenhumDestino;
    return r;
}

// ---------------------------------------------------------------------------------------------
// processes

Iniciador &iniciador()
{
    static Iniciador i;
    return i;
}

QString programaGbak()
{
    const QString env = qEnvironmentVariable("QV_GBAK");
    if (!env.isEmpty())
        return env;
    const QString achado = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    return achado.isEmpty() ? QStringLiteral("/usr/bin/gbak") : achado;
}

QString programaGfix()
{
    const QString env = qEnvironmentVariable("QV_GFIX");
    if (!env.isEmpty())
        return env;
    const QString achado = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    return achado.isEmpty() ? QStringLiteral("/usr/bin/gfix") : achado;
}

Execucao executar(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &ambiente,
                  const Andamento &andamento)
{
    if (iniciador())
        return iniciador()(programa, argumentos, ambiente, andamento);
    Execucao e;
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000))
        return e;
    e.iniciou = true;
    while (!p.waitForFinished(100))
        if (andamento)
            andamento(QString());
    e.saida = QString::fromLocal8Bit(p.readAll()).trimmed();
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return e;
}

// ---------------------------------------------------------------------------------------------
// restore and maintenance

int outrasConexoes(qv::db::Connection &conexao)
{
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr,
                               QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                              "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0 AND "
                                              "MON$REMOTE_PID IS DISTINCT FROM :PID"),
                               {{QStringLiteral("PID"), QCoreApplication::applicationPid()}})
        .toInt();
}

namespace {

// The live file of the database when it lies on this machine: opened by the embedded
// engine (no prefix) or by a server of this machine ("host/port:" as prefix, the tools
// then go through that server). Empty for a database on another machine.
struct ArquivoDoBanco
{
    QString arquivo;
    QString prefixo;
    bool servidor() const { return !prefixo.isEmpty(); }
    QString conexao(const QString &f) const { return prefixo + f; }
};

ArquivoDoBanco arquivoLocal(qv::datamodule::TDM &dm)
{
    const auto &loc = dm.localizacao();
    if (loc.place == qv::datamodule::DatabasePlace::Local)
        return {QFileInfo(loc.database).absoluteFilePath(), {}};
    if (loc.place != qv::datamodule::DatabasePlace::Server)
        return {};
    // "host:/path" or "host/port:/path"
    const qsizetype doisPontos = loc.database.indexOf(QLatin1Char(':'));
    if (doisPontos <= 0)
        return {};
    const QString endereco = loc.database.left(doisPontos);
    const QString host = endereco.section(QLatin1Char('/'), 0, 0);
    const QString caminho = loc.database.mid(doisPontos + 1);
    const bool aqui = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                      || host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1")
                      || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    if (!aqui || !QFileInfo(caminho).isFile())
        return {};
    return {QFileInfo(caminho).absoluteFilePath(), endereco + QLatin1Char(':')};
}

// Checks that the file opens as a database of the program.
QString abreComoBanco(qv::datamodule::TDM &dm, const QString &arquivo)
{
    try {
        qv::db::ConnectionParams p;
        p.database = arquivoLocal(dm).conexao(arquivo);
        p.user = dm.localizacao().user.isEmpty() ? QStringLiteral("SYSDBA") : dm.localizacao().user;
        p.password = dm.localizacao().password;
        qv::db::Connection c(p);
        qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
        if (qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 VERSAO FROM VER")).toString().isEmpty())
            return QStringLiteral("o arquivo não tem a versão do banco");
        return {};
    } catch (const std::exception &e) {
        const auto *db = dynamic_cast<const qv::db::DbError *>(&e);
        return db ? db->message() : QString::fromUtf8(e.what());
    }
}

// Puts `novo` in the place of `vivo`, keeping `vivo` as `antigo` (an older `antigo` goes
// only once the swap is done). On failure everything is as it was and false comes back.
bool trocarArquivos(const QString &vivo, const QString &novo, const QString &antigo, QString *erro)
{
    const QString reserva = antigo + QStringLiteral(".anterior");
    QFile::remove(reserva);
    const bool tinhaAntigo = QFileInfo::exists(antigo);
    if (tinhaAntigo && !qv::zip::renomear(antigo, reserva)) {
        *erro = QStringLiteral("%1 não pôde ser renomeado").arg(antigo);
        return false;
    }
    if (!qv::zip::renomear(vivo, antigo)) {
        if (tinhaAntigo)
            qv::zip::renomear(reserva, antigo);
        *erro = QStringLiteral("%1 não pôde ser renomeado").arg(vivo);
        return false;
    }
    if (!qv::zip::renomear(novo, vivo)) {
        qv::zip::renomear(antigo, vivo);
        if (tinhaAntigo)
            qv::zip::renomear(reserva, antigo);
        *erro = QStringLiteral("%1 não pôde tomar o lugar de %2").arg(novo, vivo);
        return false;
    }
    QFile::remove(reserva);
    return true;
}

// Connects CONEX again; true when connected.
bool reconectar(qv::datamodule::TDM &dm)
{
    return dm.CONEX.isOpen() || dm.CONEXConnect();
}

Resultado falhou(const QString &mensagem, const QString &detalhe)
{
    return {false, mensagem, detalhe};
}

} // namespace

Resultado restaurar(qv::datamodule::TDM &dm, const QString &arquivoZip, const QString &home, const Andamento &andamento)
{
    QString erro;
    const QStringList entradas = qv::zip::listar(arquivoZip, &erro);
    if (!erro.isEmpty())
        return falhou(kMsgZipProblema, erro);
    if (entradas.isEmpty())
        return falhou(kMsgZipVazio, {});
    for (const QString &e : entradas)
        if (!qv::zip::nomeSeguro(e))
            return falhou(kMsgNaoEBackup, QStringLiteral("nome não aceito: %1").arg(e));
    const bool banco = entradas.contains(kEntradaBanco, Qt::CaseInsensitive);
    if (!banco) {
        for (const QString &e : entradas)
            if (!imagem(e))
                return falhou(kMsgNaoEBackup, QStringLiteral("%1 não é uma foto").arg(e));
        // the photos: into DADOS/imagem, the database and the connection left alone
        const QString pasta = pastaFotos(home);
        if (!QDir().mkpath(pasta))
            return falhou(kMsgErroDll, QStringLiteral("a pasta %1 não pôde ser criada").arg(pasta));
        for (const QString &e : entradas) {
            avisar(andamento, e);
            const QString f = qv::zip::extrair(arquivoZip, e, QDir(pasta).filePath(e));
            if (!f.isEmpty())
                return falhou(kMsgZipProblema, f);
        }
        return {true, kMsgRestaurado, {}};
    }

    const ArquivoDoBanco local = arquivoLocal(dm);
    const QString vivo = local.arquivo;
    if (vivo.isEmpty())
        return falhou(kMsgManutencaoFalha, QStringLiteral("o banco de dados não está neste computador"));
    const QString entrada = entradas.filter(QRegularExpression(QStringLiteral("^CONTROLE\\.FDB$"),
                                                                QRegularExpression::CaseInsensitiveOption))
                                .value(0);
    const QString pasta = QFileInfo(vivo).absolutePath();
    const QString novo = QDir(pasta).filePath(QStringLiteral("CONTROLE_RESTAURADO.FDB"));
    const QString antigo = QDir(pasta).filePath(QStringLiteral("CONTROLE_ANTIGO.FDB"));
    avisar(andamento, QStringLiteral("Descompactando o banco de dados..."));
    QFile::remove(novo);
    if (const QString f = qv::zip::extrair(arquivoZip, entrada, novo); !f.isEmpty())
        return falhou(kMsgZipProblema, f);
    if (const QString f = abreComoBanco(dm, novo); !f.isEmpty()) {
        QFile::remove(novo);
        return falhou(kMsgZipProblema, f);
    }
    try {
        if (dm.CONEX.isOpen() && outrasConexoes(dm.CONEX) > 0) {
            QFile::remove(novo);
            return falhou(kMsgEmUso, {});
        }
    } catch (const qv::db::DbError &e) {
        QFile::remove(novo);
        return falhou(kMsgErroDll, e.message());
    }
    dm.soltarBanco();
    // a server lets the file go only while the database is shut down
    const QProcessEnvironment env = ambienteBanco(dm.localizacao().user, dm.localizacao().password);
    const auto gfix = [&](const QStringList &args, const QString &arquivo) {
        return executar(programaGfix(), args + QStringList{local.conexao(arquivo)}, env, andamento);
    };
    if (local.servidor()) {
        const Execucao e = gfix({QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"),
                                 QStringLiteral("0")}, vivo);
        if (!e.iniciou || e.codigo != 0) {
            QFile::remove(novo);
            gfix({QStringLiteral("-online"), QStringLiteral("normal")}, vivo);
            reconectar(dm);
            return falhou(kMsgEmUso, e.saida);
        }
    }
    QString motivo;
    if (!trocarArquivos(vivo, novo, antigo, &motivo)) {
        QFile::remove(novo);
        if (local.servidor())
            gfix({QStringLiteral("-online"), QStringLiteral("normal")}, vivo);
        reconectar(dm);
        return falhou(kMsgErroDll, motivo);
    }
    if (local.servidor())
        gfix({QStringLiteral("-online"), QStringLiteral("normal")}, antigo);
    if (!reconectar(dm)) {
        // the restored file does not serve: the old one goes back
        const QString recusado = QDir(pasta).filePath(QStringLiteral("CONTROLE_RECUSADO.FDB"));
        QFile::remove(recusado);
        qv::zip::renomear(vivo, recusado);
        qv::zip::renomear(antigo, vivo);
        reconectar(dm);
        return falhou(kMsgErroDll, dm.ultimoErro());
    }
    dm.CDS_PRODUTOS.close();
    return {true, kMsgRestaurado, {}};
}

Resultado manutencao(qv::datamodule::TDM &dm, const Andamento &andamento)
{
    const ArquivoDoBanco local = arquivoLocal(dm);
    const QString vivo = local.arquivo;
    if (vivo.isEmpty())
        return falhou(kMsgManutencaoFalha, QStringLiteral("o banco de dados não está neste computador"));
    try {
        if (dm.CONEX.isOpen() && outrasConexoes(dm.CONEX) > 0)
            return falhou(kMsgManutencaoFalha, QStringLiteral("outras conexões abertas"));
    } catch (const qv::db::DbError &e) {
        return falhou(kMsgManutencaoFalha, e.message());
    }
    const QDir pasta(QFileInfo(vivo).absolutePath());
    const QString old = pasta.filePath(QStringLiteral("CONTROLE_OLD.FDB"));
    const QString bk = pasta.filePath(QStringLiteral("CONTROLE_BK.FDB"));
    const QString fbk = pasta.filePath(QStringLiteral("CONTROLE.FBK"));
    const QProcessEnvironment env = ambienteBanco(dm.localizacao().user, dm.localizacao().password);
    dm.soltarBanco();

    // the tools open the files as the program does: directly, or through this machine's server
    const auto gfix = [&](const QStringList &args) {
        QStringList a = args;
        a.last() = local.conexao(a.last());
        return executar(programaGfix(), a, env, andamento);
    };
    const QStringList servico =
        local.servidor() ? QStringList{QStringLiteral("-se"), local.prefixo + QStringLiteral("service_mgr")} : QStringList{};
    const auto limpar = [&] {
        QFile::remove(bk);
        QFile::remove(fbk);
    };
    // anything that fails before the swap: the live file online again, connected
    const auto desistir = [&](const QString &detalhe) {
        limpar();
        gfix({QStringLiteral("-online"), QStringLiteral("normal"), vivo});
        reconectar(dm);
        return falhou(kMsgManutencaoFalha, detalhe);
    };
    if (QFileInfo::exists(vivo)) {
        QFile::remove(old);
        limpar();
    }
    // no other station may attach while the file is rebuilt and swapped
    const Execucao fechar = gfix({QStringLiteral("-shut"), QStringLiteral("single"), QStringLiteral("-force"),
                                  QStringLiteral("0"), vivo});
    if (!fechar.iniciou || fechar.codigo != 0)
        return desistir(fechar.iniciou ? fechar.saida : QStringLiteral("gfix não pôde ser iniciado"));
    avisar(andamento, QStringLiteral("Fazendo o backup do banco de dados..."));
    const Execucao b = executar(programaGbak(), QStringList{QStringLiteral("-b")} + servico + QStringList{vivo, fbk},
                               env, andamento);
    if (!b.iniciou || b.codigo != 0)
        return desistir(b.iniciou ? b.saida : QStringLiteral("gbak não pôde ser iniciado"));
    avisar(andamento, QStringLiteral("Restaurando o banco de dados..."));
    const Execucao r = executar(programaGbak(), QStringList{QStringLiteral("-c")} + servico + QStringList{fbk, bk},
                               env, andamento);
    if (!r.iniciou || r.codigo != 0 || !QFileInfo(bk).isFile())
        return desistir(r.iniciou ? r.saida : QStringLiteral("gbak não pôde ser iniciado"));
    if (!qv::zip::renomear(vivo, old))
        return desistir(QStringLiteral("%1 não pôde ser renomeado").arg(vivo));
    if (!qv::zip::renomear(bk, vivo)) {
        qv::zip::renomear(old, vivo);
        return desistir(QStringLiteral("%1 não pôde tomar o lugar de %2").arg(bk, vivo));
    }
    // the old file stays beside it as it was, open to anyone who needs it
    gfix({QStringLiteral("-online"), QStringLiteral("normal"), old});
    if (!reconectar(dm))
        return falhou(kMsgManutencaoFalha, dm.ultimoErro());
    if (QFileInfo::exists(vivo))
        limpar();
    return {true, kMsgManutencaoOk, {}};
}

} // namespace qv::maintenance::backup
