#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The count as a badge shows it: the number, "99+" above 99.
QString countLabel(int count);
// The count's label in white on a red disc, `size` pixels square, for a small icon of its own: 32-bit
// ARGB pixels, not premultiplied, in the machine's byte order, the top row first.
QByteArray countPicture(int count, int size);

} // namespace platform
