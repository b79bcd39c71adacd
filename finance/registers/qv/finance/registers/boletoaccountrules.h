#pragma once
// BoletoAccountRules: what a boleto account (a CONTA_BOLETO row) must hold, and what
// choosing its bank fills in. Plain rules without a window: the account register
// (TForm_contaboleto) and the boleto window both use them.
//
//   const BancoBoleto *b = BoletoAccountRules::banco(QStringLiteral("BRADESCO"));
//   b->carteiras;      // {"104", "160", "170", "180", "310"}
//   BoletoAccountRules::nomeConta(b->nome, "104");   // "BRADESCO-Carteira: 104"
//   if (auto falha = BoletoAccountRules::verificarGravacao(dados))
//       mostrar(falha->mensagem);                       // first failing check only
//
// The six banks, their carteiras, bank numbers ("#000"), check digits, the place of
// payment written for Bradesco and Caixa, and the remittance layouts offered ("c400",
// "c240") are the table of bancos().
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db { class Transaction; }

namespace qv::finance::registers {

struct BancoBoleto
{
    QString nome;            // as offered and stored in BANCO ("CAIXA ECONÔMICA FEDERAL")
    QStringList carteiras;   // CARTEIRA choices
    QString numero;          // NUM_BANCO, three digits ("001")
    int digito = 0;          // DIG_BANCO
    QString localPagto;      // LOCAL_PAGTO written on choosing the bank; empty: left as typed
    QStringList layouts;     // LAYOUTREMSSA choices
};

// The fields of an account that the save checks, as typed (texts, not yet converted).
struct DadosContaBoleto
{
    QString banco, agencia, digAgencia, conta, digConta, carteira, convenio, localPagto;
    QString nsnInicial, nsnProximo, nsnFinal;
};

// Which field a failed check puts the focus back on.
enum class CampoConta {
    Banco, Agencia, DigAgencia, Conta, DigConta, Carteira, Convenio, LocalPagto,
    NsnInicial, NsnProximo, NsnFinal
};

struct FalhaConta
{
    QString mensagem;
    CampoConta campo;
};

inline const QString kBancoDoBrasil = QStringLiteral("BANCO DO BRASIL");
inline const QString kSeparadorNome = QStringLiteral("-Carteira: ");

// save checks, in the order they run
inline const QString kInformeBanco = QStringLiteral("Favor informer o Banco");
inline const QString kInformeAgencia = QStringLiteral("Favor informer a Agência");
inline const QString kInformeDigAgencia = QStringLiteral("Favor informer o Dígito da Agência");
inline const QString kInformeConta = QStringLiteral("Favor informer a Conta");
inline const QString kInformeDigConta = QStringLiteral("Favor informer o Dígito da Conta");
inline const QString kInformeCarteira = QStringLiteral("Favor informer a Carteira");
inline const QString kInformeConvenio =
    QStringLiteral("Favor informer o Convênio fornecido para a Conta Banco do Brasil");
inline const QString kInformeLocalPagto = QStringLiteral("Favor informer o Local preferêncial de Pagamento!");
inline const QString kInformeNsnInicial =
    QStringLiteral("Favor informer dados para INICIAR NOSSO NÚMERO A PARTIR DE");
inline const QString kInformeNsnProximo = QStringLiteral("Favor informer dados para PRÓXIMO NOSSO NÚMERO SERÁ");
inline const QString kInformeNsnFinal = QStringLiteral("Favor informer dados para PARAR NOSSO NÚMERO AO CHEGAR");

// the range checks on leaving a number
inline const QString kFinalAbaixoInicial = QStringLiteral(
    "Parar Nosso Número ao Checar, deverá ser superior ao campo \"Iniciar Nosso Número a partir de\"");
inline const QString kProximoAbaixoInicial = QStringLiteral(
    "Próximo Nosso Número deverá ser igual ou superior ao \"Iniciar Nosso Número a partir de\"");
inline const QString kFinalAbaixoProximo = QStringLiteral(
    "Próximo Nosso Número deverá ser igual ou inferior ao \"Parar Nosso Número ao Chegar\"");
inline const QString kNumeroInvalido = QStringLiteral("\"%1\" não é um número inteiro válido.");

// leaving the place of payment empty
inline const QString kLocalPagtoVazio =
    QStringLiteral("Você precisa informar uma descrição par ao campo LOCAL DE PAGAMENTO!");

// deleting an account that open boletos still name
inline const QString kContaComBoletos = QStringLiteral(
    "Esta conta possui boletos em aberto e não pode ser excluída! Baixe ou cancele esses boletos antes.");

struct BoletoAccountRules
{
    static constexpr int kTamanhoNome = 30;   // NOMECONTA varchar(30)
    static constexpr int kNsnInicial = 1;     // a new account's range and next number
    static constexpr int kNsnFinal = 9999;
    static constexpr int kNsnProximo = 1;

    static const QList<BancoBoleto> &bancos();
    // The bank of that name (compared in capitals, so "Bradesco" finds it); null when none.
    static const BancoBoleto *banco(const QString &nome);
    static QStringList nomesBancos();

    // NOMECONTA: bank + "-Carteira: " + carteira, cut to its first 30 characters.
    static QString nomeConta(const QString &banco, const QString &carteira);

    // The save's checks in their order; the first that fails, or nothing.
    static std::optional<FalhaConta> verificarGravacao(const DadosContaBoleto &d);

    // The range checks run when a number field is left (`deixado` is NsnProximo or
    // NsnFinal; the next number runs all three checks, the last number the first and the
    // third). Empty fields are left to the save; a text that is no whole number fails
    // with kNumeroInvalido. Equal values pass.
    static std::optional<FalhaConta> verificarFaixa(const DadosContaBoleto &d, CampoConta deixado);

    // True when an open instalment (DATAPAG_REC empty) names the account in
    // NUM_CONTABOLETO_REC: its boletos would lose the account they are searched,
    // printed, remitted and settled by.
    static bool temBoletosEmAberto(qv::db::Transaction &tr, int autocod);
};

} // namespace qv::finance::registers
