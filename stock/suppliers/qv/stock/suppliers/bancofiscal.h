#pragma once
// The fiscal database: a second database of the same layout (TDM::CONEX_TF) that some
// registers copy their rows into. One plain unit for every register that copies there:
// where the database is (config.ini [BANCO] CAMINHOF_BD_MAQ), connecting to it, and the
// supplier copy. A copy runs in one transaction on the fiscal connection alone and
// never writes into the main database.
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace qv::config { class ConfigIni; }
namespace qv::datamodule { class TDM; }
namespace qv::db { class Connection; class Transaction; }

namespace qv::stock {

namespace msgfiscal {
inline const QString PerguntaCaminho = QStringLiteral(
    "informe o caminho do banco de dados fiscal, tipo       [ /home/loja/Quorvel/DADOS  ou  servidor:/pasta/DADOS ] "
    "não precisar informar o Nome do Banco");
inline const QString ProcessoCancelado = QStringLiteral("Processo cancelado!");
inline const QString CaminhoGravado = QStringLiteral("Conexão com o banco de dados Fiscal realizada com sucesso!");
inline const QString CaminhoNaoEncontrado = QStringLiteral(
    "Não foi possível localizar o Banco de dados CONTROLE.FDB neste caminho informado:\r\r");
inline const QString ServidorSemConexao = QStringLiteral(
    "Não foi possível conectar ao Banco de dados CONTROLE.FDB neste caminho informado:\r\r");
inline const QString FiscalEhPrincipal = QStringLiteral(
    "O banco de dados Fiscal configurado é o próprio banco de dados principal. Nada foi copiado.\r\r"
    "Para configurar um caminho válido de seu Banco de Dados Fiscal, favor click dentro do campo NOME DO "
    "FORNECEDOR e pressione CTRL+F9");
inline const QString PerguntaDuplicarFornecedor = QStringLiteral(
    "Deseja Criar uma Duplicação deste Fornecedor no Banco de dados Fiscal?");
inline const QString ProcessoCanceladoC = QStringLiteral("Processo Cancelado!");
inline const QString PerguntaCodigoExistente = QStringLiteral(
    "Já existe um Fornecedor com esse mesmo código de Fornecedor atual... Se continuar, a Duplicação será realizada "
    "mais com um Novo Código, diferente deste. DESEJA CONTINUAR?");
inline const QString DuplicacaoCancelada = QStringLiteral("Processo de Duplicação Cancelado!");
inline const QString FalhaGerador = QStringLiteral(
    "Falha ao tentar configurar o Índice do Gerador do Banco de dados Fiscal para o número atual do código gerado!");
inline const QString FalhaParametros = QStringLiteral("Falha nos Parâmetros passados. Detalhes:");
inline const QString FalhaDuplicacao = QStringLiteral("Houve falha... não foi possível realizar a Duplicação!!");
inline const QString FornecedorDuplicado = QStringLiteral("Fornecedor Duplicado no Banco de dados Fiscal com SUCESSO!");
} // namespace msgfiscal

// The answer of the path question (Ctrl+F9). A local folder is written through
// ConfigIni::gravarCaminhoBancoFiscal (CONTROLE.FDB found there, in any letter case);
// "host:/folder" is written only after a test connection with `usuario`/`senha`
// succeeds. Returns the message to show; `gravado` tells whether the path was written.
QString configurarCaminhoFiscal(const QString &resposta, qv::config::ConfigIni &ini, const QString &usuario,
                                const QString &senha, bool *gravado = nullptr);

// "HOUVE FALHA NO TESTE DE CONEXÃO COM O BANCO DE DADOS FISCAL ..." with the details.
QString mensagemFalhaConexaoFiscal(const QString &detalhe);

// Connects TDM::CONEX_TF (TDM::conectarTF). False, with the message to show in `erro`,
// when it cannot, or when the fiscal path names the main database itself.
bool conectarBancoFiscal(qv::datamodule::TDM &dm, QString *erro);

struct CopiaFiscal
{
    enum class Estado { Copiado, Cancelado, Falhou };
    Estado estado = Estado::Cancelado;
    qint64 codigo = 0; // the code in the fiscal database when copied
};

// Copies one supplier (the row's values by column name) into the fiscal FORNECEDOR in one
// transaction of `fiscal`: its own code when free there (the fiscal GEN_FORNECEDOR_ID
// follows it forward); a taken code asks and then takes the fiscal GEN_FORNECEDOR_ID's
// next value. Every message goes through qv::Messages.
CopiaFiscal copiarFornecedorFiscal(qv::db::Connection &fiscal, const QVariantMap &fornecedor, QWidget *parent = nullptr);

// The whole command of the supplier window: connects the fiscal database (its failure
// ends here with the message), asks, and copies.
CopiaFiscal duplicarFornecedorNoFiscal(qv::datamodule::TDM &dm, const QVariantMap &fornecedor,
                                       QWidget *parent = nullptr);

} // namespace qv::stock
