// The four daily pages built from small fixtures on a real database and parsed back.
#include "paginas.h"
#include "qv/datamodule/testing.h"
#include "qv/maintenance/online/paginasdiarias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv::maintenance::online;
using qvtest::PaginaLida;

namespace {

const QDate kHoje(2026, 12, 18);
const QDateTime kAgora(kHoje, QTime(9, 5, 41));

QByteArray ler(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &con() { return t.dm.CONEX; }
    QString pasta() { return QDir(t.home.path()).filePath(kPastaPaginas); }
    PaginasDiarias paginas()
    {
        QDir().mkpath(pasta());
        return PaginasDiarias(con(), pasta(), {QStringLiteral("LOJA <TESTE> & FILHOS LTDA"), "12.345.678/0001-95"},
                              kAgora);
    }

    void caixa(int seq, const QDate &dia, const QString &descr, double valor, const QString &tipo,
               const QString &especie, int categoria)
    {
        con().exec("INSERT INTO CAIXA (SEQ, DT_CAIXA, DT_MOV, DESCRICAO, VALOR, TOTAL_PG, TIPO, ESPECIE, CATEGORIA, "
                   "COD_OPER) VALUES (:S, :D, :D, :DESCR, :V, :V, :T, :E, :C, 1)",
                   {{"S", seq}, {"D", dia}, {"DESCR", descr}, {"V", valor}, {"T", tipo}, {"E", especie}, {"C", categoria}});
    }
    void cliente(int cod, const QString &nome, const QString &ativo = "S")
    {
        con().exec("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI) VALUES (:C, :N, :A)",
                   {{"C", cod}, {"N", nome}, {"A", ativo}});
    }
    void venda(int autocod, int pedido, const QDate &dia, int cliente, const QString &avulso, double total,
               double desconto, double entrada = 0)
    {
        con().exec("INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, CODCLI_VEN, CLIENTE_AVULSO_VEN, FORM_PG_VEN, "
                   "MEIO_PAGTO_VEN, N_PAR_VEN, VLR_ENT_VEN, VLR_DES_VEN, VLR_TOTAL_VEN) VALUES "
                   "(:A, :P, :D, :C, :AV, 'A prazo', 'Crediário', '3', :E, :DS, :T)",
                   {{"A", autocod}, {"P", pedido}, {"D", dia}, {"C", cliente}, {"AV", avulso}, {"E", entrada},
                    {"DS", desconto}, {"T", total}});
    }
    void pagar(int lanc, int fornecedor, const QString &doc, const QDate &venc, double valor, const QDate &pago = {})
    {
        con().exec("INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, DESCR_PAG, N_DOC_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, "
                   "DATAPAG_PAG) VALUES (:L, :F, 'MERCADORIA', :DOC, '1', :V, :VE, :PG)",
                   {{"L", lanc}, {"F", fornecedor}, {"DOC", doc}, {"V", valor}, {"VE", venc},
                    {"PG", pago.isValid() ? QVariant(pago) : QVariant(QMetaType(QMetaType::QDate))}});
    }
    void receber(int lanc, int cliente, int pedido, const QDate &venc, double valor, QVariant recebido)
    {
        con().exec("INSERT INTO RECEBER (LANC_REC, CODCLI_REC, CODPED_REC, N_PARC, VLR_REC, VENC_REC, TOTAL_REC) "
                   "VALUES (:L, :C, :P, '2', :V, :VE, :T)",
                   {{"L", lanc}, {"C", cliente}, {"P", pedido}, {"V", valor}, {"VE", venc}, {"T", recebido}});
    }
};

} // namespace

TEST(PaginasDiarias, CabecalhoDeclaraLatin1EZebra)
{
    const QString h = PaginasDiarias::CabGerarHTML();
    EXPECT_TRUE(h.startsWith("<!DOCTYPE html>\n<html lang=\"pt-br\">"));
    EXPECT_TRUE(h.contains("content=\"text/html; charset=iso-8859-1\""));
    EXPECT_TRUE(h.contains("IE=edge"));
    EXPECT_TRUE(h.contains("<title>QUORVEL 3.0 PLUS</title>"));
    EXPECT_TRUE(h.contains("width=device-width"));
    EXPECT_TRUE(h.contains(".tbZebra tr:nth-child(odd) { background: #a2dbf1; }"));
    EXPECT_TRUE(h.contains("overflow-x:auto"));
    EXPECT_EQ(escaparHtml("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(paraLatin1(QString::fromUtf8("ÇÃO €")), QByteArray("\xC7\xC3O &#8364;"));
}

TEST(PaginasDiarias, CaixaDeHojeComPermutaListadaEForaDoCredito)
{
    Loja l;
    l.caixa(1, kHoje, "VENDA <&> À VISTA", 150.0, "C", "Dinheiro", 17);
    l.caixa(2, kHoje, "TROCA DE MERCADORIA", 40.0, "C", "Permuta", 17);
    l.caixa(3, kHoje, "CONTA DE LUZ", 60.0, "D", "Dinheiro", 16);
    l.caixa(4, kHoje, "BALA", 0.5, "C", "Dinheiro", 16);
    l.caixa(5, kHoje, "RECEBIMENTO Œ", 1234.5, "C", "PIX", 99);   // a category that no longer exists
    l.caixa(6, kHoje, "ESTORNADO", 0.0, "C", "Dinheiro", 16);
    l.caixa(7, kHoje.addDays(-1), "ONTEM", 70.0, "C", "Dinheiro", 16);
    auto p = l.paginas();
    p.GerarHtmlCaixa();
    const QByteArray bytes = ler(p.arquivo(kPaginaCaixa));
    const PaginaLida pg(bytes);
    EXPECT_EQ(pg.titulos, (QStringList{"DESCRIÇÃO DO LANÇAMENTO", "VALOR", "TIPO", "ESPÉCIE", "CATEGORIA"}));
    EXPECT_EQ(pg.larguras, (QList<int>{400, 80, 30, 120, 150}));
    ASSERT_EQ(pg.linhas.size(), 5);
    EXPECT_EQ(pg.linhas[0], (QStringList{"VENDA <&> À VISTA", "R$ 150,00", "C", "Dinheiro", "VENDAS E RECEBIMENTOS"}));
    EXPECT_EQ(pg.linhas[1], (QStringList{"TROCA DE MERCADORIA", "R$ 40,00", "C", "Permuta", "VENDAS E RECEBIMENTOS"}));
    EXPECT_EQ(pg.linhas[3][1], "R$ ,50");   // "R$ #,##.00"
    EXPECT_EQ(pg.linhas[4], (QStringList{"RECEBIMENTO Œ", "R$ 1.234,50", "C", "PIX", ""}));
    EXPECT_EQ(pg.resumo, (QStringList{"TOTAL DE CRÉDITO.............: R$ 1.385,00",
                                      "TOTAL DE DÉBITO.............: R$ 60,00",
                                      "SALDO CAIXA.............: R$ 1.325,00", "TIPO DE RELATÓRIO...........: CAIXA",
                                      "Últimos Dados Recebido", "Data: 18/12/26 Hora: 09:05"}));
    // escaped, Latin-1 bytes, a numeric reference beyond Latin-1
    EXPECT_TRUE(bytes.contains("VENDA &lt;&amp;&gt; \xC0 VISTA"));
    EXPECT_TRUE(bytes.contains("RECEBIMENTO &#338;"));
    EXPECT_TRUE(bytes.contains("DESCRI\xC7\xC3O DO LAN\xC7" "AMENTO"));
    EXPECT_FALSE(bytes.contains("\xC3\x87"));   // no UTF-8
    EXPECT_TRUE(bytes.contains("<th style=\"width:30px\">TIPO</th>"));
    EXPECT_TRUE(bytes.contains("<td style=\"text-align:center;\">C</td>"));
    EXPECT_TRUE(pg.texto.contains("text-align:right; color:blue;\">TOTAL DE CR"));
    EXPECT_TRUE(pg.texto.contains("background-color:gold;\">SALDO CAIXA"));
    EXPECT_TRUE(pg.texto.contains("Empresa: LOJA &lt;TESTE&gt; &amp; FILHOS LTDA<br>CNPJ.....:12.345.678/0001-95"));
}

TEST(PaginasDiarias, ResumoDeVendasDeHojeComDescontoSomadoAoTotal)
{
    Loja l;
    l.cliente(1, "MARIA <&> SILVA");
    l.cliente(2, "JOSÉ");
    l.venda(10, 501, kHoje, 1, "", 90.0, 10.0, 30.0);
    l.venda(11, 500, kHoje, 2, "AVULSO DA BALCÃO", 25.5, 0.0);
    l.venda(12, 499, kHoje.addDays(-1), 2, "", 1000.0, 0.0);
    auto p = l.paginas();
    p.GerarHtmlVendas();
    const PaginaLida pg(ler(p.arquivo(kPaginaVendas)));
    EXPECT_EQ(pg.titulos, (QStringList{"COD", "CLIENTE", "CONDIÇÃO", "MEIO PGTO", "PARC", "PEDIDO", "ENTRADA",
                                       "TOTAL VENDA", "Descto", "TOTAL FINAL"}));
    EXPECT_EQ(pg.larguras, (QList<int>{10, 400, 70, 110, 30, 50, 100, 120, 100, 150}));
    ASSERT_EQ(pg.linhas.size(), 2);
    // ordered by date and order number
    EXPECT_EQ(pg.linhas[0], (QStringList{"2", "AVULSO DA BALCÃO", "A prazo", "Crediário", "3", "500", "R$ 0,00",
                                         "R$ 25,50", "R$ 0,00", "R$ 25,50"}));
    EXPECT_EQ(pg.linhas[1], (QStringList{"1", "MARIA <&> SILVA", "A prazo", "Crediário", "3", "501", "R$ 30,00",
                                         "R$ 100,00", "R$ 10,00", "R$ 90,00"}));
    EXPECT_EQ(pg.resumo.mid(0, 2),
              (QStringList{"TOTAL FINAL DAS VENDAS.: R$ 115,50", "TIPO DE RELATÓRIO...........: Resumo de Vendas"}));
    EXPECT_TRUE(pg.texto.contains("<td style=\"font-weight:bold;\">R$ 90,00</td>"));
}

TEST(PaginasDiarias, ContasAPagarVencidasNosUltimos15Dias)
{
    Loja l;
    l.con().exec("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'ATACADO \"BOM\" PREÇO')");
    l.pagar(1, 7, "D-15", kHoje.addDays(-15), 100.0);
    l.pagar(2, 7, "D-16", kHoje.addDays(-16), 200.0);
    l.pagar(3, 7, "HOJE", kHoje, 1500.25);
    l.pagar(4, 7, "AMANHA", kHoje.addDays(1), 300.0);
    l.pagar(5, 7, "PAGA", kHoje.addDays(-3), 400.0, kHoje.addDays(-3));
    auto p = l.paginas();
    p.GerarHtmlPagar();
    const PaginaLida pg(ler(p.arquivo(kPaginaPagar)));
    EXPECT_EQ(pg.titulos, (QStringList{"COD", "FORNECEDOR", "DESCRIÇÃO", "Nº DOC", "PARC", "VALOR", "VENCTO"}));
    EXPECT_EQ(pg.larguras, (QList<int>{50, 400, 250, 80, 30, 120, 70}));
    ASSERT_EQ(pg.linhas.size(), 2);
    EXPECT_EQ(pg.linhas[0],
              (QStringList{"7", "ATACADO \"BOM\" PREÇO", "MERCADORIA", "D-15", "1", "R$ 100,00", "03/12/2026"}));
    EXPECT_EQ(pg.linhas[1][3], "HOJE");
    EXPECT_EQ(pg.resumo.mid(0, 2),
              (QStringList{"TOTAL A PAGAR..................: R$ 1.600,25", "TIPO DE RELATÓRIO...........: Contas a Pagar "}));
    EXPECT_TRUE(pg.texto.contains(QString::fromUtf8("<p> Relatário compreende atrasadas nos últimos 15 dias </p>")));
}

TEST(PaginasDiarias, ContasAReceberSemNadaRecebidoDeClientesAtivosComAtraso)
{
    Loja l;
    l.cliente(1, "ANA");
    l.cliente(2, "INATIVO", "N");
    l.receber(1, 1, 900, kHoje.addDays(-15), 50.0, 0.0);
    l.receber(2, 1, 901, kHoje, 70.0, 0.0);
    l.receber(3, 1, 902, kHoje.addDays(-5), 80.0, 10.0);    // partly received
    l.receber(4, 2, 903, kHoje.addDays(-5), 90.0, 0.0);     // inactive customer
    l.receber(5, 1, 904, kHoje.addDays(-16), 95.0, 0.0);
    l.receber(6, 1, 905, kHoje.addDays(-2), 20.0, QVariant(QMetaType(QMetaType::Double)));   // nothing recorded
    auto p = l.paginas();
    p.GerarHtmlReceber();
    const PaginaLida pg(ler(p.arquivo(kPaginaReceber)));
    EXPECT_EQ(pg.titulos, (QStringList{"COD", "CLIENTE", "PEDIDO", "PARC", "VALOR", "VENCTO", "ATRASO"}));
    EXPECT_EQ(pg.larguras, (QList<int>{10, 400, 80, 50, 120, 120, 80}));
    ASSERT_EQ(pg.linhas.size(), 3);
    EXPECT_EQ(pg.linhas[0], (QStringList{"1", "ANA", "900", "2", "R$ 50,00", "03/12/2026", "15 dias"}));
    EXPECT_EQ(pg.linhas[1][6], "2 dias");
    EXPECT_EQ(pg.linhas[2], (QStringList{"1", "ANA", "901", "2", "R$ 70,00", "18/12/2026", " dias"}));
    EXPECT_EQ(pg.resumo[0], "TOTAL EM ATRASO.............: R$ 140,00");
    EXPECT_EQ(pg.resumo[1], "TIPO DE RELATÓRIO...........: Contas a Receber ");
}

TEST(PaginasDiarias, GerarTodasReescreveOsQuatroEUmaFalhaNaoDeixaPaginaAntiga)
{
    Loja l;
    l.caixa(1, kHoje, "VENDA", 10.0, "C", "Dinheiro", 17);
    auto p = l.paginas();
    // a page left from an earlier day
    QFile velho(p.arquivo(kPaginaVendas));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("ontem");
    velho.close();
    EXPECT_EQ(p.gerarTodas(), QString());
    for (const QString &n : PaginasDiarias::paginas())
        EXPECT_TRUE(ler(p.arquivo(n)).startsWith("<!DOCTYPE html>")) << n.toStdString();
    EXPECT_EQ(p.gerarTodas(), QString());   // twice on the same day: overwritten
    EXPECT_EQ(QDir(l.pasta()).entryList(QDir::Files).size(), 4);

    // the database gone: nothing of the day and nothing older is left to send
    l.con().close();
    EXPECT_FALSE(p.gerarTodas().isEmpty());
    EXPECT_TRUE(QDir(l.pasta()).entryList(QDir::Files).isEmpty());
}
