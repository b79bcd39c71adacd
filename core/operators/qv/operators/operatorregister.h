#pragma once
// What the operators register decides and writes, apart from its window: levels and the
// rights they set, the checks of a save, delete and close, and the digest of a typed
// password. Works on the data module's CDS_OPER (every row of OPERADOR); messages go
// through qv::Messages.
#include "qv/operators/operatorsession.h"

#include <QList>
#include <QString>

namespace qv::datamodule { class TDM; }
namespace qv::db { class ClientDataset; }

namespace qv::operators {

struct PermissaoOperador
{
    QString coluna;
    QString legenda;
    int grupo; // 0 "OPÇÕES EXTRAS DE ACESSO", 1 and 2 "CONTINUA..."
};
// The 17 check boxes, in the window's order.
const QList<PermissaoOperador> &permissoesOperador();
// Columns a level choice sets (1 for level 1, 0 for the others); PERM_ACES_RES_VEND_COMP
// is left to the operator, MNT has no box.
const QStringList &colunasDoNivel();

// Messages of the register.
namespace msg {
inline const QString kInformeNivel = QStringLiteral("Favor informe o NÍVEL!");
inline const QString kInformeSenha = QStringLiteral("Favor informe uma SENHA!");
inline const QString kInformeLimite = QStringLiteral("Favor, informe o limite de desconto!");
inline const QString kInformeUsuario = QStringLiteral("Favor informe o nome do USUÁRIO!");
inline const QString kCadastroRealizado = QStringLiteral("Cadastro realizado com sucesso!");
inline const QString kCadastroAlterado = QStringLiteral("Cadastro Alterado com sucesso!");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja realmente excluir esse operador?");
inline const QString kExcluido = QStringLiteral("Operador excluso com sucesso!");
inline const QString kSemNivel1 = QStringLiteral(
    "O Sistema está sem nenhum Operador com nível 1 e isso não é permitido. Favor, escolha algum operador para "
    "possuir o nível Máximo que é o NÍVEL 01");
inline const QString kUnicoNivel1Rebaixar = QStringLiteral(
    "Este é o único operador com NÍVEL 01 do Sistema e não pode deixar de sê-lo. Defina antes outro operador "
    "com o NÍVEL 01.");
inline const QString kUnicoNivel1Excluir = QStringLiteral(
    "Este é o único operador com NÍVEL 01 do Sistema e não pode ser excluído. Defina antes outro operador "
    "com o NÍVEL 01.");
inline const QString kSenhasNaoConferem = QStringLiteral(
    "Senhas não confere. Redigite ou limpe para Cancelar o processo de Digitação");
QString nomeDuplicado(const QString &usuario);
} // namespace msg

class OperatorRegister
{
public:
    // `session`: the logged operator, or null when the register opens before anyone is
    // logged in (the first operator of a new database). `cfgMon`: activity log on.
    OperatorRegister(qv::datamodule::TDM &dm, OperatorSession *session, int cfgMon);

    qv::db::ClientDataset &cds();
    void abrir();                    // (re)opens CDS_OPER

    void novo();                     // appends a row
    // Level choice: with the dataset in edit or insert state, sets NIVEL, the level's
    // rights and LIMITE_DESC (100 for level 1, 0 otherwise).
    void escolherNivel(int nivel);
    // Saves the current row. `senhaNova` is the password typed (and repeated) in this
    // edit, empty when none was typed. Shows the outcome; true when written.
    bool salvar(const QString &senhaNova);
    bool excluir();                  // asks first; true when deleted
    void cancelar();
    // The close: refuses without any level-1 operator; copies the logged operator's rights
    // into the session when the current row is his.
    bool podeFechar();

private:
    qv::datamodule::TDM &m_dm;
    OperatorSession *m_session;
    int m_cfgMon;
};

} // namespace qv::operators
