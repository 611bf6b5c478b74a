#pragma once

#include <QObject>
#include <QVariant>

// Hears, through the client's channel, the results of the client's own
// asynchronous scripts: runJavaScript() returns nothing for a promise.
class ScriptReplies : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Called by the script when its promise settles.
    Q_INVOKABLE void reply(int id, bool fulfilled, const QVariant &value);

signals:
    void replied(int id, bool fulfilled, const QVariant &value);
};
