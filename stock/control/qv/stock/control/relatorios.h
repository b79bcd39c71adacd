#pragma once
// The printed lists of the stock-control windows, read straight from their datasets.
#include "qv/report/report.h"
#include "qv/stock/control/contagemexclusiva.h"

#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::stock::control {

// The rows of a client dataset as the report engine walks them (the dataset must outlive
// the report; rows not yet fetched are not printed).
class LinhasDoDataset : public qv::report::RowSource
{
public:
    explicit LinhasDoDataset(const qv::db::ClientDataset &ds) : m_ds(ds) {}
    void first() override { m_pos = 0; }
    void next() override { if (m_pos < m_ds.recordCount()) ++m_pos; }
    bool eof() const override { return m_pos >= m_ds.recordCount(); }
    QVariant value(const QString &field) const override;
    bool hasField(const QString &field) const override;
    QStringList fields() const override;

private:
    const qv::db::ClientDataset &m_ds;
    int m_pos = 0;
};

// QRP_POSICAO_ESTOQ: "RELATÓRIO DA POSIÇÃO DE ESTOQUE ATUAL".
struct CabecalhoPosicao
{
    QString empresa, listadoPor, tipoListagem, totalItens, totalEstoque;
};
std::unique_ptr<qv::report::Report> relatorioPosicaoEstoque(const qv::db::ClientDataset &ds, const CabecalhoPosicao &c);

// TRel_Controle_venc: "RELATÓRIO DE PRODUTOS A VENCER/VENCIDOS".
std::unique_ptr<qv::report::Report> relatorioVencimentos(const qv::db::ClientDataset &ds, const QString &empresa,
                                                        const QString &dias);

// QRP_PESQUISA ("RELATÓRIO DE POSIÇÃO DE CONTAGEM DO ESTOQUE") and QR_Banlanco (the blank
// count sheet) over the count list.
std::unique_ptr<qv::report::Report> relatorioContagem(const qv::db::ClientDataset &ds, const QString &filtro,
                                                     OpcaoLista opcao, const Totais &t);
std::unique_ptr<qv::report::Report> relatorioBalanco(const qv::db::ClientDataset &ds, const QString &filtro);

// "FIltro da Pesquisa:" text of a count list.
QString textoFiltro(const FiltroContagem &f);

} // namespace qv::stock::control
