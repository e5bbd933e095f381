#pragma once

#include <QPointer>
#include <QStringList>
#include <QWebEnginePage>
#include <memory>

class QFileDialog;
class QWidget;

namespace platform {

class Settings;

// The chooser behind a page's file field: the platform's file dialog, opened in the folder the user
// last chose from (kept in the settings) or else the home folder, with what the field accepts as
// its first filter.
class FileChooser final {
public:
    // Without settings every chooser opens in the home folder.
    explicit FileChooser(std::shared_ptr<Settings> settings);
    FileChooser(const FileChooser &) = delete;
    FileChooser &operator=(const FileChooser &) = delete;
    ~FileChooser();

    // The files, or the folder, the user chose; empty when the chooser was cancelled. The engine
    // needs them before its call returns, so this waits in the dialog's own event loop.
    QStringList choose(QWidget *parent, QWebEnginePage::FileSelectionMode mode, const QStringList &oldFiles,
                       const QStringList &accepted);
    bool isOpen() const { return !m_dialog.isNull(); }
    // Closes an open chooser as if the user cancelled it.
    void cancel();
    // Where the next chooser opens.
    QString startFolder() const;

private:
    void remember(const QStringList &chosen);

    std::shared_ptr<Settings> m_settings;
    QPointer<QFileDialog> m_dialog;
};

} // namespace platform
