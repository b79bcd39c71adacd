#pragma once
// A data module on a fresh database with a small catalogue for the picker's searches:
//   1 "JOÃO DE BARRO LIVRO"  ref "ABC-1" supplier 1  class 1 sub 001 stock 5  barcode 7891000000011
//   2 "JOGO DE COPOS"        ref "abd-2" supplier 2  class 2 sub 002 stock 0
//   3 "CAFÉ TORRADO 500G"    ref "XYZ"   supplier 99 (no such row) class 1 sub 001 stock 3 barcode 789ABC
//   4 "AÇÚCAR CRISTAL"       ref "ABC-9" supplier 1  class 2 sub 002 stock -2 (USA_GRADE "S", cost 2,35)
//   1001..1150 "PARAFUSO nnn" supplier 2, class 3, stock 1 (more than one packet)
#include "qv/datamodule/testing.h"
#include "qv/db/clientdataset.h"
#include "qv/db/query.h"
#include "qv/db/transaction.h"
#include "qv/mainwindow/estado.h"
#include "qv/operators/operatorsession.h"

#include <QList>
#include <algorithm>

namespace pickertest {

struct Catalogo
{
    Catalogo() : estado(sessao)
    {
        auto &c = con();
        c.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, NOME_FAN) values (1, 'DISTRIBUIDORA CENTRAL', 'CENTRAL')"));
        c.exec(QStringLiteral("insert into FORNECEDOR (AUTCOD_FOR, NOME_FOR, NOME_FAN) values (2, 'ÁGUA VIVA LTDA', 'AGUAVIVA')"));
        c.exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (1, 'LIVRARIA')"));
        c.exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (2, 'BAZAR')"));
        c.exec(QStringLiteral("insert into CLASSE (AUTCOD_CLA, NOME_CLA) values (3, 'FERRAGENS')"));
        c.exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (1, 1, 'GERAL', '001')"));
        c.exec(QStringLiteral("insert into SUBCLASSE (AUTCOD_SUB, COD_CLA, NOME_SUB, COD_SUBCLA) values (2, 2, 'CASA', '002')"));
        inserir(1, QStringLiteral("JOÃO DE BARRO LIVRO"), QStringLiteral("ABC-1"), 1, 1, QStringLiteral("001"), 5, QStringLiteral("7891000000011"));
        inserir(2, QStringLiteral("JOGO DE COPOS"), QStringLiteral("abd-2"), 2, 2, QStringLiteral("002"), 0);
        inserir(3, QStringLiteral("CAFÉ TORRADO 500G"), QStringLiteral("XYZ"), 99, 1, QStringLiteral("001"), 3, QStringLiteral("789ABC"));
        inserir(4, QStringLiteral("AÇÚCAR CRISTAL"), QStringLiteral("ABC-9"), 1, 2, QStringLiteral("002"), -2);
        c.exec(QStringLiteral("update PRODUTOS set USA_GRADE = 'S', CUST_PROD = 2.35 where COD_PROD = 4"));
        c.exec(QStringLiteral(
            "execute block as declare i integer = 1001; begin while (i <= 1150) do begin "
            "insert into PRODUTOS (COD_PROD, NOME_PROD, CODFOR_PROD, CODCLASSE_PROD, ESTOQ_PROD, PV_PRAZO_PROD, PV_VISTA_PROD) "
            "values (:i, 'PARAFUSO ' || lpad(:i - 1000, 3, '0'), 2, 3, 1, 1, 1); i = i + 1; end end"));
        sessao.NomeOperador = QStringLiteral("ANA");
        sessao.CodOperador = 1;
        sessao.NivelOperador = 1;
        sessao.PermAcCadProd = 1;
    }

    qv::db::Connection &con() { return t.dm.CONEX; }

    void inserir(int cod, const QString &nome, const QString &ref, int fornec, int classe, const QString &sub,
                 double estoque, const QString &barras = {})
    {
        con().exec(QStringLiteral("insert into PRODUTOS (COD_PROD, NOME_PROD, REF_PROD, CODFOR_PROD, CODCLASSE_PROD, "
                                  "CODSUBCLA_PROD, ESTOQ_PROD, CODBARRA_PROD, PV_PRAZO_PROD, PV_VISTA_PROD, PV_PRAZOAT_PROD, "
                                  "PV_VISTAAT_PROD, CUST_PROD, UND_PROD) values (:C, :N, :R, :F, :CL, :S, :E, :B, 11, 10, 9, 8, 5, 'UN')"),
                   {{QStringLiteral("C"), cod}, {QStringLiteral("N"), nome}, {QStringLiteral("R"), ref},
                    {QStringLiteral("F"), fornec}, {QStringLiteral("CL"), classe}, {QStringLiteral("S"), sub},
                    {QStringLiteral("E"), estoque},
                    {QStringLiteral("B"), barras.isEmpty() ? QVariant() : QVariant(barras)}});
    }

    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado;
};

// The codes of every row of a dataset (reads all), sorted.
inline QList<qint64> codigos(qv::db::ClientDataset &cds)
{
    QList<qint64> out;
    if (!cds.isOpen())
        return out;
    cds.fetchAll();
    const int f = cds.fieldIndex(QStringLiteral("COD_PROD"));
    for (int i = 0; i < cds.recordCount(); ++i)
        out << cds.valueAt(i, f).toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace pickertest
