#include "qv/datamodule/testing.h"

#include "qv/config/configini.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"
#include "qv/operators/password.h"

#include <stdexcept>

namespace qv::datamodule {

TestHome::TestHome()
{
    m_hadOld = qEnvironmentVariableIsSet("QUORVEL_HOME");
    m_old = qgetenv("QUORVEL_HOME");
    qputenv("QUORVEL_HOME", m_dir.path().toUtf8());
}

TestHome::~TestHome()
{
    if (m_hadOld)
        qputenv("QUORVEL_HOME", m_old);
    else
        qunsetenv("QUORVEL_HOME");
}

void TestHome::configurarBancoLocal(const QString &database) const
{
    qv::config::ConfigIni ini;
    ini.criarSeAusente();
    ini.gravarBancoLocal(database);
}

TestDataModule::TestDataModule(int mon)
{
    home.configurarBancoLocal(db.path());
    qv::config::ConfigIni().arquivo().writeString(QStringLiteral("EXTRAII"), QStringLiteral("MON"), QString::number(mon));
    if (!dm.carregar())
        throw std::runtime_error("data module did not connect: " + dm.ultimoErro().toStdString());
    dm.abrirDatasetsIniciais();
}

int inserirOperador(qv::db::Connection &c, const QString &usuario, const QString &senha, int nivel)
{
    const int v = nivel == 1 ? 1 : 0;
    return qv::db::runInTransaction(c, [&](qv::db::Transaction &tr) {
        return qv::db::selectValue(tr, QStringLiteral(
            "INSERT INTO OPERADOR (USUARIO, SENHA, NIVEL, ALT_SLD_ESTOQ, ALT_RECEBER, ALT_PAGAR, MOVG_PG, MOVG_RC, "
            "AC_CADPROD, AC_CAIXA, PASS_LIMETE_DESC, PERM_ALT_VEND, LIMITE_DESC, PERM_EXC_TROCAR, "
            "PERM_MOVCAIXAOUTRO, PERM_ACS_CARTCQ, PAGTO_FUNC, MNT, PERM_VALE, PERM_EXC_VEDIT, PERM_ACES_COMPRA, "
            "PERM_ACES_RES_VEND_COMP) VALUES (:U, :S, :N, :V, :V, :V, :V, :V, :V, :V, :V, :V, :L, :V, :V, :V, :V, "
            ":V, :V, :V, :V, 0) RETURNING CODIGO"),
            {{QStringLiteral("U"), usuario},
             {QStringLiteral("S"), qv::operators::hashPassword(senha, 1000)},
             {QStringLiteral("N"), nivel},
             {QStringLiteral("V"), v},
             {QStringLiteral("L"), nivel == 1 ? 100 : 0}}).toInt();
    });
}

} // namespace qv::datamodule
