/*
 * Keeps one row per download in a column whose layout is itself the list: rows() reads it back in
 * the order the rows were added. The bar stays hidden until add or showRefused brings it up.
 * Dismissing hides it and deletes the finished rows, while running ones stay in the layout for the
 * next show.
 */
#include "download_bar.h"

#include "download_row.h"
#include "toolkit/text_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DownloadBar::DownloadBar(QWidget *parent)
    : QFrame(parent)
    , m_rows(new QVBoxLayout)
    , m_refused(new QLabel(this)) {
    setObjectName(u"downloadBar"_s);
    setAccessibleName(tr("Downloads"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *title = new QLabel(tr("Downloads"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *closeButton = new platform::TextButton(tr("Close"), this);
    closeButton->setObjectName(u"closeDownloads"_s);
    connect(closeButton, &QPushButton::clicked, this, &DownloadBar::dismiss);
    auto *header = new QHBoxLayout;
    header->addWidget(title);
    header->addStretch();
    header->addWidget(closeButton);

    m_refused->setTextFormat(Qt::PlainText);
    m_refused->setWordWrap(true);
    // Hidden explicitly, so showing the bar for a download does not bring up an empty refusal line
    // with it.
    m_refused->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 8);
    layout->setSpacing(4);
    layout->addLayout(header);
    // Made without a parent; the outer layout takes ownership when it is added below.
    m_rows->setSpacing(2);
    layout->addLayout(m_rows);
    layout->addWidget(m_refused);
    hide();
}

void DownloadBar::add(platform::Download *download) {
    m_rows->addWidget(new DownloadRow(download, this));
    dropOldFinishedRows();
    show();
}

// Each call replaces the earlier text and adds nothing up, so count has to be the running total.
void DownloadBar::showRefused(int count) {
    m_refused->setText(count == 1
                           ? tr("A download the page started on its own was refused. Click on the page "
                                "to allow the next one.")
                           : tr("%1 downloads the page started on its own were refused. Click on the "
                                "page to allow the next one.")
                                 .arg(count));
    m_refused->show();
    show();
}

void DownloadBar::dismiss() {
    // rows() returns a separate list, so deleting a row, which also takes it out of the layout,
    // does not disturb this loop.
    for (DownloadRow *row : rows()) {
        if (row->isFinished())
            delete row;
    }
    m_refused->hide();
    hide();
}

QList<DownloadRow *> DownloadBar::rows() const {
    QList<DownloadRow *> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto *row = qobject_cast<DownloadRow *>(m_rows->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

void DownloadBar::dropOldFinishedRows() {
    QList<DownloadRow *> all = rows();
    for (DownloadRow *row : std::as_const(all)) {
        if (all.size() <= mostRows)
            return;
        if (row->isFinished()) {
            all.removeOne(row);
            delete row;
        }
    }
}
