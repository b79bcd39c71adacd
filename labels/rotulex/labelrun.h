#pragma once
// What the label program prints: the products of a code range grouped onto labels of one,
// two or three columns, and the printer calls that fill each label. No window here.
#include "qv/labelprinter/labelprinter.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace rotulex {

struct Product
{
    int code = 0;
    QString name;       // NOME_PROD
    double price = 0;   // PV_PRAZO_PROD, the credit price printed
    QString barcode;    // CODBARRA_PROD
    QString unit;       // UND_PROD (read, not printed)
    double stock = 0;   // ESTOQ_PROD
};

// The one-column label's variant ("Modelo I" / "Modelo II"); the other runs have one each.
enum class SingleVariant { None, ModeloI, ModeloII };

struct RunOptions
{
    int columns = 1;                  // 1, 2 or 3
    bool perStockUnit = false;        // "1 Etiqueta por produto": one label per unit of stock
    SingleVariant variant = SingleVariant::None;
    int columnGap = 0;                // "Espaço Entre Colunas", whole millimetres
    qv::etq::Model model = qv::etq::Model::ZplII;
    int advance = 0;                  // "Avanço Etq:"
};

// Labels per product when one label per unit of stock is asked: the stock rounded to the
// nearest whole number (halves to the even one); none for 0 or less.
int labelCountForStock(double stock);

struct SkippedProduct
{
    int code = 0;
    QString name;
    QString barcode;
};

// One label: up to three tags, each a product (index into the product list) and, when
// printing per unit of stock, which of its labels it is. -1 marks an empty column.
struct LabelRow
{
    int product[3] = {-1, -1, -1};
};

struct LabelPlan
{
    int columns = 1;
    std::vector<LabelRow> rows;
    std::vector<SkippedProduct> skipped; // barcode is not a valid EAN-13
    int tags = 0;                        // filled columns over all rows
};

// Most labels one run may hold; larger runs are refused before anything is sent.
constexpr int kMaxLabelsPerRun = 20000;

// Groups the products onto labels. Products whose barcode is not a valid EAN-13 (13
// digits with the right check digit) are left out and listed in `skipped`. Throws
// std::length_error when the run would pass kMaxLabelsPerRun labels.
LabelPlan planLabels(const std::vector<Product> &products, int columns, bool perStockUnit);

// The texts a label prints.
QString priceText(double price);       // "#,##0.00"
QString priceMoneyText(double price);  // "R$ #,##0.00"

// Fills one label (already opened with startLabel) with the layout of the run.
void fillLabel(qv::etq::LabelPrinter &printer, const LabelRow &row, const std::vector<Product> &products,
               const RunOptions &options);

struct RunResult
{
    int labels = 0;      // labels (rows) of the plan
    int sent = 0;        // labels the printer took
};

// Prints a planned run on an activated printer: every label opened, filled and closed
// with one copy and the advance, then the closing calls of the run and deactivation.
// A printer failure deactivates the printer and throws LabelPrinterError carrying how
// many labels went out.
RunResult printPlan(qv::etq::LabelPrinter &printer, const LabelPlan &plan, const std::vector<Product> &products,
                    const RunOptions &options);

} // namespace rotulex
