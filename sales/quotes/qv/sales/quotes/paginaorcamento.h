#pragma once
// The quote page orcamento.htm: one of three forms by the quote type, written from what
// the quote window shows, and the e-mail that carries it to the customer.
//
//   DadosPagina d{empresa, QStringLiteral("JOSÉ"), QStringLiteral("VENDEDOR")};
//   const QByteArray html = paginaOrcamento(orcamento, d);   // Latin-1, CR LF
//   gravarPaginaOrcamento(orcamento, d, &erro);             // data home's orcamento.htm
//
// Every value is HTML-escaped; characters outside Latin-1 go as numeric references.
#include "qv/company/empresa.h"
#include "qv/sales/quotes/orcamento.h"

#include <QByteArray>
#include <QString>

namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { struct PedidoEmail; enum class ResultadoEmail; }
class QWidget;

namespace qv::sales::quotes {

struct DadosPagina
{
    qv::company::EmpresaPrincipal empresa;
    QString emissor;   // "Orçamento Emitido Por"
    QString cargo;     // "Cargo ou Função"
};

// The page of the quote's type; empty for a quote without a known type.
QByteArray paginaOrcamento(const Orcamento &o, const DadosPagina &d);
// Where the page is written: orcamento.htm in the data home.
QString caminhoPaginaOrcamento();
// Writes the page over the previous one. False (with the reason in Portuguese) when the
// quote has no type or the file cannot be written.
bool gravarPaginaOrcamento(const Orcamento &o, const DadosPagina &d, QString *erro = nullptr);

inline const QString kMsgSemContaOrcamento = QStringLiteral(
    "Não existe CONTA DE E-MAIL CONFIGURADA... Favor vá ao menu CONFIGURAÇÃO e crie uma conta!");
inline const QString kMsgSemEmail = QStringLiteral("Você precisa informar um E-MAIL!");

// The message that carries the page (recipient, sender name, subject, body, attachment).
qv::mainwindow::PedidoEmail pedidoEmailOrcamento(const Orcamento &o, const QString &nomeFantasia,
                                                 bool confirmacaoLeitura);

enum class Envio { Enviado, SemConta, SemEmail, SemTipo, ErroArquivo, Falhou };
// "ENVIAR": checks the account (REG_EMAIL has a row; its secret is never read here) and
// the address, writes the page and hands the message to the installed sender. Shows the
// refusals through qv::Messages; the sender shows its own outcome.
Envio enviarOrcamento(qv::datamodule::TDM &dm, const Orcamento &o, const DadosPagina &d, bool confirmacaoLeitura,
                      QWidget *parent = nullptr);

} // namespace qv::sales::quotes
