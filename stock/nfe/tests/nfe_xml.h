/*
 * Builds invoice texts from the inside out: itemXml writes one item, infNfeXml numbers the items
 * and wraps them with issuer and totals, and nfeXml adds the XML declaration and encodes the whole
 * as UTF-8. Values are inserted as they are, so a caller must give text that is already valid
 * inside XML.
 */
#pragma once
// NF-e 4.00 texts written for the tests from the public layout: a bare NFe (no
// authorisation record) with the groups the reader uses and the items given.
#include <QList>
#include <QString>

namespace qv::stock::nfe::teste {

// The defaults make a complete item, so a test sets only the fields it is about. Numbers are kept
// as text to control the exact decimals written.
struct ItemXml
{
    QString cProd = QStringLiteral("P1");
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd = QStringLiteral("PRODUTO TESTE");
    QString cfop = QStringLiteral("5102");
    QString qCom = QStringLiteral("1.0000");
    QString vUnCom = QStringLiteral("10.00");
    QString vProd = QStringLiteral("10.00");
    QString vDesc;                                   // empty: no vDesc
    QString icms = QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>");
    QString ipi;                                     // empty: no IPI group
};

inline QString itemXml(int n, const ItemXml &i)
{
    // QString::arg takes at most nine strings in one call, so the first fills %1 to %9 and the
    // second fills %10 and %11. The discount goes in as a whole element, which lets an empty vDesc
    // leave no tag behind.
    return QStringLiteral(
               "<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>73181500</NCM>"
               "<CFOP>%5</CFOP><uCom>UN</uCom><qCom>%6</qCom><vUnCom>%7</vUnCom><vProd>%8</vProd>%9"
               "<indTot>1</indTot></prod><imposto><ICMS>%10</ICMS>%11</imposto></det>")
        .arg(QString::number(n), i.cProd, i.cEAN, i.xProd, i.cfop, i.qCom, i.vUnCom, i.vProd,
             i.vDesc.isEmpty() ? QString() : QStringLiteral("<vDesc>%1</vDesc>").arg(i.vDesc))
        .arg(i.icms, i.ipi);
}

// Only the items, the CEP and the CNPJ vary. Number 77, the Id and the zero totals stay fixed
// whatever the items add up to, so tests must not expect the totals to match.
inline QString infNfeXml(const QList<ItemXml> &itens, const QString &cep = QStringLiteral("01310100"),
                         const QString &cnpj = QStringLiteral("12345678000195"))
{
    QString dets;
    // nItem counts from 1, the list from 0.
    for (int k = 0; k < itens.size(); ++k)
        dets += itemXml(k + 1, itens[k]);
    return QStringLiteral(
               "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35240212345678000195550010000000771000000770\" versao=\"4.00\">"
               "<ide><mod>55</mod><serie>2</serie><nNF>77</nNF><dhEmi>2024-03-01T23:50:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>%1</CNPJ><xNome>FORNECEDOR XML LTDA</xNome><enderEmit><xLgr>RUA A</xLgr><nro>1</nro>"
               "<xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>%2</CEP></enderEmit><IE>ISENTO</IE></emit>"
               "%3<total><ICMSTot><vProd>0.00</vProd><vFrete>0.00</vFrete><vNF>0.00</vNF></ICMSTot></total>"
               "<transp><modFrete>9</modFrete></transp></infNFe></NFe>")
        .arg(cnpj, cep, dets);
}

inline QByteArray nfeXml(const QList<ItemXml> &itens, const QString &cep = QStringLiteral("01310100"),
                         const QString &cnpj = QStringLiteral("12345678000195"))
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + infNfeXml(itens, cep, cnpj)).toUtf8();
}

} // namespace qv::stock::nfe::teste
