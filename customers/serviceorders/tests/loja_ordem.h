#pragma once
// The service-order tests' shop: products (plain with a barcode, a grid product, a composite
// with two parts, one without stock, an inactive one, one on promotion), services of the
// catalogue, technicians and customers, on a data module over a fresh database.
#include "qv/customers/serviceorders/serviceorderdraft.h"
#include "qv/datamodule/testing.h"
#include "qv/db/query.h"
#include "qv/db/testing.h"
#include "qv/db/transaction.h"

#include <QStringList>
#include <ostream>

namespace qv::customers::serviceorders::testes {

struct LojaOrdem
{
    static constexpr int kFiltro = 101;      // 20,00 (cash 18,00), stock 5, barcode 7891000000101
    static constexpr int kCamisa = 102;      // grid: rows 11 "P" (stock 5) and 12 "G" (stock 5), 30,00, stock 10
    static constexpr int kKit = 103;         // composite: 2 x 104 and 1 x 105, 50,00, stock 10
    static constexpr int kParafuso = 104;    // part, stock 3
    static constexpr int kPorca = 105;       // part, stock 100
    static constexpr int kPilha = 106;       // 8,00, stock 0
    static constexpr int kVelho = 107;       // inactive
    static constexpr int kOleo = 108;        // 40,00, on promotion at 35,00, stock 20
    static constexpr int kRevisao = 7;       // 200,00
    static constexpr int kLimpeza = 8;       // no price
    static constexpr int kTecAna = 1;        // "ANA TÉCNICA", commission 10 %
    static constexpr int kTecBeto = 2;       // "BETO", commission 5 %
    static constexpr int kMaria = 1;         // "MARIA DA SILVA", phone "3333-4444"
    static constexpr int kInativo = 2;       // inactive customer

    qv::datamodule::TestDataModule t;

    LojaOrdem()
    {
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, ESTOQ_MIN_PROD, "
           "CODBARRA_PROD, USAR_PROD, COMISSAO_AV_PROD, COMISSAO_AP_PROD) "
           "VALUES (101, 'FILTRO DE AR', 'UN', 18, 20, 5, 1, '7891000000101', 'S', 2, 3)");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USA_GRADE, USAR_PROD) "
           "VALUES (102, 'CAMISA POLO', 'UN', 30, 30, 10, 'S', 'S')");
        ex("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (11, 102, 'P', 5)");
        ex("INSERT INTO GRADE (AUTOCOD_GD, CODPROD_GD, DESCRICAO_GD, QT_GD) VALUES (12, 102, 'G', 5)");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_VISTA_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USA_COMPOSI_PROD, "
           "USAR_PROD) VALUES (103, 'KIT REPARO', 'UN', 50, 50, 10, 'S', 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (104, 'PARAFUSO', 'UN', 1, 3, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (105, 'PORCA', 'UN', 1, 100, 'S')");
        ex("INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC, QT_COMP) VALUES (1, 103, 104, 2)");
        ex("INSERT INTO COMPOSI (AUTCOD_COMP, CODPROD_COMP, COD_PROD_INC, QT_COMP) VALUES (2, 103, 105, 1)");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (106, 'PILHA AA', 'UN', 8, 0, 'S')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, ESTOQ_PROD, USAR_PROD) "
           "VALUES (107, 'PEÇA ANTIGA', 'UN', 9, 4, 'N')");
        ex("INSERT INTO PRODUTOS (COD_PROD, NOME_PROD, UND_PROD, PV_PRAZO_PROD, PROMOCAO, ESTOQ_PROD, USAR_PROD) "
           "VALUES (108, 'ÓLEO 5W30', 'LT', 40, 35, 20, 'S')");
        ex("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV, VALOR) VALUES (7, 'REVISÃO GERAL', 200)");
        ex("INSERT INTO CAD_SERVICO (AUTOCOD, DESC_SERV) VALUES (8, 'LIMPEZA')");
        ex("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC, COMISSAO_TEC) VALUES (1, 'ANA TÉCNICA', 10)");
        ex("INSERT INTO TECNICOS (AUTOCOD_TEC, NOME_TEC, COMISSAO_TEC) VALUES (2, 'BETO', 5)");
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI, FONE1_CLI) VALUES (1, 'MARIA DA SILVA', 'S', '3333-4444')");
        ex("INSERT INTO CLIENTES (COD_CLI, NOME_CLI, ATIVO_CLI) VALUES (2, 'JOSÉ INATIVO', 'N')");
        ex("INSERT INTO MARCAS (AUTOCOD, NOME_MAR) VALUES (1, 'FIAT')");
    }

    void ex(const char *sql) { t.dm.CONEX.exec(QString::fromUtf8(sql)); }
    qv::db::Connection &con() { return t.dm.CONEX; }

    QStringList rows(const QString &sql) { return qv::db::rowsAsText(con(), sql); }
    QString um(const QString &sql) { const QStringList r = rows(sql); return r.isEmpty() ? QString() : r.first(); }
    QString estoque(int cod) { return um(QStringLiteral("SELECT ESTOQ_PROD FROM PRODUTOS WHERE COD_PROD = %1").arg(cod)); }
    QString grade(int gd) { return um(QStringLiteral("SELECT QT_GD FROM GRADE WHERE AUTOCOD_GD = %1").arg(gd)); }
    // Everything the save writes, for "nothing changed" checks.
    QStringList tudo()
    {
        return rows(QStringLiteral("SELECT * FROM ORDEM_SERV ORDER BY AUTOCOD")) +
               rows(QStringLiteral("SELECT AUTOCOD_VEN, CODCLI_VEN FROM VENDAS ORDER BY AUTOCOD_VEN")) +
               rows(QStringLiteral("SELECT * FROM VENDAS_DET ORDER BY AUTOCOD_VD")) +
               rows(QStringLiteral("SELECT * FROM SERVICO ORDER BY AUTOCOD")) +
               rows(QStringLiteral("SELECT COD_PROD, ESTOQ_PROD FROM PRODUTOS ORDER BY COD_PROD")) +
               rows(QStringLiteral("SELECT AUTOCOD_GD, QT_GD FROM GRADE ORDER BY AUTOCOD_GD"));
    }
};

} // namespace qv::customers::serviceorders::testes

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '{' << l.join(" / ").toStdString() << '}'; }
