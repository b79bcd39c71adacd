#include "qv/finance/saledetail/registro.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/error.h"
#include "qv/finance/saledetail/tform_detfinanc.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/messages.h"

namespace qv::finance::saledetail {

void registrarJanelasDetalheFinanceiro(qv::mainwindow::RegistroJanelas &r)
{
    r.registrar(QStringLiteral("TForm_DetFinanc"), [](qv::mainwindow::ContextoJanela &c) {
        std::optional<DetalheFinanceiroVenda> d;
        const QVariant dado = c.extras.value(QStringLiteral("detalhe"));
        if (dado.metaType() == QMetaType::fromType<DetalheFinanceiroVenda>()) {
            d = dado.value<DetalheFinanceiroVenda>();
        } else if (c.extras.contains(QStringLiteral("autocod"))) {
            try {
                d = lerDetalheVenda(c.dm.CONEX, c.extras.value(QStringLiteral("autocod")).toLongLong());
            } catch (const qv::db::DbError &e) {
                Messages::error(QStringLiteral("Houve uma falha ao ler a venda. DETALHE: ") + e.message(), c.pai);
                return;
            }
        } else {
            d = DetalheFinanceiroVenda{};   // the menu's test opening: an empty sale
        }
        if (!d)
            return;
        TForm_DetFinanc w(*d, c.pai);
        w.exec();
    });
}

} // namespace qv::finance::saledetail
