#pragma once
// Reader of a supplier's electronic invoice (NF-e, layout 4.00) from its XML file.
// The file comes from outside: no DTD, no entity, a size limit; anything that is not one
// readable invoice is refused with "Arquivo NFe Inválido" and nothing is read.
#include "qv/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace qv::stock::nfe {

inline constexpr qint64 kTamanhoMaximoNfe = 20 * 1024 * 1024;  // bytes
inline constexpr int kTamanhoNomeProduto = 70;
inline constexpr int kMaximoItensNfe = 990;                     // the layout's limit of det

struct NfeItem
{
    int numero = 0;           // nItem
    QString cProd;            // supplier's own product code
    QString codigoBarras;     // cEAN; empty for "SEM GTIN" or blank
    QString descricao;        // xProd cut to 70 characters
    QString ncm;
    QString cfop;             // as on the invoice
    QString cfopEntrada;      // 5xxx -> 1xxx, 6xxx -> 2xxx, 7xxx -> 3xxx; empty otherwise
    QString unidade;          // uCom
    Decimal quantidade;       // qCom
    Decimal valorUnitario;    // vUnCom
    Decimal valorProduto;     // vProd
    Decimal desconto;         // vDesc
    QString cstIcms;          // CST or CSOSN of the item's ICMS group, as text
    Decimal icmsBase, icmsValor, icmsAliquota, mvaSt;
    Decimal ipiValor, ipiAliquota;

    Decimal valorTotal() const { return valorProduto - desconto; }
    // Unit cost net of the item's discount: (vProd - vDesc) / qCom.
    Decimal custoUnitario() const;
};

struct NfeEmitente
{
    QString nome, fantasia, cnpj, inscricaoEstadual;
    QString logradouro, numero, bairro, cep, municipio, uf, fone;
};

struct NfeTransporte
{
    QString modalidade;       // modFrete as code
    QString modalidadeTexto;  // its description
    QString nome, endereco, municipio, uf, cnpjCpf, inscricaoEstadual;
    QString rntc, placa, placaUf;
    QString volQuantidade, volEspecie, volMarca, volNumeracao;
    Decimal pesoBruto, pesoLiquido;
};

struct NfeDestinatario
{
    QString nome, logradouro, numero, bairro, municipio, uf, cnpjCpf, inscricaoEstadual, fone;
};

struct NfeTotais
{
    Decimal baseIcms, valorIcms, baseIcmsSt, valorIcmsSt, valorPis, valorCofins, valorIpi;
    Decimal valorProdutos, valorFrete, valorSeguro, valorOutros, valorDesconto, valorNota;
    // "Frete ( por fora )": vFrete / vProd x 100; 0 when vProd is 0.
    Decimal percentualFrete() const;
};

struct NfeDocumento
{
    QString chave, protocolo, modelo, serie, numero;
    QDate emissao;
    NfeEmitente emitente;
    NfeTransporte transporte;
    NfeDestinatario destinatario;
    NfeTotais totais;
    QList<NfeItem> itens;
};

struct NfeLeitura
{
    bool ok = false;
    QString erro;  // Portuguese, starts with "Arquivo NFe Inválido"
    NfeDocumento nota;
};

NfeLeitura lerNfe(const QByteArray &xml);
NfeLeitura lerArquivoNfe(const QString &caminho);

QString cfopEntrada(const QString &cfopSaida);
QString textoModalidadeFrete(const QString &modFrete);

} // namespace qv::stock::nfe
