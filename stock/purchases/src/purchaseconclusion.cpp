#include "qv/stock/purchases/purchaseconclusion.h"

#include "qv/db/connection.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"
#include "qv/messages.h"
#include "qv/stock/purchases/purchaserows.h"

#include <algorithm>
#include <vector>

namespace qv::stock::purchases {

namespace {

// A step of the conclusion that failed: its message for the operator.
struct Falha
{
    QString mensagem;
};

QVariant dec(const qv::Decimal &d) { return QVariant::fromValue(d); }

} // namespace

PurchaseConclusion::PurchaseConclusion(PurchaseDraft &draft, OpcoesConclusao opcoes)
    : m_draft(draft), m_op(std::move(opcoes))
{
}

QDate PurchaseConclusion::hoje() const
{
    return m_op.hoje.isValid() ? m_op.hoje : QDate::currentDate();
}

QStringList PurchaseConclusion::bancos(qv::db::Connection &c)
{
    QStringList out;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    qv::db::Query q(tr, QStringLiteral("SELECT NOME_BANCO FROM BANCOS"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

PurchaseConclusion::Verificacao PurchaseConclusion::verificar(ControlePagar controle, bool alteracaoEmCurso)
{
    Verificacao v;
    QWidget *w = m_op.parent;
    const CabecalhoCompra &c = m_draft.cabecalho();
    auto parar = [&](Campo campo) {
        v.rota = Rota::Parar;
        v.foco = campo;
        return v;
    };
    if (m_draft.estado() != PurchaseDraft::Estado::Nova) {
        qv::Messages::plain(kMsgJaConcluida, w);
        return parar(Campo::Nenhum);
    }
    // 1. invoice number
    if (c.N_NF_COM == 0
        && !qv::Messages::ask(kMsgSemNota, w, true, qv::Messages::kTitle, qv::MsgIcon::Warning))
        return parar(Campo::NotaFiscal);
    // 2. supplier
    if (c.CODFOR_COM == 0) {
        qv::Messages::error(kMsgFornecedorZero, w);
        return parar(Campo::Fornecedor);
    }
    // 3. the same invoice of the same supplier
    if (c.N_NF_COM > 0) {
        bool repetida = false;
        {
            qv::db::Transaction tr(m_draft.conexao(), qv::db::TransactionMode::ReadOnly);
            repetida = qv::db::selectRow(tr,
                                         QStringLiteral("SELECT FIRST 1 AUTOCOD_COM FROM COMPRAS WHERE N_NF_COM = :N "
                                                        "AND CODFOR_COM = :F AND N_NF_COM > 0"),
                                         {{QStringLiteral("N"), c.N_NF_COM}, {QStringLiteral("F"), c.CODFOR_COM}})
                           .has_value();
        }
        if (repetida && !qv::Messages::ask(kMsgNotaRepetida, w, true, qv::Messages::kTitle, qv::MsgIcon::Error)) {
            qv::Messages::plain(kMsgProcessoCancelado, w);
            return parar(Campo::Nenhum);
        }
    }
    // 4.-8.
    if (!c.DATAC_COM.isValid()) {
        qv::Messages::plain(kMsgSemData, w);
        return parar(Campo::Data);
    }
    if (c.FRETE_TIPO.trimmed().isEmpty()) {
        qv::Messages::plain(kMsgSemFrete, w);
        return parar(Campo::Frete);
    }
    if (c.MEIO_PAGTO_COM.trimmed().isEmpty()) {
        qv::Messages::plain(kMsgSemMeio, w);
        return parar(Campo::MeioPagto);
    }
    if (alteracaoEmCurso) {
        qv::Messages::plain(kMsgEmAlteracao, w);
        return parar(Campo::Codigo);
    }
    if (c.FORMPG_COM.trimmed().isEmpty()) {
        qv::Messages::plain(kMsgSemCondicao, w);
        return parar(Campo::Condicao);
    }
    // 9. lines
    if (m_draft.linhas().empty()) {
        qv::Messages::plain(kMsgSemLinhas, w);
        return parar(Campo::Nenhum);
    }
    // 10. the route
    const TotaisCompra t = m_draft.totais();
    if (controle == ControlePagar::NaoIncluir) {
        v.rota = Rota::SemPagar;
        v.totalPagar = t.custoFinal;
    } else {
        v.rota = Rota::ComPagar;
        v.totalPagar = controle == ControlePagar::IncluirSemFrete ? t.totalNota : t.custoFinal;
    }
    return v;
}

bool PurchaseConclusion::concluirSemPagar()
{
    return concluir(nullptr, {});
}

bool PurchaseConclusion::concluirComPagar(const DadosPagamento &pg, const std::vector<Parcela> &parcelas)
{
    if (parcelas.empty()) {
        qv::Messages::plain(QStringLiteral("Não há parcelas geradas..."), m_op.parent);
        return false;
    }
    // the payables are the purchase's total, never an older plan
    qv::Decimal soma;
    for (const Parcela &p : parcelas)
        soma += p.valor;
    if (soma.roundedHalfAwayFromZero(2) != pg.total.roundedHalfAwayFromZero(2)) {
        qv::Messages::warning(kMsgPlanoDiferente.arg(qv::formatNumber(soma, 2), qv::formatNumber(pg.total, 2)), m_op.parent);
        return false;
    }
    return concluir(&pg, parcelas);
}

void PurchaseConclusion::atualizarEstoque(qv::db::Transaction &tr)
{
    const CabecalhoCompra &c = m_draft.cabecalho();
    const bool venc = m_op.usarVencimento;
    std::optional<qv::db::Query> vencimento;
    if (venc)
        vencimento.emplace(tr, QStringLiteral("EXECUTE PROCEDURE CTRL_VENCPROD_INS(:FORN, :PROD, :DATAC, :VENC, :QT, "
                                              ":NF, :LOTE)"));
    const QString base = QStringLiteral(
        "UPDATE PRODUTOS SET ESTOQ_PROD = COALESCE(ESTOQ_PROD, 0) + :C1, CUST_PROD = :C2, CUSTF_PROD = :C3, "
        "DATA_ULT_COMPRA_PROD = :C4, IPI_PROD = :C5, C_EXTRA_PROD = :C6, FRETE_PROD = :C7");
    qv::db::Query produto(tr, base + QStringLiteral(" WHERE COD_PROD = :C9"));
    std::optional<qv::db::Query> produtoVenc;
    if (venc)
        produtoVenc.emplace(tr, base + QStringLiteral(", DATA_VENC_PROD = :C8 WHERE COD_PROD = :C9"));
    qv::db::Query grade(tr, QStringLiteral("UPDATE GRADE SET QT_GD = COALESCE(QT_GD, 0) + :C1 WHERE AUTOCOD_GD = :G"));

    // every writer of several rows locks them in one order: products by key, then grid
    // rows by key (lines of one product keep their order, so the last line's cost stays)
    std::vector<const LinhaCompra *> porProduto, porGrade;
    for (const LinhaCompra &l : m_draft.linhas()) {
        porProduto.push_back(&l);
        if (l.GRADE_CD > 0)
            porGrade.push_back(&l);
    }
    std::stable_sort(porProduto.begin(), porProduto.end(),
                     [](const LinhaCompra *a, const LinhaCompra *b) { return a->CODPROD_CD < b->CODPROD_CD; });
    std::stable_sort(porGrade.begin(), porGrade.end(),
                     [](const LinhaCompra *a, const LinhaCompra *b) { return a->GRADE_CD < b->GRADE_CD; });
    for (const LinhaCompra *linha : porProduto) {
        const LinhaCompra &l = *linha;
        // a line without an expiry date records no expiry and leaves the product's date
        const bool comData = venc && l.DATA_VENC_CD.isValid();
        if (comData) {
            try {
                vencimento->bindAll({{QStringLiteral("FORN"), c.CODFOR_COM},
                                     {QStringLiteral("PROD"), l.CODPROD_CD},
                                     {QStringLiteral("DATAC"), c.DATAC_COM},
                                     {QStringLiteral("VENC"), l.DATA_VENC_CD},
                                     {QStringLiteral("QT"), dec(l.QT_CD)},
                                     {QStringLiteral("NF"), c.N_NF_COM},
                                     {QStringLiteral("LOTE"), l.LOTE.left(12)}});
                vencimento->execute();
            } catch (const qv::db::DbError &e) {
                if (e.isUpdateConflict())
                    throw;
                throw Falha{kMsgFalhaVencimento + QLatin1Char(' ') + e.message()};
            }
        }
        qv::db::Query &q = comData ? *produtoVenc : produto;
        q.bindAll({{QStringLiteral("C1"), dec(l.QT_CD)},
                   {QStringLiteral("C2"), dec(l.CUST_CD)},
                   {QStringLiteral("C3"), dec(l.CUSTF_CD)},
                   {QStringLiteral("C4"), c.DATAC_COM},
                   {QStringLiteral("C5"), dec(l.IPI_CD)},
                   {QStringLiteral("C6"), dec(l.C_EXTRA_CD)},
                   {QStringLiteral("C7"), dec(l.FRETE_CD)},
                   {QStringLiteral("C9"), l.CODPROD_CD}});
        if (comData)
            q.bind(QStringLiteral("C8"), l.DATA_VENC_CD);
        qint64 n = 0;
        try {
            n = q.execute();
        } catch (const qv::db::DbError &e) {
            if (e.isUpdateConflict())
                throw;
            throw Falha{kMsgFalhaProduto + QLatin1Char(' ') + e.message()};
        }
        if (n != 1)
            throw Falha{kMsgFalhaProduto + QLatin1Char(' ') + kMsgProdutoSumiu.arg(l.CODPROD_CD)};
    }
    for (const LinhaCompra *linha : porGrade) {
        const LinhaCompra &l = *linha;
        QString erro;
        try {
            grade.bindAll({{QStringLiteral("C1"), dec(l.QT_CD)}, {QStringLiteral("G"), l.GRADE_CD}});
            if (grade.execute() != 1)
                erro = kMsgGradeSumiu.arg(l.GRADE_CD).arg(l.CODPROD_CD);
        } catch (const qv::db::DbError &e) {
            if (e.isUpdateConflict())
                throw;
            erro = e.message();
        }
        if (!erro.isEmpty())
            throw Falha{kMsgFalhaGrade + l.NOMEPROD_CD + QStringLiteral("Verifique o saldo!\nFALHA:") + erro};
    }
}

bool PurchaseConclusion::concluir(const DadosPagamento *pg, const std::vector<Parcela> &parcelas)
{
    QWidget *w = m_op.parent;
    if (m_draft.linhas().empty())
        return false;
    m_draft.garantirChave();
    const TotaisCompra t = m_draft.totais();
    CabecalhoCompra cab = m_draft.cabecalho();
    const QDate dia = hoje();
    // the header as it is written
    const qv::Decimal freteInd = m_draft.linhas().front().FRETE_CD;
    cab.TOTAL_COM = pg ? pg->total : t.custoFinal;
    cab.N_PARC_COM = pg ? int(parcelas.size()) : 1;
    if (pg)
        cab.MEIO_PAGTO_COM = pg->meio;
    cab.FRETE_IND = freteInd;
    if (freteInd > qv::Decimal())
        cab.FRETE_VLR = t.custoFinal - t.outros - t.totalNota;

    try {
        qv::db::runInTransaction(m_draft.conexao(), [&](qv::db::Transaction &tr) {
            if (pg) {
                const bool aVista = pg->condicao == QLatin1String("A VISTA");
                QString sql = QStringLiteral(
                    "INSERT INTO PAGAR (DATA_LANC_PAG, COD_COMPRA_PAG, COD_PED_PAG, COD_FOR_PAG, DESCR_PAG, FORM_PAG, "
                    "N_PARC_PAG, VLR_PAG, VENC_PAG, ESPECIE_PAG, TOTAL_PAG, N_DOC_PAG, CATEGORIA_PAG, BANCO, PROTESTA%1) "
                    "VALUES (:DATA_LANC_PAG, :COD_COMPRA_PAG, :COD_PED_PAG, :COD_FOR_PAG, :DESCR_PAG, :FORM_PAG, "
                    ":N_PARC_PAG, :VLR_PAG, :VENC_PAG, :ESPECIE_PAG, :TOTAL_PAG, :N_DOC_PAG, :CATEGORIA_PAG, :BANCO, "
                    ":PROTESTA%2)");
                sql = aVista ? sql.arg(QStringLiteral(", DATAPAG_PAG, DATA_BAIXA_PAG"),
                                       QStringLiteral(", :DATAPAG_PAG, :DATA_BAIXA_PAG"))
                             : sql.arg(QString(), QString());
                qv::db::Query ins(tr, sql);
                for (const Parcela &p : parcelas) {
                    QVariantMap v{{QStringLiteral("DATA_LANC_PAG"), dia},
                                  {QStringLiteral("COD_COMPRA_PAG"), cab.AUTOCOD_COM},
                                  {QStringLiteral("COD_PED_PAG"), cab.N_PED_COM},
                                  {QStringLiteral("COD_FOR_PAG"), cab.CODFOR_COM},
                                  {QStringLiteral("DESCR_PAG"), QStringLiteral("COMPRA DE PRODUTOS")},
                                  {QStringLiteral("FORM_PAG"), pg->condicao},
                                  {QStringLiteral("N_PARC_PAG"), QString::number(p.numero)},
                                  {QStringLiteral("VLR_PAG"), dec(p.valor)},
                                  {QStringLiteral("VENC_PAG"), p.vencimento},
                                  {QStringLiteral("ESPECIE_PAG"), pg->meio.left(20)},
                                  {QStringLiteral("TOTAL_PAG"), aVista ? dec(pg->total) : dec(qv::Decimal())},
                                  {QStringLiteral("N_DOC_PAG"), QString::number(cab.N_NF_COM).left(12)},
                                  {QStringLiteral("CATEGORIA_PAG"), QStringLiteral("FORNECEDORES")},
                                  {QStringLiteral("BANCO"), pg->banco.left(30)},
                                  {QStringLiteral("PROTESTA"), (pg->protesto.trimmed() + QLatin1Char('D')).left(3)}};
                    if (aVista) {
                        v.insert(QStringLiteral("DATAPAG_PAG"), dia);
                        v.insert(QStringLiteral("DATA_BAIXA_PAG"), dia);
                    }
                    try {
                        ins.bindAll(v);
                        ins.execute();
                    } catch (const qv::db::DbError &e) {
                        if (e.isUpdateConflict())
                            throw;
                        throw Falha{kMsgFalhaPagar + QLatin1Char('\n') + e.message()};
                    }
                }
            }
            atualizarEstoque(tr);
            try {
                inserirCabecalho(tr, cab);
                for (const LinhaCompra &l : m_draft.linhas())
                    inserirLinha(tr, cab.AUTOCOD_COM, l);
            } catch (const qv::db::DbError &e) {
                if (e.isUpdateConflict())
                    throw;
                throw Falha{(pg ? kMsgFalhaFinal + QLatin1Char('\n') : QString()) + e.message()};
            }
        });
    } catch (const Falha &f) {
        qv::Messages::error(f.mensagem, w);
        if (pg)
            qv::Messages::plain(kMsgCanceladoFalha, w);
        return false;
    } catch (const qv::db::DbError &e) {
        qv::Messages::error(e.message(), w);
        if (pg)
            qv::Messages::plain(kMsgCanceladoFalha, w);
        return false;
    }
    m_draft.limpar();
    qv::Messages::plain(pg ? kMsgConcluidaComPagar : kMsgConcluidaSemPagar, w);
    return true;
}

} // namespace qv::stock::purchases
