#pragma once
// The supplier and technician registers without their window: what the supplier window
// (TForm_fornecedor) decides and writes.
//
//   CadastroFornecedor cad(dm, ctx);   // works on TDM::CDS_FORNE, open for the whole run
//   cad.novo(); cad.cds().setValue("TIPO_FOR", "FABRICANTE"); cad.salvar(QString(), this);
#include "qv/db/clientdataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QWidget;

namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; }

namespace qv::stock::suppliers {

namespace msg {
inline const QString InformeTipo = QStringLiteral("Informe o TIPO");
inline const QString EmailInvalido = QStringLiteral("Esse e-mail está inválido!");
inline const QString PerguntaExcluir = QStringLiteral("Deseja excluir esse fornecedor?");
inline const QString TentativaCancelada = QStringLiteral("Tentativa cancelada!");
inline const QString SemNivel = QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString PerguntaExcluirTecnico = QStringLiteral("Deseja excluir esse Executor?");
inline const QString TecnicoExcluido = QStringLiteral("Técnico Excluso com Sucesso!");
inline const QString TecnicoGravado = QStringLiteral("Dados gravados com sucesso!");
inline const QString FalhaGravar = QStringLiteral("Falha ao gravar!");
inline const QString CodigoInvalido = QStringLiteral("Código do fornecedor inválido: informe somente números de 1 a 2147483647.");
} // namespace msg

// Fixed lists of the window.
QStringList tiposFornecedor();   // "FABRICANTE", "FORNECEDOR/DISTRIBUIDOR", "TRANSPORTADORA"
QStringList ramosAtividade();    // suggestions of "RAMO DE ATIVIDADE"
QStringList unidadesFederacao(); // the 27 state codes in alphabetical order
QStringList estadosCivis();      // "Casado" ... "Outros"

// Items "CIDADE-UF" of the cities registered for suppliers ("FORNECEDORES" or
// "CLIENTES/FORNECEDORES"), ordered by city.
QStringList cidadesFornecedor(qv::db::Connection &conexao);

// An item split at its last hyphen: "JI-PARANÁ-RO" gives "JI-PARANÁ" and "RO". Nothing
// when the text after the last hyphen is not a state code ("JI-PARANÁ" alone stays whole).
struct CidadeUf
{
    QString cidade;
    QString uf;
};
std::optional<CidadeUf> dividirCidadeUf(const QString &item);

// A representative's e-mail: blank, or holding both "@" and ".".
bool emailValido(const QString &email);

// What a register needs of the main window.
struct ContextoFornecedor
{
    int nivelOperador = 1;
    int codOperador = 0;
    int cfgMon = 0;                                        // activity log on when 1
    std::function<void(const QString &texto)> gravarMonit; // TDM::GravarMonit for the operator
};

class CadastroFornecedor
{
public:
    CadastroFornecedor(qv::datamodule::TDM &dm, ContextoFornecedor ctx = {});

    qv::db::ClientDataset &cds();
    void abrir();            // opens CDS_FORNE when it is closed (it stays open afterwards)
    void novo();             // appends a row
    // Checks the kind and the CPF/CNPJ (stored without punctuation) and writes the row; a
    // code typed into a new row moves GEN_FORNECEDOR_ID forward in the same transaction.
    // Refusals and database errors are shown; the row then stays pending. True when written.
    bool salvar(QWidget *parent = nullptr);
    void cancelar();         // discards what is pending
    // Asks first; refuses while products, purchases, orders or payables name the supplier.
    bool excluir(QWidget *parent = nullptr);
    // Empty when nothing names the supplier; else the refusal that says what does.
    QString recusaExclusao(qint64 codigo);

    // The new customer's fields for "Exportar Cadastro" (today's date given).
    QVariantMap dadosCliente(const QDate &hoje = QDate::currentDate()) const;

private:
    qv::datamodule::TDM &m_dm;
    ContextoFornecedor m_ctx;
};

class CadastroTecnicos
{
public:
    explicit CadastroTecnicos(qv::db::Connection &conexao);

    qv::db::ClientDataset &cds() { return m_cds; }
    void abrir();                                      // "select * from TECNICOS ORDER BY NOME_TEC"
    void novo(const QDate &hoje = QDate::currentDate()); // DT_NASC_TEC = today
    bool salvar(QWidget *parent = nullptr);            // "Dados gravados com sucesso!" / "Falha ao gravar!"
    bool excluir(QWidget *parent = nullptr);
    void cancelar();

private:
    qv::db::Connection &m_conexao;
    qv::db::ClientDataset m_cds;
};

} // namespace qv::stock::suppliers
