#pragma once
// The size/colour grid of a product (table GRADE) as the product register edits it.
//
// Grid rows and stock move together: every include, change and delete writes its GRADE
// row and sets the product's ESTOQ_PROD to the sum of the rows stored, by one statement
// in the database, in the same transaction. A product left without rows keeps its stock.
#include "qv/decimal.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qv::db { class Connection; }

namespace qv::stock::productextras {

namespace msggrade {
inline const QString SemPermissao = QStringLiteral(
    "O Acesso a Informar a Quantidade não está sendo permitido em seu Cadastro de operador!");
inline const QString SemCodigo = QStringLiteral("SÓ PERMITIDO FORMAR GRADE QUANDO ELE JÁ ESTIVER CRIADO/GRAVADO NO ESTOQUE");
inline const QString Quilo = QStringLiteral("PRODUTOS VENDIDOS À KILO NÃO PERMITE CRIAR GRADE!");
inline const QString SemLinhas = QStringLiteral("Não há produtos na Grade!");
inline const QString InformeQuantidade = QStringLiteral("Informe a quantidade!");
inline const QString QuantidadeInvalida = QStringLiteral(
    "Quantidade inválida: informe um número, com vírgula para as casas decimais.");
inline const QString Gerada = QStringLiteral("Grade gerada com sucesso!");
inline const QString Alterada = QStringLiteral("Grade ALTERADA com sucesso!");
inline const QString FalhaGravacao = QStringLiteral("Falha na gravação");
inline const QString PerguntaExcluirLinha = QStringLiteral("Deseja realmente excluir esta linha da Grade deste produto?");
inline const QString PerguntaExcluirTudo = QStringLiteral("Deseja realmente elimitar toda a Grade deste produto?");
inline const QString LogExcluiuLinha = QStringLiteral("EXCLUIU UM PRODUTO QUE COMPUNHA A GRADE DO PRODUTO : ");
inline const QString LogExcluiuTudo = QStringLiteral("EXCLUIU TODOS OS PRODUTOS COMPUNHA A GRADE DO O PRODUTO : ");
// "A grade já contém N Itens. Para  vê-los click em Concluir"
QString contador(int linhas);
} // namespace msggrade

struct LinhaGrade
{
    qint64 autocod = 0;
    QString descricao;
    qv::Decimal quantidade;
};

// The grid rows of a product, in the order they were made.
QList<LinhaGrade> linhasGrade(qv::db::Connection &c, qint64 produto);

// Why "Incluir Produtos na Grade" cannot open (empty: it can). `codigo` is the product's code
// (null for a product not yet stored), `unidade` its unit.
QString recusaIncluirGrade(bool permAltSldEstoque, const QVariant &codigo, const QString &unidade);
// Why a change or a deletion of grid rows cannot go on (empty: it can).
QString recusaMudarGrade(bool permAltSldEstoque, int linhas);

// The writes. Each runs in one transaction and returns the product's stock as stored after it.
// A database failure throws qv::db::DbError and leaves everything as it was.
qv::Decimal incluirLinhaGrade(qv::db::Connection &c, qint64 produto, const QString &descricao, qv::Decimal quantidade);
qv::Decimal alterarLinhaGrade(qv::db::Connection &c, qint64 produto, qint64 autocod, const QString &descricao,
                              qv::Decimal quantidade);
qv::Decimal excluirLinhaGrade(qv::db::Connection &c, qint64 produto, qint64 autocod);
qv::Decimal excluirGrade(qv::db::Connection &c, qint64 produto);

} // namespace qv::stock::productextras
