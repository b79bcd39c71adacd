#pragma once
// What differs from bank to bank: the size of the our number for the wallet, its check
// digit and printed form, the 25-digit free field of the bar code, and which wallets,
// agencies, accounts and agreements fit there.
//
// The printed our number (what RECEBER.NS_NUM_REC keeps) is a function of the payee's
// account, the wallet and the sequence number only; sequenciaDe gives the sequence number
// back from a printed our number or from one a bank return file carries.
#include "qv/finance/boletos/boleto.h"

#include <optional>

namespace qv::finance::boletos {

class BankLayout
{
public:
    virtual ~BankLayout() = default;

    virtual Banco banco() const = 0;
    QString numero() const { return numeroBanco(banco()); }
    QString nome() const { return nomeBanco(banco()); }

    // Refuses (BoletoError naming the field) a wallet, agency, account, payee code or
    // agreement that this bank's bar code cannot hold.
    virtual void validar(const Beneficiario &b, const QString &carteira) const = 0;

    // Digits of the sequence part of the our number for this payee and wallet.
    virtual int tamanhoNossoNumero(const Beneficiario &b, const QString &carteira) const = 0;

    // The sequence number padded with leading zeros to tamanhoNossoNumero; a longer one is
    // refused with "Tamanho Máximo do Nosso Número é: " and the size, one with anything but
    // digits with a text of its own.
    QString ajustarNossoNumero(const Beneficiario &b, const QString &carteira, const QString &numero) const;

    // The our number as the bank prints it, check digit included.
    virtual QString nossoNumeroImpresso(const Beneficiario &b, const QString &carteira,
                                        const QString &nossoNumero) const = 0;

    // The 25 digits of positions 20 to 44 of the bar code.
    virtual QString campoLivre(const Beneficiario &b, const Titulo &t) const = 0;

    // "Agência / Código do Beneficiário" as printed on the boleto.
    virtual QString agenciaCodigo(const Beneficiario &b) const = 0;

    // The wallet as printed on the boleto.
    virtual QString carteiraImpressa(const QString &carteira) const { return carteira.trimmed(); }

    // The sequence number of a printed our number, or of the our number a return file
    // carries (with or without its check digit and prefix); nothing when it is not one of
    // this payee and wallet.
    std::optional<qint64> sequenciaDe(const Beneficiario &b, const QString &carteira, const QString &nossoNumero) const;
};

// The layout of each bank (one shared instance per bank).
const BankLayout &layoutDoBanco(Banco banco);

} // namespace qv::finance::boletos
