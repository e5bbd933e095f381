#pragma once

#include "page_recovery.h"
#include "toolkit/page_card_layer.h"

#include <QPointer>

// Shows page recovery's state over the page: "The page stopped working", "The page is not
// responding", "Can't reach HOST" or "The service's certificate is not trusted", and nothing while
// the page is well.
class RecoveryCards final : public platform::PageCardLayer {
    Q_OBJECT

public:
    explicit RecoveryCards(PageRecovery &recovery, QWidget *parent = nullptr);

private:
    void follow();

    QPointer<PageRecovery> m_recovery;
    PageRecovery::State m_shown;
};
