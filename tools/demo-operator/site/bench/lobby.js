'use strict';
// Added to the lobby in the self-entering mode: once loaded, the lobby reports
// its own navigation timing and enters server 3 by itself, through the
// client's marked address or, with ?enter=direct (a plain browser), by going
// to the game itself.
(() => {
    const direct = new URLSearchParams(location.search).get('enter') === 'direct';
    window.addEventListener('load', () => {
        // loadEventEnd is filled in only after the load handlers return.
        setTimeout(() => {
            const game = location.origin + '/game/?server=3&name=bench';
            const requested = performance.timeOrigin + performance.now();
            navigator.sendBeacon('/_demo/beacon', JSON.stringify({
                page: 'lobby',
                timeOrigin: performance.timeOrigin,
                navigation: performance.getEntriesByType('navigation')[0].toJSON(),
                requested,
                userAgent: navigator.userAgent,
            }));
            location.href = direct ? game : 'client://loadgame|' + game;
        }, 0);
    });
})();
