#pragma once

class QWebEngineDownloadRequest;
class QWebEnginePage;

// The page a download request is for, or null when it has none or it has
// gone: the request is then never asked for it again. Qt 6.4 cannot say so
// safely (its page() crashes on a request whose page had gone), so there
// this reads the engine's private part, on 6.4.2 only; later Qt asks page().
QWebEnginePage *downloadPage(const QWebEngineDownloadRequest *download);
