// HSBC's CNAB 400 of its registered collection, "Cobrança Registrada - Manual Técnico Módulo I -
// Arquivos Remessa-Retorno Padrão CNAB 400" (May 2014, layout "LANCV08"): header "0", the detail
// record "1" of each title, trailer "9". Our boletos are printed here with the our number of
// Module II (Cobrança Diretiva: wallet CSB, kind of document "PD", code 98 in the file); CNR is
// collection without registration and has no remittance. The return carries one credit date,
// in its header.
#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

using C = Cnab240;

void soCsb(const QString &carteira)
{
    const QString c = carteira.trimmed().toUpper();
    if (c == QLatin1String("CNR"))
        throw BoletoError(QStringLiteral("A carteira CNR do HSBC é de cobrança não registrada e não tem arquivo de remessa; a "
                                         "remessa CNAB 400 é da carteira CSB."));
    if (c != QLatin1String("CSB"))
        throw BoletoError(QStringLiteral("A carteira %1 não é do layout CNAB 400 do HSBC (CSB).").arg(carteira.trimmed()));
}

// Instruction 75, "Protestar ... dias corridos após o vencimento se não pago": 2 to 45 days.
QString instrucaoProtesto(int dias)
{
    if (dias == 0)
        return QStringLiteral("00");
    if (dias < 2 || dias > 45)
        throw BoletoError(QStringLiteral("O HSBC não aceita protesto em %1 dias: use de 2 a 45 dias corridos nos DIAS DE "
                                         "PROTESTO da CONTA BOLETO.")
                              .arg(dias));
    return QStringLiteral("75");
}

} // namespace

QString Cnab400Hsbc::contaHsbc(const Beneficiario &b)
{
    // the account of 11 digits: the agency and the account of 7 with its digits (4321 and
    // 56789-00 give 43215678900)
    const QString ag = C::num(b.agencia, 4, QStringLiteral("agência"));
    return QStringLiteral("0") + ag + QStringLiteral("55") + ag
           + C::num(somenteDigitos(b.conta) + somenteDigitos(b.contaDigito), 7, QStringLiteral("conta com o dígito"));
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
        {QStringLiteral("02"), QStringLiteral("Entrada confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada rejeitada ou Instrução rejeitada")},
        {QStringLiteral("06"), QStringLiteral("Liquidação normal em dinheiro")},
        {QStringLiteral("07"), QStringLiteral("Liquidação por conta em dinheiro")},
        {QStringLiteral("09"), QStringLiteral("Baixa automática")},
        {QStringLiteral("10"), QStringLiteral("Baixado conforme instruções")},
        {QStringLiteral("11"), QStringLiteral("Títulos em ser (Conciliação Mensal)")},
        {QStringLiteral("12"), QStringLiteral("Abatimento concedido")},
        {QStringLiteral("13"), QStringLiteral("Abatimento cancelado")},
        {QStringLiteral("14"), QStringLiteral("Vencimento prorrogado")},
        {QStringLiteral("15"), QStringLiteral("Liquidação em cartório em dinheiro")},
        {QStringLiteral("16"), QStringLiteral("Liquidação - baixado/devolvido em data anterior dinheiro")},
        {QStringLiteral("17"), QStringLiteral("Entregue em cartório")},
        {QStringLiteral("18"), QStringLiteral("Instrução automática de protesto/serasa")},
        {QStringLiteral("21"), QStringLiteral("Instrução de alteração de mora")},
        {QStringLiteral("22"), QStringLiteral("Instrução de protesto/serasa processada/re-emitida")},
        {QStringLiteral("23"), QStringLiteral("Cancelamento de protesto/serasa processado")},
        {QStringLiteral("27"), QStringLiteral("Número do cedente ou controle do participante alterado")},
        {QStringLiteral("31"), QStringLiteral("Liquidação normal em cheque/compensação/banco correspondente")},
        {QStringLiteral("32"), QStringLiteral("Liquidação em cartório em cheque")},
        {QStringLiteral("33"), QStringLiteral("Liquidação por conta em cheque")},
        {QStringLiteral("36"), QStringLiteral("Liquidação - baixado/devolvido em data anterior em cheque")},
        {QStringLiteral("37"), QStringLiteral("Baixa de título protestado")},
        {QStringLiteral("38"), QStringLiteral("Liquidação de título não registrado - em dinheiro")},
        {QStringLiteral("39"), QStringLiteral("Liquidação de título não registrado - em cheque")},
        {QStringLiteral("49"), QStringLiteral("Vencimento alterado")},
        {QStringLiteral("51"), QStringLiteral("Título DDA aceito pelo sacado")},
        {QStringLiteral("52"), QStringLiteral("Título DDA não reconhecido pelo sacado")},
        {QStringLiteral("69"), QStringLiteral("Despesas/custas de cartório")},
        {QStringLiteral("70"), QStringLiteral("Ressarcimento sobre títulos")},
        {QStringLiteral("71"), QStringLiteral("Ocorrência/Instrução não permitida para título em garantia de operação")},
        {QStringLiteral("72"), QStringLiteral("Concessão de Desconto Aceito")},
        {QStringLiteral("73"), QStringLiteral("Cancelamento Condição de Desconto Fixo Aceito")},
        {QStringLiteral("74"), QStringLiteral("Cancelamento de Desconto Diário Aceito")},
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

QStringList Cnab400Hsbc::registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                         const QString &ocorrencia) const
{
    soCsb(t.carteira);
    const Beneficiario &b = c.beneficiario();
    const int dias = diasProtesto(t);
    const QString protesto = instrucaoProtesto(dias);
    // the fine goes with the title's entry: instruction 15, "Multa de ... por cento após dia
    // ...", its first day in 206-211 and the rate in 212-215, where other kinds carry the rebate
    const bool multa = tipo == TipoRemessa::Registro && t.multa.sign() > 0;
    const QString multaOuAbatimento = multa ? data(t.vencimento.addDays(1)) + C::valor(t.multa, 4, QStringLiteral("multa"))
                                                  + C::brancos(3)
                                            : C::num(0, 13, {});
    const Pagador &p = t.pagador;
    // wallet 1 (Cobrança Simples) in 108; the days of protest in 392-393, blank without protest
    return {
        QStringLiteral("1") + tipoInscricao(b.cnpj) + C::num(b.cnpj, 14, QStringLiteral("CNPJ")) + contaHsbc(b) + C::brancos(2)
        + C::alfa(t.numeroDocumento, 25) + C::num(nossoNumeroDigitos(c, t), 11, QStringLiteral("nosso número")) + data({})
        + C::num(0, 11, {}) + data({}) + C::num(0, 11, {}) + QStringLiteral("1") + ocorrencia + documentoVencimentoValor(t)
        + QStringLiteral("399") + C::num(0, 5, {}) + QStringLiteral("98") + (t.aceite ? QStringLiteral("A") : QStringLiteral("N"))
        + data(t.dataDocumento) + protesto + (multa ? QStringLiteral("15") : QStringLiteral("00"))
        + jurosDescontos(t).left(45) + multaOuAbatimento + inscricaoPagador(p) + C::alfa(p.nome, 40) + C::alfa(endereco(p), 38)
        + C::brancos(2) + C::alfa(p.bairro, 12) + C::num(p.cep, 8, QStringLiteral("CEP do pagador")) + C::alfa(p.cidade, 15)
        + C::alfa(p.uf, 2) + C::brancos(39) + C::brancos(1) + (dias > 0 ? C::num(dias, 2, {}) : C::brancos(2))
        + QStringLiteral("9")};
}

QString Cnab400Hsbc::trailer(int, const qv::Decimal &) const { return QStringLiteral("9") + C::brancos(393); }

void Cnab400Hsbc::lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                            const LinhaCnab400 &l, TituloRetorno &r) const
{
    // the number (10 digits) and its check digit in 63-73; the detail has no credit date:
    // the bank sends a file for each credit date, given in the header's 120-125
    r.nossoNumero = l.texto(63, 11);
    r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero);
    if (r.recebido.sign() > 0)
        r.dataCredito = header.data(120);
}

QByteArray Cnab400Hsbc::escreverRemessa(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const
{
    return Cnab400::escreverRemessa(c, numeroArquivo, agora) + QByteArray("\x1a");
}

} // namespace qv::finance::cnab
