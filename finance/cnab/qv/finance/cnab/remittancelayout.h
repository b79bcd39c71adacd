#pragma once
// The bank files of the boletos: a remittance (the titles of the component with the
// occurrence each one carries, under a file number) written to bytes, and a return file
// read back into one row per title.
//
//   auto layout = layoutRemessa(Banco::BancoDoBrasil, conta.layoutRemessa);   // or BoletoError
//   QByteArray bytes = layout->escreverRemessa(comp, conta.contRemessa + 1, agora);
//   std::vector<TituloRetorno> linhas = layout->lerRetorno(comp, conta.carteira, QFile(...).readAll());
//
// A return file is outside input: its size is bounded, every line is checked for length,
// record type and numeric fields, and a file of another bank or a cut file is refused
// whole (BoletoError with a Portuguese text), so nothing is settled from half a file.
#include "qv/decimal.h"
#include "qv/finance/boletos/componenteboleto.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace qv::finance::cnab {

using qv::finance::boletos::Banco;
using qv::finance::boletos::BoletoError;
using qv::finance::boletos::ComponenteBoleto;
using qv::finance::boletos::Titulo;

// The remittance kinds of the window's list, in its order.
enum class TipoRemessa {
    Registro,
    Baixa,
    ConcederAbatimento,
    CancelarAbatimento,
    AlterarVencimento,
    ConcederDesconto,
    CancelarDesconto,
    Protestar,
    CancelarProtesto,
    AlterarPagador,
    DispensarJuros,
};
// The list's texts, in order ("Registro de Título no Banco" ends in blanks, as listed).
QStringList textosTiposRemessa();
// The occurrence a kind sets on every title (Titulo::ocorrenciaRemessa).
QString ocorrenciaDoTipo(TipoRemessa tipo);
// The kind of a title's occurrence; Registro when empty or unknown.
TipoRemessa tipoDaOcorrencia(const QString &ocorrencia);

// One title of a return file.
struct TituloRetorno
{
    QString pagador;          // as the return gives it; empty where the layout carries none
    QString documento;
    QString nossoNumero;      // as the return gives it
    std::optional<qint64> sequencia; // the sequence number behind it, for this payee and wallet
    qv::Decimal valor;
    QDate vencimento;         // null when the return gives none
    qv::Decimal jurosMulta;
    qv::Decimal desconto;
    QDate dataCredito;        // null when the return gives none
    qv::Decimal recebido;     // net amount credited
    QString ocorrencia;       // the bank's code
    QString descricao;        // the bank's text for it
};
// The customer code a return's payer name starts with, up to its hyphen ("7-" of
// "7-JOSE DA SILVA"), at most 20 characters; empty without a hyphen.
QString codigoDoPagador(const TituloRetorno &t);

class RemittanceLayout
{
public:
    virtual ~RemittanceLayout() = default;
    virtual Banco banco() const = 0;
    // The remittance of the component's titles, CR LF after every line; BoletoError when a
    // value of the account or a title does not fit the layout.
    virtual QByteArray escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const = 0;
    // The titles of a return file of this bank for the component's payee and wallet.
    virtual std::vector<TituloRetorno> lerRetorno(const ComponenteBoleto &c, const QString &carteira,
                                                  const QByteArray &arquivo) const = 0;
};

inline const QString kMsgSemLayout = QStringLiteral(
    "Essa CONTA BOLETO não tem definido o LAYOUT DE REMESSA, favor, acesseo o menu CADASTRAR/CONTA BOLETO e informe o "
    "Layout que o Banco Aceita!");

// The layout of a bank by the account's LAYOUTREMSSA: "c400" CNAB 400, any other non-empty
// text CNAB 240; BoletoError for an empty text and for a layout not offered for the bank.
std::unique_ptr<RemittanceLayout> layoutRemessa(Banco banco, const QString &layoutRemssa);

// Largest return file read (a return of some 100,000 titles).
inline constexpr qint64 kTamanhoMaximoRetorno = 64LL * 1024 * 1024;

} // namespace qv::finance::cnab
