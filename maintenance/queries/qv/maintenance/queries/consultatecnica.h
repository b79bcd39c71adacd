#pragma once
// What the technical-queries window decides and writes, without the window: the kind of
// a typed statement and whether it may run, running it (a query into a dataset, any other
// statement in one transaction of its own), the field list of a table, the totals of a
// result and the saved queries of CONSTEC with their report columns.
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/decimal.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace qv::db { class Connection; }

namespace qv::maintenance::queries {

inline const QString kSemComando = QStringLiteral("Não existe comandos SQL. Click em CRIAR CONSULTA!");
inline const QString kSemPermissao = QStringLiteral(
    "No momento, não está sendo permitido comandos SQL para Atualizar, Inserir ou Deletar registros");
inline const QString kConfirmaExecucao = QStringLiteral(
    "Uma ação de Atualizar/deletar/inserir dados está pra ser efetuada, deseja Realmente Executar?");
inline const QString kFalhaComando = QStringLiteral("Falha. Analise os Comandos SQLs Digitados. Detalhe: ");
inline const QString kControleTransacao = QStringLiteral(
    "Comandos de controle de transação (COMMIT, ROLLBACK, SET TRANSACTION, SAVEPOINT) não são aceitos nesta tela: "
    "cada comando já é executado em uma transação própria.");
inline const QString kComParametros = QStringLiteral(
    "O comando contém parâmetros (:NOME). Informe os valores no próprio comando.");
inline const QString kExecutadoSucesso = QStringLiteral("Comando executado com sucesso!");
inline const QString kCampoIncompativel = QStringLiteral("Campo incompatível para Totalização!");
inline const QString kPrefixoMonit = QStringLiteral("EXECUTOU SQL: ");

// The tables offered in the table list, sorted.
const QStringList &tabelasConsulta();

// One line of the field list: the name, blanks up to 20 characters (a longer name is
// followed directly by the type) and the type's name ("String", "Inteiro", "Numeric" ...).
QString nomeTipoCampo(const qv::db::ColumnInfo &coluna);
QString linhaCampo(const qv::db::ColumnInfo &coluna);
// The fields of `tabela` (nothing unless it is one of tabelasConsulta()).
QList<qv::db::ColumnInfo> camposDaTabela(qv::db::Connection &c, const QString &tabela);

// The SQL after picking `campo` from the field list.
QString sqlComCampo(const QString &sqlAtual, const QString &campo);

// Sum of `campo` over every row of `ds`, the row position kept; nothing when a value
// cannot be read as a number. An empty result sums to 0.
std::optional<qv::Decimal> totalizar(const qv::db::ClientDataset &ds, const QString &campo);
// "#,0.00" in the fixed pt-BR form ("1.234,50").
QString formatoTotal(const qv::Decimal &valor);

// What a typed statement is and whether it may run.
struct Classificacao
{
    qv::db::StatementType tipo = qv::db::StatementType::Other;
    bool consulta = false;         // a plain SELECT: opened into the grid, read-only
    bool protegido = false;        // reads or writes the database's own key table
    bool controleTransacao = false;
    bool comParametros = false;
};

enum class Desfecho {
    SemComando,        // nothing typed
    Recusado,          // no release, protected table, transaction control, parameters
    Cancelado,         // the operator answered No
    Aberto,            // a query opened into the dataset
    Executado,         // a statement ran and was committed
    Falhou,            // the database refused it (nothing kept)
};

struct ResultadoExecucao
{
    Desfecho desfecho = Desfecho::SemComando;
    QString mensagem;          // what the operator is told (refusal, failure); empty when nothing
    QStringList contagens;     // after a statement ran: one line per kind of count
    qv::db::AffectedCounts linhas;
};

class ConsultaTecnica
{
public:
    // `gravarMonit(texto)` writes an activity-log line (empty: no log).
    ConsultaTecnica(qv::db::Connection &c, std::function<void(const QString &)> gravarMonit = {});

    // Prepares the statement (throws qv::db::DbError on a syntax error or unknown name).
    Classificacao classificar(const QString &sql);

    // Runs `sql`. A plain SELECT opens into `destino` (its own read-only transaction); any
    // other statement needs `liberado` (the F12 release) and `confirmar()`, then runs in
    // one transaction, committed only when it succeeded, and is logged.
    ResultadoExecucao executar(const QString &sql, bool liberado, const std::function<bool()> &confirmar,
                               qv::db::ClientDataset &destino);

private:
    qv::db::Connection &m_c;
    std::function<void(const QString &)> m_monit;
};

// ---- saved queries (CONSTEC) ------------------------------------------------------------
struct ColunaRelatorio
{
    QString campo;       // CAMPO_RELn; empty: no column
    QString titulo;      // TIT_CAMPO_RELn
    std::optional<int> posicao;  // POS_CAMPO_RELn
    std::optional<int> largura;  // TAM_CAMPO_RELn
    QString alinhamento; // ALINHA_CAMPO_RELn: "C", "D", "E"
};

struct ConsultaGravada
{
    std::optional<int> id;       // AUTCOD_CT; none until saved
    QString titulo;
    QString sql;
    std::array<QString, 3> campoTotal;
    std::array<QString, 3> tituloTotal;
    QString tituloGeral;
    std::array<ColunaRelatorio, 12> colunas;

    // Default positions and widths for every column whose width is blank.
    void aplicarPosicoesPadrao();
    // Columns whose field is not among `campos` lose heading, position, width and alignment.
    void limparColunasSemCampo(const QStringList &campos);
};

inline const std::array<int, 12> kPosicoesPadrao = {3, 58, 115, 173, 234, 291, 349, 409, 470, 540, 612, 680};
inline const std::array<int, 12> kLargurasPadrao = {35, 42, 40, 45, 30, 46, 35, 35, 38, 35, 45, 40};

QStringList titulosGravados(qv::db::Connection &c);               // in table order
std::optional<ConsultaGravada> carregarConsulta(qv::db::Connection &c, const QString &titulo);
void salvarConsulta(qv::db::Connection &c, ConsultaGravada &consulta); // insert or update; sets id
void excluirConsulta(qv::db::Connection &c, int id);

} // namespace qv::maintenance::queries
