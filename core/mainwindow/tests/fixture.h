#pragma once
// A main window on a fresh database with its own data home, a registry that records the
// windows opened, and scripted message boxes.
#include "qv/datamodule/testing.h"
#include "qv/db/connection.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QStringList>
#include <memory>

namespace qvtest {

struct Abertura
{
    QString janela;
    QString comando;
};

struct Ambiente
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    qv::mainwindow::RegistroJanelas registro;
    std::vector<Abertura> abertas;
    qv::ScriptedMessages mensagens{false};
    std::unique_ptr<qv::mainwindow::TForm1> janela;

    Ambiente()
    {
        for (const auto &c : qv::mainwindow::comandos())
            if (!c.janela.isEmpty() && !registro.contem(c.janela))
                registro.registrar(c.janela, [this](qv::mainwindow::ContextoJanela &ctx) {
                    abertas.push_back({ctx.janela, ctx.comando});
                });
    }

    qv::db::Connection &con() { return t.dm.CONEX; }

    // Logs an operator of `nivel` in the session (a row in OPERADOR too).
    int logar(int nivel, const QString &nome = QStringLiteral("MARIA"))
    {
        const int cod = qv::datamodule::inserirOperador(con(), nome, QStringLiteral("1234"), nivel);
        sessao.NomeOperador = nome;
        sessao.CodOperador = cod;
        sessao.NivelOperador = nivel;
        return cod;
    }

    qv::mainwindow::TForm1 &criar()
    {
        janela = std::make_unique<qv::mainwindow::TForm1>(t.dm, sessao, 0, &registro);
        return *janela;
    }

    void limpar()
    {
        abertas.clear();
        qv::Messages::clearShown();
    }
};

} // namespace qvtest
