#pragma once
// The product register with this library's pages, on a fresh database (product 10,
// "REFRIGERANTE 2L", stock 10, credit price 11), offscreen.
#include "../../products/tests/fixture.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/search/tform_pesquisa.h"
#include "qv/stock/productextras/paginasproduto.h"
#include "qv/stock/products/tform_produtos.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <QDialog>
#include <QTableWidget>
#include <memory>

namespace extrastest {

struct Janela
{
    explicit Janela(bool permEstoque = true, int mon = 0) : c(mon), estado(sessao)
    {
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 7;
        sessao.NivelOperador = 1;
        sessao.PermAltSldEstoque = permEstoque ? 1 : 0;
        sessao.PermAcCadProd = 1;
        estado.cfg.CfgMon = mon;
        qv::stock::productextras::instalarPaginasProduto();
        pesquisa = std::make_unique<qv::search::TForm_pesquisa>(
            c.t.dm.CONEX, c.t.dm.CDS_PESQG,
            qv::search::ContextoPesquisa{&estado.ModoPesquisa, &estado.DestinoPesquisa, &estado.UltimoModoPesquisa, {}, {}, {}});
    }
    ~Janela()
    {
        qv::stock::productextras::PaginasProduto::mostrarDialogo() = {};
        qv::stock::productextras::PaginasProduto::escolherArquivoFoto() = {};
        qv::stock::productextras::PaginasProduto::entregarImpressao() = {};
        qv::stock::productextras::PaginasProduto::perguntarTexto() = {};
        if (w && w->BTN_SALVAR->isEnabled())
            w->btn_cancelarClick();
    }
    // Opens the register (after the test's own rows went in).
    void abrir()
    {
        w = std::make_unique<qv::stock::products::TForm_produtos>(c.t.dm, estado, nullptr, &registro, pesquisa.get());
        ASSERT_TRUE(w->abrir());
        w->show();
        QApplication::setActiveWindow(w.get());
        p = qv::stock::productextras::PaginasProduto::de(*w);
        ASSERT_NE(p, nullptr);
    }
    void irPara(int codigo) { ASSERT_TRUE(c.cds().locate(QStringLiteral("COD_PROD"), codigo)); }
    QVariant banco(const QString &sql, int codigo = 10) { return c.valor(sql, {{QStringLiteral("C"), codigo}}); }

    prodtest::Cadastro c;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
    qv::mainwindow::RegistroJanelas registro;
    std::unique_ptr<qv::search::TForm_pesquisa> pesquisa;
    std::unique_ptr<qv::stock::products::TForm_produtos> w;
    qv::stock::productextras::PaginasProduto *p = nullptr;
};

} // namespace extrastest
