/*
 * Hooks the tax screens into the rest of the program through callbacks. The window registry gets a
 * factory for the tax dialog, while the product form and product picker get extensions that attach
 * the tax page and extra actions.
 */
#include "qv/stock/tax/registro.h"

#include "qv/mainwindow/registrojanelas.h"
#include "qv/stock/picker/tform_consprod.h"
#include "qv/stock/products/tform_produtos.h"
#include "qv/stock/tax/acoesseletor.h"
#include "qv/stock/tax/paginatributos.h"
#include "qv/stock/tax/tform_trib.h"

namespace qv::stock::tax {

void registrarJanelasTributos(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_trib"), [](qv::mainwindow::ContextoJanela &c) {
        // The dialog lives on the stack, so it is gone once the modal exec() returns.
        TForm_trib w(c.dm, c.pai);
        w.exec();
    });

    // the product register's output-tax page, installed once
    static bool instalado = false;
    // Without this guard a second call would wrap the hooks around themselves, and one product
    // form would get two tax pages.
    if (instalado)
        return;
    instalado = true;
    auto &ext = qv::stock::products::extensoes();
    auto antes = ext.montar;
    ext.montar = [antes](qv::stock::products::TForm_produtos &f) {
        if (antes)
            antes(f);
        new PaginaTributos(f);
    };
    ext.tributosF11 = [](qv::stock::products::TForm_produtos &f) {
        if (auto *p = PaginaTributos::de(f))
            p->teclaF11();
    };
    // the product picker's context menu and side actions
    auto antesSeletor = qv::stock::picker::TForm_consprod::acoesLaterais();
    qv::stock::picker::TForm_consprod::acoesLaterais() = [antesSeletor](qv::stock::picker::TForm_consprod &p) {
        // Runs the hook found at installation first, so earlier extensions keep working.
        if (antesSeletor)
            antesSeletor(p);
        new AcoesSeletor(p);
    };
    ext.atualizarNCM = [](qv::stock::products::TForm_produtos &f, qint64 codigo) {
        if (auto *p = PaginaTributos::de(f))
            p->AtualizarNCM(codigo);
    };
}

} // namespace qv::stock::tax
