#pragma once
// One database with the full schema and a few customers and suppliers, shared by the
// tests of one process (the searches only read).
#include "qv/db/connection.h"
#include "qv/schema/testdatabase.h"

#include <memory>

namespace pesquisa_teste {

inline qv::schema::TestDatabase &banco()
{
    static std::unique_ptr<qv::schema::TestDatabase> db = [] {
        auto d = std::make_unique<qv::schema::TestDatabase>();
        qv::db::Connection &c = d->connection();
        const char *clientes =
            "INSERT INTO CLIENTES (COD_CLI, NOME_CLI, NOMEFANT_CLI, END_CLI, NUM_CLI, BAIRRO_CLI, CIDADE_CLI, "
            "ESTADO_CLI, CPFCNPJ_CLI, TIPO_CLI, ESTCIVIL_CLI) VALUES (:C, :N, :F, :E, :NUM, :B, :CID, :UF, :DOC, :T, :EC)";
        auto cli = [&](int cod, const char *nome, const char *cidade, const char *tipo) {
            c.exec(QString::fromUtf8(clientes),
                   {{"C", cod}, {"N", QString::fromUtf8(nome)}, {"F", QStringLiteral("FANT %1").arg(cod)},
                    {"E", QStringLiteral("RUA %1").arg(cod)}, {"NUM", QString::number(cod * 10)},
                    {"B", QStringLiteral("CENTRO")}, {"CID", QString::fromUtf8(cidade)}, {"UF", QStringLiteral("SP")},
                    {"DOC", QStringLiteral("52998224725")}, {"T", QString::fromUtf8(tipo)}, {"EC", QStringLiteral("SOLTEIRO")}});
        };
        cli(0, "JOÃO CONSUMIDOR RESERVADO", "SÃO PAULO", "F");
        cli(-1, "JOÃO NEGATIVO", "SÃO PAULO", "F");
        cli(7, "JOÃO DA SILVA", "SÃO PAULO", "F");
        cli(8, "MARIA JOANA D'ÁVILA", "CAMPINAS", "F");
        cli(9, "ZÉLIA COMÉRCIO LTDA", "são paulo", "J");
        const char *forn = "INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR, NOME_FAN, BAIRRO_FOR, CIDADE_FOR, UF_FOR) "
                           "VALUES (:C, :N, :F, :B, :CID, :UF)";
        auto fo = [&](int cod, const char *nome, const char *cidade) {
            c.exec(QString::fromUtf8(forn), {{"C", cod}, {"N", QString::fromUtf8(nome)}, {"F", QStringLiteral("F%1").arg(cod)},
                                             {"B", QStringLiteral("CENTRO")}, {"CID", QString::fromUtf8(cidade)},
                                             {"UF", QStringLiteral("SP")}});
        };
        fo(31, "DISTRIBUIDORA AÇÚCAR UNIÃO", "SÃO PAULO");
        fo(32, "ATACADO PAULISTA", "SANTOS");
        fo(33, "ferragens minúsculas", "são paulo");
        return d;
    }();
    return *db;
}

} // namespace pesquisa_teste
