// The boleto bookkeeping on a real database: searches, the generation's numbering and its
// refusals, bank control, all-or-nothing runs, two workstations at once, withdrawal, file
// names and the settlement's pre-fill.
#include "lojaboletos.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace boletostest;

namespace {

std::vector<ParcelaBoleto> semBoletoDoCliente(Loja &l, int cli)
{
    return pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QString::number(cli), std::nullopt);
}

ResultadoGeracao gerar(Loja &l, ComponenteBoleto &c, int conta, const std::vector<ParcelaBoleto> &marcadas)
{
    return gerarBoletos(l.con(), c, *lerConta(l.con(), conta), l.empresa, marcadas, l.hoje);
}

std::vector<ParcelaBoleto> primeiras(std::vector<ParcelaBoleto> v, size_t n)
{
    v.resize(std::min(n, v.size()));
    return v;
}

struct Geracao : ::testing::Test
{
    Loja l;
    void SetUp() override
    {
        l.cliente(7, QStringLiteral("JOSÉ DA SILVA"));
        for (int i = 1; i <= 4; ++i)
            l.parcela(i, 7, QString::number(i), QDate(2025, 3, 10).addMonths(i - 1), 100.0 * i);
    }
};

TEST_F(Geracao, ProximoAlemDoFinalRecusaSemGravar)
{
    l.conta({.prox = 101, .final = 100});
    ComponenteBoleto c;
    const ResultadoGeracao r = gerar(l, c, 1, primeiras(semBoletoDoCliente(l, 7), 1));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.recusaNumeracao);
    EXPECT_EQ(r.erro, msg::UltimoNossoNumero);
    EXPECT_EQ(l.prox(), 101);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE BOLETO_REC IS NOT NULL")), QStringList{"0"});
}

TEST_F(Geracao, TresDisponiveisRecusaQuatroEUsa98a100ParaTres)
{
    l.conta({.prox = 98, .final = 100});
    ComponenteBoleto c;
    const auto lista = semBoletoDoCliente(l, 7);
    ResultadoGeracao r = gerar(l, c, 1, lista);
    EXPECT_TRUE(r.recusaNumeracao);
    EXPECT_EQ(r.erro, msg::SoPossue + QStringLiteral("3") + msg::SoPossueFim);
    EXPECT_EQ(l.prox(), 98);

    r = gerar(l, c, 1, primeiras(lista, 3));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.primeiro, 98);
    EXPECT_EQ(r.atual, 101);
    EXPECT_EQ(l.prox(), 101);
    EXPECT_EQ(c.quantidadeTitulos(), 3);
    // the printed our number of the Itaú wallet 112 for agency 0057, account 12345
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT LANC_REC, BOLETO_REC, NS_NUMCONTRL_REC, NS_NUM_REC, BANCO_BOLETO_REC, "
                                      "NUM_CONTABOLETO_REC FROM RECEBER ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("1|SIM|98|112/00000098-6|ITAÚ|1"), QStringLiteral("2|SIM|99|112/00000099-4|ITAÚ|1"),
                           QStringLiteral("3|SIM|100|112/00000100-0|ITAÚ|1"),
                           QStringLiteral("4|||||")}));
    // the titles: payer "NAME-code", document "order/instalment", the account's values
    const Titulo &t = c.titulos().front();
    EXPECT_EQ(t.pagador.nome, QStringLiteral("JOSÉ DA SILVA-7"));
    EXPECT_EQ(t.numeroDocumento, QStringLiteral("100/1"));
    EXPECT_EQ(t.dataProtesto, QDate(2025, 3, 15));
    EXPECT_EQ(t.jurosDia, *qv::Decimal::parse(QStringLiteral("0,10"))); // 3 % of 100,00 a month
    EXPECT_EQ(t.mensagem, QStringList{QStringLiteral("NÃO RECEBER APÓS 30 DIAS")});
    EXPECT_EQ(c.beneficiario().nome, QStringLiteral("COMÉRCIO SÃO JOÃO LTDA"));
    EXPECT_EQ(c.beneficiario().agenciaDigito, QStringLiteral("0")); // empty digit
    // the rows given boletos are what the list shows after the run
    const auto recarregada = recarregarAposGeracao(l.con(), true, QDate(2025, 1, 1), QDate(2025, 12, 31), {}, r.primeiro, r.atual);
    ASSERT_EQ(recarregada.size(), 3u);
    EXPECT_EQ(recarregada.back().nsNumContrl, QStringLiteral("100"));
}

TEST_F(Geracao, ControleDoBancoMarcaSemNumerarNemMoverOContador)
{
    l.conta({.prox = 5, .final = 6, .ctrl = QStringLiteral("SIM")});
    ComponenteBoleto c;
    // still needs room for the marked rows
    EXPECT_TRUE(gerar(l, c, 1, primeiras(semBoletoDoCliente(l, 7), 3)).recusaNumeracao);
    const ResultadoGeracao r = gerar(l, c, 1, primeiras(semBoletoDoCliente(l, 7), 2));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(l.prox(), 5);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT BOLETO_REC, NS_NUM_REC, NS_NUMCONTRL_REC FROM RECEBER WHERE BOLETO_REC IS NOT NULL")),
              (QStringList{QStringLiteral("SIM|000000000000|0"), QStringLiteral("SIM|000000000000|0")}));
}

TEST_F(Geracao, TerceiroTituloQueFalhaDesfazTudo)
{
    l.conta({.prox = 10});
    l.sql(QStringLiteral("UPDATE RECEBER SET N_PARC = 'X1' WHERE LANC_REC = 3"));
    ComponenteBoleto c;
    const ResultadoGeracao r = gerar(l, c, 1, semBoletoDoCliente(l, 7));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.recusaNumeracao);
    EXPECT_EQ(r.erro, QStringLiteral("\"X1\" não é um número inteiro válido."));
    EXPECT_EQ(l.prox(), 10);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT COUNT(*) FROM RECEBER WHERE BOLETO_REC IS NOT NULL")), QStringList{"0"});
    // no title with an unrecorded number is left for printing
    EXPECT_EQ(c.quantidadeTitulos(), 0);
}

TEST_F(Geracao, DiasDeProtestoVazioFalhaOTitulo)
{
    l.conta({});
    ContaBoleto conta = *lerConta(l.con(), 1);
    conta.diasProtesto.clear(); // cleared in the window's edit
    ComponenteBoleto c;
    const ResultadoGeracao r = gerarBoletos(l.con(), c, conta, l.empresa, primeiras(semBoletoDoCliente(l, 7), 1), l.hoje);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QStringLiteral("\"\" não é um número inteiro válido."));
    EXPECT_EQ(l.prox(), 1);
}

TEST_F(Geracao, ParcelaQueGanhouBoletoEmOutroTerminalFalhaARodada)
{
    l.conta({.prox = 1});
    l.conta({.autocod = 2, .banco = QStringLiteral("SANTANDER"), .carteira = QStringLiteral("101"), .prox = 1,
             .codCedente = QStringLiteral("1234567")});
    const auto lista = semBoletoDoCliente(l, 7); // listed here before the other workstation ran
    ComponenteBoleto outro;
    ASSERT_TRUE(gerar(l, outro, 2, primeiras(lista, 1)).ok);
    ComponenteBoleto c;
    const ResultadoGeracao r = gerar(l, c, 1, primeiras(lista, 2));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("já tem boleto"))) << r.erro.toStdString();
    EXPECT_EQ(l.prox(1), 1);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT NUM_CONTABOLETO_REC FROM RECEBER WHERE BOLETO_REC IS NOT NULL")), QStringList{"2"});
}

TEST_F(Geracao, ContasSrERgDaCaixaComNomesIguaisGeramCadaUmaComOsSeus)
{
    const QString nome = QStringLiteral("CAIXA ECONÔMICA FEDERAL-Carteira: RG").left(30);
    l.conta({.autocod = 1, .banco = QStringLiteral("CAIXA ECONÔMICA FEDERAL"), .carteira = QStringLiteral("SR"), .prox = 50,
             .codCedente = QStringLiteral("005507"), .nome = nome});
    l.conta({.autocod = 2, .banco = QStringLiteral("CAIXA ECONÔMICA FEDERAL"), .carteira = QStringLiteral("RG"), .prox = 700,
             .codCedente = QStringLiteral("005507"), .nome = nome});
    const QStringList itens = itensContas(l.con());
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0], QStringLiteral("1 ") + nome);
    const auto lista = semBoletoDoCliente(l, 7);
    ComponenteBoleto c;
    ASSERT_TRUE(gerar(l, c, *autocodDoItem(itens[1]), primeiras(lista, 1)).ok);
    ASSERT_TRUE(gerar(l, c, *autocodDoItem(itens[0]), {lista[1]}).ok);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT NUM_CONTABOLETO_REC, NS_NUMCONTRL_REC, NS_NUM_REC FROM RECEBER "
                                      "WHERE BOLETO_REC IS NOT NULL ORDER BY LANC_REC")),
              (QStringList{QStringLiteral("2|700|14/000000000000700-0"), QStringLiteral("1|50|24/000000000000050-0")}));
    EXPECT_EQ(l.prox(1), 51);
    EXPECT_EQ(l.prox(2), 701);
}

TEST(GeracaoConcorrente, DoisTerminaisCom50CadaRecebem100NumerosDistintos)
{
    Loja l;
    l.cliente(7, QStringLiteral("JOSÉ"));
    for (int i = 1; i <= 100; ++i)
        l.parcela(i, 7, QString::number(i), QDate(2025, 4, 1), 10.0);
    l.conta({});
    const auto lista = semBoletoDoCliente(l, 7);
    ASSERT_EQ(lista.size(), 100u);
    const std::vector<ParcelaBoleto> a(lista.begin(), lista.begin() + 50), b(lista.begin() + 50, lista.end());
    const ContaBoleto conta = *lerConta(l.con(), 1); // both loaded the account before either ran
    ResultadoGeracao ra, rb;
    auto rodar = [&](const std::vector<ParcelaBoleto> &marcadas, ResultadoGeracao &r) {
        qv::db::Connection con = l.db.openConnection();
        ComponenteBoleto c;
        r = gerarBoletos(con, c, conta, l.empresa, marcadas, l.hoje);
    };
    std::thread t1(rodar, std::cref(a), std::ref(ra));
    std::thread t2(rodar, std::cref(b), std::ref(rb));
    t1.join();
    t2.join();
    ASSERT_TRUE(ra.ok) << ra.erro.toStdString();
    ASSERT_TRUE(rb.ok) << rb.erro.toStdString();
    const QStringList numeros = l.linhas(QStringLiteral("SELECT NS_NUMCONTRL_REC FROM RECEBER"));
    EXPECT_EQ(std::set<QString>(numeros.begin(), numeros.end()).size(), 100u);
    EXPECT_EQ(l.prox(), 101);
}

// --- searches ------------------------------------------------------------------------------

TEST(Pesquisas, AsQuatroComDatasEClienteSemEntradaNemPagas)
{
    Loja l;
    l.cliente(7, QStringLiteral("JOSÉ"));
    l.cliente(3, QStringLiteral("ANA"));
    l.conta({});
    l.parcela(1, 7, QStringLiteral("ENT"), QDate(2025, 3, 1), 50);
    l.parcela(2, 7, QStringLiteral("2"), QDate(2025, 3, 31), 60);
    l.parcela(3, 7, QStringLiteral("1"), QDate(2025, 3, 31), 60);
    l.parcela(4, 3, QStringLiteral("1"), QDate(2025, 3, 1), 70);
    l.parcela(5, 3, QStringLiteral("2"), QDate(2025, 4, 1), 70);
    l.parcela(6, 3, QStringLiteral("3"), QDate(2025, 3, 15), 70);
    l.sql(QStringLiteral("UPDATE RECEBER SET DATAPAG_REC = '2025-03-02', TOTAL_REC = 70 WHERE LANC_REC = 6"));
    auto lancs = [](const std::vector<ParcelaBoleto> &v) {
        QList<int> out;
        for (const auto &p : v) {
            EXPECT_EQ(p.marca, 0);
            out << p.lanc;
        }
        return out;
    };
    const QDate de(2025, 3, 1), ate(2025, 3, 31);
    EXPECT_EQ(lancs(pesquisar(l.con(), Pesquisa::SemBoletoPorData, de, ate, {}, std::nullopt)), (QList<int>{4, 3, 2}));
    EXPECT_EQ(lancs(pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("3"), std::nullopt)), (QList<int>{4, 5}));

    ComponenteBoleto c;
    ASSERT_TRUE(gerar(l, c, 1, pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("7"), std::nullopt)).ok);
    EXPECT_TRUE(pesquisar(l.con(), Pesquisa::SemBoletoPorCliente, {}, {}, QStringLiteral("7"), std::nullopt).empty());
    EXPECT_EQ(lancs(pesquisar(l.con(), Pesquisa::GeradosPorData, de, ate, {}, 1)), (QList<int>{3, 2}));
    EXPECT_EQ(lancs(pesquisar(l.con(), Pesquisa::GeradosPorCliente, {}, {}, QStringLiteral("7"), 1)), (QList<int>{3, 2}));
    EXPECT_TRUE(pesquisar(l.con(), Pesquisa::GeradosPorCliente, {}, {}, QStringLiteral("7"), 2).empty());
    const auto gerados = pesquisar(l.con(), Pesquisa::GeradosPorCliente, {}, {}, QStringLiteral("7"), 1);
    EXPECT_EQ(gerados.front().nomeCli, QStringLiteral("JOSÉ"));

    auto recusa = [&](Pesquisa p, const QString &cli, std::optional<int> conta) {
        try {
            pesquisar(l.con(), p, de, ate, cli, conta);
            return QString();
        } catch (const BoletoError &e) {
            return e.mensagem();
        }
    };
    EXPECT_EQ(recusa(Pesquisa::SemBoletoPorCliente, QStringLiteral(" "), std::nullopt), msg::InformeCliente);
    EXPECT_EQ(recusa(Pesquisa::GeradosPorCliente, QString(), 1), msg::InformeCliente);
    EXPECT_EQ(recusa(Pesquisa::GeradosPorData, QString(), std::nullopt), msg::ContaNaPesquisa);
    EXPECT_EQ(recusa(Pesquisa::SemBoletoPorCliente, QStringLiteral("7,5"), std::nullopt),
              QStringLiteral("\"7,5\" não é um código de cliente válido."));
}

TEST(Retirada, LimpaCincoColunasEGuardaControleEConta)
{
    Loja l;
    l.cliente(7, QStringLiteral("JOSÉ"));
    l.parcela(1, 7, QStringLiteral("1"), QDate(2025, 3, 10), 100);
    l.conta({.prox = 20});
    ComponenteBoleto c;
    ASSERT_TRUE(gerar(l, c, 1, semBoletoDoCliente(l, 7)).ok);
    marcarImpresso(l.con(), 1);
    l.sql(QStringLiteral("UPDATE RECEBER SET INVREME_REC = 'S'"));
    retirarBoleto(l.con(), 1);
    EXPECT_EQ(l.linhas(QStringLiteral("SELECT BOLETO_REC, NS_NUM_REC, BANCO_BOLETO_REC, BOLETOIMPR_REC, INVREME_REC, "
                                      "NS_NUMCONTRL_REC, NUM_CONTABOLETO_REC FROM RECEBER")),
              QStringList{QStringLiteral("|||||20|1")});
    EXPECT_EQ(l.prox(), 21); // not moved back
    // back in the list without boleto
    EXPECT_EQ(semBoletoDoCliente(l, 7).size(), 1u);
}

// --- title values --------------------------------------------------------------------------

TEST(Titulo, NumeroDaParcela)
{
    const struct { const char *texto; int numero; } casos[] = {
        {"1", 1}, {"12", 12}, {"10", 10}, {"1A", 1}, {"12B", 12}, {"100", 100},
    };
    for (const auto &c : casos)
        EXPECT_EQ(obterParcBoleto(QString::fromLatin1(c.texto)), c.numero) << c.texto;
    EXPECT_THROW(obterParcBoleto(QStringLiteral("ENT")), BoletoError);
    EXPECT_THROW(obterParcBoleto(QString()), BoletoError);
}

TEST(Titulo, JurosEDescontoPorDia)
{
    const struct { const char *percentual, *valor, *porDia; } casos[] = {
        {"3", "300,00", "0,30"}, {"0,5", "300,00", "0,05"}, {"2", "100,00", "0,07"},
        {"1", "0,01", "0,00"},   {"0", "500,00", "0,00"},
        {"1", "15,00", "0,00"},  // 0,005 to the even neighbour
        {"3", "15,50", "0,02"},  // 0,0155
    };
    for (const auto &c : casos)
        EXPECT_EQ(valorPorDia(*qv::Decimal::parse(QString::fromUtf8(c.percentual)), *qv::Decimal::parse(QString::fromUtf8(c.valor))),
                  *qv::Decimal::parse(QString::fromUtf8(c.porDia)))
            << c.percentual << " " << c.valor;
}

TEST(Titulo, MembrosNomeDoPagadorENossoNumero)
{
    Loja l;
    l.conta({});
    ParcelaBoleto p;
    p.codCli = 7;
    p.nomeCli = QStringLiteral("JOSÉ");
    p.nParc = QStringLiteral("2");
    p.codPed = 55;
    p.vencimento = QDate(2025, 3, 10);
    p.valor = 300;
    p.nsNumContrl = QStringLiteral("42");
    const ContaBoleto conta = *lerConta(l.con(), 1);
    ComponenteBoleto c;
    configurarComponente(c, conta, l.empresa);
    EXPECT_EQ(preencherTitulo(c, p, conta, Membro::Geracao, 9, false, l.hoje).pagador.nome, QStringLiteral("JOSÉ-7"));
    EXPECT_EQ(c.titulos().back().nossoNumero, QStringLiteral("00000009"));
    EXPECT_EQ(preencherTitulo(c, p, conta, Membro::ImpressaoGerados, 0, false, l.hoje).pagador.nome, QStringLiteral("00007-JOSÉ"));
    EXPECT_EQ(c.titulos().back().nossoNumero, QStringLiteral("00000042"));
    const Titulo &pdf = preencherTitulo(c, p, conta, Membro::Pdf, 0, true, l.hoje);
    EXPECT_EQ(pdf.pagador.nome, QStringLiteral("7-JOSÉ"));
    EXPECT_EQ(pdf.mensagem.value(0), msg::SegundaVia);
    EXPECT_EQ(pdf.parcela, 2);
    EXPECT_EQ(pdf.jurosDia, *qv::Decimal::parse(QStringLiteral("0,30")));
    EXPECT_EQ(pdf.desconto, *qv::Decimal::parse(QStringLiteral("0,05")));
    EXPECT_EQ(pdf.multa, 2);
}

TEST(Componente, ConfiguradoPelaContaEPelaEmpresa)
{
    Loja l;
    l.conta({.autocod = 1, .banco = QStringLiteral("BANCO DO BRASIL"), .carteira = QStringLiteral("18")});
    l.conta({.autocod = 2});
    l.conta({.autocod = 3, .banco = QStringLiteral("BANCO QUALQUER")});
    l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET CONVENIO = '1234', DIG_AGENCIA = '5' WHERE AUTOCOD = 1"));
    l.sql(QStringLiteral("UPDATE CONTA_BOLETO SET CONVENIO = '999999' WHERE AUTOCOD = 2"));
    ComponenteBoleto c;
    configurarComponente(c, *lerConta(l.con(), 1), l.empresa);
    EXPECT_EQ(c.banco(), Banco::BancoDoBrasil);
    EXPECT_EQ(c.beneficiario().convenio, QStringLiteral("1234"));
    EXPECT_EQ(c.beneficiario().agenciaDigito, QStringLiteral("5"));
    EXPECT_EQ(c.beneficiario().cidade, QStringLiteral("CAMPINAS - SP"));
    EXPECT_EQ(c.beneficiario().cnpj, QStringLiteral("12345678000195"));
    // the agreement only for Banco do Brasil: the previous one stays
    configurarComponente(c, *lerConta(l.con(), 2), l.empresa);
    EXPECT_EQ(c.banco(), Banco::Itau);
    EXPECT_EQ(c.beneficiario().convenio, QStringLiteral("1234"));
    EXPECT_EQ(c.beneficiario().agenciaDigito, QStringLiteral("0"));
    // a bank of no known layout leaves the bank as it was
    configurarComponente(c, *lerConta(l.con(), 3), l.empresa);
    EXPECT_EQ(c.banco(), Banco::Itau);
}

// --- files and the settlement ---------------------------------------------------------------

TEST(ArquivosPdf, NomesSegurosFicamNaPasta)
{
    Loja l;
    const struct { const char *nome, *seguro; } casos[] = {
        {"7-JOSÉ DA SILVA", "7-JOSÉ DA SILVA"}, {"../../etc/passwd", "______etc_passwd"},
        {"A/B", "A_B"},                        {"CONCEIÇÃO & CIA.", "CONCEIÇÃO _ CIA_"},
        {"  nome_1  ", "nome_1"},
    };
    for (const auto &c : casos) {
        const QString s = nomeArquivoSeguro(QString::fromUtf8(c.nome));
        EXPECT_EQ(s, QString::fromUtf8(c.seguro));
        const QString caminho = QDir(pastaPdf()).filePath(s + QStringLiteral(".pdf"));
        EXPECT_EQ(QFileInfo(caminho).absolutePath(), QDir(l.home.path() + QStringLiteral("/DADOS/BLT/PDF")).absolutePath());
    }
}

TEST(Baixa, RecusadaParaRecebidoEPreenchidaParaAberto)
{
    Loja l;
    l.cliente(7, QStringLiteral("JOSÉ"));
    l.parcela(1, 7, QStringLiteral("2"), QDate(2025, 3, 10), 150.25, 321);
    l.parcela(2, 7, QStringLiteral("3"), QDate(2025, 4, 10), 150.25, 321);
    l.sql(QStringLiteral("UPDATE RECEBER SET TOTAL_REC = 150.25, DATAPAG_REC = '2025-03-09' WHERE LANC_REC = 2"));
    const auto todas = pesquisar(l.con(), Pesquisa::SemBoletoPorData, QDate(2025, 1, 1), QDate(2025, 12, 31), {}, std::nullopt);
    ASSERT_EQ(todas.size(), 1u);
    const PreenchimentoBaixa aberto = preenchimentoBaixa(l.con(), todas.front());
    EXPECT_TRUE(aberto.recusa.isEmpty());
    EXPECT_EQ(aberto.campos.value(QStringLiteral("LBL_NOMECLI")).toString(), QStringLiteral("JOSÉ"));
    EXPECT_EQ(aberto.campos.value(QStringLiteral("E_CODCLIENTE")).toInt(), 7);
    EXPECT_EQ(aberto.campos.value(QStringLiteral("C_Valor")).value<qv::Decimal>(), *qv::Decimal::parse(QStringLiteral("150,25")));
    EXPECT_EQ(aberto.campos.value(QStringLiteral("C_VLRTOTAL")).value<qv::Decimal>(), *qv::Decimal::parse(QStringLiteral("150,25")));
    EXPECT_EQ(aberto.campos.value(QStringLiteral("C_VENC")).toString(), QStringLiteral("10/03/2025"));
    EXPECT_EQ(aberto.campos.value(QStringLiteral("Edit3")).toString(), QStringLiteral("2"));
    EXPECT_EQ(aberto.campos.value(QStringLiteral("Edit2")).toString(), QStringLiteral("321"));
    EXPECT_EQ(aberto.campos.value(QStringLiteral("LancSelecionado")).toInt(), 1);
    // the list's row shows it open, but another workstation received it meanwhile
    ParcelaBoleto recebida = todas.front();
    recebida.lanc = 2;
    EXPECT_EQ(preenchimentoBaixa(l.con(), recebida).recusa, msg::JaBaixado);
    recebida.total = 10;
    EXPECT_EQ(preenchimentoBaixa(l.con(), recebida).recusa, msg::JaBaixado);
}

} // namespace
