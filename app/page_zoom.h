#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace platform {
class BrowserViewHandle;
class BriefNotice;
class Settings;
} // namespace platform

// The page's zoom, one level per host, kept in the settings across runs. The keys and Ctrl+wheel
// step through fixed levels, and each step shows the new level for a moment.
class PageZoom final : public QObject {
    Q_OBJECT

public:
    PageZoom(platform::BrowserViewHandle &handle, std::shared_ptr<platform::Settings> settings,
             platform::BriefNotice *notice, QObject *parent = nullptr);

    // The levels, smallest first; 1 is the page's own size.
    static const QList<double> &levels();
    // How a level is shown: "110 %".
    static QString percentText(double factor);

    void zoomIn() { step(1); }
    void zoomOut() { step(-1); }
    void reset();
    // Moves that many levels up (positive) or down from the present zoom.
    void step(int steps);

private:
    QString host() const;
    // The host's saved level, or 1; a saved value that is no level within range counts as none.
    double savedFactor() const;
    void applySaved();
    void change(double factor);

    platform::BrowserViewHandle &m_handle;
    std::shared_ptr<platform::Settings> m_settings;
    QPointer<platform::BriefNotice> m_notice;
};
