// Runs in the client's isolated world of every frame. Reports navigations to
// addresses the engine itself does not load (such as an operator's
// "client://…" hand-off address): the engine refuses them before the client
// would hear of them, and then without the address as the page wrote it.
// Frames' navigations to web addresses that hold one of WEB_MARKS (set by
// the client ahead of this script) are reported too: the engine does not say
// which document started a frame's navigation, this script does. The top
// frame's web navigations are left to the engine, which names the document
// that started them where this script could not (another site's frame or
// window may set the top's location).
(function () {
    'use strict';

    var ENGINE_SCHEMES = /^(https?|about|data|blob|file|javascript|wss?|ftp|view-source):/i;
    var ANY_SCHEME = /^[a-z][a-z0-9+.\-]*:/i;
    var WEB = /^https?:/i;
    var marks = typeof WEB_MARKS !== 'undefined' ? WEB_MARKS : [];
    var isTop = window.top === window;

    function outsideEngine(address) {
        return typeof address === 'string' && ANY_SCHEME.test(address) && !ENGINE_SCHEMES.test(address);
    }

    function markedWebAddress(address) {
        return typeof address === 'string' && WEB.test(address)
            && marks.some(function (mark) { return address.indexOf(mark) !== -1; });
    }

    // The top frame's unmarked web navigations reach the client without this script.
    function reportable(address) {
        return outsideEngine(address) || markedWebAddress(address);
    }

    var report;
    var tellWritten = function () {};
    if (isTop) {
        // Only the top frame has the channel's transport; frames relay to it.
        var bridge = null;
        var pending = [];
        report = function (address, isMainFrame, sender) {
            if (bridge)
                bridge.report(address, isMainFrame, sender);
            else
                pending.push([address, isMainFrame, sender]);
        };
        // One channel per document: the client's other scripts in this world
        // reach its objects through this promise.
        tellWritten = function (address) {
            if (bridge)
                bridge.written(address);
        };
        // A window opened by a page starts with a blank document that gets
        // no transport: it has nothing to tell, and its next document has one.
        if (typeof qt !== 'undefined' && qt.webChannelTransport) {
            window.quelvardChannelObjects = new Promise(function (resolve) {
                new QWebChannel(qt.webChannelTransport, function (channel) {
                    bridge = channel.objects.navigationBridge;
                    pending.forEach(function (r) { bridge.report(r[0], r[1], r[2]); });
                    pending = [];
                    resolve(channel.objects);
                });
            });
        }
        window.addEventListener('message', function (event) {
            // Only a frame of this page relays: a pop-up posting to its
            // opener, or this page itself, is no frame of it.
            var source = event.source;
            if (!source || source === window || source.top !== window)
                return;
            var data = event.data;
            if (data && typeof data === 'object' && reportable(data.quelvardNavigation)) {
                // The browser sets the origin: it names the frame that sent it.
                report(data.quelvardNavigation, false, event.origin);
            }
        });
    } else {
        report = function (address) {
            window.top.postMessage({ quelvardNavigation: address }, '*');
        };
    }

    function sameOriginAsTop() {
        try {
            return window.top.location.origin === window.location.origin;
        } catch (e) {
            return false; // another origin: the browser keeps us out
        }
    }

    // Some engines decode escaped letters in a path before any script sees
    // the address (q%76rd reads qvrd); the followed link's attribute keeps
    // them. The client uses what it is told only where it is the very
    // address requested, so a page chooses its spelling, never its target.
    var followedLink = null;
    if (isTop && marks.length) {
        document.addEventListener('click', function (event) {
            var link = event.target && event.target.closest ? event.target.closest('a[href], area[href]') : null;
            followedLink = link ? { resolved: link.href, written: asWritten(link.getAttribute('href')) } : null;
        }, true);
    }

    function asWritten(reference) {
        reference = reference.trim();
        if (ANY_SCHEME.test(reference))
            return reference;
        var base = document.baseURI.split('#')[0];
        var baseUrl = new URL(base);
        if (reference.indexOf('//') === 0)
            return baseUrl.protocol + reference;
        if (reference.charAt(0) === '/')
            return baseUrl.origin + reference;
        if (reference.charAt(0) === '#')
            return base + reference;
        base = base.split('?')[0];
        if (reference.charAt(0) === '?')
            return base + reference;
        return base.slice(0, base.lastIndexOf('/') + 1) + reference;
    }

    function writtenForm(address) {
        var link = followedLink;
        followedLink = null;
        return link && link.resolved === address ? link.written : address;
    }

    if (window.navigation) {
        window.navigation.addEventListener('navigate', function (event) {
            var address = event.destination.url;
            if (isTop && WEB.test(address)) {
                // Left to the engine, but with the address as written: the
                // client reads marks in it, not in the engine's decoded one.
                if (marks.length)
                    tellWritten(writtenForm(address));
                return;
            }
            if (!reportable(address))
                return;
            // A frame of the lobby's own origin that goes to a marked web
            // address would load the game a second time beside the game
            // window: the client takes that navigation instead.
            if (event.cancelable && markedWebAddress(address) && sameOriginAsTop())
                event.preventDefault();
            report(address, isTop, window.location.origin);
        });
    }

    // A frame created with its address fires no navigate event anywhere.
    // The observer may see one element more than once: report each address
    // a frame element takes once.
    var reportedSources = new WeakMap();
    function checkFrame(node) {
        if (node.nodeType !== 1 || (node.tagName !== 'IFRAME' && node.tagName !== 'FRAME'))
            return;
        // As written for addresses the engine refuses, resolved for web ones.
        var address = node.getAttribute('src');
        if (!outsideEngine(address))
            address = node.src;
        if (reportable(address) && reportedSources.get(node) !== address) {
            reportedSources.set(node, address);
            report(address, false, window.location.origin);
        }
    }
    new MutationObserver(function (records) {
        records.forEach(function (record) {
            if (record.type === 'attributes') {
                checkFrame(record.target);
                return;
            }
            record.addedNodes.forEach(function (node) {
                checkFrame(node);
                if (node.querySelectorAll)
                    node.querySelectorAll('iframe, frame').forEach(checkFrame);
            });
        });
    }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ['src'] });
})();
