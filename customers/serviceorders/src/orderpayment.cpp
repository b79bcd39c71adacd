#include "qv/customers/serviceorders/orderpayment.h"

#include "qv/db/connection.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/db/types.h"

namespace qv::customers::serviceorders {

using qv::Decimal;

QString msgDescontoAcimaDoLimite(const QString &percentual)
{
    return QStringLiteral("Usuário Operador do Sistema não tem permissão para fornecer essse desconto: ") + percentual
           + QStringLiteral("% Contate o Administrador do Programa Realizar a Venda");
}

SituacaoVenda lerSituacaoVenda(qv::db::Connection &con, int numeroVenda, int codCliente)
{
    SituacaoVenda s;
    qv::db::Transaction tr(con, qv::db::TransactionMode::ReadOnly);
    int codVenda = 0;
    if (numeroVenda > 0) {
        if (const auto v = qv::db::selectRow(tr, QStringLiteral("SELECT VLR_TOTAL_VEN, MEIO_PAGTO_VEN, CODCLI_VEN FROM VENDAS "
                                                                "WHERE AUTOCOD_VEN = :V"),
                                             {{QStringLiteral("V"), numeroVenda}})) {
            s.temVenda = true;
            s.totalVenda = qv::db::toDecimal(v->value(QStringLiteral("VLR_TOTAL_VEN"))).roundedHalfAwayFromZero(2);
            s.meioPagto = v->value(QStringLiteral("MEIO_PAGTO_VEN")).toString().trimmed();
            codVenda = v->value(QStringLiteral("CODCLI_VEN")).toInt();
        }
    }
    auto cliente = [&](int cod) {
        return qv::db::selectRow(tr, QStringLiteral("SELECT LIMITECRED_CLI, END_CLI, NUM_CLI, COMPL_CLI, BAIRRO_CLI, CIDADE_CLI, "
                                                    "ESTADO_CLI, FONE1_CLI, FONE2_CLI FROM CLIENTES WHERE COD_CLI = :C"),
                                 {{QStringLiteral("C"), cod}});
    };
    if (codVenda > 0)
        if (const auto c = cliente(codVenda)) {
            auto t = [&c](const char *n) { return c->value(QString::fromLatin1(n)).toString().trimmed(); };
            s.cliEndereco = t("END_CLI") + QStringLiteral(", ") + t("NUM_CLI") + QStringLiteral(" - ") + t("COMPL_CLI");
            s.cliBairro = QStringLiteral("Bairro: ") + t("BAIRRO_CLI");
            s.cliCidade = QStringLiteral("Cidade: ") + t("CIDADE_CLI") + QLatin1Char('-') + t("ESTADO_CLI");
            s.cliContato = QStringLiteral("Contato: ") + t("FONE1_CLI") + QStringLiteral(" - ") + t("FONE2_CLI");
        }
    const auto oc = codCliente > 0 ? cliente(codCliente) : std::nullopt;
    s.clienteSemLimite = oc && qv::db::toDecimal(oc->value(QStringLiteral("LIMITECRED_CLI"))) > Decimal() ? 0 : 1;
    tr.commit();
    return s;
}

std::optional<RecusaPagamento> conferirPagamento(const PedidoPagamento &p)
{
    if (p.concluido != kSim)
        return RecusaPagamento{kMsgInformeConcluido, CampoPagamento::Concluido, {}};
    if (!p.dataConclusao.isValid())
        return RecusaPagamento{kMsgInformeData, CampoPagamento::Data, kMsgInformeDataBox};
    if (p.formaPagto < 0)
        return RecusaPagamento{kMsgInformeMeio, CampoPagamento::Pagamento, {}};
    const Decimal desc = lerNumero(p.percDescProd).value_or(Decimal());
    if (desc > p.limiteOperador && desc > p.limiteAutorizado)
        return RecusaPagamento{msgDescontoAcimaDoLimite(p.percDescProd.trimmed()), CampoPagamento::Desconto, {}};
    if (p.garantia.size() > 220)
        return RecusaPagamento{kMsgGarantiaLonga, CampoPagamento::Garantia, {}};
    return std::nullopt;
}

QString tipoVendaDaOrdem(const ServiceOrderDraft &o)
{
    return o.produtos.empty() ? QStringLiteral("Serviços") : QStringLiteral("Prod/Serv");
}

void gravarConclusao(qv::db::Connection &con, int numero, const QString &concluido, const QDate &data,
                     const QString &garantia)
{
    qv::db::runInTransaction(con, [&](qv::db::Transaction &tr) {
        qv::db::execute(tr, QStringLiteral("UPDATE ORDEM_SERV SET CONCLUIDO = :C, DATA_CON = :D, GARANTIA = :G WHERE AUTOCOD = :N"),
                        {{QStringLiteral("C"), concluido.left(10)},
                         {QStringLiteral("D"), data.isValid() ? QVariant(data) : QVariant()},
                         {QStringLiteral("G"), garantia.left(220)},
                         {QStringLiteral("N"), numero}});
    });
}

std::vector<qv::sales::LinhaVenda> linhasDaVenda(const ServiceOrderDraft &o)
{
    std::vector<qv::sales::LinhaVenda> r;
    for (const auto &l : o.produtos) {
        qv::sales::LinhaVenda v;
        v.AUTOCOD_VD = l.AUTOCOD_VD;
        v.CODPROD_VD = l.CODPROD_VD;
        v.NOMEPROD_VD = l.NOME_PROD_VD.left(70);
        v.UND_PROD = l.UND_PROD;
        v.QT_VD = l.QT_VD;
        v.VLR_VD = l.VLR_VD;
        v.TOTAL_VD = l.TOTAL_VD;
        v.GRADE_VD = l.GRADE_VD;
        v.DESCR_GRADE = l.DESCR_GRADE;
        v.USA_COMPOS = l.USA_COMPOS;
        v.CODBARRA_VD = l.CODBARRA_VD;
        v.COMISSAO_AV_PROD = l.COMISSAO_AV_PROD;
        v.COMISSAO_AP_PROD = l.COMISSAO_AP_PROD;
        r.push_back(v);
    }
    return r;
}

} // namespace qv::customers::serviceorders
