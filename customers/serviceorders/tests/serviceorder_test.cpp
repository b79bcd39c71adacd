// The service order's rules on a real database: numbering, product and service entry,
// discounts, the one-transaction save with its stock and failures, cancelling rights and
// the warranty texts.
#include "loja_ordem.h"
#include "qv/customers/serviceorders/productentry.h"
#include "qv/customers/serviceorders/serviceentry.h"
#include "qv/customers/serviceorders/serviceordersave.h"
#include "qv/customers/serviceorders/warrantytexts.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/picker/griddistribution.h"

#include <gtest/gtest.h>

#include <QThread>
#include <thread>

using namespace qv::customers::serviceorders;
using qv::Decimal;
using testes::LojaOrdem;


namespace {

Decimal D(const char *s) { return *Decimal::parse(QString::fromLatin1(s)); }

// An order of `tipo` with one line of product `cod` x `qt` looked up as the window does.
ServiceOrderDraft ordemCom(LojaOrdem &l, const QString &tipo, int cod = 0, const char *qt = "1")
{
    ServiceOrderDraft o = ServiceOrderDraft::criar(numeroProposto(l.con()), QDate(2026, 12, 18), QTime(9, 30));
    o.registro.TIPO = tipo;
    o.registro.CODCLI_ORD = LojaOrdem::kMaria;
    o.nomeCliente = QStringLiteral("MARIA DA SILVA");
    if (cod) {
        ProductEntry e(l.con());
        const auto c = e.consultar(QString::number(cod), QString(), QString(), 1);
        for (auto &x : e.linhas(D(qt), c.preco, {}))
            o.produtos.push_back(x);
        o.recalcularProdutos();
    }
    return o;
}

void servico(ServiceOrderDraft &o, LojaOrdem &l, int cod, const char *qt, int tec)
{
    const auto s = ServiceEntry::buscar(l.con(), QString::number(cod));
    Tecnico t;
    for (const auto &x : ServiceEntry::tecnicos(l.con()))
        if (x.codigo == tec)
            t = x;
    o.servicos.push_back(ServiceEntry::linha(*s, D(qt), s->valor.value_or(Decimal()), t, o.descServicos));
    o.recalcularServicos();
}

// The forced-failure triggers of a test raise while the session's FALHAR is "1".
void falhar(LojaOrdem &l, bool sim)
{
    l.con().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_SESSION', 'FALHAR', '%1'); END")
                     .arg(sim ? 1 : 0));
}

} // namespace

// ---- numbering ----------------------------------------------------------------------------------

TEST(OrdemNumero, MaiorDasVendasEOrdensMaisUm)
{
    LojaOrdem l;
    EXPECT_EQ(numeroProposto(l.con()), 1);
    l.ex("INSERT INTO ORDEM_SERV (AUTOCOD) VALUES (120)");
    l.ex("INSERT INTO VENDAS (AUTOCOD_VEN) VALUES (130)");
    EXPECT_EQ(numeroProposto(l.con()), 131);
    EXPECT_EQ(qv::formatCode(numeroProposto(l.con())), QStringLiteral("00131"));
}

TEST(OrdemNumero, DuasEstacoesComOMesmoNumeroGuardamAsDuas)
{
    LojaOrdem l;
    qv::db::Connection outra = l.t.db.openConnection();
    ServiceOrderDraft a = ordemCom(l, kTipoServicos);
    ServiceOrderDraft b = ordemCom(l, kTipoServicos);
    servico(a, l, LojaOrdem::kRevisao, "1", LojaOrdem::kTecAna);
    servico(b, l, LojaOrdem::kRevisao, "2", LojaOrdem::kTecBeto);
    ASSERT_EQ(a.registro.AUTOCOD, b.registro.AUTOCOD);
    const int proposto = a.registro.AUTOCOD;

    EXPECT_FALSE(ServiceOrderSave(l.con()).gravar(a).renumerada);
    const ResultadoGravacao r = ServiceOrderSave(outra).gravar(b);
    EXPECT_TRUE(r.renumerada);
    EXPECT_EQ(r.numeroAnterior, proposto);
    EXPECT_NE(b.registro.AUTOCOD, proposto);

    // both orders stored with their own services
    EXPECT_EQ(l.rows(QStringLiteral("SELECT AUTOCOD FROM ORDEM_SERV ORDER BY AUTOCOD")).size(), 2);
    EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM SERVICO WHERE N_ORDSV = %1").arg(proposto)), QStringLiteral("1"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT QUT_SERV FROM SERVICO WHERE N_ORDSV = %1").arg(b.registro.AUTOCOD)),
              QStringLiteral("2.00"));
}

// ---- product look-up and inclusion -------------------------------------------------------------

TEST(OrdemProduto, ConsultaPorCodigoEBarra)
{
    LojaOrdem l;
    ProductEntry e(l.con());
    struct Caso { QString codigo, quant; int cfgEstZero; ConsultaProduto::Resultado r; int cod; const char *preco;
                  bool promocao, incluirJa, aviso; };
    using R = ConsultaProduto::Resultado;
    const Caso casos[] = {
        {"101", "", 0, R::Encontrado, 101, "20", false, false, false},
        {"7891000000101", "", 0, R::Encontrado, 101, "20", false, true, false},       // barcode, no quantity
        {"7891000000101", "2", 0, R::Encontrado, 101, "20", false, false, false},
        {"999", "", 0, R::NaoExiste, 0, "0", false, false, false},
        {"107", "", 0, R::Inativo, 107, "9", false, false, false},
        {"106", "", 0, R::Encontrado, 106, "8", false, false, true},                  // no stock: warned
        {"108", "", 0, R::Encontrado, 108, "35", true, false, false},                 // promotion, red
        {"", "", 0, R::Vazio, 0, "0", false, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        const ConsultaProduto r = e.consultar(c.codigo, c.quant, QString(), c.cfgEstZero);
        EXPECT_EQ(r.resultado, c.r);
        if (c.r == R::NaoExiste || c.r == R::Vazio)
            continue;
        EXPECT_EQ(r.produto.COD_PROD, c.cod);
        EXPECT_EQ(r.preco, D(c.preco));
        EXPECT_EQ(r.promocao, c.promocao);
        EXPECT_EQ(r.incluirJa, c.incluirJa);
        EXPECT_EQ(!r.avisoSemEstoque.isEmpty(), c.aviso);
    }
    // the cash price when the settings ask for it
    EXPECT_EQ(e.consultar(QStringLiteral("101"), {}, QStringLiteral("AV"), 0).preco, D("18"));
    // selling without stock allowed: the warning says the sale may go on
    const QString semEstoque = e.consultar(QStringLiteral("106"), {}, {}, 1).avisoSemEstoque;
    EXPECT_TRUE(semEstoque.startsWith(QStringLiteral("AVISO:\n\nEsse produto NÃO TEM DISPONÍVEL NO ESTOQUE..")));
    EXPECT_TRUE(semEstoque.endsWith(QStringLiteral("pode continuar!")));
    EXPECT_EQ(e.estoqueProduto(), Decimal());
    EXPECT_FALSE(e.consultar(QStringLiteral("106"), {}, {}, 0).avisoSemEstoque.contains(QStringLiteral("continuar")));
}

TEST(OrdemProduto, QuintaBuscaTentaABarraPrimeiro)
{
    LojaOrdem l;
    // a product whose code is another's barcode shows which search came first
    l.ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODBARRA_PROD, ESTOQ_PROD, USAR_PROD) VALUES (55, 'CÓDIGO 55', '99', 1, 'S')");
    l.ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CODBARRA_PROD, ESTOQ_PROD, USAR_PROD) VALUES (99, 'CÓDIGO 99', '55', 1, 'S')");
    ProductEntry e(l.con());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e.consultar(QStringLiteral("7891000000101"), QStringLiteral("1"), {}, 0).produto.COD_PROD, 101);
    EXPECT_EQ(e.buscasPorBarra(), 4);
    EXPECT_EQ(e.consultar(QStringLiteral("55"), QStringLiteral("1"), {}, 0).produto.COD_PROD, 99);   // barcode first
    EXPECT_EQ(e.buscasPorBarra(), 0);                                                             // found at once
    EXPECT_EQ(e.consultar(QStringLiteral("55"), QStringLiteral("1"), {}, 0).produto.COD_PROD, 55);
}

TEST(OrdemProduto, RecusasDaInclusaoEmOrdem)
{
    LojaOrdem l;
    ProductEntry e(l.con());
    e.consultar(QStringLiteral("101"), {}, {}, 0);   // stock 5
    struct Caso { const char *quant, *codigo; bool paga; int estZero; QString texto; CampoEntrada campo; };
    const Caso casos[] = {
        {"", "101", true, 0, kMsgInformeQuantidade, CampoEntrada::Quantidade},
        {"0", "101", true, 0, kMsgInformeQuantidade, CampoEntrada::Quantidade},
        {"2", "", true, 0, kMsgInformeProduto, CampoEntrada::Codigo},
        {"9", "101", true, 0, kMsgOrdemPaga, CampoEntrada::Botao},
        {"6", "101", false, 0, msgSoExiste(Decimal(5)), CampoEntrada::Quantidade},
        {"6", "101", false, 1, QString(), CampoEntrada::Codigo},
        {"5", "101", false, 0, QString(), CampoEntrada::Codigo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.quant) + "/" + c.codigo);
        const auto r = e.conferirInclusao(QString::fromLatin1(c.quant), QString::fromLatin1(c.codigo), c.paga, c.estZero);
        if (c.texto.isEmpty()) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->texto, c.texto);
        EXPECT_EQ(r->campo, c.campo);
    }
    EXPECT_TRUE(msgSoExiste(Decimal(5)).startsWith(QStringLiteral("Só existe [ 5 ] no estoque")));
}

TEST(OrdemProduto, MesmoProdutoSomado)
{
    LojaOrdem l;
    ServiceOrderDraft o = ordemCom(l, kTipoProdServ, LojaOrdem::kFiltro, "3");   // stock 5
    const auto r = ProductEntry::conferirSoma(o, LojaOrdem::kFiltro, Decimal(3), Decimal(5), 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("A inclusão da quantidade desse produto ultrapassa o Saldo Disponível, pois neste "
                                 "mesmo pedido já foram inclusos [ 3 ] desse mesmo produto!"));
    EXPECT_FALSE(ProductEntry::conferirSoma(o, LojaOrdem::kFiltro, Decimal(2), Decimal(5), 0));
    EXPECT_FALSE(ProductEntry::conferirSoma(o, LojaOrdem::kFiltro, Decimal(3), Decimal(5), 1));
}

TEST(OrdemProduto, ComposicaoCurtaPerguntaERecusa)
{
    LojaOrdem l;
    namespace ie = qv::sales::itementry;
    // 2 kits take 4 screws of 3; then 3 kits take 6: each question lists only its own inclusion
    {
        qv::ScriptedMessages m(false);
        EXPECT_EQ(ie::conferirComposicao(l.con(), LojaOrdem::kKit, Decimal(2), 1), ie::Composicao::Desistiu);
        EXPECT_EQ(ie::conferirComposicao(l.con(), LojaOrdem::kKit, Decimal(3), 1), ie::Composicao::Desistiu);
        ASSERT_EQ(m.shown().size(), 2u);
        const QString segunda = m.shown()[1].text;
        EXPECT_EQ(m.shown()[1].title, QStringLiteral("QUORVEL-POSIÇÃO DO ESTOQUE"));
        EXPECT_EQ(segunda.count(QStringLiteral("PRODUTO:")), 1);
        EXPECT_TRUE(segunda.contains(QStringLiteral("PRODUTO:00104 PARAFUSO\nDisponível para compor==> 3  Exigido na composição==> 6")));
        EXPECT_FALSE(segunda.contains(QStringLiteral("==> 4")));
    }
    {
        qv::ScriptedMessages m(true);
        EXPECT_EQ(ie::conferirComposicao(l.con(), LojaOrdem::kKit, Decimal(2), 1), ie::Composicao::Segue);
        EXPECT_EQ(ie::conferirComposicao(l.con(), LojaOrdem::kKit, Decimal(2), 0), ie::Composicao::Recusada);
        EXPECT_TRUE(m.last().startsWith(QStringLiteral("Não será possível continuar com a Venda desse Produto.")));
    }
}

TEST(OrdemProduto, GradeDistribuidaDaDuasLinhas)
{
    LojaOrdem l;
    ProductEntry e(l.con());
    const auto c = e.consultar(QString::number(LojaOrdem::kCamisa), {}, {}, 0);
    qv::stock::picker::GridDistribution d(qv::stock::picker::GridDistribution::carregar(l.con(), LojaOrdem::kCamisa),
                                          Decimal(3), {QString(), true, 0});
    for (int i = 0; i < int(d.linhas().size()); ++i)
        d.informar(i, d.linhas()[size_t(i)].descricao == QLatin1String("P") ? Decimal(2) : Decimal(1));
    ASSERT_EQ(d.fechar(0), qv::stock::picker::GridDistribution::Fechamento::Fechar);
    const auto linhas = e.linhas(Decimal(3), c.preco, d.resultado());
    ASSERT_EQ(linhas.size(), 2u);
    QStringList t;
    for (const auto &x : linhas)
        t << QStringLiteral("%1|%2|%3|%4").arg(x.NOME_PROD_VD).arg(x.GRADE_VD).arg(x.QT_VD.toString()).arg(x.TOTAL_VD.toString(2));
    t.sort();
    EXPECT_EQ(t, (QStringList{QStringLiteral("CAMISA POLO G|12|1|30.00"), QStringLiteral("CAMISA POLO P|11|2|60.00")}));
}

// ---- services --------------------------------------------------------------------------------------

TEST(OrdemServico, ConsultaETecnicosERecusas)
{
    LojaOrdem l;
    const auto tec = ServiceEntry::tecnicos(l.con());
    ASSERT_EQ(tec.size(), 2u);
    EXPECT_EQ(tec[0].nome, QStringLiteral("ANA TÉCNICA"));
    EXPECT_EQ(ServiceEntry::buscar(l.con(), QStringLiteral("7"))->valor, Decimal(200));
    EXPECT_FALSE(ServiceEntry::buscar(l.con(), QStringLiteral("8"))->valor.has_value());
    EXPECT_FALSE(ServiceEntry::buscar(l.con(), QStringLiteral("77")));
    EXPECT_FALSE(ServiceEntry::buscar(l.con(), QStringLiteral("7a")));

    struct Caso { const char *tec, *quant, *cod; bool escolhido, paga; QString texto; };
    const Caso casos[] = {
        {"", "", "", false, true, kMsgSemExecutor},
        {"0", "1", "7", true, false, kMsgSemExecutor},
        {"1", "", "", false, true, kMsgInformeQuantServ},
        {"1", "1", "", false, true, kMsgInformeCodServ},
        {"1", "1", "7", false, true, kMsgInformeTecnico},
        {"1", "1", "7", true, true, kMsgOrdemPaga},
        {"1", "1", "7", true, false, QString()},
    };
    for (const auto &c : casos) {
        const auto r = ServiceEntry::conferir(QString::fromLatin1(c.tec), QString::fromLatin1(c.quant),
                                              QString::fromLatin1(c.cod), c.escolhido, c.paga);
        EXPECT_EQ(r ? r->texto : QString(), c.texto);
    }
}

// ---- discounts --------------------------------------------------------------------------------------

TEST(OrdemDesconto, PercentualValorESubtotalZero)
{
    DescontoOrdem d;
    d.novoSubtotal(Decimal(200));
    d.percentualDigitado(QStringLiteral("10"));
    EXPECT_EQ(d.valor, Decimal(20));
    EXPECT_EQ(d.total, Decimal(180));
    d.valorDigitado(QStringLiteral("15"));
    EXPECT_EQ(d.percentual, QStringLiteral("7,5"));
    EXPECT_EQ(d.total, Decimal(185));
    // a line more keeps the percent
    d.novoSubtotal(Decimal(400));
    EXPECT_EQ(d.valor, Decimal(30));
    EXPECT_EQ(d.total, Decimal(370));

    DescontoOrdem z;
    z.novoSubtotal(Decimal());
    z.valorDigitado(QStringLiteral("15"));
    EXPECT_EQ(z.percentual, QStringLiteral("0"));
    z.valorDigitado(QString());
    EXPECT_EQ(z.valor, Decimal());
    z.reaplicar(Decimal());
    EXPECT_EQ(z.total, Decimal());
    EXPECT_EQ(textoNumero(D("33.3333")), QStringLiteral("33,333"));
}

TEST(OrdemDesconto, ComissaoDoServico)
{
    EXPECT_EQ(comissaoServico(Decimal(10), Decimal(200), Decimal(5)), Decimal(19));
    EXPECT_EQ(comissaoServico(Decimal(10), Decimal(200), Decimal()), Decimal(20));
    EXPECT_EQ(comissaoServico(Decimal(), Decimal(200), Decimal(5)), Decimal());
}

// ---- save ------------------------------------------------------------------------------------------

TEST(OrdemGravar, TipoConferido)
{
    LojaOrdem l;
    ServiceOrderDraft o = ordemCom(l, QString());
    EXPECT_EQ(ServiceOrderSave::conferir(o), kMsgInformeTipo);
    o.registro.TIPO = kTipoProdServ;
    servico(o, l, LojaOrdem::kRevisao, "1", LojaOrdem::kTecAna);
    EXPECT_EQ(ServiceOrderSave::conferir(o), kMsgProdServSemProdutos);
    o.registro.TIPO = kTipoServicos;
    EXPECT_FALSE(ServiceOrderSave::conferir(o));
}

TEST(OrdemGravar, ServicosGuardaVendaSoComNumeroECliente)
{
    LojaOrdem l;
    l.ex("INSERT INTO VENDAS (AUTOCOD_VEN) VALUES (130)");
    ServiceOrderDraft o = ordemCom(l, kTipoServicos);
    o.registro.PROB_SERV = QStringLiteral("NÃO LIGA");
    servico(o, l, LojaOrdem::kRevisao, "1", LojaOrdem::kTecAna);
    ServiceOrderSave(l.con()).gravar(o);
    EXPECT_FALSE(o.nova);
    ASSERT_GT(o.numeroVenda, 0);
    EXPECT_EQ(l.um(QStringLiteral("SELECT AUTOCOD_VEN, CODCLI_VEN, DATA_VEN, VLR_TOTAL_VEN, TIPO_VEN FROM VENDAS "
                                  "WHERE AUTOCOD_VEN = %1").arg(o.numeroVenda)),
              QStringLiteral("%1|1|||").arg(o.numeroVenda));
    EXPECT_EQ(l.um(QStringLiteral("SELECT AUTOCOD, CODVEND_ORD, TIPO, CONCLUIDO, PROB_SERV, TOTAL_SERV, ORDEM, "
                                  "CLIENTE_AVULSO_ORD, ID_GARANTIA, HORA_ABERT FROM ORDEM_SERV")),
              QStringLiteral("131|%1|SERVIÇOS|NÃO|NÃO LIGA|200.00|0||-1|09:30:00.000").arg(o.numeroVenda));
    EXPECT_EQ(l.um(QStringLiteral("SELECT COD_SERV, AT_SERV, COD_VD, COMISSAO_SERV FROM SERVICO")),
              QStringLiteral("7|S|%1|20.00").arg(o.numeroVenda));
    ASSERT_EQ(o.servicos.size(), 1u);
    EXPECT_GT(o.servicos[0].AUTOCOD, 0);
}

TEST(OrdemGravar, AvulsoGuardaONome)
{
    LojaOrdem l;
    ServiceOrderDraft o = ordemCom(l, kTipoServicos);
    o.registro.CODCLI_ORD = 0;
    o.nomeCliente = QStringLiteral("JOÃO DA ESQUINA");
    servico(o, l, LojaOrdem::kRevisao, "1", LojaOrdem::kTecAna);
    ServiceOrderSave(l.con()).gravar(o);
    EXPECT_EQ(l.um(QStringLiteral("SELECT CODCLI_ORD, CLIENTE_AVULSO_ORD FROM ORDEM_SERV")), QStringLiteral("0|JOÃO DA ESQUINA"));
    EXPECT_EQ(carregarOrdem(l.con(), o.registro.AUTOCOD)->nomeCliente, QStringLiteral("JOÃO DA ESQUINA"));
}

TEST(OrdemGravar, EstoqueSaiUmaVezComGradeEComposicao)
{
    LojaOrdem l;
    ServiceOrderDraft o = ordemCom(l, kTipoProdServ, LojaOrdem::kFiltro, "2");
    {
        ProductEntry e(l.con());
        const auto c = e.consultar(QString::number(LojaOrdem::kKit), {}, {}, 1);
        for (auto &x : e.linhas(Decimal(1), c.preco, {}))
            o.produtos.push_back(x);
        e.consultar(QString::number(LojaOrdem::kCamisa), {}, {}, 1);
        for (auto &x : e.linhas(Decimal(3), Decimal(30), {{11, QStringLiteral("P"), Decimal(2)}, {12, QStringLiteral("G"), Decimal(1)}}))
            o.produtos.push_back(x);
        o.recalcularProdutos();
    }
    ServiceOrderSave s(l.con());
    s.gravar(o);
    const QStringList depois = {l.estoque(101), l.estoque(102), l.estoque(103), l.estoque(104), l.estoque(105),
                                l.grade(11), l.grade(12)};
    EXPECT_EQ(depois, (QStringList{"3.00", "7.00", "9.00", "1.00", "99.00", "3.00", "4.00"}));
    for (const auto &x : o.produtos)
        EXPECT_EQ(x.AT_ESTOQ, QStringLiteral("S"));
    EXPECT_EQ(l.rows(QStringLiteral("SELECT AT_ESTOQ, N_ORDS, COD_VD FROM VENDAS_DET WHERE N_ORDS = %1").arg(o.registro.AUTOCOD)).size(), 4);
    EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DET WHERE AT_ESTOQ = 'S' AND COD_VD = %1").arg(o.numeroVenda)),
              QStringLiteral("4"));

    // saved again: nothing moves; a line added later moves once
    s.gravar(o);
    EXPECT_EQ(l.estoque(101), QStringLiteral("3.00"));
    ProductEntry e(l.con());
    const auto c = e.consultar(QString::number(LojaOrdem::kFiltro), {}, {}, 1);
    for (auto &x : e.linhas(Decimal(1), c.preco, {}))
        o.produtos.push_back(x);
    s.gravar(o);
    s.gravar(o);
    EXPECT_EQ(l.estoque(101), QStringLiteral("2.00"));
    // loaded from the database, saved again: still nothing moves
    auto carregada = carregarOrdem(l.con(), o.registro.AUTOCOD);
    ASSERT_TRUE(carregada);
    EXPECT_EQ(carregada->produtos.size(), 5u);
    EXPECT_EQ(carregada->descProdutos.total, o.descProdutos.total);
    s.gravar(*carregada);
    EXPECT_EQ(l.estoque(101), QStringLiteral("2.00"));
    EXPECT_EQ(l.estoque(104), QStringLiteral("1.00"));
}

TEST(OrdemGravar, FalhaEmCadaEscritaDesfazTudoETentaDeNovo)
{
    struct Caso { const char *tabela, *evento; QString mensagem; };
    const Caso casos[] = {
        {"ORDEM_SERV", "INSERT", kMsgFalhaMestre},
        {"VENDAS_DET", "INSERT", msgFalhaLinha(QString())},
        {"SERVICO", "INSERT", kMsgFalhaServicos},
        {"PRODUTOS", "UPDATE", kMsgFalhaEstoque},
        {"VENDAS", "INSERT", kMsgFalhaVenda},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabela);
        LojaOrdem l;
        l.ex("CREATE EXCEPTION E_TESTE 'falha forçada'");
        l.t.dm.CONEX.exec(QStringLiteral("CREATE TRIGGER T_FALHA FOR %1 ACTIVE BEFORE %2 AS BEGIN "
                                         "IF (RDB$GET_CONTEXT('USER_SESSION', 'FALHAR') = '1') THEN EXCEPTION E_TESTE; END")
                              .arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.evento)));
        ServiceOrderDraft o = ordemCom(l, kTipoProdServ, LojaOrdem::kFiltro, "2");
        servico(o, l, LojaOrdem::kRevisao, "1", LojaOrdem::kTecAna);
        const ServiceOrderDraft antes = o;
        const QStringList banco = l.tudo();
        falhar(l, true);
        try {
            ServiceOrderSave(l.con()).gravar(o);
            ADD_FAILURE() << "gravou";
        } catch (const FalhaGravacao &f) {
            EXPECT_TRUE(f.mensagem().startsWith(c.mensagem)) << f.mensagem().toStdString();
            EXPECT_TRUE(f.detalhe().contains(QStringLiteral("falha forçada")));
        }
        EXPECT_EQ(l.tudo(), banco);
        EXPECT_TRUE(o.nova);
        EXPECT_EQ(o.produtos[0].AT_ESTOQ, antes.produtos[0].AT_ESTOQ);
        EXPECT_EQ(o.produtos[0].AUTOCOD_VD, 0);
        EXPECT_EQ(o.vendaGravada, antes.vendaGravada);

        falhar(l, false);
        ServiceOrderSave(l.con()).gravar(o);
        EXPECT_EQ(l.estoque(101), QStringLiteral("3.00"));
        EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), QStringLiteral("1"));
        EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM SERVICO")), QStringLiteral("1"));
    }
}

TEST(OrdemGravar, ConcluidaGravadaDeNovoGuardaOQueOFechamentoEscreveu)
{
    LojaOrdem l;
    ServiceOrderDraft o = ordemCom(l, kTipoProdServ, LojaOrdem::kFiltro, "1");
    ServiceOrderSave s(l.con());
    s.gravar(o);
    // the payment: conclusion and the closing's line values
    l.con().exec(QStringLiteral("UPDATE ORDEM_SERV SET CONCLUIDO = 'SIM', DATA_CON = '2026-12-20', GARANTIA = 'MOTOR 90 DIAS' "
                                "WHERE AUTOCOD = %1").arg(o.registro.AUTOCOD));
    l.con().exec(QStringLiteral("UPDATE VENDAS_DET SET DATA_VD = '2026-12-20', HORA_VD = '10:15:00', CODVENDEDOR_VD = 3, "
                                "COMISSAO_VD = 1.5, DESC_VD = 0.5 WHERE N_ORDS = %1").arg(o.registro.AUTOCOD));
    auto c = carregarOrdem(l.con(), o.registro.AUTOCOD);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->concluidoArmazenado, kSim);
    c->registro.PROB_SERV = QStringLiteral("OUTRO TEXTO");
    s.gravar(*c);
    EXPECT_EQ(l.um(QStringLiteral("SELECT CONCLUIDO, DATA_CON, GARANTIA, PROB_SERV FROM ORDEM_SERV")),
              QStringLiteral("SIM|20/12/2026|MOTOR 90 DIAS|OUTRO TEXTO"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT DATA_VD, HORA_VD, CODVENDEDOR_VD, COMISSAO_VD, DESC_VD FROM VENDAS_DET")),
              QStringLiteral("20/12/2026|10:15:00.000|3|1.50|0.50"));
    EXPECT_EQ(l.estoque(101), QStringLiteral("4.00"));
}

TEST(OrdemGravar, ComissoesReescritasComODescontoAtual)
{
    LojaOrdem l;
    ServiceOrderDraft o = ordemCom(l, kTipoServicos);
    servico(o, l, LojaOrdem::kRevisao, "1", LojaOrdem::kTecAna);   // 200,00 at 10 %
    servico(o, l, LojaOrdem::kRevisao, "2", LojaOrdem::kTecBeto);  // 400,00 at 5 %
    ServiceOrderSave s(l.con());
    s.gravar(o);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COMISSAO_SERV, DESC_COMISS FROM SERVICO ORDER BY AUTOCOD")),
              (QStringList{"20.00|0.00", "20.00|0.00"}));
    o.descServicos.percentualDigitado(QStringLiteral("5"));
    s.gravar(o);
    EXPECT_EQ(l.rows(QStringLiteral("SELECT COMISSAO_SERV, DESC_COMISS FROM SERVICO ORDER BY AUTOCOD")),
              (QStringList{"19.00|5.00", "19.00|5.00"}));
    EXPECT_EQ(l.um(QStringLiteral("SELECT DESC_SERV, TOTAL_SERV FROM ORDEM_SERV")), QStringLiteral("5.00|570.00"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM SERVICO")), QStringLiteral("2"));
}

TEST(OrdemGravar, EstoqueExatoComVendaAoMesmoTempo)
{
    LojaOrdem l;
    l.ex("UPDATE PRODUTOS SET ESTOQ_PROD = 1000 WHERE COD_PROD = 101");
    const auto params = l.t.db.params();
    std::thread venda([params] {
        qv::db::Connection c(params);
        for (int i = 0; i < 40; ++i)
            qv::db::runInTransaction(c, [](qv::db::Transaction &tr) {
                qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = ESTOQ_PROD - 1 WHERE COD_PROD = 101"));
            });
    });
    for (int i = 0; i < 20; ++i) {
        ServiceOrderDraft o = ordemCom(l, kTipoProdServ, LojaOrdem::kFiltro, "2");
        ServiceOrderSave(l.con()).gravar(o);
    }
    venda.join();
    EXPECT_EQ(l.estoque(101), QStringLiteral("920.00"));
    EXPECT_EQ(l.um(QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERV")), QStringLiteral("20"));
}

// ---- cancelling --------------------------------------------------------------------------------------

TEST(OrdemCancelar, DireitosEAutorizacao)
{
    struct Caso { bool nova; int trocar, vedit, aut; bool permitido; QString recusa; bool usou; };
    const Caso casos[] = {
        {true, 0, 0, 0, true, {}, false},                     // never saved: no right needed
        {false, 0, 1, 0, false, kMsgSemPermExcTrocar, false},
        {false, 1, 0, 0, false, kMsgSemPermExcVedit, false},
        {false, 1, 1, 0, true, {}, false},
        {false, 0, 0, 1, true, {}, true},                     // the grant allowed it and ends
        {false, 1, 1, 1, true, {}, false},                    // own rights: the grant stays
    };
    for (const auto &c : casos) {
        const DecisaoCancelar d = decidirCancelamento(c.nova, {0, c.trocar, c.vedit}, c.aut);
        EXPECT_EQ(d.permitido, c.permitido);
        EXPECT_EQ(d.recusa, c.recusa);
        EXPECT_EQ(d.usouAutorizacao, c.usou);
    }
}

// ---- warranty texts ------------------------------------------------------------------------------------

TEST(Garantias, ListaPadraoTitulosETextos)
{
    LojaOrdem l;
    EXPECT_EQ(listaGarantias(l.con()).titulos(), QStringList{kNenhumaGarantia});
    l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES ('MOTOR', 'Garantia de 90 dias no motor.')");
    l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO) VALUES ('PEÇAS', 'Peças: 30 dias.')");
    l.ex("INSERT INTO OS_GARANTIA (TITULO_GAR, TEXTO, PADRAO) VALUES ('GERAL', 'Geral.', 'S')");
    const ListaGarantias g = listaGarantias(l.con());
    EXPECT_EQ(g.titulos(), (QStringList{"MOTOR", "PEÇAS", "GERAL", kNenhumaGarantia}));
    EXPECT_EQ(g.indicePadrao, 2);
    EXPECT_EQ(garantiaComTitulo(l.con(), QStringLiteral("PEÇAS")), 2);
    EXPECT_FALSE(garantiaComTitulo(l.con(), QStringLiteral("OUTRA")));
    EXPECT_EQ(garantiaPadrao(l.con())->codigo, 3);
    EXPECT_FALSE(garantiaPadrao(l.con(), 3));
    EXPECT_EQ(textoGarantia(l.con(), 2), QStringLiteral("Peças: 30 dias."));
    EXPECT_EQ(msgTituloRepetido(2).right(5), QStringLiteral("[ 2 ]"));
    EXPECT_EQ(conferirGarantia(QStringLiteral(" "), QStringLiteral("x")), kMsgInformeTitulo);
    EXPECT_EQ(conferirGarantia(QStringLiteral("T"), QStringLiteral(" ")), kMsgInformeTexto);
    EXPECT_FALSE(conferirGarantia(QStringLiteral("T"), QStringLiteral("x")));
}
