#pragma once
// What the payables' window tests share: a real database with supplier 7, the logged
// operator's session and the main window's state, and the grabs looked at after a run.
#include "qv/datamodule/testing.h"
#include "qv/mainwindow/estado.h"

#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace pagartest {

inline const QDate kHoje(2025, 6, 18);

struct JanelaBase : ::testing::Test
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::EstadoForm1 estado{sessao};

    void SetUp() override
    {
        sessao.NivelOperador = 1;
        sessao.CodOperador = 1;
        t.dm.CONEX.exec(QStringLiteral("INSERT INTO FORNECEDOR (AUTCOD_FOR, NOME_FOR) VALUES (7, 'DISTRIBUIDORA SÃO JOÃO')"));
    }
};

inline void grab(QWidget &w, const char *nome)
{
    QDir().mkpath(QStringLiteral(QV_GRAB_DIR));
    w.grab().save(QStringLiteral(QV_GRAB_DIR "/%1.png").arg(QString::fromLatin1(nome)));
}

} // namespace pagartest
