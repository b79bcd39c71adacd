#pragma once
// AtualizacaoOnline: the online update of the main program (TForm1.ChecarNovaVersao,
// ExisteArquivoOnline, BaixarArquivoOnline), run at most once in seven days when the main
// window is activated and on demand from "Verificar Atualizações".
//
// Files below the base address ([ATUALIZA] ENDERECO of config.ini, an https address), fetched
// over HTTPS with the server's certificate checked (the system's authorities, or
// [EMAIL] CA_ARQUIVO as for mail):
//   "arqatual.dll"  INI text, section QUORVEL:
//                     VERSAO=3.0.15
//                     SHA256=<hex digest of the new executable>
//                     ASSINATURA=<base64 Ed25519 signature of mensagemAssinada(VERSAO, SHA256)>
//                   kept in the data home after each check;
//   "Quorvel"       the new main program.
// Nothing downloaded replaces anything before its digest matches SHA256 and the signature
// matches the public key built into the program. The new executable is written beside the
// running one under a temporary name, checked, the running one becomes "QuorvelAntigo" and
// the new one takes its name; then this program (and only this one) ends. When the
// program's folder is not writable the checked file stays in "atualizacao/" of the data
// home and the operator is told where.
#include "qv/mainwindow/atualizacao.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qv::maintenance::online {

inline const QString kArquivoVersao = QStringLiteral("arqatual.dll");
inline const QString kArquivoPrograma = QStringLiteral("Quorvel");
inline const QString kProgramaAntigo = QStringLiteral("QuorvelAntigo");
inline const QString kPastaAtualizacao = QStringLiteral("atualizacao");
inline const QString kEnderecoPadrao = QStringLiteral("https://www.quorvel.com.br/softwares/quorvel_atual/");

// ---- texts ------------------------------------------------------------------------------
inline const QString kArquivoInexistente = QStringLiteral("O arquivo de Atualização online informado nao existe!");
inline const QString kSemInternet = QStringLiteral("O programa não detectou conexão com a Internet!");
inline const QString kFalhaComunicacao = QStringLiteral(
    "Falha ao efetuar a efetuar a comunicação com o arquivo de atualização do Quorvel. Erro: ");
inline const QString kNaoEncontrado = QStringLiteral(
    "Não foi possível encontrar o arquivo de atualização online do Quorvel. Verifique se você está conectado à "
    "internet e tente mais tarde \"Verificar Atualizações\" através do menu MANUTENÇÃO");
inline const QString kFalhaDownload404 = QStringLiteral(
    "Houve uma falha de comunicação com o Servidor do Site do Quorvel ou você não está online. Tentando Baixar "
    "Aquivo para atualização, denominado: ");
inline const QString kUltimaVersao = QStringLiteral("Você já está utilizando a última versão do Quorvel, obrigado!");
inline const QString kTituloUltimaVersao = QStringLiteral("QUORVEL-Sistema de Atualização Online");
inline const QString kPerguntaAtualizar = QStringLiteral(
    "Há uma versão atualizada do Quorvel Disponível, deseja baixar e atualizar agora automaticamente?");
inline const QString kSeraEncerrado = QStringLiteral("O programa será encerrado, favor reabra para concluir");
inline const QString kAssinaturaNaoConfere =
    QStringLiteral("A atualização baixada não confere com a assinatura publicada. Nada foi alterado.");
// %1 the program's folder, %2 the checked file left in the data home
inline const QString kPastaSemGravacao = QStringLiteral(
    "A nova versão do Quorvel foi baixada e conferida, mas a pasta do programa (%1) não permite gravação.\n\n"
    "O novo programa ficou em:\n%2\n\nPeça ao responsável pela instalação que o coloque no lugar do atual.");
inline const QString kFalhaSubstituir = QStringLiteral(
    "Não foi possível colocar a nova versão no lugar do programa atual; nada foi alterado. Detalhe: ");

// What the version file's signature covers (UTF-8): "QUORVEL\nVERSAO=<v>\nSHA256=<hex lower case>\n".
QByteArray mensagemAssinada(const QString &versao, const QString &sha256Hex);
// True when `assinaturaBase64` is a valid Ed25519 signature of `mensagem` under the raw
// 32-byte public key `chavePublica`.
bool assinaturaValida(const QByteArray &chavePublica, const QByteArray &mensagem, const QString &assinaturaBase64);
// The hex SHA-256 of a file; empty when it cannot be read.
QString sha256Arquivo(const QString &arquivo);
// The maker's release key (raw Ed25519 public key) built into the program.
QByteArray chavePublicaEmbutida();

// File operations on the program's folder; tests replace them (a folder that refuses
// writing, a rename that fails).
struct OperacoesArquivo
{
    std::function<bool(const QString &pasta)> pastaGravavel;
    std::function<bool(const QString &de, const QString &para)> renomear;
    std::function<bool(const QString &arquivo)> remover;
    static OperacoesArquivo padrao();
};

struct OpcoesAtualizacao
{
    QString enderecoBase;     // ends with "/"
    QString caArquivo;        // empty: the system's authorities
    QString pastaDados;       // the data home
    QString executavel;       // the running program's file
    QByteArray chavePublica;  // raw Ed25519 public key
    int timeoutConexaoMs = 15000;
    int timeoutSemDadosS = 30; // a transfer that receives nothing for this long fails
    // Read from config.ini and the running program: [ATUALIZA] ENDERECO (the default
    // address when empty), [EMAIL] CA_ARQUIVO, the data home, the program's own file and
    // the built-in key.
    static OpcoesAtualizacao daInstalacao();
};

// The outcome of one HTTP transfer.
struct ResultadoHttp
{
    enum class Falha { Nenhuma, NaoEncontrado, HostDesconhecido, Conexao, Outra };
    Falha falha = Falha::Nenhuma;
    long status = 0;   // the HTTP status received, 0 when none
    QString texto;     // the failure's text
    bool ok() const { return falha == Falha::Nenhuma; }
};

class AtualizacaoOnline : public qv::mainwindow::VerificadorAtualizacao
{
public:
    // The installation's settings, read afresh at each check.
    AtualizacaoOnline();
    // Fixed settings (tests, benchmark).
    explicit AtualizacaoOnline(OpcoesAtualizacao opcoes);

    // ---- the main window's operations ------------------------------------------------
    void ChecarNovaVersao(QWidget *parent, const QString &versaoAtual) override;
    void verificarAgora(QWidget *parent, const QString &versaoAtual) override;
    bool ExisteArquivoOnline(const QString &endereco, QWidget *parent);
    void BaixarArquivoOnline(const QString &nome, QWidget *parent);
    int ArquivoBaixado = 0;   // 1 after the version file arrived, 0 after a failed attempt

    // ---- hooks ---------------------------------------------------------------------------
    // Progress of a transfer (the main window's IdHTTP1WorkBegin/Work/WorkEnd when the
    // parent is the main window and these are not set) and the "Baixando..." label.
    std::function<void(qint64 tamanho)> aoIniciar;
    std::function<void(qint64 recebido)> aoReceber;
    std::function<void()> aoTerminar;
    std::function<void(const QString &texto)> aoMostrarRotulo;   // empty text: hide
    // Ends this program after a replaced executable (default: closes the main window and
    // leaves the event loop).
    std::function<void()> encerrarPrograma;
    OperacoesArquivo arquivos = OperacoesArquivo::padrao();

    const OpcoesAtualizacao &opcoes() const { return m_o; }
    // Where the version file and a checked executable the program's folder refused are kept.
    QString arquivoVersaoLocal() const;
    QString arquivoPendente() const;

    // One GET of `endereco` into `destino` (discarded when empty; the transfer stops after
    // the first block then). Public for the benchmark.
    ResultadoHttp transferir(const QString &endereco, const QString &destino, QWidget *parent);

private:
    bool baixarVersao(QWidget *parent);
    bool baixarPrograma(QWidget *parent);
    QString conferir(const QString &arquivo) const;   // empty when the download is the signed one
    void rotulo(QWidget *parent, const QString &texto);

    OpcoesAtualizacao m_o;
    bool m_daInstalacao = false;
};

// The checker the program installs at start.
std::shared_ptr<qv::mainwindow::VerificadorAtualizacao> criarAtualizacaoOnline();

} // namespace qv::maintenance::online
