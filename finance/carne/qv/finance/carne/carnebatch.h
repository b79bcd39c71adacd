#pragma once
// The carnês and promissory notes of a customer or of a group: which open instalments
// print (nothing received and not the down payment "ENT"), in the order of the instalment
// number as text ("1", "10", "11", "12", "2" ...), the single instalment chosen for the
// next print (used once), and the texts in words each row carries.
//
//   CarneBatch b;
//   auto linhas = b.parcelasCliente(con, 12, 0);   // every open instalment of customer 12
//   b.escolherParcela("5");                         // the next print: instalment "5" only
//   linhas = b.aplicarParcelaUnica(std::move(linhas));
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qv::db { class Connection; }

namespace qv::finance::carne {

inline const QString kParcelaInvalida = QStringLiteral("Favor informe o Nº da Parcela a Imprimir Corretamente!");

// One coupon or note (a row of CDS_IMPRCARNE).
struct ParcelaCarne
{
    int COD_CLI = 0;
    QString NOME_CLI;
    QString CPFCNPJ_CLI;
    int CODPED_REC = 0;
    int CODCLI_REC = 0;
    QString N_PARC;
    qv::Money VLR_REC;
    QDate VENC_REC;
    QString DESCR_REC;
    QString VlrPromissoriaExtenso;
    QString VENC_EXTENSO;
};

// A sale of the customer with open instalments (a row of CDS_PESQCARNE).
struct VendaCarne
{
    QDate DATA_LANC_REC;
    int CODPED_REC = 0;
    qv::Money TOTAL;
    QString MEIO_PAGTO_REC;
    QString NUM_PARCELAS;   // the greatest instalment number, compared as text
};

// A customer's sale in the group list (a row of CDS_PESQCARNE2).
struct VendaGrupo
{
    int COD_CLI = 0;
    QString NOME_CLI;
    QDate DATA_LANC_REC;
    int CODPED_REC = 0;
    qv::Money TOTAL;
};

struct ClienteCarne
{
    QString NOME_CLI;
    QString CPFCNPJ_CLI;
};

enum class PesquisaGrupo { PorCodigo, PorVencimento };

struct FiltroGrupo
{
    PesquisaGrupo modo = PesquisaGrupo::PorCodigo;
    int codigoDe = 0, codigoAte = 0;
    QDate vencDe, vencAte;
};

// The customer of that code, or nothing.
std::optional<ClienteCarne> clienteCarne(qv::db::Connection &c, int codCli);
// The customer's sales with open instalments, oldest first.
std::vector<VendaCarne> vendasCliente(qv::db::Connection &c, int codCli);
// Per customer and sale, the open instalments of the group, by customer and date.
std::vector<VendaGrupo> vendasGrupo(qv::db::Connection &c, const FiltroGrupo &f);

// "REAL"/"REAIS" words of an amount, as the amount-in-words control gives them.
QString vlrPromissoriaExtenso(qv::Money valor);
// A due date's words from its text "dd/mm/yyyy" (or "dd/mm/yy", read as 20yy): the day's
// words, " de ", the month's name, " de ", the year's words, lower case. Empty for a text
// that holds no date.
QString vencExtenso(const QString &textoData);
QString vencExtenso(const QDate &d);

class CarneBatch
{
public:
    // The open instalments of one customer; of one sale when codPed > 0.
    std::vector<ParcelaCarne> parcelasCliente(qv::db::Connection &c, int codCli, int codPed) const;
    // The open instalments of the group.
    std::vector<ParcelaCarne> parcelasGrupo(qv::db::Connection &c, const FiltroGrupo &f) const;

    // The operator's answer to "Informe o Nº da Parcela a Imprimir": false (and no choice)
    // for a text that is not a whole number.
    bool escolherParcela(const QString &texto);
    int parcelaUnica() const { return m_parcelaUnica; }
    // With a single instalment chosen (> 0), only the rows of that number; the choice is
    // then cleared. Otherwise the rows as they are.
    std::vector<ParcelaCarne> aplicarParcelaUnica(std::vector<ParcelaCarne> linhas);

private:
    int m_parcelaUnica = 0;
};

} // namespace qv::finance::carne
