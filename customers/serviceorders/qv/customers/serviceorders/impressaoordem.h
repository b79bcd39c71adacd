#pragma once
// The printouts of a service order, filled from the order window: the opening sheet for the
// customer to sign (trel_aberturaord.h) and the sheet of a concluded order (trel_servicos.h).
// This header holds what both take (the order's values as printed and the company's header)
// and the two commands of the window's "IMPRIMIR ORDEM" menu (Ctrl+A/Ctrl+F and Ctrl+P).
#include "qv/customers/serviceorders/serviceorderdraft.h"
#include "qv/report/report.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>

namespace qv::mainwindow { struct EstadoForm1; }

namespace qv::customers::serviceorders {

class TForm_ordem;

// The company block of the sheets' headers.
struct EmpresaImpressa
{
    QString nome;           // the main window's company label
    QString endereco;       // EmpEndereco
    QString bairroCidade;   // EmpBairro + "  " + EmpCidadeUf
    QString cepFone;        // EmpCep + "   " + EmpFone
    QImage logo;            // DADOS/LOGO_EMPRESA2.BMP; none when the file is missing
};
EmpresaImpressa empresaImpressa(const qv::mainwindow::EstadoForm1 &e);
// DADOS/LOGO_EMPRESA2.BMP of the data home; a null image when missing or unreadable.
QImage logoEmpresa2();

// The order as its sheets print it.
struct OrdemImpressa
{
    QString cliente;        // customer code + "  " + name
    QString numero;         // "#00000"
    QDate abertura;
    QString tipo, id, produto, marca, anoModelo, outras, visita, contato, problema;
    // the conclusion sheet only
    QString solucao;
    QString garantia;       // the warranty text; empty: no "Garantia.:" line
    QString operador;       // code + " - " + name of the logged operator
    std::vector<LinhaProdutoOrdem> produtos;
    std::vector<LinhaServicoOrdem> servicos;
    DescontoOrdem descProdutos, descServicos;
    qv::Decimal totalGeral() const { return descProdutos.total + descServicos.total; }
};
// The order's values (the warranty and the operator are the caller's).
OrdemImpressa ordemImpressa(const ServiceOrderDraft &o);

// The order window refuses both printouts while the order is being edited or when none is shown.
inline const QString kMsgSalveAntesImprimir = QStringLiteral("Favor, salve essa Ordem de Serviço antes de Imprimir!");
inline const QString kMsgSemOrdemAtiva = QStringLiteral("Não existe Ordem de Serviço ativa no momento!");
inline const QString kPerguntaVias = QStringLiteral("Informe o Nº de Vias (1 ou 2)");
inline const QString kTituloViasAbertura = QStringLiteral("Imprimir Abertura da Ordem");
inline const QString kTituloViasConclusao = QStringLiteral("Imprimir Conclusão da Ordem");

// "1" or "2" (blanks around ignored) -> the copies; anything else, or no answer: nothing.
std::optional<int> viasInformadas(const std::optional<QString> &resposta);

// What the printouts reach outside the order window; empty entries take the program's own.
struct ServicosImpressaoOrdem
{
    // The copies question (input box with "1" proposed); nothing when it was left.
    std::function<std::optional<QString>(const QString &titulo)> perguntarVias;
    // TForm1.AbrirImpressao: the print-destination dialog on the report printer.
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> abrirImpressao;
    // The layouts' own preview, modal.
    std::function<void(std::unique_ptr<qv::report::Report>, const QString &titulo)> visualizar;
};

// "Imprimir Ordem de abertura (CTRL+A)", Ctrl+F: one copy through the print dialog, two (the
// company's, then the customer's) as one job in the preview.
void imprimirAbertura(TForm_ordem &o, ServicosImpressaoOrdem s = {});
// "Imprimir Ordem já Concluida (CTRL+P)": the products' page, then the services', once or
// twice in one job, in the preview.
void imprimirConclusao(TForm_ordem &o, ServicosImpressaoOrdem s = {});

} // namespace qv::customers::serviceorders
