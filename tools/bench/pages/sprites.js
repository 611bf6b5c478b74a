'use strict';
// Shared by the bench's engine pages: the sprite's picture, the bouncing, and
// window.demoGame, which the bench's game script reads (frames drawn, and
// the time the engine spent drawing them).
window.benchSprites = (() => {
    const count = 1500;
    const size = 32;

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
        }));
    }

    // Moves every body by its speed over dt seconds, bouncing off the edges.
    function step(list, dt, width, height) {
        for (const body of list) {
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

    return { count, picture, bodies, step, measure };
})();
