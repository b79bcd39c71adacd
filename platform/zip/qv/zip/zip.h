#pragma once
// Zip archives and verified file copies (libzip).
//
//   QString erro = qv::zip::adicionar(home + "/BackupQuorv.zip", {{"CONTROLE.FDB", copia}});
//   const QStringList nomes = qv::zip::listar(arquivo, &erro);
//   erro = qv::zip::extrair(arquivo, "CONTROLE.FDB", destino);
//   erro = qv::zip::copiarVerificado(origem, destino);
//
// Every function returns or sets an empty text on success and the reason (in Portuguese)
// otherwise. Entries are stored under their bare names, deflated at level 9; an entry of
// the same name is replaced. An archive or a copy is written under a temporary name in the
// target's folder and renamed over the target only when complete, so a failure at any
// moment leaves the previous file as it was.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace qv::zip {

// Entry name -> file to store under it.
using Entradas = std::vector<std::pair<QString, QString>>;

// Adds (or replaces) `entradas` in the archive `arquivo`, creating it when missing.
QString adicionar(const QString &arquivo, const Entradas &entradas);

// The archive's entry names, in the archive's order; empty with `erro` set when it cannot
// be read (not a zip, missing).
QStringList listar(const QString &arquivo, QString *erro = nullptr);

// True for a bare entry name: no folder part, no "..", not absolute.
bool nomeSeguro(const QString &entrada);

// Writes entry `entrada` of `arquivo` to the file `destino` (whole or not at all; its CRC is
// checked as it is read). Refuses names that are not bare.
QString extrair(const QString &arquivo, const QString &entrada, const QString &destino);

// Copies `origem` to `destino` under a temporary name beside it, reads the copy back
// (size and CRC-32 must equal the source's) and only then renames it over `destino`.
QString copiarVerificado(const QString &origem, const QString &destino);

// File operations the copies and renames go through; tests replace them to make a copy
// fail halfway or a rename fail. Restored by the guard's destructor.
struct OperacoesArquivo
{
    // writes `bytes` bytes of a copy to the open temporary file; false stops the copy
    std::function<bool(const QString &destino, qint64 jaCopiados, qint64 bytes)> escrita;
    // renames `de` to `para`; false when it cannot
    std::function<bool(const QString &de, const QString &para)> renomear;
};
OperacoesArquivo &operacoes();
// Renames through operacoes().renomear (QFile::rename when none is set).
bool renomear(const QString &de, const QString &para);

class GuardaOperacoes
{
public:
    explicit GuardaOperacoes(OperacoesArquivo ops) : m_antes(operacoes()) { operacoes() = std::move(ops); }
    ~GuardaOperacoes() { operacoes() = m_antes; }

private:
    OperacoesArquivo m_antes;
};

} // namespace qv::zip
