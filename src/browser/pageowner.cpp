/*
 * Creates a hidden view and a keeper for its page, then hands every load to the keeper.
 */
#include "browser/pageowner.h"

#include "browser/pagekeeper.h"
#include "browser/webview.h"

PageOwner::PageOwner(ClientProfile &profile, const QString &pageName, QObject *parent)
    : QObject(parent)
    , m_pageName(pageName)
    , m_view(new WebView(profile))
    , m_keeper(new PageKeeper(m_view->webPage(), pageName))
{
    m_view->setAccessibleName(pageName);
    m_view->hide();
}

PageOwner::~PageOwner()
{
    // Null when a window that took the view has already destroyed it; deleting null does nothing.
    delete m_view.data();
}

WebPage *PageOwner::page() const
{
    return m_view->webPage();
}

void PageOwner::load(const QString &address)
{
    m_keeper->load(address);
}

WebView *PageOwner::view() const
{
    return m_view;
}
