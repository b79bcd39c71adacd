#pragma once
// The notes pad's records (ANOTAR): an operator's own notes and every shared note, the
// unread mark of a shared note and its read line, saving, renaming and deleting.
//
// A shared note is unread (LIDO_ANOT 1) until the first operator other than the one who
// shared it opens it: that reader's line "[ NAME leu em dd/mm/yy as HH:MM:SS ]" is appended
// to the text and LIDO_ANOT becomes 0, by one conditional update, so two readers at once
// add one line.
#include <QDateTime>
#include <QString>
#include <optional>

namespace qv::db { class Connection; }

namespace qv::maintenance::accessories {

struct OperadorNotas
{
    int codigo = 0;
    QString nome;
    int nivel = 4;
};

enum class BuscaTitulo { QualquerParte, Iniciais };

struct ComandoNotas
{
    QString sql;
    QVariantMap parametros;
};

// The list at opening: the operator's own notes and all shared ones, by title.
ComandoNotas listaInicial(const OperadorNotas &op);
// "Ler Notas Compartilhadas": the shared notes of others not read yet.
ComandoNotas listaNaoLidas(const OperadorNotas &op);
// The title search (text trimmed and upper-cased; a parameter of the pattern).
ComandoNotas listaPorTitulo(const OperadorNotas &op, const QString &texto, BuscaTitulo como);

// True for a note that `op` is to see in red and that marks read when he opens it.
bool naoLidaPara(const OperadorNotas &op, bool compartilhada, int usuCompart, int lido);

QString linhaLeitura(const QString &nome, const QDateTime &quando);

// Marks note `cod` read by `op` when it still is unread and shared by another operator;
// returns the new text when this call marked it, nothing otherwise.
std::optional<QString> marcarLida(qv::db::Connection &c, qint64 cod, const OperadorNotas &op, const QDateTime &quando);

// The time-stamp line of the editor's tool: "================================" + date + " | " + time.
QString linhaDataAtual(const QDateTime &quando);

// Why `op` may not delete the note, or empty when he may.
QString motivoSemExclusao(const OperadorNotas &op, bool compartilhada, int usuCompart);

inline const QString kNaoPodeExcluir = QStringLiteral(
    "Essa anotação não foi criado por Você, portanto não poderá apagá-la. Somente o usuário criador da Nota e que "
    "compartilhou é que poderá excluí-la ou um Usuário com Nível Superior ao Seu!");

} // namespace qv::maintenance::accessories
