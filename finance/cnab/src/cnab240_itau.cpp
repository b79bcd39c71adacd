// Itaú's CNAB 240 for boleto collection, as its manual "Cobrança Bancária - Intercâmbio
// Eletrônico de Arquivos - Layout de Arquivos FEBRABAN 240" (January 2017) lays it out: the
// account as agency (4), account (5) and the agency/account check digit; the our number as
// wallet (3), number (8) and its check digit; the bank's own codes for the kind of document,
// the remittance occurrences and the return occurrences.
#include "cnab240.h"

namespace qv::finance::cnab {

using namespace qv::finance::boletos;

QString Cnab240Itau::campoConvenio(const ComponenteBoleto &) const { return brancos(20); }

QString Cnab240Itau::contaCorrente(const Beneficiario &b) const
{
    const QString agencia = num(b.agencia, 4, QStringLiteral("agência"));
    const QString conta = num(b.conta, 5, QStringLiteral("conta"));
    // the digit of agency and account; worked out as the bar code does when the account has none
    const QString d = b.contaDigito.trimmed();
    const QString dac = d.isEmpty() ? QString::number(modulo10(agencia + conta)) : num(d, 1, QStringLiteral("dígito da conta"));
    return zeros(1) + agencia + brancos(1) + zeros(7) + conta + brancos(1) + dac;
}

QString Cnab240Itau::fimHeaderArquivo() const { return zeros(5) + brancos(54) + zeros(3) + brancos(12); }

Cnab240::CodigosMovimento Cnab240Itau::codigosMovimento() const
{
    // protest cancelled with "sustar o protesto" (18), the payer changed with "alteração de
    // outros dados" (31); the bank has no occurrence to grant or cancel a discount or to
    // waive interest
    return {"01", "02", "04", "05", "06", "", "", "09", "18", "31", ""};
}

QString Cnab240Itau::campoNossoNumero(const ComponenteBoleto &c, const Titulo &t) const
{
    // "CCC/NNNNNNNN-D" as printed: wallet, number and check digit, then blanks
    const QString d = somenteDigitos(c.nossoNumeroFormatado(t));
    if (d.size() != 12)
        throw BoletoError(QStringLiteral("O nosso número %1 não tem a carteira, os 8 dígitos e o DAC do ITAÚ.")
                              .arg(c.nossoNumeroFormatado(t)));
    return d + brancos(8);
}

QString Cnab240Itau::caracteristicasCobranca(const Titulo &, TipoRemessa) const { return zeros(5); }

QString Cnab240Itau::campoDocumento(const QString &documento) const { return alfa(documento, 10) + brancos(5); }

QString Cnab240Itau::codigoEspecie(const QString &e) const
{
    return codigoNaTabela(e, {{"DM", "01"}, {"NP", "02"}, {"RC", "05"}, {"DS", "08"}}, "99");
}

// no write-off instruction (the bank's own rule applies), then zeros
QString Cnab240Itau::fimSegmentoP(bool) const { return zeros(1) + zeros(2) + zeros(13) + brancos(1); }

// the totals of the lot trailer are the bank's, in the return; zeros in a remittance
QString Cnab240Itau::fimTrailerLote(int, const qv::Decimal &) const
{
    return zeros(6) + zeros(17) + zeros(6) + zeros(17) + zeros(46) + brancos(8) + brancos(117);
}

Cnab240::CamposRetorno Cnab240Itau::camposRetorno() const
{
    // wallet, number and check digit at 38 to 49; "seu número" of 10; payer name of 30
    return {.posicaoNossoNumero = 38, .tamanhoNossoNumero = 12, .tamanhoDocumento = 10, .tamanhoPagador = 30};
}

QString Cnab240Itau::descricaoOcorrencia(const QString &codigo) const
{
    static const QHash<QString, QString> tabela = textos({
        {"02", "Entrada Confirmada"},
        {"03", "Entrada Rejeitada"},
        {"04", "Alteração de Dados - Nova Entrada ou Alteração/Exclusão de Dados Acatada"},
        {"05", "Alteração de Dados - Baixa"},
        {"06", "Liquidação Normal"},
        {"08", "Liquidação em Cartório"},
        {"09", "Baixa Simples"},
        {"10", "Baixa por Ter Sido Liquidado"},
        {"11", "Em Ser"},
        {"12", "Abatimento Concedido"},
        {"13", "Abatimento Cancelado"},
        {"14", "Vencimento Alterado"},
        {"15", "Baixas Rejeitadas"},
        {"16", "Instruções Rejeitadas"},
        {"17", "Alteração/Exclusão de Dados Rejeitada"},
        {"18", "Cobrança Contratual - Instruções/Alterações Rejeitadas/Pendentes"},
        {"19", "Confirmação Recebimento de Instrução de Protesto"},
        {"20", "Confirmação Recebimento de Instrução de Sustação de Protesto/Tarifa"},
        {"21", "Confirmação Recebimento de Instrução de Não Protestar"},
        {"23", "Protesto Enviado a Cartório/Tarifa"},
        {"24", "Instrução de Protesto Sustada"},
        {"25", "Alegações do Pagador"},
        {"26", "Tarifa de Aviso de Cobrança"},
        {"27", "Tarifa de Extrato Posição"},
        {"28", "Tarifa de Relação das Liquidações"},
        {"29", "Tarifa de Manutenção de Títulos Vencidos"},
        {"30", "Débito Mensal de Tarifas (para Entradas e Baixas)"},
        {"32", "Baixa por Ter Sido Protestado"},
        {"33", "Custas de Protesto"},
        {"34", "Custas de Sustação"},
        {"35", "Custas de Cartório Distribuidor"},
        {"36", "Custas de Edital"},
        {"37", "Tarifa de Emissão de Boleto/Tarifa de Envio de Duplicata"},
        {"38", "Tarifa de Instrução"},
        {"39", "Tarifa de Ocorrências"},
        {"40", "Tarifa Mensal de Emissão de Boleto/Tarifa Mensal de Envio de Duplicata"},
        {"41", "Débito Mensal de Tarifas - Extrato de Posição"},
        {"42", "Débito Mensal de Tarifas - Outras Instruções"},
        {"43", "Débito Mensal de Tarifas - Manutenção de Títulos Vencidos"},
        {"44", "Débito Mensal de Tarifas - Outras Ocorrências"},
        {"45", "Débito Mensal de Tarifas - Protesto"},
        {"46", "Débito Mensal de Tarifas - Sustação de Protesto"},
        {"47", "Baixa com Transferência para Desconto"},
        {"48", "Custas de Sustação Judicial"},
        {"51", "Tarifa Mensal Referente a Entradas Bancos Correspondentes na Carteira"},
        {"52", "Tarifa Mensal Baixas na Carteira"},
        {"53", "Tarifa Mensal Baixas em Bancos Correspondentes na Carteira"},
        {"54", "Tarifa Mensal de Liquidações na Carteira"},
        {"55", "Tarifa Mensal de Liquidações em Bancos Correspondentes na Carteira"},
        {"56", "Custas de Irregularidade"},
        {"57", "Instrução Cancelada"},
        {"60", "Entrada Rejeitada Carnê"},
        {"61", "Tarifa Emissão Aviso de Movimentação de Títulos"},
        {"62", "Débito Mensal de Tarifa - Aviso de Movimentação de Títulos"},
        {"63", "Título Sustado Judicialmente"},
        {"74", "Instrução de Negativação Expressa Rejeitada"},
        {"75", "Confirmação de Recebimento de Instrução de Entrada em Negativação Expressa"},
        {"77", "Confirmação de Recebimento de Instrução de Exclusão de Entrada em Negativação Expressa"},
        {"78", "Confirmação de Recebimento de Instrução de Cancelamento da Negativação Expressa"},
        {"79", "Negativação Expressa Informacional"},
        {"80", "Confirmação de Entrada em Negativação Expressa - Tarifa"},
        {"82", "Confirmação do Cancelamento de Negativação Expressa - Tarifa"},
        {"83", "Confirmação da Exclusão/Cancelamento da Negativação Expressa por Liquidação - Tarifa"},
        {"85", "Tarifa por Boleto (até 03 Envios) Cobrança Ativa Eletrônica"},
        {"86", "Tarifa E-mail Cobrança Ativa Eletrônica"},
        {"87", "Tarifa SMS Cobrança Ativa Eletrônica"},
        {"88", "Tarifa Mensal por Boleto (até 03 Envios) Cobrança Ativa Eletrônica"},
        {"89", "Tarifa Mensal E-mail Cobrança Ativa Eletrônica"},
        {"90", "Tarifa Mensal SMS Cobrança Ativa Eletrônica"},
        {"91", "Tarifa Mensal de Exclusão de Entrada em Negativação Expressa"},
        {"92", "Tarifa Mensal de Cancelamento de Negativação Expressa"},
        {"93", "Tarifa Mensal de Exclusão/Cancelamento de Negativação Expressa por Liquidação"},
        {"94", "Confirmação de Recebimento de Instrução de Não Negativar"},
    });
    return descricaoNaTabela(tabela, codigo);
}

} // namespace qv::finance::cnab
