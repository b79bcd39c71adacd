// HSBC's CNAB 400 of its registered collection (wallet CSB): header "0" with the layout
// "LANCV08", the detail record "1" of each title (our number of 10 digits and its check
// digit, the protest days in 392-393), trailer "9". The return carries the credit date in
// its header.
#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

using C = Cnab240;

const QHash<QString, QString> &especieHsbc()
{
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("RC"), QStringLiteral("05")},
        {QStringLiteral("DS"), QStringLiteral("10")},
    };
    return codigos;
}

void soCsb(const QString &carteira)
{
    const QString c = carteira.trimmed().toUpper();
    if (c == QLatin1String("CNR"))
        throw BoletoError(QStringLiteral("A carteira CNR do HSBC é de cobrança não registrada e não tem arquivo de remessa; a "
                                         "remessa CNAB 400 é da carteira CSB."));
    if (c != QLatin1String("CSB"))
        throw BoletoError(QStringLiteral("A carteira %1 não é do layout CNAB 400 do HSBC (CSB).").arg(carteira.trimmed()));
}

} // namespace

QString Cnab400Hsbc::contaHsbc(const Beneficiario &b)
{
    const QString ag = C::num(b.agencia, 4, QStringLiteral("agência"));
    return QStringLiteral("0") + ag + QStringLiteral("55") + ag + C::num(b.conta, 6, QStringLiteral("conta"))
           + C::num(b.contaDigito, 1, QStringLiteral("dígito da conta"));
}

QString Cnab400Hsbc::codigoOcorrencia(TipoRemessa tipo) const
{
    // no code for the payer's name and address
    static constexpr CodigosOcorrencia codigos = {"01", "02", "04", "05", "48", "13", "14", "09", "10", "", "11"};
    return codigoNaTabela(codigos, tipo);
}

QString Cnab400Hsbc::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("02"), QStringLiteral("Entrada Confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada Rejeitada")},
        {QStringLiteral("06"), QStringLiteral("Liquidação Normal")},
        {QStringLiteral("09"), QStringLiteral("Baixa")},
        {QStringLiteral("10"), QStringLiteral("Baixa conforme Instrução")},
        {QStringLiteral("12"), QStringLiteral("Abatimento Concedido")},
        {QStringLiteral("13"), QStringLiteral("Abatimento Cancelado")},
        {QStringLiteral("14"), QStringLiteral("Vencimento Alterado")},
        {QStringLiteral("15"), QStringLiteral("Liquidação em Cartório")},
        {QStringLiteral("19"), QStringLiteral("Confirmação de Instrução de Protesto")},
        {QStringLiteral("20"), QStringLiteral("Confirmação de Sustação de Protesto")},
        {QStringLiteral("23"), QStringLiteral("Título Enviado a Cartório")},
        {QStringLiteral("28"), QStringLiteral("Débito de Tarifas/Custas")},
    };
    return descricaoNaTabela(textos, codigo);
}

QString Cnab400Hsbc::header(const ComponenteBoleto &c, int, const QDateTime &agora) const
{
    const Beneficiario &b = c.beneficiario();
    return QStringLiteral("01REMESSA01") + C::alfa(QStringLiteral("COBRANCA"), 15) + contaHsbc(b) + C::brancos(2)
           + C::alfa(b.nome, 30) + QStringLiteral("399") + C::alfa(QStringLiteral("HSBC"), 15) + data(agora.date())
           + QStringLiteral("01600") + QStringLiteral("BPI") + C::brancos(2) + QStringLiteral("LANCV08") + C::brancos(277);
}

QStringList Cnab400Hsbc::registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa,
                                         const QString &ocorrencia) const
{
    soCsb(t.carteira);
    const Beneficiario &b = c.beneficiario();
    const int dias = diasProtesto(t);
    const Pagador &p = t.pagador;
    // protest "75": after the days in 392-393, calendar days from the due date
    return {
        QStringLiteral("1") + tipoInscricao(b.cnpj) + C::num(b.cnpj, 14, QStringLiteral("CNPJ")) + contaHsbc(b) + C::brancos(2)
        + C::alfa(t.numeroDocumento, 25) + C::num(nossoNumeroDigitos(c, t), 11, QStringLiteral("nosso número")) + data({})
        + C::num(0, 11, {}) + data({}) + C::num(0, 11, {}) + QStringLiteral("1") + ocorrencia + documentoVencimentoValor(t)
        + QStringLiteral("399") + C::num(0, 5, {}) + codigoEspecie(especieHsbc(), t.especieDocumento)
        + (t.aceite ? QStringLiteral("A") : QStringLiteral("N")) + data(t.dataDocumento)
        + (dias > 0 ? QStringLiteral("75") : QStringLiteral("00")) + QStringLiteral("00") + jurosDescontos(t)
        + inscricaoPagador(p) + C::alfa(p.nome, 40) + C::alfa(endereco(p), 38) + QStringLiteral("00") + C::alfa(p.bairro, 12)
        + C::num(p.cep, 8, QStringLiteral("CEP do pagador")) + C::alfa(p.cidade, 15) + C::alfa(p.uf, 2) + C::brancos(39)
        + C::brancos(1) + C::num(dias, 2, QStringLiteral("dias de protesto")) + QStringLiteral("9")};
}

QString Cnab400Hsbc::trailer(int, const qv::Decimal &) const { return QStringLiteral("9") + C::brancos(393); }

void Cnab400Hsbc::lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                            const LinhaCnab400 &l, TituloRetorno &r) const
{
    // the number (10 digits) and its check digit in 63-73; the credit date of every title in
    // the header's 120-125
    r.nossoNumero = l.texto(63, 11);
    r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero);
    if (r.recebido.sign() > 0)
        r.dataCredito = header.data(120);
}

} // namespace qv::finance::cnab
