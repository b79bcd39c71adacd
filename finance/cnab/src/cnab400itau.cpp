// Itaú's CNAB 400 for its boleto collection: header "0", the detail record "1" of each title
// (agency, account and DAC of the payee, the wallet and our number of 8 digits), the
// optional record "2" with the fine and "5" with the payer's e-mail, trailer "9".
#include "cnab240.h"
#include "cnab400.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {

using C = Cnab240;

const QHash<QString, QString> &especieItau()
{
    static const QHash<QString, QString> codigos = {
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("ME"), QStringLiteral("04")},
        {QStringLiteral("RC"), QStringLiteral("05")}, {QStringLiteral("CT"), QStringLiteral("06")},
        {QStringLiteral("DS"), QStringLiteral("08")}, {QStringLiteral("LC"), QStringLiteral("09")},
        {QStringLiteral("ND"), QStringLiteral("13")},
    };
    return codigos;
}

// The payer's e-mail as typed (anything but printable ASCII blanked), cut to the record's
// 120 positions.
QString email(const QString &e)
{
    QString r;
    for (QChar ch : e.trimmed())
        r += (ch.unicode() >= 33 && ch.unicode() <= 126) ? ch : QLatin1Char(' ');
    return r.left(120).leftJustified(120, QLatin1Char(' '));
}

} // namespace

QString Cnab400Itau::contaItau(const Beneficiario &b)
{
    const QString ag = C::num(b.agencia, 4, QStringLiteral("agência"));
    const QString conta = C::num(b.conta, 5, QStringLiteral("conta"));
    const QString d = somenteDigitos(b.contaDigito);
    return ag + QStringLiteral("00") + conta + (d.isEmpty() ? QString::number(modulo10(ag + conta)) : d.right(1));
}

QString Cnab400Itau::codigoOcorrencia(TipoRemessa tipo) const
{
    // no code for a discount or the payer's name and address
    static constexpr CodigosOcorrencia codigos = {"01", "02", "04", "05", "06", "", "", "09", "18", "", "47"};
    return codigoNaTabela(codigos, tipo);
}

QString Cnab400Itau::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> textos = {
        {QStringLiteral("02"), QStringLiteral("Entrada Confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada Rejeitada")},
        {QStringLiteral("04"), QStringLiteral("Alteração de Dados - Nova Entrada ou Alteração/Exclusão de Dados Acatada")},
        {QStringLiteral("05"), QStringLiteral("Alteração de Dados - Baixa")},
        {QStringLiteral("06"), QStringLiteral("Liquidação Normal")},
        {QStringLiteral("07"), QStringLiteral("Liquidação Parcial")},
        {QStringLiteral("08"), QStringLiteral("Liquidação em Cartório")},
        {QStringLiteral("09"), QStringLiteral("Baixa Simples")},
        {QStringLiteral("10"), QStringLiteral("Baixa por Ter Sido Liquidado")},
        {QStringLiteral("11"), QStringLiteral("Em Ser")},
        {QStringLiteral("12"), QStringLiteral("Abatimento Concedido")},
        {QStringLiteral("13"), QStringLiteral("Abatimento Cancelado")},
        {QStringLiteral("14"), QStringLiteral("Vencimento Alterado")},
        {QStringLiteral("15"), QStringLiteral("Baixas Rejeitadas")},
        {QStringLiteral("16"), QStringLiteral("Instruções Rejeitadas")},
        {QStringLiteral("17"), QStringLiteral("Alteração/Exclusão de Dados Rejeitados")},
        {QStringLiteral("18"), QStringLiteral("Cobrança Contratual - Instruções/Alterações Rejeitadas/Pendentes")},
        {QStringLiteral("19"), QStringLiteral("Confirma Recebimento de Instrução de Protesto")},
        {QStringLiteral("20"), QStringLiteral("Confirma Recebimento de Instrução de Sustação de Protesto")},
        {QStringLiteral("21"), QStringLiteral("Confirma Recebimento de Instrução de Não Protestar")},
        {QStringLiteral("23"), QStringLiteral("Título Enviado a Cartório")},
        {QStringLiteral("24"), QStringLiteral("Instrução de Protesto Rejeitada/Sustada/Pendente")},
        {QStringLiteral("25"), QStringLiteral("Alegações do Pagador")},
        {QStringLiteral("32"), QStringLiteral("Baixa por Ter Sido Protestado")},
        {QStringLiteral("33"), QStringLiteral("Custas de Protesto")},
        {QStringLiteral("34"), QStringLiteral("Custas de Sustação")},
        {QStringLiteral("47"), QStringLiteral("Baixa com Transferência para Desconto")},
        {QStringLiteral("57"), QStringLiteral("Instrução Cancelada")},
        {QStringLiteral("59"), QStringLiteral("Baixa por Crédito em C/C através do SISPAG")},
        {QStringLiteral("63"), QStringLiteral("Título Sustado Judicialmente")},
        {QStringLiteral("69"), QStringLiteral("Cheque Devolvido")},
        {QStringLiteral("76"), QStringLiteral("Cheque Compensado")},
    };
    return descricaoNaTabela(textos, codigo);
}

QString Cnab400Itau::header(const ComponenteBoleto &c, int, const QDateTime &agora) const
{
    const Beneficiario &b = c.beneficiario();
    // no file number in this layout
    return QStringLiteral("01REMESSA01") + C::alfa(QStringLiteral("COBRANCA"), 15) + contaItau(b) + C::brancos(8)
           + C::alfa(b.nome, 30) + QStringLiteral("341") + C::alfa(QStringLiteral("BANCO ITAU SA"), 15) + data(agora.date())
           + C::brancos(294);
}

QStringList Cnab400Itau::registrosTitulo(const ComponenteBoleto &c, const Titulo &t, TipoRemessa tipo,
                                         const QString &ocorrencia) const
{
    const Beneficiario &b = c.beneficiario();
    const QString carteira = C::num(t.carteira, 3, QStringLiteral("carteira"));
    const int dias = diasProtesto(t);
    const Pagador &p = t.pagador;
    // protest "34": after the days in 392-393, calendar days from the due date
    QStringList registros{
        QStringLiteral("1") + tipoInscricao(b.cnpj) + C::num(b.cnpj, 14, QStringLiteral("CNPJ")) + contaItau(b) + C::brancos(4)
        + C::num(0, 4, {}) + C::alfa(t.numeroDocumento, 25) + C::num(t.nossoNumero, 8, QStringLiteral("nosso número"))
        + C::num(0, 13, {}) + carteira + C::brancos(21) + QStringLiteral("I") + ocorrencia + documentoVencimentoValor(t)
        + QStringLiteral("341") + C::num(0, 5, {}) + codigoEspecie(especieItau(), t.especieDocumento, QStringLiteral("99"))
        + (t.aceite ? QStringLiteral("A") : QStringLiteral("N")) + data(t.dataDocumento)
        + (dias > 0 ? QStringLiteral("34") : QStringLiteral("00")) + QStringLiteral("00") + jurosDescontos(t)
        + inscricaoPagador(p) + C::alfa(p.nome, 30) + C::brancos(10) + C::alfa(endereco(p), 40) + C::alfa(p.bairro, 12)
        + C::num(p.cep, 8, QStringLiteral("CEP do pagador")) + C::alfa(p.cidade, 15) + C::alfa(p.uf, 2) + C::brancos(30)
        + C::brancos(4) + data({}) + C::num(dias, 2, QStringLiteral("dias de protesto")) + C::brancos(1)};
    if (tipo == TipoRemessa::Registro && t.multa.sign() > 0)
        registros << QStringLiteral("2") + QStringLiteral("2") + t.vencimento.addDays(1).toString(QStringLiteral("ddMMyyyy"))
                         + C::valor(t.multa, 13, QStringLiteral("multa")) + C::brancos(371);
    if (tipo == TipoRemessa::Registro && !p.email.trimmed().isEmpty())
        registros << QStringLiteral("5") + email(p.email) + C::num(0, 2, {}) + C::num(0, 14, {}) + C::brancos(40)
                         + C::brancos(12) + C::num(0, 8, {}) + C::brancos(15) + C::brancos(2) + C::brancos(180);
    return registros;
}

QString Cnab400Itau::trailer(int, const qv::Decimal &) const { return QStringLiteral("9") + C::brancos(393); }

void Cnab400Itau::lerTitulo(const ComponenteBoleto &c, const QString &carteira, const LinhaCnab400 &header,
                            const LinhaCnab400 &l, TituloRetorno &r) const
{
    // our number in 63-70; the wallet, the number and its DAC in 83-94 (blank on some refusals)
    r.nossoNumero = l.texto(63, 8);
    const QString completo = l.campo(83, 12);
    r.sequencia
        = c.layout().sequenciaDe(c.beneficiario(), carteira, completo.trimmed().size() == 12 ? completo : r.nossoNumero);
    r.dataCredito = l.data(296);
    r.pagador = l.texto(325, 30);
}

} // namespace qv::finance::cnab
