// Bradesco's CNAB 400 for its boleto collection: header label "0" with the company code
// and the sequential remittance number, the transaction record "1" of each title (the fine
// in positions 66 to 70, the boleto printed by the company with its own our number),
// trailer "9".
#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

using C = Cnab240;

const QHash<QString, QString> &especieBradesco()
{
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("CS"), QStringLiteral("04")},
        {QStringLiteral("RC"), QStringLiteral("05")}, {QStringLiteral("LC"), QStringLiteral("10")},
        {QStringLiteral("ND"), QStringLiteral("11")}, {QStringLiteral("DS"), QStringLiteral("12")},
    };
    return codigos;
}

} // namespace

QString Cnab400Bradesco::codigoOcorrencia(TipoRemessa tipo) const
{
    // no code for a discount, the payer's name and address or waiving interest; the protest
    // instruction is cancelled by "sustar o protesto e manter em carteira"
    static constexpr CodigosOcorrencia codigos = {"01", "02", "04", "05", "06", "", "", "09", "19", "", ""};
    return codigoNaTabela(codigos, tipo);
}

QString Cnab400Bradesco::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("02"), QStringLiteral("Entrada Confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada Rejeitada")},
        {QStringLiteral("06"), QStringLiteral("Liquidação Normal")},
        {QStringLiteral("09"), QStringLiteral("Baixado Automaticamente via Arquivo")},
        {QStringLiteral("10"), QStringLiteral("Baixado conforme Instruções da Agência")},
        {QStringLiteral("11"), QStringLiteral("Em Ser - Arquivo de Títulos Pendentes")},
        {QStringLiteral("12"), QStringLiteral("Abatimento Concedido")},
        {QStringLiteral("13"), QStringLiteral("Abatimento Cancelado")},
        {QStringLiteral("14"), QStringLiteral("Vencimento Alterado")},
        {QStringLiteral("15"), QStringLiteral("Liquidação em Cartório")},
        {QStringLiteral("16"), QStringLiteral("Título Pago em Cheque - Vinculado")},
        {QStringLiteral("17"), QStringLiteral("Liquidação após Baixa ou Título não Registrado")},
        {QStringLiteral("18"), QStringLiteral("Acerto de Depositária")},
        {QStringLiteral("19"), QStringLiteral("Confirmação Recebimento Instrução de Protesto")},
        {QStringLiteral("20"), QStringLiteral("Confirmação Recebimento Instrução Sustação de Protesto")},
        {QStringLiteral("21"), QStringLiteral("Acerto do Controle do Participante")},
        {QStringLiteral("22"), QStringLiteral("Título com Pagamento Cancelado")},
        {QStringLiteral("23"), QStringLiteral("Entrada do Título em Cartório")},
        {QStringLiteral("24"), QStringLiteral("Entrada Rejeitada por CEP Irregular")},
        {QStringLiteral("25"), QStringLiteral("Confirmação Recebimento Instrução de Protesto Falimentar")},
        {QStringLiteral("27"), QStringLiteral("Baixa Rejeitada")},
        {QStringLiteral("28"), QStringLiteral("Débito de Tarifas/Custas")},
        {QStringLiteral("29"), QStringLiteral("Ocorrências do Pagador")},
        {QStringLiteral("30"), QStringLiteral("Alteração de Outros Dados Rejeitados")},
        {QStringLiteral("32"), QStringLiteral("Instrução Rejeitada")},
        {QStringLiteral("33"), QStringLiteral("Confirmação Pedido Alteração Outros Dados")},
        {QStringLiteral("34"), QStringLiteral("Retirado de Cartório e Manutenção Carteira")},
        {QStringLiteral("35"), QStringLiteral("Desagendamento do Débito Automático")},
        {QStringLiteral("40"), QStringLiteral("Estorno de Pagamento")},
        {QStringLiteral("55"), QStringLiteral("Sustado Judicial")},
        {QStringLiteral("68"), QStringLiteral("Acerto dos Dados do Rateio de Crédito")},
        {QStringLiteral("69"), QStringLiteral("Cancelamento dos Dados do Rateio")},
    };
    return descricaoNaTabela(textos, codigo);
}

QString Cnab400Bradesco::header(const ComponenteBoleto &c, int numeroArquivo, const QDateTime &agora) const
{
    const Beneficiario &b = c.beneficiario();
    if (b.codigoCedente.trimmed().isEmpty())
        throw BoletoError(
            QStringLiteral("Informe na CONTA BOLETO o Cód. do Cedente: o código da empresa que o BRADESCO fornece "
                           "no cadastramento da cobrança."));
    return QStringLiteral("01REMESSA01") + C::alfa(QStringLiteral("COBRANCA"), 15)
           + C::num(b.codigoCedente, 20, QStringLiteral("código da empresa")) + C::alfa(b.nome, 30) + QStringLiteral("237")
           + C::alfa(QStringLiteral("BRADESCO"), 15) + data(agora.date()) + C::brancos(8) + QStringLiteral("MX")
           + C::num(numeroArquivo, 7, QStringLiteral("número da remessa")) + C::brancos(277);
}

QStringList Cnab400Bradesco::registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa,
                                             const QString &ocorrencia) const
{
    const Beneficiario &b = c.beneficiario();
    const QString nn = nossoNumeroDigitos(c, t); // wallet (2), number (11), check digit
    const bool multa = t.multa.sign() > 0;
    const int dias = diasProtesto(t);
    const Pagador &p = t.pagador;
    // no automatic debit: the payer's bank account (2-20) in zeros
    return {QStringLiteral("1") + C::num(0, 19, {}) + QStringLiteral("0") + C::num(t.carteira, 3, QStringLiteral("carteira"))
            + C::num(b.agencia, 5, QStringLiteral("agência")) + C::num(b.conta, 7, QStringLiteral("conta"))
            + C::alfa(b.contaDigito, 1) + C::alfa(t.numeroDocumento, 25) + QStringLiteral("000")
            + (multa ? QStringLiteral("2") : QStringLiteral("0")) + C::valor(t.multa, 4, QStringLiteral("multa"))
            + nn.mid(nn.size() - 12, 11) + nn.right(1) + C::num(0, 10, {}) + QStringLiteral("2") + QStringLiteral("N")
            + C::brancos(10) + C::brancos(1) + QStringLiteral("2") + C::brancos(2) + ocorrencia + documentoVencimentoValor(t)
            + C::num(0, 3, {}) + C::num(0, 5, {}) + codigoEspecie(especieBradesco(), t.especieDocumento, QStringLiteral("99"))
            + QStringLiteral("N") + data(t.dataDocumento)
            + (dias > 0 ? QStringLiteral("06") + C::num(dias, 2, QStringLiteral("dias de protesto")) : QStringLiteral("0000"))
            + jurosDescontos(t) + inscricaoPagador(p) + C::alfa(p.nome, 40) + C::alfa(endereco(p), 40) + C::brancos(12)
            + C::num(p.cep, 8, QStringLiteral("CEP do pagador")) + C::brancos(60)};
}

QString Cnab400Bradesco::trailer(int, const qv::Decimal &) const { return QStringLiteral("9") + C::brancos(393); }

void Cnab400Bradesco::lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                                const LinhaCnab400 &l, TituloRetorno &r) const
{
    // the our number (11 digits) and its check digit in 71-82
    r.nossoNumero = l.texto(71, 12);
    r.sequencia = c.layout().sequenciaDe(c.beneficiario(), carteira, r.nossoNumero);
    r.dataCredito = l.data(296);
}

} // namespace qv::finance::cnab
