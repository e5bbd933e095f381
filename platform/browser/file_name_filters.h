#pragma once

#include <QStringList>

namespace platform {

// The file dialog's name filters for what a page's file field accepts (its accept attribute:
// extensions such as ".pdf", MIME types such as "image/png" or "image/*"): the accepted files first,
// then all files, since the page's list is only a hint. Empty when none of it names a known file type.
QStringList fileNameFilters(const QStringList &accepted);

} // namespace platform
