#include "qv/sales/presales/reservas.h"

#include "qv/sales/model/movimentoestoque.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

#include <QSet>
#include <QStringList>

namespace qv::sales::presales {

using qv::datamodule::TDM;

namespace {

// A step that failed: its message, shown to the operator; the transaction rolls back.
struct FalhaReserva
{
    QString mensagem;
};

qv::Decimal cents(qv::Decimal d) { return d.roundedHalfEven(2); }

// Runs one step; a database error other than a conflict becomes the step's message
// (followed by the error's own text when `comDetalhe`). Conflicts go up to be retried.
template<class F>
void passo(const QString &mensagem, bool comDetalhe, F &&f)
{
    try {
        f();
    } catch (const qv::db::DbError &e) {
        if (e.isUpdateConflict())
            throw;
        throw FalhaReserva{comDetalhe ? mensagem + e.message() : mensagem};
    }
}

} // namespace

QString statusDe(TipoReserva t)
{
    switch (t) {
    case TipoReserva::PreVenda: return kStatusPreVenda;
    case TipoReserva::Transferencia: return QStringLiteral("TRANSF");
    case TipoReserva::Devolucao: return QStringLiteral("DEVOL");
    }
    return {};
}

std::optional<QString> identificacaoDe(const QString &resposta)
{
    const QString r = resposta.trimmed();
    if (r.isEmpty())
        return std::nullopt;
    if (r == QLatin1String("0"))
        return kStatusPreVenda;
    return r.left(60);
}

qv::Decimal totalPreVendaPdv(qv::Decimal subtotal, qv::Decimal descontoAssinado)
{
    return cents(subtotal - descontoAssinado);
}

ResultadoReserva reservar(qv::db::Connection &c, const PedidoReserva &p)
{
    ResultadoReserva r;
    const bool preVenda = p.tipo == TipoReserva::PreVenda;
    if (p.linhas.empty()) {
        r.mensagem = kMsgSemLinhas;
        return r;
    }
    if (!preVenda && p.codDestino <= 0) {
        r.mensagem = kMsgSemDestino;
        return r;
    }
    const QDate hoje = p.hoje.isValid() ? p.hoje : QDate::currentDate();
    const QTime agora = p.agora.isValid() ? p.agora : QTime::currentTime();
    const QString status = statusDe(p.tipo);
    const MestreVenda &m = p.mestre;
    r.numero = m.AUTOCOD_VEN;
    r.total = cents(p.total);
    // keys drawn by an attempt stay for the next one (sequences are not rolled back)
    r.linhas = p.linhas;

    try {
        qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
            ++r.tentativas;
            // a loaded pre-sale is claimed: still a pre-sale, and locked until the end
            if (p.statusCarregado == kStatusPreVenda) {
                passo(QString(), true, [&] {
                    const auto row = qv::db::selectRow(
                        tr, QStringLiteral("SELECT STATUS_VEN FROM VENDAS WHERE AUTOCOD_VEN = :A WITH LOCK"),
                        {{QStringLiteral("A"), m.AUTOCOD_VEN}});
                    if (!row || row->value(QStringLiteral("STATUS_VEN")).toString() != kStatusPreVenda)
                        throw FalhaReserva{kMsgPreVendaNaoDisponivel};
                });
            }

            // the sale row: the 27 inputs of VENDA_INS in the procedure's order
            passo(QString(), true, [&] {
                TDM::executarProcedimento(tr, TDM::STORE_INC_VENDA, {
                    m.AUTOCOD_VEN, m.N_PED_VEN, m.N_NF_VEN, hoje, m.CODVENDOR_VEN, QStringLiteral("Produtos"),
                    preVenda ? m.CODCLI_VEN : p.codDestino, QString(), status, QString(), 0.0, 0,
                    p.percentual.roundedHalfEven(3).toDouble(), cents(p.desconto).toDouble(), r.total.toDouble(), 0.0,
                    0.0, p.codOperador,
                    preVenda ? (p.identificacao.trimmed().isEmpty() ? kStatusPreVenda : p.identificacao.left(60))
                             : QString(),
                    preVenda ? QStringLiteral("CLIENTE PRE-VENDA") : QString(), QString(),
                    preVenda ? (m.MODO_VEN.isEmpty() ? QStringLiteral("VAR") : m.MODO_VEN.left(3)) : QStringLiteral("ND"),
                    status, QString(), 0.0, 0.0, agora});
            });

            // stored lines the operator removed from a loaded pre-sale go with this booking
            if (p.statusCarregado == kStatusPreVenda) {
                passo(kMsgFalhaDetalhe, true, [&] {
                    QSet<qint64> mantidas;
                    for (const LinhaVenda &l : r.linhas)
                        mantidas.insert(l.AUTOCOD_VD);
                    const auto rows = qv::db::selectRows(
                        tr, QStringLiteral("SELECT AUTOCOD_VD FROM VENDAS_DET WHERE COD_VD = :A"),
                        {{QStringLiteral("A"), m.AUTOCOD_VEN}});
                    for (const QVariantMap &row : rows) {
                        const qint64 k = row.value(QStringLiteral("AUTOCOD_VD")).toLongLong();
                        if (!mantidas.contains(k))
                            qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE AUTOCOD_VD = :K"),
                                            {{QStringLiteral("K"), k}});
                    }
                });
            }

            // the lines, each with its key first; statements prepared once
            std::optional<qv::db::Query> chave, det;
            for (LinhaVenda &l : r.linhas) {
                if (l.AUTOCOD_VD == 0) {
                    passo(kMsgFalhaCodigoDetalhe, true, [&] {
                        if (!chave)
                            chave.emplace(tr, QStringLiteral("EXECUTE PROCEDURE SP_GEN_VENDASDETALHE_ID"));
                        chave->execute();
                        l.AUTOCOD_VD = chave->value(QStringLiteral("ID")).toLongLong();
                    });
                }
                passo(kMsgFalhaDetalhe, true, [&] {
                    if (!det) {
                        QStringList marcas;
                        for (int k = 1; k <= 18; ++k)
                            marcas << QStringLiteral(":P%1").arg(k);
                        det.emplace(tr, QStringLiteral("EXECUTE PROCEDURE ") + TDM::STORE_INC_VENDADET + QLatin1Char('(')
                                            + marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
                    }
                    const QVariantList valores{
                        l.AUTOCOD_VD, m.AUTOCOD_VEN, l.CODPROD_VD, qv::db::toVariant(l.QT_VD),
                        cents(l.VLR_VD).toDouble(), cents(l.TOTAL_VD).toDouble(), QStringLiteral("S"), QVariant(), hoje,
                        agora, 0.0, 0, 0.0, l.GRADE_VD != 0 ? QVariant(l.GRADE_VD) : QVariant(), l.DESCR_GRADE.left(35),
                        l.USA_COMPOS.left(1), l.CODBARRA_VD.left(20), QVariant()};
                    for (int k = 0; k < valores.size(); ++k)
                        det->bind(QStringLiteral("P%1").arg(k + 1), valores.at(k));
                    det->execute();
                });
            }
            if (preVenda)
                return;

            // the goods leave the stock: the product, its grid row, its components, every
            // row in key order
            qv::sales::MovimentoEstoque estoque(tr, [](const QString &falha, const std::function<void()> &f) {
                passo(falha, false, f);
            });
            for (const LinhaVenda &l : r.linhas)
                estoque.saida(l, kMsgFalhaEstoque, kMsgFalhaGrade, mensagemFalhaComposicao(l.NOMEPROD_VD));
            estoque.gravar();
        });
    } catch (const FalhaReserva &f) {
        r.mensagem = f.mensagem;
        return r;
    } catch (const qv::db::WriteConflictError &) {
        r.mensagem = qv::db::WriteConflictError::kMensagemProdutos;
        return r;
    } catch (const qv::db::DbError &e) {
        // the commit, or conflicts that outlasted the retries
        r.mensagem = e.message();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace qv::sales::presales
