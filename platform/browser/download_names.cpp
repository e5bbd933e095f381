#include "browser/download_names.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// An extension this long or shorter (dot included) survives shortening a long name.
constexpr qsizetype longestKeptExtension = 16;
// Tried before giving up on a free name.
constexpr int mostNumberedNames = 9999;

bool isDropped(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format: // invisible: zero-width and right-to-left overrides disguise names
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool isForbiddenOnWindows(char32_t c) {
    return c == U'<' || c == U'>' || c == U':' || c == U'"' || c == U'|' || c == U'?' || c == U'*';
}

bool isTrimmed(QChar c) {
    return c == u'.' || c.isSpace();
}

QString trimmed(QString name) {
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmed(name.at(begin)))
        ++begin;
    // Windows drops trailing dots and spaces itself, which would change the name under us.
    while (end > begin && isTrimmed(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

bool isReservedOnWindows(const QString &name) {
    static const QSet<QString> reserved = [] {
        QSet<QString> names{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s};
        for (const QString &port : {u"COM"_s, u"LPT"_s}) {
            for (const QString &digit : {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s,
                                         u"8"_s, u"9"_s, u"\u00b9"_s, u"\u00b2"_s, u"\u00b3"_s})
                names.insert(port + digit);
        }
        return names;
    }();
    // "CON.txt" and "con .tar.gz" name the device too.
    return reserved.contains(name.section(u'.', 0, 0).trimmed().toUpper());
}

// Splits "name.ext" into "name" and ".ext"; a name without a dot, or with one only in front, has
// no extension.
std::pair<QString, QString> splitExtension(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// The longest start of `text` whose UTF-8 form fits in `bytes`, never splitting a character.
QString fitted(const QString &text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const qsizetype size = point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
        if (used + size > bytes)
            break;
        used += size;
        end += point >= 0x10000 ? 2 : 1;
    }
    return text.left(end);
}

QString shortened(const QString &name) {
    if (name.toUtf8().size() <= longestDownloadName)
        return name;
    auto [stem, extension] = splitExtension(name);
    if (extension.size() > longestKeptExtension) {
        stem = name;
        extension.clear();
    }
    return trimmed(fitted(stem, longestDownloadName - extension.toUtf8().size())) + extension;
}

} // namespace

QString safeDownloadName(const QString &suggested) {
    // Only the last part of a path, in either platform's spelling.
    const QString last = suggested.section(u'/', -1).section(u'\\', -1);
    QString cleaned;
    const QList<uint> points = last.toUcs4();
    for (const uint point : points) {
        const auto c = static_cast<char32_t>(point);
        if (isDropped(c))
            continue;
        if (isForbiddenOnWindows(c))
            cleaned += u'_';
        else
            cleaned += QString::fromUcs4(&c, 1);
    }
    QString name = trimmed(cleaned);
    if (name.isEmpty())
        return u"download"_s;
    if (isReservedOnWindows(name))
        name.prepend(u'_');
    return shortened(name);
}

QString freeDownloadName(const QString &name, const std::function<bool(const QString &)> &taken) {
    if (!taken(name))
        return name;
    const auto [stem, extension] = splitExtension(name);
    for (int n = 1; n <= mostNumberedNames; ++n) {
        const QString candidate = u"%1 (%2)%3"_s.arg(stem).arg(n).arg(extension);
        if (!taken(candidate))
            return candidate;
    }
    return QString();
}

bool isProgramName(const QString &name) {
    static const QSet<QString> programs{
        // Windows
        u"exe"_s, u"com"_s, u"bat"_s, u"cmd"_s, u"msi"_s, u"msix"_s, u"msixbundle"_s, u"appx"_s,
        u"appxbundle"_s, u"msp"_s, u"mst"_s, u"scr"_s, u"pif"_s, u"cpl"_s, u"hta"_s, u"chm"_s, u"js"_s,
        u"jse"_s, u"vbs"_s, u"vbe"_s, u"wsf"_s, u"wsh"_s, u"wsc"_s, u"ps1"_s, u"psm1"_s, u"lnk"_s, u"url"_s,
        u"reg"_s, u"scf"_s, u"inf"_s, u"application"_s, u"appref-ms"_s, u"gadget"_s, u"msc"_s,
        u"settingcontent-ms"_s,
        // everywhere
        u"jar"_s, u"jnlp"_s, u"py"_s, u"pyw"_s, u"pl"_s, u"rb"_s,
        // Linux and macOS
        u"sh"_s, u"bash"_s, u"zsh"_s, u"csh"_s, u"ksh"_s, u"run"_s, u"desktop"_s, u"appimage"_s, u"deb"_s,
        u"rpm"_s, u"snap"_s, u"flatpakref"_s, u"command"_s, u"app"_s, u"pkg"_s, u"dmg"_s};
    const QString extension = splitExtension(name).second;
    return !extension.isEmpty() && programs.contains(extension.mid(1).toLower());
}

} // namespace platform
