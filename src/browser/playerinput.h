#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <chrono>

class QWidget;

// Where and when the player last clicked or pressed a key: a page may start
// some things (a download) only just after the player did something in its
// window, since the engine does not say which frame started them.
class PlayerInput : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application.
    explicit PlayerInput(QObject *parent = nullptr);
    ~PlayerInput() override;

    // The player's last click or key was in `window`, at most `within` ago.
    bool isRecentIn(const QWidget *window, std::chrono::milliseconds within) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QElapsedTimer m_since;
};
