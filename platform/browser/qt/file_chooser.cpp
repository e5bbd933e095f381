/*
 * Shows a file dialog for a page's file field and returns the chosen paths, remembering their
 * folder for next time. The call blocks in a nested event loop, during which other code may run,
 * call cancel or destroy the dialog's parent. The guarded m_dialog pointer tells these cases apart
 * and also serves as the flag that a chooser is open.
 */
#include "browser/qt/file_chooser.h"

#include "browser/file_name_filters.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

struct FileChooserText {
    Q_DECLARE_TR_FUNCTIONS(FileChooser)
};

const QString lastFolderKey = u"files/last-folder"_s;

// Sets up the dialog for the mode the engine asked for; modes without a case of their own get a
// single existing file.
void prepare(QFileDialog &dialog, QWebEnginePage::FileSelectionMode mode, const QStringList &oldFiles,
             const QStringList &accepted) {
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setWindowTitle(FileChooserText::tr("Choose files"));
        break;
    case QWebEnginePage::FileSelectUploadFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setWindowTitle(FileChooserText::tr("Choose a folder to upload"));
        // Returns early because name filters describe files and have no use when picking a folder.
        return;
    case QWebEnginePage::FileSelectSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setWindowTitle(FileChooserText::tr("Save as"));
        // Only the bare name of the suggestion is used, so the dialog stays in the start folder
        // set before this call.
        if (!oldFiles.isEmpty())
            dialog.selectFile(QFileInfo(oldFiles.first()).fileName());
        break;
    default:
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setWindowTitle(FileChooserText::tr("Choose a file"));
        break;
    }
    const QStringList filters = fileNameFilters(accepted);
    if (!filters.isEmpty()) {
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
    }
}

} // namespace

FileChooser::FileChooser(std::shared_ptr<Settings> settings)
    : m_settings(std::move(settings)) {}

FileChooser::~FileChooser() {
    cancel();
}

QStringList FileChooser::choose(QWidget *parent, QWebEnginePage::FileSelectionMode mode,
                                const QStringList &oldFiles, const QStringList &accepted) {
    // One at a time: the engine asks again only once this one is answered.
    if (isOpen())
        return {};
    // On the heap: the parent may go while the dialog is open, and take the dialog with it.
    auto *dialog = new QFileDialog(parent);
    // Set before exec, so that isOpen and cancel work while the dialog waits.
    m_dialog = dialog;
    dialog->setDirectory(startFolder());
    prepare(*dialog, mode, oldFiles, accepted);
    const bool chosen = dialog->exec() == QDialog::Accepted;
    // Null here means the dialog was destroyed together with its parent, so it must be neither
    // read nor deleted.
    if (!m_dialog)
        return {};
    const QStringList files = chosen ? dialog->selectedFiles() : QStringList();
    // Deleting it also clears m_dialog, which lets the next request open a chooser.
    delete dialog;
    remember(files);
    return files;
}

void FileChooser::cancel() {
    // Rejecting makes exec return, and the waiting choose call then yields an empty list.
    if (m_dialog)
        m_dialog->reject();
}

QString FileChooser::startFolder() const {
    const std::optional<QString> last = m_settings ? m_settings->text(lastFolderKey) : std::nullopt;
    // The remembered folder may have been removed or unmounted since, in which case the home
    // folder is used.
    if (last && QFileInfo(*last).isDir())
        return *last;
    return QDir::homePath();
}

void FileChooser::remember(const QStringList &chosen) {
    // A cancelled chooser leaves the remembered folder as it was.
    if (!m_settings || chosen.isEmpty())
        return;
    // A chosen folder's own folder, so that it shows again beside the others.
    m_settings->setValue(lastFolderKey, QFileInfo(chosen.first()).absolutePath());
    m_settings->save();
}

} // namespace platform
