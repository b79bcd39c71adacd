#pragma once
// The annual inventory ("Inventário Anual"): every product holding stock, by class and
// name, valued at cost, for the 31st of December of the year the operator names.
#include <QString>
#include <memory>

namespace qv::db { class Connection; }
namespace qv::report { class Report; }

namespace qv::mainwindow {

inline const QString kInventarioTituloPergunta = QStringLiteral("QUORVEL-Inventário");
inline const QString kInventarioPergunta = QStringLiteral("Informe a qual ANO o inventário representará...");
inline const QString kInventarioSemAno = QStringLiteral("É preciso informar um ANO ao qual se refere o inventário!");
inline const QString kInventarioTitulo = QStringLiteral("Relatório de Inventário");

// The products of the inventory, exactly as the report lists them.
QString sqlInventario();

// What the report's heading shows.
struct CabecalhoInventario
{
    QString razao;        // QRL_NOME_RAZAO
    QString endereco;     // QRL_END_DA_EMPRESA
    QString bairro;
    QString cidadeUf;
    QString cep;
    QString fone;
    QString cnpj;         // QRL_CNPJ
    QString inscEst;      // QRL_INSC_ESTADUAL
    QString impressora;   // the printer of reports
};

// Reads the products and lays the report out; `ano` is what the operator typed.
// Throws DbError when the products cannot be read.
std::unique_ptr<qv::report::Report> montarInventario(qv::db::Connection &c, const CabecalhoInventario &cab,
                                                      const QString &ano);

} // namespace qv::mainwindow
