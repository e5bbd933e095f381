#pragma once

#include <QObject>

class QWebEnginePage;

namespace platform {

// One page's life as whatever waits for the user's answer to something the page asked sees it. The
// page moves on to a new generation when it starts loading another document and when its renderer
// ends or is replaced: an answer meant for an earlier generation is dropped. Whatever is shown for
// the page closes when it moves on, and also when it is dismissed.
class PageLife final : public QObject {
    Q_OBJECT

public:
    explicit PageLife(QWebEnginePage *page);

    quint64 generation() const { return m_generation; }
    // A new renderer takes the page's place; the engine tells nothing of it.
    void rendererReplaced();
    // The page is asked to close, is released, or is about to load another address over an open
    // dialog. It may stay all the same (its user chose to stay), so it keeps its generation and the
    // answers it still waits for reach it.
    void dismiss();

Q_SIGNALS:
    // Whatever is shown for the page closes.
    void gone();

private:
    void moveOn();

    quint64 m_generation = 0;
};

} // namespace platform
