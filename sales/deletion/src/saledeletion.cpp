#include "qv/sales/deletion/saledeletion.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

#include <map>
#include <stdexcept>

namespace qv::sales::deletion {

using qv::datamodule::TDM;
using qv::db::Transaction;

namespace {

// A step that failed: its message, already with the error's detail.
struct FalhaPasso
{
    QString mensagem;
};

// A refusal found inside the transaction, before anything was written.
struct Recusa
{
    QString mensagem;
};

qv::Decimal dec(const QVariant &v, int casas = 6)
{
    if (v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<qv::Decimal>())
        return v.value<qv::Decimal>();
    return qv::Decimal::fromDouble(v.toDouble(), casas);
}

qv::Decimal cents(qv::Decimal d) { return d.roundedHalfEven(2); }

QString detalhe(const std::exception &e)
{
    if (auto *db = dynamic_cast<const qv::db::DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// Runs a deletion: a refusal, a failed step or any other error end in `res` with their
// messages (a failure followed by `fim`); true when it went through.
template <class R, class F>
bool executarExclusao(R &res, const QString &fim, F &&f)
{
    try {
        f();
        return true;
    } catch (const Recusa &r) {
        res.recusada = true;
        res.mensagens << r.mensagem;
    } catch (const FalhaPasso &p) {
        res.mensagens << p.mensagem << fim;
    } catch (const std::exception &e) {
        res.mensagens << detalhe(e) << fim;
    }
    return false;
}

struct Venda
{
    qint64 autocod = 0;
    qint64 pedido = 0;
    QDate data;
    int cliente = 0;
    QString nomeCliente;
    qv::Decimal limite;
    QString meio, tipo, status;
    qv::Decimal total, entrada, indice;
    int idCaixa = 0;
};

struct Linha
{
    qint64 autocod = 0;
    int produto = 0;
    QString nome;
    qv::Decimal qt, valor, total, desconto;
    bool temDesconto = false;
    int grade = 0;
    bool composto = false;
    int rotativo = 0;
};

std::optional<Venda> lerVenda(Transaction &tr, qint64 autocod)
{
    const auto r = qv::db::selectRow(
        tr,
        QStringLiteral("SELECT V.AUTOCOD_VEN, V.N_PED_VEN, V.DATA_VEN, V.CODCLI_VEN, C.NOME_CLI, C.LIMITECRED_CLI, "
                       "V.MEIO_PAGTO_VEN, V.TIPO_VEN, V.STATUS_VEN, V.VLR_TOTAL_VEN, V.VLR_ENT_VEN, V.IND_DESC_VEN, "
                       "V.ID_CAIXA_VEN FROM VENDAS V LEFT JOIN CLIENTES C ON C.COD_CLI = V.CODCLI_VEN "
                       "WHERE V.AUTOCOD_VEN = :A"),
        {{QStringLiteral("A"), autocod}});
    if (!r)
        return std::nullopt;
    Venda v;
    v.autocod = autocod;
    v.pedido = r->value(QStringLiteral("N_PED_VEN")).toLongLong();
    v.data = r->value(QStringLiteral("DATA_VEN")).toDate();
    v.cliente = r->value(QStringLiteral("CODCLI_VEN")).toInt();
    v.nomeCliente = r->value(QStringLiteral("NOME_CLI")).toString().trimmed();
    v.limite = dec(r->value(QStringLiteral("LIMITECRED_CLI")), 2);
    v.meio = r->value(QStringLiteral("MEIO_PAGTO_VEN")).toString().trimmed();
    v.tipo = r->value(QStringLiteral("TIPO_VEN")).toString().trimmed();
    v.status = r->value(QStringLiteral("STATUS_VEN")).toString().trimmed();
    v.total = dec(r->value(QStringLiteral("VLR_TOTAL_VEN")), 2);
    v.entrada = dec(r->value(QStringLiteral("VLR_ENT_VEN")), 2);
    v.indice = dec(r->value(QStringLiteral("IND_DESC_VEN")), 3);
    v.idCaixa = r->value(QStringLiteral("ID_CAIXA_VEN")).toInt();
    return v;
}

Linha linhaDe(const QVariantMap &r)
{
    Linha l;
    l.autocod = r.value(QStringLiteral("AUTOCOD_VD")).toLongLong();
    l.produto = r.value(QStringLiteral("CODPROD_VD")).toInt();
    l.nome = r.value(QStringLiteral("NOME_PROD")).toString().trimmed();
    l.qt = dec(r.value(QStringLiteral("QT_VD")), 3);
    l.valor = dec(r.value(QStringLiteral("VLR_VD")), 2);
    l.total = dec(r.value(QStringLiteral("TOTAL_VD")), 2);
    l.temDesconto = !r.value(QStringLiteral("DESC_VD")).isNull();
    l.desconto = dec(r.value(QStringLiteral("DESC_VD")), 2);
    l.grade = r.value(QStringLiteral("GRADE_VD")).toInt();
    l.composto = !r.value(QStringLiteral("USA_COMPOS")).toString().trimmed().isEmpty();
    l.rotativo = r.value(QStringLiteral("NUM_CONTROLE_ROT")).toInt();
    return l;
}

const QString kSelectLinhas = QStringLiteral(
    "SELECT D.AUTOCOD_VD, D.CODPROD_VD, P.NOME_PROD, D.QT_VD, D.VLR_VD, D.TOTAL_VD, D.DESC_VD, D.GRADE_VD, "
    "D.USA_COMPOS, D.NUM_CONTROLE_ROT FROM VENDAS_DET D LEFT JOIN PRODUTOS P ON P.COD_PROD = D.CODPROD_VD "
    // "+ 0": the sale's few lines are sorted, not found by walking the whole key index
    "WHERE D.COD_VD = :V ORDER BY D.AUTOCOD_VD + 0");

QList<Linha> lerLinhas(Transaction &tr, qint64 venda)
{
    QList<Linha> l;
    for (const QVariantMap &r : qv::db::selectRows(tr, kSelectLinhas, {{QStringLiteral("V"), venda}}))
        l << linhaDe(r);
    return l;
}

} // namespace

QString falhaComponentes(const QString &nomeProduto)
{
    return QStringLiteral("Falha na Atualização do Saldo do Estoque nos Produtos que Compôem esse( ") + nomeProduto
        + QStringLiteral(" ).") + QStringLiteral(" Processo cancelado!");
}

SaleDeletion::SaleDeletion(qv::db::Connection &c, ContextoExclusao ctx) : m_c(c), m_ctx(std::move(ctx)) {}

QDate SaleDeletion::hoje() const { return m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate(); }

namespace {

// Runs one step: a failure becomes FalhaPasso with `mensagem` and the error's detail.
class Passos
{
public:
    explicit Passos(const ContextoExclusao &ctx) : m_ctx(ctx) {}
    template <class F>
    void operator()(const QString &nome, const QString &mensagem, F &&f, bool comDetalhe = true)
    {
        try {
            if (m_ctx.antesDoPasso)
                m_ctx.antesDoPasso(nome);
            f();
        } catch (const qv::db::DbError &e) {
            if (e.isUpdateConflict())
                throw; // the whole transaction runs again
            throw FalhaPasso{comDetalhe ? mensagem + e.message() : mensagem};
        } catch (const std::exception &e) {
            throw FalhaPasso{comDetalhe ? mensagem + detalhe(e) : mensagem};
        }
    }

private:
    const ContextoExclusao &m_ctx;
};

// Stock, grid row and components of lines back. Rows are written in the one order of
// every writer of several rows, products by key (the kits' parts summed in) and then grid
// rows by key, once all the lines are known; each statement is prepared once.
class Devolucao
{
public:
    Devolucao(Transaction &tr, Passos &passo) : m_tr(tr), m_passo(passo) {}

    void operator()(const Linha &l)
    {
        const Origem estoque{QStringLiteral("estoque"), kFalhaEstoque, true};
        somar(m_produtos, l.produto, l.qt, estoque);
        if (l.grade != 0)
            somar(m_grades, l.grade, l.qt, estoque);
        if (!l.composto)
            return;
        const Origem componentes{QStringLiteral("componentes"), falhaComponentes(l.nome), false};
        m_passo(componentes.passo, componentes.mensagem, [&] {
            if (!m_partes)
                m_partes.emplace(m_tr, QStringLiteral("SELECT COD_PROD_INC, QT_COMP FROM CONSCOMPOSI(:P)"));
            m_partes->bind(QStringLiteral("P"), l.produto);
            m_partes->execute();
            while (m_partes->next())
                somar(m_produtos, m_partes->value(0).toInt(), l.qt * dec(m_partes->value(1), 3), componentes);
        }, false);
    }

    void gravar()
    {
        escrever(m_produtos, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :Q WHERE COD_PROD = :C"));
        escrever(m_grades, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) + :Q WHERE AUTOCOD_GD = :C"));
    }

private:
    struct Origem
    {
        QString passo, mensagem;
        bool comDetalhe = true;
    };
    struct Soma
    {
        qv::Decimal qt;
        Origem origem; // the first line that named the row: its step and message on a failure
    };

    static void somar(std::map<int, Soma> &mapa, int chave, qv::Decimal qt, const Origem &origem)
    {
        auto [it, novo] = mapa.try_emplace(chave, Soma{qt, origem});
        if (!novo)
            it->second.qt += qt;
    }

    void escrever(const std::map<int, Soma> &mapa, const QString &sql)
    {
        std::optional<qv::db::Query> q;
        for (const auto &[chave, soma] : mapa) {
            m_passo(soma.origem.passo, soma.origem.mensagem, [&] {
                if (!q)
                    q.emplace(m_tr, sql);
                q->bind(QStringLiteral("Q"), QVariant::fromValue(soma.qt)).bind(QStringLiteral("C"), chave);
                q->execute();
            }, soma.origem.comDetalhe);
        }
    }

    Transaction &m_tr;
    Passos &m_passo;
    std::optional<qv::db::Query> m_partes;
    std::map<int, Soma> m_produtos, m_grades;
};

} // namespace

Resultado SaleDeletion::excluirVenda(qint64 autocodVen) { return excluirVenda(autocodVen, OpcoesExclusaoVenda{}); }

Resultado SaleDeletion::excluirVenda(qint64 autocodVen, const OpcoesExclusaoVenda &op)
{
    Resultado res;
    Venda venda;
    const bool feito = executarExclusao(res, kCanceladoPorFalha, [&] {
        qv::db::runInTransaction(m_c, [&](Transaction &tr) {
            Passos passo(m_ctx);
            // ---- what the sale is, and the refusals ---------------------------------------
            const auto v = lerVenda(tr, autocodVen);
            if (!v)
                throw Recusa{kVendaNaoEncontrada};
            venda = *v;
            if (venda.tipo == QLatin1String("Prod/Serv") && !op.ordemServico)
                throw Recusa{kOrdemServico};
            const QVariantMap pd{{QStringLiteral("P"), venda.pedido}, {QStringLiteral("D"), venda.data}};
            const bool comPedido = venda.pedido > 0 && venda.data.isValid();
            if (comPedido
                && qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 1 FROM VENDAS WHERE N_PED_VEN = :P AND "
                                                          "DATA_VEN = :D AND AUTOCOD_VEN <> :A"),
                                       {{QStringLiteral("P"), venda.pedido}, {QStringLiteral("D"), venda.data},
                                        {QStringLiteral("A"), autocodVen}})
                       .isValid())
                throw Recusa{kOutraVendaMesmoPedido};
            const QList<Linha> linhas = lerLinhas(tr, autocodVen);
            int rotativo = 0;
            for (const Linha &l : linhas)
                if (l.rotativo && !rotativo)
                    rotativo = l.rotativo;
            const bool ehRotativo = venda.meio == QLatin1String("Cred-Rotativo") && venda.cliente != 0;
            const bool baixada =
                qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE CODVENDA_REC = :A AND "
                                                       "COALESCE(N_PARC, '') NOT IN ('ENT', 'PIX') AND "
                                                       "COALESCE(MEIO_PAGTO_REC, '') <> 'Cred-Rotativo' AND "
                                                       "(DATAPAG_REC IS NOT NULL OR COALESCE(TOTAL_REC, 0) > 0)"),
                                    {{QStringLiteral("A"), autocodVen}})
                    .isValid()
                || (ehRotativo && rotativo
                    && qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE LANC_REC = :L AND "
                                                              "(DATAPAG_REC IS NOT NULL OR COALESCE(TOTAL_REC, 0) > 0)"),
                                           {{QStringLiteral("L"), rotativo}})
                           .isValid());
            if (baixada)
                throw Recusa{kParcelasBaixadas};
            const bool comLimite = venda.cliente != 0 && venda.limite > qv::Decimal();

            // ---- stock ------------------------------------------------------------------
            if (op.devolverEstoque) {
                Devolucao devolver(tr, passo);
                for (const Linha &l : linhas)
                    devolver(l);
                devolver.gravar();
            }

            // ---- revolving credit: the entry of its lines ------------------------------------
            if (ehRotativo && rotativo) {
                const qv::Decimal valor = cents(venda.total - venda.entrada);
                passo(QStringLiteral("rotativo"), kFalhaRotativo, [&] {
                    qv::db::execute(tr, QStringLiteral("UPDATE RECEBER SET VLR_REC = COALESCE(VLR_REC, 0) - :V "
                                                       "WHERE LANC_REC = :L AND CODCLI_REC = :C"),
                                    {{QStringLiteral("V"), valor.toDouble()}, {QStringLiteral("L"), rotativo},
                                     {QStringLiteral("C"), venda.cliente}});
                    if (comLimite)
                        TDM::executarProcedimento(tr, TDM::SQL_ATUAL_SLD_CRED, {venda.cliente, (-valor).toDouble()});
                });
            }

            // ---- its own cheques and cards: its order number on its date ------------------
            if (comPedido) {
                passo(QStringLiteral("cheques"), kFalhaDetalhe, [&] {
                    qv::db::execute(tr, QStringLiteral("DELETE FROM CHEQUES_PRE WHERE PED_VEND_CHQ = :P AND EMISSAO_CHQ = :D"), pd);
                });
                passo(QStringLiteral("cartoes"), kFalhaDetalhe, [&] {
                    qv::db::execute(tr, QStringLiteral("DELETE FROM CTL_CARTAO WHERE PED_VEND_CCART = :P AND EMISSAO_CCART = :D"), pd);
                });
            }

            // ---- receivables and the available credit the conclusion took -------------------
            if (comLimite && !ehRotativo)
                passo(QStringLiteral("credito"), kFalhaDetalhe, [&] {
                    const qv::Decimal soma = cents(dec(qv::db::selectValue(
                        tr, QStringLiteral("SELECT SUM(VLR_REC) FROM RECEBER WHERE CODVENDA_REC = :A AND "
                                           "COALESCE(N_PARC, '') NOT IN ('ENT', 'PIX') AND "
                                           "COALESCE(MEIO_PAGTO_REC, '') <> 'Cred-Rotativo'"),
                        {{QStringLiteral("A"), autocodVen}}), 2));
                    if (!soma.isZero())
                        TDM::executarProcedimento(tr, TDM::SQL_ATUAL_SLD_CRED, {venda.cliente, (-soma).toDouble()});
                });
            passo(QStringLiteral("receber"), kFalhaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("DELETE FROM RECEBER WHERE CODVENDA_REC = :A AND "
                                                   "COALESCE(MEIO_PAGTO_REC, '') <> 'Cred-Rotativo'"),
                                {{QStringLiteral("A"), autocodVen}});
            });

            // ---- PIX of the sale ----------------------------------------------------------
            if (comPedido)
                passo(QStringLiteral("pix"), kFalhaDetalhe, [&] {
                    qv::db::execute(tr, QStringLiteral("DELETE FROM PIX_TRANSF WHERE PED_VEND = :P AND DATA_TRANSF = :D "
                                                       "AND GEROU_VIA = 'VD'"), pd);
                });

            // ---- cash: the sale's row and its second part -----------------------------------
            passo(QStringLiteral("caixa"), kFalhaCaixa, [&] {
                QList<QVariantMap> caixa;
                if (venda.idCaixa > 0)
                    caixa = qv::db::selectRows(tr, QStringLiteral("SELECT SEQ, DT_CAIXA, VALOR, ESPECIE FROM CAIXA WHERE SEQ = :S"),
                                               {{QStringLiteral("S"), venda.idCaixa}});
                if (comPedido)
                    caixa += qv::db::selectRows(
                        tr, QStringLiteral("SELECT SEQ, DT_CAIXA, VALOR, ESPECIE FROM CAIXA WHERE DT_CAIXA = :D AND "
                                           "DOC_ORIG = :DOC AND CATEGORIA = 17 AND TIPO = 'C' AND "
                                           "DESCRICAO STARTING WITH 'Parte em ' AND SEQ <> :S"),
                        {{QStringLiteral("D"), venda.data}, {QStringLiteral("DOC"), QString::number(venda.pedido)},
                         {QStringLiteral("S"), venda.idCaixa}});
                const QString nome = venda.nomeCliente.isEmpty() ? QStringLiteral("Venda Caixa Rápido")
                                                                 : venda.nomeCliente.left(20);
                for (const QVariantMap &row : caixa) {
                    if (row.value(QStringLiteral("DT_CAIXA")).toDate() == hoje()) {
                        qv::db::execute(tr, QStringLiteral("DELETE FROM CAIXA WHERE SEQ = :S"),
                                        {{QStringLiteral("S"), row.value(QStringLiteral("SEQ"))}});
                        continue;
                    }
                    // a closed day is never rewritten: the money goes out today
                    const qint64 seq = TDM::novoId(tr, TDM::SP_IDCAIXA);
                    const double valor = row.value(QStringLiteral("VALOR")).toDouble();
                    TDM::executarProcedimento(
                        tr, TDM::SP_CAIXA,
                        {seq, hoje(), venda.cliente ? QVariant(venda.cliente) : QVariant(), hoje(),
                         (QStringLiteral("DEVOLUÇÃO, Ref.:ped.:") + qv::formatCode(venda.pedido)
                          + QStringLiteral(" - Cliente: ") + nome).left(75),
                         QString(), valor, valor, row.value(QStringLiteral("ESPECIE")), 17, QStringLiteral("D"),
                         m_ctx.codOperador});
                }
            });

            // ---- the sale and its lines -----------------------------------------------------
            passo(QStringLiteral("venda"), kFalhaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE COD_VD = :A"), {{QStringLiteral("A"), autocodVen}});
                if (qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS WHERE AUTOCOD_VEN = :A"),
                                    {{QStringLiteral("A"), autocodVen}}) != 1)
                    throw std::runtime_error("a venda não foi encontrada para exclusão");
            });
            if (op.junto)
                op.junto(tr);
        });
    });
    if (!feito)
        return res;
    if (m_ctx.registrar && !op.ordemServico)
        m_ctx.registrar(QStringLiteral("Exclusão por completo do Pedido de Venda já Concluido N: ")
                        + qv::formatCode(venda.pedido));
    res.ok = true;
    res.mensagens << kVendaExcluida;
    return res;
}

ResultadoLinha SaleDeletion::excluirLinha(qint64 autocodVen, qint64 autocodVd, bool troca)
{
    ResultadoLinha res;
    Linha linha;
    Venda venda;
    const bool feito = executarExclusao(res, kFalhaLinha, [&] {
        qv::db::runInTransaction(m_c, [&](Transaction &tr) {
            Passos passo(m_ctx);
            const auto v = lerVenda(tr, autocodVen);
            if (!v)
                throw Recusa{kVendaNaoEncontrada};
            venda = *v;
            if (venda.tipo == QLatin1String("Prod/Serv"))
                throw Recusa{kOrdemServico};
            const QList<Linha> linhas = lerLinhas(tr, autocodVen);
            auto it = std::find_if(linhas.begin(), linhas.end(), [&](const Linha &l) { return l.autocod == autocodVd; });
            if (it == linhas.end())
                throw Recusa{kNaoExisteProduto};
            linha = *it;
            if (linhas.size() <= 1) {
                res.ultimaLinha = true;
                return; // nothing written: the caller deletes the whole sale
            }
            Devolucao devolver(tr, passo);
            devolver(linha);
            devolver.gravar();
            // what the customer paid for the whole line
            res.credito = linha.temDesconto ? cents(linha.total - linha.desconto)
                                            : cents(linha.total - linha.total * venda.indice / qv::Decimal(100));
            passo(QStringLiteral("linha"), kFalhaLinhaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE AUTOCOD_VD = :I"), {{QStringLiteral("I"), autocodVd}});
            });
            res.subtotal = {};
            for (const Linha &l : linhas)
                if (l.autocod != autocodVd)
                    res.subtotal += l.total;
            res.indice = venda.indice;
            // keeps its sign: a negative percentage is a surcharge
            res.desconto = venda.indice.isZero() ? qv::Decimal() : cents(venda.indice * res.subtotal / qv::Decimal(100));
            // during an exchange the sale's total stays what was paid; the credit settles it
            res.total = troca ? venda.total : res.subtotal - res.desconto;
            passo(QStringLiteral("totais"), kFalhaLinhaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("UPDATE VENDAS SET VLR_DES_VEN = :C1, VLR_TOTAL_VEN = :C2, IND_DESC_VEN = :C3 "
                                                   "WHERE AUTOCOD_VEN = :A"),
                                {{QStringLiteral("C1"), res.desconto.toDouble()}, {QStringLiteral("C2"), res.total.toDouble()},
                                 {QStringLiteral("C3"), res.indice.toDouble()}, {QStringLiteral("A"), autocodVen}});
            });
        });
    });
    if (!feito) {
        res.credito = {};
        return res;
    }
    if (res.ultimaLinha)
        return res;
    if (troca) {
        QString ind = venda.indice.toString();
        ind.replace(QLatin1Char('.'), QLatin1Char(','));
        res.linhaTrocada = QStringLiteral("Cód.: ") + QString::number(linha.produto) + QLatin1Char(' ') + linha.nome
            + QStringLiteral(" Descto: ") + ind + QStringLiteral("% Vlr.: ") + qv::formatMoney(res.credito)
            + QStringLiteral("\r\n");
    } else {
        res.credito = {};
    }
    res.ok = true;
    res.mensagens << kProdutoExcluido;
    return res;
}

ResultadoLinha SaleDeletion::excluirLinhaPreVenda(qint64 autocodVen, qint64 autocodVd)
{
    ResultadoLinha res;
    const bool feito = executarExclusao(res, kFalhaLinha, [&] {
        qv::db::runInTransaction(m_c, [&](Transaction &tr) {
            Passos passo(m_ctx);
            const auto v = lerVenda(tr, autocodVen);
            if (!v || v->status != QLatin1String("PRE-VENDA"))
                throw Recusa{kVendaNaoEncontrada};
            const QList<Linha> linhas = lerLinhas(tr, autocodVen);
            res.subtotal = {};
            for (const Linha &l : linhas)
                if (l.autocod != autocodVd)
                    res.subtotal += l.total;
            res.indice = v->indice;
            res.desconto = v->indice.isZero() ? qv::Decimal() : cents(v->indice * res.subtotal / qv::Decimal(100));
            res.total = res.subtotal - res.desconto;
            passo(QStringLiteral("linha"), kFalhaLinhaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("DELETE FROM VENDAS_DET WHERE AUTOCOD_VD = :I AND COD_VD = :A"),
                                {{QStringLiteral("I"), autocodVd}, {QStringLiteral("A"), autocodVen}});
            });
            passo(QStringLiteral("totais"), kFalhaLinhaDetalhe, [&] {
                qv::db::execute(tr, QStringLiteral("UPDATE VENDAS SET VLR_DES_VEN = :C1, VLR_TOTAL_VEN = :C2 WHERE AUTOCOD_VEN = :A"),
                                {{QStringLiteral("C1"), res.desconto.toDouble()}, {QStringLiteral("C2"), res.total.toDouble()},
                                 {QStringLiteral("A"), autocodVen}});
            });
        });
    });
    res.ok = feito;
    return res;
}

} // namespace qv::sales::deletion
