// The roll receipts line by line (text, font, size, bold, alignment) against the expected
// files beside the tests, their edge cases, and which receipt each paper kind chooses.
#include "receiptstest.h"

#include "qv/report/document.h"

#include <QFontMetricsF>

using namespace receiptstest;

namespace {

// The sales the expected files hold; the 80 and 56 mm files share them.
struct Caso
{
    const char *nome;
    std::function<void(DadosComprovante &)> ajustar;
    int vias = 1;
};

void pix(DadosComprovante &d)
{
    d.mestre.MEIO_PAGTO_VEN = QStringLiteral("PIX");
    d.formaPagto = QStringLiteral("PIX");
    d.ValorPix = dec("42,50");
    d.recebido = d.dinheiro = d.troco = {};
    d.modoImpressao = 2;
}

void crediario(DadosComprovante &d)
{
    d.mestre.FORM_PG_VEN = QStringLiteral("A PRAZO");
    d.mestre.MEIO_PAGTO_VEN = QString::fromUtf8("Crediário");
    d.mestre.VLR_ENT_VEN = dec("12,50");
    d.formaPagto = QString::fromUtf8("Crediário");
    d.recebido = d.dinheiro = d.troco = {};
    d.ValorEntrada = dec("12,50");
    d.ValorCrediario = dec("30");
    d.imprimeEndereco = true;
    d.cliEndereco = QString::fromUtf8("AV. BEIRA MAR, 500 - APTO 1203 - BLOCO B - CONDOMÍNIO SOL NASCENTE");
    d.cliBairro = QStringLiteral("ATALAIA");
    d.cliCidade = QStringLiteral("ARACAJU");
    d.cliContato = QStringLiteral("(79) 99999-0000");
}

void servicos(DadosComprovante &d)
{
    d.tipoVenda = QString::fromUtf8("Serviços");
    d.linhas.clear();
    OrdemServico o;
    o.numero = 58;
    o.numeroDigitado = QStringLiteral("58");
    o.subtotalServ = dec("160");
    o.totalServ = dec("150");
    d.ordem = o;
    d.Subtotal = dec("160");
    d.SubtotalServ = dec("160");
    d.ValorDescServ = dec("10");
    d.TotalVenda = dec("150");
    d.recebido = dec("150");
    d.dinheiro = dec("150");
    d.troco = {};
}

void prodServ(DadosComprovante &d)
{
    d.tipoVenda = QStringLiteral("Prod/Serv");
    OrdemServico o;
    o.numero = 59;
    o.numeroDigitado = QStringLiteral("59");
    o.subtotalServ = dec("100");
    o.totalServ = dec("95");
    o.produtos = d.linhas;
    d.linhas.clear();
    d.ordem = o;
    d.SubtotalServ = dec("100");
    d.ValorDesconto = dec("2,50");
    d.ValorDescServ = dec("5");
    d.TotalVenda = dec("135");
    d.recebido = dec("135");
    d.dinheiro = dec("135");
    d.troco = {};
}

const std::vector<Caso> &casos()
{
    static const std::vector<Caso> c = {
        {"dinheiro_m0", [](DadosComprovante &d) { d.modoImpressao = 0; }},
        {"dinheiro_m1", [](DadosComprovante &) {}},
        {"dinheiro_m2", [](DadosComprovante &d) { d.modoImpressao = 2; }},
        {"pix_2vias", pix, 2},
        {"pix_reimpressao", [](DadosComprovante &d) { pix(d); d.reimpressao = true; }},
        {"rotativo_reimpressao",
         [](DadosComprovante &d) {
             d.mestre.FORM_PG_VEN = QStringLiteral("A PRAZO");
             d.mestre.MEIO_PAGTO_VEN = QStringLiteral("Cred-Rotativo");
             d.mestre.VLR_ENT_VEN = dec("100");
             d.mestre.VLR_TOTAL_VEN = dec("300");
             d.linhas = {linha(12, "CANETA AZUL", "120", "UN", "2,50")};
             d.Subtotal = d.TotalVenda = dec("300");
             d.ValorEntrada = dec("100");
             d.recebido = d.dinheiro = d.troco = {};
             d.formaPagto = QStringLiteral("Cred-Rotativo");
             d.reimpressao = true;
         }},
        {"crediario_f7_m1", [](DadosComprovante &d) { crediario(d); d.tamFonte = 7; }},
        {"crediario_f7_m2", [](DadosComprovante &d) { crediario(d); d.tamFonte = 7; d.modoImpressao = 2; }},
        {"crediario_f8_m2", [](DadosComprovante &d) { crediario(d); d.tamFonte = 8; d.modoImpressao = 2; }},
        {"crediario_f9_m1", crediario},
        {"servicos", [](DadosComprovante &d) { servicos(d); d.modoImpressao = 2; }},
        {"prodserv", [](DadosComprovante &d) { prodServ(d); d.modoImpressao = 2; }},
        {"troca",
         [](DadosComprovante &d) {
             d.trocaBalcao = true;
             d.TotalVenda = dec("12,50");
             d.recebido = dec("20");
             d.dinheiro = dec("12,50");
             d.troco = dec("7,50");
         }},
        {"pdv", [](DadosComprovante &d) { d.vendaPDV = true; d.modoImpressao = 2; }},
        {"vale",
         [](DadosComprovante &d) {
             d.mestre.MEIO_PAGTO_VEN = QStringLiteral("Vale Compra");
             d.formaPagto = QStringLiteral("Vale Compra");
             d.recebido = d.dinheiro = d.troco = {};
         }},
        {"acrescimo",
         [](DadosComprovante &d) {
             d.ValorDesconto = dec("-4,25");
             d.TotalVenda = dec("46,75");
             d.recebido = dec("46,75");
             d.dinheiro = dec("46,75");
             d.troco = {};
         }},
    };
    return c;
}

QStringList textos(const std::vector<LinhaBobina> &ls)
{
    QStringList t;
    for (const auto &l : ls)
        t << l.texto;
    return t;
}

int indice(const std::vector<LinhaBobina> &ls, const QString &inicio)
{
    for (size_t i = 0; i < ls.size(); ++i)
        if (ls[i].texto.startsWith(inicio))
            return int(i);
    return -1;
}

} // namespace

TEST(RollReceipt, LinesMatchTheExpectedFiles)
{
    for (const Caso &c : casos()) {
        DadosComprovante d = vendaDinheiro();
        c.ajustar(d);
        compararComArquivo(linhasBobina80(d, c.vias), QStringLiteral("80_") + QString::fromLatin1(c.nome));
        compararComArquivo(linhasBobina56(d, c.vias), QStringLiteral("56_") + QString::fromLatin1(c.nome));
    }
}

TEST(RollReceipt, CashLinesAndEveryCopyTheSame)
{
    const DadosComprovante d = vendaDinheiro();
    const auto um = linhasBobina80(d, 1);
    const QStringList t = textos(um);
    EXPECT_TRUE(t.contains(QStringLiteral("VLR. PAGO (dinheiro).....") + QStringLiteral("....:") + QStringLiteral("     50,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("TROCO....................") + QStringLiteral("....:") + QStringLiteral("      7,50")));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL GERAL................") + QStringLiteral("..:") + QStringLiteral("     42,50")));
    EXPECT_TRUE(t.contains(QString::fromUtf8("DATA: 07/03/2024 às 10:15:30  Nº Ped.:00123")));
    EXPECT_TRUE(t.contains(QStringLiteral("Operador:02-ANA")));
    EXPECT_TRUE(t.contains(QStringLiteral("CLIENTE:00015 ") + QString::fromUtf8("JOÃO DA SILVA SAURO FERREI")));
    // the copies follow one another, each the same text
    const auto tres = linhasBobina80(d, 3);
    ASSERT_EQ(tres.size(), um.size() * 3);
    const QStringList t3 = textos(tres);
    EXPECT_EQ(t3.mid(0, t.size()), t);
    EXPECT_EQ(t3.mid(2 * t.size()), t);
    // the reprint shows the operator's code alone; what was received is not stored, so it
    // shows the sale's total as paid and no change
    DadosComprovante r = d;
    r.reimpressao = true;
    r.recebido = r.dinheiro = r.troco = {};
    const QStringList tr = textos(linhasBobina80(r, 1));
    EXPECT_TRUE(tr.contains(QStringLiteral("Operador:02")));
    EXPECT_TRUE(tr.contains(QStringLiteral("VLR. PAGO (dinheiro).....") + QStringLiteral("....:") + QStringLiteral("     42,50")));
    EXPECT_TRUE(tr.filter(QStringLiteral("TROCO")).isEmpty());
}

TEST(RollReceipt, EdgeCasesOfNamesQuantitiesAndAmounts)
{
    DadosComprovante d = vendaDinheiro();
    d.nomeFantasia = QStringLiteral("123456789012345678901234567890");
    struct Nome { int f; bool l56; QString esperado; bool centro; };
    for (const Nome &n : {Nome{9, false, d.nomeFantasia, true}, Nome{7, false, QString(5, u' ') + d.nomeFantasia, false},
                          Nome{9, true, QString(4, u' ') + d.nomeFantasia, false}}) {
        d.tamFonte = n.f;
        const auto ls = n.l56 ? linhasBobina56(d, 1) : linhasBobina80(d, 1);
        EXPECT_EQ(ls.at(1).texto, n.esperado) << n.f;
        EXPECT_EQ(ls.at(1).centralizado, n.centro) << n.f;
    }
    d.tamFonte = 9;

    // 2,5 KG at 10,00 and a 50-character name
    d.linhas = {linha(7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMN", "2,5", "KG", "10,00")};
    const auto ls80 = linhasBobina80(d, 1);
    const int i80 = indice(ls80, QStringLiteral("0007-"));
    ASSERT_GE(i80, 0);
    EXPECT_EQ(ls80[i80].texto, QStringLiteral("0007-ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567"));
    EXPECT_EQ(ls80[i80 + 1].texto, QStringLiteral("     2,5 KG X 10,00") + QString(16, u' ') + QStringLiteral("25,00"));
    EXPECT_EQ(ls80[i80 + 1].texto.size(), 40);
    const auto ls56 = linhasBobina56(d, 1);
    const int i56 = indice(ls56, QStringLiteral("ABCDEF"));
    ASSERT_GE(i56, 0);
    EXPECT_EQ(ls56[i56].texto, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01"));
    EXPECT_EQ(ls56[i56 + 1].texto.size(), 35);

    // an amount of more than 10 characters keeps every digit; the dots give way
    d.Subtotal = d.TotalVenda = dec("1234567,89");
    d.recebido = dec("1234567,89");
    d.troco = {};
    for (const auto &ls : {linhasBobina80(d, 1), linhasBobina56(d, 1)}) {
        const int s = indice(ls, QStringLiteral("SUB-TOTAL"));
        ASSERT_GE(s, 0);
        EXPECT_TRUE(ls[s].texto.endsWith(QStringLiteral(".:1.234.567,89"))) << ls[s].texto.toStdString();
        const int p = indice(ls, QStringLiteral("VLR. PAGO"));
        EXPECT_TRUE(ls[p].texto.endsWith(QStringLiteral(":1.234.567,89"))) << ls[p].texto.toStdString();
    }
    EXPECT_EQ(linhasBobina80(d, 1)[indice(linhasBobina80(d, 1), QStringLiteral("SUB-TOTAL"))].texto.size(), 40);
    EXPECT_EQ(completarEspacos(QStringLiteral("42,50")), QStringLiteral("     42,50"));
    EXPECT_EQ(completarEspacos(QStringLiteral("1.234.567,89")), QStringLiteral("1.234.567,89"));
}

TEST(RollReceipt, DeliveryAndSignatureBlock)
{
    const QString rodape = QString::fromUtf8("Obrigado pela preferência!");
    struct Caso { int impriEnd; QString entrega; bool parcelas; QStringList antesDoRodape; };
    const QString traco40(40, u'-');
    const std::vector<Caso> casos = {
        // IMPRI_END 0: no delivery, no signature, no closing dash line before the footer
        {0, {}, true, {QString(), QString()}},
        // without instalments: one dash line ends block 6
        {1, {}, false, {QString(), QString(), traco40}},
        // the delivery address of the sale: its own lines, a long one wrapped at the roll
        {1, QStringLiteral("RUA A, 10\r\nPERTO DA PRACA DA MATRIZ E DO MERCADO MUNICIPAL NOVO"), false,
         {QString(), QString(), QStringLiteral("----------------ENTREGAR---------------"), QStringLiteral("RUA A, 10"),
          QStringLiteral("PERTO DA PRACA DA MATRIZ E DO MERCADO MU"), QStringLiteral("NICIPAL NOVO"), traco40}},
        // with instalments: the signature block
        {1, {}, true, {QString(), QString(), QString(), QString(), traco40, QStringLiteral("Assinatura"), QString(), QString()}},
    };
    for (const Caso &c : casos) {
        DadosComprovante d = vendaDinheiro();
        d.tamFonte = 8;
        d.imprimeEndereco = c.impriEnd == 1;
        d.mestre.END_ENTREGA_VEN = c.entrega;
        if (c.parcelas)
            d.ValorCrediario = dec("10");
        const auto ls = linhasBobina80(d, 1);
        const int r = indice(ls, rodape);
        ASSERT_GE(r, 0);
        const int desde = indice(ls, QStringLiteral("TROCO")) + 1;
        EXPECT_EQ(textos(ls).mid(desde, r - desde), c.antesDoRodape) << c.impriEnd << " " << c.entrega.toStdString();
    }
}

TEST(RollReceipt, PrintedPagesHoldTheLinesInTheRollWidth)
{
    DadosComprovante d = vendaDinheiro();
    d.modoImpressao = 2;
    const auto ls = linhasBobina80(d, 2);
    const auto doc = documentoRolo(ls, false, d.tamFonte);
    QStringList impressos;
    for (const auto &p : doc.pages) {
        EXPECT_DOUBLE_EQ(p.sizeMm().width(), 80.0);
        impressos += p.texts();
        // nothing runs past the paper's edge: a line wider than the roll goes on below
        for (const auto &op : p.ops())
            if (const auto *t = std::get_if<qv::report::TextOp>(&op))
                EXPECT_LE(QFontMetricsF(t->font).horizontalAdvance(t->text), p.sizePx().width() + 0.5) << t->text.toStdString();
    }
    auto semBrancos = [](QString t) { return t.remove(QLatin1Char(' ')); };
    EXPECT_EQ(semBrancos(impressos.join(QString())), semBrancos(textos(ls).join(QString())));
    // the 43-column date line, the 45-column heading and the 12-point dashes wrap
    EXPECT_GT(impressos.size(), int(ls.size()));
    const int data = int(impressos.indexOf(QString::fromUtf8("DATA: 07/03/2024 às 10:15:30  Nº")));
    ASSERT_GE(data, 0);
    EXPECT_EQ(impressos.at(data + 1), QStringLiteral("Ped.:00123"));
    EXPECT_TRUE(std::any_of(impressos.begin(), impressos.end(), [](const QString &t) {
        return !t.isEmpty() && t.size() < 40 && t.count(QLatin1Char('-')) == t.size();
    }));
    // the trade name in "Formatado" prints bold three points above the base, centred
    const auto *nome = doc.pages.front().findTexts(QStringLiteral("PAPELARIA CENTRAL")).front();
    EXPECT_TRUE(nome->font.bold());
    EXPECT_EQ(nome->font.pixelSize(), qRound(12 * 96 / 72.0));
    EXPECT_TRUE(nome->flags & Qt::AlignHCenter);
    EXPECT_EQ(nome->font.family(), QStringLiteral("Liberation Mono"));
    const auto doc56 = documentoRolo(linhasBobina56(d, 1), true, d.tamFonte);
    EXPECT_DOUBLE_EQ(doc56.pages.front().sizeMm().width(), 56.0);
}

TEST(ReceiptSelection, PaperKindAndCallerChooseTheBuilderAndCopies)
{
    struct Caso { const char *papel; const char *bobina; Origem origem; Modelo modelo; int vias; };
    const Origem C = Origem::Conclusao, B = Origem::ReimpressaoBalcao, O = Origem::ReimpressaoOrdem;
    const std::vector<Caso> casos = {
        {"BOBINA", "", C, Modelo::Bobina80, 3},         {"BOBINA", "80mm", C, Modelo::Bobina80, 3},
        {"BOBINA", "56mm", C, Modelo::Bobina56, 3},     {"BOBINA", "", B, Modelo::Bobina80, 1},
        {"BOBINA", "56mm", O, Modelo::Bobina56, 1},     {"PAPEL A5", "", C, Modelo::A5, 3},
        {"PAPEL A5", "", B, Modelo::A5, 1},             {"PAPEL A5", "", O, Modelo::A5, 1},
        {"PAPEL A4", "", C, Modelo::A4, 3},             {"PAPEL A4", "", O, Modelo::A4, 1},
        {"Nenhum", "", C, Modelo::A4, 3},               {"Nenhum", "", B, Modelo::A4, 1},
        {"Nenhum", "", O, Modelo::Nenhum, 0},           {"Formulário Carta", "", C, Modelo::Carta, 3},
        {"Formulário Carta", "", B, Modelo::Carta, 3},  {"Formulário Carta", "", O, Modelo::Nenhum, 0},
        {"Formulário Razão", "", C, Modelo::Nenhum, 0}, {"Formulário Razão", "", B, Modelo::Nenhum, 0},
        {"Formulário Razão", "", O, Modelo::Nenhum, 0}, {"bobina", "", C, Modelo::Nenhum, 0},
        {"", "", C, Modelo::Nenhum, 0},
    };
    for (const Caso &c : casos) {
        qv::config::ConfigSistema cfg;
        cfg.CfgTipoPapel = QString::fromUtf8(c.papel);
        cfg.CfgTamBobina = QString::fromUtf8(c.bobina);
        cfg.CfgImpriVias = 3;
        const Escolha e = ReceiptSelection::escolher(cfg, c.origem);
        EXPECT_EQ(e.modelo, c.modelo) << c.papel << " " << int(c.origem);
        EXPECT_EQ(e.vias, c.vias) << c.papel << " " << int(c.origem);
    }
}

TEST(ReceiptSelection, CustomerNameRulesPerLayout)
{
    struct Caso { const char *nomeCli, *avulso, *digitado, *forma; Modelo modelo; const char *esperado; };
    const std::vector<Caso> casos = {
        {"MARIA", "", "", "Dinheiro", Modelo::Bobina80, "MARIA"},
        {"MARIA", "JOSÉ", "", "Dinheiro", Modelo::A4, "JOSÉ"},
        {"", "", "PEDRO", "PIX", Modelo::A5, "PEDRO"},
        {"", "", "", "Dinheiro", Modelo::Bobina80, "Venda rápida à Vista"},
        {"", "", "", "PIX", Modelo::Bobina56, "Venda rápida à Vista"},
        {"", "", "", "Cartão", Modelo::Bobina80, "Cliente não informado"},
        {"", "", "", "Dinheiro", Modelo::A4, "Venda à Vista"},
        {"", "", "", "PIX", Modelo::Carta, "Venda à Vista"},
        {"", "", "", "Cheque", Modelo::A4, "Não Informado"},
        {"", "", "", "Dinheiro", Modelo::A5, "Venda à Vista"},
        {"", "", "", "PIX", Modelo::A5, "Não Informado"},
    };
    for (const Caso &c : casos) {
        DadosComprovante d;
        d.mestre.NOME_CLI = QString::fromUtf8(c.nomeCli);
        d.mestre.CLIENTE_AVULSO_VEN = QString::fromUtf8(c.avulso);
        d.clienteDigitado = QString::fromUtf8(c.digitado);
        d.formaPagto = QString::fromUtf8(c.forma);
        EXPECT_EQ(nomeCliente(d, c.modelo), QString::fromUtf8(c.esperado)) << c.forma << " " << int(c.modelo);
    }
    // no name at all: the roll prints the code 00000 and the rule's text uncut
    DadosComprovante d = vendaDinheiro();
    d.mestre.NOME_CLI.clear();
    d.mestre.CODCLI_VEN = 0;
    d.formaPagto = QStringLiteral("PIX");
    EXPECT_TRUE(textos(linhasBobina80(d, 1)).contains(QString::fromUtf8("CLIENTE:00000  Venda rápida à Vista")));
}
