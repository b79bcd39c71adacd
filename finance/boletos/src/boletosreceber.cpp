// The boleto window's bookkeeping in CONTA_BOLETO and RECEBER.
#include "qv/finance/boletos/boletosreceber.h"

#include "qv/datahome.h"
#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <QDir>
#include <algorithm>

namespace qv::finance::boletos {

namespace {

QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

qv::Decimal dinheiro(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.canConvert<qv::Decimal>() && v.userType() == qMetaTypeId<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), 2);
}

// A percentage as shown in the account's edits ("2,00", "0.5", empty = 0).
qv::Decimal percentual(const QString &valor, const QString &campo)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return {};
    const auto d = qv::Decimal::parse(v);
    if (!d)
        throw BoletoError(QStringLiteral("\"%1\" não é um valor válido para %2.").arg(v, campo));
    return *d;
}

int inteiro(const QString &valor)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    if (!ok)
        throw BoletoError(QStringLiteral("\"%1\" não é um número inteiro válido.").arg(valor));
    return n;
}

const QString kSelecao = QStringLiteral(
    "SELECT R.LANC_REC, R.CODCLI_REC, R.CODPED_REC, R.CODVENDA_REC, R.N_PARC, R.FORM_PAG, R.MEIO_PAGTO_REC, "
    "R.DESCR_REC, R.VLR_REC, R.DESC_REC, R.JUROS_REC, R.TOTAL_REC, R.VENC_REC, R.DATAPAG_REC, R.BOLETO_REC, "
    "R.NS_NUM_REC, R.NS_NUMCONTRL_REC, R.BANCO_BOLETO_REC, R.BOLETOIMPR_REC, R.INVREME_REC, R.NUM_CONTABOLETO_REC, "
    "C.NOME_CLI, C.END_CLI, C.BAIRRO_CLI, C.COMPL_CLI, C.CIDADE_CLI, C.ESTADO_CLI, C.CEP_CLI, C.CPFCNPJ_CLI, "
    "C.E_MAIL_CLI FROM RECEBER R LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC WHERE ");
const QString kOrdem = QStringLiteral(" ORDER BY R.VENC_REC, R.N_PARC");

ParcelaBoleto lerParcela(const qv::db::Query &q)
{
    ParcelaBoleto p;
    p.lanc = q.value(QStringLiteral("LANC_REC")).toInt();
    p.codCli = q.value(QStringLiteral("CODCLI_REC")).toInt();
    p.codPed = q.value(QStringLiteral("CODPED_REC")).toInt();
    p.codVenda = q.value(QStringLiteral("CODVENDA_REC")).toInt();
    p.nParc = texto(q.value(QStringLiteral("N_PARC")));
    p.formPag = texto(q.value(QStringLiteral("FORM_PAG")));
    p.meioPagto = texto(q.value(QStringLiteral("MEIO_PAGTO_REC")));
    p.descricao = texto(q.value(QStringLiteral("DESCR_REC")));
    p.valor = dinheiro(q.value(QStringLiteral("VLR_REC")));
    p.desconto = dinheiro(q.value(QStringLiteral("DESC_REC")));
    p.juros = dinheiro(q.value(QStringLiteral("JUROS_REC")));
    p.total = dinheiro(q.value(QStringLiteral("TOTAL_REC")));
    p.vencimento = q.value(QStringLiteral("VENC_REC")).toDate();
    p.dataPagamento = q.value(QStringLiteral("DATAPAG_REC")).toDate();
    p.boleto = texto(q.value(QStringLiteral("BOLETO_REC")));
    p.nsNum = texto(q.value(QStringLiteral("NS_NUM_REC")));
    p.nsNumContrl = texto(q.value(QStringLiteral("NS_NUMCONTRL_REC")));
    p.bancoBoleto = texto(q.value(QStringLiteral("BANCO_BOLETO_REC")));
    p.impresso = texto(q.value(QStringLiteral("BOLETOIMPR_REC")));
    p.remeteu = texto(q.value(QStringLiteral("INVREME_REC")));
    p.numContaBoleto = q.value(QStringLiteral("NUM_CONTABOLETO_REC")).toInt();
    p.nomeCli = texto(q.value(QStringLiteral("NOME_CLI")));
    p.endCli = texto(q.value(QStringLiteral("END_CLI")));
    p.bairroCli = texto(q.value(QStringLiteral("BAIRRO_CLI")));
    p.complCli = texto(q.value(QStringLiteral("COMPL_CLI")));
    p.cidadeCli = texto(q.value(QStringLiteral("CIDADE_CLI")));
    p.ufCli = texto(q.value(QStringLiteral("ESTADO_CLI")));
    p.cepCli = texto(q.value(QStringLiteral("CEP_CLI")));
    p.cpfCnpjCli = texto(q.value(QStringLiteral("CPFCNPJ_CLI")));
    p.emailCli = texto(q.value(QStringLiteral("E_MAIL_CLI")));
    return p;
}

std::vector<ParcelaBoleto> ler(qv::db::Connection &con, const QString &condicao, const QVariantMap &params)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, kSelecao + condicao + kOrdem);
    q.bindAll(params);
    std::vector<ParcelaBoleto> out;
    while (q.next())
        out.push_back(lerParcela(q));
    tr.commit();
    return out;
}

int codigoCliente(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        throw BoletoError(msg::InformeCliente);
    bool ok = false;
    const int n = c.toInt(&ok);
    if (!ok)
        throw BoletoError(QStringLiteral("\"%1\" não é um código de cliente válido.").arg(c));
    return n;
}

} // namespace

QStringList itensContas(qv::db::Connection &con)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    QStringList itens;
    for (const QVariantMap &r : qv::db::selectRows(tr, QStringLiteral("SELECT AUTOCOD, NOMECONTA FROM CONTA_BOLETO")))
        itens << QStringLiteral("%1 %2").arg(r.value(QStringLiteral("AUTOCOD")).toInt()).arg(texto(r.value(QStringLiteral("NOMECONTA"))));
    tr.commit();
    itens.sort();
    return itens;
}

std::optional<int> autocodDoItem(const QString &item)
{
    bool ok = false;
    const int n = item.trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<ContaBoleto> lerConta(qv::db::Connection &con, int autocod)
{
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT * FROM CONTA_BOLETO WHERE AUTOCOD = :A"),
                                     {{QStringLiteral("A"), autocod}});
    tr.commit();
    if (!r)
        return std::nullopt;
    auto s = [&](const char *c) { return texto(r->value(QString::fromLatin1(c))).trimmed(); };
    auto n = [&](const char *c) { return r->value(QString::fromLatin1(c)).toLongLong(); };
    auto d = [&](const char *c) {
        const QVariant v = r->value(QString::fromLatin1(c));
        return v.isNull() ? QString() : qv::formatNumber(dinheiro(v));
    };
    ContaBoleto c;
    c.autocod = autocod;
    c.nomeConta = s("NOMECONTA");
    c.banco = s("BANCO");
    c.numBanco = s("NUM_BANCO");
    c.agencia = s("AGENCIA");
    c.digAgencia = s("DIG_AGENCIA");
    c.conta = s("NUM_CONTA");
    c.digConta = s("DIG_CONTA");
    c.codCedente = s("COD_CEDENTE");
    c.convenio = s("CONVENIO");
    c.variacao = s("VARIACAO");
    c.carteira = s("CARTEIRA");
    c.nsnInicial = n("NSN_INICIAL");
    c.nsnFinal = n("NSN_FINAL");
    c.nsnProx = n("NSN_PROX");
    c.diasProtesto = r->value(QStringLiteral("DIAS_PROTESTO")).isNull() ? QString() : QString::number(n("DIAS_PROTESTO"));
    c.aceite = s("ACEITE");
    c.especie = s("ESPECIE");
    c.moeda = s("MOEDA");
    c.localPagto = s("LOCAL_PAGTO");
    c.mensagem = texto(r->value(QStringLiteral("MENSAGEM")));
    c.multa = d("MULTA");
    c.juros = d("JUROS");
    c.desconto = d("DESCONTO");
    c.contRemessa = int(n("CONT_REMESSA"));
    c.layoutRemessa = s("LAYOUTREMSSA");
    c.ctrlViaBanco = s("CTRL_VIABANCO");
    return c;
}

void configurarComponente(ComponenteBoleto &c, const ContaBoleto &conta, const qv::company::EmpresaPrincipal &empresa)
{
    c.setDirLogo(qv::dataPath(QStringLiteral("DADOS/BLT/LOG_IMG")));
    // another text leaves the bank as it was
    if (const auto banco = bancoPorNome(conta.banco))
        c.setBanco(*banco);
    Beneficiario &b = c.beneficiario();
    b.agencia = conta.agencia;
    b.agenciaDigito = conta.digAgencia.trimmed().isEmpty() ? QStringLiteral("0") : conta.digAgencia.trimmed();
    b.codigoCedente = conta.codCedente;
    b.conta = conta.conta;
    b.contaDigito = conta.digConta;
    if (bancoPorNome(conta.banco) == Banco::BancoDoBrasil)
        b.convenio = conta.convenio;
    b.modalidade = conta.variacao;
    b.nome = empresa.EmpRazao;
    b.logradouro = empresa.EmpEndereco;
    b.bairro = empresa.EmpBairro;
    b.cidade = empresa.EmpCidadeUf;
    b.cep = empresa.EmpCep;
    b.cnpj = empresa.EmpCnpj;
}

std::vector<ParcelaBoleto> pesquisar(qv::db::Connection &con, Pesquisa p, const QDate &de, const QDate &ate,
                                     const QString &codigo, std::optional<int> conta)
{
    const QString semBoleto = QStringLiteral(" AND R.BOLETO_REC IS NULL AND R.DATAPAG_REC IS NULL AND R.N_PARC <> 'ENT'");
    const QString gerados = QStringLiteral(" AND R.BOLETO_REC = 'SIM' AND R.DATAPAG_REC IS NULL AND R.NUM_CONTABOLETO_REC = :CONTA");
    const QString datas = QStringLiteral("R.VENC_REC BETWEEN :DE AND :ATE");
    const QString cliente = QStringLiteral("R.CODCLI_REC = :CLI");
    switch (p) {
    case Pesquisa::SemBoletoPorData:
        return ler(con, datas + semBoleto, {{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), ate}});
    case Pesquisa::SemBoletoPorCliente:
        return ler(con, cliente + semBoleto, {{QStringLiteral("CLI"), codigoCliente(codigo)}});
    case Pesquisa::GeradosPorData:
        if (!conta)
            throw BoletoError(msg::ContaNaPesquisa);
        return ler(con, datas + gerados,
                   {{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), ate}, {QStringLiteral("CONTA"), *conta}});
    case Pesquisa::GeradosPorCliente:
        if (!conta)
            throw BoletoError(msg::ContaNaPesquisa);
        return ler(con, cliente + gerados, {{QStringLiteral("CLI"), codigoCliente(codigo)}, {QStringLiteral("CONTA"), *conta}});
    }
    return {};
}

int obterParcBoleto(const QString &nParc)
{
    QString t = nParc;
    if (t.size() >= 3 && !t[2].isDigit())
        t = t.left(2);
    else if (t.size() == 2 && !t[1].isDigit())
        t = t.left(1);
    return inteiro(t);
}

qv::Decimal valorPorDia(qv::Decimal percentualMes, qv::Decimal valor)
{
    return (percentualMes / qv::Decimal(30) * valor / qv::Decimal(100)).roundedHalfEven(2);
}

Titulo &preencherTitulo(ComponenteBoleto &c, const ParcelaBoleto &p, const ContaBoleto &conta, Membro membro,
                        qint64 nossoNumero, bool segundaVia, const QDate &hoje)
{
    Titulo &t = c.criarTitulo();
    t.vencimento = p.vencimento;
    t.localPagamento = conta.localPagto;
    t.dataDocumento = hoje;
    t.numeroDocumento = (p.codPed != 0 ? QString::number(p.codPed) : QString()) + QLatin1Char('/') + p.nParc;
    t.especieDocumento = conta.especie;
    t.aceite = conta.aceite.trimmed().toUpper() == QLatin1String("SIM");
    t.dataProcessamento = hoje;
    t.carteira = conta.carteira;
    if (membro == Membro::Geracao)
        c.definirNossoNumero(t, nossoNumero);
    else
        c.definirNossoNumero(t, p.nsNumContrl.trimmed());
    t.especieMoeda = conta.moeda;
    t.dataProtesto = p.vencimento.addDays(inteiro(conta.diasProtesto));
    t.valor = p.valor;
    switch (membro) {
    case Membro::Geracao: t.pagador.nome = QStringLiteral("%1-%2").arg(p.nomeCli).arg(p.codCli); break;
    case Membro::ImpressaoGerados: t.pagador.nome = QStringLiteral("%1-%2").arg(qv::formatCode(p.codCli), p.nomeCli); break;
    case Membro::Pdf:
    case Membro::Remessa: t.pagador.nome = QStringLiteral("%1-%2").arg(p.codCli).arg(p.nomeCli); break;
    }
    t.pagador.cpfCnpj = p.cpfCnpjCli;
    t.pagador.email = p.emailCli;
    t.pagador.logradouro = p.endCli;
    t.pagador.bairro = p.bairroCli;
    t.pagador.complemento = p.complCli;
    t.pagador.cidade = p.cidadeCli;
    t.pagador.uf = p.ufCli;
    t.pagador.cep = p.cepCli;
    t.parcela = obterParcBoleto(p.nParc);
    QString mensagem = conta.mensagem;
    mensagem.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.mensagem = mensagem.isEmpty() ? QStringList() : mensagem.split(QLatin1Char('\n'));
    if (segundaVia)
        t.mensagem.prepend(msg::SegundaVia);
    t.multa = percentual(conta.multa, QStringLiteral("a multa"));
    t.jurosDia = valorPorDia(percentual(conta.juros, QStringLiteral("os juros")), p.valor);
    t.desconto = valorPorDia(percentual(conta.desconto, QStringLiteral("o desconto")), p.valor);
    return t;
}

ResultadoGeracao gerarBoletos(qv::db::Connection &con, ComponenteBoleto &c, const ContaBoleto &conta,
                              const qv::company::EmpresaPrincipal &empresa, const std::vector<ParcelaBoleto> &marcadas,
                              const QDate &hoje, const std::function<void(int feitos, int total)> &progresso)
{
    ResultadoGeracao r;
    c.limparTitulos();
    try {
        configurarComponente(c, conta, empresa);
    } catch (const BoletoError &e) {
        r.erro = e.mensagem();
        return r;
    }
    const qint64 n = qint64(marcadas.size());
    try {
        qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
            c.limparTitulos();
            r = ResultadoGeracao{};
            // the account row, locked by this update until the run ends: a second
            // workstation waits here and then takes the numbers after this run's
            qv::db::Query trava(tr, QStringLiteral("UPDATE CONTA_BOLETO SET NSN_PROX = NSN_PROX WHERE AUTOCOD = :A "
                                                   "RETURNING NSN_PROX, NSN_FINAL, CTRL_VIABANCO"));
            trava.bind(QStringLiteral("A"), conta.autocod);
            trava.execute();
            if (trava.rowsAffected() == 0)
                throw BoletoError(QStringLiteral("A CONTA BOLETO %1 não existe mais.").arg(conta.autocod));
            const qint64 prox = trava.value(QStringLiteral("NSN_PROX")).toLongLong();
            const qint64 final = trava.value(QStringLiteral("NSN_FINAL")).toLongLong();
            const bool doBanco = texto(trava.value(QStringLiteral("CTRL_VIABANCO"))).trimmed().toUpper() == QLatin1String("SIM");
            if (prox - 1 >= final) {
                r.recusaNumeracao = true;
                throw BoletoError(msg::UltimoNossoNumero);
            }
            if (prox - 1 + n > final) {
                r.recusaNumeracao = true;
                throw BoletoError(msg::SoPossue + QString::number(final - prox + 1) + msg::SoPossueFim);
            }
            r.primeiro = prox;
            qint64 atual = prox;
            if (!doBanco)
                qv::db::execute(tr, QStringLiteral("UPDATE CONTA_BOLETO SET NSN_PROX = :P WHERE AUTOCOD = :A"),
                                {{QStringLiteral("P"), prox + n}, {QStringLiteral("A"), conta.autocod}});
            qv::db::Query parcela(tr, QStringLiteral(
                "UPDATE RECEBER SET BOLETO_REC = 'SIM', NS_NUM_REC = :NS, BANCO_BOLETO_REC = :BANCO, "
                "NS_NUMCONTRL_REC = :CTRL, NUM_CONTABOLETO_REC = :CONTA "
                "WHERE LANC_REC = :L AND BOLETO_REC IS NULL AND DATAPAG_REC IS NULL"));
            for (const ParcelaBoleto &p : marcadas) {
                const Titulo &t = preencherTitulo(c, p, conta, Membro::Geracao, doBanco ? 0 : atual, false, hoje);
                parcela.bind(QStringLiteral("NS"), doBanco ? msg::NumeroDoControleDoBanco : c.nossoNumeroFormatado(t));
                parcela.bind(QStringLiteral("BANCO"), conta.banco);
                parcela.bind(QStringLiteral("CTRL"), QString::number(doBanco ? 0 : atual));
                parcela.bind(QStringLiteral("CONTA"), conta.autocod);
                parcela.bind(QStringLiteral("L"), p.lanc);
                if (parcela.execute() == 0)
                    throw BoletoError(QStringLiteral("A parcela %1 do pedido %2 (%3) já tem boleto ou foi baixada em outro terminal.")
                                          .arg(p.nParc)
                                          .arg(p.codPed)
                                          .arg(p.nomeCli));
                ++atual;
                if (progresso)
                    progresso(int(atual - prox), int(n));
            }
            r.atual = atual;
            r.gerados = int(n);
        });
        r.ok = true;
    } catch (const BoletoError &e) {
        r.ok = false;
        r.erro = e.mensagem();
    } catch (const qv::db::DbError &e) {
        r.ok = false;
        r.erro = e.message();
    }
    if (!r.ok)
        c.limparTitulos(); // their numbers were not recorded
    return r;
}

std::vector<ParcelaBoleto> recarregarAposGeracao(qv::db::Connection &con, bool porData, const QDate &de,
                                                 const QDate &ate, const QString &codigo, qint64 primeiro, qint64 atual)
{
    if (!porData)
        return ler(con, QStringLiteral("R.CODCLI_REC = :CLI AND R.BOLETO_REC IS NOT NULL AND R.DATAPAG_REC IS NULL"),
                   {{QStringLiteral("CLI"), codigoCliente(codigo)}});
    std::vector<ParcelaBoleto> todas = ler(
        con, QStringLiteral("R.VENC_REC BETWEEN :DE AND :ATE AND R.BOLETO_REC IS NOT NULL AND R.DATAPAG_REC IS NULL"),
        {{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), ate}});
    // the control number read as a number; one that is not a number is left out
    std::erase_if(todas, [&](const ParcelaBoleto &p) {
        bool ok = false;
        const qint64 v = p.nsNumContrl.trimmed().toLongLong(&ok);
        return !ok || v < primeiro || v > atual;
    });
    return todas;
}

void marcarImpresso(qv::db::Connection &con, int lanc)
{
    qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("UPDATE RECEBER SET BOLETOIMPR_REC = 'S' WHERE LANC_REC = :L"), {{QStringLiteral("L"), lanc}});
    });
}

void retirarBoleto(qv::db::Connection &con, int lanc)
{
    qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("UPDATE RECEBER SET BOLETO_REC = NULL, NS_NUM_REC = NULL, BANCO_BOLETO_REC = NULL, "
                                           "BOLETOIMPR_REC = NULL, INVREME_REC = NULL WHERE LANC_REC = :L"),
                        {{QStringLiteral("L"), lanc}});
    });
}

QString nomeArquivoSeguro(const QString &nome)
{
    QString out;
    for (QChar ch : nome.trimmed())
        out += (ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('-') || ch == QLatin1Char('_'))
                   ? ch
                   : QLatin1Char('_');
    return out;
}

QString pastaPdf()
{
    const QString p = qv::dataPath(QStringLiteral("DADOS/BLT/PDF"));
    QDir().mkpath(p);
    return p;
}

PreenchimentoBaixa preenchimentoBaixa(qv::db::Connection &con, const ParcelaBoleto &linha)
{
    PreenchimentoBaixa pb;
    if (linha.total.sign() > 0) {
        pb.recusa = msg::JaBaixado;
        return pb;
    }
    const std::vector<ParcelaBoleto> atual = ler(con, QStringLiteral("R.LANC_REC = :L"), {{QStringLiteral("L"), linha.lanc}});
    if (atual.empty()) {
        pb.recusa = QStringLiteral("A parcela não existe mais no Contas a Receber.");
        return pb;
    }
    const ParcelaBoleto &p = atual.front();
    if (p.total.sign() > 0) {
        pb.recusa = msg::JaBaixado;
        return pb;
    }
    QVariantMap &m = pb.campos;
    m.insert(QStringLiteral("E_CODCLIENTE"), p.codCli);
    m.insert(QStringLiteral("C_Valor"), QVariant::fromValue(p.valor));
    m.insert(QStringLiteral("c_desc"), QVariant::fromValue(p.desconto));
    m.insert(QStringLiteral("DateEdit1"), p.dataPagamento);
    m.insert(QStringLiteral("Edit3"), p.nParc);
    if (p.codPed != 0)
        m.insert(QStringLiteral("Edit2"), QString::number(p.codPed));
    m.insert(QStringLiteral("C_VLRTOTAL"), QVariant::fromValue(p.total.isZero() ? p.valor : p.total));
    m.insert(QStringLiteral("C_VENC"), qv::formatDate(p.vencimento));
    m.insert(QStringLiteral("LBL_NOMECLI"), linha.nomeCli);
    m.insert(QStringLiteral("LBL_DESCRICAO"), p.descricao);
    m.insert(QStringLiteral("LancSelecionado"), p.lanc);
    return pb;
}

} // namespace qv::finance::boletos
