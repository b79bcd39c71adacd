#pragma once
// The undo and deletion commands as the windows reach them through the window registry,
// with the instalment's key in extras["LANC_REC"]:
//   "TForm_baixarec.RetirarBaixa"      the settlement window's "Retirar a Baixa dessa parcela"
//   "TForm_receber.RetirarBaixa"       the customer list's "Retirar a Baixa dessa parcela"
//   "TForm_receber.RetirarBaixaGeral"  the general list's "Retirar a Baixa dessa Parcela"
//   "TForm_receber.ExcluirLancamento"  the customer list's "Excluir lançamento"
// Each asks its own question, checks the right to change receivables, runs the one
// transaction of SettlementUndo or InstalmentDeletion, shows a failure and logs under
// CfgMon; the calling window reloads its list afterwards.
#include <QDate>
#include <QString>

class QWidget;
namespace qv::datamodule { class TDM; }
namespace qv::mainwindow { class RegistroJanelas; struct EstadoForm1; }

namespace qv::finance::settlementundo {

inline const QString kPerguntaRetirarBaixa = QStringLiteral("Tem certeza que deseja Retirar essa baixa?");
inline const QString kPerguntaRetirarBaixaReceber = QStringLiteral("DESEJA RETIRAR ESSA BAIXA?");
inline const QString kMsgSemPermissaoRetirar = QStringLiteral(
    "Você não tem permissão para retirar Baixas do Contas a Receber!");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja realmente excluir essa parcela");
inline const QString kMsgSemPermissaoExcluir = QStringLiteral(
    "O Acesso a esta Exclusão não está sendo permitido em seu Cadastro de operador!");

enum class Origem { Baixa, ListaCliente, ListaGeral };

// The whole command for instalment `lanc`; true when something was undone or deleted.
bool retirarBaixaComando(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, int lanc, Origem origem,
                         QWidget *pai, const QDate &hoje = {});
bool excluirParcelaComando(qv::datamodule::TDM &dm, qv::mainwindow::EstadoForm1 &estado, int lanc, QWidget *pai);

void registrarComandosRetirada(qv::mainwindow::RegistroJanelas &r);

} // namespace qv::finance::settlementundo
