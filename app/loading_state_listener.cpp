/*
 * Turns the handle's loading states into a running or stopped progress bar. The constructor
 * subscribes to the handle, and each state sets the bar anew, so the bar itself is the only record
 * of the latest one.
 */
#include "loading_state_listener.h"

#include "browser/browser_view_handle.h"
#include "toolkit/indeterminate_progress_bar.h"

#include <QVBoxLayout>

LoadingStateListener::LoadingStateListener(platform::BrowserViewHandle &handle, QWidget *parent)
    : QWidget(parent)
    , m_loadingBar(new platform::IndeterminateProgressBar(this)) {
    // The bar lies over the page's top edge; clicks there still reach the page.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_loadingBar->setAccessibleName(tr("Loading"));
    m_loadingBar->setRunning(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loadingBar);
    connect(&handle, &platform::BrowserViewHandle::loadingStateChanged, this,
            &LoadingStateListener::onLoadingStateChanged);
}

bool LoadingStateListener::showsLoadingBar() const {
    return m_loadingBar->isRunning();
}

void LoadingStateListener::onLoadingStateChanged(platform::LoadingState state) {
    // Every state other than Loading stops the bar, so a state added to the enum would stop it
    // too.
    m_loadingBar->setRunning(state == platform::LoadingState::Loading);
}
