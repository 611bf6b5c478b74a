/*
 * Loads each of Qt's Chinese catalogues on its own, so a missing one does not keep the other out.
 */
#include "app/clientlanguage.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool installClientLanguage()
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // Reaches only QLocale objects default-constructed from here on.
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const QString &catalogue : {u"qtbase"_s, u"qtwebengine"_s}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        // Tries file names such as qtbase_zh_CN.qm; an installed translator must stay alive, so
        // the application keeps it as its child.
        if (translator->load(chinese, catalogue, u"_"_s, folder) && QCoreApplication::installTranslator(translator))
            continue;
        qCWarning(lcLanguage, "Qt's %s translation for zh_CN is not in %s: its texts stay English.",
                  qUtf8Printable(catalogue), qUtf8Printable(folder));
        delete translator;
        all = false;
    }
    return all;
}
