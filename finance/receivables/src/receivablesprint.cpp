#include "qv/finance/receivables/receivablesprint.h"

#include "qv/format.h"
#include "qv/report/linhasdataset.h"

namespace qv::finance::receivables {

namespace lr = qv::finance::listreports;

namespace {

void rotular(qv::report::Report &r, std::initializer_list<std::pair<const char *, QString>> pares)
{
    for (const auto &[nome, texto] : pares)
        if (auto *l = r.label(QString::fromLatin1(nome)))
            l->setText(texto);
}

} // namespace

std::unique_ptr<qv::report::Report> relatorioCliente(const qv::db::ClientDataset &lista, const RotulosCliente &x)
{
    auto linhas = qv::report::linhasDoDataset(lista);
    const QString cod = qv::formatCode(x.codigo);
    std::unique_ptr<qv::report::Report> r;
    switch (x.filtro) {
    case FiltroCliente::AVencerVencidas:
        r = lr::QRP_RECEBER(std::move(linhas));
        rotular(*r, {{"QRL_NOMELOJA_RECE", x.empresa}, {"QRL_CODCLI", cod}, {"QRL_NOMECLI", x.nome},
                     {"QRL_AVENCER", x.total2}, {"QRL_VENCIDO", x.total1}, {"QRL_TOTALGERAL", x.vencEVencida},
                     {"QRL_TIPO", QStringLiteral("TODAS A VENCER/VENCIDAS")}, {"QRL_RAZAO_REC", x.razao}});
        break;
    case FiltroCliente::TodaMovimentacao:
        r = lr::QRP_TODAS(std::move(linhas));
        rotular(*r, {{"QRL_NOMELOJA_TODAS", x.empresa}, {"QRL_CODCLI_TODAS", cod}, {"QRL_NOMECLI_TODAS", x.nome},
                     {"QRL_RECEBER", x.total1}, {"QRL_RECEBIDO", x.total2},
                     {"QRL_TIPO_TODAS", QStringLiteral("TODA MOVIMENTAÇÃO")}, {"QRL_RAZAO_TODA2", x.razao}});
        break;
    case FiltroCliente::Recebidas:
        r = lr::QRP_REBIDO(std::move(linhas));
        rotular(*r, {{"QRP_TIPO_RECEBIDO", x.empresa}, {"QRL_CODCLI_RECEBIDO", cod}, {"QRL_NOMECLI_RECEBIDO", x.nome},
                     {"QRL_RECEBIDO2", x.total2}, {"QRL_TIPO_RECEBIDO", QStringLiteral("TODAS RECEBIDAS")},
                     {"QRL_RAZAO_PED", x.razao}});
        break;
    case FiltroCliente::EmAtraso:
        r = lr::QRP_RECATRASO(std::move(linhas));
        rotular(*r, {{"QRL_NOMELOJA_RECE_ATRASO", x.empresa}, {"QRL_CODCLI_ATRASO", cod},
                     {"QRL_NOMECLI_ATRASO", x.nome}, {"QRL_TOTAL_ATRASO", x.total1},
                     {"QRL_TIPO_ATRASO", QStringLiteral("TODAS EM ATRASO")}, {"QRL_RAZAO_ATRASO", x.razao}});
        break;
    }
    return r;
}

QString tipoGeral(SelecaoGeral s, const QString &diasAtraso)
{
    switch (s) {
    case SelecaoGeral::TodaMovimentacao: return QStringLiteral("TODA MOVIMENTAÇÃO");
    case SelecaoGeral::Recebidas: return QStringLiteral("TODAS RECEBIDAS");
    case SelecaoGeral::AReceber: return QStringLiteral("TODAS A RECEBER");
    case SelecaoGeral::EmAtraso: break;
    }
    return QStringLiteral("EM ATRASO POR ") + diasAtraso + QStringLiteral(" dias");
}

std::unique_ptr<qv::report::Report> relatorioGeral(const qv::db::ClientDataset &geral, const RotulosGeral &x)
{
    auto r = lr::QRP_RECGERAL(qv::report::linhasDoDataset(geral));
    rotular(*r, {{"QRL_GERAL_EMPRESA", x.empresa}, {"QRL_GERALRECEBER", x.aReceber}, {"QRL_GERALRECEBIDO", x.recebido},
                 {"QRL_TIPOGERAL", tipoGeral(x.selecao, x.diasAtraso)}, {"QRL_RAZAO_RECGERAL", x.razao}});
    if (x.qualquerPeriodo) {
        rotular(*r, {{"QRL_DATAGERAL1", QStringLiteral("Qualquer período")}});
        for (const char *n : {"QRLabel57", "QRL_DATAGERAL2"})
            if (auto *l = r->label(QString::fromLatin1(n)))
                l->enabled = false;
    } else {
        rotular(*r, {{"QRL_DATAGERAL1", x.data1}, {"QRL_DATAGERAL2", x.data2}});
    }
    if (x.selecao == SelecaoGeral::TodaMovimentacao) {
        r->label(QStringLiteral("QRL_DETALHAMENTO"))->enabled = true;
        if (x.grafico) {
            const auto &g = *x.grafico;
            lr::ligarDistribuicaoReceber(*r, g[0], g[1], g[2], g[3]);
        }
    }
    return r;
}

} // namespace qv::finance::receivables
