#pragma once
// The return report "RELATÓRIO DE RETORNO DE BOLETOS" (A4 landscape, printed also when
// empty) over the rows of a return file.
#include "qv/finance/cnab/remittancelayout.h"
#include "qv/report/report.h"

#include <memory>

namespace qv::finance::cnab {

inline const QString kTituloRetorno = QStringLiteral("Retorno de Boletos");

std::unique_ptr<qv::report::Report> relatorioRetorno(const std::vector<TituloRetorno> &linhas, const QString &empresa,
                                                     const QString &contaBoleto, const QDate &hoje);

} // namespace qv::finance::cnab
