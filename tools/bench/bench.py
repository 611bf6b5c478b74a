#!/usr/bin/env python3
"""Times the client against Chromium's app window on the demo operator's
self-entering lobby, in one X session, and prints (and optionally writes) the
comparison. Started by scripts/bench inside tests/e2e/xsession --tray."""

import argparse
import datetime
import html
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

CLOCK_TICKS = os.sysconf('SC_CLK_TCK')
SETTLE_S = 5.0      # memory is read this long after the game page loaded
CPU_SPAN_S = 10.0   # CPU time is summed over this span, the game visible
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

# name, unit, how a run's value is shown, target text, test on the paired ratio
METRICS = [
    ('startup', 'start-up', 'ms', '{:.0f}', 'ratio ≤ 0.7', lambda r: r <= 0.7),
    ('handoff', 'hand-off', 'ms', '{:.0f}', 'ratio ≤ 1.2', lambda r: r <= 1.2),
    ('memory', 'memory (PSS)', 'MiB', '{:.0f}', 'ratio ≤ 0.75', lambda r: r <= 0.75),
    ('cpu', f'CPU over {CPU_SPAN_S:.0f} s', 's', '{:.2f}', 'ratio ≤ 1.0', lambda r: r <= 1.0),
    ('hidden', 'hidden ticks in 5 s', 'ticks', '{:.0f}', '≥ 90 % of visible', None),
]


def log(message):
    print(message, flush=True)


class RunError(Exception):
    pass


# --- processes ---------------------------------------------------------------

def read_processes():
    """pid -> (ppid, session, cumulative CPU ticks incl. reaped children, start)."""
    table = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rfind(')') + 2:].split()
        if fields[0] == 'Z':
            continue  # holds nothing, and goes once its parent waits
        table[int(entry)] = (int(fields[1]), int(fields[3]),
                             sum(int(x) for x in fields[11:15]), int(fields[19]))
    return table


def process_tree(root, table=None):
    """The root's session and every descendant: helpers that start a session
    of their own are still children, and orphans keep the session."""
    table = table or read_processes()
    members = {pid for pid, info in table.items() if info[1] == root or pid == root}
    grew = True
    while grew:
        grew = False
        for pid, info in table.items():
            if pid not in members and info[0] in members:
                members.add(pid)
                grew = True
    return {pid: table[pid] for pid in members}


def pss_mib(pids):
    total_kib = 0
    for pid in pids:
        try:
            with open(f'/proc/{pid}/smaps_rollup') as f:
                for line in f:
                    if line.startswith('Pss:'):
                        total_kib += int(line.split()[1])
                        break
        except OSError:
            pass  # gone meanwhile
    return total_kib / 1024


def cpu_snapshot(root):
    return {(pid, info[3]): info[2] for pid, info in process_tree(root).items()}


def cpu_seconds(before, after):
    # A process that started in between counts whole; one that ended is in
    # its parent's reaped-children time when the parent waited for it.
    return sum(ticks - before.get(key, 0) for key, ticks in after.items()) / CLOCK_TICKS


def busy_ticks():
    with open('/proc/stat') as f:
        cpu = [int(x) for x in f.readline().split()[1:]]
    user, nice, system, _idle, _iowait, irq, softirq, steal = cpu[:8]
    return user + nice + system + irq + softirq + steal


def stop_tree(proc):
    """Ends the process and everything it started, gently first."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in process_tree(proc.pid):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.time() + 5
        while time.time() < deadline:
            proc.poll()  # reaps the root
            if not process_tree(proc.pid):
                return
            time.sleep(0.1)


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

def xdotool(*args, check=True):
    result = subprocess.run(['xdotool', *args], capture_output=True, text=True, timeout=15)
    if check and result.returncode != 0:
        raise RunError(f"xdotool {' '.join(args)}: {result.stderr.strip() or 'failed'}")
    return result.stdout.split()


def work_area():
    out = subprocess.run(['xprop', '-root', '_NET_WORKAREA'], capture_output=True, text=True).stdout
    numbers = [int(n) for n in re.findall(r'\d+', out.split('=')[-1])][:4]
    if len(numbers) == 4:
        return numbers
    out = subprocess.run(['xdpyinfo'], capture_output=True, text=True).stdout
    w, h = re.search(r'dimensions:\s+(\d+)x(\d+)', out).groups()
    return [0, 0, int(w), int(h)]


def hide_game(kind, proc):
    """Client: F9 hides the game window to the tray. Browser: minimize."""
    if kind == 'client':
        windows = xdotool('search', '--onlyvisible', '--name', GAME_TITLE, check=False)
        if not windows:
            raise RunError('no visible game window to hide')
        xdotool('windowactivate', '--sync', windows[0])
        xdotool('key', '--clearmodifiers', 'F9')
    else:
        windows = xdotool('search', '--onlyvisible', '--pid', str(proc.pid), check=False)
        if not windows:
            raise RunError("no visible browser window to minimize")
        for window in windows:
            xdotool('windowminimize', '--sync', window, check=False)


# --- one run -------------------------------------------------------------------------

class Bench:
    def __init__(self, args):
        self.args = args
        self.operator = Operator(f'http://127.0.0.1:{args.port}')
        self.logs = args.logs
        os.makedirs(self.logs, exist_ok=True)
        x, y, w, h = work_area()
        # The browser's window gets the size and place of the client's game
        # window: four fifths of the work area, centred.
        self.window = (w * 4 // 5, h * 4 // 5, x + (w - w * 4 // 5) // 2, y + (h - h * 4 // 5) // 2)

    def match_viewport(self, client, browser):
        """Sizes the browser's window so that both games draw the same area:
        their window frames differ."""
        (cw, ch), (bw, bh) = (tuple(map(int, r['viewport'].split('×'))) for r in (client, browser))
        w, h, x, y = self.window
        self.window = (w + cw - bw, h + ch - bh, x, y)
        if (cw, ch) != (bw, bh):
            log(f'    browser window now {self.window[0]}×{self.window[1]}, for a {cw}×{ch} game like the client\'s')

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
        w, h, x, y = self.window
        command = [self.args.browser, f'--app={self.operator.origin}/wd/?enter=direct',
                   f'--user-data-dir={os.path.join(scratch, "profile")}',
                   f'--window-size={w},{h}', f'--window-position={x},{y}', *BROWSER_SWITCHES]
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
        result['memory'] = pss_mib(tree)
        result['processes'] = len(tree)

        before = cpu_snapshot(proc.pid)
        time.sleep(CPU_SPAN_S)
        result['cpu'] = cpu_seconds(before, cpu_snapshot(proc.pid))

        hide_game(kind, proc)
        hidden = wait_for_report(self.operator, 'game-hidden', proc, HIDDEN_TIMEOUT_S, kind)
        result['hidden'] = hidden['hiddenTicks']
        result['visible'] = hidden['visibleTicks']
        result['fps'] = (hidden.get('visibleFrames') or 0) / 5
        result['webgl'] = bool(hidden.get('webgl'))
        if result['visible'] is None:
            raise RunError('the game was not visible for 5 s before it was hidden')
        return result

    def run_retrying(self, kind, label):
        for attempt in (1, 2):
            try:
                return self.run(kind, label)
            except RunError as error:
                log(f'    {kind} {label} failed: {error}' + ('; once more' if attempt == 1 else ''))
        raise RunError(f'{kind} {label} failed twice')


def describe(kind, result):
    return (f"start-up {result['startup']:.0f} ms, hand-off {result['handoff']:.0f} ms, "
            f"memory {result['memory']:.0f} MiB in {result['processes']} processes, "
            f"CPU {result['cpu']:.2f} s at {result['fps']:.0f} frames/s, ticks {result['visible']} visible / {result['hidden']} hidden")


# --- statistics and the report --------------------------------------------------------

def summary(values):
    return statistics.median(values), min(values), max(values)


def summarize(runs):
    clients = [pair[0] for pair in runs]
    browsers = [pair[1] for pair in runs]
    rows = []
    for key, name, unit, fmt, target, meets in METRICS:
        c = [r[key] for r in clients]
        b = [r[key] for r in browsers]
        ratios = [x / y if y else float('inf') for x, y in zip(c, b)]
        row = {'key': key, 'name': name, 'unit': unit, 'fmt': fmt, 'target': target,
               'client': summary(c), 'browser': summary(b), 'ratio': summary(ratios)}
        if meets:
            row['met'] = meets(row['ratio'][0])
        else:
            shares = [r['hidden'] / r['visible'] if r['visible'] else 0.0 for r in clients]
            row['share'] = summary(shares)
            row['met'] = row['share'][0] >= 0.9
        rows.append(row)
    return rows


def cell(fmt, triple):
    median, low, high = triple
    return f'{fmt.format(median)} ({fmt.format(low)}–{fmt.format(high)})'


def table(rows):
    lines = ['| metric | client: median (min–max) | browser: median (min–max) '
             '| client / browser: median (min–max) | target | met |',
             '|---|---|---|---|---|---|']
    for row in rows:
        target = row['target']
        if 'share' in row:
            target += f" (client: {row['share'][0] * 100:.0f} %)"
        lines.append(f"| {row['name']} [{row['unit']}] | {cell(row['fmt'], row['client'])} "
                     f"| {cell(row['fmt'], row['browser'])} | {cell('{:.2f}', row['ratio'])} "
                     f"| {target} | {'yes' if row['met'] else 'no'} |")
    return '\n'.join(lines)


def runs_table(runs):
    lines = ['| run | program | start-up [ms] | hand-off [ms] | memory [MiB] | processes '
             '| CPU [s] | frames/s | ticks visible / hidden | game viewport | WebGL |',
             '|---|---|---|---|---|---|---|---|---|---|---|']
    for index, pair in enumerate(runs, 1):
        for kind, r in zip(('client', 'browser'), pair):
            lines.append(f"| {index} | {kind} | {r['startup']:.0f} | {r['handoff']:.0f} "
                         f"| {r['memory']:.0f} | {r['processes']} | {r['cpu']:.2f} | {r['fps']:.0f} "
                         f"| {r['visible']} / {r['hidden']} | {r['viewport']} "
                         f"| {'yes' if r['webgl'] else 'no'} |")
    return '\n'.join(lines)


def chart(runs, rows):
    """One strip per metric: every run's value, client and browser, and the medians."""
    panel_w, panel_h, top, bottom = 190, 230, 46, 40
    width = panel_w * len(rows) + 20
    colours = {'client': '#2f6fb2', 'browser': '#d08e22'}
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{panel_h + 30}" '
             f'font-family="sans-serif" font-size="11">',
             f'<rect width="{width}" height="{panel_h + 30}" fill="#ffffff"/>']
    for index, row in enumerate(rows):
        left = 10 + index * panel_w
        values = {kind: [pair[k][row['key']] for pair in runs]
                  for k, kind in enumerate(('client', 'browser'))}
        high = max(max(v) for v in values.values()) or 1
        scale = (panel_h - top - bottom) / (high * 1.1)
        base = panel_h - bottom
        parts.append(f'<text x="{left + panel_w / 2}" y="16" text-anchor="middle" '
                     f'font-weight="bold">{html.escape(row["name"])}</text>')
        parts.append(f'<text x="{left + panel_w / 2}" y="31" text-anchor="middle" fill="#555">'
                     f'{html.escape(row["unit"])}, ratio {row["ratio"][0]:.2f}</text>')
        parts.append(f'<line x1="{left + 30}" y1="{base}" x2="{left + panel_w - 10}" y2="{base}" '
                     f'stroke="#999"/>')
        parts.append(f'<line x1="{left + 30}" y1="{top}" x2="{left + 30}" y2="{base}" stroke="#999"/>')
        for fraction in (0.0, 0.5, 1.0):
            y = base - fraction * high * scale
            parts.append(f'<text x="{left + 27}" y="{y + 4:.1f}" text-anchor="end" fill="#555">'
                         f'{row["fmt"].format(fraction * high)}</text>')
        for k, kind in enumerate(('client', 'browser')):
            centre = left + 30 + (panel_w - 40) * (0.3 + 0.4 * k)
            n = len(values[kind])
            for i, value in enumerate(values[kind]):
                x = centre + (i - (n - 1) / 2) * 7
                parts.append(f'<circle cx="{x:.1f}" cy="{base - value * scale:.1f}" r="3" '
                             f'fill="{colours[kind]}" fill-opacity="0.8"/>')
            median = base - statistics.median(values[kind]) * scale
            parts.append(f'<line x1="{centre - 22:.1f}" y1="{median:.1f}" x2="{centre + 22:.1f}" '
                         f'y2="{median:.1f}" stroke="{colours[kind]}" stroke-width="2"/>')
            parts.append(f'<text x="{centre:.1f}" y="{base + 15}" text-anchor="middle" '
                         f'fill="{colours[kind]}">{kind}</text>')
    parts.append(f'<text x="10" y="{panel_h + 20}" fill="#555">Dots: the runs; bars: medians. '
                 f'Blue: the client; orange: Chromium --app.</text>')
    parts.append('</svg>')
    return '\n'.join(parts) + '\n'


def machine():
    model = ''
    with open('/proc/cpuinfo') as f:
        for line in f:
            if line.startswith('model name'):
                model = line.split(':', 1)[1].strip()
                break
    with open('/proc/meminfo') as f:
        mem_kib = int(f.readline().split()[1])
    try:
        with open('/etc/debian_version') as f:
            debian = 'Debian ' + f.read().strip()
    except OSError:
        debian = platform.platform()
    return f'{model}, {os.cpu_count()} cores, {mem_kib / 1024 / 1024:.0f} GiB, {debian}, Linux {platform.release()}'


def package_version(name):
    result = subprocess.run(['dpkg-query', '-W', '-f=${Version}', name], capture_output=True, text=True)
    return result.stdout.strip() or 'unknown'


def engine(user_agent):
    found = re.findall(r'(QtWebEngine/\S+|Chrome/\S+)', user_agent)
    return ' '.join(found) or user_agent


def report_block(args, runs, rows, context):
    met = [row['name'] for row in rows if row['met']]
    missed = [row['name'] for row in rows if not row['met']]
    lines = [
        f"Run of {context['date']}: `scripts/bench {context['command']}`, "
        f"{len(runs)} measured runs of each program after one warm-up each, alternately.",
        '',
        f"- Machine: {machine()}.",
        f"- Load: 1-minute load average {context['load_before']:.2f} before the warm-up, "
        f"{context['load_after']:.2f} at the end (the measured programs included); other "
        f"processes used {context['others']:.2f} cores on average during the run.",
        f"- Client: Release build, Qt {package_version('libqt6core6')}, "
        f"Qt WebEngine {package_version('libqt6webenginecore6')} "
        f"({engine(context['client_ua'])}).",
        f"- Browser: Debian's chromium {package_version('chromium')} "
        f"({engine(context['browser_ua'])}): a newer Chromium than the client's engine.",
        f"- Game viewport (page size): client {runs[0][0]['viewport']}, "
        f"browser {runs[0][1]['viewport']}.",
        '',
        table(rows),
        '',
        f"Targets met: {', '.join(met) or 'none'}. Not met: {', '.join(missed) or 'none'}.",
        '',
        f'![The runs of each metric]({os.path.basename(args.chart)})',
        '',
        'Every run:',
        '',
        runs_table(runs),
    ]
    return '\n'.join(lines)


BEGIN = '<!-- scripts/bench writes from here -->'
END = '<!-- scripts/bench writes up to here -->'


def write_report(path, block):
    text = ''
    if os.path.exists(path):
        with open(path) as f:
            text = f.read()
    generated = f'{BEGIN}\n{block}\n{END}'
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + generated + text[text.index(END) + len(END):]
    else:
        text = f'# Performance\n\n{generated}\n' + text
    with open(path, 'w') as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--client', required=True, help='the client built for the operator port')
    parser.add_argument('--browser', default='chromium')
    parser.add_argument('--operator', required=True, help='the demo operator executable')
    parser.add_argument('--port', type=int, required=True)
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--logs', required=True, help='folder for the programs\' output')
    parser.add_argument('--client-args', default='', help='extra engine switches for the client')
    parser.add_argument('--report', help='write the run into this Markdown file')
    parser.add_argument('--chart', help='SVG chart of the runs (default: beside the report)')
    parser.add_argument('--json', help='write every run\'s figures here')
    parser.add_argument('--command', default='', help='how the bench was started, for the report')
    args = parser.parse_args()
    if args.report and not args.chart:
        args.chart = os.path.join(os.path.dirname(args.report), 'performance-runs.svg')

    os.makedirs(args.logs, exist_ok=True)
    operator_log = open(os.path.join(args.logs, 'operator.log'), 'w')
    operator = subprocess.Popen([args.operator, '--port', str(args.port), '--auto-enter', '--quiet'],
                                stdout=operator_log, stderr=subprocess.STDOUT)
    try:
        deadline = time.time() + 10
        while True:
            try:
                Operator(f'http://127.0.0.1:{args.port}').clear()
                break
            except OSError:
                if operator.poll() is not None or time.time() > deadline:
                    operator_log.flush()
                    with open(operator_log.name) as f:
                        sys.exit(f'bench: the demo operator did not start on port {args.port}: '
                                 f'{f.read().strip()}')
                time.sleep(0.1)

        bench = Bench(args)
        load_before = os.getloadavg()[0]
        log(f'bench: load average {load_before:.2f}; demo operator on port {args.port}; '
            f'browser window {bench.window[0]}×{bench.window[1]}')
        if load_before > 1.0:
            log('bench: the machine is busy: figures taken now are not comparable')
        ours = os.getppid()  # the X session, and so the harness and all it starts
        busy_start, ours_start, wall_start = busy_ticks(), sum(
            info[2] for info in process_tree(ours).values()), time.time()

        total = 2 * (args.runs + 1)
        step = 0
        runs = []
        for index in range(args.runs + 1):
            label = 'warm-up' if index == 0 else f'run {index}'
            pair = []
            for kind in ('client', 'browser'):
                step += 1
                log(f'[{step}/{total}] {kind}, {label} …')
                result = bench.run_retrying(kind, label)
                log(f'    {describe(kind, result)}')
                pair.append(result)
            if index > 0:
                runs.append(pair)
            else:
                bench.match_viewport(*pair)

        wall = time.time() - wall_start
        ours_ticks = sum(info[2] for info in process_tree(ours).values()) - ours_start
        others = max(0.0, (busy_ticks() - busy_start - ours_ticks) / CLOCK_TICKS / wall)
        context = {
            'date': datetime.datetime.now().strftime('%Y-%m-%d %H:%M'),
            'command': args.command,
            'load_before': load_before,
            'load_after': os.getloadavg()[0],
            'others': others,
            'client_ua': runs[0][0]['userAgent'],
            'browser_ua': runs[0][1]['userAgent'],
        }
        rows = summarize(runs)
        log('')
        log(table(rows))
        log('')
        log(f"load average {context['load_before']:.2f} before, {context['load_after']:.2f} after; "
            f"other processes {others:.2f} cores")
        if args.json:
            with open(args.json, 'w') as f:
                json.dump({'context': context, 'runs': runs}, f, indent=1)
        if args.report:
            with open(args.chart, 'w') as f:
                f.write(chart(runs, rows))
            write_report(args.report, report_block(args, runs, rows, context))
            log(f'bench: wrote {args.report} and {args.chart}')
    except RunError as error:
        sys.exit(f'bench: {error}')
    finally:
        operator.terminate()
        operator.wait(timeout=10)


if __name__ == '__main__':
    main()
