/*
 * Mirrors one download in a line of labels, a progress bar and buttons. Each change signal runs
 * update(), which rebuilds the texts and button visibility from the download's current state, and
 * announces its end once. The row does not own the download: it watches it through a QPointer and
 * deletes itself after the download is destroyed.
 */
#include "download_row.h"

#include "browser/download.h"
#include "browser/download_names.h"
#include "browser/system_handlers.h"
#include "toolkit/announcement.h"
#include "toolkit/text_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

// Used both as the label's fixed width and as the limit for shortening the name, so the two agree.
constexpr int nameWidth = 280;
constexpr int progressWidth = 160;

// Counts 1024 bytes to the kilobyte, with one decimal: 1536 gives 1.5 kB in an English locale.
QString sizeText(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// QLabel guesses the format by default; plain text keeps markup in a file name or failure message
// from being rendered.
QLabel *plainLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DownloadRow::DownloadRow(platform::Download *download, QWidget *parent)
    : QFrame(parent)
    , m_download(download)
    , m_name(plainLabel(this))
    , m_status(plainLabel(this))
    , m_progress(new QProgressBar(this))
    , m_cancel(new platform::TextButton(tr("Cancel"), this))
    , m_open(new platform::TextButton(tr("Open"), this))
    , m_showInFolder(new platform::TextButton(tr("Show in folder"), this)) {
    setObjectName(u"downloadRow"_s);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_name->setFixedWidth(nameWidth);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(progressWidth, 6);
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Rows line up whichever buttons they show.
    setMinimumHeight(m_cancel->sizeHint().height());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_name);
    layout->addWidget(m_progress);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_cancel);
    layout->addWidget(m_open);
    layout->addWidget(m_showInFolder);

    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_download)
            m_download->cancel();
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (m_download)
            platform::openFile(m_download->filePath());
    });
    connect(m_showInFolder, &QPushButton::clicked, this, [this] {
        if (m_download)
            platform::showInFolder(m_download->filePath());
    });
    connect(download, &platform::Download::changed, this, &DownloadRow::update);
    // Deferred, so the row outlives the download for a moment; until it goes, the null checks on
    // m_download cover clicks and updates.
    connect(download, &QObject::destroyed, this, &QObject::deleteLater);
    // Fills the row at once. A download that has already ended is announced from here.
    update();
}

// A download that is gone counts as finished, so the bar may remove its row.
bool DownloadRow::isFinished() const {
    return !m_download || m_download->state() != platform::Download::State::InProgress;
}

// Hides QWidget::update(): within this class the name means refreshing the contents, not just
// repainting.
void DownloadRow::update() {
    if (!m_download)
        return;
    const QString name = m_download->fileName();
    // Shortened in the middle, which keeps the file extension in sight; the tooltip has the full
    // name.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideMiddle, nameWidth));
    m_name->setToolTip(name);

    const platform::Download::State state = m_download->state();
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    QString status;
    // Starts from the row's own palette each time, so the failure colour does not linger in
    // another state.
    QPalette colors = palette();
    switch (state) {
    case platform::Download::State::InProgress:
        // Without a known total, only the bytes received so far are shown.
        status = total > 0 ? tr("%1 of %2").arg(sizeText(received), sizeText(total)) : sizeText(received);
        break;
    case platform::Download::State::Completed:
        status = platform::isProgramName(name)
                     ? tr("%1, a program: open it from its folder if you trust it").arg(sizeText(received))
                     : sizeText(received);
        break;
    case platform::Download::State::Failed:
        status = tr("Failed: %1").arg(m_download->failure());
        colors.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
        break;
    case platform::Download::State::Cancelled:
        status = tr("Cancelled");
        break;
    }
    m_status->setPalette(colors);
    m_status->setText(status);
    setAccessibleName(name);
    setAccessibleDescription(status);

    const bool running = state == platform::Download::State::InProgress;
    m_progress->setVisible(running && total > 0);
    // Guards the division below when the total is unknown; the bar is hidden then.
    if (total > 0) {
        // The bar counts in thousandths: byte counts overflow its int range.
        m_progress->setRange(0, 1000);
        // For example, 3,000,000,000 of 4,000,000,000 bytes gives 750. Multiplying first matters,
        // since the integer quotient alone would be 0 until the end.
        m_progress->setValue(static_cast<int>(received * 1000 / total));
    }
    m_cancel->setVisible(running);
    const bool completed = state == platform::Download::State::Completed;
    // A completed program gets only Show in folder, in line with the status text above.
    m_open->setVisible(completed && !platform::isProgramName(name));
    m_showInFolder->setVisible(completed);

    // The user cancels one themselves: only an end that came by itself is news.
    const bool ended = completed || state == platform::Download::State::Failed;
    // The flag is set only once the download has ended, because && skips the exchange before that.
    // Later change signals find it true and stay silent.
    if (ended && !std::exchange(m_endAnnounced, true)) {
        platform::announce(this, completed ? tr("Download complete: %1").arg(name)
                                           : tr("Download failed: %1: %2").arg(name, m_download->failure()));
    }
}
