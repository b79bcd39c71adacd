#include "qv/finance/cash/tform_relcaixa.h"

#include "qv/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::finance::cash {

TForm_relcaixa::TForm_relcaixa(qv::db::Connection &c, const QStringList &categorias, const QStringList &operadores,
                               int tagOperador, QWidget *parent, const QDate &hoje)
    : QDialog(parent), m_con(c), m_tag(tagOperador)
{
    setObjectName(QStringLiteral("Form_relcaixa"));
    setWindowTitle(QStringLiteral("QUORVEL - Relatórios Gerenciais"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    Panel_mov_caixa = new QWidget(this);
    Panel_mov_caixa->setObjectName(QStringLiteral("Panel_mov_caixa"));
    v->addWidget(Panel_mov_caixa);
    auto *pv = new QVBoxLayout(Panel_mov_caixa);
    auto *titulo = new QLabel(QStringLiteral("RELATÓRIOS GERENCIAIS"), Panel_mov_caixa);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    pv->addWidget(titulo);
    auto *grupo = new QGroupBox(QStringLiteral("FILTRAR IMPRESSÃO"), Panel_mov_caixa);
    auto *g = new QGridLayout(grupo);
    const auto data = [&](const char *nome) {
        auto *d = new QDateEdit(hoje, grupo);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DateEdit1 = data("DateEdit1");
    DateEdit2 = data("DateEdit2");
    ComboBox1 = new QComboBox(grupo);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(kTodas);
    ComboBox1->addItems(categorias);
    cmb_especie = new QComboBox(grupo);
    cmb_especie->setObjectName(QStringLiteral("cmb_especie"));
    cmb_especie->addItems(especiesRelatorio());
    ComboBox2 = new QComboBox(grupo);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(operadores);
    if (ComboBox2->findText(QStringLiteral("Todos")) < 0)
        ComboBox2->insertItem(0, QStringLiteral("Todos"));
    ComboBox1->setCurrentIndex(0);
    cmb_especie->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    g->addWidget(new QLabel(QStringLiteral("DATA INICIAL"), grupo), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("DATA FINAL"), grupo), 0, 1);
    g->addWidget(DateEdit1, 1, 0);
    g->addWidget(DateEdit2, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("CATEGORIA"), grupo), 2, 0, 1, 2);
    g->addWidget(ComboBox1, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("ESPÉCIE"), grupo), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("OPERADOR"), grupo), 4, 1);
    g->addWidget(cmb_especie, 5, 0);
    g->addWidget(ComboBox2, 5, 1);
    pv->addWidget(grupo);
    auto *linha = new QHBoxLayout;
    linha->addStretch(1);
    Button6 = new QPushButton(QStringLiteral("Imprimir"), Panel_mov_caixa);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setAutoDefault(false);
    linha->addWidget(Button6);
    pv->addLayout(linha);
    connect(Button6, &QPushButton::clicked, this, &TForm_relcaixa::Button6Click);
    resize(460, 300);
}

void TForm_relcaixa::Button6Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FiltroRelatorioCaixa f;
    f.de = DateEdit1->date();
    f.ate = DateEdit2->date();
    f.categoria = ComboBox1->currentText();
    f.especie = cmb_especie->currentText();
    f.operador = ComboBox2->currentText();
    QString falha;
    auto r = montarRelatorioCaixa(m_con, f, empresa, &falha);
    QApplication::restoreOverrideCursor();
    if (!falha.isEmpty())
        qv::Messages::error(falha, this);
    r->setPrinterName(impRelatorio);
    if (abrirImpressao)
        abrirImpressao(std::move(r), kTituloRelatorioCaixa);
}

} // namespace qv::finance::cash
