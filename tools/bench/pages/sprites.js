'use strict';
// Shared by the bench's engine pages: what a game's scene draws (sprites that
// bounce, turn and grow and shrink, a tiled background that scrolls, a line of
// text that changes every frame), and window.demoGame, which the bench's game
// script reads (frames drawn, and the time the engine spent drawing them).
window.benchSprites = (() => {
    const count = 1500;
    const size = 32;
    const tileSize = 64;

    // A shaded ball, made here so that the page needs no picture file.
    function picture() {
        const canvas = document.createElement('canvas');
        canvas.width = canvas.height = size;
        const g = canvas.getContext('2d');
        const shade = g.createRadialGradient(size * 0.35, size * 0.35, 2, size / 2, size / 2, size / 2);
        shade.addColorStop(0, '#fff6c8');
        shade.addColorStop(0.5, '#f0a830');
        shade.addColorStop(1, 'rgba(160, 60, 20, 0)');
        g.fillStyle = shade;
        g.beginPath();
        g.arc(size / 2, size / 2, size / 2, 0, Math.PI * 2);
        g.fill();
        return canvas;
    }

    // A tile of grass and stones for the background, also made here.
    function tile() {
        const canvas = document.createElement('canvas');
        canvas.width = canvas.height = tileSize;
        const g = canvas.getContext('2d');
        g.fillStyle = '#2e5a32';
        g.fillRect(0, 0, tileSize, tileSize);
        g.fillStyle = '#3c7042';
        g.fillRect(0, 0, tileSize / 2, tileSize / 2);
        g.fillRect(tileSize / 2, tileSize / 2, tileSize / 2, tileSize / 2);
        g.fillStyle = '#8d8a7a';
        for (const [x, y, r] of [[12, 40, 5], [44, 14, 4], [50, 50, 3]]) {
            g.beginPath();
            g.arc(x, y, r, 0, Math.PI * 2);
            g.fill();
        }
        return canvas;
    }

    // The same start on every run and in every program: a seeded generator.
    function bodies(width, height) {
        let seed = 20261219;
        const random = () => {
            seed = (seed * 1103515245 + 12345) % 2147483648;
            return seed / 2147483648;
        };
        return Array.from({ length: count }, () => ({
            x: random() * width,
            y: random() * height,
            vx: (random() - 0.5) * 400,
            vy: (random() - 0.5) * 400,
            angle: random() * Math.PI * 2,
            spin: (random() - 0.5) * 6,      // radians a second, either way
            phase: random() * Math.PI * 2,   // where its growing and shrinking starts
            scale: 1,
        }));
    }

    // Moves every body by its speed over dt seconds, bouncing off the edges,
    // turns it by its spin and sets its scale (between 0.6 and 1.4) for the
    // time t in seconds.
    function step(list, dt, width, height, t) {
        for (const body of list) {
            body.angle = (body.angle + body.spin * dt) % (Math.PI * 2);
            body.scale = 1 + 0.4 * Math.sin(body.phase + t * 2);
            body.x += body.vx * dt;
            body.y += body.vy * dt;
            if (body.x < 0 || body.x > width) {
                body.vx = -body.vx;
                body.x = Math.min(Math.max(body.x, 0), width);
            }
            if (body.y < 0 || body.y > height) {
                body.vy = -body.vy;
                body.y = Math.min(Math.max(body.y, 0), height);
            }
        }
    }

    // Where the background's tiles are at time t: they scroll as a level does.
    function scroll(t) {
        return { x: (t * 40) % tileSize, y: (t * 15) % tileSize };
    }

    // The line of text the scene shows: different in every frame, as a score,
    // a timer or a frame counter is.
    function hud(frame, t) {
        return `score ${(frame * 37) % 100000}  time ${t.toFixed(2)} s  frame ${frame}`;
    }

    // Counts frames and the drawing time between begin() and end(); renderer
    // names what the engine drew with ('canvas', 'webgl', or why it failed).
    function measure() {
        let frames = 0, drawMs = 0, began = null, renderer = 'starting';
        window.demoGame = Object.freeze({
            get frames() { return frames; },
            get drawMs() { return drawMs; },
            get renderer() { return renderer; },
        });
        window.addEventListener('error', event => {
            if (renderer === 'starting')
                renderer = `failed: ${event.message}`;
        });
        return {
            begin() { began = performance.now(); },
            end() {
                if (began === null)
                    return;
                drawMs += performance.now() - began;
                frames += 1;
                began = null;
            },
            set renderer(name) { renderer = name; },
        };
    }

    return { count, picture, tile, bodies, step, scroll, hud, measure };
})();
