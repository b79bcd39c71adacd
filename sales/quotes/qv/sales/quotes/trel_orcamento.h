#pragma once
// TRel_orcamento: the printed quote, A4 portrait, in the layout of its type:
// QRP_ORCA_PRODA4 ("VENDA DE PRODUTOS"), QRP_ORCA_PRODA4S ("SERVIÇOS" or no type) and
// QRP_ORCA_PRODSERV1 + QRP_ORCA_PRODSERV2 printed one after the other as one composite
// ("VENDAS DE PRODUTOS/SERVIÇOS"). Values come from the quote on show.
#include "qv/company/empresa.h"
#include "qv/report/report.h"
#include "qv/sales/quotes/orcamento.h"

#include <memory>

namespace qv::sales::quotes {

inline const QString kTituloRelOrcamento = QStringLiteral("Relatório de Orçamentos");
inline const QString kPerguntaComposto = QStringLiteral(
    "ATENÇÃO...\n\n A impressão de Orçamento composto por Produto/Serviço será direta em Tela de "
    "pre-visualização Padrão, deseja iniciar a impressão?");
inline const QString kMsgFalhaImprimir = QStringLiteral(
    "Falha na tentativa de Imprimir. Verifique se há impressora disponível!");
inline const QString kMsgImpressaoCancelada = QStringLiteral("Processo de impressão do Orçamento foi Cancelado!");

enum class LayoutOrcamento { Produtos, Servicos, Composto };
LayoutOrcamento layoutDoTipo(const QString &tipo);

// The company block's values (the trade name is the main window's company label).
using EmpresaRelatorio = qv::company::EmpresaPrincipal;

std::unique_ptr<qv::report::Report> QRP_ORCA_PRODA4(const Orcamento &o, const EmpresaRelatorio &e);
std::unique_ptr<qv::report::Report> QRP_ORCA_PRODA4S(const Orcamento &o, const EmpresaRelatorio &e);
std::unique_ptr<qv::report::Report> QRP_ORCA_PRODSERV1(const Orcamento &o, const EmpresaRelatorio &e);
std::unique_ptr<qv::report::Report> QRP_ORCA_PRODSERV2(const Orcamento &o, const EmpresaRelatorio &e);
// The composite: the product part's pages, then the service part's.
qv::report::Document documentoComposto(const Orcamento &o, const EmpresaRelatorio &e);

} // namespace qv::sales::quotes
