#include "qv/finance/carne/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/finance/carne/tform_carne.h"
#include "qv/finance/common/campos.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/printing/printing.h"
#include "qv/search/tform_pesquisa.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

namespace qv::finance::carne {

using qv::mainwindow::ContextoJanela;

namespace {

UsoCarne usoDoComando(const QString &comando)
{
    if (comando == QLatin1String("ImprimirPromissrias1Click"))
        return UsoCarne::Promissorias;
    if (comando == QLatin1String("Comissodevendas1Click"))
        return UsoCarne::Comissao;
    if (comando == QLatin1String("Balanogeral1Click"))
        return UsoCarne::Balanco;
    if (comando == QLatin1String("abeladePreos1Click"))
        return UsoCarne::TabelaPrecos;
    return UsoCarne::Carnes;
}

void encher(QComboBox *c, const QStringList &itens)
{
    c->clear();
    c->addItems(itens);
    c->setCurrentIndex(0);
}

} // namespace

void registrarJanelasCarne(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_carne"), [](ContextoJanela &c) {
        TForm_carne w(c.dm.CONEX, c.pai);
        QPointer<QWidget> pai = c.pai;
        auto *f1 = janelaPrincipal(c.pai);
        w.empresa.fantasia = f1 && f1->LBL_EMPRESA ? f1->LBL_EMPRESA->text() : c.estado.EmpNomeFantasia;
        w.empresa.razao = f1 && f1->LBL_NOMERAZAO ? f1->LBL_NOMERAZAO->text() : c.estado.EmpRazao;
        w.impCarne = c.estado.NomeImpCarne;
        w.impRelatorio = c.estado.NomeImpRelatorio;
        QPointer<qv::mainwindow::TForm1> form1 = f1;
        const QString fantasia = w.empresa.fantasia;
        w.abrirImpressao = [form1, fantasia, &w](std::unique_ptr<qv::report::Report> rel, const QString &titulo) {
            if (form1)
                form1->AbrirImpressao(std::move(rel), titulo);
            else
                qv::printing::AbrirImpressao(std::move(rel), titulo, fantasia, &w);
        };
        w.pesquisarCliente = [pai](std::function<void(const QString &)> receber) {
            auto *f = janelaPrincipal(pai);
            qv::search::TForm_pesquisa *p = f ? &f->pesquisa() : qv::mainwindow::pesquisaGeral();
            if (p)
                p->pesquisar(QStringLiteral("CLIENTES"), QStringLiteral("CARNE"),
                             {[receber](const qv::search::Escolha &e) { receber(e.codigoTexto); }, {}});
        };
        w.abrirAjuda = [pai] { qv::mainwindow::AbrirAjuda(pai); };
        const UsoCarne uso = usoDoComando(c.comando);
        switch (uso) {
        case UsoCarne::Comissao:
            encher(w.ComboBox1, vendedoresComissao(c.dm.CONEX));
            w.ComboBox1->setCurrentIndex(-1);
            break;
        case UsoCarne::Balanco:
            encher(w.ComboBox2, nomesClasses(c.dm.CONEX));
            encher(w.ComboBox3, nomesFornecedores(c.dm.CONEX));
            break;
        case UsoCarne::TabelaPrecos:
            encher(w.CMB_ClasTab, nomesClasses(c.dm.CONEX));
            encher(w.CMB_FornTab, nomesFornecedores(c.dm.CONEX));
            break;
        default:
            break;
        }
        w.prepararUso(uso);
        w.exec();
    });
}

} // namespace qv::finance::carne
