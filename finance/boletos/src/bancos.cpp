// The six banks' layouts, from their published boleto manuals.
#include "qv/finance/boletos/banklayout.h"

namespace qv::finance::boletos {

namespace {

// A numeric field of the account padded to `tamanho`; refused when empty, not a number or
// longer than the bank's bar code holds (leading zeros do not count).
QString numerico(const QString &valor, int tamanho, const QString &campo, Banco banco)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        throw BoletoError(QStringLiteral("Informe o campo %1 da conta boleto (%2).").arg(campo, nomeBanco(banco)));
    if (somenteDigitos(v) != v)
        throw BoletoError(QStringLiteral("%1 deve ter somente números: %2").arg(campo, v));
    QString semZeros = v;
    while (semZeros.size() > 1 && semZeros.startsWith(QLatin1Char('0')))
        semZeros.remove(0, 1);
    if (semZeros.size() > tamanho)
        throw BoletoError(QStringLiteral("%1 %2 não cabe no código de barras do banco %3 (no máximo %4 dígitos).")
                              .arg(campo, v, nomeBanco(banco))
                              .arg(tamanho));
    return semZeros.rightJustified(tamanho, QLatin1Char('0'));
}

QString agencia(const Beneficiario &b, Banco banco) { return numerico(b.agencia, 4, QStringLiteral("Agência"), banco); }
QString carteiraNumerica(const QString &c, int tamanho, Banco banco) { return numerico(c, tamanho, QStringLiteral("Carteira"), banco); }

QString comDigito(const QString &numero, const QString &digito)
{
    const QString d = digito.trimmed();
    return d.isEmpty() ? numero : numero + QLatin1Char('-') + d;
}

// 11 minus the remainder; 0 or 1 as remainder give 0.
int dvResto01Zero(int soma)
{
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}
// 11 minus the remainder; a result above 9 gives 0.
int dvAcimaDe9Zero(int soma)
{
    const int dv = 11 - soma % 11;
    return dv > 9 ? 0 : dv;
}

class BancoDoBrasil final : public BankLayout
{
public:
    Banco banco() const override { return Banco::BancoDoBrasil; }

    static QString convenio(const Beneficiario &b)
    {
        const QString c = b.convenio.trimmed();
        if (c.isEmpty())
            throw BoletoError(QStringLiteral("Informe o convênio da conta boleto do BANCO DO BRASIL."));
        if (somenteDigitos(c) != c || (c.size() != 4 && c.size() != 6 && c.size() != 7))
            throw BoletoError(QStringLiteral("O convênio do BANCO DO BRASIL deve ter 4, 6 ou 7 dígitos: %1").arg(c));
        return c;
    }
    void validar(const Beneficiario &b, const QString &carteira) const override
    {
        const QString c = convenio(b);
        carteiraNumerica(carteira, 2, banco());
        if (c.size() != 7) {
            agencia(b, banco());
            numerico(b.conta, 8, QStringLiteral("Conta"), banco());
        }
    }
    int tamanhoNossoNumero(const Beneficiario &b, const QString &) const override
    {
        const int n = convenio(b).size();
        return n == 4 ? 7 : (n == 6 ? 5 : 10);
    }
    QString nossoNumeroImpresso(const Beneficiario &b, const QString &, const QString &nn) const override
    {
        const QString numero = convenio(b) + nn;
        if (numero.size() == 17)
            return numero;
        const int dv = 11 - somaModulo11(numero) % 11;
        return numero + QLatin1Char('-') + (dv == 10 ? QStringLiteral("X") : QString::number(dv == 11 ? 0 : dv));
    }
    QString campoLivre(const Beneficiario &b, const Titulo &t) const override
    {
        const QString numero = convenio(b) + t.nossoNumero;
        const QString cart = carteiraNumerica(t.carteira, 2, banco());
        if (numero.size() == 17)
            return QStringLiteral("000000") + numero + cart;
        return numero + agencia(b, banco()) + numerico(b.conta, 8, QStringLiteral("Conta"), banco()) + cart;
    }
    QString agenciaCodigo(const Beneficiario &b) const override
    {
        return comDigito(b.agencia.trimmed(), b.agenciaDigito) + QStringLiteral(" / ") + comDigito(b.conta.trimmed(), b.contaDigito);
    }
};

class Bradesco final : public BankLayout
{
public:
    Banco banco() const override { return Banco::Bradesco; }
    void validar(const Beneficiario &b, const QString &carteira) const override
    {
        carteiraNumerica(carteira, 2, banco());
        agencia(b, banco());
        numerico(b.conta, 7, QStringLiteral("Conta"), banco());
    }
    int tamanhoNossoNumero(const Beneficiario &, const QString &) const override { return 11; }
    QString nossoNumeroImpresso(const Beneficiario &, const QString &carteira, const QString &nn) const override
    {
        const QString cart = carteiraNumerica(carteira, 2, banco());
        const int r = somaModulo11(cart + nn, 7) % 11;
        const QString dv = r == 0 ? QStringLiteral("0") : (r == 1 ? QStringLiteral("P") : QString::number(11 - r));
        return cart + QLatin1Char('/') + nn + QLatin1Char('-') + dv;
    }
    QString campoLivre(const Beneficiario &b, const Titulo &t) const override
    {
        return agencia(b, banco()) + carteiraNumerica(t.carteira, 2, banco()) + t.nossoNumero
               + numerico(b.conta, 7, QStringLiteral("Conta"), banco()) + QLatin1Char('0');
    }
    QString agenciaCodigo(const Beneficiario &b) const override
    {
        return comDigito(b.agencia.trimmed(), b.agenciaDigito) + QStringLiteral(" / ") + comDigito(b.conta.trimmed(), b.contaDigito);
    }
};

class Itau final : public BankLayout
{
public:
    Banco banco() const override { return Banco::Itau; }
    void validar(const Beneficiario &b, const QString &carteira) const override
    {
        carteiraNumerica(carteira, 3, banco());
        agencia(b, banco());
        numerico(b.conta, 5, QStringLiteral("Conta"), banco());
        const QString d = b.contaDigito.trimmed();
        if (d.size() > 1 || somenteDigitos(d) != d)
            throw BoletoError(QStringLiteral("O dígito da conta do ITAÚ deve ser um número: %1").arg(d));
    }
    int tamanhoNossoNumero(const Beneficiario &, const QString &) const override { return 8; }
    // Wallets whose check digit covers only the wallet and the our number.
    static bool soCarteira(const QString &cart)
    {
        static const QStringList k = {QStringLiteral("126"), QStringLiteral("131"), QStringLiteral("146"),
                                      QStringLiteral("150"), QStringLiteral("168")};
        return k.contains(cart);
    }
    int dv(const Beneficiario &b, const QString &cart, const QString &nn) const
    {
        if (soCarteira(cart))
            return modulo10(cart + nn);
        return modulo10(agencia(b, banco()) + numerico(b.conta, 5, QStringLiteral("Conta"), banco()) + cart + nn);
    }
    QString nossoNumeroImpresso(const Beneficiario &b, const QString &carteira, const QString &nn) const override
    {
        const QString cart = carteiraNumerica(carteira, 3, banco());
        return cart + QLatin1Char('/') + nn + QLatin1Char('-') + QString::number(dv(b, cart, nn));
    }
    QString campoLivre(const Beneficiario &b, const Titulo &t) const override
    {
        const QString cart = carteiraNumerica(t.carteira, 3, banco());
        const QString ag = agencia(b, banco());
        const QString conta = numerico(b.conta, 5, QStringLiteral("Conta"), banco());
        const QString d = b.contaDigito.trimmed();
        const QString dac = d.isEmpty() ? QString::number(modulo10(ag + conta)) : d;
        return cart + t.nossoNumero + QString::number(dv(b, cart, t.nossoNumero)) + ag + conta + dac + QStringLiteral("000");
    }
    QString agenciaCodigo(const Beneficiario &b) const override
    {
        return b.agencia.trimmed() + QStringLiteral(" / ") + comDigito(b.conta.trimmed(), b.contaDigito);
    }
};

class Hsbc final : public BankLayout
{
public:
    Banco banco() const override { return Banco::HSBC; }
    static bool cnr(const QString &carteira) { return carteira.trimmed().toUpper() == QLatin1String("CNR"); }
    void carteiraValida(const QString &carteira) const
    {
        const QString c = carteira.trimmed().toUpper();
        if (c != QLatin1String("CNR") && c != QLatin1String("CSB"))
            throw BoletoError(QStringLiteral("A carteira %1 não é do banco HSBC (CNR ou CSB).").arg(carteira.trimmed()));
    }
    QString cedente(const Beneficiario &b) const { return numerico(b.codigoCedente, 7, QStringLiteral("Código do cedente"), banco()); }
    QString contaCsb(const Beneficiario &b) const
    {
        const QString d = b.contaDigito.trimmed();
        if (d.size() != 1 || !d[0].isDigit())
            throw BoletoError(QStringLiteral("Informe o dígito da conta da conta boleto (HSBC)."));
        return numerico(b.conta, 6, QStringLiteral("Conta"), banco()) + d;
    }
    void validar(const Beneficiario &b, const QString &carteira) const override
    {
        carteiraValida(carteira);
        if (cnr(carteira)) {
            cedente(b);
        } else {
            agencia(b, banco());
            contaCsb(b);
        }
    }
    int tamanhoNossoNumero(const Beneficiario &, const QString &carteira) const override { return cnr(carteira) ? 13 : 10; }
    QString nossoNumeroImpresso(const Beneficiario &b, const QString &carteira, const QString &nn) const override
    {
        carteiraValida(carteira);
        if (!cnr(carteira))
            return nn + QLatin1Char('-') + QString::number(dvResto01Zero(somaModulo11(nn, 7)));
        // Identifier 5: the number, its digit and the payee code, bound by a second digit.
        const QString primeiro = nn + QString::number(dvResto01Zero(somaModulo11(nn))) + QLatin1Char('5');
        const QString soma = QString::number(primeiro.toLongLong() + cedente(b).toLongLong());
        return primeiro + QString::number(dvResto01Zero(somaModulo11(soma)));
    }
    QString campoLivre(const Beneficiario &b, const Titulo &t) const override
    {
        carteiraValida(t.carteira);
        if (cnr(t.carteira)) {
            if (!t.vencimento.isValid())
                throw BoletoError(QStringLiteral("Informe a data de vencimento do boleto."));
            const QString juliano = QStringLiteral("%1%2").arg(t.vencimento.dayOfYear(), 3, 10, QLatin1Char('0')).arg(t.vencimento.year() % 10);
            return cedente(b) + t.nossoNumero + juliano + QLatin1Char('2');
        }
        const QString nn = t.nossoNumero + QString::number(dvResto01Zero(somaModulo11(t.nossoNumero, 7)));
        return nn + agencia(b, banco()) + contaCsb(b) + QStringLiteral("001");
    }
    QString agenciaCodigo(const Beneficiario &b) const override
    {
        if (!b.codigoCedente.trimmed().isEmpty())
            return b.agencia.trimmed() + QStringLiteral(" / ") + b.codigoCedente.trimmed();
        return b.agencia.trimmed() + QStringLiteral(" / ") + b.conta.trimmed() + b.contaDigito.trimmed();
    }
    QString carteiraImpressa(const QString &carteira) const override { return carteira.trimmed().toUpper(); }
};

class Caixa final : public BankLayout
{
public:
    Banco banco() const override { return Banco::Caixa; }
    // First digit of the our number: 1 registered (RG), 2 without registration (SR).
    QChar modalidade(const QString &carteira) const
    {
        const QString c = carteira.trimmed().toUpper();
        if (c == QLatin1String("RG"))
            return QLatin1Char('1');
        if (c == QLatin1String("SR"))
            return QLatin1Char('2');
        throw BoletoError(QStringLiteral("A carteira %1 não é da CAIXA ECONÔMICA FEDERAL (RG ou SR).").arg(carteira.trimmed()));
    }
    // The 6-digit payee code with its check digit; a 7-digit code must carry the right one.
    QString cedente(const Beneficiario &b) const
    {
        const QString v = b.codigoCedente.trimmed().remove(QLatin1Char('-'));
        QString codigo = v;
        if (somenteDigitos(v) == v && v.size() == 7)
            codigo = v.left(6);
        codigo = numerico(codigo, 6, QStringLiteral("Código do cedente"), banco());
        const QString dv = QString::number(dvAcimaDe9Zero(somaModulo11(codigo)));
        if (v.size() == 7 && v.right(1) != dv)
            throw BoletoError(QStringLiteral("O dígito do código do cedente %1 não confere (deveria ser %2).").arg(b.codigoCedente.trimmed(), dv));
        return codigo + dv;
    }
    void validar(const Beneficiario &b, const QString &carteira) const override
    {
        modalidade(carteira);
        cedente(b);
    }
    int tamanhoNossoNumero(const Beneficiario &, const QString &) const override { return 15; }
    QString nossoNumeroImpresso(const Beneficiario &, const QString &carteira, const QString &nn) const override
    {
        const QString prefixo = QString(modalidade(carteira)) + QLatin1Char('4');
        return prefixo + QLatin1Char('/') + nn + QLatin1Char('-') + QString::number(dvAcimaDe9Zero(somaModulo11(prefixo + nn)));
    }
    QString campoLivre(const Beneficiario &b, const Titulo &t) const override
    {
        const QString &nn = t.nossoNumero;
        const QString semDv = cedente(b) + nn.left(3) + modalidade(t.carteira) + nn.mid(3, 3) + QLatin1Char('4') + nn.mid(6, 9);
        return semDv + QString::number(dvAcimaDe9Zero(somaModulo11(semDv)));
    }
    QString agenciaCodigo(const Beneficiario &b) const override
    {
        const QString c = cedente(b);
        return b.agencia.trimmed() + QStringLiteral(" / ") + c.left(6) + QLatin1Char('-') + c.right(1);
    }
    QString carteiraImpressa(const QString &carteira) const override { return carteira.trimmed().toUpper(); }
};

class Santander final : public BankLayout
{
public:
    Banco banco() const override { return Banco::Santander; }
    QString cedente(const Beneficiario &b) const { return numerico(b.codigoCedente, 7, QStringLiteral("Código do cedente"), banco()); }
    void validar(const Beneficiario &b, const QString &carteira) const override
    {
        carteiraNumerica(carteira, 3, banco());
        cedente(b);
    }
    int tamanhoNossoNumero(const Beneficiario &, const QString &) const override { return 12; }
    static int dv(const QString &nn)
    {
        const int r = somaModulo11(nn) % 11;
        return r <= 1 ? 0 : (r == 10 ? 1 : 11 - r);
    }
    QString nossoNumeroImpresso(const Beneficiario &, const QString &, const QString &nn) const override
    {
        return nn + QLatin1Char('-') + QString::number(dv(nn));
    }
    QString campoLivre(const Beneficiario &b, const Titulo &t) const override
    {
        return QLatin1Char('9') + cedente(b) + t.nossoNumero + QString::number(dv(t.nossoNumero)) + QLatin1Char('0')
               + carteiraNumerica(t.carteira, 3, banco());
    }
    QString agenciaCodigo(const Beneficiario &b) const override
    {
        return comDigito(b.agencia.trimmed(), b.agenciaDigito) + QStringLiteral(" / ") + b.codigoCedente.trimmed();
    }
};

// Digits and the letters a check digit can be (X, P), upper-case.
QString normalizado(const QString &s)
{
    QString out;
    for (QChar c : s.toUpper())
        if (c.isDigit() || c == QLatin1Char('X') || c == QLatin1Char('P'))
            out += c;
    return out;
}

} // namespace

QString BankLayout::ajustarNossoNumero(const Beneficiario &b, const QString &carteira, const QString &numero) const
{
    const int tamanho = tamanhoNossoNumero(b, carteira);
    const QString n = numero.trimmed();
    if (n.isEmpty() || somenteDigitos(n) != n)
        throw BoletoError(QStringLiteral("O Nosso Número deve ter somente números: %1").arg(n));
    if (n.size() > tamanho)
        throw BoletoError(QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(tamanho));
    return n.rightJustified(tamanho, QLatin1Char('0'));
}

std::optional<qint64> BankLayout::sequenciaDe(const Beneficiario &b, const QString &carteira, const QString &nossoNumero) const
{
    try {
        const int n = tamanhoNossoNumero(b, carteira);
        const QString zeros = normalizado(nossoNumeroImpresso(b, carteira, QString(n, QLatin1Char('0'))));
        const QString noves = normalizado(nossoNumeroImpresso(b, carteira, QString(n, QLatin1Char('9'))));
        int prefixo = 0;
        while (prefixo < zeros.size() && zeros[prefixo] == noves[prefixo])
            ++prefixo;
        const int total = zeros.size();
        const int sufixo = total - prefixo - n;
        // nothing: not of this form; a null sequence: of this form but its digit is wrong
        auto tentar = [&](const QString &d) -> std::optional<std::optional<qint64>> {
            QString seq;
            bool conferirDigito = false;
            if (d.size() == total && d.left(prefixo) == zeros.left(prefixo)) {
                seq = d.mid(prefixo, n);
                conferirDigito = true;
            } else if (d.size() == total - sufixo && prefixo > 0 && d.left(prefixo) == zeros.left(prefixo)) {
                seq = d.mid(prefixo, n);
            } else if (sufixo > 0 && d.size() == n + sufixo) {
                seq = d.left(n);
                conferirDigito = true;
            } else if (d.size() <= n) {
                seq = d;
            }
            if (seq.isEmpty() || somenteDigitos(seq) != seq)
                return std::nullopt;
            const QString cheio = seq.rightJustified(n, QLatin1Char('0'));
            if (conferirDigito && normalizado(nossoNumeroImpresso(b, carteira, cheio)).right(sufixo) != d.right(sufixo))
                return std::optional<qint64>();
            return std::optional<qint64>(cheio.toLongLong());
        };
        // a return file's field may carry leading zeros of its own
        QString d = normalizado(nossoNumero);
        for (;;) {
            if (auto seq = tentar(d))
                return *seq;
            if (!d.startsWith(QLatin1Char('0')) || d.size() <= 1)
                return std::nullopt;
            d.remove(0, 1);
        }
    } catch (const BoletoError &) {
        return std::nullopt;
    }
}

const BankLayout &layoutDoBanco(Banco banco)
{
    static const BancoDoBrasil bb;
    static const Bradesco bradesco;
    static const Itau itau;
    static const Hsbc hsbc;
    static const Caixa caixa;
    static const Santander santander;
    switch (banco) {
    case Banco::BancoDoBrasil: return bb;
    case Banco::Bradesco: return bradesco;
    case Banco::Itau: return itau;
    case Banco::HSBC: return hsbc;
    case Banco::Caixa: return caixa;
    case Banco::Santander: return santander;
    }
    return bb;
}

} // namespace qv::finance::boletos
