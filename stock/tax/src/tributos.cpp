/*
 * Looks up and edits the tax code lists in TAB_TRIB, checks typed rates and codes, and moves a set
 * of tax defaults between an INI file and a product record. The company's regime decides which
 * ICMS list applies, so callers read it first and pass it to the lookups. Defaults are refused by
 * the validation before a key is written, and are later copied field by field into a dataset whose
 * posting is left to the caller. The last function takes a product's NCM to the state's IBPT table
 * and stores the rates found there. Database writes run inside a transaction of their own.
 */
#include "qv/stock/tax/tributos.h"

#include "qv/datahome.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/settings/inifile.h"
#include "qv/stock/tax/tabelaibpt.h"

namespace qv::stock::tax {

namespace {

const QString kSecao = QStringLiteral("TRIBUTACAO");

// Gives an empty optional when the trimmed text does not parse, so callers must test the result
// before using it.
std::optional<qv::Decimal> numero(const QString &texto)
{
    return qv::Decimal::parse(texto.trimmed());
}

// Matches only blank text and a lone "0". Text such as "0.00" is not caught here and goes on to be
// handled as a value.
bool vazioOuZero(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

// Text that does not parse ends as a null column, just like blank text, so a caller that must tell
// the two apart has to validate first.
QVariant decimalOuNulo(const QString &texto)
{
    const auto d = numero(texto);
    return d ? QVariant::fromValue(*d) : QVariant();
}

// Blank codes and descriptions are stored as NULL rather than as empty strings.
QVariant textoOuNulo(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

// These names are the NOME_IMP values that group the rows of TAB_TRIB, so a changed spelling would
// no longer match the rows already stored.
const QStringList &listasTributos()
{
    static const QStringList l = {QStringLiteral("CFOP"),    QStringLiteral("CST ICMS SIMPLES"),
                                  QStringLiteral("CST ICMS NORMAL"), QStringLiteral("CST IPI"),
                                  QStringLiteral("CST PIS"), QStringLiteral("CST CONFINS")};
    return l;
}

QString regimeDaEmpresa(qv::db::Transaction &tr)
{
    // The company with the lowest AUTCOD_EMP decides. With no company row the result is an empty
    // string, which listaIcms treats as SIMPLES.
    return qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 REG_EMP FROM EMPRESA ORDER BY AUTCOD_EMP"))
        .toString()
        .trimmed();
}

QString listaIcms(const QString &regime)
{
    // Only an exact match with kRegimeNormal picks the normal list; an empty or unknown regime
    // falls to the SIMPLES one.
    return regime.trimmed() == kRegimeNormal ? QStringLiteral("CST ICMS NORMAL") : QStringLiteral("CST ICMS SIMPLES");
}

// Only "CST_ICMS" depends on the regime. Other types must already be the list name, for example
// "CST PIS", because they go unchanged into the NOME_IMP filter.
QString listaDoTipo(const QString &tipo, const QString &regime)
{
    return tipo == QLatin1String("CST_ICMS") ? listaIcms(regime) : tipo;
}

bool checaTributo(qv::db::Transaction &tr, const QString &tipo, const QString &codigo, const QString &regime)
{
    if (codigo.trimmed().size() > 12) // longer than any stored code
        return false;
    // The query selects the constant 1, never a nullable column, so a valid result means that a
    // row exists. The code is trimmed here as it was for the length test.
    return qv::db::selectValue(tr,
                               QStringLiteral("SELECT FIRST 1 1 FROM TAB_TRIB WHERE NOME_IMP = :LISTA AND CODIGO = :COD"),
                               {{QStringLiteral("LISTA"), listaDoTipo(tipo, regime)},
                                {QStringLiteral("COD"), codigo.trimmed()}})
        .isValid();
}

// With an id the row is updated and the same id comes back; without one a row is inserted and
// RETURNING hands over the key the database gave it. The caller can therefore keep the result as
// the row's key in both cases.
qint64 gravarTributo(qv::db::Connection &c, std::optional<qint64> autocod, const QString &lista, const QString &codigo,
                     const QString &descricao, const std::optional<qv::Decimal> &indice)
{
    const QVariantMap params = {{QStringLiteral("LISTA"), lista},
                                {QStringLiteral("COD"), textoOuNulo(codigo)},
                                {QStringLiteral("DESCR"), textoOuNulo(descricao)},
                                {QStringLiteral("IND"), indice ? QVariant::fromValue(*indice) : QVariant()}};
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) -> qint64 {
        if (autocod) {
            // The id goes into a copy of the parameters because the INSERT below has no :AUTO to
            // bind.
            QVariantMap p = params;
            p.insert(QStringLiteral("AUTO"), *autocod);
            qv::db::execute(tr,
                            QStringLiteral("UPDATE TAB_TRIB SET NOME_IMP = :LISTA, CODIGO = :COD, DESCRICAO = :DESCR, "
                                           "IMP_DEN_UF = :IND WHERE AUTOCOD = :AUTO"),
                            p);
            return *autocod;
        }
        return qv::db::selectValue(tr,
                                   QStringLiteral("INSERT INTO TAB_TRIB (NOME_IMP, CODIGO, DESCRICAO, IMP_DEN_UF) "
                                                  "VALUES (:LISTA, :COD, :DESCR, :IND) RETURNING AUTOCOD"),
                                   params)
            .toLongLong();
    });
}

void excluirTributo(qv::db::Connection &c, qint64 autocod)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM TAB_TRIB WHERE AUTOCOD = :AUTO"),
                        {{QStringLiteral("AUTO"), autocod}});
    });
}

// Ties a tag from 1 to 5 to the list to choose from, a title, and the product columns for the code
// and its rate. ICMS and CFOP leave the rate column empty, so callers must allow for that. The
// column names are the ones aplicarTribPadrao fills, and both places have to change together.
std::optional<DestinoTributo> destinoDoTag(int tag, const QString &regime)
{
    switch (tag) {
    case 1:
        return DestinoTributo{1, listaIcms(regime), QStringLiteral("CST DO ICMS - ") + regime,
                              QStringLiteral("CST_ICMS_PROD"), {}};
    case 2:
        return DestinoTributo{2, QStringLiteral("CST IPI"), QStringLiteral("CST DO IPI"),
                              QStringLiteral("CST_IPI_PROD"), QStringLiteral("IPI_TRIB_SAIDA")};
    case 3:
        return DestinoTributo{3, QStringLiteral("CST PIS"), QStringLiteral("CST DO PIS"),
                              QStringLiteral("CST_PIS_PROD"), QStringLiteral("PIS_PROD")};
    case 4:
        return DestinoTributo{4, QStringLiteral("CST CONFINS"), QStringLiteral("CST DO CONFINS"),
                              QStringLiteral("CST_CONFINS_PROD"), QStringLiteral("CONFINS_PROD")};
    case 5:
        return DestinoTributo{5, QStringLiteral("CFOP"), QStringLiteral("CÓDIGOS DO CFOP"), QStringLiteral("CFOP_PROD"),
                              {}};
    default:
        return std::nullopt;
    }
}

// Blank, "0" and unparsable texts return the default result without a warning. Above the limit,
// IPI, PIS and COFINS answer Zerar, while MVA and the two reductions answer Perguntar and leave
// the decision to the user.
Checagem checarTaxa(CampoTaxa campo, const QString &texto)
{
    if (vazioOuZero(texto))
        return {};
    const auto v = numero(texto);
    if (!v)
        return {};
    // the warnings all name the IPI, as the shop's users know them
    auto zerar = [&](const char *mostrado) -> Checagem {
        // The limit itself passes: with "20", a rate of 20 gives no warning and 20.01 does. The
        // same literal feeds the comparison and the message, so the two cannot drift apart.
        if (*v <= qv::Decimal::parse(QString::fromLatin1(mostrado)).value())
            return {};
        return {Checagem::Zerar, QStringLiteral("Normalemente o IPI não ultrapassa aos %1%, favor confirme esse índice "
                                                "com seu Contador")
                                     .arg(QString::fromLatin1(mostrado))};
    };
    switch (campo) {
    case CampoTaxa::Ipi:
        return zerar("20");
    case CampoTaxa::Pis:
        return zerar("8");
    case CampoTaxa::Cofins:
        return zerar("2.1");
    case CampoTaxa::Mva:
        if (*v > qv::Decimal(80))
            return {Checagem::Perguntar,
                    QStringLiteral("A MVA normalmente não ultrapassa 80%, tem certeza que é esse o índice de MVA?")};
        return {};
    case CampoTaxa::Reducao:
    case CampoTaxa::ReducaoSt:
        if (*v > qv::Decimal(80))
            return {Checagem::Perguntar, QStringLiteral("A Reduçao normalmente não ultrapassa 80%, tem certeza que é "
                                                        "esse o índice de reduzação?")};
        return {};
    }
    return {};
}

// An empty result means accepted. Blank text is accepted too, so the NCM stays optional here.
QString checarNcm(const QString &texto)
{
    const QString t = texto.trimmed();
    return (!t.isEmpty() && t.size() != 8) ? QStringLiteral("O Código deve conter 8 dígitos") : QString();
}

// The flag changes only the wording of the message; the rule is the same for both callers. Blank
// is accepted here, whereas validarTribPadrao demands the seven characters.
QString checarCest(const QString &texto, bool painel)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() == 7)
        return {};
    return painel ? QStringLiteral("Código CEST deve conter 7 dígitos!")
                  : QStringLiteral("O Padrão de CEST deve conter 7 digitos. Caso não saiba, digite 1111111 para depois "
                                   "ajustar!");
}

QString arquivoTribPadrao()
{
    return qv::dataPath(QStringLiteral("ArqPadraoTrib.ini"));
}

namespace {

// The fourteen keys in the order they are written.
struct Chave
{
    const char *nome;
    QString TribPadrao::*campo;
};
constexpr Chave kChaves[] = {
    {"CST_ICMS", &TribPadrao::cstIcms},
    {"CST_IPI", &TribPadrao::cstIpi},
    {"INDICE_IPI", &TribPadrao::indiceIpi},
    {"CST_PIS", &TribPadrao::cstPis},
    {"INDICE_PIS", &TribPadrao::indicePis},
    {"CST_CONFINS", &TribPadrao::cstConfins},
    {"INDICE_CONFINS", &TribPadrao::indiceConfins},
    {"CFOP", &TribPadrao::cfop},
    {"NCM", &TribPadrao::ncm},
    {"RED_BASE_ICMS", &TribPadrao::redBaseIcms},
    {"MVA", &TribPadrao::mva},
    {"RED_BASE_ICMS_SUBST", &TribPadrao::redBaseIcmsSubst},
    {"ORIGEM_PROD", &TribPadrao::origemProd},
    {"CEST", &TribPadrao::cest},
};

} // namespace

TribPadrao LerTribPadrao(const QString &arquivo)
{
    const qv::IniFile ini(arquivo);
    TribPadrao t;
    for (const Chave &k : kChaves)
        t.*k.campo = ini.readString(kSecao, QString::fromLatin1(k.nome)).trimmed();
    // A blank origin becomes "0", the same value aplicarTribPadrao would store for it.
    if (t.origemProd.isEmpty())
        t.origemProd = QStringLiteral("0");
    return t;
}

// Returns the first refusal found, or an empty string when the defaults may be saved. The order is
// CEST, then the CST codes, then the rates.
QString validarTribPadrao(const TribPadrao &t)
{
    if (t.cest.trimmed().size() != 7)
        return QStringLiteral("O Padrão de CEST deve conter 7 digitos!");
    const std::pair<const QString *, const char *> csts[] = {
        {&t.cstIcms, "ICMS"}, {&t.cstIpi, "IPI"}, {&t.cstPis, "PIS"}, {&t.cstConfins, "CONFINS"}};
    for (const auto &[v, nome] : csts)
        if (v->trimmed().size() > 3)
            return QStringLiteral("O Padrão de CST do %1 de Saída é do máximo 3 digitos!").arg(QLatin1String(nome));
    const std::pair<const QString *, const char *> taxas[] = {{&t.indiceIpi, "do IPI"},
                                                              {&t.indicePis, "do PIS"},
                                                              {&t.indiceConfins, "do CONFINS"},
                                                              {&t.redBaseIcms, "de REDUÇÃO DO ICMS"},
                                                              {&t.mva, "do MVA"},
                                                              {&t.redBaseIcmsSubst, "de REDUÇÃO DO ICMS SUBSTSITUTO"}};
    // Blank rates are skipped, so a default may be left open. Text that does not parse is refused
    // here, since decimalOuNulo would later turn it silently into NULL. A rate of 99 passes and
    // 99.01 does not. The labels are read as UTF-8 because "REDUÇÃO" is not plain ASCII.
    for (const auto &[v, nome] : taxas) {
        if (v->trimmed().isEmpty())
            continue;
        const auto d = numero(*v);
        if (!d)
            return QStringLiteral("Valor inválido para o índice %1: \"%2\"").arg(QString::fromUtf8(nome), v->trimmed());
        if (*d > qv::Decimal(99))
            return QStringLiteral("O Valor máximo do índice %1 é 99%").arg(QString::fromUtf8(nome));
    }
    return {};
}

// Returns an empty string on success, otherwise the text to show. Validation comes before the file
// is touched, so refused defaults leave the saved ones as they were.
QString GravarTribPadrao(const TribPadrao &t, const QString &arquivo)
{
    if (const QString recusa = validarTribPadrao(t); !recusa.isEmpty())
        return recusa;
    qv::IniFile ini(arquivo);
    for (const Chave &k : kChaves) {
        ini.writeString(kSecao, QString::fromLatin1(k.nome), (t.*k.campo).trimmed());
        // Checked after each key, so the first failed write ends the loop and is reported with the
        // file's path.
        if (ini.lastWriteFailed())
            return QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo);
    }
    return {};
}

// Sets the fields of the dataset's current record and does not post them. The result tells whether
// the NCM was among them.
bool aplicarTribPadrao(qv::db::ClientDataset &p, const TribPadrao &t)
{
    p.setValue(QStringLiteral("CST_ICMS_PROD"), textoOuNulo(t.cstIcms));
    p.setValue(QStringLiteral("CST_IPI_PROD"), textoOuNulo(t.cstIpi));
    p.setValue(QStringLiteral("IPI_TRIB_SAIDA"), decimalOuNulo(t.indiceIpi));
    p.setValue(QStringLiteral("CST_PIS_PROD"), textoOuNulo(t.cstPis));
    p.setValue(QStringLiteral("PIS_PROD"), decimalOuNulo(t.indicePis));
    p.setValue(QStringLiteral("CST_CONFINS_PROD"), textoOuNulo(t.cstConfins));
    p.setValue(QStringLiteral("CONFINS_PROD"), decimalOuNulo(t.indiceConfins));
    const QString cfop = t.cfop.trimmed();
    bool cfopOk = false;
    const int cfopNum = cfop.toInt(&cfopOk);
    // A CFOP that is blank or not a whole number clears the field: "5102" becomes the integer
    // 5102, "5.102" becomes NULL.
    p.setValue(QStringLiteral("CFOP_PROD"), cfopOk ? QVariant(cfopNum) : QVariant());
    // Unlike the other defaults, a blank or "0" NCM leaves the product's own value in place
    // instead of clearing it.
    const bool ncm = !vazioOuZero(t.ncm);
    if (ncm)
        p.setValue(QStringLiteral("NCM_PROD"), t.ncm.trimmed());
    p.setValue(QStringLiteral("CEST"), textoOuNulo(t.cest));
    p.setValue(QStringLiteral("ORIGEM_PROD"), t.origemProd.trimmed() == QLatin1String("1") ? 1 : 0);
    p.setValue(QStringLiteral("REDUZ_BASE_ICMS"), decimalOuNulo(t.redBaseIcms));
    p.setValue(QStringLiteral("MVA_PROD"), decimalOuNulo(t.mva));
    p.setValue(QStringLiteral("REDUZ_BASE_ICMS_ST"), decimalOuNulo(t.redBaseIcmsSubst));
    return ncm;
}

// The table is opened and searched before the transaction starts, so a failed lookup writes
// nothing. A code of zero or less is answered with SemTabela, the same as a state without a usable
// table.
ResultadoCarga atualizarCargaTributaria(qv::db::Connection &c, const QString &uf, qint64 codigo, const QString &ncm)
{
    const QString arquivo = arquivoIbpt(uf);
    if (arquivo.isEmpty() || codigo <= 0)
        return ResultadoCarga::SemTabela;
    TabelaIbpt tabela;
    if (!tabela.abrir(arquivo))
        return ResultadoCarga::SemTabela;
    const auto linha = tabela.procurar(ncm);
    if (!linha)
        return ResultadoCarga::NaoEncontrado;
    // One UPDATE stores the NCM together with its state, municipal and federal rates, so the code
    // is not saved without the rates that belong to it. The federal rate is the national one of
    // the table row.
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr,
                        QStringLiteral("UPDATE PRODUTOS SET NCM_PROD = :NCM, TRIB_EST = :EST, TRIB_MUN = :MUN, "
                                       "TRIB_FED = :FED WHERE COD_PROD = :COD"),
                        {{QStringLiteral("NCM"), ncm.trimmed()},
                         {QStringLiteral("EST"), QVariant::fromValue(linha->estadual)},
                         {QStringLiteral("MUN"), QVariant::fromValue(linha->municipal)},
                         {QStringLiteral("FED"), QVariant::fromValue(linha->nacionalFederal)},
                         {QStringLiteral("COD"), codigo}});
    });
    return ResultadoCarga::Atualizado;
}

} // namespace qv::stock::tax
