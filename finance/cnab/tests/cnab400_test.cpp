// CNAB 400 files of Banco do Brasil, Bradesco and Santander: remittances compared byte for
// byte with the expected files beside this test (laid out field by field from each bank's
// manual), returns read into rows, each bank's code for every remittance kind, damaged and
// foreign files refused.
#include "cnabtestes.h"

#include <QFile>
#include <map>

using namespace cnabtest;

namespace {

QByteArray esperado(const QString &nome)
{
    QFile f(QStringLiteral(QV_CNAB_ESPERADO "/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Success when the bytes are those of the expected file; otherwise the first record and
// position where they part.
::testing::AssertionResult igualAoArquivo(const QByteArray &obtido, const char *arquivo)
{
    const QByteArray e = esperado(QString::fromLatin1(arquivo));
    if (e.isEmpty())
        return ::testing::AssertionFailure() << "sem o arquivo esperado " << arquivo;
    if (obtido == e)
        return ::testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < std::min(obtido.size(), e.size()) && obtido[i] == e[i])
        ++i;
    const qsizetype inicio = e.lastIndexOf('\n', i - 1) + 1;
    return ::testing::AssertionFailure() << arquivo << ": registro " << e.left(inicio).count('\n') + 1 << ", posição "
                                         << i - inicio + 1 << "\nobtido:   " << obtido.mid(inicio, 400).toStdString()
                                         << "\nesperado: " << e.mid(inicio, 400).toStdString();
}

// The accounts of the expected files.
void conta(ComponenteBoleto &c, Banco banco, const QString &convenio = QStringLiteral("1234567"))
{
    c.setBanco(banco);
    Beneficiario &b = c.beneficiario();
    b.nome = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
    b.cnpj = QStringLiteral("12.345.678/0001-95");
    switch (banco) {
    case Banco::BancoDoBrasil:
        b.agencia = QStringLiteral("1234");
        b.agenciaDigito = QStringLiteral("5");
        b.conta = QStringLiteral("12345");
        b.contaDigito = QStringLiteral("6");
        b.convenio = convenio;
        b.modalidade = QStringLiteral("019");
        break;
    case Banco::Bradesco:
        b.agencia = QStringLiteral("1172");
        b.agenciaDigito = QStringLiteral("0");
        b.conta = QStringLiteral("403005");
        b.contaDigito = QStringLiteral("3");
        b.codigoCedente = QStringLiteral("4567890");
        break;
    case Banco::Itau:
        b.agencia = QStringLiteral("0057");
        b.conta = QStringLiteral("12345");
        b.contaDigito = QStringLiteral("7");
        break;
    case Banco::HSBC:
        b.agencia = QStringLiteral("0123");
        b.conta = QStringLiteral("456789");
        b.contaDigito = QStringLiteral("1");
        break;
    default:
        b.agencia = QStringLiteral("1234");
        b.agenciaDigito = QStringLiteral("0");
        b.conta = QStringLiteral("1300045");
        b.contaDigito = QStringLiteral("6");
        b.codigoCedente = QStringLiteral("1234567");
        break;
    }
}

QString carteira(Banco banco)
{
    switch (banco) {
    case Banco::BancoDoBrasil: return QStringLiteral("17");
    case Banco::Bradesco: return QStringLiteral("09");
    case Banco::Itau: return QStringLiteral("112");
    case Banco::HSBC: return QStringLiteral("CSB");
    default: return QStringLiteral("101");
    }
}

Titulo &titulo(ComponenteBoleto &c, qint64 nn, const char *doc, const QDate &venc, const char *valor, TipoRemessa tipo,
               const QString &cart = {})
{
    Titulo &t = c.criarTitulo();
    t.carteira = cart.isEmpty() ? carteira(c.banco()) : cart;
    c.definirNossoNumero(t, nn);
    t.numeroDocumento = QString::fromLatin1(doc);
    t.vencimento = venc;
    t.dataProtesto = venc;
    t.dataDocumento = QDate(2025, 3, 1);
    t.especieDocumento = QStringLiteral("DM");
    t.valor = dec(valor);
    t.pagador.nome = QStringLiteral("7-JOSÉ DA SILVA");
    t.pagador.cpfCnpj = QStringLiteral("123.456.789-09");
    enderecoDoPagador(t.pagador);
    t.ocorrenciaRemessa = ocorrenciaDoTipo(tipo);
    return t;
}

// Title 1 with fine, interest per day, discount and protest in 10 days; title 2 plain;
// title 3 with a fine and a payer whose name and address exceed their fields.
void tresTitulos(ComponenteBoleto &c, const QString &cart = {})
{
    Titulo &a = titulo(c, 1, "100/1", {2025, 4, 10}, "150.00", TipoRemessa::Registro, cart);
    a.multa = dec("2");
    a.jurosDia = dec("0.15");
    a.desconto = dec("0.03");
    a.dataProtesto = a.vencimento.addDays(10);
    a.pagador.email = QStringLiteral("Jose.Silva@Exemplo.com.br"); // Itaú's record "5"
    titulo(c, 2, "100/2", {2025, 5, 10}, "150.00", TipoRemessa::Registro, cart);
    Titulo &d = titulo(c, 3, "205/1", {2025, 4, 15}, "1234.56", TipoRemessa::Registro, cart);
    d.multa = dec("2.5");
    d.pagador.nome = QStringLiteral("9-AÇOUGUE E MERCEARIA BOI GORDO DO JARDIM SÃO JOÃO LTDA");
    d.pagador.cpfCnpj = QStringLiteral("98.765.432/0001-10");
    d.pagador.logradouro = QStringLiteral("AVENIDA DOUTOR JOÃO BATISTA DE OLIVEIRA CÉSAR, 1234");
    d.pagador.complemento = QStringLiteral("SALA 5 FUNDOS");
    d.pagador.bairro = QStringLiteral("JARDIM SANTA TEREZINHA");
    d.pagador.cidade = QStringLiteral("SANTA BÁRBARA D'OESTE");
    d.pagador.cep = QStringLiteral("13450-000");
}

const QDateTime kAgora(QDate(2025, 3, 7), QTime(14, 5, 9));

std::unique_ptr<RemittanceLayout> layout400(Banco banco) { return layoutRemessa(banco, QStringLiteral("c400")); }

TEST(Cnab400, RegistroDeTresTitulosComparadoAoManual)
{
    const std::tuple<Banco, const char *, const char *> casos[] = {
        {Banco::BancoDoBrasil, "1234567", "bb400_registro.rem"},
        {Banco::BancoDoBrasil, "123456", "bb400_conv6_registro.rem"},
        {Banco::Bradesco, "", "bradesco400_registro.rem"},
        {Banco::Santander, "", "santander400_registro.rem"},
        {Banco::Itau, "112", "itau400_registro_112.rem"},
        {Banco::Itau, "126", "itau400_registro_126.rem"},
        {Banco::HSBC, "", "hsbc400_registro.rem"},
    };
    for (const auto &[banco, convenioOuCarteira, arquivo] : casos) {
        SCOPED_TRACE(arquivo);
        ComponenteBoleto c;
        const QString parametro = QString::fromLatin1(convenioOuCarteira);
        conta(c, banco, parametro);
        tresTitulos(c, banco == Banco::Itau ? parametro : QString());
        const QByteArray bytes = layout400(banco)->escreverRemessa(c, 1, kAgora);
        EXPECT_TRUE(igualAoArquivo(bytes, arquivo));
        for (const QByteArray &l : bytes.split('\n'))
            if (!l.isEmpty() && l != "\x1a")
                EXPECT_EQ(l.size(), 401); // 400 and the CR; HSBC ends with the end-of-file mark
    }
}

TEST(Cnab400, BaixaAbatimentoVencimentoEProtestoDeUmTituloNaRemessaDois)
{
    const std::tuple<Banco, const char *, TipoRemessa, const char *> casos[] = {
        {Banco::BancoDoBrasil, "1234567", TipoRemessa::Baixa, "bb400_baixa.rem"},
        {Banco::BancoDoBrasil, "1234567", TipoRemessa::AlterarVencimento, "bb400_vencimento.rem"},
        {Banco::BancoDoBrasil, "1234567", TipoRemessa::Protestar, "bb400_protesto.rem"},
        {Banco::BancoDoBrasil, "123456", TipoRemessa::Baixa, "bb400_conv6_baixa.rem"},
        {Banco::Bradesco, "", TipoRemessa::Baixa, "bradesco400_baixa.rem"},
        {Banco::Bradesco, "", TipoRemessa::AlterarVencimento, "bradesco400_vencimento.rem"},
        {Banco::Bradesco, "", TipoRemessa::Protestar, "bradesco400_protesto.rem"},
        {Banco::Santander, "", TipoRemessa::Baixa, "santander400_baixa.rem"},
        {Banco::Santander, "", TipoRemessa::AlterarVencimento, "santander400_vencimento.rem"},
        {Banco::Santander, "", TipoRemessa::Protestar, "santander400_protesto.rem"},
        {Banco::Itau, "", TipoRemessa::Baixa, "itau400_baixa.rem"},
        {Banco::Itau, "", TipoRemessa::ConcederAbatimento, "itau400_abatimento.rem"},
        {Banco::Itau, "", TipoRemessa::AlterarVencimento, "itau400_vencimento.rem"},
        {Banco::HSBC, "", TipoRemessa::Baixa, "hsbc400_baixa.rem"},
        {Banco::HSBC, "", TipoRemessa::ConcederAbatimento, "hsbc400_abatimento.rem"},
        {Banco::HSBC, "", TipoRemessa::AlterarVencimento, "hsbc400_vencimento.rem"},
    };
    for (const auto &[banco, convenio, tipo, arquivo] : casos) {
        SCOPED_TRACE(arquivo);
        ComponenteBoleto c;
        conta(c, banco, QString::fromLatin1(convenio));
        const QDate venc = tipo == TipoRemessa::AlterarVencimento ? QDate(2025, 5, 20) : QDate(2025, 5, 10);
        titulo(c, 2, "100/2", venc, "150.00", tipo);
        EXPECT_TRUE(igualAoArquivo(layout400(banco)->escreverRemessa(c, 2, kAgora), arquivo));
    }
}

TEST(Cnab400, CodigoDeCadaTipoDeRemessaPorBanco)
{
    // the kinds in the window's order; "" where the bank's manual has no code
    const std::pair<Banco, std::array<const char *, 11>> tabela[] = {
        {Banco::BancoDoBrasil, {"01", "02", "04", "05", "06", "31", "32", "09", "10", "12", "11"}},
        {Banco::Bradesco, {"01", "02", "04", "05", "06", "", "", "09", "19", "", ""}},
        {Banco::Santander, {"01", "02", "04", "05", "06", "", "", "09", "18", "", ""}},
        {Banco::Itau, {"01", "02", "04", "05", "06", "", "", "09", "18", "", "47"}},
        {Banco::HSBC, {"01", "02", "04", "05", "48", "13", "14", "09", "10", "", "11"}},
    };
    for (const auto &[banco, codigos] : tabela) {
        for (int k = 0; k < 11; ++k) {
            const auto tipo = TipoRemessa(k);
            SCOPED_TRACE(nomeBanco(banco).toStdString() + " " + textosTiposRemessa()[k].toStdString());
            ComponenteBoleto c;
            conta(c, banco);
            titulo(c, 1, "100/1", {2025, 4, 10}, "150.00", TipoRemessa::Registro); // a good title first
            titulo(c, 2, "100/2", {2025, 5, 10}, "150.00", tipo);
            const auto layout = layout400(banco);
            if (QByteArray(codigos[k]).isEmpty()) {
                try {
                    layout->escreverRemessa(c, 1, kAgora);
                    ADD_FAILURE() << "aceito";
                } catch (const BoletoError &e) {
                    EXPECT_EQ(e.mensagem(),
                              QStringLiteral("Instrução não disponível para este banco: ") + textosTiposRemessa()[k].trimmed());
                }
                continue;
            }
            const QByteArray bytes = layout->escreverRemessa(c, 1, kAgora);
            EXPECT_EQ(bytes.mid(2 * 402 + 108, 2), QByteArray(codigos[k])); // positions 109-110 of the second title
        }
    }
}

TEST(Cnab400, ProtestoDoBancoDoBrasilPorDias)
{
    // coded instruction 1 (157-158) and the days (392-393)
    const std::tuple<int, const char *, const char *> casos[] = {
        {0, "00", "00"},  {3, "03", "00"},  {5, "05", "00"},  {6, "06", "06"},  {10, "06", "10"},
        {29, "06", "29"}, {30, "30", "00"}, {35, "06", "35"}, {40, "06", "40"}, {45, "45", "00"},
    };
    for (const auto &[dias, instrucao, campo] : casos) {
        SCOPED_TRACE(dias);
        ComponenteBoleto c;
        conta(c, Banco::BancoDoBrasil);
        Titulo &t = titulo(c, 1, "100/1", {2025, 4, 10}, "150.00", TipoRemessa::Registro);
        t.dataProtesto = t.vencimento.addDays(dias);
        const QByteArray linha = layout400(Banco::BancoDoBrasil)->escreverRemessa(c, 1, kAgora).mid(402, 400);
        EXPECT_EQ(linha.mid(156, 2), QByteArray(instrucao));
        EXPECT_EQ(linha.mid(391, 2), QByteArray(campo));
    }
    for (int dias : {2, 50, 60}) {
        ComponenteBoleto c;
        conta(c, Banco::BancoDoBrasil);
        Titulo &t = titulo(c, 1, "100/1", {2025, 4, 10}, "150.00", TipoRemessa::Registro);
        t.dataProtesto = t.vencimento.addDays(dias);
        EXPECT_THROW(layout400(Banco::BancoDoBrasil)->escreverRemessa(c, 1, kAgora), BoletoError) << dias;
    }
}

TEST(Cnab400, ContaMultaEProtestoDoHsbc)
{
    // the manual's example account, agency 4321 and account 56789-00 (registered as 567890
    // and its digit 0), in the header (27-44) and in each detail (18-35)
    for (int dias : {2, 45}) {
        SCOPED_TRACE(dias);
        ComponenteBoleto c;
        conta(c, Banco::HSBC);
        c.beneficiario().agencia = QStringLiteral("4321");
        c.beneficiario().conta = QStringLiteral("567890");
        c.beneficiario().contaDigito = QStringLiteral("0");
        Titulo &t = titulo(c, 1, "100/1", {2025, 4, 10}, "150.00", TipoRemessa::Registro);
        t.multa = dec("10");
        t.dataProtesto = t.vencimento.addDays(dias);
        const auto layout = layout400(Banco::HSBC);
        QByteArray bytes = layout->escreverRemessa(c, 1, kAgora);
        EXPECT_EQ(bytes.mid(26, 18), QByteArray("043215543215678900"));
        QByteArray detalhe = bytes.mid(402, 400);
        EXPECT_EQ(detalhe.mid(17, 18), QByteArray("043215543215678900"));
        // protest 75 and fine 15 (its first day and rate in 206-215), the days in 392-393
        EXPECT_EQ(detalhe.mid(156, 4), QByteArray("7515"));
        EXPECT_EQ(detalhe.mid(205, 13), QByteArray("1104251000   "));
        EXPECT_EQ(detalhe.mid(391, 2), QString::number(dias).rightJustified(2, QLatin1Char('0')).toLatin1());
        // the fine goes with the entry only: the same title written off carries none
        t.ocorrenciaRemessa = ocorrenciaDoTipo(TipoRemessa::Baixa);
        detalhe = layout->escreverRemessa(c, 2, kAgora).mid(402, 400);
        EXPECT_EQ(detalhe.mid(108, 2), QByteArray("02"));
        EXPECT_EQ(detalhe.mid(156, 4), QByteArray("7500"));
        EXPECT_EQ(detalhe.mid(205, 13), QByteArray("0000000000000"));
    }
}

TEST(Cnab400, ValoresQueNaoCabemRecusados)
{
    struct Caso
    {
        Banco banco;
        std::function<void(ComponenteBoleto &, Titulo &)> mudar;
        const char *trecho;
    };
    const Caso casos[] = {
        {Banco::Bradesco, [](ComponenteBoleto &c, Titulo &) { c.beneficiario().codigoCedente.clear(); }, "Cód. do Cedente"},
        {Banco::Santander, [](ComponenteBoleto &c, Titulo &t) { c.definirNossoNumero(t, 12345678); }, "7 dígitos"},
        {Banco::Santander, [](ComponenteBoleto &, Titulo &t) { t.carteira = QStringLiteral("999"); }, "carteira 999"},
        {Banco::BancoDoBrasil, [](ComponenteBoleto &, Titulo &t) { t.especieDocumento = QStringLiteral("XX"); }, "espécie"},
        {Banco::BancoDoBrasil, [](ComponenteBoleto &, Titulo &t) { t.valor = dec("100000000000.00"); }, "valor do título"},
        {Banco::HSBC,
         [](ComponenteBoleto &c, Titulo &t) {
             t.carteira = QStringLiteral("CNR");
             c.beneficiario().codigoCedente = QStringLiteral("1234567");
             c.definirNossoNumero(t, 1);
         },
         "cobrança não registrada"},
        {Banco::HSBC, [](ComponenteBoleto &, Titulo &t) { t.dataProtesto = t.vencimento.addDays(1); }, "de 2 a 45 dias"},
        {Banco::HSBC, [](ComponenteBoleto &, Titulo &t) { t.dataProtesto = t.vencimento.addDays(46); }, "de 2 a 45 dias"},
        {Banco::HSBC, [](ComponenteBoleto &c, Titulo &) { c.beneficiario().conta = QStringLiteral("1234567"); }, "7 dígitos"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.trecho);
        ComponenteBoleto c;
        conta(c, k.banco);
        Titulo &t = titulo(c, 1, "100/1", {2025, 4, 10}, "150.00", TipoRemessa::Registro);
        k.mudar(c, t);
        esperarRecusa([&] { layout400(k.banco)->escreverRemessa(c, 1, kAgora); }, k.trecho);
    }
}

TEST(Cnab400, EscolhaDoLayoutPorBanco)
{
    for (Banco b : {Banco::BancoDoBrasil, Banco::Bradesco, Banco::Santander, Banco::Itau, Banco::HSBC}) {
        const auto l = layoutRemessa(b, QStringLiteral("C400"));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->banco(), b);
    }
    EXPECT_THROW(layoutRemessa(Banco::Caixa, QStringLiteral("c400")), BoletoError); // not offered for Caixa
}

// The six titles of the return files: paid, paid with interest, paid with discount,
// registration confirmed, written off, refused.
std::vector<Linha> linhasRetorno(Banco banco, const std::array<const char *, 6> &nn, const std::array<const char *, 6> &pagador)
{
    struct Textos
    {
        const char *pago, *entrada, *baixa, *recusa;
    };
    const std::map<Banco, Textos> textos = {
        {Banco::BancoDoBrasil,
         {"Liquidação Normal", "Confirmação de Entrada de Título", "Baixa de Título", "Comando Recusado"}},
        {Banco::Bradesco,
         {"Liquidação Normal", "Entrada Confirmada", "Baixado Automaticamente via Arquivo", "Entrada Rejeitada"}},
        {Banco::Santander, {"Liquidação", "Entrada Título Confirmada", "Baixa Automática", "Entrada Título Rejeitada"}},
        {Banco::Itau, {"Liquidação Normal", "Entrada Confirmada", "Baixa Simples", "Entrada Rejeitada"}},
        {Banco::HSBC,
         {"Liquidação normal em dinheiro", "Entrada confirmada", "Baixa automática",
          "Entrada rejeitada ou Instrução rejeitada"}},
    };
    const auto [pago, entrada, baixa, recusa] = textos.at(banco);
    return {
        {"06", pago, nn[0], 1, "100/1", "150.00", "0", "0", "150.00", {2025, 4, 10}, {2025, 4, 11}, pagador[0]},
        {"06", pago, nn[1], 2, "100/2", "150.00", "3.45", "0", "153.45", {2025, 5, 10}, {2025, 5, 14}, pagador[1]},
        {"06", pago, nn[2], 3, "205/1", "1234.56", "0", "4.50", "1230.06", {2025, 4, 15}, {2025, 4, 14}, pagador[2]},
        {"02", entrada, nn[3], 4, "205/2", "80.00", "0", "0", "0", {2025, 5, 15}, {}, pagador[3]},
        {"09", baixa, nn[4], 5, "205/3", "80.00", "0", "0", "0", {2025, 6, 15}, {}, pagador[4]},
        {"03", recusa, nn[5], 6, "300/1", "99.90", "0", "0", "0", {2025, 6, 20}, {}, pagador[5]},
    };
}

TEST(Cnab400, RetornosLidosNasLinhasEsperadas)
{
    const std::array<const char *, 6> semPagador{"", "", "", "", "", ""};
    struct Caso
    {
        Banco banco;
        const char *convenio, *arquivo;
        std::array<const char *, 6> nn, pagador;
    };
    const Caso casos[] = {
        {Banco::BancoDoBrasil,
         "1234567",
         "bb400_retorno.ret",
         {"12345670000000001", "12345670000000002", "12345670000000003", "12345670000000004", "12345670000000005",
          "12345670000000006"},
         semPagador},
        {Banco::BancoDoBrasil,
         "123456",
         "bb400_conv6_retorno.ret",
         {"123456000017", "123456000025", "123456000033", "123456000041", "12345600005X", "123456000068"},
         semPagador},
        {Banco::Bradesco,
         "",
         "bradesco400_retorno.ret",
         {"000000000011", "00000000002P", "000000000038", "000000000046", "000000000054", "000000000062"},
         semPagador},
        {Banco::Santander,
         "",
         "santander400_retorno.ret",
         {"00000019", "00000027", "00000035", "00000043", "00000051", "00000060"},
         {"7-JOSE DA SILVA", "7-JOSE DA SILVA", "9-ACOUGUE E MERCEARIA BOI GORDO DO J", "9-ACOUGUE BOI GORDO",
          "9-ACOUGUE BOI GORDO", "12-MARIA"}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.arquivo);
        ComponenteBoleto c;
        conta(c, k.banco, QString::fromLatin1(k.convenio));
        const auto rows = layout400(k.banco)->lerRetorno(c, carteira(k.banco), esperado(QString::fromLatin1(k.arquivo)));
        conferirLinhas(rows, linhasRetorno(k.banco, k.nn, k.pagador));
    }
}

TEST(Cnab400, RetornosDoItauEDoHsbc)
{
    // paid, paid with interest, confirmed, written off, refused (no title paid with discount)
    const std::array<const char *, 6> nada{"", "", "", "", "", ""};
    {
        ComponenteBoleto c;
        conta(c, Banco::Itau);
        auto tabela = linhasRetorno(
            Banco::Itau, {"00000001", "00000002", "", "00000004", "00000005", "00000006"},
            {"7-JOSE DA SILVA", "7-JOSE DA SILVA", "", "9-ACOUGUE BOI GORDO", "9-ACOUGUE BOI GORDO", "12-MARIA"});
        tabela.erase(tabela.begin() + 2);
        conferirLinhas(
            layout400(Banco::Itau)->lerRetorno(c, QStringLiteral("112"), esperado(QStringLiteral("itau400_retorno.ret"))),
            tabela);
    }
    {
        ComponenteBoleto c;
        conta(c, Banco::HSBC);
        auto tabela
            = linhasRetorno(Banco::HSBC, {"00000000019", "00000000027", "", "00000000043", "00000000051", "00000000060"}, nada);
        tabela.erase(tabela.begin() + 2);
        // HSBC gives one credit date, in the header, for the titles paid
        tabela[0].credito = tabela[1].credito = QDate(2025, 5, 16);
        conferirLinhas(
            layout400(Banco::HSBC)->lerRetorno(c, QStringLiteral("CSB"), esperado(QStringLiteral("hsbc400_retorno.ret"))),
            tabela);
    }
}

TEST(Cnab400, NossoNumeroDeOutraContaNaoViraSequencia)
{
    // the Banco do Brasil return read for an account of another agreement: rows, but no
    // sequence number behind their our numbers, so nothing of this account is settled
    ComponenteBoleto c;
    conta(c, Banco::BancoDoBrasil, QStringLiteral("7654321"));
    const auto rows
        = layout400(Banco::BancoDoBrasil)->lerRetorno(c, QStringLiteral("17"), esperado(QStringLiteral("bb400_retorno.ret")));
    ASSERT_EQ(rows.size(), 6u);
    for (const TituloRetorno &r : rows)
        EXPECT_FALSE(r.sequencia.has_value()) << r.nossoNumero.toStdString();
}

TEST(Cnab400, ArquivoDanificadoOuDeOutroBancoRecusado)
{
    const QByteArray bb = esperado(QStringLiteral("bb400_retorno.ret"));
    const QByteArray bradesco = esperado(QStringLiteral("bradesco400_retorno.ret"));
    QByteArray cortado = bb.left(3 * 402 + 150); // in the middle of the fourth line
    QByteArray linhaCurta = bb;
    linhaCurta.remove(402 + 10, 1);
    QByteArray semTrailer = bb.left(bb.size() - 402);
    QByteArray depoisDoTrailer = bb + bb.mid(402, 402);
    QByteArray letraNoValor = bb;
    letraNoValor[402 + 260] = 'X'; // the amount received of the first title
    QByteArray dataRuim = bb;
    dataRuim.replace(402 + 146, 6, "310225"); // 31/02/25
    QByteArray foraDeOrdem = bb;
    foraDeOrdem.replace(2 * 402 + 394, 6, "000009");
    QByteArray remessa = esperado(QStringLiteral("bb400_registro.rem"));
    QByteArray tipoEstranho = bb;
    tipoEstranho[402] = '4';
    const std::pair<QByteArray, const char *> casos[] = {
        {cortado, "linha 4): a linha tem 150 caracteres, e o CNAB 400 tem 400"},
        {linhaCurta, "linha 2): a linha tem 399 caracteres"},
        {semTrailer, "falta o trailer"},
        {depoisDoTrailer, "há linhas depois do trailer"},
        {letraNoValor, "valor não numérico nas posições 254 a 266"},
        {dataRuim, "data inválida nas posições 147 a 152"},
        {foraDeOrdem, "número sequencial do registro 000009 onde se esperava 3"},
        {bradesco, "O arquivo de retorno é do banco 237 e a CONTA BOLETO é do banco 001 (BANCO DO BRASIL)"},
        {remessa, "não é um arquivo de retorno"},
        {esperado(QStringLiteral("bb_retorno.ret")), "a linha tem 240 caracteres"},
        {tipoEstranho, "tipo de registro 4 desconhecido"},
        {QByteArray(), "vazio"},
    };
    ComponenteBoleto c;
    conta(c, Banco::BancoDoBrasil);
    const auto layout = layout400(Banco::BancoDoBrasil);
    for (const auto &[bytes, trecho] : casos)
        esperarRecusa([&, &bytes = bytes] { layout->lerRetorno(c, QStringLiteral("17"), bytes); }, trecho);
    // the same file with LF only, and without the last line break, reads whole
    QByteArray soLf = bb;
    soLf.replace("\r\n", "\n");
    EXPECT_EQ(layout->lerRetorno(c, QStringLiteral("17"), soLf.chopped(1)).size(), 6u);
    // and with the end-of-file mark some bank programs write
    EXPECT_EQ(layout->lerRetorno(c, QStringLiteral("17"), bb + "\x1a").size(), 6u);
}

TEST(Cnab400, CadaBancoRecusaRetornoCortadoOuDeOutroBanco)
{
    const std::tuple<Banco, const char *, const char *> casos[] = {
        {Banco::BancoDoBrasil, "bb400_conv6_retorno.ret", "123456"},
        {Banco::Bradesco, "bradesco400_retorno.ret", ""},
        {Banco::Santander, "santander400_retorno.ret", ""},
        {Banco::Itau, "itau400_retorno.ret", ""},
        {Banco::HSBC, "hsbc400_retorno.ret", ""},
    };
    for (const auto &[banco, arquivo, convenio] : casos) {
        SCOPED_TRACE(arquivo);
        ComponenteBoleto c;
        conta(c, banco, QString::fromLatin1(convenio));
        const auto layout = layout400(banco);
        const QByteArray bom = esperado(QString::fromLatin1(arquivo));
        ASSERT_FALSE(layout->lerRetorno(c, carteira(banco), bom).empty());
        QByteArray outro = bom;
        outro.replace(76, 3, banco == Banco::Bradesco ? "341" : "237");
        const std::pair<QByteArray, const char *> ruins[] = {
            {bom.left(2 * 402 + 399), "a linha tem 399 caracteres"},
            {bom.left(bom.size() - 402), "falta o trailer"},
            {outro, "O arquivo de retorno é do banco"},
        };
        for (const auto &[bytes, trecho] : ruins)
            esperarRecusa([&, &bytes = bytes, banco = banco] { layout->lerRetorno(c, carteira(banco), bytes); }, trecho);
    }
}

} // namespace
