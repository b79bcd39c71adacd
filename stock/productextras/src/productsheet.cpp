#include "qv/stock/productextras/productsheet.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/format.h"

namespace qv::stock::productextras {

using qv::report::Report;
using qv::report::VectorRowSource;

QVariantMap nomesDaFicha(qv::db::Connection &c, const QVariantMap &produto)
{
    QVariantMap n;
    qv::db::Transaction tr(c, qv::db::TransactionMode::ReadOnly);
    n.insert(QStringLiteral("NOME_FOR"), qv::db::selectValue(tr, QStringLiteral("SELECT NOME_FOR FROM FORNECEDOR WHERE AUTCOD_FOR = :C"),
                                                             {{QStringLiteral("C"), produto.value(QStringLiteral("CODFOR_PROD"))}}));
    n.insert(QStringLiteral("NOME_CLA"), qv::db::selectValue(tr, QStringLiteral("SELECT NOME_CLA FROM CLASSE WHERE AUTCOD_CLA = :C"),
                                                             {{QStringLiteral("C"), produto.value(QStringLiteral("CODCLASSE_PROD"))}}));
    n.insert(QStringLiteral("NOME_SUB"),
             qv::db::selectValue(tr, QStringLiteral("SELECT FIRST 1 NOME_SUB FROM SUBCLASSE WHERE COD_CLA = :C AND COD_SUBCLA = :S"),
                                 {{QStringLiteral("C"), produto.value(QStringLiteral("CODCLASSE_PROD"))},
                                  {QStringLiteral("S"), produto.value(QStringLiteral("CODSUBCLA_PROD")).toString().trimmed()}}));
    return n;
}

std::unique_ptr<Report> TRel_fichaprod(const QVariantMap &produto, const QVariantMap &nomes, const QString &empresa,
                                       const QDate &emissao)
{
    auto r = std::make_unique<Report>(QStringLiteral("Ficha do produto"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    QStringList colunas = produto.keys();
    std::vector<QVariant> valores;
    for (const QString &c : colunas)
        valores.push_back(produto.value(c));
    for (auto it = nomes.begin(); it != nomes.end(); ++it) {
        colunas << it.key();
        valores.push_back(it.value());
    }
    auto src = std::make_unique<VectorRowSource>(colunas);
    src->addRow(std::move(valores));
    r->setDataSource(std::move(src));

    auto &ph = r->pageHeader(74);
    ph.logo(0, 0, 110, 60).name(QStringLiteral("QRImage1"));
    ph.label(120, 2, 470, 20, empresa).name(QStringLiteral("QRL_EMPRESAPROD")).bold().size(15).center();
    ph.label(120, 28, 470, 20, QStringLiteral("FICHA DO PRODUTO")).bold().size(14).center();
    ph.label(600, 2, 118, 16, QStringLiteral("Emissão: ") + qv::formatDate(emissao)).size(11).alignRight();
    ph.hline(0, 70, 718);

    auto &d = r->detail(560);
    const qreal h = 17, passo = 22;
    qreal y = 4;
    struct Par { const char *rotulo; const char *campo; qreal lw; qreal vw; const char *mascara = nullptr; };
    auto linha = [&](std::initializer_list<Par> pares) {
        qreal x = 0;
        for (const Par &p : pares) {
            if (p.lw > 0)
                d.label(x, y, p.lw, h, QString::fromUtf8(p.rotulo)).bold().size(11);
            auto &f = d.field(x + p.lw, y, p.vw, h, QString::fromLatin1(p.campo)).size(11).clipped();
            if (p.mascara)
                f.mask(QString::fromLatin1(p.mascara));
            x += p.lw + p.vw + 8;
        }
        y += passo;
    };
    auto titulo = [&](const QString &t) {
        y += 6;
        d.label(0, y, 300, h, t).bold().size(12);
        y += passo;
    };
    linha({{"PRODUTO:", "COD_PROD", 72, 60, "#00000"}, {"", "NOME_PROD", 0, 420}, {"REF.:", "REF_PROD", 40, 100}});
    linha({{"CADASTRO:", "DATAC_PROD", 80, 90, "dd/MM/yyyy"}, {"FORNECEDOR:", "CODFOR_PROD", 96, 44, "#0000"},
           {"", "NOME_FOR", 0, 380}});
    linha({{"CLASSE:", "CODCLASSE_PROD", 60, 40}, {"", "NOME_CLA", 0, 250}, {"SUBCLASSE:", "CODSUBCLA_PROD", 84, 36},
           {"", "NOME_SUB", 0, 210}});
    linha({{"UNIDADE:", "UND_PROD", 70, 40}, {"CUSTO UNITÁRIO:", "CUST_PROD", 124, 90, "#,##0.00"},
           {"ESTOQUE:", "ESTOQ_PROD", 70, 80, "#,##0.###"}, {"ESTOQ. MÍNIMO:", "ESTOQ_MIN_PROD", 116, 70, "#,##0.###"}});
    linha({{"VENCTO PRODUTO:", "DATA_VENC_PROD", 126, 80, "dd/MM/yyyy"}, {"IPI:", "IPI_PROD", 32, 50, "#,##0.00"},
           {"FRETE:", "FRETE_PROD", 50, 50, "#,##0.00"}, {"OUTROS:", "C_EXTRA_PROD", 62, 50, "#,##0.00"},
           {"CUSTO FINAL:", "CUSTF_PROD", 98, 80, "#,##0.00"}});
    auto precos = [&](const QString &t, const char *ml, const char *desc, const char *prazo, const char *vista,
                      const char *promo, const char *validade) {
        titulo(t);
        linha({{"LUCRO PRAZO:", ml, 100, 90, "#,##0.00"}, {"DESC. A VISTA:", desc, 110, 90, "#,##0.00"}});
        linha({{"PÇ. VENDA PRAZO:", prazo, 130, 90, "#,##0.00"}, {"PÇ. VENDA À VISTA:", vista, 140, 90, "#,##0.00"}});
        linha({{"PÇ. EM PROMOÇÃO:", promo, 130, 90, "#,##0.00"}, {"VÁLIDA ATÉ:", validade, 90, 90, "dd/MM/yyyy"}});
    };
    precos(QStringLiteral("PREÇO NO VAREJO:"), "ML_PRAZO_PROD", "DESC_MAX_PROD", "PV_PRAZO_PROD", "PV_VISTA_PROD", "PROMOCAO",
           "VALIDADE_PROMO");
    precos(QStringLiteral("PREÇO NO ATACADO:"), "ML_PRAZOAT_PROD", "DESC_MAXAT_PROD", "PV_PRAZOAT_PROD", "PV_VISTAAT_PROD",
           "PROMOCAOAT", "VALIDADEAT_PROMO");
    titulo(QStringLiteral("TRIBUTAÇÃO:"));
    linha({{"ICMS ENTRADA:", "ICMS_E_PROD", 110, 90, "#,##0.00"}});
    return r;
}

} // namespace qv::stock::productextras
