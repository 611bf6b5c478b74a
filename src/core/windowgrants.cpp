/*
 * Keeps a list of open grants and checks window requests against it. An entry made by grant()
 * leaves through whichever comes first: a matching take(), release() with its id, or endAll().
 */
#include "core/windowgrants.h"

namespace {

// The engine's form of an address: "http://host" arrives as "http://host/".
QUrl comparable(const QUrl &address)
{
    QUrl url = address.adjusted(QUrl::NormalizePathSegments);
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

bool sameAddress(const QUrl &granted, const QUrl &requested)
{
    // Without the validity check, two empty addresses would both become "/" and match.
    return granted.isValid() && comparable(granted) == comparable(requested);
}

} // namespace

int WindowGrants::grant(const QUrl &address)
{
    const int id = ++m_lastId;
    m_open.append({id, address});
    return id;
}

void WindowGrants::release(int id)
{
    // An id whose grant is already used up removes nothing.
    m_open.removeIf([id](const Grant &grant) { return grant.id == id; });
}

void WindowGrants::endAll()
{
    m_open.clear();
}

WindowGrants::Verdict WindowGrants::take(const QUrl &requested, bool userInitiated)
{
    if (userInitiated)
        return Verdict::Gesture;
    for (qsizetype i = 0; i < m_open.size(); ++i) {
        if (sameAddress(m_open[i].address, requested)) {
            // One entry goes per window, so two grants for the same address admit two.
            m_open.removeAt(i);
            return Verdict::Granted;
        }
    }
    return Verdict::Refused;
}
