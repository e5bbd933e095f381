#pragma once

#include "browser/loading_state.h"

#include <QWidget>

namespace platform {
class BrowserViewHandle;
class IndeterminateProgressBar;
} // namespace platform

// Follows the handle's loading states from its creation on: the loading bar while the latest
// state is loading, an empty box otherwise (also before any state arrived). The bar keeps its
// place over the page's top edge either way, so that starting and stopping repaint nothing else.
class LoadingStateListener final : public QWidget {
    Q_OBJECT

public:
    explicit LoadingStateListener(platform::BrowserViewHandle &handle, QWidget *parent = nullptr);

    bool showsLoadingBar() const;

private:
    void onLoadingStateChanged(platform::LoadingState state);

    platform::IndeterminateProgressBar *m_loadingBar;
};
