#pragma once
// Zip backups, their restore and the backup-and-restore rebuild of the database file.
//
// fazerBackup: a consistent copy of the database (the engine's backup and restore, while
//   other stations write) packed as the entry "CONTROLE.FDB" of "BackupQuorv.zip" in the
//   data home, the product photos of DADOS/imagem into "BackupQuorv_IMG.zip" when asked,
//   and both archives copied to every destination of BKP. A destination is dated only when
//   its copies arrived whole (read back and compared); otherwise it reads "Falhou" and its
//   previous archives stay as they were. Each STATUS is written as soon as it is known.
// restaurar: the archive's kind is told by its contents ("CONTROLE.FDB" inside: the
//   database; pictures only: the photos). A database is extracted beside the live file,
//   must open and read VER, and only then takes the live file's place (the live file kept
//   as CONTROLE_ANTIGO.FDB) with the connection released and connected again; any failure
//   puts the old file back and reconnects. Refused while other stations use the database.
// manutencao: gbak backup and restore of the live file into CONTROLE_BK.FDB, which takes
//   its place (the old file kept as CONTROLE_OLD.FDB); the database is shut down for the
//   cycle, credentials travel in the environment, never on a command line.
//
// Restore and maintenance work on the database file itself: on this machine's embedded
// engine, or through a server of this machine (its service manager for gbak, gfix through
// it); a database on another machine is refused (the maintenance failure text asks for
// the server).
#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; }

namespace qv::maintenance::backup {

inline const QString kArquivoBanco = QStringLiteral("BackupQuorv.zip");
inline const QString kArquivoFotos = QStringLiteral("BackupQuorv_IMG.zip");
inline const QString kCopiaFotos = QStringLiteral("BackupQuorv_img.zip"); // its name at the destinations
inline const QString kEntradaBanco = QStringLiteral("CONTROLE.FDB");

// "dd/MM/yy ÀS HH:mm:ss", the status of a destination that received its copies.
QString statusBackup(const QDateTime &quando);

// Called now and then while long work runs (a window keeps painting).
using Andamento = std::function<void(const QString &etapa)>;

struct ResultadoBackup
{
    enum Situacao { SemCaminhos, FalhaBanco, NenhumDestino, Completo } situacao = SemCaminhos;
    QString erro;            // why the database could not be packed
    QStringList falhos;      // destinations that failed, in list order
};

struct ContextoBackup
{
    qv::db::Connection &conexao;   // BKP is read and written here
    QString banco;                 // connection text of the database (as CONEX opened it)
    QString usuario, senha;
    QString home;                  // the data home: archives, DADOS/imagem
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };
    Andamento andamento;
};

ResultadoBackup fazerBackup(const ContextoBackup &ctx, bool imagens);

// ---- restore and maintenance ----------------------------------------------------------

inline const QString kMsgRestaurado = QStringLiteral("Arquivos do Backup foram Restaurados com sucesso!");
inline const QString kMsgZipVazio = QStringLiteral("Não há arquivos no zip no meio informado!");
inline const QString kMsgZipProblema = QStringLiteral("Problemas no arquivo de backup compactado!");
inline const QString kMsgErroDll = QStringLiteral("Erro de DLL requerida.");
inline const QString kMsgNaoEBackup = QStringLiteral("O arquivo escolhido não é um backup do Quorvel!");
inline const QString kMsgEmUso = QStringLiteral(
    "O banco de dados está sendo usado por outra estação. Feche o Quorvel nas demais máquinas e tente novamente.");
inline const QString kMsgManutencaoOk = QStringLiteral("Processo concluído com Sucesso!");
inline const QString kMsgManutencaoFalha = QStringLiteral(
    "Houve uma falha na operação... verfique se você está executando esse procedimento direto do SERVIDOR e que "
    "nenhuma outra máquina esteja com o Quorvel acessando esse servidor.");

struct Resultado
{
    bool ok = false;
    QString mensagem;   // what the operator reads
    QString detalhe;    // why (for the log and the tests)
};

// Attachments to the database other than this program's own (other stations, gbak, isql).
int outrasConexoes(qv::db::Connection &conexao);

Resultado restaurar(qv::datamodule::TDM &dm, const QString &arquivoZip, const QString &home,
                    const Andamento &andamento = {});

Resultado manutencao(qv::datamodule::TDM &dm, const Andamento &andamento = {});

// gbak and gfix are started through this; tests capture the command lines.
struct Execucao
{
    bool iniciou = false;
    int codigo = -1;
    QString saida;
};
using Iniciador = std::function<Execucao(const QString &programa, const QStringList &argumentos,
                                         const QProcessEnvironment &ambiente, const Andamento &andamento)>;
Iniciador &iniciador();
Execucao executar(const QString &programa, const QStringList &argumentos, const QProcessEnvironment &ambiente,
                  const Andamento &andamento);
QString programaGbak();  // $QV_GBAK, else gbak on PATH
QString programaGfix();  // $QV_GFIX, else gfix on PATH

} // namespace qv::maintenance::backup
