/*
 * Finds mail recipients in the supplier, customer and employee tables and sends one text to a list
 * of addresses. A static table describes each group once, and the field lists and the parametrised
 * SELECT are derived from it. The query is only built here; running it is left to the caller.
 * verificarLista is not called by enviarMassa, so a caller that wants the whole list checked runs
 * it first. enviarMassa then sends one message per address, in order, and reports what went out,
 * what was refused and what stopped it.
 */
#include "qv/customers/email/emailmassa.h"

#include "qv/config/configini.h"

#include <QDate>
#include <QRegularExpression>

namespace qv::customers::email {

using qv::mail::Falha;

namespace {

// Both labels are also keys: montarPesquisa compares the chosen field with them to pick its
// branch, so changing the text here changes the list and the logic together.
const QString kListarTodos = QStringLiteral("Listar Todos");
const QString kNascimento = QStringLiteral("Data Nascimento");

// One searchable group. The strings go into the SQL text as they stand, so they must be valid
// table, column and condition text.
struct Grupo
{
    QString nome;
    QString tabela;
    // nascCol may stay empty only while campos has no birthday entry, because the birthday
    // conditions are built on it.
    QString nomeCol, cidadeCol, ufCol, emailCol, nascCol;
    QString condicaoFixa;                       // rows of the group
    // Parallel to the selected columns. A customer birthday search overwrites index 2, so at least
    // three titles are needed.
    QStringList titulos;                        // name, city, state, e-mail
    QList<QPair<QString, QString>> campos;      // field shown -> column (empty: birthday)
};

const QList<Grupo> &grupos()
{
    // Built once and kept until the program ends, which keeps the pointers handed out by grupo()
    // valid. Vendedores and Funcionários read the same table; only the fixed job condition
    // separates them.
    static const QList<Grupo> g = {
        {QStringLiteral("Fornecedores"), QStringLiteral("FORNECEDOR"), QStringLiteral("NOME_FOR"),
         QStringLiteral("CIDADE_FOR"), QStringLiteral("UF_FOR"), QStringLiteral("E_MAIL_FOR"), QString(), QString(),
         {QStringLiteral("FORNECEDOR"), QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("E-MAIL")},
         {{QStringLiteral("Nome"), QStringLiteral("NOME_FOR")},
          {QStringLiteral("Tipo"), QStringLiteral("TIPO_FOR")},
          {QStringLiteral("Cidade"), QStringLiteral("CIDADE_FOR")},
          {QStringLiteral("Estado"), QStringLiteral("UF_FOR")},
          {QStringLiteral("Ramo de Atividade"), QStringLiteral("RAMO_FOR")}}},
        {QStringLiteral("Clientes"), QStringLiteral("CLIENTES"), QStringLiteral("NOME_CLI"),
         QStringLiteral("CIDADE_CLI"), QStringLiteral("ESTADO_CLI"), QStringLiteral("E_MAIL_CLI"),
         QStringLiteral("DATANASC_CLI"), QString(),
         {QStringLiteral("NOME DO CLIENTE"), QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("E-MAIL")},
         {{QStringLiteral("Nome"), QStringLiteral("NOME_CLI")},
          {QStringLiteral("Bairro"), QStringLiteral("BAIRRO_CLI")},
          {QStringLiteral("Estado"), QStringLiteral("ESTADO_CLI")},
          {kNascimento, QString()}}},
        {QStringLiteral("Vendedores"), QStringLiteral("FUNCIONARIO"), QStringLiteral("NOME_VDD"),
         QStringLiteral("CIDADE_VDD"), QStringLiteral("ESTADO_VDD"), QStringLiteral("E_MAIL_VDD"),
         QStringLiteral("DATANAS_VDD"), QStringLiteral("UPPER(CARGO_VDD) = 'VENDEDOR'"),
         {QStringLiteral("NOME DO VENDEDOR"), QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("E-MAIL")},
         {{QStringLiteral("Nome"), QStringLiteral("NOME_VDD")},
          {QStringLiteral("Bairro"), QStringLiteral("BAIRRO_VDD")},
          {QStringLiteral("Cidade"), QStringLiteral("CIDADE_VDD")},
          {QStringLiteral("Estado"), QStringLiteral("ESTADO_VDD")},
          {kNascimento, QString()}}},
        {QStringLiteral("Funcionários"), QStringLiteral("FUNCIONARIO"), QStringLiteral("NOME_VDD"),
         QStringLiteral("CIDADE_VDD"), QStringLiteral("ESTADO_VDD"), QStringLiteral("E_MAIL_VDD"),
         QStringLiteral("DATANAS_VDD"), QString(),
         {QStringLiteral("NOME DO FUNCIONÁRIO"), QStringLiteral("CIDADE"), QStringLiteral("UF"),
          QStringLiteral("E-MAIL")},
         {{QStringLiteral("Nome"), QStringLiteral("NOME_VDD")},
          {QStringLiteral("Bairro"), QStringLiteral("BAIRRO_VDD")},
          {QStringLiteral("Estado"), QStringLiteral("ESTADO_VDD")},
          {kNascimento, QString()},
          {QStringLiteral("Cargo/Função"), QStringLiteral("CARGO_VDD")}}},
    };
    return g;
}

// Matches the name exactly, case and accents included, and returns null for an unknown group.
const Grupo *grupo(const QString &nome)
{
    for (const Grupo &g : grupos())
        if (g.nome == nome)
            return &g;
    return nullptr;
}

// "dd/mm" -> day and month; nullopt when incomplete or not a day of that month.
std::optional<QPair<int, int>> diaMes(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Day comes first: "5/3" gives d = 5 and mes = 3. The pattern allows two digits at most, so
    // toInt cannot overflow.
    const int d = m.captured(1).toInt(), mes = m.captured(2).toInt();
    // "31/04" is turned away here because April has 30 days, and "10/13" because there is no month
    // 13.
    if (!QDate::isValid(2000, mes, d)) // 2000: 29/02 is a birthday too
        return std::nullopt;
    return QPair<int, int>{d, mes};
}

} // namespace

QStringList gruposPesquisa()
{
    QStringList l;
    for (const Grupo &g : grupos())
        l << g.nome;
    return l;
}

// Labels come in table order with the list-all entry last. An unknown group yields an empty list,
// without even that entry.
QStringList camposDoGrupo(const QString &nome)
{
    QStringList l;
    if (const Grupo *g = grupo(nome)) {
        for (const auto &c : g->campos)
            l << c.first;
        l << kListarTodos;
    }
    return l;
}

// Turns a group, a field and the typed values into SQL, parameters and column titles. Typed values
// travel only as parameters; the SQL text is assembled from the group table. On failure it returns
// nullopt and writes the reason to erro, which may be null.
std::optional<Pesquisa> montarPesquisa(const QString &nomeGrupo, const QString &campo, const QString &texto,
                                       const QString &de, const QString &ate, QString *erro)
{
    const Grupo *g = grupo(nomeGrupo);
    const QStringList campos = camposDoGrupo(nomeGrupo);
    // The field must belong to this very group, so a birthday search on Fornecedores, which has no
    // such entry, ends here.
    if (!g || campo.isEmpty() || !campos.contains(campo)) {
        if (erro)
            *erro = kSemCampo;
        return std::nullopt;
    }
    Pesquisa p;
    const bool nascimento = campo == kNascimento;
    // a customer birthday search shows the birth date in place of the state
    const QString terceira = nascimento && g->tabela == QLatin1String("CLIENTES") ? g->nascCol : g->ufCol;
    // The order must match titulos: name, city, state or birth date, e-mail.
    p.campos = {g->nomeCol, g->cidadeCol, terceira, g->emailCol};
    p.titulos = g->titulos;
    if (terceira != g->ufCol)
        p.titulos[2] = QStringLiteral("DATA NASC");
    p.campoEmail = g->emailCol;
    QStringList condicoes;
    // Added before the search condition and for the list-all choice too, so Vendedores stays
    // limited to its job title in every search.
    if (!g->condicaoFixa.isEmpty())
        condicoes << g->condicaoFixa;
    if (nascimento) {
        const auto a = diaMes(de), b = diaMes(ate);
        // When both dates are bad, the message quotes the first one.
        if (!a || !b) {
            if (erro)
                *erro = QStringLiteral("Falha. Detalhe:") + QStringLiteral("'%1' não é uma data válida (dia/mês)")
                                                                .arg(!a ? de : ate);
            return std::nullopt;
        }
        // Month and day are compared separately, so a span over two months cannot work: 25/03 to
        // 05/04 would ask for a day between 25 and 5, which no row meets.
        if (a->second != b->second) {
            if (erro)
                *erro = kMesmoMes;
            return std::nullopt;
        }
        condicoes << QStringLiteral("EXTRACT(MONTH FROM %1) BETWEEN :MES1 AND :MES2").arg(g->nascCol)
                  << QStringLiteral("EXTRACT(DAY FROM %1) BETWEEN :DIA1 AND :DIA2").arg(g->nascCol);
        // From 10/03 to 20/03 gives MES1 = MES2 = 3, DIA1 = 10 and DIA2 = 20; the year of birth
        // plays no part.
        p.parametros = {{QStringLiteral("MES1"), a->second}, {QStringLiteral("MES2"), b->second},
                        {QStringLiteral("DIA1"), a->first}, {QStringLiteral("DIA2"), b->first}};
    } else if (campo != kListarTodos) {
        // Always found: campo was checked against this group's list, and the two labels without a
        // column never reach this branch.
        QString coluna;
        for (const auto &c : g->campos)
            if (c.first == campo)
                coluna = c.second;
        // Prefix search that ignores case: "jo" becomes the pattern JO%. An empty text leaves just
        // %, which matches every value that is not null.
        condicoes << QStringLiteral("UPPER(%1) LIKE UPPER(:TEXTO) || '%'").arg(coluna);
        p.parametros = {{QStringLiteral("TEXTO"), texto}};
    }
    p.sql = QStringLiteral("SELECT %1 FROM %2").arg(p.campos.join(QStringLiteral(", ")), g->tabela);
    // Clientes with the list-all choice has no condition at all, and then WHERE must be left out.
    if (!condicoes.isEmpty())
        p.sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    p.sql += QStringLiteral(" ORDER BY ") + g->nomeCol;
    return p;
}

// Trims first, as enviarMassa does before sending, so blanks around an address do not fail it.
bool enderecoAceito(const QString &e)
{
    return qv::mail::enderecoValido(e.trimmed());
}

// Stops at the first bad item and returns its message. An empty result means the list passed,
// which is also the answer for an empty list.
QString verificarLista(const QStringList &itens)
{
    const QString inicio = QStringLiteral("Envio Cancelado!!!\n\nO email:");
    for (const QString &i : itens) {
        // A missing @ gets the firmer wording; an item that has one but still fails the full check
        // gets the milder one below.
        const qsizetype arroba = i.indexOf(QLatin1Char('@'));
        if (arroba < 0)
            return inicio + i + QStringLiteral(" Não é um e-mail válido. Verifique atentamente a escrita do mesmo.");
        if (!enderecoAceito(i))
            return inicio + i + QStringLiteral(" Não parece ser um e-mail válido. Verifique atentamente a escrita do mesmo.");
    }
    return {};
}

QString corpoComRodape(const QString &texto, const QString &download)
{
    return texto + QStringLiteral("\n\n") + QString(68, QLatin1Char('_'))
           + QStringLiteral("\nEnviado via o Software Quorvel. Obtenha o seu em ") + download;
}

// Reads the address from the configuration on each call; a missing or blank entry falls back to
// the built-in default.
QString enderecoDownload()
{
    const QString v = qv::config::ConfigIni().arquivo().readString(QStringLiteral("LINKS"), QStringLiteral("DOWNLOAD"))
                          .trimmed();
    return v.isEmpty() ? kDownloadPadrao : v;
}

// Runs in two stages: account checks that can end the run before any message, then one send per
// address. r.erro stays empty when the loop reaches its end, even with refusals, so the caller
// must look at recusados as well. progresso and cancelar may both be null.
ResultadoMassa enviarMassa(const ContaEmail &c, const QString &senhaClara, const QStringList &enderecos,
                           const QString &assunto, const QString &corpo, const QString &anexo,
                           const qv::mail::ConfiguracaoEmail &config, const std::function<void(int)> &progresso,
                           std::atomic<bool> *cancelar)
{
    ResultadoMassa r;
    const QString dicaPop3 = QStringLiteral(
        "- Confira os dados informados, eles precisam estar rigorosamente certos ou Verifique se o Micro já está "
        "conectado a Internet.");
    const QString dicaSmtp = QStringLiteral(
        "- Confira os dados informados, eles precisam estar rigorosamente certo ou Verifique se o Micro já está "
        "conectado a Internet.");
    qv::mail::Conta conta;
    conta.usuario = c.usuario;
    conta.senha = senhaClara;
    conta.permitirSemTls = config.permitirSemTls;
    conta.caArquivo = config.caArquivo;
    conta.timeoutConexaoMs = 2000;
    definirPop3(conta, c.pop3);
    // With a POP3 host set, its login has to succeed before SMTP is tried; without one the step is
    // skipped.
    if (!conta.pop3Host.isEmpty()) {
        const auto p = qv::mail::loginPop3(conta);
        if (!p.ok()) {
            r.erro = p.falha == Falha::HostDesconhecido ? kSemInternetPop3
                     : p.falha == Falha::Autorizacao
                         ? QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estejam "
                                          "configurados incorretos.")
                         : erroEmitido(p.texto, dicaPop3);
            return r;
        }
    }
    QString erro;
    const auto porta = converterInteiro(c.porta, &erro);
    if (!porta) {
        r.erro = erroEmitido(erro, dicaSmtp);
        return r;
    }
    conta.smtpHost = c.smtp.trimmed();
    conta.smtpPorta = *porta;
    conta.autenticar = c.autentica == 1;
    // The client is built from conta, so the host, port and login fields are filled in above. One
    // client serves the whole list.
    qv::mail::ClienteSmtp smtp(conta);
    const QString texto = corpoComRodape(corpo, enderecoDownload());
    // Tells a failure to get started from one in mid-run, since the same connection error is
    // worded differently in each case.
    bool conectado = false;
    for (int i = 0; i < enderecos.size(); ++i) {
        // Looked at only between messages: a send already under way finishes first, and the
        // address named is the first one not tried.
        if (cancelar && cancelar->load()) {
            r.erro = QStringLiteral("Envio interrompido pelo operador a partir do E-mail:") + enderecos[i];
            return r;
        }
        qv::mail::Mensagem m;
        m.deEndereco = c.email.trimmed();
        m.deNome = c.enviadoPor;
        m.para = enderecos[i].trimmed();
        m.assunto = assunto;
        m.corpo = texto;
        m.anexo = anexo;
        const auto e = smtp.enviar(m);
        if (e.ok()) {
            ++r.enviadas;
            conectado = true;
        } else if (e.falha == Falha::DestinatarioRecusado) {
            // One refused recipient does not stop the run. With three addresses and the second
            // refused, enviadas ends at 2, recusados holds one and progress reports 1, 2, 3.
            r.recusados << enderecos[i];
            conectado = true;
        } else if (!conectado && (e.falha == Falha::HostDesconhecido || e.falha == Falha::Conexao
                                  || e.falha == Falha::SemTls || e.falha == Falha::Autorizacao)) {
            // the connection and the login run with the first message
            r.erro = e.falha == Falha::HostDesconhecido ? kSemInternetPop3
                     : e.falha == Falha::Autorizacao
                         ? QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estam "
                                          "incorretos.")
                         : erroEmitido(e.texto, dicaSmtp);
            return r;
        } else {
            // Any other failure ends the run and names the address it stopped at; r still carries
            // the messages sent and refused before it.
            r.erro = QStringLiteral("Erro emitido: ") + e.texto
                     + QStringLiteral("\n\nO Sistema Parou o enviou de e-mails a parti do E-mail:") + enderecos[i];
            return r;
        }
        // Counts addresses dealt with, refused ones included, not messages sent.
        if (progresso)
            progresso(i + 1);
    }
    return r;
}

QUrl urlMailto(const QStringList &enderecos, const QString &assunto)
{
    QStringList partes;
    // The @ is kept readable while a ; inside an address would be encoded, so the only plain ones
    // are the separators added by join.
    for (const QString &e : enderecos)
        partes << QString::fromLatin1(QUrl::toPercentEncoding(e.trimmed(), "@"));
    // Encoding the subject keeps characters such as & and # from ending it early: "Olá mundo"
    // becomes Ol%C3%A1%20mundo.
    const QString texto = QStringLiteral("mailto:") + partes.join(QLatin1Char(';')) + QStringLiteral("?subject=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(assunto));
    return QUrl(texto, QUrl::StrictMode);
}

} // namespace qv::customers::email
