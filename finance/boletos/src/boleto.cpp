// The rules every bank shares: due factor, value, check digits, bar code and digitable line.
#include "qv/finance/boletos/banklayout.h"
#include "qv/finance/boletos/boleto.h"

namespace qv::finance::boletos {

namespace {

const QDate kDataBase(1997, 10, 7);

struct InfoBanco
{
    Banco banco;
    const char16_t *nome;
    const char *numero;
    int digito;
};

const InfoBanco kBancos[] = {
    {Banco::BancoDoBrasil, u"BANCO DO BRASIL", "001", 9},
    {Banco::Bradesco, u"BRADESCO", "237", 2},
    {Banco::Itau, u"ITAÚ", "341", 7},
    {Banco::HSBC, u"HSBC", "399", 9},
    {Banco::Caixa, u"CAIXA ECONÔMICA FEDERAL", "104", 0},
    {Banco::Santander, u"SANTANDER", "033", 7},
};

const InfoBanco &info(Banco b)
{
    for (const InfoBanco &i : kBancos)
        if (i.banco == b)
            return i;
    return kBancos[0];
}

bool todosDigitos(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<Banco> bancoPorNome(const QString &nome)
{
    const QString n = nome.trimmed().toUpper();
    for (const InfoBanco &i : kBancos)
        if (QString::fromUtf16(i.nome) == n)
            return i.banco;
    return std::nullopt;
}

QString nomeBanco(Banco banco) { return QString::fromUtf16(info(banco).nome); }
QString numeroBanco(Banco banco) { return QString::fromLatin1(info(banco).numero); }
int digitoBanco(Banco banco) { return info(banco).digito; }

QString somenteDigitos(const QString &texto)
{
    QString out;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

int fatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        throw BoletoError(QStringLiteral("Informe a data de vencimento do boleto."));
    const qint64 dias = kDataBase.daysTo(vencimento);
    if (dias < 0)
        throw BoletoError(QStringLiteral("Vencimento %1 anterior a 07/10/1997 não cabe no código de barras.")
                              .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    if (dias <= 9999)
        return int(dias);
    return int((dias - 10000) % 9000) + 1000;
}

QDate vencimentoDoFator(int fator, const QDate &referencia)
{
    QDate melhor;
    auto considerar = [&](const QDate &d) {
        if (!melhor.isValid() || qAbs(d.daysTo(referencia)) < qAbs(melhor.daysTo(referencia)))
            melhor = d;
    };
    if (fator >= 0 && fator <= 9999)
        considerar(kDataBase.addDays(fator));
    if (fator >= 1000 && fator <= 9999)
        for (qint64 dias = 10000 + (fator - 1000); dias < 10000 + 9000 * 20; dias += 9000)
            considerar(kDataBase.addDays(dias));
    return melhor;
}

QString valorCodigoBarras(qv::Decimal valor)
{
    const qint64 centavos = valor.scaled(2);
    if (centavos < 0)
        throw BoletoError(QStringLiteral("O valor do documento não pode ser negativo."));
    if (centavos > 9999999999LL)
        throw BoletoError(QStringLiteral("O valor do documento passa de R$ 99.999.999,99 e não cabe no código de barras."));
    return QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0'));
}

int modulo10(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        int p = digitos[i].digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

int somaModulo11(const QString &digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos[i].digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int dvGeral(const QString &digitos43)
{
    const int dv = 11 - somaModulo11(digitos43) % 11;
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

QString montarCodigoBarras(const QString &numeroBanco, const QDate &vencimento, qv::Decimal valor,
                           const QString &campoLivre)
{
    if (campoLivre.size() != 25 || !todosDigitos(campoLivre))
        throw BoletoError(QStringLiteral("Campo livre do código de barras inválido: %1").arg(campoLivre));
    const QString sem = numeroBanco + QLatin1Char('9') + QStringLiteral("%1").arg(fatorVencimento(vencimento), 4, 10, QLatin1Char('0'))
                        + valorCodigoBarras(valor) + campoLivre;
    return sem.left(4) + QString::number(dvGeral(sem)) + sem.mid(4);
}

QString linhaDigitavel(const QString &b)
{
    if (b.size() != 44 || !todosDigitos(b))
        throw BoletoError(QStringLiteral("Código de barras inválido: %1").arg(b));
    const QString c1 = b.left(4) + b.mid(19, 5);
    const QString c2 = b.mid(24, 10);
    const QString c3 = b.mid(34, 10);
    const QString f1 = c1 + QString::number(modulo10(c1));
    const QString f2 = c2 + QString::number(modulo10(c2));
    const QString f3 = c3 + QString::number(modulo10(c3));
    return f1.left(5) + QLatin1Char('.') + f1.mid(5) + QLatin1Char(' ') + f2.left(5) + QLatin1Char('.') + f2.mid(5)
           + QLatin1Char(' ') + f3.left(5) + QLatin1Char('.') + f3.mid(5) + QLatin1Char(' ') + b.mid(4, 1)
           + QLatin1Char(' ') + b.mid(5, 14);
}

QString codigoBarrasDaLinha(const QString &linha)
{
    QString l;
    for (QChar c : linha) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('.'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw BoletoError(QStringLiteral("A linha digitável deve ter somente números."));
        l += c;
    }
    if (l.size() != 47)
        throw BoletoError(QStringLiteral("A linha digitável deve ter 47 números; foram digitados %1.").arg(l.size()));
    const QString campos[3] = {l.left(9), l.mid(10, 10), l.mid(21, 10)};
    const int dvs[3] = {l[9].digitValue(), l[20].digitValue(), l[31].digitValue()};
    for (int i = 0; i < 3; ++i)
        if (modulo10(campos[i]) != dvs[i])
            throw BoletoError(QStringLiteral("O %1º campo da linha digitável não confere com o seu dígito.").arg(i + 1));
    const QString barras = l.left(4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
    if (dvGeral(barras.left(4) + barras.mid(5)) != barras[4].digitValue())
        throw BoletoError(QStringLiteral("O dígito geral (4º campo) da linha digitável não confere."));
    return barras;
}

QString codigoBarras(const BankLayout &layout, const Beneficiario &b, const Titulo &t)
{
    layout.validar(b, t.carteira);
    return montarCodigoBarras(layout.numero(), t.vencimento, t.valor, layout.campoLivre(b, t));
}

} // namespace qv::finance::boletos
