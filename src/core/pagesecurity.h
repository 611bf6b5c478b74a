#pragma once

#include <QString>
#include <QUrl>

// What the address strip of a pop-up tells the player about the connection.
enum class PageSecurity {
    None,      // no web page (yet)
    Secure,    // https with a certificate the engine accepted
    Local,     // http on this computer: nothing travels over a network
    NotSecure, // http to another computer, or https whose certificate was refused
};

// The port a web address connects to where it names none: its scheme's own.
int defaultPort(const QUrl &url);

// An address of the web (http or https): what pages and windows of the client
// may show; anything else is refused.
bool isWebAddress(const QUrl &url);

// A web address's host as the client shows it: in its ASCII form (so no
// look-alike letters), an IPv6 address in brackets, with the port where it
// is not the scheme's own (two sites on one host differ by their port).
QString shownHost(const QUrl &url);
// Scheme and shown host: an address's origin as the client names it.
QString shownOrigin(const QUrl &url);

PageSecurity pageSecurity(const QUrl &url, bool certificateRefused = false);

// The strip's text: the host, after a mark for secure and not secure pages.
QString hostStripText(const QUrl &url, bool certificateRefused = false);
