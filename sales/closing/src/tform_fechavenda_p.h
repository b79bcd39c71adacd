#pragma once
// What the pieces of TForm_fechaVenda share: its captions and messages, the builders of its
// fields and panels, and the small readings of typed text.
#include "qv/sales/closing/tform_fechavenda.h"

#include "qv/datamodule/tdm.h"
#include "qv/db/tablemodel.h"
#include "qv/format.h"
#include "qv/login/login.h"
#include "qv/login/tform_acesso.h"
#include "qv/mainwindow/estado.h"
#include "qv/mainwindow/registrojanelas.h"
#include "qv/mainwindow/servicos.h"
#include "qv/mainwindow/tform1.h"
#include "qv/maiusculas.h"
#include "qv/messages.h"
#include "qv/rotulo.h"
#include "qv/sales/closing/campos.h"
#include "qv/sales/closing/consultas.h"
#include "qv/sales/closing/tform_troca.h"
#include "qv/sales/closing/tform_troco.h"
#include "qv/sales/instalments/chequeschedule.h"
#include "qv/sales/instalments/tform_infochq.h"
#include "qv/sales/model/saledraft.h"
#include "qv/search/tform_pesquisa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>

namespace qv::sales::closing::detail {

using qv::Decimal;

inline const QString kCaptionVendas = QStringLiteral("QUORVEL - Sistema Comercial - Vendas");
inline const QString kCaptionTroca = QStringLiteral("QUORVEL - Sistema Comercial - TROCA");
inline const QString kMsgNomeComCodigo = QStringLiteral(
    "Não é permitdo digitar nome de cliente quando se informou um Código. Se não é um cliente cadastrado e Deseja "
    "apenas informar o Nome para vendas à vista, Cartão ou Cheque, Digite no código o número 0 ( ZERO ");
inline const QString kMsgPerguntaTroca = QStringLiteral(
    "Essa conclusão é um processo de TROCA. Se for fechado ou cancelado esse processo, não será possível ajustar o "
    "Financeiro. Deseja Realmente Fechar cancelando o Processo?");

using qv::ui::rotulo;

inline QFrame *novoPainel(const QString &nome, QWidget *pai)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::StyledPanel);
    p->hide();
    return p;
}

inline QLineEdit *campoTexto(const QString &nome, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

inline QComboBox *combo(const QString &nome, QWidget *pai, const QStringList &itens = {})
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    return c;
}

inline bool ehEnter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

// A date typed in a date field: "dd/mm/aaaa", "dd/mm/aa", or the same digits without the
// slashes ("10052027", "100527").
inline std::optional<QDate> lerData(const QString &texto)
{
    const QString t = texto.trimmed();
    static const QRegularExpression soDigitos(QStringLiteral("^\\d{6}(\\d{2})?$"));
    if (soDigitos.match(t).hasMatch())
        return qv::parseDate(t.left(2) + QLatin1Char('/') + t.mid(2, 2) + QLatin1Char('/') + t.mid(4));
    return qv::parseDate(t);
}

inline QStringList itensParcelasCartao()
{
    QStringList l{QStringLiteral("DB")};
    for (int i = 1; i <= 18; ++i)
        l << QString::number(i);
    return l;
}

inline QString textoCombo(const QComboBox *c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

// The calculator picture of "Incluir Parcelas": the resting picture, and the lit one the
// button shows while the mouse is over it.
inline QIcon iconeIncluirParcelas()
{
    auto desenhar = [](bool aceso) {
        QPixmap p(30, 30);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(aceso ? QColor(0x0b, 0x4f, 0x9c) : QColor(0x44, 0x44, 0x44), 1.5));
        g.setBrush(aceso ? QColor(0xd8, 0xe8, 0xff) : QColor(0xe6, 0xe6, 0xe6));
        g.drawRoundedRect(QRectF(4.5, 1.5, 21, 27), 3, 3);
        g.setBrush(aceso ? QColor(0x9f, 0xe0, 0x9f) : QColor(0xc8, 0xd4, 0xc8));
        g.drawRect(QRectF(7.5, 4.5, 15, 6));
        g.setPen(Qt::NoPen);
        g.setBrush(aceso ? QColor(0x0b, 0x4f, 0x9c) : QColor(0x55, 0x55, 0x55));
        for (int l = 0; l < 3; ++l)
            for (int c = 0; c < 3; ++c)
                g.drawRect(QRectF(8 + c * 5, 13.5 + l * 4.5, 3.5, 3));
        return p;
    };
    QIcon i;
    i.addPixmap(desenhar(false), QIcon::Normal);
    i.addPixmap(desenhar(true), QIcon::Active);
    return i;
}

// A card's instalments chosen in a row of parts: "DB" shows "Cartão de Débito" beside that
// row and hides the distribution warning; a number of instalments does the opposite.
inline void mostrarTipoCartao(QComboBox *parcelas, QLabel *debito, QLabel *aviso)
{
    const QString t = textoCombo(parcelas);
    if (t == QLatin1String("DB")) {
        for (QGridLayout *g : parcelas->parentWidget()->findChildren<QGridLayout *>()) {
            const int i = g->indexOf(parcelas);
            if (i < 0)
                continue;
            int linha = 0, coluna = 0, ll = 0, lc = 0;
            g->getItemPosition(i, &linha, &coluna, &ll, &lc);
            g->addWidget(debito, linha, coluna + lc);
            break;
        }
        debito->show();
        aviso->hide();
    } else if (!t.isEmpty()) {
        debito->hide();
        aviso->show();
    }
}

inline int contagem(const QString &texto)
{
    // "DB" is one
    if (texto.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0)
        return 1;
    return texto.trimmed().toInt();
}

} // namespace qv::sales::closing::detail
