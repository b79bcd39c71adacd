// Hand-off of a concluded sale to the invoice issuer.
#include "salestest.h"

#include "qv/datamodule/testing.h"
#include "qv/mainwindow/modulofiscal.h"
#include "qv/mainwindow/servicos.h"
#include "qv/messages.h"
#include "qv/sales/model/invoicehandoff.h"
#include "qv/settings/inifile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace salestest;
using qv::sales::InvoiceHandOff;
using qv::sales::SaleConclusion;

namespace {

struct Ambiente
{
    Ambiente()
    {
        QDir().mkpath(t.home.path() + QStringLiteral("/DADOS"));
        qv::IniFile ini(InvoiceHandOff::arquivoHandOff());
        ini.writeString(QStringLiteral("VENDAS"), QStringLiteral("OUTRA"), QStringLiteral("mantida"));
        ini.writeString(QStringLiteral("EMITENTE"), QStringLiteral("CNPJ"), QStringLiteral("12345678000190"));
        qv::mainwindow::definirIniciador([this](const QString &p, const QStringList &args) {
            iniciados << p;
            EXPECT_TRUE(args.isEmpty());
            return true;
        });
    }
    ~Ambiente() { qv::mainwindow::definirIniciador({}); }

    void criarEmissor(bool executavel)
    {
        QFile f(qv::mainwindow::caminhoModuloFiscal());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        QFile::setPermissions(f.fileName(), executavel ? QFile::permissions(f.fileName()) | QFileDevice::ExeOwner
                                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString pedidoGravado() const
    {
        return qv::IniFile(InvoiceHandOff::arquivoHandOff()).readString(QStringLiteral("VENDAS"), QStringLiteral("PEDIDO_VENDA"));
    }

    qv::datamodule::TestDataModule t;
    QStringList iniciados;
};

} // namespace

TEST(InvoiceHandOff, OnlyAfterASuccessfulMarkedSaleThatIsNotServices)
{
    Ambiente a;
    a.criarEmissor(true);
    LojaTeste loja(a.t.dm.CONEX);
    qv::ScriptedMessages msgs;

    // not marked: nothing
    auto p = pedido(loja, 41, {loja.linha(LojaTeste::kProdSimples, 1)});
    ASSERT_TRUE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    EXPECT_TRUE(a.iniciados.isEmpty());
    EXPECT_TRUE(a.pedidoGravado().isEmpty());

    // marked "Serviços": nothing
    qv::db::runInTransaction(a.t.dm.CONEX, [](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("INSERT INTO VENDAS (AUTOCOD_VEN, TIPO_VEN) VALUES (42, 'Serviços')"));
    });
    p = pedido(loja, 42, {});
    p.tipoVenda = QStringLiteral("Serviços");
    p.estado.notaFiscalAtiva = true;
    ASSERT_TRUE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    EXPECT_TRUE(a.iniciados.isEmpty());
    EXPECT_TRUE(a.pedidoGravado().isEmpty());

    // marked and rolled back (the seller check, then a failing step): nothing
    p = pedido(loja, 43, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.estado.notaFiscalAtiva = true;
    p.vendedorObrigatorio = true;
    EXPECT_FALSE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    p.vendedorObrigatorio = false;
    p.estado.ValorPix = dec("1");
    p.estado.FormaPagto = QStringLiteral("PIX");
    qv::db::runInTransaction(a.t.dm.CONEX, [](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("CREATE EXCEPTION E_TESTE 'recusado pelo teste'"));
    });
    qv::db::runInTransaction(a.t.dm.CONEX, [](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("CREATE TRIGGER T_TESTE FOR PIX_TRANSF ACTIVE BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"));
    });
    EXPECT_FALSE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    EXPECT_TRUE(a.iniciados.isEmpty());
    EXPECT_TRUE(a.pedidoGravado().isEmpty());

    // marked product sale and marked "Prod/Serv": written, other keys kept, issuer started
    p = pedido(loja, 44, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.estado.notaFiscalAtiva = true;
    ASSERT_TRUE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    EXPECT_EQ(a.pedidoGravado(), QStringLiteral("44"));
    EXPECT_EQ(a.iniciados, QStringList{qv::mainwindow::caminhoModuloFiscal()});
    p = pedido(loja, 42, {});
    p.tipoVenda = QStringLiteral("Prod/Serv");
    p.estado.notaFiscalAtiva = true;
    ASSERT_TRUE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    EXPECT_EQ(a.pedidoGravado(), QStringLiteral("42"));
    EXPECT_EQ(a.iniciados.size(), 2);
    const qv::IniFile ini(InvoiceHandOff::arquivoHandOff());
    EXPECT_EQ(ini.readString(QStringLiteral("VENDAS"), QStringLiteral("OUTRA")), QStringLiteral("mantida"));
    EXPECT_EQ(ini.readString(QStringLiteral("EMITENTE"), QStringLiteral("CNPJ")), QStringLiteral("12345678000190"));
}

TEST(InvoiceHandOff, AnIssuerThatCannotStartGivesTheReason)
{
    Ambiente a;
    qv::ScriptedMessages msgs;
    // missing
    EXPECT_FALSE(InvoiceHandOff::EmitirNFDireta(7));
    EXPECT_EQ(a.pedidoGravado(), QStringLiteral("7"));
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.last().startsWith(qv::sales::kMsgFalhaModuloFiscal));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("não existe")));
    // not executable: never run through a shell
    a.criarEmissor(false);
    EXPECT_FALSE(InvoiceHandOff::EmitirNFDireta(8));
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("não é um programa executável")));
    EXPECT_TRUE(a.iniciados.isEmpty());
    // the starter refuses
    a.criarEmissor(true);
    qv::mainwindow::definirIniciador([](const QString &, const QStringList &) { return false; });
    EXPECT_FALSE(InvoiceHandOff::EmitirNFDireta(9));
    EXPECT_TRUE(msgs.last().startsWith(qv::sales::kMsgFalhaModuloFiscal));
    EXPECT_EQ(a.pedidoGravado(), QStringLiteral("9"));
}

TEST(InvoiceHandOff, TheSaleStaysConcludedWhenTheIssuerIsMissing)
{
    Ambiente a;
    LojaTeste loja(a.t.dm.CONEX);
    qv::ScriptedMessages msgs;
    auto p = pedido(loja, 45, {loja.linha(LojaTeste::kProdSimples, 1)});
    p.estado.notaFiscalAtiva = true;
    EXPECT_TRUE(SaleConclusion(a.t.dm.CONEX).concluir(p).concluida);
    EXPECT_EQ(loja.contar(QStringLiteral("VENDAS")), 1);
    ASSERT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.texts().first(), qv::sales::kMsgVendaConcluida);
    EXPECT_TRUE(msgs.last().startsWith(qv::sales::kMsgFalhaModuloFiscal));
}

TEST(InvoiceHandOff, AFileThatCannotBeWrittenStartsNothing)
{
    Ambiente a;
    a.criarEmissor(true);
    QFile::remove(InvoiceHandOff::arquivoHandOff());
    ASSERT_TRUE(QDir().mkpath(InvoiceHandOff::arquivoHandOff()));   // a folder where the file should be
    qv::ScriptedMessages msgs;
    EXPECT_FALSE(InvoiceHandOff::EmitirNFDireta(10));
    EXPECT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(a.iniciados.isEmpty());
}
