#pragma once
// The employee payments' two layouts of the report container TRel_diversos3:
//  - QRP_COMPROV_PAGFUNC, the receipt of one payment (A4, everything in the page header,
//    printed even without data): labels QRL_EMPRESA_COMPROVPAG_FUNC and QRL_NOMEFUNC filled
//    by the caller, the payment's VALOR, DESCRICAO and DATAMOV in QRL_VALOR, QRL_DESCRICAO
//    and QRL_DATAMOV;
//  - QRP_RELATORIO_PAGTO, the payment report: QRL_EMPRESA_REL_PAGTOFUNC, QRL_DATA1,
//    QRL_DATA2 and QRL_TIPO filled by the caller, the rows of lerRelatorioPagamentos
//    grouped by employee and by period with the period's sub-total and the total.
//
//   auto r = montarComprovante(pagamento, "LOJA MODELO", "JOÃO");
//   r->setPrinterName(impRelatorio);
//   abrirImpressao(std::move(r), kTituloComprovante);
#include "qv/finance/employees/employeepayments.h"
#include "qv/report/report.h"

#include <memory>

namespace qv::finance::employees {

inline const QString kTituloComprovante = QStringLiteral("Comprovantes");
inline const QString kTituloRelatorio = QStringLiteral("Relatório de pagamentos");
inline const QString kTipoAberta = QStringLiteral("Movimentação em Aberto");
inline const QString kTipoFechada = QStringLiteral("Movimentação já Fechada");

std::unique_ptr<qv::report::Report> QRP_COMPROV_PAGFUNC();
std::unique_ptr<qv::report::Report> QRP_RELATORIO_PAGTO();

// One payment as the receipt prints it (a null date and empty texts when none).
struct PagamentoComprovante
{
    qv::Money valor;
    QString descricao;
    QDate data;
};

// The receipt of one payment with the company's and the employee's names.
std::unique_ptr<qv::report::Report> montarComprovante(const PagamentoComprovante &p, const QString &empresa,
                                                      const QString &nomeFuncionario);

// The report of the filter's rows (read by lerRelatorioPagamentos; throws DbError).
std::unique_ptr<qv::report::Report> montarRelatorioPagamentos(qv::db::Connection &c, const FiltroRelatorio &f,
                                                              const QString &empresa);

} // namespace qv::finance::employees
