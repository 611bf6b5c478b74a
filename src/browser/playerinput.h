#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Where and when the player last clicked or pressed a key, for rules that let
// a page do some things (a download) only just after the player's own input.
class PlayerInput : public QObject
{
    Q_OBJECT

public:
    // A monotonic clock; tests hold it still or move it on.
    using Clock = std::function<std::chrono::milliseconds()>;

    // Watches every window of the application.
    explicit PlayerInput(QObject *parent = nullptr);
    ~PlayerInput() override;

    void setClock(Clock clock);
    // How long ago the player's last click or key was, if it was in `window`.
    std::optional<std::chrono::milliseconds> sinceLastIn(const QWidget *window) const;

    // The input has let something start: it lets nothing else, as one click
    // in a browser starts one download.
    void consume() { m_at.reset(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Clock m_clock;
    QPointer<QWidget> m_window;
    std::optional<std::chrono::milliseconds> m_at;
};
