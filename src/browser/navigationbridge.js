// Runs in the client's isolated world of every frame. Reports navigations to
// addresses the engine itself does not load (such as an operator's
// "client://…" hand-off address): the engine refuses them before the client
// would hear of them, and then without the address as the page wrote it.
// Web addresses that hold one of WEB_MARKS (set by the client ahead of this
// script) are reported too: the engine does not say which document started
// a navigation, this script does.
// Where GUARDED_HOSTS is set, the top frame's document asks the client before
// it leaves those hosts for another web address, and goes once the client has
// heard it: the engine does not say that the document itself, and not a frame
// or window of another site, started a navigation.
(function () {
    'use strict';

    var ENGINE_SCHEMES = /^(https?|about|data|blob|file|javascript|wss?|ftp|view-source):/i;
    var ANY_SCHEME = /^[a-z][a-z0-9+.\-]*:/i;
    var WEB = /^https?:/i;
    var marks = typeof WEB_MARKS !== 'undefined' ? WEB_MARKS : [];
    var guardedHosts = typeof GUARDED_HOSTS !== 'undefined' ? GUARDED_HOSTS : null;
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

    // "host" or "host:port", as the channel names them; no port: any port.
    function onGuardedHost(address) {
        var url;
        try {
            url = new URL(address);
        } catch (e) {
            return false;
        }
        var port = url.port || (url.protocol === 'https:' ? '443' : '80');
        return guardedHosts.some(function (entry) {
            var parts = /^(.*?)(?::(\d+))?$/.exec(String(entry).toLowerCase());
            return parts[1] === url.hostname && (!parts[2] || parts[2] === port);
        });
    }

    var report;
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
        window.quelvardChannelObjects = new Promise(function (resolve) {
            new QWebChannel(qt.webChannelTransport, function (channel) {
                bridge = channel.objects.navigationBridge;
                pending.forEach(function (r) { bridge.report(r[0], r[1], r[2]); });
                pending = [];
                resolve(channel.objects);
            });
        });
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

    // The form a submission came from: a script's form.submit() fires no
    // submit event, so the page's forms are searched as well.
    var lastSubmitted = null;
    window.addEventListener('submit', function (event) { lastSubmitted = event.target; }, true);
    function postingForm(address) {
        function posts(form) {
            return form && form.method === 'post' && form.action === address;
        }
        if (posts(lastSubmitted))
            return lastSubmitted;
        var found = Array.prototype.filter.call(document.forms, posts);
        return found.length === 1 ? found[0] : null;
    }

    // The navigation the client has let this document make, made again.
    var leaving = null;
    function askToLeave(event, address) {
        var form = event.formData ? postingForm(address) : null;
        var replace = event.navigationType === 'replace';
        event.preventDefault();
        window.quelvardChannelObjects.then(function (objects) {
            objects.navigationBridge.askToLeave(address, window.location.origin, function (allowed) {
                if (!allowed || (event.formData && !form))
                    return;
                leaving = address;
                // This world's own functions: the page may have replaced its own.
                if (form)
                    HTMLFormElement.prototype.submit.call(form);
                else if (replace)
                    window.location.replace(address);
                else
                    window.location.assign(address);
            });
        });
    }

    function guarded(event, address) {
        return isTop && guardedHosts && event.cancelable && !event.hashChange && !event.downloadRequest
            && WEB.test(address) && !markedWebAddress(address) && !onGuardedHost(address);
    }

    if (window.navigation) {
        window.navigation.addEventListener('navigate', function (event) {
            var address = event.destination.url;
            if (guarded(event, address)) {
                if (leaving === address) {
                    leaving = null;
                    return;
                }
                askToLeave(event, address);
                return;
            }
            if (!reportable(address))
                return;
            // The client takes the top frame's request for the game. A frame
            // of the lobby's own origin that goes to a marked web address
            // would load the game a second time beside the game window: the
            // client takes that navigation instead.
            if (event.cancelable && markedWebAddress(address) && (isTop || sameOriginAsTop()))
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
