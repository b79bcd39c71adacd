#pragma once
// Printouts of the customer history and of the sale behind an instalment: the payments
// made (QRP_PAGOS, "HISTÓRICO DE PAGAMENTOS"), the instalments to receive (QRP_RECEBER,
// "RELAÇÃO DE PARCELAS A RECEBER"), the purchases with their items (QRP_HISTCOMPRAS,
// "HISTÓRICO DE COMPRAS") and the products of one sale (QRP_REL_COMPRA_CLI). Layouts only:
// the caller sets the printer and hands them to the main window's print dialog.
#include "qv/report/report.h"

#include <QDate>
#include <functional>
#include <memory>

namespace qv::db { class ClientDataset; }

namespace qv::customers::history {

// The run-time captions of the header and footer.
struct CabecalhoEmpresa
{
    QString loja;      // TForm1.LBL_EMPRESA's caption
    QString razao;     // EmpRazao
    QString endereco;  // EmpEndereco
    QString bairro, cidadeUf, cep, fone;
    QString bairroCidade() const { return bairro + QStringLiteral("  ") + cidadeUf; }
    QString cepFone() const { return QStringLiteral("CEP: ") + cep + QStringLiteral("   FONE: ") + fone; }
};

// The customer of the title band ("CLIENTE:" CODCLI_VEN NOME_CLI).
struct ClienteTitulo
{
    qint64 codigo = 0;
    QString nome;
};

std::unique_ptr<qv::report::Report> QRP_PAGOS(const qv::db::ClientDataset &pagos, const CabecalhoEmpresa &e,
                                              const ClienteTitulo &cliente);
std::unique_ptr<qv::report::Report> QRP_RECEBER(const qv::db::ClientDataset &receber, const CabecalhoEmpresa &e,
                                                const ClienteTitulo &cliente);
// `itens(autocod)` gives the items of one sale (COD_VD, CODPROD_VD, NOMEPROD_VD, QT_VD,
// VLR_VD, TOTAL_VD). `de`/`ate`, when valid, keep the sales of that period, both days in.
using ItensDaVenda = std::function<std::unique_ptr<qv::report::RowSource>(qint64 autocod)>;
std::unique_ptr<qv::report::Report> QRP_HISTCOMPRAS(const qv::db::ClientDataset &compras, ItensDaVenda itens,
                                                    const CabecalhoEmpresa &e, const ClienteTitulo &cliente,
                                                    const QDate &de = {}, const QDate &ate = {});

// The products of the sale behind an instalment with the five totals as the dialog shows
// them (QRL_TOTAL_BRUTO, QRL_TOTAL_ENT, QRL_TOTAL_PIX, QRL_TOTAL_DESC, QRL_TOTAL_LIQ).
struct TotaisImpressos
{
    QString bruto, entradas, pix, descontos, liquido;
};
std::unique_ptr<qv::report::Report> QRP_REL_COMPRA_CLI(const qv::db::ClientDataset &itens, const QString &empresa,
                                                       const TotaisImpressos &t);

} // namespace qv::customers::history
