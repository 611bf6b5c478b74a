'use strict';
// 1500 sprites bouncing in PixiJS 8, with the renderer the page asks for
// (window.benchRenderer: 'canvas' or 'webgl', alone, so a page that asks for
// WebGL where there is none fails instead of falling back).
(async () => {
    const { picture, bodies, step, measure } = window.benchSprites;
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
        const texture = PIXI.Texture.from(picture());
        const list = bodies(app.screen.width, app.screen.height);
        const sprites = list.map(body => {
            const sprite = new PIXI.Sprite(texture);
            sprite.anchor.set(0.5);
            sprite.position.set(body.x, body.y);
            app.stage.addChild(sprite);
            return sprite;
        });
        app.ticker.add(ticker => {
            step(list, Math.min(ticker.deltaMS, 100) / 1000, app.screen.width, app.screen.height);
            for (let i = 0; i < list.length; ++i)
                sprites[i].position.set(list[i].x, list[i].y);
        });
        // The application draws at LOW priority: just before it and just after.
        app.ticker.add(() => meter.begin(), null, PIXI.UPDATE_PRIORITY.LOW + 1);
        app.ticker.add(() => meter.end(), null, PIXI.UPDATE_PRIORITY.LOW - 1);
    } catch (error) {
        meter.renderer = `failed: ${error.message}`;
    }
})();
