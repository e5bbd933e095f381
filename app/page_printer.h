#pragma once

#include <QObject>
#include <QPointer>
#include <QPrintDialog>
#include <QWidget>
#include <memory>

class QPrinter;

namespace platform {
class BrowserViewHandle;
}

// Prints the page through the system's print dialog, which also prints to a PDF file where there
// is no printer. One print at a time: asked again meanwhile, it brings the open dialog forward.
class PagePrinter final : public QObject {
    Q_OBJECT

public:
    // The dialog opens over `window`; a failure is told in a dialog on `context`'s navigator.
    PagePrinter(platform::BrowserViewHandle &handle, QWidget *context, QObject *parent = nullptr);

    void print();
    bool isBusy() const { return m_dialog || m_printing; }

private:
    void printOn(std::shared_ptr<QPrinter> printer);
    void finished(bool success);

    platform::BrowserViewHandle &m_handle;
    QPointer<QWidget> m_context;
    QPointer<QPrintDialog> m_dialog;
    bool m_printing = false;
};
