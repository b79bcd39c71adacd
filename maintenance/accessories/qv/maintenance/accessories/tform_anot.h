#pragma once
// TForm_anot ("QUORVEL - Bloco de Anotações"): the operator's formatted notes and the notes
// shared by every operator; unread shared notes are red, counted and announced by a
// blinking sign until the first other operator opens them.
#include "qv/db/clientdataset.h"
#include "qv/maintenance/accessories/blocoanotacoes.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTextEdit;
class QTimer;
class QToolButton;

namespace qv::maintenance::accessories {

class ModeloNotas;

class TForm_anot : public QDialog
{
    Q_OBJECT
public:
    TForm_anot(qv::db::Connection &conexao, OperadorNotas operador, QWidget *parent = nullptr);
    ~TForm_anot() override;

    QLineEdit *Edit1 = nullptr;              // "PESQUISAR POR TÍTULO"
    QRadioButton *RB_QUALQUER = nullptr;     // "Qualquer parte"
    QRadioButton *RB_INICIAIS = nullptr;     // "Iniciais"
    QPushButton *BTN_NOVO = nullptr;         // "CRIAR NOTA" / "CANCELAR"
    QPushButton *BTN_LERCOMPARTI = nullptr;  // "Ler Notas Compartilhadas"
    QLabel *IMG_AVISO = nullptr;             // the blinking sign
    QTableView *DBGrid1 = nullptr;
    QTextEdit *DBR_NOTAS = nullptr;
    QLabel *LBL_CRIADOPOR = nullptr;
    QCheckBox *CHK_COMPARTILHAR = nullptr;   // "Compartilhar"
    QComboBox *CMB_COR = nullptr;
    QToolButton *BTN_SALVAR = nullptr, *BTN_IMPRIMIR = nullptr, *BTN_PESQUISAR = nullptr, *BTN_NEGRITO = nullptr,
                *BTN_SUBLINHADO = nullptr, *BTN_RISCADO = nullptr, *BTN_DATA = nullptr, *BTN_RECORTAR = nullptr,
                *BTN_COPIAR = nullptr, *BTN_COLAR = nullptr;
    QMenu *PopupMenu1 = nullptr;
    qv::db::ClientDataset CDS_ANOT;

    int naoLidas() const { return m_naoLidas; }
    bool salvarHabilitado() const;
    bool piscando() const;
    bool inserindo() const { return m_estado == Estado::Insercao; }
    bool editando() const { return m_estado != Estado::Navegando; }

    void carregarLista(const ComandoNotas &comando);
    void irPara(int linha);                 // the list's row (0-based) as the operator moves to it
    void BTN_NOVOClick();
    bool salvar();
    bool renomear();
    bool excluir();
    bool imprimir();
    void lerCompartilhadas();
    void pesquisarNoTexto();
    void inserirDataAtual();
    void alternarNegrito();
    void alternarSublinhado();
    void alternarRiscado();
    void aplicarCor(const QColor &cor);
    bool vermelha(int linha) const;         // the title drawn in red

    // Test hooks: the input box (nothing: dismissed) and the clock.
    std::function<std::optional<QString>(const QString &titulo, const QString &rotulo, const QString &padrao)> perguntarTexto;
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };
    std::function<void()> abrirAjuda;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class Estado { Navegando, Insercao, Edicao };
    void montar();
    void mostrarAtual();
    void alterou();
    void contarNaoLidas();
    std::optional<QString> perguntar(const QString &padrao);
    qint64 codigoAtual() const;

    qv::db::Connection &m_conexao;
    OperadorNotas m_op;
    ModeloNotas *m_modelo = nullptr;
    QTimer *m_pisca = nullptr;
    Estado m_estado = Estado::Navegando;
    bool m_pronto = false;
    bool m_carregando = false;
    int m_naoLidas = 0;
    int m_linha = -1;
    QSet<qint64> m_lidasAgora;   // marked read while the window is open
    std::vector<qint64> m_codigos;      // the list's keys, row by row
    std::vector<bool> m_naoLidaLinha;   // the list's unread marks as loaded
    ComandoNotas m_ultimaLista;
};

} // namespace qv::maintenance::accessories
