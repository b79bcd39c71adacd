#pragma once
// TRel_Etiquetas: the seven label layouts on the report engine.
//
// Each layout is a detail band of one label, repeated across the sheet's columns: the
// rows are laid out a sheet row at a time (LinhasDeEtiquetas), the items of column k
// reading the fields "CODIGO#k", "C1#k" ... Positions in millimetres as designed, font
// sizes from the sheet.
#include "qv/report/report.h"
#include "qv/stock/labelsheets/labelrun.h"

#include <memory>
#include <vector>

namespace qv::stock::labelsheets {

// Rows of a run grouped by sheet row: row i holds labels i*n .. i*n+n-1.
class LinhasDeEtiquetas : public qv::report::RowSource
{
public:
    LinhasDeEtiquetas(std::vector<Etiqueta> etiquetas, int colunas);
    void first() override { m_linha = 0; }
    void next() override { if (!eof()) ++m_linha; }
    bool eof() const override { return m_linha >= linhas(); }
    QVariant value(const QString &field) const override;
    bool hasField(const QString &field) const override;
    int linhas() const { return int((m_etiquetas.size() + size_t(m_colunas) - 1) / size_t(m_colunas)); }
    const std::vector<Etiqueta> &etiquetas() const { return m_etiquetas; }

private:
    std::vector<Etiqueta> m_etiquetas;
    int m_colunas;
    int m_linha = 0;
};

struct OpcoesRelatorio
{
    Modelo modelo = Modelo::Nenhum;
    FolhaEtiqueta folha;
    Papel papel = Papel::A4;
    int larguraRolo = 0;          // mm, continuous paper
    QString impressoraRelatorio;  // EstadoForm1::NomeImpRelatorio
};

inline const QString kTituloEtiquetas = QStringLiteral("Relatório de Etiquetas");

// Report object names of the layouts.
QString nomeRelatorio(Modelo m);

// The report of a run, ready for the print dialog.
std::unique_ptr<qv::report::Report> TRel_Etiquetas(std::vector<Etiqueta> etiquetas, const OpcoesRelatorio &o);

// Width of one label column (mm) and the band height (mm) the layout uses.
double larguraColuna(const OpcoesRelatorio &o);
double alturaBanda(const OpcoesRelatorio &o);

} // namespace qv::stock::labelsheets
