#pragma once
// Check lists of service orders: the types and their items (CHECK_LIST_DET, a type lives while
// one of its rows does) and the list of one order (ORDEM_CHECKLIST, one row per ticked item,
// with ORDEM_SERV.CHECKLIST_NOME holding its type).
//
// Every value taken from a window is a statement parameter.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::db { class Connection; }

namespace qv::customers::servicereports {

// ---- register of types and items --------------------------------------------------------

QStringList tiposChecklist(qv::db::Connection &c);   // sorted

struct ItemCadastro
{
    int cod = 0;
    QString nome;   // empty in the placeholder row of a type without items
};
// The rows of a type by name.
QList<ItemCadastro> itensDoTipo(qv::db::Connection &c, const QString &tipo);

inline const QString kSemItens = QStringLiteral("Não foi encontrado Ítens de Cheque List para o Tipo Escolhido!");
inline const QString kNomeTipoVazio = QStringLiteral("É preciso informar um Nome para o Check List");
inline const QString kTipoCriado = QStringLiteral(
    "Tipo de Check Lista Para criado com Sucesso. Favor informe os Itens que irá compor essa Check List.");
inline const QString kFalhaCriacao = QStringLiteral("Falha na criação!");
inline const QString kNomeItemVazio = QStringLiteral("Favor informe um nome para Item!");
inline const QString kExcluirItem = QStringLiteral("Deseja realmente excluir esse Item?");
inline const QString kItemExcluido = QStringLiteral("Item excluso com sucesso!");
inline const QString kExcluirTipo =
    QStringLiteral("Deseja realmente Excluir todos os Itens do Tipo do Check List Selecionado?");
inline const QString kTipoExcluido = QStringLiteral("Exclusão Total do Tipo de Check List com Sucesso!!");

// A new type: its placeholder row (no name). Throws qv::db::DbError.
void criarTipo(qv::db::Connection &c, const QString &tipo);
// "INCLUIR": the placeholder row of the type (when it has one) takes the name, else a new
// row; a name blank after trimming adds nothing. Throws qv::db::DbError.
void incluirItem(qv::db::Connection &c, const QString &tipo, const QString &nome);
void excluirItem(qv::db::Connection &c, int cod);
// Every row of the type; saved order lists are left as they are.
void excluirTipo(qv::db::Connection &c, const QString &tipo);

// ---- the list of one order ---------------------------------------------------------------

inline const QStringList kPosicoes = {QStringLiteral("SIM"),   QStringLiteral("NÃO"),   QStringLiteral("BOM"),
                                      QStringLiteral("RUIM"),  QStringLiteral("ALTO"),  QStringLiteral("BAIXO"),
                                      QStringLiteral("MÉDIO"), QStringLiteral("POUCO"), QStringLiteral("MUITO")};

struct ItemOrdem
{
    int cod = 0;          // CHECK_LIST_DET.AUTOCOD
    QString nome;
    bool usar = false;    // the "ITEM" tick
    QString valor;        // the position
    QString obs;
    // a click on the tick: unticking clears the position
    void alternar()
    {
        usar = !usar;
        if (!usar)
            valor.clear();
    }
};

// The working copy of a type (by item name) with the order's saved answers laid on it when
// the saved list is of that type.
QList<ItemOrdem> carregarLista(qv::db::Connection &c, const QString &tipo, int ordem, int cliente);

// The refusal naming the first ticked item without a position, or empty.
QString recusaSalvar(const QList<ItemOrdem> &itens);

inline const QString kListaGravada = QStringLiteral("Dados Gravados com Sucesso!");
inline const QString kFalhaExclusaoLista =
    QStringLiteral("Houve falha na exclusão da Lista Anterior para incluir a nova com as mudanças!");
inline const QString kFalhaItem = QStringLiteral("Falhar ao gravar dados de CheckList para esse cliente");
inline const QString kFalhaTipoOrdem = QStringLiteral(
    "Houve falha ao informar à Ordem de Serviço atual a que Tipo de Produto a Lista Destina-se!");

// Replaces the order's list by its ticked items and records its type on the order, all in one
// transaction. Empty on success; otherwise the failed step's message (with the database's
// text) and nothing changed. Call recusaSalvar first.
QString salvarLista(qv::db::Connection &c, int ordem, int cliente, const QString &tipo, const QList<ItemOrdem> &itens);

} // namespace qv::customers::servicereports
