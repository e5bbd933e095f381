#pragma once

#include <QObject>
#include <functional>

class QWebEnginePage;

namespace platform {

// Tells when the page shows a file in the engine's own viewer (a PDF, an image, plain text) rather
// than a web page: there is no link back then, so the window offers Back.
class FileViewerWatch final : public QObject {
    Q_OBJECT

public:
    explicit FileViewerWatch(QWebEnginePage *page);

    bool showsFile() const { return m_showsFile; }

Q_SIGNALS:
    void showsFileChanged(bool showsFile);

private:
    void check();
    void askShowsFile(quint32 world, std::function<void(bool)> answer);
    void set(bool showsFile);

    QWebEnginePage *m_page;
    bool m_showsFile = false;
};

} // namespace platform
