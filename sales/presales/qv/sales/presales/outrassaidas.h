#pragma once
// Transfers to branches and returns to suppliers without their windows: the destination
// look-up of the destination dialog, the query's lists (the outputs of a period and the
// products of one) and the rows of its report.
#include <QDate>
#include <QString>

namespace qv::db { class ClientDataset; class Connection; }

namespace qv::sales::presales {

// ---- destination ----------------------------------------------------------------------------
inline const QString kMsgDestinoInexistente = QStringLiteral("Filial/Cliente não existente!");
inline const QString kMsgDestinoInativo = QStringLiteral(
    "Esse não está ativa no Cadastro de cliente, portanto, não será possível efetuar negociação com ele!");
inline const QString kMsgInformeDevolucao = QStringLiteral(
    "Informe o Cliente Fornecedor para o qual irá efetuar a Devolução!");
inline const QString kMsgInformeTransferencia = QStringLiteral("Informe a Filial/Cliente a ser usada na Transferência!");
inline const QString kMsgUseConfirmarOuCancelar = QStringLiteral("Use o botão de Confirmar ou Cancelar!");
inline const QString kMsgCanceladoOutrasSaidas = QStringLiteral(
    "Processo cancelado. Caso queira voltar a fazer o mesmo procedimento, feche a tela de Vendas e vá ao menu "
    "Movimento/Outras Saídas!");

struct DadosDestino
{
    enum class Situacao { Encontrado, Inexistente, Inativo } situacao = Situacao::Inexistente;
    int codigo = 0;
    QString nome, cpfCnpj, endereco, bairro, cidade, uf;
};

// The customer `codigo` as a destination (throws qv::db::DbError).
DadosDestino lerDestino(qv::db::Connection &c, int codigo);

// ---- query ----------------------------------------------------------------------------------
enum class TipoSaida { Transferencia, Devolucao };
inline QString meioDe(TipoSaida t) { return t == TipoSaida::Transferencia ? QStringLiteral("TRANSF") : QStringLiteral("DEVOL"); }

// The outputs of one kind whose DATA_VEN lies between the two dates (both included), with
// the destination's NOME_CLI.
void abrirSaidas(qv::db::ClientDataset &lista, qv::db::Connection &c, TipoSaida tipo, const QDate &de, const QDate &ate);
// The products of the output `autocodVen`, with their final cost and the line's cost total.
void abrirProdutosSaida(qv::db::ClientDataset &lista, qv::db::Connection &c, int autocodVen);

// "Transferências para Filiais - Período: 01/12/2026 e 31/12/2026" or the returns' title.
QString tituloExportacao(TipoSaida tipo, const QDate &de, const QDate &ate);

// ---- report rows ----------------------------------------------------------------------------
// Lines of one output, or of every transfer of the period (grouped by COD_VD).
void abrirLinhasRelatorio(qv::db::ClientDataset &lista, qv::db::Connection &c, int autocodVen);
void abrirLinhasRelatorioPeriodo(qv::db::ClientDataset &lista, qv::db::Connection &c, const QDate &de, const QDate &ate);

} // namespace qv::sales::presales
