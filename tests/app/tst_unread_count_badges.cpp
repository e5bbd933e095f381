// The page's unread count on every badge, with a fake handle and fake badges.
#include "fake_browser_view_handle.h"
#include "fake_count_badge.h"
#include "unread_count_badges.h"

#include <QTest>

class TestUnreadCountBadges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyBadgeShowsTheCountAndZeroClearsThem();
    void nothingIsShownAfterItsRemoval();
};

void TestUnreadCountBadges::everyBadgeShowsTheCountAndZeroClearsThem() {
    QStringList log;
    FakeBrowserViewHandle handle(log);
    const auto launcher = std::make_shared<FakeCountBadge>();
    const auto tray = std::make_shared<FakeCountBadge>();
    QObject owner;
    new UnreadCountBadges(handle, {launcher, tray}, &owner);
    // Nothing is shown before the page reports a count.
    QCOMPARE(launcher->shown, QList<int>{});

    Q_EMIT handle.unreadCountChanged(3);
    Q_EMIT handle.unreadCountChanged(150);
    Q_EMIT handle.unreadCountChanged(0);
    QCOMPARE(launcher->shown, (QList<int>{3, 150, 0}));
    QCOMPARE(tray->shown, (QList<int>{3, 150, 0}));
}

void TestUnreadCountBadges::nothingIsShownAfterItsRemoval() {
    QStringList log;
    FakeBrowserViewHandle handle(log);
    const auto badge = std::make_shared<FakeCountBadge>();
    auto *owner = new QObject;
    new UnreadCountBadges(handle, {badge}, owner);
    Q_EMIT handle.unreadCountChanged(2);
    delete owner;
    Q_EMIT handle.unreadCountChanged(5);
    QCOMPARE(badge->shown, QList<int>{2});
}

QTEST_MAIN(TestUnreadCountBadges)
#include "tst_unread_count_badges.moc"
