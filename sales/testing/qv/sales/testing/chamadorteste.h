#pragma once
// The caller of the sale-closing window in the sales tests: the values the window reads are
// plain fields the test sets (a sale number, its total, the payment item, an exchange, the
// customer a quote or pre-sale brings); the resets after a successful conclusion are counted.
//
//   qv::sales::testing::ChamadorTeste chamador;
//   chamador.num = draft.iniciarNova();
//   chamador.total = qv::Decimal(20);
#include "qv/decimal.h"
#include "qv/sales/model/estadofechamento.h"

#include <QString>

namespace qv::sales::testing {

struct ChamadorTeste : qv::sales::ChamadorFechamento
{
    QString tipoVenda() const override { return tipo; }
    qv::Decimal subtotal() const override { return total; }
    qv::Decimal subtotalServ() const override { return subServ; }
    qv::Decimal valorDesconto() const override { return {}; }
    QString percDesconto() const override { return perc; }
    QString numVenda() const override { return QString::number(num); }
    qv::Decimal totalVenda() const override { return total; }
    QString formaPagtoItem() const override { return item; }
    bool emTroca() const override { return troca; }
    qv::Decimal valorTrocado() const override { return {}; }
    QString trocaMeioPagto() const override { return QStringLiteral("Dinheiro"); }
    QString trocaCodVendedor() const override { return vendedorDaTroca; }
    QString codigoCliente() const override { return cliente; }
    QString trocaCodCliente() const override { return cliente; }
    void reiniciarAposSucesso() override { ++reinicios; }

    QString item = QStringLiteral("0-Dinheiro");
    qv::Decimal total;
    QString perc = QStringLiteral("0");
    int num = 0;
    bool troca = false;
    QString vendedorDaTroca;
    QString cliente;   // the customer the caller brings (a quote, a pre-sale, an exchange)
    QString tipo = QStringLiteral("Produtos");
    qv::Decimal subServ;
    int reinicios = 0;
};

} // namespace qv::sales::testing
