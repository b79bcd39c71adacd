#include "qv/stock/control/contagemexclusiva.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/settings/registry.h"

#include <QHash>

namespace qv::stock::control {

namespace {

const QString kChave = QStringLiteral("SOFTWARE\\Control Panel\\QUORV");

const QString kLista = QStringLiteral(
    "SELECT P.COD_PROD, P.NOME_PROD, P.CODFOR_PROD, F.NOME_FOR, P.ESTOQ_PROD, P.PV_VISTA_PROD, P.PV_PRAZO_PROD, "
    "P.PV_VISTAAT_PROD, P.PV_PRAZOAT_PROD, P.CONT_EXC, P.DIFER_EXC, P.DATA_EXC, P.HORA_EXC, P.CONT_POR_EXC, "
    "C.NOME_CLA FROM PRODUTOS P LEFT JOIN FORNECEDOR F ON F.AUTCOD_FOR = P.CODFOR_PROD "
    "LEFT JOIN CLASSE C ON C.AUTCOD_CLA = P.CODCLASSE_PROD");

const QString kLimpar = QStringLiteral(
    "UPDATE PRODUTOS SET CONT_EXC = NULL, DIFER_EXC = NULL, DATA_EXC = NULL, HORA_EXC = NULL, CONT_POR_EXC = NULL ");

Decimal dec(const QVariant &v, int casas = 6)
{
    return v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble(), casas);
}

} // namespace

// ---- settings ----------------------------------------------------------------------------

ConfigContagem ConfigContagem::ler()
{
    auto k = qv::Registry::user(kChave);
    ConfigContagem c;
    if (!k.valueExists(QStringLiteral("Exc_Lim_Itens")))
        k.writeString(QStringLiteral("Exc_Lim_Itens"), c.limite);
    if (!k.valueExists(QStringLiteral("Exc_ModoEdicao")))
        k.writeInteger(QStringLiteral("Exc_ModoEdicao"), c.modoEdicao);
    if (!k.valueExists(QStringLiteral("Exc_RecalAtivo")))
        k.writeBool(QStringLiteral("Exc_RecalAtivo"), c.recalcular);
    c.limite = k.readString(QStringLiteral("Exc_Lim_Itens"), c.limite);
    c.modoEdicao = k.readInteger(QStringLiteral("Exc_ModoEdicao"), c.modoEdicao) == 0 ? 0 : 1;
    c.recalcular = k.readBool(QStringLiteral("Exc_RecalAtivo"), c.recalcular);
    return c;
}

void ConfigContagem::gravar() const
{
    auto k = qv::Registry::user(kChave);
    k.writeString(QStringLiteral("Exc_Lim_Itens"), limite);
    k.writeInteger(QStringLiteral("Exc_ModoEdicao"), modoEdicao);
    k.writeBool(QStringLiteral("Exc_RecalAtivo"), recalcular);
}

int ConfigContagem::linhasPorPacote() const
{
    bool ok = false;
    const int n = limite.trimmed().toInt(&ok);
    return ok && n > 0 ? n : -1;
}

// ---- columns -----------------------------------------------------------------------------

ContagemExclusiva::ContagemExclusiva(qv::db::Connection &conexao) : m_con(conexao)
{
    m_lista.addCalculatedField(QStringLiteral("DIF_FINAN"), qv::db::FieldType::Decimal, 0, 2);
    m_lista.hooks.onCalcFields = [](qv::db::ClientDataset &ds) {
        const QVariant dif = ds.value(QStringLiteral("DIFER_EXC"));
        if (dif.isNull() || dif.toDouble() == 0) {
            ds.setValue(QStringLiteral("DIF_FINAN"), QVariant());
            return;
        }
        const Decimal v = (dec(dif) * dec(ds.value(QStringLiteral("PV_PRAZO_PROD")), 4)).roundedHalfEven(2);
        ds.setValue(QStringLiteral("DIF_FINAN"), QVariant::fromValue(v));
    };
    m_lista.setUpdateTable(QStringLiteral("PRODUTOS"));
    m_lista.setKeyFields({QStringLiteral("COD_PROD")});
}

namespace {

// The counted products are found by an index on the count: applying and the list of
// counted products then read only them, not the whole catalogue. Creating it is an
// optimisation; when another workstation holds the table it is tried again next time.
void garantirIndiceContagem(qv::db::Connection &c)
{
    try {
        {
            qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
            if (qv::db::selectRow(tr, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                                     "'PRODUTOS_CONT_EXC'")))
                return;
        }
        c.exec(QStringLiteral("CREATE INDEX PRODUTOS_CONT_EXC ON PRODUTOS (CONT_EXC)"));
    } catch (const std::exception &) {
    }
}

} // namespace

bool ContagemExclusiva::garantirColunas(qv::db::Connection &c, QWidget *pai)
{
    bool adicionadas = false;
    try {
        bool existem = false;
        {
            qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
            existem = qv::db::selectRow(tr, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                                           "'PRODUTOS' AND RDB$FIELD_NAME = 'CONT_EXC'"))
                          .has_value();
        }
        if (!existem) {
            c.exec(QStringLiteral("ALTER TABLE PRODUTOS ADD CONT_EXC DOUBLE PRECISION, ADD DIFER_EXC DOUBLE PRECISION, "
                                  "ADD DATA_EXC DATE, ADD HORA_EXC TIME, ADD CONT_POR_EXC VARCHAR(30)"));
            adicionadas = true;
        }
    } catch (const std::exception &e) {
        qv::Messages::error(msgcontagem::FalhaCampos + QString::fromUtf8(e.what()), pai);
        return false;
    }
    garantirIndiceContagem(c);
    return adicionadas;
}

// ---- list --------------------------------------------------------------------------------

bool ContagemExclusiva::listar(const FiltroContagem &f, QWidget *pai)
{
    QStringList cond;
    QVariantMap p;
    const QString texto = f.texto.trimmed().toUpper();
    if (f.contados) {
        cond << QStringLiteral("P.CONT_EXC >= 0");
    } else {
        if (!f.todos && !texto.isEmpty()) {
            if (f.campo == CampoBusca::Codigo && f.opcao == OpcaoLista::Todos) {
                bool ok = false;
                const qint64 cod = texto.toLongLong(&ok);
                if (!ok) {
                    qv::Messages::warning(msgcontagem::CodigoInvalido, pai);
                    return false;
                }
                cond << QStringLiteral("P.COD_PROD = :T");
                p[QStringLiteral("T")] = cod;
            } else {
                static const char *colunas[] = {"P.NOME_PROD", "CAST(P.COD_PROD AS VARCHAR(12))", "F.NOME_FOR",
                                                "C.NOME_CLA"};
                cond << QString::fromLatin1(colunas[int(f.campo)]) + QStringLiteral(" STARTING WITH :T");
                p[QStringLiteral("T")] = texto;
            }
        }
        if (f.opcao == OpcaoLista::Sobra)
            cond << QStringLiteral("P.DIFER_EXC > 0");
        else if (f.opcao == OpcaoLista::Falta)
            cond << QStringLiteral("P.DIFER_EXC < 0");
        if (f.somenteComEstoque && !f.todos)
            cond << QStringLiteral("P.ESTOQ_PROD > 0");
    }
    QString sql = kLista;
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + m_ordem;
    m_lista.close();
    m_lista.setCommandText(sql);
    m_lista.setParams(p);
    m_lista.setPacketRecords(m_pacote);
    m_lista.open(m_con);
    m_filtro = f;
    m_filtro.texto = texto;
    return true;
}

void ContagemExclusiva::ordenarPor(const QString &campo)
{
    static const QHash<QString, QString> colunas = {
        {QStringLiteral("COD_PROD"), QStringLiteral("P.COD_PROD")},
        {QStringLiteral("NOME_PROD"), QStringLiteral("P.NOME_PROD, P.COD_PROD")},
        {QStringLiteral("NOME_FOR"), QStringLiteral("F.NOME_FOR, P.NOME_PROD")},
        {QStringLiteral("ESTOQ_PROD"), QStringLiteral("P.ESTOQ_PROD, P.NOME_PROD")},
        {QStringLiteral("CONT_EXC"), QStringLiteral("P.CONT_EXC, P.NOME_PROD")},
        {QStringLiteral("DIFER_EXC"), QStringLiteral("P.DIFER_EXC, P.NOME_PROD")},
        {QStringLiteral("DIF_FINAN"), QStringLiteral("P.DIFER_EXC * P.PV_PRAZO_PROD, P.NOME_PROD")},
        {QStringLiteral("DATA_EXC"), QStringLiteral("P.DATA_EXC, P.HORA_EXC, P.NOME_PROD")},
        {QStringLiteral("HORA_EXC"), QStringLiteral("P.HORA_EXC, P.NOME_PROD")},
        {QStringLiteral("CONT_POR_EXC"), QStringLiteral("P.CONT_POR_EXC, P.NOME_PROD")},
        {QStringLiteral("PV_PRAZO_PROD"), QStringLiteral("P.PV_PRAZO_PROD, P.NOME_PROD")},
        {QStringLiteral("PV_VISTA_PROD"), QStringLiteral("P.PV_VISTA_PROD, P.NOME_PROD")},
    };
    m_ordem = colunas.value(campo.toUpper(), QStringLiteral("P.NOME_PROD, P.COD_PROD"));
}

bool ContagemExclusiva::registrar(qint64 codigo, const QString &contagem, const QString &operador, int linha,
                                  QWidget *pai, const QDateTime &agora)
{
    const QString t = contagem.trimmed();
    std::optional<Decimal> q;
    if (!t.isEmpty()) {
        q = Decimal::parse(t);
        if (!q) {
            qv::Messages::warning(msgcontagem::ContagemInvalida, pai);
            return false;
        }
    }
    qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
        if (!q) {
            qv::db::execute(tr, kLimpar + QStringLiteral("WHERE COD_PROD = :C"), {{QStringLiteral("C"), codigo}});
            return;
        }
        // the difference against the stock stored now, not the one the row showed
        qv::db::execute(tr,
                        QStringLiteral("UPDATE PRODUTOS SET CONT_EXC = :Q, DIFER_EXC = :Q - COALESCE(ESTOQ_PROD, 0), "
                                       "DATA_EXC = :D, HORA_EXC = :H, CONT_POR_EXC = :OP WHERE COD_PROD = :C"),
                        {{QStringLiteral("Q"), q->toDouble()},
                         {QStringLiteral("D"), agora.date()},
                         {QStringLiteral("H"), QTime(agora.time().hour(), agora.time().minute(), agora.time().second())},
                         {QStringLiteral("OP"), operador.left(30)},
                         {QStringLiteral("C"), codigo}});
    });
    atualizar(pai);
    if (linha > m_lista.recordCount()) {
        qv::Messages::warning(msgcontagem::ForaDoLimite, pai);
    } else if (linha > 0) {
        m_lista.setRecNo(linha);
    }
    return true;
}

Totais ContagemExclusiva::calcular() const
{
    Totais t;
    const int iDif = m_lista.fieldIndex(QStringLiteral("DIFER_EXC"));
    const int iFin = m_lista.fieldIndex(QStringLiteral("DIF_FINAN"));
    if (iDif < 0)
        return t;
    for (int r = 0; r < m_lista.recordCount(); ++r) {
        const Decimal d = dec(m_lista.valueAt(r, iDif));
        const QVariant fv = m_lista.valueAt(r, iFin);
        const Decimal f = fv.isNull() ? Decimal() : fv.value<Decimal>();
        if (d > Decimal()) {
            t.sobraQt += d;
            t.sobraValor += f;
        } else if (d < Decimal()) {
            t.faltaQt += d;
            t.faltaValor += f;
        }
    }
    return t;
}

bool ContagemExclusiva::temGrade(qv::db::Transaction &tr, qint64 codigo)
{
    return qv::db::selectRow(tr, QStringLiteral("SELECT FIRST 1 1 FROM GRADE WHERE CODPROD_GD = :C"),
                             {{QStringLiteral("C"), codigo}})
        .has_value();
}

int ContagemExclusiva::aplicar(Alcance alcance, qint64 codigo, const QDate &data, QWidget *pai)
{
    if (m_filtro.opcao != OpcaoLista::Todos) {
        qv::Messages::error(msgcontagem::SomenteListarTodos, pai);
        return -1;
    }
    QString alvo = QStringLiteral("CONT_EXC >= 0");
    QVariantMap p;
    if (alcance == Alcance::Produto) {
        alvo += QStringLiteral(" AND COD_PROD = :C");
        p[QStringLiteral("C")] = codigo;
    } else if (alcance == Alcance::Data) {
        alvo += QStringLiteral(" AND DATA_EXC = :D");
        p[QStringLiteral("D")] = data;
    }
    const QString semGrade =
        QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM GRADE G WHERE G.CODPROD_GD = PRODUTOS.COD_PROD)");
    int ajustados = 0, comGrade = 0;
    try {
        const bool recusado = qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            if (alcance == Alcance::Produto && temGrade(tr, codigo))
                return true;
            comGrade = qv::db::selectValue(tr,
                                           QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ") + alvo
                                               + QStringLiteral(" AND EXISTS (SELECT 1 FROM GRADE G WHERE "
                                                                "G.CODPROD_GD = PRODUTOS.COD_PROD)"),
                                           p)
                           .toInt();
            // the stock moves by the difference found when counting, and the count is
            // cleared in the same pass: one new version of each row
            ajustados = int(qv::db::execute(tr,
                                            QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + "
                                                           "COALESCE(DIFER_EXC, 0), CONT_EXC = NULL, DIFER_EXC = NULL, "
                                                           "DATA_EXC = NULL, HORA_EXC = NULL, CONT_POR_EXC = NULL WHERE ")
                                                + alvo + semGrade
                                                // rows locked by key, the order of every writer
                                                + QStringLiteral(" ORDER BY COD_PROD"),
                                            p));
            return false;
        });
        if (recusado) {
            qv::Messages::warning(msgcontagem::Grade, pai);
            return -1;
        }
    } catch (const std::exception &e) {
        qv::Messages::error(msgcontagem::FalhaAjuste + QString::fromUtf8(e.what()), pai);
        try { atualizar(pai); } catch (...) {}
        return -1;
    }
    try { atualizar(pai); } catch (...) {}
    if (ajustados == 0) {
        qv::Messages::error(msgcontagem::NenhumAjustado + (comGrade ? msgcontagem::GradesIgnoradas.arg(comGrade) : QString()), pai);
    } else {
        qv::Messages::info(msgcontagem::AjusteFeito.arg(ajustados)
                               + (comGrade ? msgcontagem::GradesIgnoradas.arg(comGrade) : QString()),
                           pai);
    }
    return ajustados;
}

bool ContagemExclusiva::zerarNegativo(qint64 codigo, QWidget *pai)
{
    bool ok = false;
    try {
        enum { Feito, NaoNegativo, Grade, Lista } r = Feito;
        qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
            const QVariant e = qv::db::selectValue(tr, QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = :C"),
                                                   {{QStringLiteral("C"), codigo}});
            if (e.isNull() || e.toDouble() >= 0) {
                r = NaoNegativo;
                return;
            }
            if (m_filtro.opcao != OpcaoLista::Todos) {
                r = Lista;
                return;
            }
            if (temGrade(tr, codigo)) {
                r = Grade;
                return;
            }
            qv::db::execute(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = 0, CONT_EXC = NULL, DIFER_EXC = NULL, "
                                               "DATA_EXC = NULL, HORA_EXC = NULL, CONT_POR_EXC = NULL "
                                               "WHERE COD_PROD = :C AND ESTOQ_PROD < 0"),
                            {{QStringLiteral("C"), codigo}});
            r = Feito;
        });
        switch (r) {
        case NaoNegativo: qv::Messages::error(msgcontagem::NaoNegativo, pai); return false;
        case Lista: qv::Messages::error(msgcontagem::SomenteListarTodos, pai); return false;
        case Grade: qv::Messages::warning(msgcontagem::Grade, pai); return false;
        case Feito: ok = true; break;
        }
    } catch (const std::exception &e) {
        qv::Messages::error(QString::fromUtf8(e.what()), pai);
        return false;
    }
    try { atualizar(pai); } catch (...) {}
    return ok;
}

QString textoQuantidade(const Decimal &q)
{
    return q.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString textoReais(const Decimal &v) { return qv::formatMoney(v); }

} // namespace qv::stock::control
