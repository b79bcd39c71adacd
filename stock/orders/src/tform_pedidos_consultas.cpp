#include "qv/stock/orders/tform_pedidos.h"

#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/stock/orders/orderconversion.h"
#include "qv/stock/orders/orderreports.h"
#include "qv/stock/purchases/tform_compras.h"
#include "qv/stock/purchases/tform_concluirc.h"
#include "tform_pedidos_comum.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qv::stock::orders {

using namespace pedidos;

// ---------------------------------------------------------------- find panel

void TForm_pedidos::buscar()
{
    if (!Panel_pesquisa->isVisible())
        return;
    const QString t = ED_BUSCA->text();
    m_encontrados = PurchaseOrder::buscar(m_con, RB_NUMERO->isChecked() ? CampoBusca::Numero : CampoBusca::Fornecedor, t,
                                          t.trimmed().isEmpty());
    reiniciar(m_busca, camposBusca());
    for (const PedidoEncontrado &p : m_encontrados) {
        m_busca.append();
        m_busca.setValue(QStringLiteral("AUTOCOD_PEDM"), p.AUTOCOD_PEDM);
        m_busca.setValue(QStringLiteral("DATA_PEDM"), p.DATA_PEDM.isValid() ? QVariant(p.DATA_PEDM) : QVariant());
        m_busca.setValue(QStringLiteral("CODFOR_PEDM"), p.CODFOR_PEDM);
        m_busca.setValue(QStringLiteral("NOMEFOR_PEDM"), p.NOMEFOR_PEDM);
        m_busca.setValue(QStringLiteral("N_PEDM"), p.N_PEDM);
        m_busca.post();
    }
}

void TForm_pedidos::MostrarTodosClick()
{
    ED_BUSCA->blockSignals(true);
    ED_BUSCA->clear();
    ED_BUSCA->blockSignals(false);
    buscar();
    if (!m_encontrados.empty()) {
        DBGrid_busca->selectRow(int(m_encontrados.size()) - 1);
        DBGrid_busca->setFocus();
    }
}

void TForm_pedidos::localizar(qint64 autocod)
{
    if (m_pedido.editando()) {
        qv::Messages::plain(kMsgEmEdicao, this);
        return;
    }
    if (!m_pedido.carregar(autocod)) {
        qv::Messages::plain(QStringLiteral("Esse pedido não existe mais (excluído em outro terminal)."), this);
        return;
    }
    m_linhaAlterada = -1;
    limparEntrada(false);
    mostrarCabecalho();
    recarregarLinhas();
    ativa_btn(false);
}

void TForm_pedidos::escolherBusca(int linha)
{
    if (linha < 0 || linha >= int(m_encontrados.size()))
        return;
    localizar(m_encontrados[std::size_t(linha)].AUTOCOD_PEDM);
    if (!m_pedido.editando())
        Panel_pesquisa->hide();
}

// ---------------------------------------------------------------- analysis panel

void TForm_pedidos::Button3Click()
{
    FiltroAnalise f;
    f.inicio = dataDoTexto(DateEdit1->text());
    f.fim = dataDoTexto(DateEdit2->text());
    if (!f.inicio.isValid() || !f.fim.isValid()) {
        qv::Messages::plain(QStringLiteral("Informe as duas datas do período!"), this);
        return;
    }
    f.relacao = ComboBox2->currentIndex() == 1 ? Relacao::Chegaram
                : ComboBox2->currentIndex() == 2 ? Relacao::NaoChegaram
                                                 : Relacao::Todos;
    const QVariant cod = ComboBox3->currentData();
    if (cod.isValid())
        f.fornecedor = cod.toLongLong();
    {
        EsperaCursor espera;
        m_analise = OrderAnalysis::consultar(m_con, f);
    }
    reiniciar(m_cdsAnaliseDet, camposDetalhe());
    reiniciar(m_cdsAnalise, camposAnalise());
    for (const LinhaAnalise &l : m_analise.linhas) {
        m_cdsAnalise.append();
        m_cdsAnalise.setValue(QStringLiteral("AUTOCOD_PEDM"), l.AUTOCOD_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("DATA_PEDM"), l.DATA_PEDM.isValid() ? QVariant(l.DATA_PEDM) : QVariant());
        m_cdsAnalise.setValue(QStringLiteral("N_PEDM"), l.N_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("NOMEFOR_PEDM"), l.NOMEFOR_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("VLRFRETE_PEDM"), l.VLRFRETE_PEDM.toDouble());
        m_cdsAnalise.setValue(QStringLiteral("TOTAL_PEDM"), l.TOTAL_PEDM.toDouble());
        m_cdsAnalise.setValue(QStringLiteral("N_PARC_PEDM"), l.N_PARC_PEDM);
        m_cdsAnalise.setValue(QStringLiteral("Parc_comfrete"), l.Parc_comfrete ? QVariant(l.Parc_comfrete->toDouble()) : QVariant());
        m_cdsAnalise.setValue(QStringLiteral("Parc_semfrete"), l.Parc_semfrete ? QVariant(l.Parc_semfrete->toDouble()) : QVariant());
        m_cdsAnalise.setValue(QStringLiteral("DATA_CHEG_PEDM"), l.DATA_CHEG_PEDM.isValid() ? QVariant(l.DATA_CHEG_PEDM) : QVariant());
        m_cdsAnalise.post();
    }
    const QString m = QStringLiteral("#,##0.00");
    C_TOTALFRETE->setText(qv::formatFloat(m, m_analise.totalFrete));
    C_TOTALGERAL->setText(qv::formatFloat(m, m_analise.totalGeral));
    C_PARC_FRETE->setText(qv::formatFloat(m, m_analise.totalParcComFrete));
    C_PARC_SEMFRETE->setText(qv::formatFloat(m, m_analise.totalParcSemFrete));
    if (!m_analise.linhas.empty()) {
        const int ultima = int(m_analise.linhas.size()) - 1;
        DBGrid_analise->setCurrentIndex(m_modeloAnalise->index(ultima, 0));
        DBGrid_analise->selectRow(ultima);
        selecionarAnalise(ultima);
        DBGrid_analise->setFocus();
    }
}

void TForm_pedidos::selecionarAnalise(int linha)
{
    reiniciar(m_cdsAnaliseDet, camposDetalhe());
    if (linha < 0 || linha >= int(m_analise.linhas.size()))
        return;
    EsperaCursor espera;
    for (const LinhaDetalhe &d : OrderAnalysis::linhasDoPedido(m_con, m_analise.linhas[std::size_t(linha)].AUTOCOD_PEDM)) {
        m_cdsAnaliseDet.append();
        m_cdsAnaliseDet.setValue(QStringLiteral("CODPROD_PED"), d.CODPROD_PED > 0 ? QVariant(d.CODPROD_PED) : QVariant());
        m_cdsAnaliseDet.setValue(QStringLiteral("DESCPROD_PED"), d.DESCPROD_PED);
        m_cdsAnaliseDet.setValue(QStringLiteral("QT_PED"), d.QT_PED.toDouble());
        m_cdsAnaliseDet.setValue(QStringLiteral("VLR_FRETE_PED"), d.VLR_FRETE_PED.toDouble());
        m_cdsAnaliseDet.setValue(QStringLiteral("CUSTF_PED"), d.CUSTF_PED.toDouble());
        m_cdsAnaliseDet.post();
    }
}

void TForm_pedidos::abrirDaAnalise(int linha)
{
    if (linha < 0 || linha >= int(m_analise.linhas.size()))
        return;
    localizar(m_analise.linhas[std::size_t(linha)].AUTOCOD_PEDM);
    if (!m_pedido.editando())
        m_paginas->setCurrentIndex(0);
}

void TForm_pedidos::Button2Click()
{
    auto r = relatorioAnalise(m_analise, m_ctx.empresa, DateEdit1->text(), DateEdit2->text());
    r->setPrinterName(m_ctx.impRelatorio);
    if (m_ctx.abrirImpressao)
        m_ctx.abrirImpressao(std::move(r), kTituloRelAnalise);
}

void TForm_pedidos::ExportarAnalise1Click()
{
    if (m_ctx.exportar)
        m_ctx.exportar(*m_modeloAnalise, QStringLiteral("Análise de Pedidos  - Quorvel"));
}

} // namespace qv::stock::orders
