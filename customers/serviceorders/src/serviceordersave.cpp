#include "qv/customers/serviceorders/serviceordersave.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

#include <map>

namespace qv::customers::serviceorders {

using qv::Decimal;
using qv::datamodule::TDM;
using qv::db::toVariant;

QString msgFalhaComposicao(const QString &nomeProduto)
{
    return QStringLiteral("Falha na Atualização do Saldo do Estoque nos Produtos que Compõem esse( ") + nomeProduto
           + QStringLiteral(" ).") + QStringLiteral(" Processo cancelado!");
}

QString msgFalhaLinha(const QString &erro)
{
    return QStringLiteral("Falha no processo de Inclusão MESTRE da Ordem de serviço.Erro:") + erro;
}

std::optional<QString> ServiceOrderSave::conferir(const ServiceOrderDraft &o)
{
    const QString tipo = o.registro.TIPO.trimmed();
    if (!tiposOrdem().contains(tipo))
        return kMsgInformeTipo;
    if (tipo == kTipoProdServ && o.produtos.empty())
        return kMsgProdServSemProdutos;
    return std::nullopt;
}

namespace {

// The number taken by another order between the proposal and the insert.
struct NumeroTomado {};

QVariant nulo(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant dinheiro(Decimal d) { return d.roundedHalfAwayFromZero(2).toDouble(); }

// Runs `passo`; a database failure becomes the step's message.
template<class F>
void passo(const QString &mensagem, F &&f, bool comDetalheNaMensagem = false)
{
    try {
        f();
    } catch (const qv::db::DbError &e) {
        if (e.isUpdateConflict())
            throw;   // the whole save runs again
        if (e.isUniqueViolation() && mensagem == kMsgFalhaMestre)
            throw NumeroTomado{};
        throw FalhaGravacao(comDetalheNaMensagem ? msgFalhaLinha(e.message()) : mensagem, e.message());
    }
}

QVariantList valoresOrdem(const ServiceOrderDraft &o, int numero, const QVariant &dataCon, const QVariant &garantia)
{
    const RegistroOrdem &g = o.registro;
    return {numero,
            g.CODCLI_ORD,
            o.numeroVenda,
            0,
            g.DATA_ABR.isValid() ? QVariant(g.DATA_ABR) : QVariant(),
            dataCon,
            g.TIPO.left(20),
            g.CONCLUIDO.left(10),
            dinheiro(o.descProdutos.total),
            dinheiro(o.descServicos.total),
            toVariant(o.descProdutos.percentualNumero().roundedHalfAwayFromZero(2)),
            toVariant(o.descServicos.percentualNumero().roundedHalfAwayFromZero(2)),
            g.PROB_SERV.left(3072),
            g.SOLUC_SERV.left(3072),
            nulo(g.VIS_SERV.left(20)),
            g.ID_ORD.left(25),
            garantia,
            g.CODCLI_ORD == 0 ? QVariant(o.nomeCliente.trimmed().left(60)) : QVariant(QString()),
            g.MARCA_ORD.left(20),
            g.MODELO_ORD.left(15),
            g.NOMEPROD_ORD.left(100),
            g.OUTRASINFO_ORD.left(100),
            g.ID_GARANTIA,
            g.CONTATO.left(30),
            g.HORA_ABERT.isValid() ? QVariant(g.HORA_ABERT) : QVariant()};
}

const QString kColunasOrdem = QStringLiteral(
    "AUTOCOD, CODCLI_ORD, CODVEND_ORD, ORDEM, DATA_ABR, DATA_CON, TIPO, CONCLUIDO, TOTAL_PROD, TOTAL_SERV, DESC_PROD, "
    "DESC_SERV, PROB_SERV, SOLUC_SERV, VIS_SERV, ID_ORD, GARANTIA, CLIENTE_AVULSO_ORD, MARCA_ORD, MODELO_ORD, "
    "NOMEPROD_ORD, OUTRASINFO_ORD, ID_GARANTIA, CONTATO, HORA_ABERT");

void executar(qv::db::Transaction &tr, const QString &sql, const QVariantList &valores)
{
    qv::db::Query q(tr, sql);
    for (int k = 0; k < valores.size(); ++k)
        q.bind(QStringLiteral("P%1").arg(k + 1), valores.at(k));
    q.execute();
}

QString marcas(int n)
{
    QStringList m;
    for (int k = 1; k <= n; ++k)
        m << QStringLiteral(":P%1").arg(k);
    return m.join(QStringLiteral(", "));
}

// The conclusion's date and warranty stay as the payment wrote them.
void lerConclusao(qv::db::Transaction &tr, int numero, QVariant &dataCon, QVariant &garantia)
{
    const auto r = qv::db::selectRow(tr, QStringLiteral("SELECT DATA_CON, GARANTIA FROM ORDEM_SERV WHERE AUTOCOD = :N"),
                                     {{QStringLiteral("N"), numero}});
    if (r) {
        dataCon = r->value(QStringLiteral("DATA_CON"));
        garantia = r->value(QStringLiteral("GARANTIA"));
    }
}

// One try of the whole save on a copy of the draft.
ResultadoGravacao gravarUmaVez(qv::db::Transaction &tr, ServiceOrderDraft &o, const GanchosGravacao &g)
{
    ResultadoGravacao res;
    int numero = o.registro.AUTOCOD;
    QVariant dataCon, garantia;

    if (o.nova) {
        // another workstation may have stored the number proposed when "NOVO" was pressed
        const bool tomado = qv::db::selectValue(tr, QStringLiteral("SELECT COUNT(*) FROM ORDEM_SERV WHERE AUTOCOD = :N"),
                                                {{QStringLiteral("N"), numero}}).toInt() > 0;
        if (tomado || numero <= 0) {
            res.numeroAnterior = numero;
            numero = numeroProposto(tr);
            res.renumerada = true;
        }
    } else {
        lerConclusao(tr, numero, dataCon, garantia);
    }
    o.registro.AUTOCOD = numero;

    // the order's sale row: only its number and customer; the sale closing fills the rest
    if (!o.vendaGravada) {
        passo(kMsgFalhaVenda, [&] {
            if (o.numeroVenda == 0)
                o.numeroVenda = int(TDM::novoId(tr, QStringLiteral("SP_GEN_VENDAS_ID")));
            qv::db::execute(tr, QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, CODCLI_VEN) VALUES (:V, :C)"),
                            {{QStringLiteral("V"), o.numeroVenda}, {QStringLiteral("C"), o.registro.CODCLI_ORD}});
        });
        o.vendaGravada = true;
    }

    passo(kMsgFalhaMestre, [&] {
        const QVariantList v = valoresOrdem(o, numero, dataCon, garantia);
        if (o.nova)
            executar(tr, QStringLiteral("INSERT INTO ORDEM_SERV (") + kColunasOrdem + QStringLiteral(") VALUES (")
                             + marcas(int(v.size())) + QLatin1Char(')'), v);
        else
            TDM::executarProcedimento(tr, QStringLiteral("ORDEM_SERV_INS"), v);
    });

    // ---- stock of the lines not yet taken out: products, grid rows, then parts, by key
    std::map<int, Decimal> produtos, grades, partes;
    std::map<int, QString> origemParte;
    std::vector<LinhaProdutoOrdem> baixados;
    passo(kMsgFalhaEstoque, [&] {
        std::optional<qv::db::Query> comp;
        for (const auto &l : o.produtos) {
            if (l.AT_ESTOQ == QLatin1String("S"))
                continue;
            baixados.push_back(l);
            produtos[l.CODPROD_VD] += l.QT_VD;
            if (l.GRADE_VD != 0)
                grades[l.GRADE_VD] += l.QT_VD;
            if (!l.USA_COMPOS.trimmed().isEmpty()) {
                if (!comp)
                    comp.emplace(tr, QStringLiteral("SELECT COD_PROD_INC, QT_COMP FROM CONSCOMPOSI(:CODIGOPRODUTO)"));
                comp->bind(QStringLiteral("CODIGOPRODUTO"), l.CODPROD_VD);
                while (comp->next()) {
                    const int parte = comp->value(0).toInt();
                    partes[parte] += l.QT_VD * qv::db::toDecimal(comp->value(1));
                    origemParte.emplace(parte, l.NOME_PROD_VD);
                }
                comp->close();
            }
        }
    });
    std::optional<qv::db::Query> baixaProduto;
    auto baixar = [&](int cod, Decimal q) {
        if (!baixaProduto)
            baixaProduto.emplace(tr, QStringLiteral("UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) - :Q "
                                                    "WHERE COD_PROD = :C"));
        baixaProduto->bind(QStringLiteral("Q"), toVariant(q));
        baixaProduto->bind(QStringLiteral("C"), cod);
        baixaProduto->execute();
    };
    passo(kMsgFalhaEstoque, [&] {
        for (const auto &[cod, q] : produtos)
            baixar(cod, q);
        if (!grades.empty()) {
            qv::db::Query gq(tr, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) - :Q WHERE AUTOCOD_GD = :G"));
            for (const auto &[gd, q] : grades) {
                gq.bind(QStringLiteral("Q"), toVariant(q));
                gq.bind(QStringLiteral("G"), gd);
                gq.execute();
            }
        }
    });
    for (const auto &[cod, q] : partes)
        passo(msgFalhaComposicao(origemParte[cod]), [&] { baixar(cod, q); });

    // ---- the product lines, new or not
    std::optional<qv::db::Query> det, antigo;
    for (auto &l : o.produtos) {
        passo(QString(), [&] {
            QVariantList guardados{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
            if (l.AUTOCOD_VD == 0) {
                l.AUTOCOD_VD = TDM::novoId(tr, QStringLiteral("SP_GEN_VENDASDETALHE_ID"));
            } else {
                // what the sale closing wrote on the line stays
                if (!antigo)
                    antigo.emplace(tr, QStringLiteral("SELECT DATA_VD, HORA_VD, DESC_VD, CODVENDEDOR_VD, COMISSAO_VD, "
                                                      "NUM_CONTROLE_ROT FROM VENDAS_DET WHERE AUTOCOD_VD = :A"));
                antigo->bind(QStringLiteral("A"), l.AUTOCOD_VD);
                if (antigo->next())
                    for (int k = 0; k < 6; ++k)
                        guardados[k] = antigo->value(k);
                antigo->close();
            }
            if (!det)
                det.emplace(tr, QStringLiteral("EXECUTE PROCEDURE ") + TDM::STORE_INC_VENDADET + QLatin1Char('(')
                                    + marcas(18) + QLatin1Char(')'));
            const QVariantList v{l.AUTOCOD_VD, o.numeroVenda, l.CODPROD_VD, toVariant(l.QT_VD), dinheiro(l.VLR_VD),
                                 dinheiro(l.TOTAL_VD), QStringLiteral("S"), numero, guardados[0], guardados[1],
                                 guardados[2], guardados[3], guardados[4],
                                 l.GRADE_VD != 0 ? QVariant(l.GRADE_VD) : QVariant(), nulo(l.DESCR_GRADE.left(35)),
                                 nulo(l.USA_COMPOS.left(1)), nulo(l.CODBARRA_VD.left(20)), guardados[5]};
            for (int k = 0; k < v.size(); ++k)
                det->bind(QStringLiteral("P%1").arg(k + 1), v.at(k));
            det->execute();
            l.AT_ESTOQ = QStringLiteral("S");
        }, true);
    }

    if (g.aposProdutos)
        g.aposProdutos(tr, o, baixados);

    // ---- service lines: new ones inserted; every commission follows the current discount
    passo(kMsgFalhaServicos, [&] {
        const Decimal desc = o.descServicos.percentualNumero();
        std::optional<qv::db::Query> ins, upd;
        for (auto &s : o.servicos) {
            const Decimal comissao = comissaoServico(s.INDICE_COMISS, s.TOTAL_SERV, desc);
            if (s.AT_SERV != QLatin1String("S") || s.AUTOCOD == 0) {
                if (!ins)
                    ins.emplace(tr, QStringLiteral("EXECUTE PROCEDURE SERVICO_INS(") + marcas(11) + QLatin1Char(')'));
                const QVariantList v{s.COD_SERV, toVariant(s.QUT_SERV), dinheiro(s.VALOR), dinheiro(s.TOTAL_SERV), numero,
                                     s.COD_TEC, toVariant(s.INDICE_COMISS.roundedHalfAwayFromZero(2)),
                                     dinheiro(comissao), toVariant(desc.roundedHalfAwayFromZero(2)),
                                     QStringLiteral("S"), o.numeroVenda};
                for (int k = 0; k < v.size(); ++k)
                    ins->bind(QStringLiteral("P%1").arg(k + 1), v.at(k));
                ins->execute();
            } else {
                if (!upd)
                    upd.emplace(tr, QStringLiteral("UPDATE SERVICO SET COMISSAO_SERV = :C, DESC_COMISS = :D, COD_VD = :V "
                                                   "WHERE AUTOCOD = :A"));
                upd->bind(QStringLiteral("C"), dinheiro(comissao));
                upd->bind(QStringLiteral("D"), toVariant(desc.roundedHalfAwayFromZero(2)));
                upd->bind(QStringLiteral("V"), o.numeroVenda);
                upd->bind(QStringLiteral("A"), s.AUTOCOD);
                upd->execute();
            }
        }
        o.servicos = lerServicos(tr, numero);
    });

    o.nova = false;
    o.concluidoArmazenado = o.registro.CONCLUIDO;
    o.registro.DATA_CON = dataCon.toDate();
    o.registro.GARANTIA = garantia.toString();
    return res;
}

} // namespace

void atualizarOrdemMestre(qv::db::Transaction &tr, const ServiceOrderDraft &o)
{
    QVariant dataCon, garantia;
    lerConclusao(tr, o.registro.AUTOCOD, dataCon, garantia);
    TDM::executarProcedimento(tr, QStringLiteral("ORDEM_SERV_INS"), valoresOrdem(o, o.registro.AUTOCOD, dataCon, garantia));
}

ResultadoGravacao ServiceOrderSave::gravar(ServiceOrderDraft &o)
{
    for (int tentativa = 1;; ++tentativa) {
        ServiceOrderDraft copia;
        try {
            const ResultadoGravacao r = qv::db::runInTransaction(m_con, [&](qv::db::Transaction &tr) {
                copia = o;
                return gravarUmaVez(tr, copia, m_g);
            });
            o = std::move(copia);
            return r;
        } catch (const NumeroTomado &) {
            if (tentativa >= 5)
                throw FalhaGravacao(kMsgFalhaMestre, QString());
        } catch (const qv::db::DbError &e) {
            // an update conflict that outlasted the retries, or the commit itself
            throw FalhaGravacao(kMsgFalhaMestre, e.message());
        }
    }
}

} // namespace qv::customers::serviceorders
