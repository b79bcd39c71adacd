#pragma once
// Bank slips (boletos): the payee, the title and the rules every bank shares.
//
//   Beneficiario b = ...;                         // from the boleto account and the company
//   Titulo t;  t.vencimento = ...; t.valor = ...; t.carteira = "17";
//   const BankLayout &l = layoutDoBanco(Banco::BancoDoBrasil);
//   t.nossoNumero = l.ajustarNossoNumero(b, t.carteira, "123");   // padded, or refused
//   const QString barras = codigoBarras(l, b, t);                 // 44 digits
//   const QString linha = linhaDigitavel(barras);                 // "00190.00009 ..."
//
// Refusals are BoletoError with a Portuguese text the windows show after "Falha, DETALHE:".
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace qv::finance::boletos {

class BoletoError : public std::runtime_error
{
public:
    explicit BoletoError(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

enum class Banco { BancoDoBrasil, Bradesco, Itau, HSBC, Caixa, Santander };

// The bank of a boleto account's BANCO text ("BANCO DO BRASIL", "BRADESCO", "ITAÚ", "HSBC",
// "CAIXA ECONÔMICA FEDERAL", "SANTANDER"); nothing for any other text.
std::optional<Banco> bancoPorNome(const QString &nome);
QString nomeBanco(Banco banco);   // the account's BANCO text
QString numeroBanco(Banco banco); // "001", "237", ...
int digitoBanco(Banco banco);     // check digit printed beside the number ("001-9")

// The payee: the shop (legal entity) and its account at the bank.
struct Beneficiario
{
    QString nome;
    QString cnpj;
    QString logradouro;
    QString bairro;
    QString cidade; // city and state as one text
    QString cep;

    QString agencia;
    QString agenciaDigito;
    QString conta;
    QString contaDigito;
    QString codigoCedente;
    QString convenio;   // Banco do Brasil only
    QString modalidade; // wallet variation
};

struct Pagador
{
    QString nome;
    QString cpfCnpj;
    QString email;
    QString logradouro;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
};

// One title (one boleto).
struct Titulo
{
    QDate vencimento;
    QString localPagamento;
    QDate dataDocumento;
    QString numeroDocumento;
    QString especieDocumento;
    bool aceite = false;
    QDate dataProcessamento;
    QString carteira;
    QString nossoNumero; // the sequence part, padded to the bank's size (ajustarNossoNumero)
    QString especieMoeda = QStringLiteral("R$");
    QDate dataProtesto;
    qv::Decimal valor;
    Pagador pagador;
    int parcela = 0;
    QStringList mensagem;     // printed lines, in order
    qv::Decimal multa;        // percent
    qv::Decimal jurosDia;     // reais per day of delay
    qv::Decimal desconto;     // reais
    QString ocorrenciaRemessa; // remittance occurrence, used by the bank files
};

// --- rules shared by every bank ---------------------------------------------------------

// Days since 07/10/1997; from 22/02/2025 the count starts again at 1000. A date before
// 07/10/1997 is refused.
int fatorVencimento(const QDate &vencimento);
// The due dates a factor stands for near `referencia` (the one of the cycle closest to it).
QDate vencimentoDoFator(int fator, const QDate &referencia);

// Value in cents, ten digits; a negative value or one above 99.999.999,99 is refused.
QString valorCodigoBarras(qv::Decimal valor);

// Modulus 10 (weights 2,1,2,... from the right, digits of each product added).
int modulo10(const QString &digitos);
// Sum of the digits weighted 2..pesoMaximo from the right, starting again after pesoMaximo.
int somaModulo11(const QString &digitos, int pesoMaximo = 9);
// The general check digit of the 43 digits of a bar code (without position 5): 11 minus the
// remainder of the sum mod 11; 0, 10 and 11 become 1.
int dvGeral(const QString &digitos43);

// 44 digits: bank, currency 9, general check digit, due factor, value, 25-digit free field.
QString montarCodigoBarras(const QString &numeroBanco, const QDate &vencimento, qv::Decimal valor,
                           const QString &campoLivre);
// The digitable line in five fields: "BBBMC.CCCCD CCCCC.CCCCCD CCCCC.CCCCCD K FFFFVVVVVVVVVV".
QString linhaDigitavel(const QString &codigoBarras44);
// The bar code a typed digitable line stands for (blanks and dots ignored). A wrong length,
// a field whose check digit does not match or a wrong general check digit is refused with
// a text naming the field.
QString codigoBarrasDaLinha(const QString &linha);

class BankLayout;
// The title's 44-digit bar code under the bank's layout (checks the payee and the wallet).
QString codigoBarras(const BankLayout &layout, const Beneficiario &b, const Titulo &t);

// Digits of a text (everything else dropped).
QString somenteDigitos(const QString &texto);

} // namespace qv::finance::boletos
