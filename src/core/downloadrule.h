#pragma once

#include <QString>

#include <chrono>
#include <optional>

// Whether a download a page asks for may start, must be asked of the player
// first, or is refused. Pages are untrusted: the engine says which origin
// started the request, and only a request of the page's own document, just
// after the player's own click or key in that page's window, counts as the
// player's, and one click or key lets one download start. A frame of another
// origin never borrows the player's input.
namespace DownloadRule {

// The player's click or key counts for this long, as a browser's activation.
constexpr std::chrono::milliseconds PlayerStartWindow{5000};
// Questions open at once; a page asking for more is refused without one.
constexpr int MaxOpenQuestions = 5;

struct Request
{
    // The window's page is known and alive; a request whose page or frame
    // has gone is dropped.
    bool pageAlive = false;
    // A pop-up downloads as a browser tab does, in its own rows under its
    // host strip: its first download starts by itself.
    bool fromPopup = false;
    // No download of the pop-up has started yet.
    bool firstInPopup = false;
    // The player allowed this very request before it was made again.
    bool allowedByPlayer = false;
    // Sent with a body: it cannot be made again without it.
    bool sentAsPost = false;
    // The origin the engine names as the request's initiator ("" unknown),
    // and the origin of the page's own document.
    QString initiator;
    QString document;
    // Since the player's last click or key in the page's window, if any.
    std::optional<std::chrono::milliseconds> sinceInput;
    int openQuestions = 0;
};

enum class Verdict {
    Start,
    Ask,
    // A question would re-send the request without its body.
    RefusePost,
    // Too many questions are open.
    RefuseFlood,
    Drop,
};

Verdict decide(const Request &request, std::chrono::milliseconds window = PlayerStartWindow);

// "scheme://host[:port]" of an address, "" for one with no web origin.
QString originOf(const QString &address);

} // namespace DownloadRule
