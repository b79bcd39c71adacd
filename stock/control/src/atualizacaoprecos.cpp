#include "qv/stock/control/atualizacaoprecos.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/messages.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace qv::stock::control {

namespace {
Decimal dec4(const QVariant &v) { return v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble(), 4); }
} // namespace

QList<ItemLista> AtualizacaoPrecos::itens(qv::db::Connection &c, PesquisarPor por)
{
    QList<ItemLista> r;
    if (por == PesquisarPor::Nenhum || por == PesquisarPor::Produto)
        return r;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    if (por == PesquisarPor::Fornecedor) {
        r.append({QStringLiteral("TODOS"), QVariant()});
        qv::db::Query q(tr, QStringLiteral("SELECT AUTCOD_FOR, NOME_FOR FROM FORNECEDOR ORDER BY NOME_FOR"));
        while (q.next())
            r.append({q.value(1).toString().trimmed() + QStringLiteral(" - 0") + q.value(0).toString(), q.value(0)});
    } else if (por == PesquisarPor::Classe) {
        qv::db::Query q(tr, QStringLiteral("SELECT AUTCOD_CLA, NOME_CLA FROM CLASSE ORDER BY NOME_CLA"));
        while (q.next())
            r.append({q.value(1).toString().trimmed(), q.value(0)});
    } else {
        qv::db::Query q(tr, QStringLiteral("SELECT COD_SUBCLA, NOME_SUB FROM SUBCLASSE ORDER BY NOME_SUB"));
        while (q.next()) {
            const QString cod = q.value(0).toString();
            r.append({q.value(1).toString().trimmed() + QStringLiteral(" - ") + cod, cod});
        }
    }
    return r;
}

bool AtualizacaoPrecos::selecionar(qv::db::Connection &c, qv::db::ClientDataset &sel, const FiltroPrecos &f,
                                   QWidget *pai)
{
    if (f.por == PesquisarPor::Nenhum) {
        qv::Messages::warning(msgpreco::EscolhaPesquisarPor, pai);
        return false;
    }
    QStringList cond;
    QVariantMap p;
    switch (f.por) {
    case PesquisarPor::Fornecedor:
    case PesquisarPor::Classe:
    case PesquisarPor::Subclasse:
        if (!f.itemEscolhido) {
            qv::Messages::warning(msgpreco::InformeTipo, pai);
            return false;
        }
        if (f.por == PesquisarPor::Fornecedor && !f.codigo.isNull()) {
            cond << QStringLiteral("P.CODFOR_PROD = :COD");
        } else if (f.por == PesquisarPor::Classe) {
            // every class of the chosen name
            cond << QStringLiteral("P.CODCLASSE_PROD IN (SELECT C.AUTCOD_CLA FROM CLASSE C WHERE C.NOME_CLA = "
                                   "(SELECT C2.NOME_CLA FROM CLASSE C2 WHERE C2.AUTCOD_CLA = :COD))");
        } else if (f.por == PesquisarPor::Subclasse) {
            cond << QStringLiteral("P.CODSUBCLA_PROD = :COD");
        }
        if (!cond.isEmpty())
            p[QStringLiteral("COD")] = f.codigo;
        break;
    case PesquisarPor::Produto: {
        bool ok = false;
        const qint64 cod = f.produto.trimmed().toUpper().toLongLong(&ok);
        if (!ok) {
            qv::Messages::warning(msgpreco::InformeCodigo, pai);
            return false;
        }
        cond << QStringLiteral("P.COD_PROD = :PROD");
        p[QStringLiteral("PROD")] = cod;
        break;
    }
    default:
        break;
    }
    if (f.periodo) {
        if (!f.de.isValid() || !f.ate.isValid()) {
            qv::Messages::warning(msgpreco::InformePeriodo, pai);
            return false;
        }
        cond << QStringLiteral("P.DATA_ULT_COMPRA_PROD BETWEEN :DE AND :ATE");
        p[QStringLiteral("DE")] = f.de;
        p[QStringLiteral("ATE")] = f.ate;
    }
    QString sql = QStringLiteral(
        "SELECT P.COD_PROD, P.CODFOR_PROD, P.NOME_PROD, P.ML_PRAZO_PROD, P.DESC_MAX_PROD, P.PV_PRAZO_PROD, "
        "P.PV_VISTA_PROD, P.CUSTF_PROD, P.ESTOQ_PROD, P.DATA_ULT_COMPRA_PROD, P.DATA_ATUAL_PC_PROD FROM PRODUTOS P");
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY P.COD_PROD");
    sel.close();
    sel.open(c, sql, p);
    return true;
}

std::vector<int> AtualizacaoPrecos::ordemDeGravacao(int total, int trecho)
{
    std::vector<int> ordem;
    ordem.reserve(static_cast<size_t>(std::max(0, total)));
    for (int fim = total; fim > 0; fim -= trecho) {
        const auto inicio = ordem.end() - ordem.begin();
        for (int k = std::max(0, fim - trecho); k < fim; ++k)
            ordem.push_back(k);
        std::shuffle(ordem.begin() + inicio, ordem.end(), *QRandomGenerator::global());
    }
    return ordem;
}

Precos AtualizacaoPrecos::calcular(const Decimal &custo, const Decimal &margemProduto, const Decimal &descontoProduto,
                                   const MargensInformadas &m)
{
    Precos r;
    r.margem = m.usar && !m.prazo.isZero() ? m.prazo : margemProduto;
    r.desconto = m.usar && !m.vista.isZero() ? m.vista : descontoProduto;
    const Decimal c = custo.roundedHalfEven(4);
    const Decimal acrescimo = (c * r.margem.roundedHalfEven(4) / Decimal(100)).roundedHalfEven(4);
    r.prazo = (c + acrescimo).roundedHalfEven(2);
    r.vista = r.prazo - (r.prazo * r.desconto.roundedHalfEven(4) / Decimal(100)).roundedHalfEven(2);
    return r;
}

ResultadoPrecos AtualizacaoPrecos::atualizar(qv::db::Connection &c, qv::db::ClientDataset &sel,
                                             const MargensInformadas &m, const QDate &hoje,
                                             const std::function<void(int, int)> &progresso, QWidget *pai)
{
    ResultadoPrecos r;
    if (!sel.isOpen() || sel.isEmpty()) {
        qv::Messages::warning(msgpreco::NadaSelecionado, pai);
        return r;
    }
    sel.fetchAll();
    const int total = sel.recordCount();
    const int iCod = sel.fieldIndex(QStringLiteral("COD_PROD"));
    const int iCusto = sel.fieldIndex(QStringLiteral("CUSTF_PROD"));
    const int iMarg = sel.fieldIndex(QStringLiteral("ML_PRAZO_PROD"));
    const int iDesc = sel.fieldIndex(QStringLiteral("DESC_MAX_PROD"));
    bool leuNaTransacao = false;
    try {
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            r.atualizados = 0;
            r.pulados = 0;
            // A row that already holds every value is left alone: no new version of it is
            // written (the same update run twice on one day writes nothing the second time).
            qv::db::Query q(tr, QStringLiteral(
                "UPDATE PRODUTOS SET PV_PRAZO_PROD = :C1, PV_VISTA_PROD = :C2, ML_PRAZO_PROD = :C3, "
                "DESC_MAX_PROD = :C4, DATA_ATUAL_PC_PROD = :C5 WHERE COD_PROD = :COD AND "
                "(PV_PRAZO_PROD IS DISTINCT FROM :C1 OR PV_VISTA_PROD IS DISTINCT FROM :C2 OR "
                "ML_PRAZO_PROD IS DISTINCT FROM :C3 OR DESC_MAX_PROD IS DISTINCT FROM :C4 OR "
                "DATA_ATUAL_PC_PROD IS DISTINCT FROM :C5)"));
            q.bind(QStringLiteral("C5"), hoje);
            // The rows go in an order drawn anew for each run. The engine keeps the old
            // version of a row on the row's own page while there is room and elsewhere when
            // the page is full, and it must write the pages in an order that keeps every
            // record reachable after a power cut (forced writes). Taken in the order of the
            // codes (the order the rows lie in), the pages that receive the old versions are
            // the very pages updated next, the chains of pages that must go first grow long,
            // and the engine writes pages one by one while the statement runs: for 20,000
            // products 8,500 pages (last code first) and 17,000 (first code first). Drawn at
            // random, 2,000 for the same work.
            const std::vector<int> ordem = ordemDeGravacao(total);
            for (int feitos = 0; feitos < total; ++feitos) {
                const int i = ordem[size_t(feitos)];
                const Decimal custo = dec4(sel.valueAt(i, iCusto));
                if (custo <= Decimal()) {
                    ++r.pulados;
                } else {
                    const Precos p = calcular(custo, dec4(sel.valueAt(i, iMarg)), dec4(sel.valueAt(i, iDesc)), m);
                    const qint64 cod = sel.valueAt(i, iCod).toLongLong();
                    q.bind(QStringLiteral("C1"), p.prazo.toDouble());
                    q.bind(QStringLiteral("C2"), p.vista.toDouble());
                    q.bind(QStringLiteral("C3"), p.margem.toDouble());
                    q.bind(QStringLiteral("C4"), p.desconto.toDouble());
                    q.bind(QStringLiteral("COD"), cod);
                    q.execute();
                    ++r.atualizados;
                }
                if (progresso)
                    progresso(feitos + 1, total);
            }
            // The list shows the new prices read back in the same transaction, just before its
            // commit: these rows are held by it, so nothing else can have changed them. Read
            // after the commit, the 20,000 rows just updated made the engine clean their old
            // versions there and then (about a fifth of the whole update's time).
            if (sel.packetRecords() <= 0) {
                try {
                    sel.refresh(tr);
                    leuNaTransacao = true;
                } catch (const std::exception &) {
                    leuNaTransacao = false; // read again after the commit, as the update stands
                }
            }
        });
    } catch (const std::exception &e) {
        if (leuNaTransacao) // what it read was rolled back: the list shows the database again
            try { sel.refresh(c); } catch (...) {}
        qv::Messages::error(msgpreco::Falha + QStringLiteral("\r") + QString::fromUtf8(e.what()), pai);
        qv::Messages::error(msgpreco::Cancelado, pai);
        return r;
    }
    r.ok = true;
    if (!leuNaTransacao)
        try { sel.refresh(c); } catch (...) {}
    qv::Messages::info(msgpreco::Concluida + (r.pulados ? msgpreco::Pulados.arg(r.pulados) : QString()), pai);
    return r;
}

} // namespace qv::stock::control
