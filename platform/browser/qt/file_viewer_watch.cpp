#include "browser/qt/file_viewer_watch.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace platform {

FileViewerWatch::FileViewerWatch(QWebEnginePage *page)
    : QObject(page) {
    connect(page, &QWebEnginePage::loadingChanged, this, [this, page](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus)
            return;
        // The type of what the page shows; the page's own scripts cannot see this world.
        page->runJavaScript(u"document.contentType"_s, QWebEngineScript::ApplicationWorld,
                            [self = QPointer(this)](const QVariant &type) {
                                if (!self)
                                    return;
                                const QString contentType = type.toString();
                                self->set(!contentType.isEmpty() && contentType != u"text/html"_s &&
                                          contentType != u"application/xhtml+xml"_s);
                            });
    });
}

void FileViewerWatch::set(bool showsFile) {
    if (showsFile == m_showsFile)
        return;
    m_showsFile = showsFile;
    Q_EMIT showsFileChanged(showsFile);
}

} // namespace platform
