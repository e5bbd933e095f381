#pragma once

#include <QPoint>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Evaluates a script in the page and waits for its value.
inline QVariant evaluate(QWebEnginePage *page, const QString &script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script did not finish: %s", qPrintable(script));
    return result;
}

// The centre of the element with this id, in the view's coordinates.
inline QPoint centreOf(QWebEnginePage *page, const QString &id) {
    const QVariantList box =
        evaluate(page,
                 QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                                " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                     .arg(id))
            .toList();
    return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint();
}
