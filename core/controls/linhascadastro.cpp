#include "qv/controls/linhascadastro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv::controls {

QLineEdit *GradeCampos::edit(QLineEdit *&e, const char *nome, int max) const
{
    e = new QLineEdit(dono);
    e->setObjectName(QString::fromLatin1(nome));
    if (max > 0)
        e->setMaxLength(max);
    return e;
}

QLineEdit *GradeCampos::edit(QLineEdit *&e, const char *nome, int max, const Lugar &l) const
{
    lugar(l, edit(e, nome, max));
    return e;
}

QComboBox *GradeCampos::combo(QComboBox *&c, const char *nome, const QStringList &itens, bool editavel,
                              const Lugar &l) const
{
    lugar(l, combo(c, nome, itens, editavel));
    return c;
}

QComboBox *GradeCampos::combo(QComboBox *&c, const char *nome, const QStringList &itens, bool editavel) const
{
    c = new QComboBox(dono);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(editavel);
    if (editavel)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

void GradeCampos::lugar(int linha, int coluna, int largura, const QString &rotulo, QWidget *w) const
{
    auto *box = new QVBoxLayout;
    box->setSpacing(0);
    auto *l = new QLabel(rotulo, dono);
    l->setBuddy(w);
    box->addWidget(l);
    box->addWidget(w);
    grade->addLayout(box, linha, coluna, 1, largura);
}

LinhaBotoes::LinhaBotoes(QWidget *dono, QBoxLayout *destino) : m_dono(dono), m_linha(new QHBoxLayout)
{
    if (destino)
        destino->addLayout(m_linha);
}

void LinhaBotoes::espaco()
{
    m_linha->addStretch();
}

void LinhaBotoes::adicionar(QWidget *w, int fator)
{
    m_linha->addWidget(w, fator);
}

QPushButton *LinhaBotoes::botao(QPushButton *&b, const QString &texto, const char *nome)
{
    b = new QPushButton(texto, m_dono);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    m_linha->addWidget(b);
    return b;
}

void LinhaBotoes::navegacao(QPushButton *&primeiro, QPushButton *&anterior, QPushButton *&proximo,
                            QPushButton *&ultimo, const char *prefixo, const std::function<void(Navegacao)> &mover)
{
    struct Botao
    {
        QPushButton *&b;
        const char *texto;
        const char *nome;
        Navegacao n;
    };
    const Botao botoes[] = {{primeiro, "|<", "PRIMEIRO", Navegacao::Primeiro},
                            {anterior, "<", "ANTERIOR", Navegacao::Anterior},
                            {proximo, ">", "PROXIMO", Navegacao::Proximo},
                            {ultimo, ">|", "ULTIMO", Navegacao::Ultimo}};
    for (const Botao &x : botoes) {
        const QByteArray nome = QByteArray(prefixo) + x.nome;
        botao(x.b, QString::fromLatin1(x.texto), nome.constData());
        QObject::connect(x.b, &QPushButton::clicked, m_dono, [mover, n = x.n] { mover(n); });
    }
}

bool teclaCadastro(int tecla, const TeclasCadastro &t)
{
    const std::function<void()> *acao = nullptr;
    switch (tecla) {
    case Qt::Key_F1: acao = &t.ajuda; break;
    case Qt::Key_F4: acao = t.edita ? &t.novo : nullptr; break;
    case Qt::Key_F5: acao = t.edita ? &t.salvar : nullptr; break;
    case Qt::Key_F2:
    case Qt::Key_Escape: acao = &t.fechar; break;
    default: return false;
    }
    if (acao && *acao)
        (*acao)();
    return true;
}

} // namespace qv::controls
