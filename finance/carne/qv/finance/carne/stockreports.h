#pragma once
// The stock balance (QRP_BALANCO) and the price tables (QRP_TABELAPRE, QRP_TABELAPRE_ATA,
// QRP_TABELAPRE_PROMO, QRP_TABELAPRE_ATA_PROMO) of the carnê window's panels: the products
// with their supplier, class and subclass, filtered by the chosen names (" Todos": all).
#include "qv/report/report.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qv::db { class Connection; }

namespace qv::finance::carne {

inline const QString kTodosItem = QStringLiteral(" Todos");
inline const QString kTituloBalanco = QStringLiteral("Relatório de Balanço da Empresa");
inline const QString kTituloTabela = QStringLiteral("Relatório de Tabela de Preços ");

// " Todos" and the names of CLASSE or FORNECEDOR, for the panels' lists.
QStringList nomesClasses(qv::db::Connection &c);
QStringList nomesFornecedores(qv::db::Connection &c);

struct FiltroBalanco
{
    QString classe = kTodosItem;
    QString fornecedor = kTodosItem;
    bool semEstoqueZerado = false;   // "Não incluir produtos com estoque Zerado"
    bool porFornecedor = false;      // "Agrupar por" = "Fornecedores"
};

enum class TabelaPreco { Varejo, Atacado, PromocaoVarejo, PromocaoAtacado };

struct FiltroTabela
{
    bool porFornecedor = true;       // "Relacionar por": "Fornecedor" or "Classe"
    QString nome = kTodosItem;       // the chosen supplier or class
    TabelaPreco tabela = TabelaPreco::Varejo;
    bool soEmEstoque = false;        // "Incluir somente produtos em Estoque"
};

std::unique_ptr<qv::report::Report> QRP_BALANCO();
std::unique_ptr<qv::report::Report> QRP_TABELAPRE(TabelaPreco tabela);

// The layout over the products of the filter. The rows are read as the report is laid
// out, in a read transaction that ends with the last row, so the connection outlives the
// report. `linhas`, when given, reads them all at once and gets their count.
std::unique_ptr<qv::report::Report> montarBalanco(qv::db::Connection &c, const FiltroBalanco &f,
                                                  const QString &razao, int *linhas = nullptr);
std::unique_ptr<qv::report::Report> montarTabelaPrecos(qv::db::Connection &c, const FiltroTabela &f,
                                                       const QString &fantasia, const QString &razao,
                                                       int *linhas = nullptr);

} // namespace qv::finance::carne
