#pragma once
// The shop of the conference tests: two customers and two suppliers on a fresh database,
// open instalments of each written as the sales and purchases write them, and their
// settlements through the real settlement units.
#include "qv/report/esperados.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/finance/payables/payablesettlement.h"
#include "qv/finance/settlement/receivablesettlement.h"
#include "qv/format.h"
#include "qv/report/document.h"

#include <QFile>
#include <gtest/gtest.h>

namespace conftest {

inline qv::Money dec(const char *s) { return *qv::Decimal::parse(QString::fromLatin1(s)); }

// the day the settlements are typed in; the payments they record are of a week before
inline const QDate kHoje(2026, 5, 20);
inline const QDate kSemanaPassada = kHoje.addDays(-7);

struct Loja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &c = t.dm.CONEX;

    Loja()
    {
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED, LIMITECRED_CLI, ATIVO_CLI) "
                              "VALUES (1, 'JOÃO DA SILVA', 0, 0, 'S')"));
        c.exec(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, SALDO_CRED, LIMITECRED_CLI, ATIVO_CLI) "
                              "VALUES (2, 'MARIA APARECIDA', 0, 0, 'S')"));
        c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'DISTRIBUIDORA SÃO JOÃO')"));
        c.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (8, 'PAPELARIA ÁGUIA')"));
    }

    // an open instalment of a crediário sale
    int receber(int cli, int pedido, const char *parc, const char *valor, const QDate &venc = kSemanaPassada)
    {
        qv::db::Transaction tr(c);
        const int k = qv::db::selectValue(
                          tr,
                          QStringLiteral("INSERT INTO RECEBER (CODCLI_REC, CODPED_REC, CODVENDA_REC, N_PARC, VLR_REC, "
                                         "VENC_REC, TOTAL_REC, DESC_REC, JUROS_REC, DESCR_REC, FORM_PAG, MEIO_PAGTO_REC, "
                                         "DATA_LANC_REC) VALUES (:C, :P, :P, :N, :V, :VE, 0, 0, 0, 'VENDA', 'A PRAZO', "
                                         "'Crediário', :VE) RETURNING LANC_REC"),
                          {{QStringLiteral("C"), cli},
                           {QStringLiteral("P"), pedido},
                           {QStringLiteral("N"), QString::fromLatin1(parc)},
                           {QStringLiteral("V"), dec(valor).toDouble()},
                           {QStringLiteral("VE"), venc}})
                          .toInt();
        tr.commit();
        return k;
    }

    // an open instalment of a purchase
    qint64 pagar(int forn, const char *doc, const char *parc, const char *valor, const char *especie = "Duplicata/Boleto",
                 const QDate &venc = kSemanaPassada)
    {
        qv::db::Transaction tr(c);
        const qint64 k = qv::db::selectValue(
                             tr,
                             QStringLiteral("INSERT INTO PAGAR (COD_FOR_PAG, COD_COMPRA_PAG, N_PARC_PAG, VLR_PAG, VENC_PAG, "
                                            "N_DOC_PAG, DESCR_PAG, ESPECIE_PAG, CATEGORIA_PAG, FORM_PAG, DATA_LANC_PAG) "
                                            "VALUES (:F, 55, :N, :V, :VE, :DOC, 'COMPRA DE MERCADORIA', :E, 'MERCADORIA', "
                                            "'A PRAZO', :VE) RETURNING LANC_PAG"),
                             {{QStringLiteral("F"), forn},
                              {QStringLiteral("N"), QString::fromLatin1(parc)},
                              {QStringLiteral("V"), dec(valor).toDouble()},
                              {QStringLiteral("VE"), venc},
                              {QStringLiteral("DOC"), QString::fromLatin1(doc)},
                              {QStringLiteral("E"), QString::fromUtf8(especie)}})
                             .toLongLong();
        tr.commit();
        return k;
    }

    // the settlement window's unit: paid on `pagamento`, typed in on `hoje`
    void baixarReceber(int lanc, const char *pago, const QDate &pagamento = kSemanaPassada, const char *juros = "0",
                       const QDate &hoje = kHoje)
    {
        qv::finance::settlement::Baixa b;
        b.lanc = lanc;
        b.total = dec(pago);
        b.juros = dec(juros);
        b.dataPagamento = pagamento;
        b.codOperador = 1;
        b.hoje = hoje;
        b.agora = QTime(10, 0);
        const auto r = qv::finance::settlement::ReceivableSettlement(c).gravar(b);
        ASSERT_TRUE(r.gravada()) << r.mensagem.toStdString() << " " << r.detalhe.toStdString();
    }

    void baixarPagar(qint64 lanc, const char *pago, const QDate &pagamento = kSemanaPassada, const char *desconto = "0",
                     const QDate &hoje = kHoje)
    {
        qv::finance::payables::BaixaPagar b;
        b.lanc = lanc;
        b.pago = dec(pago);
        b.desconto = dec(desconto);
        b.pagamento = pagamento;
        b.hoje = hoje;
        ASSERT_EQ(qv::finance::payables::gravarBaixaPagar(c, b), qv::finance::payables::ResultadoBaixaPagar::Gravada);
    }
};

// The texts of every page, today's date as "<hoje>".
inline QStringList textos(const qv::report::Document &doc)
{
    QStringList t;
    for (const auto &p : doc.pages)
        t << p.texts();
    t.replaceInStrings(qv::formatDate(QDate::currentDate()), QStringLiteral("<hoje>"));
    return t;
}

// Compares with tests/esperados/<arquivo>.
inline void compararOuGravar(const QStringList &t, const char *arquivo)
{
    qv::report::testing::compararComEsperado(t, QStringLiteral(QV_ESPERADOS), QString::fromLatin1(arquivo));
}

} // namespace conftest
