// The layouts of TRel_diversos3 read back as the texts of their pages: the two conference
// printouts with their rows, captions and total, an empty period's header and total, the
// payables page footer with the sum of each page's rows, and the list of inactive customers
// with the three captions its caller fills.
#include "conferencia_teste.h"

#include "qv/db/clientdataset.h"
#include "qv/finance/conference/settlementconference.h"
#include "qv/finance/conference/trel_diversos3.h"

#include <QRegularExpression>

using namespace conftest;
using qv::finance::conference::SettlementConference;
namespace rel = qv::finance::TRel_diversos3;

TEST(TRel_diversos3, ConferenceOfCustomersPrintsItsRowsAndTotal)
{
    Loja l;
    const int a = l.receber(1, 501, "1", "150");
    l.baixarReceber(a, "152,30", kSemanaPassada, "2,30");
    const int b = l.receber(2, 502, "2A", "80,75");
    l.baixarReceber(b, "80,75", kHoje);
    SettlementConference conf(l.c);
    const qv::Money total = conf.consultarReceber(kHoje, kHoje);
    auto r = rel::QRP_CONFERENCIA_REC(conf.baixasReceber(), QStringLiteral("LOJA MODELO"), qv::formatMoney(total));
    EXPECT_EQ(r->title(), "Relatório de Conferência");
    EXPECT_EQ(r->label("QRL_EMPRESAREC")->text, "LOJA MODELO");
    EXPECT_EQ(r->label("QRL_TOTALREC")->text, "R$ 233,05");
    const auto doc = r->render();
    ASSERT_EQ(doc.pages.size(), 1u);
    compararOuGravar(textos(doc), "conferencia_rec_esperado.txt");
}

TEST(TRel_diversos3, ConferenceOfSuppliersPrintsItsRowsTotalAndPageSum)
{
    Loja l;
    const qint64 a = l.pagar(7, "NF 1234", "2", "300", "Cheque");
    l.baixarPagar(a, "290", kSemanaPassada, "10");
    const qint64 b = l.pagar(8, "NF 88", "1", "45,90");
    l.baixarPagar(b, "45,90", kHoje);
    SettlementConference conf(l.c);
    const qv::Money total = conf.consultarPagar(kHoje, kHoje);
    auto r = rel::QRP_CONFERENCIA_PAG(conf.baixasPagar(), QStringLiteral("LOJA MODELO"), qv::formatMoney(total));
    EXPECT_EQ(r->label("QRL_EMPRESAPAG")->text, "LOJA MODELO");
    EXPECT_EQ(r->label("QRL_TOTALPAG")->text, "R$ 335,90");
    const auto doc = r->render();
    ASSERT_EQ(doc.pages.size(), 1u);
    compararOuGravar(textos(doc), "conferencia_pag_esperado.txt");
}

TEST(TRel_diversos3, AnEmptyPeriodPrintsTheHeaderAndTheTotalOnly)
{
    Loja l;
    SettlementConference conf(l.c);
    conf.consultarReceber(kHoje, kHoje);
    conf.consultarPagar(kHoje, kHoje);
    struct Caso
    {
        const char *nome;
        std::unique_ptr<qv::report::Report> r;
        QString titulo;
    };
    Caso casos[] = {
        {"receivables", rel::QRP_CONFERENCIA_REC(conf.baixasReceber(), "LOJA MODELO", qv::formatMoney({})),
         "RELATÓRIO DE CONFERÊNCIA DE BAIXAS DE CLIENTES"},
        {"payables", rel::QRP_CONFERENCIA_PAG(conf.baixasPagar(), "LOJA MODELO", qv::formatMoney({})),
         "RELATÓRIO DE CONFERÊNCIA DE BAIXAS DE FORNECEDORES"},
    };
    for (auto &k : casos) {
        SCOPED_TRACE(k.nome);
        const auto doc = k.r->render();
        ASSERT_EQ(doc.pages.size(), 1u);
        const QStringList t = textos(doc);
        for (const QString &s : {QStringLiteral("LOJA MODELO"), k.titulo, QStringLiteral("Emissão: <hoje>"),
                                 QStringLiteral("TOTAL...:"), QStringLiteral("R$ 0,00"), QStringLiteral("Pág.: 1")})
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << " in " << t.join('|').toStdString();
        // no row: nothing but the heads, the captions, the page sum of the payables and the total
        EXPECT_FALSE(t.filter(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))).size()) << t.join('|').toStdString();
    }
    compararOuGravar(textos(casos[1].r->render()), "conferencia_pag_vazia_esperado.txt");
}

TEST(TRel_diversos3, EachPayablesPageFooterSumsThatPagesRows)
{
    Loja l;
    // 130 settlements of 1,00 to 130,00 typed in today, documents "NF 001" ... "NF 130"
    l.c.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 130) DO BEGIN "
        "INSERT INTO PAGAR (LANC_PAG, COD_FOR_PAG, N_DOC_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, DATAPAG_PAG, TOTAL_PAG, "
        "DATA_BAIXA_PAG, ESPECIE_PAG) VALUES (:I, 7, 'NF ' || LPAD(:I, 3, '0'), '1', :I, DATE '2026-05-01', "
        "DATE '2026-05-13', :I, DATE '2026-05-20', 'Dinheiro'); I = I + 1; END END"));
    SettlementConference conf(l.c);
    const qv::Money total = conf.consultarPagar(kHoje, kHoje);
    EXPECT_EQ(total.toString(2), "8515.00");
    conf.baixasPagar().fetchAll();
    auto r = rel::QRP_CONFERENCIA_PAG(conf.baixasPagar(), "LOJA MODELO", qv::formatMoney(total));
    const auto doc = r->render();
    ASSERT_GE(doc.pages.size(), 3u);
    int linhas = 0;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QStringList t = doc.pages[i].texts();
        int soma = 0, n = 0;
        for (const QString &s : t.filter(QRegularExpression(QStringLiteral("^NF \\d{3}$")))) {
            soma += s.mid(3).toInt();
            ++n;
        }
        EXPECT_GT(n, 0);
        linhas += n;
        // the footer prints after the rows: the page number, then the page's sum
        const int pagina = t.indexOf(QStringLiteral("Pág.: %1").arg(i + 1));
        ASSERT_GT(pagina, 0) << t.join('|').toStdString();
        ASSERT_LT(pagina + 1, t.size());
        EXPECT_EQ(t.at(pagina + 1), qv::formatNumber(qv::Decimal(soma))) << t.join('|').toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("TOTAL...:")), i + 1 == doc.pages.size());
    }
    EXPECT_EQ(linhas, 130);
    EXPECT_TRUE(doc.pages.back().texts().contains("R$ 8.515,00"));
}

TEST(TRel_diversos3, InactiveCustomersWithTheCallersCaptions)
{
    Loja l;
    l.c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, DATACAD_CLI, END_CLI, COMPL_CLI, BAIRRO_CLI, "
                            "CIDADE_CLI, ESTADO_CLI, ATIVO_CLI) VALUES (30, 'CLIENTE ÁGUEDA', DATE '2024-02-29', "
                            "'RUA DAS FLORES, 12', 'FUNDOS', 'CENTRO', 'SÃO JOÃO DEL REI', 'MG', 'N')"));
    l.c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI) VALUES (31, 'CLIENTE SEM DADOS', 'N')"));
    qv::db::ClientDataset inativos;
    inativos.open(l.c, QStringLiteral("SELECT COD_CLI, NOME_CLI, DATACAD_CLI, END_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, "
                                      "ESTADO_CLI FROM CLIENTES WHERE ATIVO_CLI <> 'S' ORDER BY COD_CLI"));
    auto r = rel::QRP_REL_INATIVO(inativos, "LOJA MODELO", "MODELO COMÉRCIO LTDA", "2");
    EXPECT_EQ(r->title(), "Relatório de Clientes Inativos");
    EXPECT_EQ(r->label("QRL_EMPRESA_LISTA_INATIVO")->text, "LOJA MODELO");
    EXPECT_EQ(r->label("QRL_RAZAO_LISTA_INATIVO")->text, "MODELO COMÉRCIO LTDA");
    EXPECT_EQ(r->label("QRL_TOTAL_INATIVO")->text, "2");
    compararOuGravar(textos(r->render()), "inativos_esperado.txt");
}
