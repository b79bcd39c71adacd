#include "nfe_xml.h"
#include "qv/stock/nfe/nfereader.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qv::stock::nfe;
using namespace qv::stock::nfe::teste;
using qv::Decimal;

namespace {

Decimal dec(const char *t) { return *Decimal::parse(QString::fromLatin1(t)); }
QString arquivo(const char *nome) { return QStringLiteral(QV_NFE_XML_DIR "/") + QString::fromLatin1(nome); }

TEST(NfeReader, ReadsEveryGroupOfAnAuthorisedInvoice)
{
    const NfeLeitura r = lerArquivoNfe(arquivo("nfe_um_item.xml"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const NfeDocumento &n = r.nota;
    EXPECT_EQ(n.chave, "35240212345678000195550010000012341000012345");
    EXPECT_EQ(n.protocolo, "135240000123456");
    EXPECT_EQ(n.modelo, "55");
    EXPECT_EQ(n.serie, "1");
    EXPECT_EQ(n.numero, "1234");
    EXPECT_EQ(n.emissao, QDate(2024, 2, 15));

    EXPECT_EQ(n.emitente.nome, "DISTRIBUIDORA EXEMPLO LTDA");
    EXPECT_EQ(n.emitente.fantasia, "EXEMPLO");
    EXPECT_EQ(n.emitente.cnpj, "12345678000195");
    EXPECT_EQ(n.emitente.inscricaoEstadual, "111222333444");
    EXPECT_EQ(n.emitente.logradouro, "RUA DAS FLORES");
    EXPECT_EQ(n.emitente.numero, "100");
    EXPECT_EQ(n.emitente.bairro, "CENTRO");
    EXPECT_EQ(n.emitente.cep, "01310100");  // the leading zero stays
    EXPECT_EQ(n.emitente.municipio, "SAO PAULO");
    EXPECT_EQ(n.emitente.uf, "SP");
    EXPECT_EQ(n.emitente.fone, "1133334444");

    const NfeTransporte &t = n.transporte;
    EXPECT_EQ(t.modalidade, "0");
    EXPECT_FALSE(t.modalidadeTexto.isEmpty());
    EXPECT_EQ(t.nome, "TRANSPORTES RAPIDO LTDA");
    EXPECT_EQ(t.endereco, "ROD ANHANGUERA KM 10");
    EXPECT_EQ(t.municipio, "JUNDIAI");
    EXPECT_EQ(t.cnpjCpf, "11222333000181");
    EXPECT_EQ(t.inscricaoEstadual, "123456789");
    EXPECT_EQ(t.placa, "ABC1D23");
    EXPECT_EQ(t.placaUf, "SP");
    EXPECT_EQ(t.rntc, "12345678");
    EXPECT_EQ(t.volQuantidade, "2");  // the first volume only
    EXPECT_EQ(t.volEspecie, "CAIXA");
    EXPECT_EQ(t.volMarca, "EXEMPLO");
    EXPECT_EQ(t.volNumeracao, "1/2");
    EXPECT_EQ(t.pesoLiquido, dec("20.5"));
    EXPECT_EQ(t.pesoBruto, dec("21"));

    EXPECT_EQ(n.destinatario.nome, "LOJA DESTINO ME");
    EXPECT_EQ(n.destinatario.cnpjCpf, "98765432000110");
    EXPECT_EQ(n.destinatario.inscricaoEstadual, "555666777888");
    EXPECT_EQ(n.destinatario.logradouro, "AV BRASIL");
    EXPECT_EQ(n.destinatario.bairro, "JARDIM");
    EXPECT_EQ(n.destinatario.municipio, "CAMPINAS");
    EXPECT_EQ(n.destinatario.fone, "1932221111");

    const NfeTotais &tot = n.totais;
    EXPECT_EQ(tot.baseIcms, dec("1000"));
    EXPECT_EQ(tot.valorIcms, dec("180"));
    EXPECT_EQ(tot.valorPis, dec("16.5"));
    EXPECT_EQ(tot.valorCofins, dec("76"));
    EXPECT_EQ(tot.valorIpi, dec("100"));
    EXPECT_EQ(tot.valorProdutos, dec("1000"));
    EXPECT_EQ(tot.valorFrete, dec("50"));
    EXPECT_EQ(tot.valorNota, dec("1150"));
    EXPECT_EQ(tot.percentualFrete(), dec("5"));  // 50,00 over 1000,00

    ASSERT_EQ(n.itens.size(), 1);
    const NfeItem &i = n.itens[0];
    EXPECT_EQ(i.numero, 1);
    EXPECT_EQ(i.cProd, "ABC-001");
    EXPECT_EQ(i.codigoBarras, "7891234567895");
    EXPECT_EQ(i.descricao, "PARAFUSO SEXTAVADO 10MM");
    EXPECT_EQ(i.ncm, "73181500");
    EXPECT_EQ(i.cfopEntrada, "1102");
    EXPECT_EQ(i.unidade, "UN");
    EXPECT_EQ(i.quantidade, dec("100"));
    EXPECT_EQ(i.valorUnitario, dec("10"));
    EXPECT_EQ(i.cstIcms, "00");
    EXPECT_EQ(i.icmsBase, dec("1000"));
    EXPECT_EQ(i.icmsValor, dec("180"));
    EXPECT_EQ(i.icmsAliquota, dec("18"));
    EXPECT_EQ(i.ipiValor, dec("100"));
    EXPECT_EQ(i.ipiAliquota, dec("10"));
    EXPECT_EQ(i.custoUnitario(), dec("10"));
}

TEST(NfeReader, BareInvoiceTakesTheKeyFromItsIdAndKeepsEveryItemInOrder)
{
    QList<ItemXml> itens;
    for (int k = 1; k <= 300; ++k) {
        ItemXml i;
        i.cProd = QStringLiteral("C%1").arg(k);
        itens << i;
    }
    const NfeLeitura r = lerNfe(nfeXml(itens));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.nota.chave, "35240212345678000195550010000000771000000770");
    EXPECT_TRUE(r.nota.protocolo.isEmpty());
    EXPECT_EQ(r.nota.emissao, QDate(2024, 3, 1));  // the invoice's own day, not shifted to UTC
    ASSERT_EQ(r.nota.itens.size(), 300);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(r.nota.itens[k].cProd, QStringLiteral("C%1").arg(k + 1));
    EXPECT_EQ(r.nota.totais.percentualFrete(), Decimal());  // vProd 0: no division
}

TEST(NfeReader, ItemFieldsFollowTheEntryRules)
{
    struct Caso
    {
        const char *nome;
        ItemXml item;
        QString barras, descricao, cProd, cfopEntrada, cst;
        Decimal total, custo;
    };
    ItemXml semGtin;
    ItemXml comBarras;
    comBarras.cEAN = "7890000000017";
    ItemXml vazio;
    vazio.cEAN = "";
    ItemXml longo;
    longo.xProd = QString(90, u'X');
    ItemXml codigoLongo;
    codigoLongo.cProd = QString(60, u'7');
    ItemXml desconto;  // 4 x 25,00 = 100,00 less 10,00
    desconto.qCom = "4.0000";
    desconto.vUnCom = "25.0000000000";
    desconto.vProd = "100.00";
    desconto.vDesc = "10.00";
    ItemXml normal;
    normal.icms = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>12.00</pICMS><vICMS>1.20</vICMS></ICMS00>";
    ItemXml cfop6 = normal;
    cfop6.cfop = "6403";
    ItemXml cfop7;
    cfop7.cfop = "7101";
    ItemXml cfop1;
    cfop1.cfop = "1102";

    const Caso casos[] = {
        {"SEM GTIN", semGtin, "", "PRODUTO TESTE", "P1", "1102", "102", dec("10"), dec("10")},
        {"barcode", comBarras, "7890000000017", "PRODUTO TESTE", "P1", "1102", "102", dec("10"), dec("10")},
        {"blank cEAN", vazio, "", "PRODUTO TESTE", "P1", "1102", "102", dec("10"), dec("10")},
        {"90-char name", longo, "", QString(70, u'X'), "P1", "1102", "102", dec("10"), dec("10")},
        {"60-char cProd", codigoLongo, "", "PRODUTO TESTE", QString(60, u'7'), "1102", "102", dec("10"), dec("10")},
        {"discount", desconto, "", "PRODUTO TESTE", "P1", "1102", "102", dec("90"), dec("22.5")},
        {"ICMS00", normal, "", "PRODUTO TESTE", "P1", "1102", "00", dec("10"), dec("10")},
        {"CFOP 6403", cfop6, "", "PRODUTO TESTE", "P1", "2403", "00", dec("10"), dec("10")},
        {"CFOP 7101", cfop7, "", "PRODUTO TESTE", "P1", "3101", "102", dec("10"), dec("10")},
        {"CFOP 1102", cfop1, "", "PRODUTO TESTE", "P1", "", "102", dec("10"), dec("10")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const NfeLeitura r = lerNfe(nfeXml({c.item}));
        ASSERT_TRUE(r.ok) << r.erro.toStdString();
        const NfeItem &i = r.nota.itens.at(0);
        EXPECT_EQ(i.codigoBarras, c.barras);
        EXPECT_EQ(i.descricao, c.descricao);
        EXPECT_EQ(i.cProd, c.cProd);
        EXPECT_EQ(i.cfopEntrada, c.cfopEntrada);
        EXPECT_EQ(i.cstIcms, c.cst);
        EXPECT_EQ(i.valorTotal(), c.total);
        EXPECT_EQ(i.custoUnitario(), c.custo);
    }
    EXPECT_EQ(lerNfe(nfeXml({normal})).nota.itens[0].icmsAliquota, dec("12"));
}

TEST(NfeReader, CepWithLeadingZeroKeepsEightDigits)
{
    for (const QString cep : {QStringLiteral("01310100"), QStringLiteral("1310100"), QStringLiteral("01310-100")}) {
        const NfeLeitura r = lerNfe(nfeXml({ItemXml{}}, cep));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.nota.emitente.cep, "01310100") << cep.toStdString();
    }
}

TEST(NfeReader, RefusesWhatIsNotOneReadableInvoice)
{
    QFile f(arquivo("nfe_um_item.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bom = f.readAll();

    ItemXml ruim;
    ruim.qCom = "1,5";  // comma: not the layout's decimal
    ItemXml semCodigo;
    semCodigo.cProd = "";
    const QByteArray duas = ("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                             + infNfeXml({ItemXml{}}) + infNfeXml({ItemXml{}}) + "</nfeProc>").toUtf8();
    QByteArray versao3 = nfeXml({ItemXml{}});
    versao3.replace("versao=\"4.00\"", "versao=\"3.10\"");
    QByteArray outroNs = nfeXml({ItemXml{}});
    outroNs.replace("http://www.portalfiscal.inf.br/nfe", "http://exemplo.com/nfe");

    struct Caso
    {
        const char *nome;
        QByteArray xml;
        const char *detalhe;
    };
    QFile trunc(arquivo("nfe_truncada.xml"));
    ASSERT_TRUE(trunc.open(QIODevice::ReadOnly));
    QFile ent(arquivo("nfe_entidade.xml"));
    ASSERT_TRUE(ent.open(QIODevice::ReadOnly));
    const Caso casos[] = {
        {"truncated", trunc.readAll(), "mal formado"},
        {"DOCTYPE with entities", ent.readAll(), "DOCTYPE"},
        {"two invoices", duas, "2 notas"},
        {"unreadable item", nfeXml({ItemXml{}, ruim}), "item 2"},
        {"item without cProd", nfeXml({semCodigo}), "cProd"},
        {"layout 3.10", versao3, "3.10"},
        {"other namespace", outroNs, "não é uma NF-e"},
        {"empty", QByteArray(), ""},
        {"not xml", QByteArray("PK\x03\x04 zip"), ""},
        {"no items", nfeXml({}), "itens"},
        {"too big", bom + QByteArray(kTamanhoMaximoNfe, ' '), "maior"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const NfeLeitura r = lerNfe(c.xml);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Arquivo NFe Inválido"))) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.detalhe))) << r.erro.toStdString();
        EXPECT_TRUE(r.nota.itens.isEmpty());
        EXPECT_FALSE(r.erro.contains(QStringLiteral("AAAA")));  // nothing expanded
    }
    EXPECT_FALSE(lerArquivoNfe(arquivo("nao_existe.xml")).ok);
}

} // namespace

namespace {

// Files that once ended the program or stalled it (found by feeding the reader damaged
// invoices): each is refused with the reason, nothing read.
TEST(NfeReader, DamagedFilesAreRefusedWithTheirReason)
{
    QFile f(arquivo("nfe_um_item.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bom = f.readAll();
    QByteArray atributos = bom;
    QByteArray muitos;
    for (int i = 0; i < 100000; ++i)
        muitos += " a" + QByteArray::number(i) + "=\"1\"";
    atributos.replace("<det nItem=\"1\">", "<det nItem=\"1\"" + muitos + ">");
    const QList<ItemXml> novecentosNoventaEUm(991, ItemXml{});

    struct Caso
    {
        const char *nome;
        QByteArray xml;
        const char *detalhe;
    };
    auto ler = [](const char *nome) {
        QFile x(arquivo(nome));
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    };
    const Caso casos[] = {
        {"pIPI of twelve digits", ler("fuzz_pipi_enorme.xml"), "pIPI"},
        {"freight over a cent of products", ler("fuzz_percentual_frete.xml"), "frete"},
        {"unit cost beyond the range", ler("fuzz_custo_unitario.xml"), "custo unitário"},
        {"fourteen integer digits", ler("fuzz_digitos_demais.xml"), "vProd"},
        {"ISO-8859-1 holding UTF-8", ler("fuzz_latin1_com_utf8.xml"), "UTF-8"},
        {"UTF-8 holding Latin-1", ler("fuzz_utf8_invalido.xml"), "UTF-8"},
        {"100,000 attributes", atributos, "atributos"},
        {"991 items", nfeXml(novecentosNoventaEUm), "990 itens"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_FALSE(c.xml.isEmpty());
        const NfeLeitura r = lerNfe(c.xml);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.erro.startsWith(QStringLiteral("Arquivo NFe Inválido: "))) << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.detalhe))) << r.erro.toStdString();
        EXPECT_TRUE(r.nota.itens.isEmpty());
    }
}

TEST(NfeReader, LimitsLeaveRealInvoicesAlone)
{
    // 990 items, the layout's most
    const NfeLeitura r = lerNfe(nfeXml(QList<ItemXml>(990, ItemXml{})));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.nota.itens.size(), 990);
    // a true ISO-8859-1 file reads its accents
    QFile f(arquivo("nfe_um_item.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
    texto.replace(QStringLiteral("PARAFUSO SEXTAVADO 10MM"), QStringLiteral("PARAFUSO AÇO 10MM"));
    const NfeLeitura latin = lerNfe(texto.toLatin1());
    ASSERT_TRUE(latin.ok) << latin.erro.toStdString();
    EXPECT_EQ(latin.nota.itens.value(0).descricao, QStringLiteral("PARAFUSO AÇO 10MM"));
    // values at the layout's sizes
    ItemXml grande;
    grande.qCom = "99999999999.9999";
    grande.vUnCom = "0.0000000001";
    grande.vProd = "9999999999.99";
    grande.ipi = "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><pIPI>999.9999</pIPI><vIPI>1.00</vIPI></IPITrib></IPI>";
    const NfeLeitura g = lerNfe(nfeXml({grande}));
    ASSERT_TRUE(g.ok) << g.erro.toStdString();
    EXPECT_EQ(g.nota.itens.value(0).ipiAliquota, *Decimal::parse(QStringLiteral("999.9999")));
}

} // namespace
