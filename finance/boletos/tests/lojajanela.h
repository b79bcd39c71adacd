#pragma once
// The boleto tests' shop on the data module's connection, for the windows' tests.
#include "lojaboletos.h"
#include "qv/datamodule/testing.h"

namespace boletostest {

struct LojaJanela : DadosLoja
{
    qv::datamodule::TestDataModule t;
    qv::db::Connection &con() override { return t.dm.CONEX; }
};

} // namespace boletostest
