'use strict';
// 1500 sprites bouncing in Phaser 3, with the renderer the page asks for
// (window.benchRenderer: 'canvas' or 'webgl'; never Phaser.AUTO, so a page
// that asks for WebGL where there is none fails instead of falling back).
(() => {
    const { picture, bodies, step, measure } = window.benchSprites;
    const meter = measure();
    const width = innerWidth, height = innerHeight;
    let list = [], images = [];
    try {
        const game = new Phaser.Game({
            type: window.benchRenderer === 'webgl' ? Phaser.WEBGL : Phaser.CANVAS,
            width, height,
            backgroundColor: '#1d2b3a',
            banner: false,
            scene: {
                create() {
                    this.textures.addCanvas('ball', picture());
                    list = bodies(width, height);
                    images = list.map(body => this.add.image(body.x, body.y, 'ball'));
                },
                update(_time, delta) {
                    step(list, Math.min(delta, 100) / 1000, width, height);
                    for (let i = 0; i < list.length; ++i)
                        images[i].setPosition(list[i].x, list[i].y);
                },
            },
        });
        game.events.on('prerender', () => meter.begin());
        game.events.on('postrender', () => meter.end());
        game.events.once('ready', () => {
            meter.renderer = game.config.renderType === Phaser.WEBGL ? 'webgl' : 'canvas';
        });
    } catch (error) {
        meter.renderer = `failed: ${error.message}`;
    }
})();
