#pragma once
// Services of the main window that windows of every subsystem call (TForm1's shared
// routines): the permission look-up, the export of a grid to a spreadsheet, the help
// file, the calculator, the default printer and the folder of the database.
// Interest, rounding and file dates are qv/services/rotinas.h.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
namespace qv::db { class Connection; class ClientDataset; class DatasetTableModel; }

namespace qv::mainwindow {

// ---- TForm1.VerificaPermissao -----------------------------------------------------------
// True when OPERADOR.<coluna> of operator `codOperador` holds 1. `coluna` must be one of
// the permission columns of OPERADOR (anything else gives false); the code is a parameter.
bool VerificaPermissao(qv::db::Connection &c, const QString &coluna, int codOperador);

// ---- TForm1.ExportarExcel ---------------------------------------------------------------
inline const QString kFalhaExportacao = QStringLiteral(
    "Falha. Não houve comunicação com a Tabela de Dados para Exportação");

struct ColunaExportada
{
    QString campo;   // field of the dataset
    QString titulo;  // the grid's column title
};

// Writes `ds` into a new .xlsx at `arquivo`: row 1 the titles, data from row 2 in the
// dataset's order. Floating and decimal fields as numbers ("R$ #,##0.00" for two
// decimals or floating), dates as date cells shown dd/mm/yyyy (an empty date: an empty
// cell), integers as numbers, everything else as text. The dataset's cursor is left where
// it was. `progresso(linha, total)` runs after each row (the window lets pending events
// run there). `ordem`, when given, lists the dataset's rows in the order to write them
// (a grid sorted by a column). False when the file cannot be written.
bool exportarPlanilha(const QString &arquivo, const qv::db::ClientDataset &ds, const QList<ColunaExportada> &colunas,
                      const QString &titulo, const std::function<void(int, int)> &progresso = {},
                      QString *erro = nullptr, const QList<int> &ordem = {});

// The columns a grid shows (its model's columns, or every field without columns).
QList<ColunaExportada> colunasDaGrade(const qv::db::DatasetTableModel &modelo);

// Where an export of `legenda` goes: <data home>/Exportacoes/<legenda>_<yyyyMMdd_HHmmss>.xlsx
QString arquivoExportacao(const QString &legenda, const QDateTime &quando = QDateTime::currentDateTime());

// Opens a finished file with the desktop's handler. Replaceable for tests.
using AbridorArquivos = std::function<bool(const QString &arquivoOuEndereco)>;
void definirAbridor(AbridorArquivos abridor); // empty: QDesktopServices
bool abrirNoDesktop(const QString &arquivoOuEndereco);

// The whole service: writes the file (a progress window meanwhile) and opens it. Shows
// kFalhaExportacao when the file cannot be written. A detail dataset has no place in one
// sheet and is not exported. Returns the file written (empty on
// failure).
QString ExportarExcel(const qv::db::DatasetTableModel &grade, const QString &legenda, QWidget *parent = nullptr,
                      const QList<int> &ordem = {});

// ---- TForm1.AbrirAjuda ------------------------------------------------------------------
inline const QString kNomeAjuda = QStringLiteral("Quorvel_help.html");
inline const QString kFalhaAjuda = QStringLiteral(
    "Falha na localização do arquivo de ajuda ( Quorvel_help.html ) na pasta principal de instalação. Talvez você "
    "precisará reinstalar o Programa");
// "Video Aulas" and other addresses that nothing on this computer opens (no browser).
inline const QString kSemNavegador = QStringLiteral(
    "Nenhum programa deste computador conseguiu abrir o endereço ( %1 ).\rInstale um navegador de internet (e o "
    "pacote xdg-utils) ou abra o endereço manualmente.");
// The file is there but nothing on this computer opens it (no browser, no xdg-open).
inline const QString kSemProgramaAjuda = QStringLiteral(
    "O arquivo de ajuda foi encontrado, mas nenhum programa deste computador conseguiu abri-lo "
    "( %1 ).\rInstale um navegador de internet (e o pacote xdg-utils) ou abra o arquivo manualmente.");
// The help file: in the data home, beside the program, in its share folder, or in the
// source tree the program was built from. AbrirAjuda opens it with the desktop's browser
// (xdg-open); a missing file and a file nothing opens get their own messages.
QString arquivoAjuda();
void AbrirAjuda(QWidget *parent = nullptr);
// Makes AbrirAjuda the help of windows that open before the main window exists (the
// operators register the login window opens at the first start). The program's start
// calls it once.
void instalarAjudaPadrao();

// ---- TForm1.Abacor1Click ----------------------------------------------------------------
inline const QString kFalhaCalculadora = QStringLiteral(
    "Falha na localização do arquivo executável da Calculadora. Talvez você precisará reinstalar o Programa");
// Where the calculator program is, seen from the folder of this program: beside it (an
// installation), or calculator/Abacor of the build tree (app/Quorvel there). Empty
// when none exists. QV_ABACOR overrides.
QString caminhoAbacor(const QString &pastaPrograma);
// Starts the calculator detached, without arguments, not waited for; the message above
// when it cannot. Replaceable starter for tests.
using IniciadorProgramas = std::function<bool(const QString &programa, const QStringList &argumentos)>;
void definirIniciador(IniciadorProgramas iniciador); // empty: QProcess::startDetached
bool iniciarPrograma(const QString &programa, const QStringList &argumentos = {});
bool Abacor1Click(QWidget *parent = nullptr);

// ---- TForm1.NomeImpressoraPadrao ----------------------------------------------------------
QString NomeImpressoraPadrao();

// ---- TForm1.ObterPastaBanco ---------------------------------------------------------------
// Folder of the database file with its closing separator, from the connection text:
// the local folder, or for a server ("host:/path", "host/port:/path",
// "\\SRV\C:\path") the folder as seen on the server.
QString pastaDoBanco(const QString &database, const QString &prefixoServidor);

} // namespace qv::mainwindow
