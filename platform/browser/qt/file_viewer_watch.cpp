#include "browser/qt/file_viewer_watch.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace platform {

FileViewerWatch::FileViewerWatch(QWebEnginePage *page)
    : QObject(page)
    , m_page(page) {
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            check();
    });
}

void FileViewerWatch::check() {
    // Asked first in the page's own world, which it has already: a world of our own made for every
    // document keeps the renderer from giving back the garbage of past loads for up to a minute longer
    // (Qt 6.8). The page's scripts can lie there, so a file is confirmed in our own world, which
    // they cannot reach; a file in the engine's viewer runs no page scripts to lie the other way.
    askShowsFile(QWebEngineScript::MainWorld, [this](bool maybeFile) {
        if (maybeFile)
            askShowsFile(QWebEngineScript::ApplicationWorld, [this](bool showsFile) { set(showsFile); });
        else
            set(false);
    });
}

void FileViewerWatch::askShowsFile(quint32 world, std::function<void(bool)> answer) {
    m_page->runJavaScript(u"document.contentType"_s, world,
                          [self = QPointer(this), answer = std::move(answer)](const QVariant &type) {
                              if (!self)
                                  return;
                              const QString contentType = type.toString();
                              answer(!contentType.isEmpty() && contentType != u"text/html"_s &&
                                     contentType != u"application/xhtml+xml"_s);
                          });
}

void FileViewerWatch::set(bool showsFile) {
    if (showsFile == m_showsFile)
        return;
    m_showsFile = showsFile;
    Q_EMIT showsFileChanged(showsFile);
}

} // namespace platform
