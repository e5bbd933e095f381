#pragma once

#include "browser/page_dialogs.h"
#include "browser/qt/file_chooser.h"
#include "browser/script_dialog_row.h"

#include <QList>
#include <QWebEnginePage>
#include <memory>

class QEventLoop;

namespace platform {

class PageInputWatcher;
class PageLife;
class Settings;

// The engine's page, with the page's own dialogs (alert, confirm, prompt and the question of its
// beforeunload handler) put to the callback, which shows them in the window, and its file fields'
// chooser.
//
// The engine asks for these answers through virtual functions that must return them, and Qt
// WebEngine's widget API (6.4 to 6.8) has no way to answer later. So each call waits for its
// answer in a local event loop, as the engine's own message boxes do. What keeps that sound: a
// page has at most one dialog open (its renderer waits for the answer), the loop ends when the
// page's life says it is gone (it loads another document, loses its renderer, is asked to close)
// or the application quits, and the page is never deleted while a call waits (see isInDialog).
class ScriptDialogPage final : public QWebEnginePage {
    Q_OBJECT

public:
    ScriptDialogPage(QWebEngineProfile *profile, std::shared_ptr<Settings> settings);
    ~ScriptDialogPage() override;

    void setCallback(ScriptDialogCallback callback) { m_callback = std::move(callback); }
    PageLife *life() const { return m_life; }
    // The user's clicks and keys in this view break a row of dialogs from now on.
    void watchUserIn(const PageInputWatcher *acts);

    // True while a dialog's answer is awaited inside the engine's call: the page must not be
    // deleted until it is false again.
    bool isInDialog() const { return !m_waiting.isEmpty() || m_files.isOpen(); }
    // Ends the dialog being awaited, as if closed without an answer.
    void endDialog();

    // Runs the page's beforeunload handler: true when the page may close, false when the user
    // chose to stay. A page that is busy or hung gets 0.8 s before the answer is true.
    QCoro::Task<bool> requestClose();

Q_SIGNALS:
    // The page closed its own window (window.close(), where the engine lets it), while it was not
    // being asked to close.
    void closedItself();

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    class CloseRequest;
    struct Waiting;

    ScriptDialogAnswer run(ScriptDialogRequest request);
    static QCoro::Task<> awaitAnswer(QCoro::Task<ScriptDialogAnswer> answer,
                                     std::shared_ptr<Waiting> waiting);

    PageLife *m_life;
    ScriptDialogCallback m_callback;
    ScriptDialogRow m_row;
    FileChooser m_files;
    QList<std::shared_ptr<Waiting>> m_waiting;
    // While the page is being closed, only its beforeunload question is shown.
    std::shared_ptr<CloseRequest> m_closeRequest;
};

} // namespace platform
