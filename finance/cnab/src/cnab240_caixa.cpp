// Caixa's CNAB 240 for boleto collection (SIGCB), as its manual "Leiaute de Arquivo
// Eletrônico Padrão CNAB 240 - Cobrança Bancária CAIXA - SIGCB" (MO 67.118 v010, in force
// from 29/06/2018) lays it out: the account as agency (5) with its digit and the 6-digit
// payee code; the our number as the wallet modality ("14" registered, "24" without
// registration, both printed by the payee) and 15 free digits; FEBRABAN codes for the kind
// of document and the remittance occurrences; the lot trailer with the lot's titles.
#include "cnab240.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

namespace {
// Titles neither paid nor protested go back to the payee this many days after the due date
// (the bank takes 5 when the field is blank and writes them off on the due date with 000).
constexpr int kDiasParaBaixa = 120;
} // namespace

QString Cnab240Caixa::codigoBeneficiario(const Beneficiario &b)
{
    // the account keeps the payee code with or without its check digit ("005507" or "0055077")
    QString d = b.codigoCedente.trimmed().remove(QLatin1Char('-'));
    if (somenteDigitos(d) == d && d.size() == 7)
        d = d.left(6);
    return num(d, 6, QStringLiteral("código do beneficiário"));
}

QString Cnab240Caixa::campoConvenio(const ComponenteBoleto &) const { return zeros(20); }

QString Cnab240Caixa::campoConvenioLote(const ComponenteBoleto &c) const { return codigoBeneficiario(c.beneficiario()) + zeros(14); }

QString Cnab240Caixa::contaCorrente(const Beneficiario &b) const
{
    // agency with its digit, payee code, then the zeros of the bank's use (and of a model of
    // printed boleto in the lot header: none)
    return num(b.agencia, 5, QStringLiteral("agência")) + alfa(b.agenciaDigito, 1) + codigoBeneficiario(b) + zeros(8);
}

Cnab240::CodigosMovimento Cnab240Caixa::codigosMovimento() const
{
    // protest cancelled with "sustar protesto e manter em carteira" (11), the payer changed
    // with "alteração de outros dados" (31), interest waived with "dispensar cobrança de juros
    // de mora" (13)
    return {"01", "02", "04", "05", "06", "07", "08", "09", "11", "31", "13"};
}

QString Cnab240Caixa::campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const
{
    // "14/NNNNNNNNNNNNNNN-D" as printed: the 17 digits without the check digit, after the
    // bank's zeros and the SINCO modality "0" (17-digit our numbers)
    const QString d = somenteDigitos(c.nossoNumeroFormatado(t));
    if (d.size() != 18)
        throw BoletoError(QStringLiteral("O nosso número %1 não tem a modalidade e os 15 dígitos da CAIXA.")
                              .arg(c.nossoNumeroFormatado(t)));
    return zeros(2) + zeros(1) + d.left(17);
}

QString Cnab240Caixa::caracteristicasCobranca(const Titulo &, TipoRemessa tipo) const
{
    // simple collection, registered, book-entry, printed by the payee ("5": the bank does not
    // print it again, the only codes the bank takes with "alteração de outros dados"),
    // delivered by the payee
    const QString emissao = tipo == TipoRemessa::AlterarPagador ? QStringLiteral("5") : QStringLiteral("2");
    return QStringLiteral("1") + QStringLiteral("1") + QStringLiteral("2") + emissao + QStringLiteral("0");
}

QString Cnab240Caixa::campoDocumento(const QString &documento) const { return alfa(documento, 11) + brancos(4); }

QString Cnab240Caixa::fimSegmentoP(bool protesto) const
{
    // a protested title is not written off ("2"); any other goes back after kDiasParaBaixa
    const QString baixa = protesto ? QStringLiteral("2") + zeros(3) : QStringLiteral("1") + num(kDiasParaBaixa, 3, {});
    return baixa + QStringLiteral("09") + zeros(10) + brancos(1);
}

QString Cnab240Caixa::fimTrailerLote(int titulos, const qv::Decimal &total) const
{
    return num(titulos, 6, QStringLiteral("títulos do lote")) + valor(total, 17, QStringLiteral("total do lote")) + zeros(6)
           + zeros(17) + zeros(6) + zeros(17) + brancos(31) + brancos(117);
}

Cnab240::CamposRetorno Cnab240Caixa::camposRetorno() const
{
    // modality, 15 digits and check digit at 40 to 57; "seu número" of 11; payer name of 40
    return {.posicaoNossoNumero = 40, .tamanhoNossoNumero = 18, .tamanhoDocumento = 11, .tamanhoPagador = 40};
}

QString Cnab240Caixa::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> tabela = ocorrenciasFebraban({
        {"01", "Solicitação de Impressão de Títulos Confirmada"},
        {"24", "Retirada de Cartório"},
        {"25", "Protestado e Baixado (Baixa por Ter Sido Protestado)"},
        {"35", "Confirmação de Inclusão Banco de Pagador"},
        {"36", "Confirmação de Alteração Banco de Pagador"},
        {"37", "Confirmação de Exclusão Banco de Pagador"},
        {"38", "Emissão de Boletos de Banco de Pagador"},
        {"39", "Manutenção de Pagador Rejeitada"},
        {"40", "Entrada de Título via Banco de Pagador Rejeitada"},
        {"41", "Manutenção de Banco de Pagador Rejeitada"},
        {"44", "Estorno de Baixa / Liquidação"},
        {"45", "Alteração de Dados"},
        {"46", "Liquidação On-line"},
        {"47", "Estorno de Liquidação On-line"},
        {"51", "Título DDA reconhecido pelo pagador"},
        {"52", "Título DDA não reconhecido pelo pagador"},
        {"53", "Título DDA recusado pela CIP"},
        {"61", "Confirmação de alteração do valor nominal do título"},
        {"62", "Confirmação de alteração do valor/percentual mínimo/máximo"},
    });
    return descricaoNaTabela(tabela, codigo);
}

} // namespace qv::finance::cnab
