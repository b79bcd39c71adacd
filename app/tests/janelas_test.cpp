// Every window the main window opens, on a 1366x768 screen: each registered factory runs
// as the menu runs it; the window it shows modally is measured (its frame must fit the
// screen, no caption may be cut) and grabbed to a PNG, then closed. Windows registered by
// any subsystem are covered as soon as their registration function runs here.
#include "qv/app/janelasdoprograma.h"
#include "qv/datamodule/testing.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/comandos.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/tform1.h"
#include "qv/messages.h"
#include "qv/operators/operatorsession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QSize kTela(1366, 768);

QString pastaImagens()
{
    const QString d = QStringLiteral(QV_GRAB_DIR);
    QDir().mkpath(d);
    return d;
}

// What was seen of one window.
struct Medida
{
    QString nome;          // the factory (and command) that opened it
    QString classe;        // its class
    QString titulo;
    QRect moldura;         // frameGeometry
    QStringList cortados;  // captions wider than their widget
};

// Captions that do not fit their widget: labels without word wrap, buttons, check and
// radio boxes, as laid out now.
QStringList textosCortados(QWidget *janela)
{
    QStringList out;
    const auto cortado = [](QWidget *w, int preciso) { return w->isVisible() && preciso > w->width() + 1; };
    for (QLabel *l : janela->findChildren<QLabel *>()) {
        if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText)
            continue;
        if (cortado(l, l->sizeHint().width()))
            out << QStringLiteral("QLabel \"%1\" (%2 < %3)").arg(l->text()).arg(l->width()).arg(l->sizeHint().width());
    }
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        if (!qobject_cast<QPushButton *>(b) && !qobject_cast<QCheckBox *>(b) && !qobject_cast<QRadioButton *>(b))
            continue;
        if (b->text().isEmpty())
            continue;
        // a push button's hint has a minimum width of its own: measure its caption instead
        int preciso = b->sizeHint().width();
        if (qobject_cast<QPushButton *>(b)) {
            QString t = b->text();
            t.remove(QLatin1Char('&'));
            preciso = b->fontMetrics().horizontalAdvance(t) + 6
                      + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        }
        if (cortado(b, preciso))
            out << QStringLiteral("%1 \"%2\" (%3 < %4)")
                       .arg(QString::fromLatin1(b->metaObject()->className()), b->text())
                       .arg(b->width())
                       .arg(preciso);
    }
    return out;
}

// Watches for windows while `abrir` runs: every modal window that comes up (and every
// new top-level window left open) is measured, grabbed and closed.
class Observador
{
public:
    explicit Observador(QString nome) : m_nome(std::move(nome))
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                m_antes.insert(w);
    }

    std::vector<Medida> rodar(const std::function<void()> &abrir)
    {
        QTimer t;
        t.setInterval(30);
        QObject::connect(&t, &QTimer::timeout, [this] { examinarModal(); });
        t.start();
        abrir();
        t.stop();
        // windows shown without a modal loop of their own
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !m_antes.contains(w) && !m_vistas.contains(w))
                medirEFechar(w);
        return m_medidas;
    }

private:
    void examinarModal()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || m_antes.contains(w) || !w->isVisible())
            return;
        if (++m_tentativas[w] < 3)
            return; // let it lay itself out and run its show handlers first
        medirEFechar(w);
    }

    void medirEFechar(QWidget *w)
    {
        if (!m_vistas.contains(w)) {
            m_vistas.insert(w);
            QApplication::processEvents();
            Medida m;
            m.nome = m_nome;
            m.classe = QString::fromLatin1(w->metaObject()->className());
            m.titulo = w->windowTitle();
            m.moldura = w->frameGeometry();
            m.cortados = textosCortados(w);
            QString arquivo = m_nome + QLatin1Char('_') + m.classe;
            arquivo.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
            w->grab().save(pastaImagens() + QLatin1Char('/') + arquivo + QStringLiteral(".png"));
            m_medidas.push_back(m);
        }
        // close it whatever it thinks of that: a refused close leaves a hidden dialog,
        // which ends its modal loop all the same
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
        if (w->isVisible())
            w->hide();
    }

    QString m_nome;
    QSet<QWidget *> m_antes;
    QSet<QWidget *> m_vistas;
    QHash<QWidget *, int> m_tentativas;
    std::vector<Medida> m_medidas;
};

void verificar(const Medida &m)
{
    SCOPED_TRACE((m.nome + QStringLiteral(" -> ") + m.classe + QStringLiteral(" \"") + m.titulo + QLatin1Char('"'))
                     .toStdString());
    EXPECT_LE(m.moldura.width(), kTela.width()) << "frame " << m.moldura.width() << "x" << m.moldura.height();
    EXPECT_LE(m.moldura.height(), kTela.height()) << "frame " << m.moldura.width() << "x" << m.moldura.height();
    EXPECT_TRUE(m.cortados.isEmpty()) << m.cortados.join(QStringLiteral("; ")).toStdString();
    // the title bar shows the whole title beside the window's icon and buttons
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    EXPECT_GE(m.moldura.width(), QFontMetrics(negrito).horizontalAdvance(m.titulo) + 110) << "title cut";
}

struct Ambiente
{
    qv::datamodule::TestDataModule t;
    qv::operators::OperatorSession sessao;
    Ambiente()
    {
        const int cod = qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ADMINISTRADOR"),
                                                        QStringLiteral("1234"), 1);
        sessao.NomeOperador = QStringLiteral("ADMINISTRADOR");
        sessao.CodOperador = cod;
        sessao.NivelOperador = 1;
        for (int *p : {&sessao.PermAltSldEstoque, &sessao.PermAltReceber, &sessao.PermAltPagar, &sessao.PermMovgPg,
                       &sessao.PermMovgRc, &sessao.PermAcCadProd, &sessao.PermAcCaixa, &sessao.PermMovCaixaOutro,
                       &sessao.PermAcesCompra, &sessao.PermAcesResVendComp})
            *p = 1;
    }
};

} // namespace

TEST(Janelas, TelaDeTeste)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), kTela) << "the test runs on a 1366x768 offscreen screen";
}

TEST(Janelas, TodasAsRegistradasCabemNaTelaComOsTextosInteiros)
{
    Ambiente a;
    qv::ScriptedMessages mensagens(false);
    qv::app::registrarJanelasDoPrograma();
    qv::mainwindow::TForm1 principal(a.t.dm, a.sessao); // also registers the core's windows
    principal.showMaximized();
    QApplication::processEvents();
    principal.Timer1->stop();
    {
        Medida m{QStringLiteral("principal"), QStringLiteral("TForm1"), principal.windowTitle(),
                 principal.frameGeometry(), textosCortados(&principal)};
        principal.grab().save(pastaImagens() + QStringLiteral("/principal_TForm1.png"));
        verificar(m);
    }

    auto &registro = qv::mainwindow::RegistroJanelas::global();
    const QStringList nomes = registro.nomes();
    ASSERT_FALSE(nomes.isEmpty());
    int abertas = 0;
    for (const QString &nome : nomes) {
        // each command that opens this window, as the menu runs it (the window may show
        // another panel per command); a window without a command once with none
        QStringList comandos;
        for (const auto &c : qv::mainwindow::comandos())
            if (c.janela == nome)
                comandos << c.id;
        if (comandos.isEmpty())
            comandos << QString();
        for (const QString &comando : comandos) {
            qv::Messages::clearShown();
            Observador obs(nome + (comando.isEmpty() ? QString() : QLatin1Char('_') + comando));
            const auto medidas = obs.rodar([&] {
                qv::mainwindow::ContextoJanela ctx{nome, comando, a.t.dm, principal.estado(), &principal, {}};
                registro.abrir(ctx);
            });
            // a factory that only says the module is not there opens nothing
            if (medidas.empty())
                continue;
            abertas += int(medidas.size());
            for (const Medida &m : medidas)
                verificar(m);
        }
    }
    EXPECT_GE(abertas, 4) << "the core's windows at least";
    principal.close();
}

// The login window at the first start (no operator yet: the operators register opens from
// it) and at a later start.
TEST(Janelas, AcessoNaPrimeiraPartidaEDepois)
{
    qv::datamodule::TestDataModule t;
    qv::ScriptedMessages mensagens(false);
    qv::operators::OperatorSession sessao;
    t.dm.PrimeiraCarga = 0;
    for (const char *vez : {"primeira", "depois"}) {
        Observador obs(QStringLiteral("acesso_") + QString::fromLatin1(vez));
        const auto medidas = obs.rodar([&] {
            qv::login::TForm_acesso w(t.dm, &sessao, nullptr, false);
            w.exec();
        });
        ASSERT_FALSE(medidas.empty()) << vez;
        for (const Medida &m : medidas)
            verificar(m);
        if (QString::fromLatin1(vez) == QLatin1String("primeira"))
            qv::datamodule::inserirOperador(t.dm.CONEX, QStringLiteral("ADMINISTRADOR"), QStringLiteral("1234"), 1);
    }
}
