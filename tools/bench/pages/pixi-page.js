'use strict';
// A game's scene in PixiJS 8 (sprites.js says what it draws), with the
// renderer the page asks for (window.benchRenderer: 'canvas' or 'webgl',
// alone, so a page that asks for WebGL where there is none fails instead of
// falling back).
(async () => {
    const { picture, tile, bodies, step, scroll, hud, measure } = window.benchSprites;
    const meter = measure();
    try {
        const app = new PIXI.Application();
        await app.init({
            preference: [window.benchRenderer],
            width: innerWidth,
            height: innerHeight,
            background: '#1d2b3a',
        });
        document.body.appendChild(app.canvas);
        meter.renderer = app.renderer.type === PIXI.RendererType.WEBGL ? 'webgl' : 'canvas';
        const { width, height } = app.screen;
        const background = new PIXI.TilingSprite({ texture: PIXI.Texture.from(tile()), width, height });
        app.stage.addChild(background);
        const texture = PIXI.Texture.from(picture());
        const list = bodies(width, height);
        const sprites = list.map(body => {
            const sprite = new PIXI.Sprite(texture);
            sprite.anchor.set(0.5);
            sprite.position.set(body.x, body.y);
            app.stage.addChild(sprite);
            return sprite;
        });
        const text = new PIXI.Text({ text: '', style: { fontFamily: 'sans-serif', fontSize: 24, fill: '#ffffff' } });
        text.position.set(16, 12);
        app.stage.addChild(text);
        let t = 0, frame = 0;
        app.ticker.add(ticker => {
            const dt = Math.min(ticker.deltaMS, 100) / 1000;
            t += dt;
            step(list, dt, width, height, t);
            for (let i = 0; i < list.length; ++i) {
                const body = list[i], sprite = sprites[i];
                sprite.position.set(body.x, body.y);
                sprite.rotation = body.angle;
                sprite.scale.set(body.scale);
            }
            const at = scroll(t);
            background.tilePosition.set(at.x, at.y);
            text.text = hud(++frame, t);
        });
        // The application draws at LOW priority: just before it and just after.
        app.ticker.add(() => meter.begin(), null, PIXI.UPDATE_PRIORITY.LOW + 1);
        app.ticker.add(() => meter.end(), null, PIXI.UPDATE_PRIORITY.LOW - 1);
    } catch (error) {
        meter.renderer = `failed: ${error.message}`;
    }
})();
