#pragma once
// The guard of a window that refuses closing while its record is being edited.
//
// Esc, F2 and the window's Cancel button reach the dialog's reject(); the close box and
// close() send a close event. Both go through one question, the window's own podeFechar,
// asked once per closing: a No keeps the window open with everything typed in it. Once a
// closing is allowed, the window closes without being asked again until it is shown again
// (meanwhile its field checks can tell, by fechando(), the focus leaving a field on closing).
//
// A window derives from DialogoGuardado and gives its question as podeFechar(); its
// closeEvent(), if it has one, sees only the closings the guard allowed.
#include <QDialog>
#include <functional>

namespace qv::ui {

class GuardaFechamento : public QObject
{
    Q_OBJECT
public:
    // podeFechar asks the window's question and says whether it may close now.
    GuardaFechamento(QDialog *janela, std::function<bool()> podeFechar);

    // The window's reject(): closes it as rejected when the guard allows.
    void rejeitar();
    // The window closes from now on without asking (its record was concluded), until it is
    // shown again.
    void liberar() { m_fechando = true; }
    // True once a closing was allowed, until the window is shown again.
    bool fechando() const { return m_fechando; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool permitir();

    QDialog *m_janela;
    std::function<bool()> m_podeFechar;
    bool m_fechando = false;
};

// A dialog whose closings go through its GuardaFechamento, which asks podeFechar().
class DialogoGuardado : public QDialog
{
    Q_OBJECT
public:
    explicit DialogoGuardado(QWidget *parent = nullptr);

public slots:
    // Esc, F2 and the Cancel button: closes as rejected when the guard allows.
    void reject() override;

protected:
    // The window's question before closing; true lets it close.
    virtual bool podeFechar() { return true; }
    GuardaFechamento &guarda() { return *m_guarda; }

private:
    GuardaFechamento *m_guarda;
};

} // namespace qv::ui
