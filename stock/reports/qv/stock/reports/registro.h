#pragma once
// The product and movement reports' factories for the main window's registry.
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

namespace qv::mainwindow { class RegistroJanelas; struct ContextoJanela; }

namespace qv::stock::reports {

// "TForm_HistProd": the product history (a code in ContextoJanela::extras["codigo"] opens it
// on that product with the query run); "TForm_RelProdForn" (products, or suppliers for
// "ListadeFornecedores1Click"); "TForm_apoioprint1".
void registrarJanelasRelatorios(qv::mainwindow::RegistroJanelas &r);

// A report panel for the classes or subclass window to show in place of its register:
// the panel (no parent yet: the window takes it), the window's caption and size.
struct PainelJanela
{
    std::unique_ptr<QWidget> painel;
    QString legenda;
    QSize tamanho;
};

// The subclass window's report panels: "ListadeClientes1Click" gives Panel_LISTACLI
// ("QUORVEL - Lista de Clientes"), "ListadeProdutoscomEstoqueMniimo1Click" gives
// Panel_REL_ESTOQMIN ("QUORVEL - Relatório de Estoque", 448 x 265); no panel otherwise.
PainelJanela painelSubclasse(qv::mainwindow::ContextoJanela &c);

// The classes window's report panels ("Vendas", "Desempenho de Produtos", "Compras",
// "Serviços", "Desempenho de Clientes"), caption "QUORVEL - SISTEMA COMERCIAL"; no panel
// when the command is none of them.
PainelJanela painelClasse(qv::mainwindow::ContextoJanela &c);

} // namespace qv::stock::reports
