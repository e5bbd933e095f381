#pragma once

#include "browser/loading_state.h"

#include <QWidget>

namespace platform {
class BrowserViewHandle;
class IndeterminateProgressBar;
} // namespace platform

// Follows the handle's loading states from its creation on: the loading bar while the latest
// state is loading, an empty box otherwise (also before any state arrived).
class LoadingStateListener final : public QWidget {
    Q_OBJECT

public:
    explicit LoadingStateListener(platform::BrowserViewHandle &handle, QWidget *parent = nullptr);

    bool showsLoadingBar() const;
    QSize sizeHint() const override;

private:
    void onLoadingStateChanged(platform::LoadingState state);

    platform::IndeterminateProgressBar *m_loadingBar;
};
