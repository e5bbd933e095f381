/*
 * Lays out one row, a Back button and a label that takes the remaining width, and passes the
 * button's clicks on as backPressed without navigating itself.
 */
#include "file_viewer_bar.h"

#include "toolkit/text_button.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

FileViewerBar::FileViewerBar(QWidget *parent)
    : QFrame(parent) {
    setObjectName(u"fileViewerBar"_s);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *back = new platform::TextButton(tr("\u2190 Back"), this);
    back->setAccessibleName(tr("Back"));
    connect(back, &QPushButton::clicked, this, &FileViewerBar::backPressed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(back);
    layout->addWidget(new QLabel(tr("Back returns to the page this file was opened from."), this), 1);
    // Starts hidden, so whoever holds the bar must show it.
    hide();
}
