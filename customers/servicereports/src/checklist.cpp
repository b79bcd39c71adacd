#include "qv/customers/servicereports/checklist.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"

#include <QHash>
#include <algorithm>

namespace qv::customers::servicereports {

QStringList tiposChecklist(qv::db::Connection &c)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QStringList l;
    for (const QVariantMap &r : qv::db::selectRows(
             tr, QStringLiteral("SELECT ITENSPARA FROM CHECK_LIST_DET WHERE ITENSPARA IS NOT NULL GROUP BY ITENSPARA")))
        l << r.value(QStringLiteral("ITENSPARA")).toString();
    std::sort(l.begin(), l.end(), [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return l;
}

QList<ItemCadastro> itensDoTipo(qv::db::Connection &c, const QString &tipo)
{
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QList<ItemCadastro> l;
    for (const QVariantMap &r : qv::db::selectRows(
             tr,
             QStringLiteral("SELECT AUTOCOD, NOME_ITEM FROM CHECK_LIST_DET WHERE ITENSPARA = :T ORDER BY NOME_ITEM, AUTOCOD"),
             {{QStringLiteral("T"), tipo}}))
        l.append({r.value(QStringLiteral("AUTOCOD")).toInt(), r.value(QStringLiteral("NOME_ITEM")).toString()});
    return l;
}

void criarTipo(qv::db::Connection &c, const QString &tipo)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("INSERT INTO CHECK_LIST_DET (ITENSPARA) VALUES (:T)"),
                        {{QStringLiteral("T"), tipo.left(30)}});
    });
}

void incluirItem(qv::db::Connection &c, const QString &tipo, const QString &nome)
{
    const QString n = nome.trimmed().left(50);
    if (n.isEmpty())
        return;
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        const QVariant vazio = qv::db::selectValue(
            tr,
            QStringLiteral("SELECT FIRST 1 AUTOCOD FROM CHECK_LIST_DET WHERE ITENSPARA = :T "
                           "AND COALESCE(NOME_ITEM, '') = '' ORDER BY AUTOCOD"),
            {{QStringLiteral("T"), tipo}});
        if (!vazio.isNull())
            qv::db::execute(tr, QStringLiteral("UPDATE CHECK_LIST_DET SET NOME_ITEM = :N WHERE AUTOCOD = :K"),
                            {{QStringLiteral("N"), n}, {QStringLiteral("K"), vazio}});
        else
            qv::db::execute(tr, QStringLiteral("INSERT INTO CHECK_LIST_DET (ITENSPARA, NOME_ITEM) VALUES (:T, :N)"),
                            {{QStringLiteral("T"), tipo}, {QStringLiteral("N"), n}});
    });
}

void excluirItem(qv::db::Connection &c, int cod)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM CHECK_LIST_DET WHERE AUTOCOD = :K"), {{QStringLiteral("K"), cod}});
    });
}

void excluirTipo(qv::db::Connection &c, const QString &tipo)
{
    qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("DELETE FROM CHECK_LIST_DET WHERE ITENSPARA = :T"),
                        {{QStringLiteral("T"), tipo}});
    });
}

QList<ItemOrdem> carregarLista(qv::db::Connection &c, const QString &tipo, int ordem, int cliente)
{
    QList<ItemOrdem> l;
    if (tipo.isEmpty())
        return l;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    QHash<int, int> pos;
    for (const QVariantMap &r : qv::db::selectRows(
             tr,
             QStringLiteral("SELECT AUTOCOD, NOME_ITEM FROM CHECK_LIST_DET WHERE ITENSPARA = :T ORDER BY NOME_ITEM, AUTOCOD"),
             {{QStringLiteral("T"), tipo}})) {
        ItemOrdem x;
        x.cod = r.value(QStringLiteral("AUTOCOD")).toInt();
        x.nome = r.value(QStringLiteral("NOME_ITEM")).toString();
        pos.insert(x.cod, int(l.size()));
        l.append(x);
    }
    const auto salvos = qv::db::selectRows(
        tr,
        QStringLiteral("SELECT O.COD_ITEM, O.USAR_ITEM, O.VALOR_ITEM, O.OBS_ITEM, D.ITENSPARA FROM ORDEM_CHECKLIST O "
                       "LEFT JOIN CHECK_LIST_DET D ON D.AUTOCOD = O.COD_ITEM "
                       "WHERE O.COD_ORDEM_ITEM = :O AND O.COD_CLIENTE_ITEM = :C ORDER BY O.AUTOCOD"),
        {{QStringLiteral("O"), ordem}, {QStringLiteral("C"), cliente}});
    // a saved list of another type leaves the working rows as they are
    if (salvos.isEmpty() || salvos.first().value(QStringLiteral("ITENSPARA")).toString() != tipo)
        return l;
    for (const QVariantMap &s : salvos) {
        const auto it = pos.constFind(s.value(QStringLiteral("COD_ITEM")).toInt());
        if (it == pos.constEnd())
            continue;
        ItemOrdem &x = l[*it];
        x.usar = s.value(QStringLiteral("USAR_ITEM")).toInt() == 1;
        x.valor = s.value(QStringLiteral("VALOR_ITEM")).toString();
        x.obs = s.value(QStringLiteral("OBS_ITEM")).toString();
    }
    return l;
}

QString recusaSalvar(const QList<ItemOrdem> &itens)
{
    for (const ItemOrdem &x : itens)
        if (x.usar && x.valor.trimmed().isEmpty())
            return QStringLiteral("O Item: ") + x.nome +
                   QStringLiteral(" está ativo mais não foi informado uma POSIÇÃO!\r\rVocê precisa informar a Posição "
                                  "deste item antes de gravar.");
    return {};
}

QString salvarLista(qv::db::Connection &c, int ordem, int cliente, const QString &tipo, const QList<ItemOrdem> &itens)
{
    QString etapa;
    try {
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            const QVariantMap chave{{QStringLiteral("O"), ordem}, {QStringLiteral("C"), cliente}};
            etapa = kFalhaExclusaoLista;
            qv::db::execute(tr,
                            QStringLiteral("DELETE FROM ORDEM_CHECKLIST WHERE COD_ORDEM_ITEM = :O AND COD_CLIENTE_ITEM = :C"),
                            chave);
            etapa = kFalhaItem;
            for (const ItemOrdem &x : itens) {
                if (!x.usar)
                    continue;
                qv::db::execute(tr,
                                QStringLiteral("EXECUTE PROCEDURE ORDEM_CHECKLIST_INS (NULL, :O, :C, :I, NULL, 1, :V, NULL, :B)"),
                                {{QStringLiteral("O"), ordem}, {QStringLiteral("C"), cliente},
                                 {QStringLiteral("I"), x.cod}, {QStringLiteral("V"), x.valor},
                                 {QStringLiteral("B"), x.obs}});
            }
            etapa = kFalhaTipoOrdem;
            qv::db::execute(tr,
                            QStringLiteral("UPDATE ORDEM_SERV SET CHECKLIST_NOME = :CHECKLIST_NOME "
                                           "WHERE AUTOCOD = :O AND CODCLI_ORD = :C"),
                            {{QStringLiteral("CHECKLIST_NOME"), tipo}, {QStringLiteral("O"), ordem},
                             {QStringLiteral("C"), cliente}});
        });
    } catch (const qv::db::DbError &e) {
        return etapa + QStringLiteral("\r\r") + e.message();
    }
    return {};
}

} // namespace qv::customers::servicereports
