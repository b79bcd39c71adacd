#include "qv/finance/analysis/financialanalysis.h"

#include "qv/datahome.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"
#include "qv/finance/cards/cardreceivables.h"
#include "qv/finance/common/distribuicao.h"
#include "qv/format.h"
#include "qv/settings/inifile.h"
#include "qv/valordigitado.h"

#include <QDate>

namespace qv::finance::analysis {

namespace {

qv::Money soma(const QVariant &v)
{
    return v.isNull() ? qv::Money() : qv::db::toDecimal(v);
}

} // namespace

const std::array<QString, 5> &FinancialAnalysis::sqlFiguras()
{
    static const std::array<QString, 5> sql = {
        // C_ENTRADA and C_VD_VISTA: one pass over the month's sales, two independent sums
        QStringLiteral("SELECT SUM(IIF(VLR_ENT_VEN > 0, CAST(VLR_ENT_VEN AS NUMERIC(18,2)), 0)), "
                       "SUM(IIF(FORM_PG_VEN = 'A VISTA', CAST(VLR_TOTAL_VEN AS NUMERIC(18,2)), 0)) "
                       "FROM VENDAS WHERE DATA_VEN >= :DE AND DATA_VEN < :ATE"),
        // C_PIX
        QStringLiteral("SELECT SUM(CAST(VALOR AS NUMERIC(18,2))) FROM PIX_TRANSF "
                       "WHERE DATA_TRANSF >= :DE AND DATA_TRANSF < :ATE AND TIPO = 'PartePix' AND GEROU_VIA = 'VD'"),
        // C_REC_CONTAS
        QStringLiteral("SELECT SUM(CAST(TOTAL_REC AS NUMERIC(18,2))) FROM RECEBER "
                       "WHERE DATAPAG_REC >= :DE AND DATAPAG_REC < :ATE AND TOTAL_REC > 0 AND N_PARC <> 'ENT'"),
        // D_DUPLIC
        QStringLiteral("SELECT SUM(CAST(TOTAL_PAG AS NUMERIC(18,2))) FROM PAGAR "
                       "WHERE DATAPAG_PAG >= :DE AND DATAPAG_PAG < :ATE AND TOTAL_PAG > 0"),
        // D_DUPLIC_APAGAR
        QStringLiteral("SELECT SUM(CAST(VLR_PAG AS NUMERIC(18,2))) FROM PAGAR "
                       "WHERE VENC_PAG >= :DE AND VENC_PAG < :ATE AND (TOTAL_PAG IS NULL OR TOTAL_PAG = 0)"),
    };
    return sql;
}

FigurasMes FinancialAnalysis::figurasDoMes(int mes, int ano) const
{
    FigurasMes f;
    if (mes < 1 || mes > 12)
        return f;
    const QDate de(ano, mes, 1);
    const QVariantMap p{{QStringLiteral("DE"), de}, {QStringLiteral("ATE"), de.addMonths(1)}};
    const auto &sql = sqlFiguras();
    {
        qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
        // the two sums by position: expressions have no names of their own
        qv::db::Query q(tr, sql[0]);
        q.bindAll(p);
        if (q.next()) {
            f.entradas = soma(q.value(0));
            f.vendasVista = soma(q.value(1));
        }
        f.pix = soma(qv::db::selectValue(tr, sql[1], p));
        f.recebimentos = soma(qv::db::selectValue(tr, sql[2], p));
        tr.commit();
    }
    // the card receivables as their own view computes them
    f.cartoes = qv::finance::cards::totalMes(m_c, qv::finance::cards::TipoRecebimento::Credito, mes, ano)
                + qv::finance::cards::totalMes(m_c, qv::finance::cards::TipoRecebimento::Debito, mes, ano);
    {
        qv::db::Transaction tr(m_c, qv::db::TransactionMode::ReadOnly);
        f.duplicatasPagas = soma(qv::db::selectValue(tr, sql[3], p));
        f.duplicatasAPagar = soma(qv::db::selectValue(tr, sql[4], p));
        tr.commit();
    }
    return f;
}

TotaisAnalise FinancialAnalysis::totalizar(const FigurasMes &f, const ValoresDigitados &v)
{
    TotaisAnalise t;
    t.despesas = f.duplicatasAPagar + f.duplicatasPagas + v.impostos + v.operacionais + v.alugueis
                 + v.financiamentos + v.extras;
    t.receitas = f.pix + f.entradas + f.vendasVista + f.recebimentos + f.cartoes + v.outrosRecebimentos;
    t.saldo = t.receitas - t.despesas;
    return t;
}

QStringList nomesMeses()
{
    return qv::finance::nomesDosMeses();
}

QString legendaSaldo(int mes, const QString &ano)
{
    const QString nome = mes >= 1 && mes <= 12 ? nomesMeses().at(mes - 1).left(3) : QString();
    return QStringLiteral("Saldo Financeiro em ") + nome + QLatin1Char('/') + ano
           + QStringLiteral(".............................:");
}

// ---- baseoper.sys ---------------------------------------------------------------------------

namespace {

struct ChaveBase
{
    const char *chave;
    QString BaseOperacional::*valor;
};

const ChaveBase kChaves[] = {{"DESP_OPER", &BaseOperacional::operacionais},
                             {"DESP_ALUG", &BaseOperacional::alugueis},
                             {"DESP_FINANC", &BaseOperacional::financiamentos},
                             {"DESP_EXTRAS", &BaseOperacional::extras}};

} // namespace

QString caminhoBase()
{
    return qv::dataPath(kArquivoBase);
}

bool guardarBase(const QString &arquivo, const BaseOperacional &b)
{
    qv::IniFile ini(arquivo);
    for (const auto &k : kChaves) {
        ini.writeString(kSecaoBase, QString::fromLatin1(k.chave), b.*k.valor);
        if (ini.lastWriteFailed())
            return false;
    }
    return true;
}

BaseOperacional resgatarBase(const QString &arquivo)
{
    const qv::IniFile ini(arquivo);
    BaseOperacional b;
    for (const auto &k : kChaves) {
        const auto v = qv::lerValorDigitado(ini.readString(kSecaoBase, QString::fromLatin1(k.chave), kZero),
                                            qv::RegraValor::dinheiro());
        b.*k.valor = qv::formatNumber(v.valido() ? v.valor : qv::Money());
    }
    return b;
}

} // namespace qv::finance::analysis
