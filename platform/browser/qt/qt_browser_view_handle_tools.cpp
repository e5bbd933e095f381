// What the window's keys and menus ask of the page: history, editing, zoom, find, print, and the
// page's own requests for them.
#include "browser/qt/ctrl_wheel_zoom.h"
#include "browser/qt/engine_context_menu.h"
#include "browser/qt/page_input_watcher.h"
#include "browser/qt/qt_browser_view_handle.h"
#include "browser/qt/script_dialog_page.h"

#include <QPrinter>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineFrame>
#endif

namespace platform {
namespace {

QWebEnginePage::WebAction engineAction(PageAction action) {
    switch (action) {
    case PageAction::Back:
        return QWebEnginePage::Back;
    case PageAction::Forward:
        return QWebEnginePage::Forward;
    case PageAction::Stop:
        return QWebEnginePage::Stop;
    case PageAction::Cut:
        return QWebEnginePage::Cut;
    case PageAction::Copy:
        return QWebEnginePage::Copy;
    case PageAction::Paste:
        return QWebEnginePage::Paste;
    case PageAction::SelectAll:
        return QWebEnginePage::SelectAll;
    case PageAction::CopyLinkAddress:
        return QWebEnginePage::CopyLinkToClipboard;
    case PageAction::CopyImage:
        return QWebEnginePage::CopyImageToClipboard;
    case PageAction::CopyImageAddress:
        return QWebEnginePage::CopyImageUrlToClipboard;
    case PageAction::ExitFullScreen:
        return QWebEnginePage::ExitFullScreen;
    }
    Q_UNREACHABLE();
}

} // namespace

void QtBrowserViewHandle::connectPageTools() {
    connect(m_page, &QWebEnginePage::titleChanged, this, &QtBrowserViewHandle::onTitleChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &BrowserViewHandle::urlChanged);
    connect(m_page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        Q_EMIT findFinished({result.activeMatch(), result.numberOfMatches()});
    });
    connect(m_page, &QWebEnginePage::printRequested, this, &BrowserViewHandle::printRequested);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The main frame's request also comes as printRequested; a frame's prints the whole page.
    connect(m_page, &QWebEnginePage::printRequestedByFrame, this, [this](QWebEngineFrame frame) {
        if (!frame.isMainFrame())
            Q_EMIT printRequested();
    });
#endif
    const auto printed = [this](bool success) {
        m_printer.reset();
        Q_EMIT printFinished(success);
    };
    connect(m_view, &QWebEngineView::printFinished, this, printed);
    connect(m_view, &QWebEngineView::pdfPrintingFinished, this,
            [printed](const QString &, bool success) { printed(success); });
    // The application builds its own menu: the engine's offers items that do not fit one service.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        Q_EMIT contextMenuRequested(contextMenuRequestOf(*m_view, position));
    });
    connect(new CtrlWheelZoom(m_userActs), &CtrlWheelZoom::zoomRequested, this,
            &BrowserViewHandle::zoomRequested);
}

void QtBrowserViewHandle::onTitleChanged(const QString &title) {
    // Without a <title> the engine names the page by its address.
    const QUrl url = m_page->url();
    const bool isAddress = title == url.toString() || title == url.toString(QUrl::RemoveScheme).mid(2) ||
                           title == url.toDisplayString();
    Q_EMIT titleChanged(isAddress ? QString() : title);
}

void QtBrowserViewHandle::trigger(PageAction action) {
    if (m_page)
        m_page->triggerAction(engineAction(action));
}

void QtBrowserViewHandle::replaceMisspelledWord(QString replacement) {
    if (m_page)
        m_page->replaceMisspelledWord(replacement);
}

QUrl QtBrowserViewHandle::url() const {
    return m_page ? m_page->url() : QUrl();
}

double QtBrowserViewHandle::zoomFactor() const {
    return m_page ? m_page->zoomFactor() : 1.0;
}

void QtBrowserViewHandle::setZoomFactor(double factor) {
    if (m_page)
        m_page->setZoomFactor(factor);
}

void QtBrowserViewHandle::findText(QString text, FindDirection direction) {
    if (!m_page)
        return;
    m_page->findText(text, direction == FindDirection::Backward ? QWebEnginePage::FindBackward
                                                                : QWebEnginePage::FindFlags());
}

void QtBrowserViewHandle::print(std::shared_ptr<QPrinter> printer) {
    if (!m_view || m_printer) {
        // Nothing to print, or the engine still prints: it takes one print at a time.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT printFinished(false); }, Qt::QueuedConnection);
        return;
    }
    m_printer = std::move(printer);
    // A PDF file is written by the engine itself: its text stays text. A printer gets the pages as
    // images from the engine.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty()) {
        m_view->printToPdf(m_printer->outputFileName(), m_printer->pageLayout(), m_printer->pageRanges());
        return;
    }
    m_view->print(m_printer.get());
}

} // namespace platform
