/*
 * Decides whether a requested download may start, finds it a free name in the folder and announces
 * it. Clicks reach userClicked as short-lived timers, and allowed spends them one per download. A
 * download that cannot be placed is still added, as one carrying an error text, so listeners hear
 * of it through the same signal as a running one.
 */
#include "browser/qt/download_manager.h"

#include "browser/download_names.h"
#include "browser/qt/page_input_watcher.h"
#include "browser/qt/qt_download.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// How long after a click a download still counts as started by it, and how many clicks count.
constexpr std::chrono::seconds clickLasts{10};
constexpr int mostClicksKept = 5;

// A dangling link counts too: a file written there would replace it.
bool exists(const QString &path) {
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

} // namespace

DownloadManager::DownloadManager(QWebEngineProfile *profile, QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder)) {
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::onDownloadRequested);
}

DownloadManager::~DownloadManager() {
    // The list holds guarded pointers because a download may be deleted elsewhere first; deleting
    // null does nothing.
    for (const QPointer<QtDownload> &download : std::as_const(m_downloads))
        delete download.data();
}

void DownloadManager::countClicksIn(const PageInputWatcher *acts) {
    connect(acts, &PageInputWatcher::clicked, this, &DownloadManager::userClicked);
    connect(acts, &PageInputWatcher::keyPressed, this, [this](int key) {
        // A key that follows a link or presses a button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            userClicked();
    });
}

void DownloadManager::userClicked() {
    m_clicks.append(QDeadlineTimer(clickLasts));
    // A sixth click pushes out the oldest, so one burst of clicks permits at most five downloads.
    if (m_clicks.size() > mostClicksKept)
        m_clicks.removeFirst();
    m_refusedInARow = 0;
}

// Spends a permit as well as checking for one, so it must be called once per request.
bool DownloadManager::allowed() {
    m_clicks.removeIf([](const QDeadlineTimer &click) { return click.hasExpired(); });
    // The free first download is used up by whichever comes first, even one that a click would
    // have allowed anyway.
    const bool first = !std::exchange(m_anyDownload, true);
    if (!m_clicks.isEmpty()) {
        // The oldest click goes first, as it expires soonest: with clicks at 0 and 4 seconds, a
        // download at 5 seconds uses the first and leaves the second valid until 14.
        m_clicks.removeFirst();
        return true;
    }
    return first;
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest *request) {
    // A request left unaccepted is refused, and the engine lets it go.
    if (!allowed()) {
        // Counts up from 1 after each click, because userClicked sets the counter back to zero.
        Q_EMIT automaticDownloadsRefused(++m_refusedInARow);
        return;
    }
    const QString name = safeDownloadName(request->suggestedFileName());
    if (!QDir().mkpath(m_folder)) {
        add(new QtDownload(QDir(m_folder).filePath(name),
                           tr("The download folder %1 cannot be made. Check that it can be written to.")
                               .arg(QDir::toNativeSeparators(m_folder)),
                           this));
        return;
    }
    const QString path = placeFor(name);
    if (path.isEmpty()) {
        add(new QtDownload(QDir(m_folder).filePath(name),
                           tr("There are too many files named like this in %1. Move some away and try again.")
                               .arg(QDir::toNativeSeparators(m_folder)),
                           this));
        return;
    }
    add(new QtDownload(request, path, this));
}

// Returns an empty path when no free name was found, which the caller reports as a failed
// download.
QString DownloadManager::placeFor(const QString &name) const {
    const QString free =
        freeDownloadName(name, [this](const QString &candidate) { return isTaken(candidate); });
    return free.isEmpty() ? QString() : QDir(m_folder).filePath(free);
}

bool DownloadManager::isTaken(const QString &name) const {
    const QString path = QDir(m_folder).filePath(name);
    if (exists(path) || exists(path + u".download"_s))
        return true;
    // Another download may be on its way to the same name.
    for (const QPointer<QtDownload> &download : m_downloads) {
        // Only downloads in progress reserve their path; once one has ended, what is on disk
        // decides.
        if (download && download->state() == Download::State::InProgress && download->filePath() == path)
            return true;
    }
    return false;
}

void DownloadManager::add(QtDownload *download) {
    // Entries of deleted downloads are dropped here, so the list does not grow with them.
    m_downloads.removeIf([](const QPointer<QtDownload> &kept) { return kept.isNull(); });
    m_downloads.append(download);
    Q_EMIT started(download);
}

} // namespace platform
