#pragma once
// The bookkeeping of the boleto window, without a window: the shop's boleto accounts
// (CONTA_BOLETO), the instalments of RECEBER with and without boleto, the titles filled
// from them, the generation that numbers them from the account's own sequence, the print
// and PDF marks, the withdrawal and what the settlement window is handed.
//
//   qv::db::Connection &con = ...;
//   ContaBoleto conta = *lerConta(con, 3);                 // shown in the window's edits
//   auto lista = pesquisar(con, Pesquisa::SemBoletoPorCliente, {}, {}, "7", std::nullopt);
//   ComponenteBoleto comp;
//   ResultadoGeracao r = gerarBoletos(con, comp, conta, empresa, marcadas, hoje);
#include "qv/company/empresa.h"
#include "qv/decimal.h"
#include "qv/finance/boletos/componenteboleto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::boletos {

// Texts of the window and its bookkeeping.
namespace msg {
inline const QString SemConta = QStringLiteral(
    "Favor, crie uma CONTA BOLETO para poder gerá-los. Faça isso acessando ao menu CADASTROS/CONTA BOLETO");
inline const QString EscolhaConta = QStringLiteral("Favor escolha a CONTA BOLETO!");
inline const QString InformeCliente = QStringLiteral("Informe o Cliente!");
inline const QString ContaNaPesquisa = QStringLiteral("Favor, informe a CONTA BOLETO a ser usada na Pesquisa!");
inline const QString MarqueParaGerar =
    QStringLiteral("Favor marque alguma Duplicata/Crediário para iniciar a Geração do mesmo!");
inline const QString UltimoNossoNumero = QStringLiteral(
    "Essa conta já atingiu o último nosso número determinado na Conta Boleto Criado. Contate seu Banco para obter "
    "uma nova sequência de Nosso Números a ser Gerado!");
inline const QString SoPossue = QStringLiteral("Essa conta só possue ");
inline const QString SoPossueFim = QStringLiteral(
    " Nosso Número disponíveis para Gerar os Boletos e você está solitando gerar um número maior que disponibilidade. "
    "Favor contate seu Banco para obter nova sequência!");
inline const QString Falha = QStringLiteral("Falha, DETALHE:");
inline const QString GeracaoCancelada = QStringLiteral("Processo cancelado. Não foi possível Gerar o(s) Boleto(s)!");
inline const QString GeracaoConcluida = QStringLiteral("Geração de Boleto(s) Concluída com Sucesso. Total Gerado: ");
inline const QString IniceImpressao = QStringLiteral("Favor inicie a IMPRESSÃO!");
inline const QString ControleDoBanco = QStringLiteral(
    "O Controle de geração de Nosso Número, Impressão e entrega dos boletos dessa Conta, foi defina para ser de "
    "CONTROLE DO BANCO, assim não será permitido Impressão!");
inline const QString MarqueParaImprimir = QStringLiteral("Favor marque o Boleto para iniciar a Impressão!");
inline const QString NenhumGerado = QStringLiteral("Não existem boletos Gerados no momento!");
inline const QString MarqueParaPdfCliente = QStringLiteral("Favor marque o Boleto para iniciar a Criação em PDF!");
inline const QString MarqueParaPdfTodos = QStringLiteral("Favor marque o Boleto para iniciar a criação em PDF!");
inline const QString PdfConcluido = QStringLiteral(
    "Processo concluído com sucesso. Os boletos estão na pasta DADOS\\BLT\\PDF dentro da Pasta de Instalação do Quorvel");
inline const QString NenhumParaPdf = QStringLiteral("Não existem boletos Gerados no momento para Criar o PDF deles!");
inline const QString TituloNomePdf = QStringLiteral("Definindo arquivo em PDF");
inline const QString PerguntaNomePdf =
    QStringLiteral("Informe o Nome do Arquivo desejado para esse(s) boleto(s) gerados:");
inline const QString InformeNomePdf = QStringLiteral("Favor informe um Nome de Arquivo para PDF a ser Gerado do(s) Boleto(s)");
inline const QString PerguntaRetirar =
    QStringLiteral("Deseja realmente Retirar o Boleto Gerado para Essa Duplicata/Crediário?");
inline const QString ProcessoCancelado = QStringLiteral("Processo cancelado!");
inline const QString JaBaixado = QStringLiteral(
    "Esse Boleto já foi efetuado Baixa, não será possível chamá-la para esse fim. Caso queira retirar a Baixa, vá "
    "ao Contas a Receber e localize esse cliente e essa Parcela");
inline const QString SegundaVia = QStringLiteral("2ª VIA DO BOLETO.");
inline const QString NumeroDoControleDoBanco = QStringLiteral("000000000000");
} // namespace msg

// A boleto account as the window shows it: the edits may change the values for the
// current work (never saved); the sequence columns are read again inside the generation.
struct ContaBoleto
{
    int autocod = 0;
    QString nomeConta, banco, numBanco;
    QString agencia, digAgencia, conta, digConta, codCedente, convenio, variacao, carteira;
    qint64 nsnInicial = 0, nsnFinal = 0, nsnProx = 0;
    QString diasProtesto; // as shown: a text that is no whole number fails the title
    QString aceite, especie, moeda, localPagto, mensagem;
    QString multa, juros, desconto; // as shown ("2,00")
    int contRemessa = 0;
    QString layoutRemessa, ctrlViaBanco;

    bool controleDoBanco() const { return ctrlViaBanco.trimmed().toUpper() == QLatin1String("SIM"); }
};

// The account list: "AUTOCOD NOMECONTA", sorted as text.
QStringList itensContas(qv::db::Connection &con);
// The key of a list item: its first token.
std::optional<int> autocodDoItem(const QString &item);
std::optional<ContaBoleto> lerConta(qv::db::Connection &con, int autocod);

// The component set up from the account as shown and the company (the agency digit "0"
// when empty; the agreement only for Banco do Brasil, otherwise the previous one stays; a
// BANCO text of no known bank leaves the bank as it was).
void configurarComponente(ComponenteBoleto &c, const ContaBoleto &conta, const qv::company::EmpresaPrincipal &empresa);

// One instalment of the lists, with the customer columns.
struct ParcelaBoleto
{
    int lanc = 0;
    int codCli = 0;
    int codPed = 0;
    int codVenda = 0;
    QString nParc, formPag, meioPagto, descricao;
    qv::Decimal valor, desconto, juros, total;
    QDate vencimento, dataPagamento;
    QString boleto, nsNum, nsNumContrl, bancoBoleto, impresso, remeteu;
    int numContaBoleto = 0;
    QString nomeCli, endCli, bairroCli, complCli, cidadeCli, ufCli, cepCli, cpfCnpjCli, emailCli;
    int marca = 0; // ITEM: 1 marked
};

enum class Pesquisa { SemBoletoPorData, SemBoletoPorCliente, GeradosPorData, GeradosPorCliente };

// The four searches (dates inclusive; ordered by due date, then instalment; marks 0).
// Refusals (BoletoError): an empty customer code "Informe o Cliente!", a code that is no
// number, a generated-list search without account.
std::vector<ParcelaBoleto> pesquisar(qv::db::Connection &con, Pesquisa p, const QDate &de, const QDate &ate,
                                     const QString &codigoCliente, std::optional<int> conta);

// The instalment number of N_PARC: "12B" -> 12; a text that is no number there is refused.
int obterParcBoleto(const QString &nParc);
// JUROS / 30 x value / 100 (and the same for the discount), 2 places, halves to even.
qv::Decimal valorPorDia(qv::Decimal percentualMes, qv::Decimal valor);

// Who a title is filled for: the payer's name and the our number differ.
enum class Membro { Geracao, ImpressaoGerados, Pdf, Remessa };

// Fills a new title of the component from an instalment and the account as shown; the
// wallet before the our number. `nossoNumero` is the generation's number (0 under bank
// control); the other members take NS_NUMCONTRL_REC. BoletoError on a value that cannot be
// read (days to protest, percentages, instalment) or an our number the bank refuses.
Titulo &preencherTitulo(ComponenteBoleto &c, const ParcelaBoleto &p, const ContaBoleto &conta, Membro membro,
                        qint64 nossoNumero, bool segundaVia, const QDate &hoje);

// The generation of the marked rows, all or nothing.
struct ResultadoGeracao
{
    bool ok = false;
    bool recusaNumeracao = false; // one of the two number checks: nothing was written
    QString erro;                 // the check's text, or the failing step's text
    qint64 primeiro = 0;          // first number of the run
    qint64 atual = 0;             // the number after the last one used
    int gerados = 0;
};
// `progresso` (optional) hears after each title how many of the marked rows are done.
ResultadoGeracao gerarBoletos(qv::db::Connection &con, ComponenteBoleto &c, const ContaBoleto &conta,
                              const qv::company::EmpresaPrincipal &empresa, const std::vector<ParcelaBoleto> &marcadas,
                              const QDate &hoje, const std::function<void(int feitos, int total)> &progresso = {});

// The list reloaded after a generation: the date search's rows given boletos whose control
// number lies between the run's first and final numbers, or the customer's rows with boleto.
std::vector<ParcelaBoleto> recarregarAposGeracao(qv::db::Connection &con, bool porData, const QDate &de,
                                                 const QDate &ate, const QString &codigoCliente, qint64 primeiro,
                                                 qint64 atual);

void marcarImpresso(qv::db::Connection &con, int lanc);
// Clears BOLETO_REC, NS_NUM_REC, BANCO_BOLETO_REC, BOLETOIMPR_REC and INVREME_REC; the
// control number and the account stay.
void retirarBoleto(qv::db::Connection &con, int lanc);

// A file name from a customer's name or a typed text: letters, digits, blanks, hyphens and
// underscores kept, anything else "_".
QString nomeArquivoSeguro(const QString &nome);
// DADOS/BLT/PDF of the data home (created when missing).
QString pastaPdf();

// The settlement window's fields for an open instalment, by the names of its controls
// (E_CODCLIENTE, C_Valor, c_desc, DateEdit1, Edit3, Edit2, C_VLRTOTAL, C_VENC, LBL_NOMECLI,
// LBL_DESCRICAO, LancSelecionado), read again from RECEBER; nothing with `recusa` set when
// the instalment was already received (TOTAL_REC above 0) or is gone.
struct PreenchimentoBaixa
{
    QVariantMap campos;
    QString recusa;
};
PreenchimentoBaixa preenchimentoBaixa(qv::db::Connection &con, const ParcelaBoleto &p);

} // namespace qv::finance::boletos
