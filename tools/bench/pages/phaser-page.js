'use strict';
// A game's scene in Phaser 3 (sprites.js says what it draws), with the
// renderer the page asks for (window.benchRenderer: 'canvas' or 'webgl';
// never Phaser.AUTO, so a page that asks for WebGL where there is none fails
// instead of falling back).
(() => {
    const { picture, tile, bodies, step, scroll, hud, measure } = window.benchSprites;
    const meter = measure();
    const width = innerWidth, height = innerHeight;
    let list = [], images = [], background = null, text = null, t = 0, frame = 0;
    try {
        const game = new Phaser.Game({
            type: window.benchRenderer === 'webgl' ? Phaser.WEBGL : Phaser.CANVAS,
            width, height,
            backgroundColor: '#1d2b3a',
            banner: false,
            scene: {
                create() {
                    this.textures.addCanvas('ball', picture());
                    this.textures.addCanvas('tile', tile());
                    background = this.add.tileSprite(0, 0, width, height, 'tile').setOrigin(0, 0);
                    list = bodies(width, height);
                    images = list.map(body => this.add.image(body.x, body.y, 'ball'));
                    text = this.add.text(16, 12, '', { fontFamily: 'sans-serif', fontSize: '24px', color: '#ffffff' });
                },
                update(_time, delta) {
                    const dt = Math.min(delta, 100) / 1000;
                    t += dt;
                    step(list, dt, width, height, t);
                    for (let i = 0; i < list.length; ++i) {
                        const body = list[i];
                        images[i].setPosition(body.x, body.y).setRotation(body.angle).setScale(body.scale);
                    }
                    const at = scroll(t);
                    background.setTilePosition(at.x, at.y);
                    text.setText(hud(++frame, t));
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
