#pragma once
// The two barcode components: a window control and a report item, sharing the builder.
//
//   auto *bc = new qv::controls::TVyxDBBarcode(parent);   // product register
//   bc->setTipo(TBarCodeTipo::btCodeEAN13);
//   bc->setTexto(QStringLiteral("789786260021"));
//
//   auto &item = band.add(std::make_unique<qv::controls::TVyxQrDbBarCode>());  // labels
//   item.geometry = QRectF(0, 0, 260, 75);
//   item.setDataField(QStringLiteral("C3"));
#include "qv/controls/barcode.h"
#include "qv/report/report.h"

#include <QFont>
#include <QWidget>

namespace qv::controls {

// Properties shared by both components, with their start values.
class BarcodeProperties
{
public:
    virtual ~BarcodeProperties() = default;

    QString Texto() const { return m_texto; }
    TBarCodeTipo Tipo() const { return m_tipo; }
    int Esquerda() const { return m_style.esquerda; }
    int Superior() const { return m_style.superior; }
    int Altura() const { return m_style.altura; }
    bool Legenda() const { return m_style.legenda; }
    QFont LegendaFont() const { return m_style.legendaFont; }
    int LegendaPos() const { return m_style.legendaPos; }
    int PenWidth() const { return m_style.moduleWidth; }
    QString DataField() const { return m_dataField; }

    void setTexto(const QString &t) { m_texto = t; changed(); }
    // Also moves LegendaPos: 2 for EAN-13 and UPC-A, otherwise the current Esquerda.
    void setTipo(TBarCodeTipo t);
    void setEsquerda(int v) { m_style.esquerda = v; changed(); }
    void setSuperior(int v) { m_style.superior = v; changed(); }
    void setAltura(int v) { m_style.altura = v; changed(); }
    void setLegenda(bool on) { m_style.legenda = on; changed(); }
    void setLegendaFont(const QFont &f) { m_style.legendaFont = f; changed(); }
    void setLegendaPos(int v) { m_style.legendaPos = v; changed(); }
    void setPenWidth(int w) { m_style.moduleWidth = qMax(1, w); changed(); }
    void setDataField(const QString &f) { m_dataField = f; changed(); }

    BarcodeSymbol symbol() const { return buildBarcode(m_texto, m_tipo); }
    const BarcodeStyle &style() const { return m_style; }

protected:
    virtual void changed() {}
    QString m_texto = QStringLiteral("789786260021");
    TBarCodeTipo m_tipo = TBarCodeTipo::btCode128A;
    BarcodeStyle m_style;
    QString m_dataField;
};

// Window control: draws the symbol in its paint event. When bound to a row source
// and a field, recordChanged() takes the field's text as Texto.
class TVyxDBBarcode : public QWidget, public BarcodeProperties
{
    Q_OBJECT
public:
    explicit TVyxDBBarcode(QWidget *parent = nullptr);

    void setDataSource(const qv::report::RowSource *source) { m_source = source; }
    const qv::report::RowSource *DataSource() const { return m_source; }

public slots:
    void recordChanged();

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void changed() override;

private:
    const qv::report::RowSource *m_source = nullptr;
};

// Report item: the text comes from DataField of the current row when set, else from
// Texto; a text that is blank after trimming prints nothing.
class TVyxQrDbBarCode : public qv::report::ItemT<TVyxQrDbBarCode>, public BarcodeProperties
{
public:
    TVyxQrDbBarCode();
    QString textFor(const qv::report::Context &ctx) const;
    void print(const qv::report::Context &ctx, qv::report::Canvas &canvas) override;
};

} // namespace qv::controls
