#include "qv/finance/settlementundo/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/settlementundo/settlementundo.h"
#include "qv/format.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

namespace qv::finance::settlementundo {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// The instalment as the lists show it, for the log lines.
std::optional<QVariantMap> lerLinha(qv::datamodule::TDM &dm, int lanc, QWidget *pai)
{
    try {
        qv::db::Transaction tr(dm.CONEX, qv::db::TransactionMode::ReadOnly);
        return qv::db::selectRow(tr,
                                 s("SELECT R.N_PARC, R.CODPED_REC, R.VLR_REC, R.CODCLI_REC, R.DESCR_REC, C.NOME_CLI "
                                   "FROM RECEBER R LEFT JOIN CLIENTES C ON C.COD_CLI = R.CODCLI_REC "
                                   "WHERE R.LANC_REC = :L"),
                                 {{s("L"), lanc}});
    } catch (const qv::db::DbError &e) {
        Messages::errorWithDetails(kMsgFalhaExclusao, e.message(), pai);
        return std::nullopt;
    }
}

QString valor(const QVariantMap &l) { return qv::formatNumber(qv::Money::fromDouble(l.value(s("VLR_REC")).toDouble(), 2)); }
QString texto(const QVariantMap &l, const char *c) { return l.value(s(c)).toString().trimmed(); }

QStringList linhasLog(const QVariantMap &l, Origem o)
{
    const QString parc = texto(l, "N_PARC"), ped = texto(l, "CODPED_REC"), cli = texto(l, "CODCLI_REC"),
                  nome = texto(l, "NOME_CLI");
    switch (o) {
    case Origem::Baixa:
        return {s("RETIRARAM A BAIXA DA PARCELA N: ") + parc + s("Pedido: ") + ped + s(" VALOR ") + valor(l)
                + s("  DO CLIENTE: ") + cli + s("  ") + nome};
    case Origem::ListaCliente:
        return {s("RETIRAM A BAIXA DA PARCELA Nº: ") + parc + s("Pedido: ") + ped + s("  DO CLIENTE: ") + cli + s("  ")
                    + nome,
                s("RETIRARAM A BAIXA DO LANÇAMETO: ") + texto(l, "DESCR_REC") + s(" DE VALOR:  ") + valor(l)};
    case Origem::ListaGeral:
        return {s("RETIRAM A BAIXA DA PARCELA Nº: ") + parc + s("Pedido: ") + ped + s("VALOR: ") + valor(l)
                + s(" DO  CLIENTE: ") + cli + s("  ") + nome};
    }
    return {};
}

int lancDe(const qv::mainwindow::ContextoJanela &c) { return c.extras.value(s("LANC_REC")).toInt(); }

} // namespace

bool retirarBaixaComando(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, int lanc, Origem origem,
                         QWidget *pai, const QDate &hoje)
{
    if (lanc <= 0)
        return false;
    if (origem == Origem::Baixa) {
        // the settlement window asks first, then checks the right
        if (!Messages::ask(kPerguntaRetirarBaixa, pai, true, Messages::kTitle, qv::MsgIcon::Error))
            return false;
        if (estado.operador.PermAltReceber == 0) {
            Messages::warning(kMsgSemPermissaoRetirar, pai);
            return false;
        }
    } else {
        if (estado.operador.PermAltReceber == 0) {
            Messages::warning(kMsgSemPermissaoRetirar, pai);
            return false;
        }
        if (!Messages::ask(kPerguntaRetirarBaixaReceber, pai, true, QString(), qv::MsgIcon::Question))
            return false;
    }
    const auto linha = lerLinha(dm, lanc, pai);
    if (!linha)
        return false;
    const ResultadoRetirada r = SettlementUndo(dm.CONEX).retirar({lanc, estado.operador.CodOperador, hoje});
    if (r.estado == ResultadoRetirada::Estado::Falhou) {
        // the failed step's text followed by the database's
        Messages::errorWithDetails(r.mensagem + QLatin1Char(' ') + r.detalhe, r.detalhe, pai);
        return false;
    }
    if (!r.ok()) {
        Messages::warning(r.mensagem, pai);
        return false;
    }
    if (estado.cfg.CfgMon == 1)
        for (const QString &t : linhasLog(*linha, origem))
            dm.GravarMonit(t, estado.operador.CodOperador);
    return true;
}

bool excluirParcelaComando(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, int lanc, QWidget *pai)
{
    if (lanc <= 0)
        return false;
    if (estado.operador.PermAltReceber == 0) {
        Messages::warning(kMsgSemPermissaoExcluir, pai);
        return false;
    }
    if (!Messages::ask(kPerguntaExcluir, pai, true, Messages::kTitle, qv::MsgIcon::Question))
        return false;
    const auto linha = lerLinha(dm, lanc, pai);
    if (!linha)
        return false;
    const ResultadoExclusao r = InstalmentDeletion(dm.CONEX).excluir(lanc);
    if (r.estado == ResultadoExclusao::Estado::Falhou) {
        Messages::errorWithDetails(r.mensagem + r.detalhe, r.detalhe, pai);
        return false;
    }
    if (!r.ok()) {
        Messages::warning(r.mensagem, pai);
        return false;
    }
    if (estado.cfg.CfgMon == 1) {
        const QString ped = qv::formatCode(linha->value(s("CODPED_REC")).toInt());
        dm.GravarMonit(s("EXCLUIRAM A PARCELA Nº: ") + texto(*linha, "N_PARC") + s(" Pedido: ") + ped + s(" VALOR:  ")
                           + valor(*linha) + s("  DO CLIENTE: ") + texto(*linha, "CODCLI_REC") + s("  ")
                           + texto(*linha, "NOME_CLI"),
                       estado.operador.CodOperador);
    }
    return true;
}

void registrarComandosRetirada(qv::mainwindow::RegistroJanelas &r)
{
    using qv::mainwindow::ContextoJanela;
    r.registrar(s("TForm_baixarec.RetirarBaixa"), [](ContextoJanela &c) {
        retirarBaixaComando(c.dm, c.estado, lancDe(c), Origem::Baixa, c.pai);
    });
    r.registrar(s("TForm_receber.RetirarBaixa"), [](ContextoJanela &c) {
        retirarBaixaComando(c.dm, c.estado, lancDe(c), Origem::ListaCliente, c.pai);
    });
    r.registrar(s("TForm_receber.RetirarBaixaGeral"), [](ContextoJanela &c) {
        retirarBaixaComando(c.dm, c.estado, lancDe(c), Origem::ListaGeral, c.pai);
    });
    r.registrar(s("TForm_receber.ExcluirLancamento"), [](ContextoJanela &c) {
        excluirParcelaComando(c.dm, c.estado, lancDe(c), c.pai);
    });
}

} // namespace qv::finance::settlementundo
