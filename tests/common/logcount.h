#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstring>

// Counts, while it lives, the messages of one logging category whose text
// holds `text`: what the client tells its log is what the test sees. The
// messages are still handled as before. One at a time.
class LogCount
{
public:
    LogCount(const char *category, const QString &text)
        : m_category(category)
        , m_text(text)
    {
        Q_ASSERT(!s_active);
        s_active = this;
        s_previous = qInstallMessageHandler(&LogCount::handle);
    }

    ~LogCount()
    {
        qInstallMessageHandler(s_previous);
        s_active = nullptr;
    }

    LogCount(const LogCount &) = delete;
    LogCount &operator=(const LogCount &) = delete;

    int count() const { return m_count.load(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (LogCount *active = s_active; active && context.category
            && std::strcmp(context.category, active->m_category) == 0 && message.contains(active->m_text))
            ++active->m_count;
        if (s_previous)
            s_previous(type, context, message);
    }

    const char *m_category;
    QString m_text;
    std::atomic<int> m_count{0};
    static inline std::atomic<LogCount *> s_active{nullptr};
    static inline QtMessageHandler s_previous = nullptr;
};
