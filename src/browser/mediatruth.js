// Run in the page's own world before any of its scripts, wrapped in a
// function whose parameter REFUSED_MEDIA is [[container, codec], ...], codec
// '' for the container named alone. A type the engine claims but cannot play is answered '' by
// canPlayType and false by MediaSource.isTypeSupported, so that a game's
// sound loader takes its next format instead of staying silent.
(function () {
    'use strict';
    const refused = REFUSED_MEDIA;
    if (!refused.length)
        return;

    function isRefused(type) {
        const parts = String(type).toLowerCase().split(';');
        const container = parts[0].trim();
        let codecs = [];
        for (const part of parts.slice(1)) {
            const named = part.trim().match(/^codecs\s*=\s*"?([^"]*)"?$/);
            if (named)
                codecs = named[1].split(',').map(codec => codec.trim()).filter(codec => codec);
        }
        return refused.some(([where, codec]) =>
            where === container && (codec === '' ? codecs.length === 0 : codecs.includes(codec)));
    }

    // The same property as the engine's, only with the truth in it.
    function replace(holder, name, make) {
        const original = Object.getOwnPropertyDescriptor(holder, name);
        if (!original || typeof original.value !== 'function')
            return;
        const answer = make(original.value);
        Object.defineProperty(holder, name, Object.assign({}, original, { value: answer }));
    }

    replace(HTMLMediaElement.prototype, 'canPlayType', original => ({
        canPlayType(type) { return isRefused(type) ? '' : original.call(this, type); }
    }).canPlayType);
    if (window.MediaSource) {
        replace(MediaSource, 'isTypeSupported', original => ({
            isTypeSupported(type) { return !isRefused(type) && original.call(MediaSource, type); }
        }).isTypeSupported);
    }
})();
