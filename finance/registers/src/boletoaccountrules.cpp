#include "qv/finance/registers/boletoaccountrules.h"

#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/maiusculas.h"

namespace qv::finance::registers {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

std::optional<qint64> inteiro(const QString &texto, bool &invalido)
{
    const QString t = texto.trimmed();
    invalido = false;
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) {
        invalido = true;
        return std::nullopt;
    }
    return v;
}

} // namespace

const QList<BancoBoleto> &BoletoAccountRules::bancos()
{
    static const QList<BancoBoleto> lista = {
        {kBancoDoBrasil, {u("11"), u("16"), u("17"), u("18"), u("31")}, u("001"), 9, QString(), {u("c400"), u("c240")}},
        {u("BRADESCO"), {u("104"), u("160"), u("170"), u("180"), u("310")}, u("237"), 2,
         u("Pagável preferencialmente em qualquer Agência Bradesco"), {u("c400")}},
        {u("ITAÚ"), {u("112"), u("126"), u("131"), u("146"), u("150"), u("168")}, u("341"), 7, QString(),
         {u("c400"), u("c240")}},
        {u("HSBC"), {u("CSB"), u("CNR")}, u("399"), 9, QString(), {u("c400")}},
        {u("CAIXA ECONÔMICA FEDERAL"), {u("SR"), u("RG")}, u("104"), 0,
         u("Pagável preferencialmente nas casas lotéricas até o vencimento, após somente na Caixa"), {u("c240")}},
        {u("SANTANDER"), {u("101"), u("102"), u("201")}, u("033"), 7, QString(), {u("c400")}},
    };
    return lista;
}

const BancoBoleto *BoletoAccountRules::banco(const QString &nome)
{
    const QString n = qv::ui::maiusculas(nome.trimmed());
    for (const auto &b : bancos())
        if (b.nome == n)
            return &b;
    return nullptr;
}

QStringList BoletoAccountRules::nomesBancos()
{
    QStringList out;
    for (const auto &b : bancos())
        out << b.nome;
    return out;
}

QString BoletoAccountRules::nomeConta(const QString &banco, const QString &carteira)
{
    return (banco + kSeparadorNome + carteira).left(kTamanhoNome);
}

std::optional<FalhaConta> BoletoAccountRules::verificarGravacao(const DadosContaBoleto &d)
{
    const auto vazio = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (vazio(d.banco))
        return FalhaConta{kInformeBanco, CampoConta::Banco};
    if (vazio(d.agencia))
        return FalhaConta{kInformeAgencia, CampoConta::Agencia};
    if (vazio(d.digAgencia))
        return FalhaConta{kInformeDigAgencia, CampoConta::DigAgencia};
    if (vazio(d.conta))
        return FalhaConta{kInformeConta, CampoConta::Conta};
    if (vazio(d.digConta))
        return FalhaConta{kInformeDigConta, CampoConta::DigConta};
    if (vazio(d.carteira))
        return FalhaConta{kInformeCarteira, CampoConta::Carteira};
    if (qv::ui::maiusculas(d.banco.trimmed()) == kBancoDoBrasil) {
        if (vazio(d.convenio))
            return FalhaConta{kInformeConvenio, CampoConta::Convenio};
    } else if (vazio(d.localPagto)) {
        return FalhaConta{kInformeLocalPagto, CampoConta::LocalPagto};
    }
    if (vazio(d.nsnInicial))
        return FalhaConta{kInformeNsnInicial, CampoConta::NsnInicial};
    if (vazio(d.nsnProximo))
        return FalhaConta{kInformeNsnProximo, CampoConta::NsnProximo};
    if (vazio(d.nsnFinal))
        return FalhaConta{kInformeNsnFinal, CampoConta::NsnFinal};
    // the numbers must be whole numbers before they reach the integer columns
    for (const auto &[texto, campo] : {std::pair{d.nsnInicial, CampoConta::NsnInicial},
                                       std::pair{d.nsnProximo, CampoConta::NsnProximo},
                                       std::pair{d.nsnFinal, CampoConta::NsnFinal}}) {
        bool invalido = false;
        inteiro(texto, invalido);
        if (invalido)
            return FalhaConta{kNumeroInvalido.arg(texto.trimmed()), campo};
    }
    return std::nullopt;
}

std::optional<FalhaConta> BoletoAccountRules::verificarFaixa(const DadosContaBoleto &d, CampoConta deixado)
{
    bool invIni = false, invProx = false, invFin = false;
    const auto ini = inteiro(d.nsnInicial, invIni);
    const auto prox = inteiro(d.nsnProximo, invProx);
    const auto fin = inteiro(d.nsnFinal, invFin);
    if (deixado == CampoConta::NsnProximo && invProx)
        return FalhaConta{kNumeroInvalido.arg(d.nsnProximo.trimmed()), CampoConta::NsnProximo};
    if (deixado == CampoConta::NsnFinal && invFin)
        return FalhaConta{kNumeroInvalido.arg(d.nsnFinal.trimmed()), CampoConta::NsnFinal};
    if (ini && fin && *fin < *ini)
        return FalhaConta{kFinalAbaixoInicial, CampoConta::NsnFinal};
    if (deixado == CampoConta::NsnProximo && ini && prox && *prox < *ini)
        return FalhaConta{kProximoAbaixoInicial, CampoConta::NsnProximo};
    if (prox && fin && *fin < *prox)
        return FalhaConta{kFinalAbaixoProximo, CampoConta::NsnFinal};
    return std::nullopt;
}

bool BoletoAccountRules::temBoletosEmAberto(qv::db::Transaction &tr, int autocod)
{
    return !qv::db::selectValue(tr,
                               QStringLiteral("SELECT FIRST 1 1 FROM RECEBER WHERE NUM_CONTABOLETO_REC = :C "
                                              "AND DATAPAG_REC IS NULL"),
                               {{QStringLiteral("C"), autocod}})
        .isNull();
}

} // namespace qv::finance::registers
