#pragma once

#include "browser/cacheclearer.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CacheCleanDialog;
}

class QTimer;

// Clears the browser's HTTP cache and the game's Cache Storage (the "Flash"
// option) once the player has typed YES. Created once and kept: text, boxes
// and result lines stay from one opening to the next. A run works in the
// background; each chosen clear adds a line saying whether it worked, the
// browser's first.
class CacheCleanDialog : public QDialog
{
    Q_OBJECT

public:
    CacheCleanDialog(std::unique_ptr<CacheClearer> clearer, QWidget *parent = nullptr);
    ~CacheCleanDialog() override;

    // Replaces what the runs clear with.
    void setClearer(std::unique_ptr<CacheClearer> clearer);
    // How long a run waits for a clear before it counts as failed.
    void setClearTimeout(int milliseconds);

signals:
    // A run has written its last line.
    void runFinished();

private:
    enum class Outcome { NotChosen, Pending, Cleared, Failed };
    struct Run
    {
        bool active = false;
        int id = 0;
        Outcome browser = Outcome::NotChosen;
        Outcome flash = Outcome::NotChosen;
        bool browserReported = false;
        bool flashReported = false;
    };

    void updateCleanButton();
    void startRun();
    // Starts one clear for the current run; its answer settles `which`.
    void startClear(void (CacheClearer::*clear)(CacheClearer::Done), Outcome Run::*which);
    void settle(int runId, Outcome Run::*which, bool cleared);
    void report();
    void appendLine(const char16_t *line);

    std::unique_ptr<Ui::CacheCleanDialog> m_ui;
    std::unique_ptr<CacheClearer> m_clearer;
    QTimer *m_deadline;
    Run m_run;
};
