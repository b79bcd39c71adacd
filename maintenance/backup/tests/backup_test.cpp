// Zip backups, restores and the maintenance cycle on real files and a real database.
#include "qv/config/configini.h"
#include "qv/datamodule/testing.h"
#include "qv/schema/schema.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maintenance/backup/backup.h"
#include "qv/maintenance/backup/registro.h"
#include "qv/maintenance/backup/tform_bacrest.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/operators/operatorsession.h"
#include "qv/messages.h"
#include "qv/zip/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <thread>

using namespace qv::maintenance::backup;

namespace {

qint64 contar(qv::db::Connection &c, const QString &sql)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    return qv::db::selectValue(tr, sql).toLongLong();
}

QStringList status(qv::db::Connection &c)
{
    return qv::db::rowsAsText(c, "SELECT STATUS FROM BKP ORDER BY COD_BKP");
}

void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

// An archive made by hand (names the program never writes).
void zipManual(const QString &arquivo, const std::vector<std::pair<QByteArray, QByteArray>> &entradas)
{
    int e = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_TRUE(z);
    for (const auto &[nome, dados] : entradas) {
        auto *copia = new QByteArray(dados);
        zip_source_t *s = zip_source_buffer(z, copia->constData(), zip_uint64_t(copia->size()), 0);
        zip_file_add(z, nome.constData(), s, ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The shop: a data module on a fresh database, the test database's own attachment let go
// so that only the program's connection holds the file.
struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &con() { return t.dm.CONEX; }
    Loja() { t.db.connection().close(); }
    QString arquivo() const { return t.dm.localizacao().database; }
    QString pasta() const { return QFileInfo(arquivo()).absolutePath(); }
    void destino(const QString &caminho) { con().exec("INSERT INTO BKP (CAMINHO) VALUES (:C)", {{"C", caminho}}); }
};

} // namespace

TEST(ZipBackup, DestinationsDatedOnlyWhenTheirCopiesArrivedWhole)
{
    Loja l;
    QTemporaryDir destinos;
    const QString a = destinos.filePath("a"), b = destinos.filePath("pen_drive_ausente"), c = destinos.filePath("c");
    QDir().mkpath(a);
    QDir().mkpath(c);
    l.destino(a);
    l.destino(b);
    l.destino(c);
    escrever(QDir(l.t.home.path()).filePath("Backuploja.zip"), "velho");
    TForm_bacrest w(l.t.dm, TForm_bacrest::Papel::Backup);
    w.home = l.t.home.path();
    w.agora = [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7)); };
    w.show();
    EXPECT_EQ(w.height(), 478);
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/backup.png"));
    {
        qv::ScriptedMessages m;
        w.BitBtn1Click();
        EXPECT_EQ(m.last(), "Backup Completo. Muito Bem, é muito importante freqüentemente está efetuando esse "
                            "procedimento.!");
    }
    EXPECT_EQ(status(l.con()), QStringList({"01/03/24 ÀS 09:05:07", "Falhou", "01/03/24 ÀS 09:05:07"}));
    EXPECT_EQ(w.Memo1->toPlainText(), b);
    EXPECT_EQ(qv::zip::listar(QDir(a).filePath("BackupQuorv.zip")), QStringList({"CONTROLE.FDB"}));
    EXPECT_TRUE(QFileInfo(QDir(c).filePath("BackupQuorv.zip")).isFile());
    EXPECT_FALSE(QFile::exists(QDir(l.t.home.path()).filePath("Backuploja.zip")));

    // a copy that stops halfway at "c": c keeps its previous archive and reads "Falhou"
    QFile::remove(QDir(a).filePath("BackupQuorv.zip"));
    const QByteArray antes = [&] { QFile f(QDir(c).filePath("BackupQuorv.zip")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('NOVA')");
    {
        qv::zip::OperacoesArquivo ops;
        ops.escrita = [&](const QString &destino, qint64, qint64) { return !destino.startsWith(c); };
        qv::zip::GuardaOperacoes g(ops);
        w.agora = [] { return QDateTime(QDate(2024, 3, 2), QTime(10, 0, 0)); };
        qv::ScriptedMessages m;
        w.BitBtn1Click();
    }
    EXPECT_EQ(status(l.con()), QStringList({"02/03/24 ÀS 10:00:00", "Falhou", "Falhou"}));
    QFile f(QDir(c).filePath("BackupQuorv.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);

    // every destination missing (or a folder where the archive should go): the error box
    QDir(a).removeRecursively();
    QDir(c).removeRecursively();
    QDir().mkpath(QDir(c).filePath("BackupQuorv.zip"));
    qv::ScriptedMessages m;
    w.BitBtn1Click();
    EXPECT_EQ(m.last(), "Não houve se quer um caminho disponível no momento para efetuar o Backup. A operação de Backup "
                        "Não foi Realizada");
    EXPECT_EQ(m.shown().back().icon, qv::MsgIcon::Error);
    EXPECT_EQ(status(l.con()), QStringList({"Falhou", "Falhou", "Falhou"}));
}

TEST(ZipBackup, ListOfDestinationsAndNoDestination)
{
    Loja l;
    TForm_bacrest w(l.t.dm, TForm_bacrest::Papel::Backup);
    w.home = l.t.home.path();
    qv::ScriptedMessages m(true);
    w.BitBtn1Click();
    EXPECT_EQ(m.last(), "Não existe ainda caminhos/diretórios definidos para efetuar o Backup!");
    w.Button2Click();
    EXPECT_FALSE(w.Button1->isEnabled());
    w.Edit1->setText("/caminho/que/nao/existe");
    EXPECT_FALSE(w.Button3Click());
    EXPECT_EQ(m.last(), "O caminho informado não existe ou não está disponível no momento!");
    EXPECT_EQ(w.Edit1->text(), "/caminho/que/nao/existe");
    QTemporaryDir d;
    w.Edit1->setText(d.path());
    EXPECT_TRUE(w.Button3Click());
    EXPECT_TRUE(w.Panel3->isHidden());
    EXPECT_TRUE(w.Button1->isEnabled());
    EXPECT_EQ(qv::db::rowsAsText(l.con(), "SELECT CAMINHO FROM BKP"), QStringList({d.path()}));
    EXPECT_TRUE(w.Button1Click());
    EXPECT_EQ(m.shown().back().title, "Exclusão de Caminho - Backup");
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM BKP"), 0);
}

// While another connection writes, the archived database is a consistent copy.
TEST(ZipBackup, ConsistentCopyWhileAnotherConnectionWrites)
{
    Loja l;
    QTemporaryDir destino;
    l.destino(destino.path());
    std::atomic<bool> parar{false};
    std::atomic<int> escritas{0};
    std::thread escritor([&] {
        qv::db::Connection outra = l.t.db.openConnection();
        while (!parar) {
            outra.exec("INSERT INTO CIDADES (CIDADE) VALUES ('CIDADE')");
            ++escritas;
        }
    });
    ContextoBackup ctx{l.con(), l.arquivo(), "SYSDBA", "", l.t.home.path()};
    const ResultadoBackup r = fazerBackup(ctx, false);
    parar = true;
    escritor.join();
    ASSERT_EQ(r.situacao, ResultadoBackup::Completo) << r.erro.toStdString();
    EXPECT_GT(escritas.load(), 0);
    QTemporaryDir x;
    ASSERT_EQ(qv::zip::extrair(QDir(destino.path()).filePath("BackupQuorv.zip"), "CONTROLE.FDB", x.filePath("C.FDB")), "");
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", "SYSDBA");
    gfix.setProcessEnvironment(env);
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(programaGfix(), {"-v", "-full", x.filePath("C.FDB")});
    ASSERT_TRUE(gfix.waitForFinished(60000));
    EXPECT_EQ(gfix.exitCode(), 0) << gfix.readAll().toStdString();
}

TEST(ZipRestore, DatabaseAndPhotosRoundTrips)
{
    Loja l;
    QTemporaryDir destino;
    const QString home = l.t.home.path();
    QDir().mkpath(QDir(home).filePath("DADOS/imagem"));
    escrever(QDir(home).filePath("DADOS/imagem/7.JPG"), "foto sete");
    l.destino(destino.path());
    ContextoBackup ctx{l.con(), l.arquivo(), "SYSDBA", "", home};
    ASSERT_EQ(fazerBackup(ctx, true).situacao, ResultadoBackup::Completo);
    EXPECT_EQ(qv::zip::listar(QDir(destino.path()).filePath("BackupQuorv_img.zip")), QStringList({"7.JPG"}));

    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('DEPOIS DO BACKUP')");
    const qint64 tamanhoAntes = QFileInfo(l.arquivo()).size();
    TForm_bacrest w(l.t.dm, TForm_bacrest::Papel::Restauracao);
    w.home = home;
    w.show();
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/restauracao.png"));
    w.mostrarPasta(destino.path());
    ASSERT_EQ(w.Files_rest->count(), 2);
    {
        qv::ScriptedMessages m;
        w.BitBtn3Click();
        EXPECT_EQ(m.last(), " Você não informou um arquivo de backup! Selecione um disponível na Lista de ARQUIVOS DE "
                            "BACKUP ENCONTRADOS.");
        w.Files_rest->setCurrentRow(w.Files_rest->row(w.Files_rest->findItems("BackupQuorv.zip", Qt::MatchExactly)[0]));
        emit w.Files_rest->itemClicked(w.Files_rest->currentItem());
        EXPECT_EQ(w.EDIT_CAMINHO->text(), QDir(destino.path()).filePath("BackupQuorv.zip"));
        w.BitBtn3Click();
        EXPECT_EQ(m.last(), kMsgRestaurado);
    }
    ASSERT_TRUE(l.con().isOpen());
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'DEPOIS DO BACKUP'"), 0);
    const QString antigo = QDir(l.pasta()).filePath("CONTROLE_ANTIGO.FDB");
    EXPECT_EQ(QFileInfo(antigo).size(), tamanhoAntes);

    // a second restore keeps only the file of just before it as the old one
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('SEGUNDA')");
    const QDateTime marcaAntiga = QFileInfo(antigo).lastModified();
    EXPECT_TRUE(restaurar(l.t.dm, QDir(destino.path()).filePath("BackupQuorv.zip"), home).ok);
    EXPECT_NE(QFileInfo(antigo).lastModified(), marcaAntiga);
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'SEGUNDA'"), 0);

    // the photos go to DADOS/imagem and leave the database and the connection alone
    QFile::remove(QDir(home).filePath("DADOS/imagem/7.JPG"));
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('FICA')");
    const Resultado r = restaurar(l.t.dm, QDir(destino.path()).filePath("BackupQuorv_img.zip"), home);
    EXPECT_TRUE(r.ok) << r.detalhe.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(home).filePath("DADOS/imagem/7.JPG")));
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'FICA'"), 1);

    // a database archive kept under an "_img" folder is still the database
    const QString pastaImg = QDir(destino.path()).filePath("copia_img");
    QDir().mkpath(pastaImg);
    QFile::copy(QDir(destino.path()).filePath("BackupQuorv.zip"), QDir(pastaImg).filePath("BackupQuorv.zip"));
    EXPECT_TRUE(restaurar(l.t.dm, QDir(pastaImg).filePath("BackupQuorv.zip"), home).ok);
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'FICA'"), 0);
}

TEST(ZipRestore, RefusedArchivesLeaveTheDatabaseConnected)
{
    Loja l;
    QTemporaryDir d;
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('MARCA')");
    const QByteArray fdb = [&] { QFile f(l.arquivo()); f.open(QIODevice::ReadOnly); return f.read(4096); }();
    struct Caso { const char *nome; std::vector<std::pair<QByteArray, QByteArray>> entradas; QString msg; };
    const Caso casos[] = {
        {"fora.zip", {{"../x", "a"}, {"CONTROLE.FDB", "b"}}, kMsgNaoEBackup},
        {"absoluto.zip", {{"/tmp/CONTROLE.FDB", "b"}}, kMsgNaoEBackup},
        {"danificado.zip", {{"CONTROLE.FDB", "isto não é um banco"}}, kMsgZipProblema},
        {"outros.zip", {{"planilha.xls", "x"}, {"foto.jpg", "y"}}, kMsgNaoEBackup},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        zipManual(d.filePath(c.nome), c.entradas);
        const Resultado r = restaurar(l.t.dm, d.filePath(c.nome), l.t.home.path());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, c.msg) << r.detalhe.toStdString();
        ASSERT_TRUE(l.con().isOpen());
        EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'MARCA'"), 1);
    }
    EXPECT_FALSE(QFile::exists("/tmp/CONTROLE.FDB.qvtest"));
    escrever(d.filePath("lixo.zip"), "não é zip");
    EXPECT_EQ(restaurar(l.t.dm, d.filePath("lixo.zip"), l.t.home.path()).mensagem, kMsgZipProblema);

    // another station holding the database: refused, nothing moved
    QTemporaryDir destino;
    l.destino(destino.path());
    ContextoBackup ctx{l.con(), l.arquivo(), "SYSDBA", "", l.t.home.path()};
    ASSERT_EQ(fazerBackup(ctx, false).situacao, ResultadoBackup::Completo);
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", "SYSDBA");
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {l.arquivo()});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("SELECT COUNT(*) FROM RDB$DATABASE;\n");
    isql.waitForReadyRead(10000);
    EXPECT_GE(outrasConexoes(l.con()), 1);
    const Resultado r = restaurar(l.t.dm, QDir(destino.path()).filePath("BackupQuorv.zip"), l.t.home.path());
    EXPECT_EQ(r.mensagem, kMsgEmUso);
    isql.write("QUIT;\n");
    isql.waitForFinished(10000);
    EXPECT_FALSE(QFile::exists(QDir(l.pasta()).filePath("CONTROLE_ANTIGO.FDB")));
    EXPECT_EQ(outrasConexoes(l.con()), 0);
}

TEST(Manutencao, CycleRebuildsTheFileAndKeepsTheOld)
{
    Loja l;
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('MARCA')");
    QStringList linhas;
    iniciador() = [&](const QString &p, const QStringList &a, const QProcessEnvironment &e, const Andamento &and_) {
        linhas << QFileInfo(p).fileName() + " " + a.join(' ');
        EXPECT_EQ(e.value("ISC_USER"), "SYSDBA");
        const Iniciador guardado = std::exchange(iniciador(), Iniciador());
        const Execucao r = executar(p, a, e, and_);
        iniciador() = guardado;
        return r;
    };
    const QString old = QDir(l.pasta()).filePath("CONTROLE_OLD.FDB");
    const Resultado r = manutencao(l.t.dm);
    ASSERT_TRUE(r.ok) << r.detalhe.toStdString();
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_FALSE(QFile::exists(QDir(l.pasta()).filePath("CONTROLE_BK.FDB")));
    EXPECT_FALSE(QFile::exists(QDir(l.pasta()).filePath("CONTROLE.FBK")));
    ASSERT_TRUE(l.con().isOpen());
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'MARCA'"), 1);
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_INACTIVE = 1"), 0);
    EXPECT_GE(linhas.size(), 3);
    for (const QString &linha : linhas)
        EXPECT_FALSE(linha.contains("password", Qt::CaseInsensitive) || linha.contains("-pas")) << linha.toStdString();

    // a second cycle replaces the old file with the one of just before it
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('SEGUNDA')");
    ASSERT_TRUE(manutencao(l.t.dm).ok);
    {
        qv::db::ConnectionParams p = l.t.db.params();
        p.database = old;
        qv::db::Connection c(p);
        EXPECT_EQ(contar(c, "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'SEGUNDA'"), 1);
    }
    iniciador() = {};

    // gbak missing: the failure text, the file unchanged, connected again
    qputenv("QV_GBAK", "/nao/existe/gbak");
    const Resultado semGbak = manutencao(l.t.dm);
    qunsetenv("QV_GBAK");
    EXPECT_FALSE(semGbak.ok);
    EXPECT_EQ(semGbak.mensagem, kMsgManutencaoFalha);
    ASSERT_TRUE(l.con().isOpen());
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'SEGUNDA'"), 1);

    // the second rename fails: the old file goes back in place
    {
        qv::zip::OperacoesArquivo ops;
        ops.renomear = [](const QString &de, const QString &para) {
            return de.endsWith("CONTROLE_BK.FDB") ? false : QFile::rename(de, para);
        };
        qv::zip::GuardaOperacoes g(ops);
        const Resultado falha = manutencao(l.t.dm);
        EXPECT_FALSE(falha.ok);
    }
    ASSERT_TRUE(l.con().isOpen());
    EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'SEGUNDA'"), 1);
    EXPECT_FALSE(QFile::exists(QDir(l.pasta()).filePath("CONTROLE_BK.FDB")));
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('DEPOIS')");
    const QDateTime marca = QFileInfo(old).lastModified();

    // another station holding the database: refused before anything is touched
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_USER", "SYSDBA");
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {l.arquivo()});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("SELECT COUNT(*) FROM RDB$DATABASE;\n");
    isql.waitForReadyRead(10000);
    const Resultado emUso = manutencao(l.t.dm);
    isql.write("QUIT;\n");
    isql.waitForFinished(10000);
    EXPECT_FALSE(emUso.ok);
    EXPECT_EQ(emUso.mensagem, kMsgManutencaoFalha);
    EXPECT_EQ(QFileInfo(old).lastModified(), marca) << "nothing was touched";
    ASSERT_TRUE(l.con().isOpen());
}

// "Efetuar Melhora e Desempenho" as the main window runs it: the command's window name through
// the registry, the warning question, then the cycle and its closing message; "No" cancels
// and leaves the file as it was.
TEST(Manutencao, MainWindowCommandAsksThenRunsTheCycle)
{
    Loja l;
    l.con().exec("INSERT INTO CIDADES (CIDADE) VALUES ('MARCA')");
    const qv::mainwindow::Comando *cmd = qv::mainwindow::comando("EfetuarMelhoraemDesempenho1Click");
    ASSERT_TRUE(cmd);
    qv::mainwindow::RegistroJanelas registro;
    registrarJanelasBackup(registro);
    qv::operators::OperatorSession sessao;
    sessao.NivelOperador = 1;
    qv::mainwindow::EstadoForm1 estado(sessao);
    const QString old = QDir(l.pasta()).filePath("CONTROLE_OLD.FDB");
    struct Caso { bool sim; QString fim; bool refeito; };
    const Caso casos[] = {{false, "Processo CANCELADO", false}, {true, kMsgManutencaoOk, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sim ? "yes" : "no");
        qv::ScriptedMessages m([&](const qv::MessageRecord &r) {
            return r.question ? (c.sim ? qv::MsgAnswer::Yes : qv::MsgAnswer::No) : qv::MsgAnswer::Ok;
        });
        qv::mainwindow::ContextoJanela ctx{cmd->janela, cmd->id, l.t.dm, estado, nullptr, {}};
        EXPECT_TRUE(registro.abrir(ctx));
        ASSERT_EQ(m.shown().size(), 2u) << m.texts().join('|').toStdString();
        EXPECT_TRUE(m.shown()[0].question);
        EXPECT_TRUE(m.shown()[0].text.startsWith("Essa operação irá organizar e ajustar melhor seu Banco de Dados"));
        EXPECT_EQ(m.shown()[0].icon, qv::MsgIcon::Warning);
        EXPECT_TRUE(m.shown()[0].defaultNo);
        EXPECT_EQ(m.last(), c.fim);
        EXPECT_EQ(QFile::exists(old), c.refeito);
        ASSERT_TRUE(l.con().isOpen());
        EXPECT_EQ(contar(l.con(), "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'MARCA'"), 1);
    }
    EXPECT_FALSE(QFile::exists(QDir(l.pasta()).filePath("CONTROLE.FBK")));
    EXPECT_FALSE(QFile::exists(QDir(l.pasta()).filePath("CONTROLE_BK.FDB")));
}

// A database served by this machine's own server: the cycle and the restore go through it.
TEST(Manutencao, ServerOfThisMachine)
{
    if (!qv::db::TempServer::available())
        GTEST_SKIP() << "no Firebird server binary";
    qv::datamodule::TestHome home;
    qv::db::TempServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    const auto params = server.params("CONTROLE.FDB");
    qv::schema::createDatabase(params);
    const int colon = params.database.indexOf(QLatin1Char(':'));
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.gravarBancoCliente(params.database.left(colon), params.database.mid(colon + 1));
    ini.arquivo().writeString("BANCO", "USUARIO_BD", server.user());
    ini.arquivo().writeString("BANCO", "SENHA_BD", server.password());
    qv::datamodule::TDM dm;
    qv::ScriptedMessages msgs;
    ASSERT_TRUE(dm.carregar()) << dm.ultimoErro().toStdString();
    dm.CONEX.exec("INSERT INTO CIDADES (CIDADE) VALUES ('NO SERVIDOR')");
    const QString pasta = server.dir();

    const Resultado m = manutencao(dm);
    ASSERT_TRUE(m.ok) << m.detalhe.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("CONTROLE_OLD.FDB")));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("CONTROLE.FBK")));
    ASSERT_TRUE(dm.CONEX.isOpen());
    EXPECT_EQ(contar(dm.CONEX, "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'NO SERVIDOR'"), 1);

    // backup through the server, a row added, the archive restored
    QTemporaryDir destino;
    dm.CONEX.exec("INSERT INTO BKP (CAMINHO) VALUES (:C)", {{"C", destino.path()}});
    ContextoBackup ctx{dm.CONEX, params.database, server.user(), server.password(), home.path()};
    const ResultadoBackup b = fazerBackup(ctx, false);
    ASSERT_EQ(b.situacao, ResultadoBackup::Completo) << b.erro.toStdString();
    dm.CONEX.exec("INSERT INTO CIDADES (CIDADE) VALUES ('DEPOIS')");
    const Resultado r = restaurar(dm, QDir(destino.path()).filePath("BackupQuorv.zip"), home.path());
    ASSERT_TRUE(r.ok) << r.detalhe.toStdString();
    ASSERT_TRUE(dm.CONEX.isOpen());
    EXPECT_EQ(contar(dm.CONEX, "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'DEPOIS'"), 0);
    EXPECT_EQ(contar(dm.CONEX, "SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'NO SERVIDOR'"), 1);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("CONTROLE_ANTIGO.FDB")));
}
