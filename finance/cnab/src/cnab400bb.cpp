// Banco do Brasil's CNAB 400 for its boleto collection ("Cobrança BB"): header "0", the
// detail record "7" (agreements of 7 digits, our number of 17 digits) or "1" (agreements
// of 4 and 6 digits, our number of 11 digits and its check digit), the optional record
// "5" of service "99" with the fine, trailer "9".
#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

using C = Cnab240;

const QHash<QString, QString> &especieBB()
{
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("RC"), QStringLiteral("05")},
        {QStringLiteral("LC"), QStringLiteral("08")}, {QStringLiteral("W"), QStringLiteral("09")},
        {QStringLiteral("CH"), QStringLiteral("10")}, {QStringLiteral("DS"), QStringLiteral("12")},
        {QStringLiteral("ND"), QStringLiteral("13")}, {QStringLiteral("AP"), QStringLiteral("15")},
    };
    return codigos;
}

} // namespace

QString Cnab400BancoDoBrasil::convenio(const Beneficiario &b)
{
    const QString c = b.convenio.trimmed();
    if (somenteDigitos(c) != c || (c.size() != 4 && c.size() != 6 && c.size() != 7))
        throw BoletoError(QStringLiteral("O convênio do BANCO DO BRASIL deve ter 4, 6 ou 7 dígitos: %1").arg(c));
    return c;
}

// Coded instruction 1 for the protest: the 3rd, 4th or 5th working day, the 30th or 45th
// calendar day, or "06" with the days (6 to 29, 35 or 40) in positions 392 and 393.
QString Cnab400BancoDoBrasil::instrucaoProtesto(int dias)
{
    if (dias == 0)
        return QStringLiteral("00");
    if (dias >= 3 && dias <= 5)
        return QStringLiteral("0") + QString::number(dias);
    if (dias == 30 || dias == 45)
        return QString::number(dias);
    if ((dias >= 6 && dias <= 29) || dias == 35 || dias == 40)
        return QStringLiteral("06");
    throw BoletoError(QStringLiteral("O BANCO DO BRASIL não aceita protesto em %1 dias: use 3, 4 ou 5 dias úteis, 6 a 29, 30, "
                                     "35, 40 ou 45 dias corridos nos DIAS DE PROTESTO da CONTA BOLETO.")
                          .arg(dias));
}

QString Cnab400BancoDoBrasil::codigoOcorrencia(TipoRemessa tipo) const
{
    static constexpr CodigosOcorrencia codigos = {"01", "02", "04", "05", "06", "31", "32", "09", "10", "12", "11"};
    return codigoNaTabela(codigos, tipo);
}

QString Cnab400BancoDoBrasil::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("02"), QStringLiteral("Confirmação de Entrada de Título")},
        {QStringLiteral("03"), QStringLiteral("Comando Recusado")},
        {QStringLiteral("05"), QStringLiteral("Liquidado sem Registro")},
        {QStringLiteral("06"), QStringLiteral("Liquidação Normal")},
        {QStringLiteral("07"), QStringLiteral("Liquidação por Conta")},
        {QStringLiteral("08"), QStringLiteral("Liquidação por Saldo")},
        {QStringLiteral("09"), QStringLiteral("Baixa de Título")},
        {QStringLiteral("10"), QStringLiteral("Baixa Solicitada")},
        {QStringLiteral("11"), QStringLiteral("Títulos em Ser")},
        {QStringLiteral("12"), QStringLiteral("Abatimento Concedido")},
        {QStringLiteral("13"), QStringLiteral("Abatimento Cancelado")},
        {QStringLiteral("14"), QStringLiteral("Alteração de Vencimento do Título")},
        {QStringLiteral("15"), QStringLiteral("Liquidação em Cartório")},
        {QStringLiteral("16"), QStringLiteral("Confirmação de Alteração de Juros de Mora")},
        {QStringLiteral("19"), QStringLiteral("Confirmação de Recebimento de Instruções para Protesto")},
        {QStringLiteral("20"), QStringLiteral("Débito em Conta")},
        {QStringLiteral("21"), QStringLiteral("Alteração do Nome do Sacado")},
        {QStringLiteral("22"), QStringLiteral("Alteração do Endereço do Sacado")},
        {QStringLiteral("23"), QStringLiteral("Indicação de Encaminhamento a Cartório")},
        {QStringLiteral("24"), QStringLiteral("Sustar Protesto")},
        {QStringLiteral("25"), QStringLiteral("Dispensar Juros de Mora")},
        {QStringLiteral("26"), QStringLiteral("Alteração do Número do Título Dado pelo Cedente")},
        {QStringLiteral("28"), QStringLiteral("Manutenção de Título Vencido")},
        {QStringLiteral("31"), QStringLiteral("Conceder Desconto")},
        {QStringLiteral("32"), QStringLiteral("Não Conceder Desconto")},
        {QStringLiteral("33"), QStringLiteral("Retificar Desconto")},
        {QStringLiteral("34"), QStringLiteral("Alterar Data para Desconto")},
        {QStringLiteral("35"), QStringLiteral("Cobrar Multa")},
        {QStringLiteral("36"), QStringLiteral("Dispensar Multa")},
        {QStringLiteral("37"), QStringLiteral("Dispensar Indexador")},
        {QStringLiteral("38"), QStringLiteral("Dispensar Prazo Limite para Recebimento")},
        {QStringLiteral("39"), QStringLiteral("Alterar Prazo Limite para Recebimento")},
        {QStringLiteral("41"), QStringLiteral("Alteração do Número do Controle do Participante")},
        {QStringLiteral("42"), QStringLiteral("Alteração do Número do Documento do Sacado (CNPJ/CPF)")},
        {QStringLiteral("44"), QStringLiteral("Título Pago com Cheque Devolvido")},
        {QStringLiteral("46"), QStringLiteral("Título Pago com Cheque, Aguardando Compensação")},
        {QStringLiteral("72"), QStringLiteral("Alteração de Tipo de Cobrança")},
        {QStringLiteral("96"), QStringLiteral("Despesas de Protesto")},
        {QStringLiteral("97"), QStringLiteral("Despesas de Sustação de Protesto")},
        {QStringLiteral("98"), QStringLiteral("Débito de Custas Antecipadas")},
    };
    return descricaoNaTabela(textos, codigo);
}

QString Cnab400BancoDoBrasil::header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const
{
    const Beneficiario &b = c.beneficiario();
    const QString conv = convenio(b);
    const bool sete = conv.size() == 7;
    return QStringLiteral("01REMESSA01COBRANCA") + C::brancos(7) + C::num(b.agencia, 4, QStringLiteral("agência"))
           + C::alfa(b.agenciaDigito, 1) + C::num(b.conta, 8, QStringLiteral("conta")) + C::alfa(b.contaDigito, 1)
           + (sete ? C::num(0, 6, {}) : C::num(conv, 6, QStringLiteral("convênio"))) + C::alfa(b.nome, 30)
           + C::alfa(QStringLiteral("001BANCODOBRASIL"), 18) + data(agora.date())
           + C::num(numeroArquivo, 7, QStringLiteral("número da remessa"))
           + (sete ? C::brancos(22) + conv + C::brancos(258) : C::brancos(287));
}

QStringList Cnab400BancoDoBrasil::registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                                  const QString &ocorrencia) const
{
    const Beneficiario &b = c.beneficiario();
    const QString conv = convenio(b);
    const QString nn = nossoNumeroDigitos(c, t);
    const QString variacao = C::num(b.modalidade.trimmed().isEmpty() ? QStringLiteral("0") : b.modalidade, 3,
                                    QStringLiteral("variação da carteira"));
    QString d = (conv.size() == 7 ? QStringLiteral("7") : QStringLiteral("1")) + tipoInscricao(b.cnpj)
                + C::num(b.cnpj, 14, QStringLiteral("CNPJ")) + C::num(b.agencia, 4, QStringLiteral("agência"))
                + C::alfa(b.agenciaDigito, 1) + C::num(b.conta, 8, QStringLiteral("conta")) + C::alfa(b.contaDigito, 1);
    if (conv.size() == 7)
        d += conv + C::alfa(t.numeroDocumento, 25) + C::num(nn, 17, QStringLiteral("nosso número")) + QStringLiteral("0000")
             + C::brancos(7) + variacao + QStringLiteral("0") + C::num(0, 6, {}) + C::brancos(5);
    else
        d += C::num(conv, 6, QStringLiteral("convênio")) + C::alfa(t.numeroDocumento, 25)
             + C::num(nn.left(nn.size() - 1), 11, QStringLiteral("nosso número")) + nn.right(1) + QStringLiteral("0000")
             + C::brancos(7) + variacao + QStringLiteral("0") + C::num(0, 6, {}) + C::num(0, 6, {}) + C::brancos(5);
    const int dias = diasProtesto(t);
    const QString instrucao = instrucaoProtesto(dias);
    const Pagador &p = t.pagador;
    d += C::num(t.carteira, 2, QStringLiteral("carteira")) + ocorrencia + documentoVencimentoValor(t) + QStringLiteral("001")
         + C::num(0, 4, {}) + C::brancos(1) + codigoEspecie(especieBB(), t.especieDocumento)
         + (t.aceite ? QStringLiteral("A") : QStringLiteral("N")) + data(t.dataDocumento) + instrucao + QStringLiteral("00")
         + jurosDescontos(t) + inscricaoPagador(p) + C::alfa(p.nome, 37) + C::brancos(3) + C::alfa(endereco(p), 40)
         + C::alfa(p.bairro, 12) + C::num(p.cep, 8, QStringLiteral("CEP do pagador")) + C::alfa(p.cidade, 15) + C::alfa(p.uf, 2)
         + C::brancos(40) + (instrucao == QLatin1String("06") ? C::num(dias, 2, {}) : C::num(0, 2, {})) + C::brancos(1);
    QStringList registros{d};
    if (tipo == TipoRemessa::Registro && t.multa.sign() > 0)
        registros << QStringLiteral("599") + QStringLiteral("2") + data(t.vencimento.addDays(1))
                         + C::valor(t.multa, 12, QStringLiteral("multa")) + C::brancos(372);
    return registros;
}

QString Cnab400BancoDoBrasil::trailer(int, const qv::Decimal &) const { return QStringLiteral("9") + C::brancos(393); }

void Cnab400BancoDoBrasil::lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                                     const LinhaCnab400 &l, TituloRetorno &r) const
{
    // "7": 17 digits in 64-80; "1": 11 digits in 63-73 and the check digit in 74
    r.nossoNumero = l.tipo() == QLatin1Char('7') ? l.texto(64, 17) : l.texto(63, 12);
    r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero);
    r.dataCredito = l.data(176);
}

} // namespace qv::finance::cnab
