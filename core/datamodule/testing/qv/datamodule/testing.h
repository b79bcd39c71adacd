#pragma once
// Test helpers (library qv_datamodule_testing): a data home of its own and a data module
// connected to a fresh database.
//
//   qv::datamodule::TestHome home;          // QUORVEL_HOME -> a temporary folder
//   qv::datamodule::TestDataModule t;       // home + CONTROLE.FDB + TDM loaded
//   t.dm.CDS_OPER.open(t.dm.CONEX);
#include "qv/datamodule/tdm.h"
#include "qv/schema/testdatabase.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qv::datamodule {

class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }
    // Writes [BANCO] for a local database at `database`.
    void configurarBancoLocal(const QString &database) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld = false;
};

class TestDataModule
{
public:
    // `mon`: [EXTRAII] MON of config.ini (activity log on when 1).
    explicit TestDataModule(int mon = 0);
    TestHome home;
    qv::schema::TestDatabase db;
    TDM dm;
};

// Inserts an operator with the rights a level choice gives and a digest of `senha`;
// returns its code.
int inserirOperador(qv::db::Connection &c, const QString &usuario, const QString &senha, int nivel);

} // namespace qv::datamodule
