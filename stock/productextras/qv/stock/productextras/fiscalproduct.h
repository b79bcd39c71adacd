#pragma once
// The copy of a product into the fiscal database (TDM::CONEX_TF) under a name, stock,
// cost and prices of its own, typed in the panel "CONTROLE ESTOQUE FISCAL". The copy runs
// in one transaction on the fiscal connection alone; nothing is written to the main
// database.
#include "qv/decimal.h"
#include "qv/stock/suppliers/bancofiscal.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace qv::datamodule { class TDM; }

class QWidget;
namespace qv::db { class Connection; }

namespace qv::stock::productextras {

namespace msgfiscalprod {
inline const QString InformeCusto = QStringLiteral("Favor informe o Custo Unitário!");
inline const QString SemCaminho = QStringLiteral(
    "Não existe caminho do Banco de dados Fiscal definido, favor coloque o Cursor em NOME DO PRODUTO e Pressione CTRL+F9");
inline const QString BancoNaoEncontrado = QStringLiteral(
    "Não foi possível encontrar o Banco de Dados Fiscal neste caminho definido: ");
inline const QString NomeExiste = QStringLiteral(
    "ATENÇÃO...\r\rEste produto já existe no Cadastro Fiscal com esse mesmo nome. Se continuar o procedimento, será "
    "criado um Novo Produto com esses mesmos dados, gerando uma duplicidade. Deseja Processeguir?");
inline const QString Cancelado = QStringLiteral("Processo Cancelado!");
inline const QString IpiInvalido = QStringLiteral("Valor inválido informado no camo IPI");
inline const QString FalhaParametros = QStringLiteral("Falha na nos Parâmetros passados. Detalhes:");
inline const QString FalhaCopia = QStringLiteral("Falha ao tentar incluir o Produto no Banco de dados Fiscal");
inline const QString Copiado = QStringLiteral("Produto incluso no fiscal com sucesso!");
inline const QString PerguntaCaminho = QStringLiteral(
    "informe o caminho do banco de dados fiscal, tipo       [ /home/loja/Quorvel/DADOS  ou  servidor:/pasta/DADOS ] "
    "não precisar informar o Nome do Banco");
inline const QString ConfigurarCaminho = QStringLiteral(
    "Para configurar um caminho válido de seu Banco de Dados Fiscal, favor click dentro do campo PRODUTO e pressione "
    "CTRL+F9");
} // namespace msgfiscalprod

// The panel's numbers as typed (comma for decimals). A blank margin or discount counts as 0.
struct PainelFiscal
{
    QString nome;
    QString estoque;
    QString custo;
    QString ipi;
    QString margem;
    QString precoPrazo;
    QString desconto;
    QString precoVista;
};

// The panel's arithmetic (not rounded). Each gives the text to show, or nothing when the
// inputs are not numbers.
namespace painelfiscal {
std::optional<qv::Decimal> numero(const QString &texto); // blank: 0
QString texto(qv::Decimal d);                            // plain number text, comma decimals
// margin typed (or the IPI once a margin was typed): credit price = cost + cost × margin / 100
std::optional<QString> precoPrazoDaMargem(const QString &custo, const QString &margem);
// credit price typed: margin = credit price / cost × 100 − 100; empty for an empty or 0 price
std::optional<QString> margemDoPreco(const QString &custo, const QString &precoPrazo);
// discount typed: cash price = credit price − credit price × discount / 100
std::optional<QString> precoVistaDoDesconto(const QString &precoPrazo, const QString &desconto);
// cash price typed: discount = 100 − cash price × 100 / credit price
std::optional<QString> descontoDoPreco(const QString &precoPrazo, const QString &precoVista);
} // namespace painelfiscal

enum class CampoFiscal { Nenhum, Custo, Nome, Ipi };

struct ResultadoCopiaProduto
{
    qv::stock::CopiaFiscal copia;
    CampoFiscal foco = CampoFiscal::Nenhum;
};

// Steps from the name question on (the connection open): the name question, the IPI check
// before any transaction, the code (the product's own when free in PESQ_CODPROD, else the
// fiscal SP_GEN_PRODUTOS_ID; the fiscal COD_PRODUTO follows a free code forward), and the
// insert, in one transaction of `fiscal`. `produto` is the source row by column name.
ResultadoCopiaProduto copiarProdutoFiscal(qv::db::Connection &fiscal, const QVariantMap &produto, const PainelFiscal &painel,
                                          QWidget *pai = nullptr);

// "&CONFIRMAR" of the panel: cost, fiscal path and file checks, then the copy on
// dm.CONEX_TF (connected here when needed). Messages through qv::Messages.
ResultadoCopiaProduto confirmarCopiaFiscal(qv::datamodule::TDM &dm, const QVariantMap &produto, const PainelFiscal &painel,
                                           QWidget *pai = nullptr);

} // namespace qv::stock::productextras
