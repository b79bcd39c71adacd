#pragma once
// The employee register's record rules (TDM.CDS_FUNCIONARIO): the positions and UFs a
// row may take, a new row, saving, deleting.
#include <QString>
#include <QStringList>

class QWidget;
namespace qv::db { class Connection; class ClientDataset; }

namespace qv::customers {

inline const QString kInformeCargo = QStringLiteral("Favor informe o tipo de Cargo/Função");
inline const QString kFuncionarioGravado = QStringLiteral("Dados Cadastrados com sucesso!");
inline const QString kPerguntaExcluirFuncionario = QStringLiteral("Deseja realmente excluir esse Funcionário?");
inline const QString kFalhaGravacaoFuncionario = QStringLiteral("Falha na gravação dos dados do Funcionário!");

// "Vendedor", "Gerente", ... "Técnico", in the order the list shows them.
const QStringList &cargosFuncionario();
const QStringList &estadosCivis();   // "CASADO" ... "VIÚVO"
// The commission and discount columns that are stored 0 when left empty.
const QStringList &camposComissao();

class EmployeeRegister
{
public:
    EmployeeRegister(qv::db::ClientDataset &cds, qv::db::Connection &conexao) : m_cds(cds), m_conexao(conexao) {}

    qv::db::ClientDataset &cds() { return m_cds; }
    // Opens the dataset when closed (the code is given by the database).
    void abrir();
    // "&NOVO": a new row with "SIM" under commission.
    void novo();
    // "&SALVAR": refuses a position outside the list (the row stays in edit); empty
    // commissions become 0; writes; reads the table again and shows the last row, so a
    // new code is on screen. Shows its messages.
    bool salvar(QWidget *parent = nullptr);
    void cancelar();
    // "&EXCLUIR": asks; Yes deletes, writes and reads again. True when deleted.
    bool excluir(QWidget *parent = nullptr);

private:
    void reler();
    qv::db::ClientDataset &m_cds;
    qv::db::Connection &m_conexao;
};

} // namespace qv::customers
