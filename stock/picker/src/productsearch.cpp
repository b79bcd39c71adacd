#include "qv/stock/picker/productsearch.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"
#include "qv/search/indicenomes.h"
#include "qv/search/pesquisa.h"

#include <algorithm>

namespace qv::stock::picker {

namespace {

const QString kColunas = QStringLiteral(
    "P.COD_PROD, P.NOME_PROD, P.CODFOR_PROD, P.FOTO_PROD, F.NOME_FOR, P.ESTOQ_PROD, P.PV_VISTA_PROD, "
    "P.PV_PRAZO_PROD, P.PROMOCAO, P.CUST_PROD, P.USA_GRADE, P.PV_VISTAAT_PROD, P.PV_PRAZOAT_PROD, "
    "P.PROMOCAOAT, P.REF_PROD, F.NOME_FAN");
const QString kDe = QStringLiteral(" FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD");

QString sqlProdutos(const QString &resto) { return QStringLiteral("SELECT ") + kColunas + kDe + resto; }

const qv::search::IndiceNomes::Definicao &definicaoNomes()
{
    static const qv::search::IndiceNomes::Definicao d{QStringLiteral("PRODUTOS"), QStringLiteral("COD_PROD"),
                                                       QStringLiteral("NOME_PROD"), QString()};
    return d;
}

QString sqlPorChaves()
{
    QStringList ps;
    for (int k = 0; k < qv::search::kChavesPorComando; ++k)
        ps << QStringLiteral(":K%1").arg(k);
    return sqlProdutos(QStringLiteral(" WHERE P.COD_PROD IN (") + ps.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// The rows of `chaves` in statements of kChavesPorComando keys each, read as the list
// scrolls. A common text finds hundreds of thousands of keys, so the parameter maps are
// built with their names made once and inserted in the map's own order.
int abrirPorChaves(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const std::vector<qint64> &chaves)
{
    constexpr int n = qv::search::kChavesPorComando;
    static const QString sql = sqlPorChaves();
    QList<qv::db::DatasetCommand> comandos;
    comandos.reserve(qsizetype(chaves.size() / n + 1));
    for (size_t i = 0; i < chaves.size() || comandos.isEmpty(); i += n) {
        QVariantMap p;
        for (const qv::search::NomeDeChave &nome : qv::search::nomesDasChaves()) {
            const size_t at = i + size_t(nome.posicao);
            p.insert(p.cend(), nome.texto, at < chaves.size() ? QVariant(chaves[at]) : QVariant());
        }
        comandos.append({sql, std::move(p)});
    }
    resultado.close();
    resultado.setPacketRecords(n);
    resultado.setCommandText(sql);
    resultado.setParams(comandos.first().params);
    comandos.removeFirst();
    resultado.setFollowingCommands(comandos);
    resultado.open(conexao);
    return int(chaves.size());
}

} // namespace

QString textoPesquisa(const QString &digitado)
{
    return qv::ui::maiusculas(digitado.trimmed()).left(kTamPesquisa);
}

const QStringList &colunasResultado()
{
    static const QStringList c{QStringLiteral("COD_PROD"),        QStringLiteral("NOME_PROD"),
                               QStringLiteral("CODFOR_PROD"),     QStringLiteral("FOTO_PROD"),
                               QStringLiteral("NOME_FOR"),        QStringLiteral("ESTOQ_PROD"),
                               QStringLiteral("PV_VISTA_PROD"),   QStringLiteral("PV_PRAZO_PROD"),
                               QStringLiteral("PROMOCAO"),        QStringLiteral("CUST_PROD"),
                               QStringLiteral("USA_GRADE"),       QStringLiteral("PV_VISTAAT_PROD"),
                               QStringLiteral("PV_PRAZOAT_PROD"), QStringLiteral("PROMOCAOAT"),
                               QStringLiteral("REF_PROD"),        QStringLiteral("NOME_FAN")};
    return c;
}

void abrirProcedimento(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, Procedimento p,
                       const QString &texto, int pacote)
{
    resultado.close();
    const QString t = textoPesquisa(texto);
    if (t.isEmpty())
        return;
    static const char *const nomes[] = {"CONSPROD_NOME", "CONSPROD_REF", "CONSPROD_FOR", "CONSPROD_CLAS",
                                        "CONSPROD_SUBCLAS"};
    const QString sql = QStringLiteral("SELECT * FROM %1 (:PESQUISA)").arg(QLatin1String(nomes[int(p)]));
    resultado.setPacketRecords(pacote);
    resultado.open(conexao, sql, {{QStringLiteral("PESQUISA"), t}});
}

void abrirTodos(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, int primeiroPacote)
{
    resultado.close();
    // The name index gives the rows in order from the first one, so the first screen is
    // there at once; reading all 200,000 rows before showing any took 1.5 to 2 s.
    resultado.setPacketRecords(primeiroPacote);
    resultado.open(conexao, sqlProdutos(QStringLiteral(" ORDER BY P.NOME_PROD")));
    if (primeiroPacote > 0)
        resultado.setPacketRecords(kPacoteTodosResto);
}

int abrirQualquerParte(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const QString &texto)
{
    resultado.close();
    const QString t = texto.trimmed();
    if (t.size() < kMinQualquerParte)
        return 0;
    const auto achados = qv::search::IndiceNomes::de(conexao, definicaoNomes()).procurar(conexao, t);
    return abrirPorChaves(resultado, conexao, achados.chaves);
}

void prepararQualquerParte(const qv::db::ConnectionParams &params)
{
    qv::db::Connection propria(params);
    qv::search::IndiceNomes::de(propria, definicaoNomes()).atualizar(propria);
}

bool abrirCodigo(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const QString &texto)
{
    resultado.close();
    bool ok = false;
    const qlonglong codigo = texto.trimmed().toLongLong(&ok);
    // a text that is no whole code within the column's range finds nothing
    const QVariant valor = ok && codigo >= INT32_MIN && codigo <= INT32_MAX ? QVariant(codigo) : QVariant();
    resultado.setPacketRecords(-1);
    resultado.open(conexao, sqlProdutos(QStringLiteral(" WHERE P.COD_PROD = :COD")), {{QStringLiteral("COD"), valor}});
    return !resultado.isEmpty();
}

bool abrirCodigoBarras(qv::db::ClientDataset &resultado, qv::db::Connection &conexao, const QString &texto)
{
    resultado.close();
    resultado.setPacketRecords(-1);
    // a text longer than the column simply matches nothing; no ordering here (the list sorts
    // by name), which would walk the name index instead of the barcode's
    resultado.open(conexao,
                   sqlProdutos(QStringLiteral(" WHERE P.CODBARRA_PROD = CAST(:BARRAS AS VARCHAR(100))")),
                   {{QStringLiteral("BARRAS"), textoPesquisa(texto)}});
    return !resultado.isEmpty();
}

QStringList itensClasse(qv::db::Connection &conexao, bool subclasse)
{
    qv::db::Transaction tr(conexao, qv::db::TransactionMode::ReadOnly);
    const auto linhas = qv::db::selectRows(
        tr, subclasse ? QStringLiteral("SELECT COD_SUBCLA AS COD, NOME_SUB AS NOME FROM SUBCLASSE ORDER BY NOME_SUB")
                      : QStringLiteral("SELECT AUTCOD_CLA AS COD, NOME_CLA AS NOME FROM CLASSE ORDER BY NOME_CLA"));
    QStringList itens;
    for (const auto &l : linhas)
        itens << l.value(QStringLiteral("COD")).toString().trimmed() + QLatin1Char('-') +
                     l.value(QStringLiteral("NOME")).toString();
    return itens;
}

QString codigoDoItem(const QString &item)
{
    const int i = item.indexOf(QLatin1Char('-'));
    return (i < 0 ? item : item.left(i)).trimmed();
}

QString clausulaJanelaCodigos()
{
    return QStringLiteral(" WHERE COD_PROD BETWEEN :DE AND :ATE ORDER BY COD_PROD");
}

QVariantMap parametrosJanelaCodigos(qint64 codigo)
{
    return {{QStringLiteral("DE"), codigo}, {QStringLiteral("ATE"), codigo + 100}};
}

} // namespace qv::stock::picker
