/*
 * Gives the report tests a small shop to write rows into, and readers for the files the reports
 * produce. Loja owns a test data module, and its insert helpers go through sql() to that module's
 * connection, which a test also hands to the report under test. The helpers do not check that rows
 * agree, so the caller keeps keys unique and links lines, cards and sales by hand. textoPdf and
 * textoPlanilha turn a produced file back into text by running an outside program.
 */
#pragma once
// Rows for the sales-report tests, written with plain SQL on the test data module's
// database: sales of every kind, their lines, card, cheque, PIX and receivable rows.
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"

#include <QDate>
#include <QProcess>
#include <QString>
#include <QVariantMap>

namespace qv::sales::reports::teste {

// Designated initialisers must follow the order of these fields, so a call names .meio before
// .total. A field left out keeps the default given here.
struct Venda
{
    int autocod = 0;
    int pedido = 0;
    QDate data;
    const char *forma = "";     // FORM_PG_VEN
    const char *meio = "";      // MEIO_PAGTO_VEN
    const char *tipo = "Produtos";
    const char *status = "";    // STATUS_VEN
    // Null is stored as SQL NULL, while "" would be stored as an empty text. The field avulso
    // works the same way, and cliente does so for 0.
    const char *financeira = nullptr;
    double total = 0, entrada = 0, servico = 0, descServ = 0, indDesc = 0;
    int cliente = 0;
    const char *avulso = nullptr;
    const char *modo = "VAR";
};

class Loja
{
public:
    Loja() = default;
    qv::db::Connection &con() { return t.dm.CONEX; }

    void sql(const QString &s, const QVariantMap &p = {}) { con().exec(s, p); }

    void venda(const Venda &v)
    {
        sql(QStringLiteral(
                "INSERT INTO VENDAS (AUTOCOD_VEN, N_PED_VEN, DATA_VEN, HORA_VEN, FORM_PG_VEN, MEIO_PAGTO_VEN, TIPO_VEN, "
                "STATUS_VEN, FINANCEIRA, VLR_TOTAL_VEN, VLR_ENT_VEN, TOTAL_SERV, VLR_DESC_VEN_SERV, IND_DESC_VEN, "
                "CODCLI_VEN, CLIENTE_AVULSO_VEN, MODO_VEN) VALUES (:A, :P, :D, '10:00:00', :F, :M, :T, :S, :FIN, :TOT, "
                ":ENT, :SERV, :DS, :IND, :CLI, :AV, :MODO)"),
            {{QStringLiteral("A"), v.autocod}, {QStringLiteral("P"), v.pedido}, {QStringLiteral("D"), v.data},
             {QStringLiteral("F"), QString::fromUtf8(v.forma)}, {QStringLiteral("M"), QString::fromUtf8(v.meio)},
             {QStringLiteral("T"), QString::fromUtf8(v.tipo)}, {QStringLiteral("S"), QString::fromUtf8(v.status)},
             {QStringLiteral("FIN"), v.financeira ? QVariant(QString::fromUtf8(v.financeira)) : QVariant()},
             {QStringLiteral("TOT"), v.total}, {QStringLiteral("ENT"), v.entrada}, {QStringLiteral("SERV"), v.servico},
             {QStringLiteral("DS"), v.descServ}, {QStringLiteral("IND"), v.indDesc},
             {QStringLiteral("CLI"), v.cliente ? QVariant(v.cliente) : QVariant()},
             {QStringLiteral("AV"), v.avulso ? QVariant(QString::fromUtf8(v.avulso)) : QVariant()},
             {QStringLiteral("MODO"), QString::fromUtf8(v.modo)}});
    }

    // A class or supplier code of 0 is stored as NULL. The barcode is 789 and the code padded to
    // five digits, so product 1 gets 78900001.
    void produto(int cod, const char *nome, double custo, double custoFinal, int classe = 0, int fornecedor = 0)
    {
        sql(QStringLiteral("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, CUST_PROD, CUSTF_PROD, PV_VISTA_PROD, "
                           "CODCLASSE_PROD, CODFOR_PROD, CODBARRA_PROD) VALUES (:C, :N, :CU, :CF, 10, :CL, :FO, :B)"),
            {{QStringLiteral("C"), cod}, {QStringLiteral("N"), QString::fromUtf8(nome)}, {QStringLiteral("CU"), custo},
             {QStringLiteral("CF"), custoFinal}, {QStringLiteral("CL"), classe ? QVariant(classe) : QVariant()},
             {QStringLiteral("FO"), fornecedor ? QVariant(fornecedor) : QVariant()},
             {QStringLiteral("B"), QStringLiteral("789%1").arg(cod, 5, 10, QLatin1Char('0'))}});
    }

    // venda is the sale's AUTOCOD_VEN, not its order number. TOTAL_VD is quantity times price
    // before any discount: 2 at 10 stores 20.
    void linha(int id, int venda, int prod, double qt, double valor, const QDate &data)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DET (AUTOCOD_VD, COD_VD, CODPROD_VD, QT_VD, VLR_VD, TOTAL_VD, DATA_VD) "
                           "VALUES (:I, :V, :P, :Q, :VL, :T, :D)"),
            {{QStringLiteral("I"), id}, {QStringLiteral("V"), venda}, {QStringLiteral("P"), prod},
             {QStringLiteral("Q"), qt}, {QStringLiteral("VL"), valor}, {QStringLiteral("T"), qt * valor},
             {QStringLiteral("D"), data}});
    }

    // The row carries an order number and a date, not the sale's key, so cards of two sales can
    // share a number and differ by day.
    void cartao(int id, int pedido, const QDate &data, double valor, const char *tipo)
    {
        sql(QStringLiteral("INSERT INTO CTL_CARTAO (AUTCOD_CCART, PED_VEND_CCART, EMISSAO_CCART, VALOR_CCART, "
                           "TIPO_CCART, NOMECAR_CCART) VALUES (:I, :P, :D, :V, :T, 'VISA')"),
            {{QStringLiteral("I"), id}, {QStringLiteral("P"), pedido}, {QStringLiteral("D"), data},
             {QStringLiteral("V"), valor}, {QStringLiteral("T"), QString::fromLatin1(tipo)}});
    }

    qv::datamodule::TestDataModule t;
};

// Text of a PDF's pages (pdftotext -layout).
inline QString textoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 20 seconds. If the program cannot start, the result is an empty text rather than
    // an error.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Shared strings of an .xlsx (every text cell).
inline QString textoPlanilha(const QString &arquivo)
{
    QProcess p;
    // With -p the contents of the archive's entries go to the output, so the text still holds XML
    // markup and suits a search for a word, not an exact comparison.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace qv::sales::reports::teste
