#pragma once

#include <QList>
#include <QUrl>

// The windows a page may open without the player's gesture: only those the
// client's own scripts open, each once. The page's engine setting that lets
// a script open windows is shared by every frame of the page, an ad's
// included, so a window asked for while it is on is checked here: it opens
// only when its address is one granted, and it uses up that grant.
// A grant is for the document shown when it was made; a script that the
// engine runs only after another document has loaded opens nothing.
class WindowGrants
{
public:
    enum class Verdict {
        Gesture, // the player's own click or key opens it, as in a browser
        Granted, // one of the client's scripts asked for this address
        Refused,
    };

    // Grants one window for `address`; the id ends it.
    int grant(const QUrl &address);
    // The script of `id` has run, whether or not its window came.
    void release(int id);
    // Another document loads (or the renderer went): every grant ends.
    void endAll();
    // While any grant is open the page's setting must let scripts open windows.
    bool anyOpen() const { return !m_open.isEmpty(); }

    // Decides a request for a new window, using up the grant it takes.
    Verdict take(const QUrl &requested, bool userInitiated);

private:
    struct Grant
    {
        int id;
        QUrl address;
    };
    QList<Grant> m_open;
    int m_lastId = 0;
};
