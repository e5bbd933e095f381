#pragma once

#include "browser/permission.h"

#include <QWidget>

namespace platform {

class BrowserViewHandle;

// Shows the handle's page, filling the space it is given. Hands the permission callback to the
// handle when it is first shown.
class BrowserView : public QWidget {
    Q_OBJECT

public:
    BrowserView(BrowserViewHandle &handle, PermissionCallback onPermissionRequested,
                QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    // The engine's buffers follow the view's size, which the find and download bars change, as the
    // user's resizing does: what the old size cost is free once the new one is drawn.
    void resizeEvent(QResizeEvent *event) override;

private:
    BrowserViewHandle &m_handle;
    PermissionCallback m_onPermissionRequested;
    bool m_callbackInstalled = false;
};

} // namespace platform
