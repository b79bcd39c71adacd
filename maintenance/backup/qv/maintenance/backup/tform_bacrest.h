#pragma once
// TForm_bacrest ("QUORVEL - Sistema Comercial"): the backup panel (Panel2: the destinations
// of BKP, "INICIAR BACKUP", the failed destinations) and the restore panel (Panel1: a
// folder, its backup archives, "RESTAURAR"). Which one shows is the opener's choice.
#include "qv/db/clientdataset.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeView;

namespace qv::datamodule { class TDM; }
namespace qv::db { class DatasetTableModel; }

namespace qv::maintenance::backup {

class TForm_bacrest : public QDialog
{
    Q_OBJECT
public:
    enum class Papel { Backup, Restauracao };
    TForm_bacrest(qv::datamodule::TDM &dm, Papel papel, QWidget *parent = nullptr);
    ~TForm_bacrest() override;

    // backup panel
    QWidget *Panel2 = nullptr;
    QPushButton *Button2 = nullptr;    // "NOVO"
    QPushButton *Button1 = nullptr;    // "Excluir"
    QTableView *DBGrid1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;    // "Incluir Cópia das Imagens dos Produtos!"
    QPushButton *BitBtn1 = nullptr;    // "INICIAR BACKUP"
    QPlainTextEdit *Memo1 = nullptr;   // destinations that failed
    QWidget *Panel3 = nullptr;         // "INFORME O CAMINHO"
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button3 = nullptr;    // "INCLUIR"
    QPushButton *Button4 = nullptr;    // "CANCELAR"
    qv::db::ClientDataset CDS_CAMINHO;

    void Button2Click();
    bool Button3Click();
    void Button4Click();
    bool Button1Click();
    void BitBtn1Click();

    // restore panel
    QWidget *Panel1 = nullptr;
    QComboBox *Drive_rest = nullptr;   // places to look in (the mounted volumes)
    QTreeView *Directory_rest = nullptr;
    QListWidget *Files_rest = nullptr; // the backup archives of the chosen folder
    QLineEdit *EDIT_CAMINHO = nullptr;
    QPushButton *BitBtn3 = nullptr;    // "RESTAURAR"

    void mostrarPasta(const QString &pasta);
    QString pastaAtual() const { return m_pasta; }
    void BitBtn3Click();

    // Test hooks: the clock of the statuses; the data home.
    std::function<QDateTime()> agora;
    QString home;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montarBackup();
    void montarRestauracao();
    void abrirLista();
    void ocupado(bool sim);

    qv::datamodule::TDM &m_dm;
    qv::db::DatasetTableModel *m_modelo = nullptr;
    QFileSystemModel *m_pastas = nullptr;
    QString m_pasta;
    bool m_ocupado = false;
};

} // namespace qv::maintenance::backup
