#pragma once

#include "browser/pagequestion.h"

#include <QObject>

#include <memory>

class QLockFile;
class QWebEngineProfile;

// The client's browser session: one persistent profile (cookies and a disk HTTP
// cache survive restarts). It must be made before any page and outlive them all.
//
// Two clients running at once never share a profile: each takes the first free
// profile slot, guarded by a lock file, so two accounts can play side by side.
// Its end waits until the engine has written and closed the cookie database
// (the login) and only then frees the slot.
class ClientProfile : public QObject
{
    Q_OBJECT

public:
    explicit ClientProfile(QObject *parent = nullptr);
    ~ClientProfile() override;

    QWebEngineProfile *profile() const { return m_profile; }
    int slot() const { return m_slot; }

    // Gives every canvas of every page a compositing layer of its own. For
    // pages painted in software: there the engine draws a canvas into the
    // page's tiles, and an animating one has all that lies over it (a title,
    // a menu) rasterized again every frame.
    void layerCanvases();

    // Who shows the dialogs of this profile's pages; without one they are
    // declined unseen.
    void setQuestionAsker(PageQuestionAsker ask) { m_questionAsker = std::move(ask); }
    const PageQuestionAsker &questionAsker() const { return m_questionAsker; }

private:
    std::unique_ptr<QLockFile> m_lock;
    int m_slot = 0;
    QWebEngineProfile *m_profile = nullptr;
    PageQuestionAsker m_questionAsker;
};
