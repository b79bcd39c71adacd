#pragma once
// The composition of a product (a kit, table COMPOSI): the parts the editor lists, adds and
// removes before "&CONFIRMAR", and the register's deletions.
//
// "&CONFIRMAR" replaces the product's stored composition by the editor's rows in one
// transaction (the parts through COMPOSI_INS) and sets USA_COMPOSI_PROD to "S", or empties
// it when no row remains; a failure anywhere stores nothing.
#include "qv/decimal.h"

#include <QList>
#include <QString>
#include <optional>

class QWidget;
namespace qv::db { class Connection; }

namespace qv::stock::productextras {

namespace msgcomposi {
inline const QString NaoExiste = QStringLiteral("Código de Produto não existe!");
inline const QString InformeQuantidade = QStringLiteral("Favor informe a quantidade!");
inline const QString QuantidadeInvalida = QStringLiteral(
    "Quantidade inválida: informe um número maior que zero, com vírgula para as casas decimais.");
inline const QString InformeCodigo = QStringLiteral("Favor informe o Código do Produto!");
inline const QString ComponenteComposto = QStringLiteral(
    "Esse produto não pode compor outro,já que o mesmo possue outros produtos que o compõem!");
inline const QString ProprioProduto = QStringLiteral(
    "Você está informando um produto igual ao que está sendo Composto, isso não é permitido!");
inline const QString SomaDiferente = QStringLiteral(
    "O Soma da quantidade de produtos x Preços informados, não equivalente ao preço de 1 unidade do produto que está "
    "compondo, deseja continuar?");
inline const QString Cancelado = QStringLiteral("Processo Cancelado!");
inline const QString Gravada = QStringLiteral("Composição Gravada com Sucesso!");
inline const QString SemCodigo = QStringLiteral(
    "SÓ PERMITIDO FORMAR COMPOSIÇÃO QUANDO ELE JÁ ESTIVER CRIADO/GRAVADO NO ESTOQUE");
inline const QString SemPartes = QStringLiteral("Não há produtos na Grade de Composição!");
inline const QString PerguntaExcluirParte = QStringLiteral("Deseja Realmente Excluir este produto da Composição?");
inline const QString PerguntaExcluirTodas = QStringLiteral("Deseja Realmente Excluir TODOS OS PRODUTOS QUE O COMPÕEM?");
inline const QString TodasExcluidas = QStringLiteral("Exclusão de Todos os Produtos que compõem com Sucesso!");
inline const QString LogExcluiuParte = QStringLiteral("EXCLUIU UM PRODUTO DA COMPOSIÇÃO DO PRODUTO : ");
inline const QString LogExcluiuTodas = QStringLiteral("EXCLUSÃO DE TODOS OS PRODUTOS DA GRADE DO O PRODUTO : ");
} // namespace msgcomposi

struct ParteComposicao
{
    qint64 autcod = 0;       // the stored row's key (0: added in this editing)
    qint64 codigo = 0;       // COD_PROD_INC
    QString nome;            // the part's NOME_PROD
    qv::Decimal quantidade;  // QT_COMP
    qv::Decimal preco;       // PC_VENDACOMP
};

struct ProdutoComponente
{
    QString usaComposicao;   // USA_COMPOSI_PROD
    QString nome;
    qv::Decimal precoPrazo;  // PV_PRAZO_PROD
};

// The stored parts of a product, with their names.
QList<ParteComposicao> partesComposicao(qv::db::Connection &c, qint64 produto);

class ProductComposition
{
public:
    // `produto` the composed product's code, `precoPrazo` its credit price.
    ProductComposition(qv::db::Connection &c, qint64 produto, qv::Decimal precoPrazo);

    void carregar();  // the stored parts
    const QList<ParteComposicao> &partes() const { return m_partes; }

    // The look-up on leaving the code box; nothing when there is no such product.
    std::optional<ProdutoComponente> consultar(qint64 codigo) const;

    enum class Recusa { Nenhuma, Quantidade, Codigo };
    // "INCLUIR": the four refusals, then a row appended. The message of a refusal goes to
    // `mensagem` (empty when accepted), with whether it is shown as an error.
    Recusa incluir(const QString &codigoTexto, const QString &quantidadeTexto, qv::Decimal preco, QString *mensagem,
                   bool *comoErro = nullptr);
    void remover(int linha);

    // The parts' total (quantity × price, ×10000 rounded to a whole number at every row)
    // against the credit price ×10000.
    bool somaConfere() const;

    // "&CONFIRMAR" after the sum question: stores the rows and the flag in one transaction.
    // Throws qv::db::DbError when it failed; nothing is then stored.
    void gravar();

private:
    qv::db::Connection &m_c;
    qint64 m_produto;
    qv::Decimal m_precoPrazo;
    QList<ParteComposicao> m_partes;
};

// "&CONFIRMAR" as the editor runs it: the sum question, the save, its messages. True when stored.
bool confirmarComposicao(ProductComposition &c, QWidget *pai = nullptr);

// The register's deletions, each in one transaction. Removing the last part empties
// USA_COMPOSI_PROD; returns true when it was the last.
bool excluirParteComposicao(qv::db::Connection &c, qint64 produto, qint64 autcod);
void excluirComposicao(qv::db::Connection &c, qint64 produto);

} // namespace qv::stock::productextras
