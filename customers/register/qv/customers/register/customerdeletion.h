#pragma once
// Deleting a customer, from the register or from the list of inactive customers: the
// same rules in both places. Operators of levels 3 and 4 are refused; the operator
// confirms; a customer with unpaid instalments in RECEBER is kept (the count is told);
// otherwise the row goes in one transaction with the count, and the activity log gets
// its line when it is on.
#include <QString>
#include <functional>

class QWidget;
namespace qv::db { class Connection; class ClientDataset; class Transaction; }

namespace qv::customers {

inline const QString kNivelNaoPermite =
    QStringLiteral("Seu nível de acesso ao sistema não permite executar essa operação!");
inline const QString kPerguntaExcluir = QStringLiteral("Deseja excluir esse cliente?");
inline const QString kPerguntaExcluirInativo = QStringLiteral("Deseja realmente excluir esse cliente?");
inline const QString kTentativaCancelada = QStringLiteral("Tentativa cancelada!");
inline const QString kClienteExcluido = QStringLiteral("Cliente Excluso com Sucesso!");
inline const QString kFalhaExclusaoCliente = QStringLiteral("Falha na exclusão do Cliente!");

// " Esse cliente possue N Duplicatas não paga(s).\r\rPor questão de Segurança ..."
QString textoParcelasEmAberto(int n);
// Instalments of the customer not yet paid (TOTAL_REC 0 or empty).
int parcelasEmAberto(qv::db::Transaction &tr, qint64 codCli);

struct ContextoExclusao
{
    int nivelOperador = 4;
    int codOperador = 0;
    // The activity-log writer (TDM.GravarMonit for the logged operator) when the log is
    // on; empty when it is off.
    std::function<void(const QString &)> gravarMonit;
    QString pergunta = kPerguntaExcluir;
};

class CustomerDeletion
{
public:
    // `cds`: a dataset of CLIENTES whose current row has COD_CLI and NOME_CLI, written
    // back by COD_CLI.
    CustomerDeletion(qv::db::ClientDataset &cds, qv::db::Connection &conexao, ContextoExclusao ctx)
        : m_cds(cds), m_conexao(conexao), m_ctx(std::move(ctx)) {}

    // The whole action with its messages (through qv::Messages). True when deleted.
    bool excluir(QWidget *parent = nullptr);

private:
    qv::db::ClientDataset &m_cds;
    qv::db::Connection &m_conexao;
    ContextoExclusao m_ctx;
};

} // namespace qv::customers
