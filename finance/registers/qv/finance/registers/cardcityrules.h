#pragma once
// The checks of the card and city registers before a save or a deletion, and the lists
// their fields offer.
#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db { class Transaction; }

namespace qv::finance::registers {

inline const QString kDadosGravados = QStringLiteral("Dados Gravados com Sucesso!");

inline const QString kInformeDescVenc = QStringLiteral("Favor informar o Valor do Desconto no Vencimento!");
inline const QString kInformeDescParc = QStringLiteral("Favor informar o Valor do Desconto no Parcelado!");
inline const QString kInformeDescDeb = QStringLiteral("Favor informar o Valor do Déb. Automático!");
inline const QString kTaxaInvalida = QStringLiteral("Valor inválido: \"%1\". Informe o percentual como 2,5.");

inline const QString kInformeUsoCidade =
    QStringLiteral("Favor informe para uso em qual Cadastro destina-se a Cidade Informada!");
inline const QString kInformeUfCidade = QStringLiteral("Favor informe qual o Estado!");

inline const QString kExcluirBanco = QStringLiteral("Deseja realmente excluir esse banco?");
inline const QString kExcluirCartao = QStringLiteral("Deseja realmente excluir esse cartão?");
inline const QString kExcluirCidade = QStringLiteral("Deseja realmente excluir essa cidade?");
inline const QString kCartaoComVendas =
    QStringLiteral("Este cartão possui vendas registradas e não pode ser excluído!");
inline const QString kLogExclusaoCartao = QStringLiteral("EFETUARAM A EXCLUSÃO DO CARTÃO: ");

// The 27 federal units, sorted.
const QStringList &unidadesFederativas();
// The registers a city is offered in (CIDADES.USO).
const QStringList &usosCidade();

// The three rates of a card as typed: the first empty one fails with its text (0 is a
// rate); a rate that is no number fails too. Nothing when all three hold a number.
std::optional<QString> verificarTaxasCartao(const QString &venc, const QString &parc, const QString &deb);
// The city's use first, then its state.
std::optional<QString> verificarCidade(const QString &uso, const QString &uf);

// True when card rows of sales (CTL_CARTAO) name the card, by its code or, for rows
// written without one, by its name: deleting it would drop them from every card list.
bool cartaoTemVendas(qv::db::Transaction &tr, int codigo, const QString &nome);

} // namespace qv::finance::registers
