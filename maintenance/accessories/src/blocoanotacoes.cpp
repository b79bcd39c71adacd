#include "qv/maintenance/accessories/blocoanotacoes.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/richtext.h"

#include <QTextCursor>
#include <QTextDocument>

namespace qv::maintenance::accessories {

namespace {

const QString kColunas = QStringLiteral(
    "SELECT A.COD_ANOT, A.USU_ANOT, A.COMPART_ANOT, A.USUCOMPART_ANOT, A.TITULO_ANOT, A.CONTEUDO_ANOT, A.LIDO_ANOT, "
    "O.USUARIO FROM ANOTAR A LEFT JOIN OPERADOR O ON O.CODIGO = A.USU_ANOT ");

} // namespace

ComandoNotas listaInicial(const OperadorNotas &op)
{
    return {kColunas + QStringLiteral("WHERE A.USU_ANOT = :OP OR A.COMPART_ANOT = 1 ORDER BY A.TITULO_ANOT"),
            {{QStringLiteral("OP"), op.codigo}}};
}

ComandoNotas listaNaoLidas(const OperadorNotas &op)
{
    return {kColunas + QStringLiteral("WHERE A.COMPART_ANOT = 1 AND A.LIDO_ANOT = 1 AND "
                                      "A.USUCOMPART_ANOT IS DISTINCT FROM :OP ORDER BY A.TITULO_ANOT"),
            {{QStringLiteral("OP"), op.codigo}}};
}

ComandoNotas listaPorTitulo(const OperadorNotas &op, const QString &texto, BuscaTitulo como)
{
    const QString t = qv::ui::maiusculas(texto.trimmed());
    const QString condicao = como == BuscaTitulo::Iniciais ? QStringLiteral("A.TITULO_ANOT STARTING WITH :T")
                                                           : QStringLiteral("A.TITULO_ANOT CONTAINING :T");
    return {kColunas + QStringLiteral("WHERE (A.USU_ANOT = :OP OR A.COMPART_ANOT = 1) AND ") + condicao
                + QStringLiteral(" ORDER BY A.TITULO_ANOT"),
            {{QStringLiteral("OP"), op.codigo}, {QStringLiteral("T"), t}}};
}

bool naoLidaPara(const OperadorNotas &op, bool compartilhada, int usuCompart, int lido)
{
    return compartilhada && lido == 1 && usuCompart != op.codigo;
}

QString linhaLeitura(const QString &nome, const QDateTime &quando)
{
    return QStringLiteral("[ %1 leu em %2 as %3 ]")
        .arg(nome, quando.toString(QStringLiteral("dd/MM/yy")), quando.toString(QStringLiteral("HH:mm:ss")));
}

std::optional<QString> marcarLida(qv::db::Connection &c, qint64 cod, const OperadorNotas &op, const QDateTime &quando)
{
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) -> std::optional<QString> {
        const auto linha = qv::db::selectRow(
            tr,
            QStringLiteral("SELECT CONTEUDO_ANOT, COMPART_ANOT, USUCOMPART_ANOT, LIDO_ANOT FROM ANOTAR WHERE COD_ANOT = :C"),
            {{QStringLiteral("C"), cod}});
        if (!linha
            || !naoLidaPara(op, linha->value(QStringLiteral("COMPART_ANOT")).toInt() == 1,
                            linha->value(QStringLiteral("USUCOMPART_ANOT")).toInt(),
                            linha->value(QStringLiteral("LIDO_ANOT")).toInt()))
            return std::nullopt;
        QTextDocument doc;
        qv::richtext::carregar(doc, linha->value(QStringLiteral("CONTEUDO_ANOT")).toString());
        QTextCursor cur(&doc);
        cur.movePosition(QTextCursor::End);
        cur.insertBlock();
        cur.insertText(QStringLiteral(" "));
        cur.insertBlock();
        cur.insertText(linhaLeitura(op.nome, quando));
        const QString texto = qv::richtext::paraArmazenar(doc);
        // only the first reader finds it unread: a second one waits, then updates nothing
        const qint64 n = qv::db::execute(tr,
                                         QStringLiteral("UPDATE ANOTAR SET LIDO_ANOT = 0, CONTEUDO_ANOT = :T "
                                                        "WHERE COD_ANOT = :C AND LIDO_ANOT = 1"),
                                         {{QStringLiteral("T"), texto}, {QStringLiteral("C"), cod}});
        if (n == 0)
            return std::nullopt;
        return texto;
    });
}

QString linhaDataAtual(const QDateTime &quando)
{
    return QStringLiteral("================================") + qv::ptBR().toString(quando.date(), QStringLiteral("ddd,dd/MMM/yy"))
           + QStringLiteral(" | ") + quando.toString(QStringLiteral("HH:mm"));
}

QString motivoSemExclusao(const OperadorNotas &op, bool compartilhada, int usuCompart)
{
    if (op.nivel >= 3 && compartilhada && usuCompart != op.codigo)
        return kNaoPodeExcluir;
    return {};
}

} // namespace qv::maintenance::accessories
