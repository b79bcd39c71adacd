#pragma once
// A shop for the boleto tests: a fresh database with customers, instalments and boleto
// accounts, and the data home in a temporary folder.
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/finance/boletos/boletosreceber.h"
#include "qv/schema/testdatabase.h"

#include <QTemporaryDir>

namespace boletostest {

using namespace qv::finance::boletos;

// Rows written for the tests, on any connection.
struct DadosLoja
{
    virtual ~DadosLoja() = default;
    virtual qv::db::Connection &con() = 0;
    qv::company::EmpresaPrincipal empresa;
    QDate hoje{2025, 3, 1};

    DadosLoja()
    {
        empresa.EmpRazao = QStringLiteral("COMÉRCIO SÃO JOÃO LTDA");
        empresa.EmpEndereco = QStringLiteral("RUA DAS FLORES, 100");
        empresa.EmpBairro = QStringLiteral("CENTRO");
        empresa.EmpCidadeUf = QStringLiteral("CAMPINAS - SP");
        empresa.EmpCep = QStringLiteral("13010-000");
        empresa.EmpCnpj = QStringLiteral("12345678000195");
    }


    void sql(const QString &s, const QVariantMap &p = {})
    {
        qv::db::runInTransaction(con(), [&](qv::db::Transaction &tr) { qv::db::execute(tr, s, p); });
    }

    void cliente(int cod, const QString &nome)
    {
        sql(QStringLiteral("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, END_CLI, BAIRRO_CLI, CIDADE_CLI, ESTADO_CLI, CEP_CLI, "
                           "CPFCNPJ_CLI) VALUES (:C, :N, 'RUA A, 1', 'JARDIM', 'SUMARÉ', 'SP', '13170-000', '12345678909')"),
            {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}});
    }

    // An open instalment; returns its LANC_REC.
    int parcela(int lanc, int cli, const QString &nParc, const QDate &venc, double valor, int pedido = 100)
    {
        sql(QStringLiteral("INSERT INTO RECEBER (LANC_REC, N_PARC, DESCR_REC, VLR_REC, VENC_REC, CODPED_REC, CODVENDA_REC, "
                           "CODCLI_REC, FORM_PAG, MEIO_PAGTO_REC, TOTAL_REC, DESC_REC, JUROS_REC) "
                           "VALUES (:L, :P, 'VENDA', :V, :D, :PED, :PED, :C, 'Crediário', 'CREDIÁRIO', 0, 0, 0)"),
            {{QStringLiteral("L"), lanc}, {QStringLiteral("P"), nParc}, {QStringLiteral("V"), valor},
             {QStringLiteral("D"), venc}, {QStringLiteral("PED"), pedido}, {QStringLiteral("C"), cli}});
        return lanc;
    }

    struct Conta
    {
        int autocod = 1;
        QString banco = QStringLiteral("ITAÚ");
        QString carteira = QStringLiteral("112");
        qint64 prox = 1, final = 9999;
        QString ctrl = QStringLiteral("NÃO");
        QString codCedente;
        QString nome;
    };

    void conta(const Conta &c)
    {
        const QString nome = c.nome.isEmpty() ? (c.banco + QStringLiteral("-Carteira: ") + c.carteira).left(30) : c.nome;
        sql(QStringLiteral("INSERT INTO CONTA_BOLETO (AUTOCOD, NOMECONTA, BANCO, NUM_BANCO, AGENCIA, DIG_AGENCIA, NUM_CONTA, "
                           "DIG_CONTA, COD_CEDENTE, NSN_INICIAL, NSN_FINAL, NSN_PROX, CONVENIO, VARIACAO, DIAS_PROTESTO, "
                           "ACEITE, ESPECIE, CONT_REMESSA, CARTEIRA, MENSAGEM, MULTA, JUROS, DIG_BANCO, LOCAL_PAGTO, MOEDA, "
                           "DESCONTO, LAYOUTREMSSA, CTRL_VIABANCO) VALUES (:A, :NOME, :B, '341', '0057', '', '12345', "
                           "'7', :CED, 1, :F, :P, '', '', 5, 'NÃO', 'DM', 0, :CART, 'NÃO RECEBER APÓS 30 DIAS', 2, 3, 7, "
                           "'PAGÁVEL EM QUALQUER BANCO', 'R$', 0.5, 'c400', :CTRL)"),
            {{QStringLiteral("A"), c.autocod}, {QStringLiteral("NOME"), nome}, {QStringLiteral("B"), c.banco},
             {QStringLiteral("CED"), c.codCedente}, {QStringLiteral("F"), c.final}, {QStringLiteral("P"), c.prox},
             {QStringLiteral("CART"), c.carteira}, {QStringLiteral("CTRL"), c.ctrl}});
    }

    QStringList linhas(const QString &s, const QVariantMap &p = {}) { return qv::db::rowsAsText(con(), s, p); }

    qint64 prox(int autocod = 1)
    {
        qv::db::Transaction tr(con(), qv::db::TransactionMode::ReadOnly);
        return qv::db::selectValue(tr, QStringLiteral("SELECT NSN_PROX FROM CONTA_BOLETO WHERE AUTOCOD = :A"),
                                   {{QStringLiteral("A"), autocod}})
            .toLongLong();
    }
};

struct Loja : DadosLoja
{
    QTemporaryDir home;
    qv::schema::TestDatabase db;
    Loja() { qputenv("QUORVEL_HOME", home.path().toUtf8()); }
    qv::db::Connection &con() override { return db.connection(); }
};

} // namespace boletostest
