/*
 * Turns a page's accept entries into glob patterns through Qt's MIME database and joins them into
 * one name filter for the file dialog.
 */
#include "browser/file_name_filters.h"

#include <QCoreApplication>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

struct FileNameFilters {
    Q_DECLARE_TR_FUNCTIONS(FileNameFilters)
};

QStringList patternsOf(const QString &entry, const QMimeDatabase &types) {
    const QString name = entry.trimmed().toLower();
    if (name.startsWith(u'.') && name.size() > 1)
        return {u'*' + name};
    if (name.endsWith(u"/*"_s)) {
        const QString group = name.chopped(1);
        QStringList patterns;
        for (const QMimeType &type : types.allMimeTypes()) {
            if (type.name().startsWith(group))
                patterns << type.globPatterns();
        }
        return patterns;
    }
    // An unknown name gives an invalid type without patterns, so the entry adds nothing.
    return types.mimeTypeForName(name).globPatterns();
}

} // namespace

QStringList fileNameFilters(const QStringList &accepted) {
    const QMimeDatabase types;
    QStringList patterns;
    for (const QString &entry : accepted) {
        for (const QString &pattern : patternsOf(entry, types)) {
            // ".png" and "image/png" together list "*.png" once.
            if (!patterns.contains(pattern))
                patterns << pattern;
        }
    }
    // Otherwise the dialog would get a filter with empty brackets.
    if (patterns.isEmpty())
        return {};
    return {FileNameFilters::tr("Accepted files (%1)").arg(patterns.join(u' ')),
            FileNameFilters::tr("All files (*)")};
}

} // namespace platform
