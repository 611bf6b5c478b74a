"""Running the programs: the demo operator, the client and the browser, and
the scenario that measures each from start to its hidden game."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request
from typing import NamedTuple, Optional

from sampling import (CPU_SPAN_S, SETTLE_S, cpu_seconds, cpu_snapshot, memory_mib, other_engine_processes,
                      process_tree, stop_tree, thread_seconds)

LOAD_TIMEOUT_S = 90.0
HIDDEN_TIMEOUT_S = 20.0
GAME_TITLE = r'^Quelvard-V2\.0$'

# The switches that keep the browser off the closed network; the sandbox
# cannot run as root.
BROWSER_SWITCHES = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--password-store=basic',
]


def log(message):
    print(message, flush=True)


class RunError(Exception):
    pass


# --- the demo operator ---------------------------------------------------------

class Operator:
    def __init__(self, origin):
        self.origin = origin

    def _request(self, method, path):
        request = urllib.request.Request(self.origin + path, method=method)
        with urllib.request.urlopen(request, timeout=5) as answer:
            return answer.read()

    def beacons(self):
        return [entry['body'] for entry in json.loads(self._request('GET', '/_demo/beacons'))]

    def clear(self):
        self._request('DELETE', '/_demo/beacons')


def start_operator(executable, port, logs, game_folder=None):
    """The demo operator in its self-entering mode, its output in the logs:
    the process and its log file. With a game folder, that is the game."""
    log_file = open(os.path.join(logs, 'operator.log'), 'w')
    command = [executable, '--port', str(port), '--auto-enter', '--quiet']
    if game_folder:
        command += ['--game', game_folder]
    proc = subprocess.Popen(command, stdout=log_file, stderr=subprocess.STDOUT)
    return proc, log_file


# --- the game pages --------------------------------------------------------------

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))

class Page(NamedTuple):
    title: str
    engine: Optional[str]    # the engine's file in node_modules
    script: Optional[str]    # the page's own script in pages/
    renderer: Optional[str]  # the renderer the page asks its engine for


# The games the bench can serve: the demo operator's own, or a page of
# tools/bench/pages on a real engine from tools/bench/node_modules (the
# versions pinned in package-lock.json).
PAGES = {
    'demo': Page('the demo operator\'s game', None, None, None),
    'phaser-canvas': Page('Phaser 3, Canvas renderer', 'phaser/dist/phaser.min.js', 'phaser-page.js', 'canvas'),
    'phaser-webgl': Page('Phaser 3, WebGL renderer', 'phaser/dist/phaser.min.js', 'phaser-page.js', 'webgl'),
    'pixi-canvas': Page('PixiJS 8, Canvas renderer', 'pixi.js/dist/pixi.min.js', 'pixi-page.js', 'canvas'),
    'pixi-webgl': Page('PixiJS 8, WebGL renderer', 'pixi.js/dist/pixi.min.js', 'pixi-page.js', 'webgl'),
}

PAGE_HTML = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>bench: {title}</title>
<style>html, body {{ margin: 0; height: 100%; overflow: hidden; background: #1d2b3a; }} canvas {{ display: block; }}</style>
</head>
<body>
<script>window.benchRenderer = '{renderer}';</script>
<script src="engine.js"></script>
<script src="sprites.js"></script>
<script src="{script}"></script>
</body>
</html>
"""


def engine_version(engine):
    """The installed version of the engine file's package."""
    package = engine.split('/dist/')[0]
    with open(os.path.join(BENCH_DIR, 'node_modules', package, 'package.json')) as f:
        return f"{package} {json.load(f)['version']}"


def prepare_page(name, logs):
    """The folder the operator serves as the game for a page (None for the
    demo game): its index.html, its scripts and the engine."""
    page = PAGES[name]
    if not page.engine:
        return None
    engine_path = os.path.join(BENCH_DIR, 'node_modules', page.engine)
    if not os.path.exists(engine_path):
        raise RunError(f'{engine_path} is missing: scripts/bench installs it (npm ci in tools/bench)')
    folder = os.path.join(logs, f'page-{name}')
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, 'index.html'), 'w') as f:
        f.write(PAGE_HTML.format(title=page.title, renderer=page.renderer, script=page.script))
    shutil.copy(engine_path, os.path.join(folder, 'engine.js'))
    for own in ('sprites.js', page.script):
        shutil.copy(os.path.join(BENCH_DIR, 'pages', own), os.path.join(folder, own))
    return folder


def wait_for_operator(proc, log_file, port):
    """Returns once the operator answers; its output goes into the error when
    it ends or does not answer within 10 s."""
    deadline = time.time() + 10
    while True:
        try:
            Operator(f'http://127.0.0.1:{port}').clear()
            return
        except OSError:
            if proc.poll() is not None or time.time() > deadline:
                log_file.flush()
                with open(log_file.name) as f:
                    raise RunError(f'the demo operator did not start on port {port}: '
                                   f'{f.read().strip()}') from None
            time.sleep(0.1)


def wait_for_report(operator, page, proc, limit_s, what):
    deadline = time.time() + limit_s
    while time.time() < deadline:
        for body in operator.beacons():
            if body.get('page') == page:
                return body
        if proc.poll() is not None:
            raise RunError(f'{what} ended (status {proc.returncode}) before the {page} report')
        time.sleep(0.05)
    raise RunError(f'no {page} report from {what} within {limit_s:.0f} s')


def loaded_at(report):
    """Wall-clock time of the page's load event end, on the page's own clock."""
    end = report['navigation']['loadEventEnd']
    if not end:
        raise RunError(f"{report['page']} reported no load end")
    return report['timeOrigin'] + end


# --- windows ---------------------------------------------------------------------

class Rect(NamedTuple):
    x: int
    y: int
    width: int
    height: int


class Size(NamedTuple):
    width: int
    height: int


def viewport_size(result):
    """A run's game page size, from its 'W×H'."""
    return Size(*map(int, result['viewport'].split('×')))


def xdotool(*args, check=True):
    result = subprocess.run(['xdotool', *args], capture_output=True, text=True, timeout=15)
    if check and result.returncode != 0:
        raise RunError(f"xdotool {' '.join(args)}: {result.stderr.strip() or 'failed'}")
    return result.stdout.split()


def work_area():
    out = subprocess.run(['xprop', '-root', '_NET_WORKAREA'], capture_output=True, text=True).stdout
    numbers = [int(n) for n in re.findall(r'\d+', out.split('=')[-1])][:4]
    if len(numbers) == 4:
        return Rect(*numbers)
    out = subprocess.run(['xdpyinfo'], capture_output=True, text=True).stdout
    w, h = re.search(r'dimensions:\s+(\d+)x(\d+)', out).groups()
    return Rect(0, 0, int(w), int(h))


class Run(NamedTuple):
    """One measured run: each program's figures, in the order the run takes
    them. The engine's floor is a bare QWebEngineView (tools/bench/engineview.cpp)."""
    client: dict
    browser: dict
    floor: dict


KINDS = Run._fields


def hide_game(kind, proc):
    """Client: F9 hides the game window to the tray. Browser, floor: minimize."""
    if kind == 'client':
        windows = xdotool('search', '--onlyvisible', '--name', GAME_TITLE, check=False)
        if not windows:
            raise RunError('no visible game window to hide')
        xdotool('windowactivate', '--sync', windows[0])
        xdotool('key', '--clearmodifiers', 'F9')
    else:
        windows = xdotool('search', '--onlyvisible', '--pid', str(proc.pid), check=False)
        if not windows:
            raise RunError(f"no visible {kind} window to minimize")
        for window in windows:
            xdotool('windowminimize', '--sync', window, check=False)


# --- one run -------------------------------------------------------------------------

class Bench:
    def __init__(self, args):
        self.args = args
        self.operator = Operator(f'http://127.0.0.1:{args.port}')
        self.logs = args.logs
        os.makedirs(self.logs, exist_ok=True)
        area = work_area()
        # The browser's window gets the size and place of the client's game
        # window: four fifths of the work area, centred.
        w, h = area.width * 4 // 5, area.height * 4 // 5
        self.window = Rect(x=area.x + (area.width - w) // 2, y=area.y + (area.height - h) // 2, width=w, height=h)
        self.game_size = None  # the client's game page (a Size), once its warm-up measured it
        self.client_software = False  # whether the client painted in software (no WebGL)

    def match_viewport(self, client, browser):
        """Sizes the browser's window so that both games draw the same area:
        their window frames differ."""
        ours, theirs = viewport_size(client), viewport_size(browser)
        self.window = self.window._replace(width=self.window.width + ours.width - theirs.width,
                                           height=self.window.height + ours.height - theirs.height)
        if ours != theirs:
            log(f'    browser window now {self.window.width}×{self.window.height}, '
                f'for a {ours.width}×{ours.height} game like the client\'s')

    def command(self, kind, scratch):
        if kind == 'client':
            command = [self.args.client]
            if self.args.client_args:
                command += ['--webEngineArgs', *self.args.client_args.split()]
            env = dict(os.environ)
            for name in ('DATA', 'CACHE', 'CONFIG', 'RUNTIME'):
                path = os.path.join(scratch, name.lower())
                os.makedirs(path, mode=0o700)
                env[f'XDG_{name}_HOME' if name != 'RUNTIME' else 'XDG_RUNTIME_DIR'] = path
            return command, env
        if kind == 'floor':
            if not self.game_size:
                raise RunError('the client\'s game size is not known yet')
            env = dict(os.environ)
            if self.client_software:
                # Painted as the client paints on this machine, so that the
                # floor is the engine's cost and not GL emulated on the CPU.
                env.setdefault('QT_QUICK_BACKEND', 'software')
            if self.args.client_args:
                # The engine run as the client runs it.
                env['QTWEBENGINE_CHROMIUM_FLAGS'] = ' '.join(
                    filter(None, [env.get('QTWEBENGINE_CHROMIUM_FLAGS', ''), self.args.client_args]))
            return ([self.args.floor, f'{self.operator.origin}/wd/?enter=direct',
                     f'{self.game_size.width}x{self.game_size.height}'], env)
        switches = BROWSER_SWITCHES
        if self.args.browser_gpu:
            # As a browser on a machine with graphics hardware: OpenGL (here
            # Mesa's, which Chromium otherwise refuses) for all it draws.
            switches = [s for s in switches if s != '--disable-gpu'] + ['--ignore-gpu-blocklist']
        command = [self.args.browser, f'--app={self.operator.origin}/wd/?enter=direct',
                   f'--user-data-dir={os.path.join(scratch, "profile")}',
                   f'--window-size={self.window.width},{self.window.height}',
                   f'--window-position={self.window.x},{self.window.y}', *switches]
        if os.geteuid() == 0:
            command.append('--no-sandbox')
        return command, dict(os.environ)

    def run(self, kind, label):
        self.operator.clear()
        scratch = tempfile.mkdtemp(prefix=f'quelvard-bench-{kind}-')
        command, env = self.command(kind, scratch)
        log_path = os.path.join(self.logs, f'{label.replace(" ", "-")}-{kind}.log')
        with open(log_path, 'w') as log_file:
            started = time.time() * 1000
            proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log_file,
                                    stderr=subprocess.STDOUT, start_new_session=True)
            try:
                return self.measure(kind, proc, started)
            except RunError as error:
                raise RunError(f'{error} (log: {log_path})') from None
            finally:
                stop_tree(proc)
                shutil.rmtree(scratch, ignore_errors=True)

    def measure(self, kind, proc, started):
        lobby = wait_for_report(self.operator, 'lobby', proc, LOAD_TIMEOUT_S, kind)
        game = wait_for_report(self.operator, 'game', proc, LOAD_TIMEOUT_S, kind)
        game_loaded = loaded_at(game)
        result = {
            'startup': loaded_at(lobby) - started,
            'handoff': game_loaded - lobby['requested'],
            'userAgent': lobby.get('userAgent', ''),
            'viewport': f"{game.get('width')}×{game.get('height')}",
            'reports': {'lobby': lobby, 'game': game},
        }

        time.sleep(max(0.0, game_loaded / 1000 + SETTLE_S - time.time()))
        tree = process_tree(proc.pid)
        memory = memory_mib(tree)
        result['memory'] = memory['pss']
        result['uss'] = memory['uss']
        result['processes'] = len(tree)
        result['otherEngines'] = other_engine_processes(tree)
        result['load'] = os.getloadavg()[0]

        before = cpu_snapshot(proc.pid)
        result['threads'] = thread_seconds(proc.pid, CPU_SPAN_S)
        result['cpu'] = cpu_seconds(before, cpu_snapshot(proc.pid))

        hide_game(kind, proc)
        hidden = wait_for_report(self.operator, 'game-hidden', proc, HIDDEN_TIMEOUT_S, kind)
        result['hidden'] = hidden['hiddenTicks']
        result['visible'] = hidden['visibleTicks']
        if result['visible'] is None:
            raise RunError('the game was not visible for 5 s before it was hidden')
        frames = hidden.get('visibleFrames') or 0
        result['fps'] = frames / 5
        result['webgl'] = bool(hidden.get('webgl'))
        result['renderer'] = hidden.get('renderer')
        # The engine's own drawing per frame, and the program's CPU per frame
        # (its CPU span's, at the frame rate of the 5 s before hiding).
        drawn = hidden.get('visibleDrawMs')
        result['draw'] = drawn / frames if frames and drawn is not None else None
        result['cpuPerFrame'] = result['cpu'] * 1000 / (result['fps'] * CPU_SPAN_S) if frames else None
        return result

    def run_retrying(self, kind, label):
        for attempt in (1, 2):
            try:
                return self.run(kind, label)
            except RunError as error:
                log(f'    {kind} {label} failed: {error}' + ('; once more' if attempt == 1 else ''))
        raise RunError(f'{kind} {label} failed twice')

    def run_all(self, runs):
        """One warm-up, then the measured runs, client, browser and floor in
        turn: the measured Runs. The warm-up fits the browser's window and the
        floor's view to the client's game."""
        total = len(KINDS) * (runs + 1)
        step = 0
        measured = []
        for index in range(runs + 1):
            label = 'warm-up' if index == 0 else f'run {index}'
            results = []
            for kind in KINDS:
                step += 1
                log(f'[{step}/{total}] {kind}, {label} …')
                result = self.run_retrying(kind, label)
                log(f'    {describe(kind, result)}')
                results.append(result)
                if kind == 'client' and not self.game_size:
                    self.game_size = viewport_size(result)
                    self.client_software = not result['webgl']
            run = Run(*results)
            if index > 0:
                measured.append(run)
            else:
                self.match_viewport(run.client, run.browser)
        return measured


def describe(kind, result):
    drawing = f", drawing {result['draw']:.1f} ms/frame" if result.get('draw') is not None else ''
    renderer = f" ({result['renderer']})" if result.get('renderer') else ''
    return (f"start-up {result['startup']:.0f} ms, hand-off {result['handoff']:.0f} ms, "
            f"memory {result['memory']:.0f} MiB PSS, {result['uss']:.0f} MiB USS in {result['processes']} processes "
            f"({others_text(result.get('otherEngines'))}), load average {result['load']:.1f}, "
            f"CPU {result['cpu']:.2f} s at {result['fps']:.1f} frames/s{drawing}{renderer}, "
            f"ticks {result['visible']} visible / {result['hidden']} hidden")


def others_text(counts):
    """'other engine processes: Qt WebEngine 12, chromium 0'"""
    if counts is None:
        return 'other engine processes not counted'
    return 'other engine processes: ' + ', '.join(
        f'{kind} {counts.get(kind, 0)}' for kind in ('Qt WebEngine', 'chromium'))
