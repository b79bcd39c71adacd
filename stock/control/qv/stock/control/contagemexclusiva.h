#pragma once
// The exclusive stock count: counts typed per product into the count columns of PRODUTOS,
// the surplus and shortage totals, and applying the counts to the stock.
//
// The stock moves by the difference found at counting time (ESTOQ_PROD + DIFER_EXC), so
// sales and purchases made after the count still count. Applying and clearing run in one
// transaction: a failure applies nothing and keeps every count.
#include "qv/db/clientdataset.h"
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

class QWidget;
namespace qv::db { class Connection; }

namespace qv::stock::control {

namespace msgcontagem {
inline const QString FalhaCampos = QStringLiteral(
    "O sistema não está conseguindo Gerar os Campos Exclusivo para o formulário de Contagem. Falha: ");
inline const QString ForaDoLimite = QStringLiteral(
    "Detectamos que está sendo alterado um Item com posição superior ao Limite de Itens escolhido pra Exibir. Favor, "
    "aumente o LIMITE ITENS ou o deixe com a opção ILIMITADO!");
inline const QString SomenteListarTodos = QStringLiteral(
    "Para usar o Recurso de Aplicar Ajuste, a OPÇÃO DE LISTA [ Listar Todos os Produtos ]  deve está marcarda!");
inline const QString ProcessoCancelado = QStringLiteral("Processo Cancelado!");
inline const QString NenhumAjustado = QStringLiteral("Nenhum item foi ajustado. Verifique!");
inline const QString AjusteFeito = QStringLiteral("Ajuste de Estoque feito com sucesso em..: %1 Produtos");
inline const QString NaoNegativo = QStringLiteral(
    "O Estoque desse Produto NÃO ESTÁ NEGATIVO. Só é permitido usar esse recurso em estoques Negativos!");
inline const QString ModoI = QStringLiteral(
    " Modo I ativo ( controle por linha ). Pressione a Tecla F1, F2 ou F3 para Editar a Contagem!");
inline const QString Grade = QStringLiteral(
    "Esse produto possue GRADE. A quantidade deverá ser alterada diretamente nas Grades!");
inline const QString FalhaAjuste = QStringLiteral(
    "Processo cancelado. Não foi possível aplicar o ajuste de estoque; nenhum produto foi alterado e as contagens "
    "foram mantidas.\r\rFalha: ");
inline const QString ContagemInvalida = QStringLiteral(
    "Contagem inválida. Digite somente números (use a vírgula para as casas decimais).");
inline const QString CodigoInvalido = QStringLiteral("Código inválido. Digite somente números.");
inline const QString GradesIgnoradas = QStringLiteral(
    "\r%1 produto(s) com GRADE não foram ajustados; suas contagens foram mantidas.");
} // namespace msgcontagem

enum class CampoBusca { Nome, Codigo, Fornecedor, Classe };
enum class OpcaoLista { Todos, Sobra, Falta };

// How the list was last filled; every refresh repeats it.
struct FiltroContagem
{
    CampoBusca campo = CampoBusca::Nome;
    OpcaoLista opcao = OpcaoLista::Todos;
    QString texto;              // upper-cased before use
    bool somenteComEstoque = false;
    bool todos = false;         // "PesquisarTodos": every product of the option, no text, no stock filter
    bool contados = false;      // every counted product (before applying by date or for all)
};

// Values kept per user under SOFTWARE\Control Panel\QUORV.
struct ConfigContagem
{
    QString limite = QStringLiteral("300"); // Exc_Lim_Itens
    int modoEdicao = 1;                     // Exc_ModoEdicao: 0 Modo I, 1 Modo II
    bool recalcular = false;                // Exc_RecalAtivo

    static ConfigContagem ler();  // writes the defaults of missing values
    void gravar() const;
    int linhasPorPacote() const;  // -1 for "ILIMITADO"
};

struct Totais
{
    Decimal sobraQt, sobraValor, faltaQt, faltaValor;
    Decimal saldoQt() const { return sobraQt + faltaQt; }
    Decimal saldoValor() const { return sobraValor + faltaValor; }
};

class ContagemExclusiva
{
public:
    explicit ContagemExclusiva(qv::db::Connection &conexao);

    // The count columns of PRODUTOS: true when they were added now. A failure is shown with
    // its text and the window goes on (false).
    static bool garantirColunas(qv::db::Connection &c, QWidget *pai = nullptr);

    qv::db::ClientDataset &lista() { return m_lista; }
    const FiltroContagem &filtro() const { return m_filtro; }

    void setLinhasPorPacote(int n) { m_pacote = n; }
    // Clicking a column title: the list read again ordered by that field (one of the list's
    // own columns; anything else keeps the order by name).
    void ordenarPor(const QString &campo);
    // Fills the list (throws DbError; a code that is not a number shows a message and
    // leaves the list as it was: false).
    bool listar(const FiltroContagem &f, QWidget *pai = nullptr);
    bool atualizar(QWidget *pai = nullptr) { return listar(m_filtro, pai); }

    // Records the count of product `codigo` shown on row `linha` (1-based): the difference
    // against the stock stored now. An empty text clears the count. Then the list is read
    // again and the cursor returned to `linha`; a row beyond the rows read gives the
    // position message. False (nothing written) for a text that is not a quantity.
    bool registrar(qint64 codigo, const QString &contagem, const QString &operador, int linha, QWidget *pai = nullptr,
                   const QDateTime &agora = QDateTime::currentDateTime());

    Totais calcular() const;

    enum class Alcance { Produto, Data, Todos };
    // Applies the counts (after the question). Messages as the window shows them. Returns
    // the products adjusted (-1 refused or failed).
    int aplicar(Alcance alcance, qint64 codigo, const QDate &data, QWidget *pai = nullptr);
    // "( 0 ) - ZERAR estoque Negativo" for product `codigo`.
    bool zerarNegativo(qint64 codigo, QWidget *pai = nullptr);

private:
    bool temGrade(qv::db::Transaction &tr, qint64 codigo);
    qv::db::Connection &m_con;
    qv::db::ClientDataset m_lista;
    FiltroContagem m_filtro;
    int m_pacote = 300;
    QString m_ordem = QStringLiteral("P.NOME_PROD, P.COD_PROD");
};

// Text of a count, quantity or money as the window shows it.
QString textoQuantidade(const Decimal &q);
QString textoReais(const Decimal &v);

} // namespace qv::stock::control
