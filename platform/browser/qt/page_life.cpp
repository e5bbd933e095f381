#include "browser/qt/page_life.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace platform {

PageLife::PageLife(QWebEnginePage *page)
    : QObject(page) {
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            moveOn();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &PageLife::moveOn);
}

void PageLife::rendererReplaced() {
    moveOn();
}

void PageLife::dismiss() {
    Q_EMIT gone();
}

void PageLife::moveOn() {
    ++m_generation;
    Q_EMIT gone();
}

} // namespace platform
