#pragma once
// The product's output taxes as plain logic: the tax-code lists of TAB_TRIB and the check of
// a typed code by the company's regime, the plausibility and length checks of the page
// "Tributação na Saída" and of the default-taxes panel, the default taxes kept in
// ArqPadraoTrib.ini, and the tax-burden update from the state's table.
#include "qv/decimal.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::db { class Connection; class Transaction; class ClientDataset; }

namespace qv::stock::tax {

// ---- tax-code lists -----------------------------------------------------------------------
// The lists in the order of the register's choice.
const QStringList &listasTributos();
inline const QString kRegimeNormal = QStringLiteral("Tributação Normal");
// EMPRESA.REG_EMP of the company row (the first one); empty without a company.
QString regimeDaEmpresa(qv::db::Transaction &tr);
// "CST ICMS NORMAL" for "Tributação Normal", "CST ICMS SIMPLES" for any other regime.
QString listaIcms(const QString &regime);
// The list of a kind: "CST_ICMS" (by the regime), "CST IPI", "CST PIS", "CST CONFINS", "CFOP".
QString listaDoTipo(const QString &tipo, const QString &regime);
// True when TAB_TRIB holds the code in the kind's list.
bool checaTributo(qv::db::Transaction &tr, const QString &tipo, const QString &codigo, const QString &regime);
inline const QString kTributoInexistente =
    QStringLiteral("Código de Tributo não Existente ou Não Pertence ao Regime Tributário da Empresa");

// Stores a row of a list (a new one when `autocod` is empty); returns its key.
qint64 gravarTributo(qv::db::Connection &c, std::optional<qint64> autocod, const QString &lista, const QString &codigo,
                     const QString &descricao, const std::optional<qv::Decimal> &indice);
void excluirTributo(qv::db::Connection &c, qint64 autocod);

// The look-up: which list, title and product fields a tag (1 to 5) stands for.
struct DestinoTributo
{
    int tag = 0;
    QString lista, titulo;
    QString colunaCodigo; // CST_ICMS_PROD ...
    QString colunaTaxa;   // IPI_TRIB_SAIDA, PIS_PROD, CONFINS_PROD; empty for ICMS and CFOP
};
std::optional<DestinoTributo> destinoDoTag(int tag, const QString &regime);

// ---- checks on leaving a field ------------------------------------------------------------
enum class CampoTaxa { Ipi, Pis, Cofins, Mva, Reducao, ReducaoSt };
struct Checagem
{
    enum Tipo { Aceita, Zerar, Perguntar } tipo = Aceita;
    QString mensagem; // Zerar: warning, then "0"; Perguntar: Yes keeps, No sets "0"
};
// Plausibility of a rate as typed ("8,5"); empty and "0" pass. An unreadable text passes
// here (the field's own conversion refuses it).
Checagem checarTaxa(CampoTaxa campo, const QString &texto);
// NCM not empty and not 8 long: the message, else empty.
QString checarNcm(const QString &texto);
// CEST not empty and not 7 long: the page's or the panel's message, else empty.
QString checarCest(const QString &texto, bool painel);

// ---- default taxes (ArqPadraoTrib.ini, section TRIBUTACAO) ---------------------------------
struct TribPadrao
{
    QString cstIcms, cstIpi, indiceIpi, cstPis, indicePis, cstConfins, indiceConfins, cfop, ncm, redBaseIcms, mva,
        redBaseIcmsSubst, origemProd = QStringLiteral("0"), cest;
};
QString arquivoTribPadrao(); // qv::dataPath("ArqPadraoTrib.ini")
TribPadrao LerTribPadrao(const QString &arquivo = arquivoTribPadrao());
// The first refusal of the panel's values, empty when they may be saved.
QString validarTribPadrao(const TribPadrao &t);
// Checks, then writes the fourteen keys in their order; the refusal or an empty text.
QString GravarTribPadrao(const TribPadrao &t, const QString &arquivo = arquivoTribPadrao());
inline const QString kTribPadraoGravada =
    QStringLiteral("Tributação Base pra essa NF gravada com Sucesso. Chame esses dados quando precisar, pressionando "
                   "a tecla [ F11 ] por 2 vezes!");
// Writes the defaults into the product being edited (the dataset must be editing). The NCM
// only when it is neither empty nor "0": true then (the NCM-changed mark). The IPI rate goes
// to the output rate IPI_TRIB_SAIDA; the cost's IPI and final cost stay.
bool aplicarTribPadrao(qv::db::ClientDataset &produto, const TribPadrao &t);

// ---- tax burden -----------------------------------------------------------------------------
enum class ResultadoCarga { SemTabela, NaoEncontrado, Atualizado };
// Looks the NCM up in the state's table and writes NCM_PROD, TRIB_FED, TRIB_EST and TRIB_MUN
// of the product (all parameters). SemTabela: no file, an empty table or no code.
ResultadoCarga atualizarCargaTributaria(qv::db::Connection &c, const QString &uf, qint64 codigo, const QString &ncm);
inline const QString kNcmNaoEncontradoAposGravar =
    QStringLiteral("Dados do Produto Gravados, mas não foi possível encontrar o NCM que você informou na tabela de NCMs "
                   "de seu estado.\n\nObs.: Isso poderá impedir a emissão da Nota Fiscal desse produto.");

} // namespace qv::stock::tax
