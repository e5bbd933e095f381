/*
 * Keeps the page's zoom in step with the level saved for its host. Loads lead to applySaved(),
 * which reads the settings and corrects the handle's factor without a notice. The user's steps and
 * resets go through change(), which sets the factor, saves it and shows it. The present zoom is
 * read from the handle each time, so no copy here can go stale.
 */
#include "page_zoom.h"

#include "browser/browser_view_handle.h"
#include "settings/settings.h"
#include "toolkit/brief_notice.h"

#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Factors closer than this are the same level: saved values went through text.
constexpr double sameLevel = 0.001;

// The key holds the host alone, so pages on different ports or schemes of one host share a level,
// while subdomains have their own.
QString settingsKey(const QString &host) {
    return u"zoom/"_s + host;
}

} // namespace

PageZoom::PageZoom(platform::BrowserViewHandle &handle, std::shared_ptr<platform::Settings> settings,
                   platform::BriefNotice *notice, QObject *parent)
    : QObject(parent)
    , m_handle(handle)
    , m_settings(std::move(settings))
    , m_notice(notice) {
    // The engine forgets the zoom when it loads another page.
    connect(&m_handle, &platform::BrowserViewHandle::urlChanged, this, &PageZoom::applySaved);
    // Completed navigations are checked too. applySaved() leaves a factor that already fits
    // untouched, so both signals may come for one load.
    connect(&m_handle, &platform::BrowserViewHandle::loadingStateChanged, this,
            [this](platform::LoadingState state) {
                if (state == platform::LoadingState::NavigationCompleted)
                    applySaved();
            });
    connect(&m_handle, &platform::BrowserViewHandle::zoomRequested, this, &PageZoom::step);
}

const QList<double> &PageZoom::levels() {
    static const QList<double> levels{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                      1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
    return levels;
}

QString PageZoom::percentText(double factor) {
    return tr("%1 %").arg(qRound(factor * 100));
}

QString PageZoom::host() const {
    return m_handle.url().host();
}

double PageZoom::savedFactor() const {
    const QString host = this->host();
    if (host.isEmpty())
        return 1.0;
    const std::optional<double> saved = m_settings->number(settingsKey(host));
    // The margin lets a saved 0.25 or 5 pass even if it came back slightly off. A value between
    // two levels, such as 1.2, is used as it is.
    if (!saved || *saved < levels().constFirst() - sameLevel || *saved > levels().constLast() + sameLevel)
        return 1.0;
    return *saved;
}

void PageZoom::applySaved() {
    const double factor = savedFactor();
    if (qAbs(m_handle.zoomFactor() - factor) > sameLevel)
        m_handle.setZoomFactor(factor);
}

void PageZoom::reset() {
    change(1.0);
}

void PageZoom::step(int steps) {
    const QList<double> &all = levels();
    const double now = m_handle.zoomFactor();
    // From between two levels the first step goes to the nearer of them in that direction.
    qsizetype index = steps > 0 ? std::upper_bound(all.begin(), all.end(), now + sameLevel) - all.begin() - 1
                                : std::lower_bound(all.begin(), all.end(), now - sameLevel) - all.begin();
    // Going up from 1.2, the index is that of 1.1, and one step leads to 1.25; going down, it is
    // that of 1.25, and one step leads to 1.1. Beyond either end the outermost level is kept.
    index = qBound<qsizetype>(0, index + steps, all.size() - 1);
    change(all.at(index));
}

void PageZoom::change(double factor) {
    m_handle.setZoomFactor(factor);
    // A page without a host still gets the new factor, but there is no key to save it under.
    const QString host = this->host();
    if (!host.isEmpty()) {
        // The page's own size is the default: nothing to keep.
        if (qAbs(factor - 1.0) < sameLevel)
            m_settings->remove(settingsKey(host));
        else
            m_settings->setValue(settingsKey(host), factor);
    }
    if (m_notice)
        m_notice->showText(percentText(factor));
}
