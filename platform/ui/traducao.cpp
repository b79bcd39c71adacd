#include "qv/traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qv::ui {

bool carregarTraducoesQt(QCoreApplication &app)
{
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(ptBR);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" pulls in qtbase and the other modules' files that are installed
    auto *tradutor = new QTranslator(&app);
    if (!tradutor->load(ptBR, QStringLiteral("qt"), QStringLiteral("_"), pasta)
        && !tradutor->load(ptBR, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
        delete tradutor;
        return false;
    }
    return QCoreApplication::installTranslator(tradutor);
}

} // namespace qv::ui
