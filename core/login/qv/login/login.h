#pragma once
// Logging an operator in, changing the logged operator and the supervisor's one-action
// grant: what the login window decides, apart from the window.
#include "qv/operators/operatorsession.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; }

namespace qv::login {

using qv::operators::OperadorAceito;
using qv::operators::OperatorSession;

// Modes of TDM.ModoAcesso.
inline const QString kModoInicio;                                    // the start's own login
inline const QString kModoAbertura = QStringLiteral("Abertura");     // change of operator
inline const QString kModoPdv = QStringLiteral("Abrir_Fechar_pdv");  // point of sale opens/closes its cash
inline const QString kModoAutorizacao = QStringLiteral("Abrir_Autorizacao"); // supervisor approval

inline constexpr int kMaxTentativas = 3;           // wrong passwords per opening
inline constexpr int kMaxFalhasAutorizacao = 3;    // wrong approval passwords per run

namespace msg {
inline const QString kSenhaInvalida = QStringLiteral("Senha Inválida!");
inline const QString kSemOperadores = QStringLiteral(
    "Não existe ainda Usuários operadores do Sistema cadatrado, cadastre ao menos 1");
inline const QString kAindaSemOperadores = QStringLiteral(" Será necessário criar ao menos 1 usuário para Operar o Sistema");
inline const QString kNivelNaoPermitido = QStringLiteral(
    "Não permitido! Somente usuários de Nível 1 ou 2 tem permissão para conceder ações temporária para outro "
    "usuário quem não tenham Autorização!");
inline const QString kAutorizacaoConcedida = QStringLiteral("Autorização Temporária Concedida pra uma ação!");
inline const QString kAutorizacaoBloqueada = QStringLiteral(
    "Autorização Temporária bloqueada: foram digitadas 3 senhas inválidas nesta sessão do programa. "
    "Saia do programa e entre novamente para tentar outra vez.");
QString falhaTabela(const QString &nome, const QString &detalhe);
} // namespace msg

// USUARIO of every operator, in the order the table returns them (no other column read).
QStringList nomesOperadores(qv::db::Connection &connection);
bool existeOperador(qv::db::Connection &connection);

// Loads the one row of `usuario` (by parameter) and checks `senha` against it. A row
// still in the old reversible form gets the digest once the password matched. Nothing
// when the name is unknown or the password wrong. Throws DbError when it cannot read.
std::optional<OperadorAceito> conferirSenha(qv::db::Connection &connection, const QString &usuario,
                                            const QString &senha);

enum class Tentativa {
    Aceita,           // right password
    SenhaInvalida,    // wrong, the window stays
    Recusada,         // wrong for the last time: the window closes without a login
    EncerrarPrograma, // wrong for the last time while changing operator: the program ends
    Bloqueada,        // approvals are locked for this run
};

// One press of the enter button: checks the password, counts wrong ones in `erros`
// (the window's count) and in TDM.FalhasAutorizacao for approvals, shows "Senha
// Inválida!", and on success (not an approval) points the activity log at the operator
// and writes "ENTROU NO PROGRAMA" when [EXTRAII] MON is 1.
Tentativa tentarLogin(qv::datamodule::TDM &dm, int &erros, const QString &usuario, const QString &senha,
                      OperadorAceito *aceito, QWidget *parent = nullptr);

// True while approvals are still allowed in this run.
bool autorizacaoLiberada(const qv::datamodule::TDM &dm);

// TForm1.CarregarOperador. Outside the approval mode the accepted operator becomes the
// logged one (and any grant in force is dropped); in the approval mode a level 1 or 2
// operator grants the logged one a single action, shown and logged (cfgMon 1) for the
// logged operator; the logged operator never changes there.
void CarregarOperador(OperatorSession &s, const OperadorAceito &op, qv::datamodule::TDM &dm, int cfgMon,
                      QWidget *parent = nullptr);

// Test-opens the tables a damaged database shows first (SUBCLASSE, CLASSE, CONTAS A
// RECEBER, CONTAS A PAGAR, FUNCIONARIO, CATEGORIAS), reading only their first row; one
// message per failing table; `progresso` gets 20, 40, 50, 60, 70, 100.
void testarTabelas(qv::datamodule::TDM &dm, const std::function<void(int)> &progresso = {},
                   QWidget *parent = nullptr);

} // namespace qv::login
