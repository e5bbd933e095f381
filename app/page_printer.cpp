/*
 * Takes a print request through three steps: print() opens the dialog, printOn() passes the chosen
 * printer to the page, and finished() reports a failure. The open dialog and m_printing together
 * mark a print under way, and a new request does not start a second one.
 */
#include "page_printer.h"

#include "async/detached.h"
#include "browser/browser_view_handle.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"
#include "window_title.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The dialog offers the document's name as the PDF file's name: nothing in it may name a folder.
QString documentName(QString title) {
    // Replaces separators, other special characters and control characters with a dash, then
    // strips leading dots, dashes and spaces. "../a/b" becomes "..-a-b" and then "a-b"; a title of
    // dots alone ends up empty and gets the default title.
    static const QRegularExpression unsafe(u"[/\\\\:*?\"<>|\\x00-\\x1f]"_s);
    title.replace(unsafe, u"-"_s);
    while (title.startsWith(u'.') || title.startsWith(u'-') || title.startsWith(u' '))
        title.remove(0, 1);
    return title.isEmpty() ? defaultWindowTitle() : title.left(120);
}

} // namespace

PagePrinter::PagePrinter(platform::BrowserViewHandle &handle, QWidget *context, QObject *parent)
    : QObject(parent)
    , m_handle(handle)
    , m_context(context) {
    connect(&m_handle, &platform::BrowserViewHandle::printRequested, this, &PagePrinter::print);
    connect(&m_handle, &platform::BrowserViewHandle::printFinished, this, &PagePrinter::finished);
}

void PagePrinter::print() {
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // The dialog is gone but its print still runs, or there is no window left to open one over:
    // the request is dropped.
    if (m_printing || !m_context)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName(m_context->window()->windowTitle()));
    m_dialog = new QPrintDialog(printer.get(), m_context->window());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog keeps the printer it edits alive; printing then takes it over.
    connect(m_dialog, &QDialog::accepted, this, [this, printer] { printOn(printer); });
    // Not exec(): the page's request may come from inside an engine callback.
    m_dialog->open();
}

void PagePrinter::printOn(std::shared_ptr<QPrinter> printer) {
    // Set before the call, because finished() ignores a result that arrives while the flag is
    // clear.
    m_printing = true;
    m_handle.print(std::move(printer));
}

void PagePrinter::finished(bool success) {
    if (!m_printing)
        return;
    m_printing = false;
    if (success || !m_context)
        return;
    // The button may be pressed much later, so it holds a weak pointer of its own and finds the
    // navigator only then.
    QPointer<QWidget> context = m_context;
    auto builder = [context](QWidget *) {
        return platform::AlertDialog{
            tr("Printing failed"),
            {tr("The page could not be printed. Check the printer, or print to a PDF file, and try again.")},
            {{tr("OK"),
              [context] {
                  if (platform::Navigator *navigator = platform::Navigator::of(context))
                      navigator->pop();
              }}},
        };
    };
    platform::startDetached(platform::showDialog(context, builder));
}
