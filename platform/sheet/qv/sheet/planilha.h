#pragma once
// Reading the first sheet of a spreadsheet file: .xlsx (Office Open XML, through libzip and
// QXmlStreamReader) and the older .xls (through libfreexl).
//
//   qv::sheet::Planilha p = qv::sheet::lerPlanilha(arquivo);   // throws ErroPlanilha
//   for (int l = 2; l <= p.linhas(); ++l) p.celula(l, 1).numero ...
//
// A spreadsheet is outside input: an XML part with a DTD (and so any entity declaration)
// is refused, the decompressed size of every part is bounded, and a damaged or foreign
// file gives ErroPlanilha, never a crash or a hang.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace qv::sheet {

class ErroPlanilha : public std::runtime_error
{
public:
    explicit ErroPlanilha(const QString &motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString &motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

struct Celula
{
    enum class Tipo : std::uint8_t { Vazia, Texto, Numero, Logico, Data, Erro };
    Tipo tipo = Tipo::Vazia;
    double numero = 0;  // numbers; booleans 1 or 0; dates: the serial day (1900 system)
    QString texto;      // text cells; error cells their code ("#N/D")

    bool vazia() const { return tipo == Tipo::Vazia; }
    // A date cell's day (an empty date for other kinds).
    QDate data() const;
};

// The day of a serial number of the 1900 date system (1 = 01/01/1900, 60 the day that
// system counts in 1900 although it never was, 0 = 30/12/1899 as the serial day zero).
QDate dataDoSerial(double serial);
double serialDaData(const QDate &d);

// The cells of the first sheet: rows and columns count from 1; linhas() and colunas() are
// the used extent, the last row and the last column that hold a value (they need not be
// the same cell). A cell outside the extent or without a value is Vazia.
class Planilha
{
public:
    int linhas() const { return m_linhas; }
    int colunas() const { return m_colunas; }
    const Celula &celula(int linha, int coluna) const;

    // for the readers
    void definir(int linha, int coluna, Celula c);

private:
    std::vector<std::vector<Celula>> m_celulas; // [linha-1][coluna-1], rows only as long as used
    int m_linhas = 0;
    int m_colunas = 0;
};

struct Limites
{
    qint64 maxParte = qint64(512) << 20;   // decompressed bytes of one part of an .xlsx (512 MiB)
    qint64 maxTotal = qint64(768) << 20;   // of all parts read
    int maxLinhas = 1048576;               // the format's own limits
    int maxColunas = 16384;
};

// Reads the first sheet. `progresso(feito, total)` runs now and then while the file is read
// (the window lets pending events run there); total is 0 when unknown (both 0 while the
// file is decompressed or its shared texts are read).
// The kind is told by the file's first bytes (a zip archive or an OLE compound file), not by
// its name. Throws ErroPlanilha with a reason for a file that cannot be read.
Planilha lerPlanilha(const QString &arquivo, const std::function<void(qint64, qint64)> &progresso = {},
                     const Limites &limites = {});

} // namespace qv::sheet
