#pragma once
// The print-destination dialog ("QUORVEL - Impressão") and the preview window
// ("QUORVEL - Sistema Comercial").
#include "qv/printing/printing.h"
#include "qv/report/previewwidget.h"
#include "qv/report/report.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace qv::printing {

class TForm_impressao_pers : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_impressao_pers(QWidget *parent = nullptr);

    // The report whose pages are shown (not owned) and its finished pages.
    void setReport(qv::report::Report *report, std::shared_ptr<const qv::report::Document> doc);
    // The report and its layout just begun: page 1 shows as soon as it is laid out, the
    // rest is laid out while the window waits for the operator.
    void setReport(qv::report::Report *report, std::unique_ptr<qv::report::Layout> layout);
    // Zoom to the page width, then the slider to 155 (which sets the zoom).
    void prepareView();

    qv::report::PreviewWidget *QRPreview1 = nullptr;
    QLabel *lbl_Titulo = nullptr;
    QLabel *Lbl_SubTitulo = nullptr;
    QLabel *IMG_Logo = nullptr;
    QPushButton *BTN_Imprimir = nullptr;
    QToolButton *BTN_Primeira = nullptr, *BTN_Anterior = nullptr, *BTN_Proxima = nullptr, *BTN_Ultima = nullptr;
    QToolButton *BTN_PaginaInteira = nullptr, *BTN_LarguraPagina = nullptr, *BTN_Zoom100 = nullptr;
    QPushButton *BTN_Configurar = nullptr;
    QToolButton *BTN_Pdf = nullptr;
    QToolButton *BTN_Salvar = nullptr;
    QPushButton *BTN_Fechar = nullptr;
    QLabel *txtPagina = nullptr;
    QLabel *T_Zoom = nullptr;
    QSlider *TrackBar1 = nullptr;

    void ImprimirClick();
    void PdfClick();
    void SalvarClick();
    void ConfigurarClick();

private:
    void showPage(int page, int count);
    void showZoom(int zoom);
    bool documentoPronto(); // finishes the layout; false without pages

    qv::report::Report *m_report = nullptr;
    std::shared_ptr<const qv::report::Document> m_doc;
};

class TForm_impressao : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_impressao(QWidget *parent = nullptr);
    ~TForm_impressao() override;

    std::unique_ptr<qv::report::Report> Relatorio;
    QString Titulo;
    QString Empresa; // caption of the main window's company label, for the preview's heading

    QRadioButton *RB_Visualizar = nullptr; // "Visualizar em Tela"
    QRadioButton *RB_Imprimir = nullptr;   // "Imprimir direto"
    QPushButton *Button2 = nullptr;        // "INICIAR (F3)"
    QPushButton *Button1 = nullptr;        // "&Cancelar"

    void Button2Click();
    void Button1Click();
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace qv::printing
