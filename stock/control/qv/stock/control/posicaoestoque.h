#pragma once
// The stock position: products whose stock compares with a number, optionally of one
// supplier, class or subclass and without zero stock, with their count and total stock.
// Every product is listed, also one whose supplier row is missing (empty supplier).
#include "qv/db/clientdataset.h"
#include "qv/stock/control/itemlista.h"

#include <QString>
#include <QVariant>

class QWidget;
namespace qv::db { class Connection; }

namespace qv::stock::control {

inline const QString kInformeListagem = QStringLiteral("Você deverá informar os dados da Listagem!");
inline const QString kValorPosicaoInvalido = QStringLiteral(
    "Informe um número válido para comparar com o estoque (por exemplo 1 ou 2,5).");

enum class ListarPor { Tudo, Fornecedor, Classe, Subclasse };

struct FiltroPosicao
{
    int comparacao = 0;      // 0 "=", 1 "<=", 2 ">=", 3 "<", 4 ">"
    QString valor = QStringLiteral("1");
    bool semZero = false;
    ListarPor listarPor = ListarPor::Tudo;
    QVariant codigo;         // of the chosen item; null: none chosen
};

struct ResumoPosicao
{
    int produtos = 0;
    double totalEstoque = 0;
};

class PosicaoEstoque
{
public:
    // "LISTAR POR:" items in alphabetical order, each with its code; read with statements
    // of their own (the search window's result is left alone).
    static QList<ItemLista> itens(qv::db::Connection &c, ListarPor por);
    // "CONSULTAR": fills `cds` (COD_PROD, NOME_PROD, NOME_FOR, DATA_ULT_COMPRA_PROD,
    // ESTOQ_PROD, CUST_PROD). Returns false after a message (no choice, value not a number);
    // throws DbError when the database refuses, the previous list then stays.
    static bool consultar(qv::db::Connection &c, qv::db::ClientDataset &cds, const FiltroPosicao &f,
                          QWidget *pai = nullptr);
    static ResumoPosicao resumo(const qv::db::ClientDataset &cds);
};

} // namespace qv::stock::control
