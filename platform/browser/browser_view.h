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

private:
    BrowserViewHandle &m_handle;
    PermissionCallback m_onPermissionRequested;
    bool m_callbackInstalled = false;
};

} // namespace platform
