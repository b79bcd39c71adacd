#pragma once
// The sale in edit. It lives in the data module's shared datasets TDM::CDS_VENDASMESTRE
// (the master row) and TDM::CDS_VENDASR (the lines); SaleDraft is the thin typed access
// the selling windows, the conclusion and the tests go through. New lines carry
// AUTOCOD_VD 0 until the conclusion stores them.
//
//   SaleDraft d(dm);
//   d.iniciarNova();                       // empty datasets, master row with a new key
//   d.adicionarLinha(linha);               // grid rows through a DatasetTableModel on dm.CDS_VENDASR
//   SaleConclusion::Pedido p{.mestre = d.mestre(), .linhas = d.linhas(), ...};
//
//   d.carregar(autocodVen);                // a stored sale or pre-sale, for the later windows
#include "qv/decimal.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace qv::datamodule { class TDM; }

namespace qv::sales {

struct MestreVenda
{
    int AUTOCOD_VEN = 0;
    int N_PED_VEN = 0;
    int N_NF_VEN = 0;
    QDate DATA_VEN;
    QTime HORA_VEN;
    int CODVENDOR_VEN = 0;
    int CODCLI_VEN = 0;
    QString FORM_PG_VEN;
    QString MEIO_PAGTO_VEN;
    QString N_PAR_VEN;
    qv::Decimal VLR_ENT_VEN;
    int ID_CAIXA_VEN = 0;
    qv::Decimal IND_DESC_VEN;
    qv::Decimal VLR_DES_VEN;
    qv::Decimal VLR_TOTAL_VEN;
    qv::Decimal T_COMISSAO_VEN;
    QString TIPO_VEN;
    qv::Decimal TOTAL_SERV;
    int COD_OPER_VEN = 0;
    QString END_ENTREGA_VEN;
    QString CLIENTE_AVULSO_VEN;
    QString NOME_CLI;
    QString MODO_VEN = QStringLiteral("VAR");
    QString STATUS_VEN;
    QString FINANCEIRA;
    qv::Decimal IND_DESC_VEN_SERV;
    qv::Decimal VLR_DESC_VEN_SERV;
    QString OBS_VEN;
};

struct LinhaVenda
{
    qint64 AUTOCOD_VD = 0;        // 0 until stored
    int CODPROD_VD = 0;
    QString NOMEPROD_VD;
    QString UND_PROD;
    qv::Decimal QT_VD;
    qv::Decimal VLR_VD;
    qv::Decimal TOTAL_VD;
    int GRADE_VD = 0;             // 0: no grid row
    QString DESCR_GRADE;
    QString USA_COMPOS;           // not blank: composed product
    QString CODBARRA_VD;
    qv::Decimal COMISSAO_AV_PROD, COMISSAO_AP_PROD, COMISSAOAT_AV_PROD, COMISSAOAT_AP_PROD;
};

class SaleDraft
{
public:
    explicit SaleDraft(qv::datamodule::TDM &dm) : m_dm(dm) {}

    // Empty lines, and a master row being inserted with a new key from SP_GEN_VENDAS_ID,
    // today's date and MODO_VEN "VAR". Returns the key.
    int iniciarNova();
    // The stored sale or pre-sale `autocodVen` with its lines (keys kept). False when
    // there is no such sale.
    bool carregar(int autocodVen);
    // Both datasets closed and the lines query back to its empty form.
    void fechar();

    bool aberta() const;
    // Master row as a value / written back (the row is put into edit, not applied: sales
    // are stored by the conclusion).
    MestreVenda mestre() const;
    void gravarMestre(const MestreVenda &m);
    // Status the master row had when it was loaded ("PRE-VENDA" for a pre-sale).
    QString statusCarregado() const { return m_statusCarregado; }

    std::vector<LinhaVenda> linhas() const;
    void adicionarLinha(const LinhaVenda &l);
    void removerLinha(int item);    // 1-based ITEM
    qv::Decimal subtotal() const;   // TDM::subTotalVenda()

private:
    qv::datamodule::TDM &m_dm;
    QString m_statusCarregado;
};

} // namespace qv::sales
