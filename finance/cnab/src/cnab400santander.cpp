// Santander's CNAB 400 for its boleto collection: header "0" with the transmission code,
// the movement record "1" of each title (our number of 7 digits and its check digit, the
// fine in positions 78 to 82 and 102 to 107, the protest days in 392 and 393), trailer "9"
// with the count of records and the total of the titles.
#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

using C = Cnab240;

const QHash<QString, QString> &especieSantander()
{
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("RC"), QStringLiteral("05")},
        {QStringLiteral("DS"), QStringLiteral("06")}, {QStringLiteral("LC"), QStringLiteral("07")},
    };
    return codigos;
}

} // namespace

// The 20 positions that identify the payee's file: agency (4), current account with its
// digit (8) and the collection account, the payee code (8); the return carries the same
// three in its positions 18 to 37.
QString Cnab400Santander::codigoTransmissao(const Beneficiario &b)
{
    return C::num(b.agencia, 4, QStringLiteral("agência"))
           + C::num(somenteDigitos(b.conta) + somenteDigitos(b.contaDigito), 8, QStringLiteral("conta com o dígito"))
           + C::num(b.codigoCedente, 8, QStringLiteral("código do cedente"));
}

// Wallet 101 quick collection with registration ("5"), 102 without registration ("4"), 201
// quick pledged collection ("6").
QString Cnab400Santander::codigoCarteira(const QString &carteira)
{
    const QString c = carteira.trimmed();
    if (c == QLatin1String("101"))
        return QStringLiteral("5");
    if (c == QLatin1String("102"))
        return QStringLiteral("4");
    if (c == QLatin1String("201"))
        return QStringLiteral("6");
    throw BoletoError(QStringLiteral("A carteira %1 não é do layout CNAB 400 do SANTANDER (101, 102 ou 201).").arg(c));
}

QString Cnab400Santander::codigoOcorrencia(TipoRemessa tipo) const
{
    // no code for a discount, the payer's name and address or waiving interest
    static constexpr CodigosOcorrencia codigos = {"01", "02", "04", "05", "06", "", "", "09", "18", "", ""};
    return codigoNaTabela(codigos, tipo);
}

QString Cnab400Santander::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("01"), QStringLiteral("Título Não Existe")},
        {QStringLiteral("02"), QStringLiteral("Entrada Título Confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada Título Rejeitada")},
        {QStringLiteral("06"), QStringLiteral("Liquidação")},
        {QStringLiteral("07"), QStringLiteral("Liquidação por Conta")},
        {QStringLiteral("08"), QStringLiteral("Liquidação por Saldo")},
        {QStringLiteral("09"), QStringLiteral("Baixa Automática")},
        {QStringLiteral("10"), QStringLiteral("Título Baixado conforme Instrução ou por Título Protestado")},
        {QStringLiteral("11"), QStringLiteral("Em Ser")},
        {QStringLiteral("12"), QStringLiteral("Abatimento Concedido")},
        {QStringLiteral("13"), QStringLiteral("Abatimento Cancelado")},
        {QStringLiteral("14"), QStringLiteral("Prorrogação de Vencimento")},
        {QStringLiteral("15"), QStringLiteral("Enviado para Cartório")},
        {QStringLiteral("16"), QStringLiteral("Título Já Baixado/Liquidado")},
        {QStringLiteral("17"), QStringLiteral("Liquidado em Cartório")},
        {QStringLiteral("21"), QStringLiteral("Entrada em Cartório")},
        {QStringLiteral("22"), QStringLiteral("Retirado de Cartório")},
        {QStringLiteral("24"), QStringLiteral("Custas de Cartório")},
        {QStringLiteral("25"), QStringLiteral("Protestar Título")},
        {QStringLiteral("26"), QStringLiteral("Sustar Protesto")},
    };
    return descricaoNaTabela(textos, codigo);
}

QString Cnab400Santander::header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const
{
    const Beneficiario &b = c.beneficiario();
    // the file number goes in the remittance's version (392-394), its last three digits
    return QStringLiteral("01REMESSA01") + C::alfa(QStringLiteral("COBRANCA"), 15) + codigoTransmissao(b) + C::alfa(b.nome, 30)
           + QStringLiteral("033") + C::alfa(QStringLiteral("SANTANDER"), 15) + data(agora.date()) + C::num(0, 16, {})
           + C::brancos(275) + C::num(numeroArquivo % 1000, 3, QStringLiteral("versão da remessa"));
}

QStringList Cnab400Santander::registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa,
                                              const QString &ocorrencia) const
{
    const Beneficiario &b = c.beneficiario();
    // the engine's our number of 12 digits and its check digit; this layout holds 7 and it
    const QString nn = nossoNumeroDigitos(c, t);
    if (nn.size() != 13 || !nn.startsWith(QLatin1String("00000")))
        throw BoletoError(QStringLiteral("O Nosso Número %1 não cabe nos 7 dígitos do CNAB 400 do SANTANDER.")
                              .arg(c.nossoNumeroFormatado(t)));
    const QString carteira = codigoCarteira(t.carteira);
    const bool multa = t.multa.sign() > 0;
    const int dias = diasProtesto(t);
    const QString conta = somenteDigitos(b.conta) + somenteDigitos(b.contaDigito);
    const Pagador &p = t.pagador;
    return {QStringLiteral("1") + tipoInscricao(b.cnpj) + C::num(b.cnpj, 14, QStringLiteral("CNPJ")) + codigoTransmissao(b)
            + C::alfa(t.numeroDocumento, 25) + nn.right(8) + data({}) + C::brancos(1)
            + (multa ? QStringLiteral("4") : QStringLiteral("0")) + C::valor(t.multa, 4, QStringLiteral("multa"))
            + QStringLiteral("00") + C::num(0, 13, {}) + C::brancos(4) + data(multa ? t.vencimento.addDays(1) : QDate())
            + carteira + ocorrencia + documentoVencimentoValor(t) + QStringLiteral("033")
            + (carteira == QLatin1String("5") ? C::num(b.agencia, 5, QStringLiteral("agência")) : C::num(0, 5, {}))
            + codigoEspecie(especieSantander(), t.especieDocumento) + (t.aceite ? QStringLiteral("A") : QStringLiteral("N"))
            + data(t.dataDocumento) + (dias > 0 ? QStringLiteral("06") : QStringLiteral("00")) + QStringLiteral("00")
            + jurosDescontos(t) + inscricaoPagador(p) + C::alfa(p.nome, 40) + C::alfa(endereco(p), 40) + C::alfa(p.bairro, 12)
            + C::num(p.cep, 8, QStringLiteral("CEP do pagador")) + C::alfa(p.cidade, 15) + C::alfa(p.uf, 2) + C::brancos(30)
            + C::brancos(1) + QStringLiteral("I") + C::num(conta.right(2), 2, {}) + C::brancos(6)
            + C::num(dias, 2, QStringLiteral("dias de protesto")) + C::brancos(1)};
}

QString Cnab400Santander::trailer(int registros, const qv::Decimal &total) const
{
    return QStringLiteral("9") + C::num(registros, 6, QStringLiteral("quantidade de registros"))
           + C::valor(total, 13, QStringLiteral("valor total dos títulos")) + C::num(0, 374, {});
}

void Cnab400Santander::lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                                 const LinhaCnab400 &l, TituloRetorno &r) const
{
    // 7 digits and the check digit in 63-70, read against the engine's 12 and its digit
    r.nossoNumero = l.texto(63, 8);
    r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero.rightJustified(13, QLatin1Char('0')));
    r.dataCredito = l.data(296);
    r.pagador = l.texto(302, 36);
}

} // namespace qv::finance::cnab
