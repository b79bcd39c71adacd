#pragma once
// The spreadsheet import: the seven sheet layouts (suppliers, products, customers,
// receivables, payables, product grids, product compositions) as data, the conversion of
// each cell, and the import of a whole sheet in one transaction. No window here: the
// import window (TForm_importar) shows what these functions say.
#include "qv/decimal.h"
#include "qv/sheet/planilha.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qv::db {
class Connection;
class Transaction;
} // namespace qv::db

namespace qv::maintenance::dataexchange {

enum class Conversao {
    Inteiro,          // the value rounded to an integer, a half to the even neighbour
    InteiroOpcional,  // blank (trimmed): the default; else Inteiro
    Texto,            // the value as text, cut to `corte` characters when given
    TextoOpcional,    // blank (trimmed): the default; else Texto
    Flutuante,        // the value as a floating number
    Moeda,            // the value as an amount with four decimals
    DataOpcional,     // blank (trimmed): NULL; else the value as a date
    Ativo,            // "S" for "1", "S" (any case) or blank, "N" for any other text
    Fixo,             // no cell: the default
};

struct ColunaLayout
{
    int coluna = 0;          // the sheet's column (1-based); 0 for a fixed value
    QString linhaEsquema;    // the line the schema panel lists for it
    QString campo;           // the table's column (and the statement's parameter)
    Conversao conversao = Conversao::Texto;
    int corte = 0;           // Texto: at most this many characters (0: all)
    QVariant padrao;         // InteiroOpcional, TextoOpcional, Fixo
};

struct TipoImportacao
{
    QString item;            // the kind list's item ("PRODUTOS")
    QString tabela;          // PRODUTOS
    QString nomeTabela;      // the end of the panel's title ("Produtos")
    QString painel;          // the schema panel's object name (Panel_produtos)
    QString sqlVazio;        // the emptiness test
    QString recusa;          // shown when the table has rows
    int colunasEsperadas = 0;
    QString lembreteColunas; // the end of the column-count message
    QString procedimento;    // products: the write procedure; empty: an INSERT
    QString chave;           // the key column whose generator follows the import (empty: none)
    QString gerador;
    QStringList ordemParametros; // the procedure's parameters in order (procedures only)
    QVector<ColunaLayout> colunas;
};

// The seven kinds in the kind list's order.
const QVector<TipoImportacao> &tiposImportacao();
const TipoImportacao *tipoPorItem(const QString &item);

// The statement that stores one row of the kind (parameters named after the columns).
QString sqlInsercao(const TipoImportacao &tipo);
// The schema panel's texts: the steps, and the column list with its explanation.
QString textoPassos(const TipoImportacao &tipo);
QString textoColunas(const TipoImportacao &tipo);

// ---- messages ----------------------------------------------------------------------------
inline const QString kArquivoNaoExcel = QStringLiteral(
    "O arquivo informado deverá ser criado no software Microsoft Excel. Verifique se você informou um arquivo correto!");
inline const QString kFalhaAbrir = QStringLiteral("Falha, arquivo não encontrado ou não criado pelo Microsoft EXCEL");
inline const QString kSucesso = QStringLiteral("Processo de importação concluído com sucesso!");
QString mensagemColunas(const TipoImportacao &tipo, int encontradas);
// The failure text: column 0 for a failure of the statement itself.
QString mensagemFalha(int coluna, const QString &detalhe);

// The name test: the path, upper-cased, must contain ".XL".
bool nomeAceito(const QString &caminho);

// ---- conversions -------------------------------------------------------------------------
class ErroConversao : public std::runtime_error
{
public:
    explicit ErroConversao(const QString &motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString &motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

// The cell's value as the column's conversion takes it (a null QVariant for NULL, a
// qint32 for whole numbers, a QString, a double, a qv::Decimal or a QDate).
QVariant converter(const qv::sheet::Celula &celula, const ColunaLayout &coluna);

// ---- the import --------------------------------------------------------------------------
struct ResultadoImportacao
{
    enum class Situacao {
        Concluida,        // committed; `mensagem` is kSucesso
        NomeRecusado,     // the file's name
        TabelaComDados,   // the table has rows
        ArquivoIlegivel,  // the file cannot be opened or read
        ColunasErradas,   // the number of columns
        Falha,            // a row failed: nothing stored
    };
    Situacao situacao = Situacao::Falha;
    QString mensagem;     // what the window shows
    QString detalhe;      // ArquivoIlegivel: the reader's reason
    int linhas = 0;       // rows stored
    bool ok() const { return situacao == Situacao::Concluida; }
};

// Called before each row (`linha` from 2 to `ultima`) and while the file is read
// (linha 0). The window moves its gauge and lets pending events run there.
using ProgressoImportacao = std::function<void(int linha, int ultima)>;

// The emptiness test: the kind's refusal when its table has rows.
std::optional<QString> recusaTabela(qv::db::Connection &c, const TipoImportacao &tipo);

// Stores the data rows (2 to the last) of a sheet already read, in one transaction: all or
// none. The key generators of suppliers, customers, receivables and payables then follow the
// highest code stored (products move theirs in their procedure).
ResultadoImportacao importarPlanilha(qv::db::Connection &c, const TipoImportacao &tipo,
                                     const qv::sheet::Planilha &planilha, const ProgressoImportacao &progresso = {});

// The whole procedure: the name test, the emptiness test, reading the file, the column
// count and importarPlanilha, in that order; each refusal ends it with nothing written.
ResultadoImportacao importarArquivo(qv::db::Connection &c, const TipoImportacao &tipo, const QString &caminho,
                                    const ProgressoImportacao &progresso = {});

// ---- deletion of the imported data -------------------------------------------------------
inline const QString kPerguntaExcluir = QStringLiteral("Deseja excluir todos os dados da Importação Atual?");
inline const QString kExcluidos = QStringLiteral("Todos os Dados foram excluídos com sucesso!");

// Whether the kind has a deletion (grids and compositions have none).
bool temExclusao(const TipoImportacao &tipo);
// What prevents emptying the table: a text naming the table whose rows refer to it
// (sales, purchases, settled instalments ...), or nothing.
std::optional<QString> impedimentoExclusao(qv::db::Transaction &tr, const TipoImportacao &tipo);
// Empties the kind's table in one transaction when nothing refers to its rows. Returns
// the refusal, or nothing when the table was emptied (and `aposExcluir` ran after the
// commit). Kinds without a deletion run no statement and return nothing.
std::optional<QString> excluirImportados(qv::db::Connection &c, const TipoImportacao &tipo,
                                         const std::function<void()> &aposExcluir = {});

} // namespace qv::maintenance::dataexchange
