'use strict';
// Added to the game in the self-entering mode: the game reports its own
// navigation timing, and how often a 50 ms timer ran in the 5 s before and
// the 5 s after the page was first hidden, and how many frames the game drew
// in the 5 s before (with the time it spent drawing them, and what it drew
// with, where the game tells: the bench's engine pages do).
(() => {
    const span = 5000;
    const ticks = []; // [page time, frames drawn so far, drawing ms so far]
    let visibleSince = document.visibilityState === 'visible' ? performance.now() : null;
    let hiddenAt = null;
    let reported = false;
    const report = data => navigator.sendBeacon('/_demo/beacon', JSON.stringify(data));
    const ticksIn = (from, to) => ticks.filter(([t]) => t >= from && t < to).length;
    const countBy = (time, index) => {
        const before = ticks.filter(([t]) => t < time);
        return before.length ? before[before.length - 1][index] : 0;
    };
    const frames = () => (window.demoGame ? window.demoGame.frames : 0);
    const drawMs = () => (window.demoGame && typeof window.demoGame.drawMs === 'number' ? window.demoGame.drawMs : null);

    setInterval(() => {
        const now = performance.now();
        ticks.push([now, frames(), drawMs()]);
        while (ticks[0][0] < now - 3 * span)
            ticks.shift();
        if (hiddenAt === null || reported || now - hiddenAt < span)
            return;
        reported = true;
        const visibleLongEnough = visibleSince !== null && visibleSince <= hiddenAt - span;
        report({
            page: 'game-hidden',
            hiddenAt: performance.timeOrigin + hiddenAt,
            // Only a full 5 s of visible time before hiding counts.
            visibleTicks: visibleLongEnough ? ticksIn(hiddenAt - span, hiddenAt) : null,
            visibleFrames: visibleLongEnough ? countBy(hiddenAt, 1) - countBy(hiddenAt - span, 1) : null,
            visibleDrawMs: visibleLongEnough && drawMs() !== null
                ? countBy(hiddenAt, 2) - countBy(hiddenAt - span, 2) : null,
            renderer: window.demoGame && window.demoGame.renderer ? String(window.demoGame.renderer) : null,
            hiddenTicks: ticksIn(hiddenAt, hiddenAt + span),
            // Asked only now, so that the question costs the timed parts nothing.
            webgl: !!document.createElement('canvas').getContext('webgl'),
        });
    }, 50);

    document.addEventListener('visibilitychange', () => {
        if (reported)
            return;
        // A page that comes back before its 5 s are up starts over.
        if (document.visibilityState === 'visible') {
            visibleSince = performance.now();
            hiddenAt = null;
        } else {
            hiddenAt = performance.now();
        }
    });

    window.addEventListener('load', () => {
        setTimeout(() => {
            report({
                page: 'game',
                timeOrigin: performance.timeOrigin,
                navigation: performance.getEntriesByType('navigation')[0].toJSON(),
                width: innerWidth,
                height: innerHeight,
                visibility: document.visibilityState,
            });
        }, 0);
    });
})();
