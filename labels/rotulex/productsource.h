#pragma once
// Reading the products of the shop's database. The label program only reads PRODUTOS.
#include "labelrun.h"
#include "etqsettings.h"

#include <memory>
#include <vector>

namespace qv::db {
class Connection;
}

namespace rotulex {

// Opens the database of the settings for reading: a local file through the data home's
// own server, as the main program reaches it (see useDataServer), else with the embedded
// engine (SuperClassic, in the data home's private Firebird root shared with the main
// program); the server for "host:/path". Throws qv::db::DbError.
std::unique_ptr<qv::db::Connection> openDatabase(const DbSettings &db);

// The program reaches a local file through the data home's server, so that a label
// program killed while it reads stops no till (off by default: tests and tools stay
// embedded). The program's main turns it on.
void useDataServer(bool on);

// Folder of the embedded engine's private root, shared by every program of the data home.
QString embeddedRootDir();

// Products with from <= COD_PROD <= to, ordered by code, in a read-only transaction.
std::vector<Product> readProducts(qv::db::Connection &connection, int from, int to);

} // namespace rotulex
