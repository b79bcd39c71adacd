#pragma once
namespace qv::mainwindow { class RegistroJanelas; }

namespace qv::finance::carne {

// "TForm_carne": "Imprimir Carnês", "Imprimir Promissórias", "Comissão de vendas",
// "Balanço Geral" and "Tabela de Preços", each setting up its own use of the window.
void registrarJanelasCarne(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::carne
