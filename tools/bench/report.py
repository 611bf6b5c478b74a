"""The bench's figures: the summary against the targets, the tables, the
chart and the Markdown report."""

import dataclasses
import fcntl
import html
import os
import platform
import re
import statistics
import subprocess
from typing import Callable, NamedTuple, Optional, Union

from running import KINDS
from sampling import CPU_SPAN_S, ThreadGroup

HIDDEN = 'hidden'


class Metric(NamedTuple):
    key: str            # the run's figure
    name: str
    unit: str
    fmt: str            # how one value is shown
    target: Optional[str]
    # A test on the median ratio; HIDDEN: the client's hidden ticks against
    # its visible ones; None: shown without a target.
    meets: Union[Callable[[float], bool], str, None]
    against: str = 'browser'  # whose figure the target's ratio divides by: browser or floor


# A metric some program did not report is left out.
METRICS = [Metric(*metric) for metric in [
    ('startup', 'start-up', 'ms', '{:.0f}', 'ratio ≤ 0.5', lambda r: r <= 0.5),
    ('handoff', 'hand-off', 'ms', '{:.0f}', 'ratio ≤ 0.6', lambda r: r <= 0.6),
    ('memory', 'memory (PSS)', 'MiB', '{:.0f}', 'ratio ≤ 0.5', lambda r: r <= 0.5),
    # Unlike PSS, not lowered by other programs of the same engine.
    ('uss', 'memory (USS)', 'MiB', '{:.0f}', 'client / floor ≤ 1.0', lambda r: r <= 1.0, 'floor'),
    ('cpu', f'CPU over {CPU_SPAN_S:.0f} s', 's', '{:.2f}', 'ratio ≤ 1.0', lambda r: r <= 1.0),
    ('fps', 'frames/s', 'frames/s', '{:.1f}', 'ratio ≥ 1.0', lambda r: r >= 1.0),
    ('draw', 'the page\'s drawing per frame', 'ms', '{:.1f}', None, None),
    ('cpuPerFrame', 'CPU per frame', 'ms', '{:.1f}', None, None),
    ('hidden', 'hidden ticks in 5 s', 'ticks', '{:.0f}', '100 % of visible (within a tick)', HIDDEN),
]]


class Summary(NamedTuple):
    median: float
    low: float
    high: float


@dataclasses.dataclass
class Row:
    """One metric's line of the table: each program's figures, and the client's
    against the others' taken run by run."""
    metric: Metric
    client: Summary
    browser: Summary
    floor: Summary
    ratio: Summary        # client / browser
    floor_ratio: Summary  # client / floor
    share: Optional[Summary] = None  # HIDDEN: the client's hidden ticks / visible ones
    met: Optional[bool] = None       # None: no target


def summary(values):
    return Summary(statistics.median(values), min(values), max(values))


def run_ratios(numerators, denominators):
    """Run by run; against a zero, infinite."""
    return [x / y if y else float('inf') for x, y in zip(numerators, denominators)]


def summarize(runs):
    """The Rows of the metrics every program reported in every run."""
    rows = []
    for metric in METRICS:
        c, b, f = ([getattr(run, kind).get(metric.key) for run in runs] for kind in KINDS)
        if None in c + b + f:
            continue
        if metric.key == 'fps' and not any(c + b + f):
            continue  # nothing drew (the page's renderer failed everywhere): no ratio to take
        row = Row(metric, client=summary(c), browser=summary(b), floor=summary(f),
                  ratio=summary(run_ratios(c, b)), floor_ratio=summary(run_ratios(c, f)))
        if metric.meets == HIDDEN:
            clients = [run.client for run in runs]
            row.share = summary([r['hidden'] / r['visible'] if r['visible'] else 0.0 for r in clients])
            row.met = statistics.median(r['hidden'] - r['visible'] for r in clients) >= -1
        elif metric.meets:
            row.met = metric.meets((row.floor_ratio if metric.against == 'floor' else row.ratio).median)
        rows.append(row)
    return rows


def cell(fmt, figures):
    return f'{fmt.format(figures.median)} ({fmt.format(figures.low)}–{fmt.format(figures.high)})'


def table(rows):
    lines = ['| metric | client: median (min–max) | browser: median (min–max) '
             '| engine floor: median (min–max) | client / browser: median (min–max) '
             '| client / floor: median (min–max) | target | met |',
             '|---|---|---|---|---|---|---|---|']
    for row in rows:
        metric = row.metric
        target = metric.target or '–'
        if row.share is not None:
            target += f" (client: {row.share.median * 100:.0f} %)"
        lines.append(f"| {metric.name} [{metric.unit}] | {cell(metric.fmt, row.client)} "
                     f"| {cell(metric.fmt, row.browser)} | {cell(metric.fmt, row.floor)} "
                     f"| {cell('{:.2f}', row.ratio)} | {cell('{:.2f}', row.floor_ratio)} "
                     f"| {target} | {met_text(row)} |")
    return '\n'.join(lines)


def met_text(row):
    if row.met is None:
        return '–'
    return 'yes' if row.met else 'no'


def optional(value, fmt):
    return fmt.format(value) if value is not None else '–'


def runs_table(runs):
    lines = ['| run | program | start-up [ms] | hand-off [ms] | PSS [MiB] | USS [MiB] | processes '
             '| CPU [s] | frames/s | drawing [ms/frame] | CPU [ms/frame] | ticks visible / hidden '
             '| game viewport | WebGL offered | page drew with | load average |',
             '|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|']
    for index, run in enumerate(runs, 1):
        for kind, r in zip(KINDS, run):
            lines.append(f"| {index} | {kind} | {r['startup']:.0f} | {r['handoff']:.0f} "
                         f"| {r['memory']:.0f} | {optional(r.get('uss'), '{:.0f}')} | {r['processes']} | {r['cpu']:.2f} | {r['fps']:.1f} "
                         f"| {optional(r.get('draw'), '{:.1f}')} | {optional(r.get('cpuPerFrame'), '{:.1f}')} "
                         f"| {r['visible']} / {r['hidden']} | {r['viewport']} "
                         f"| {'yes' if r['webgl'] else 'no'} | {html.escape(r.get('renderer') or '–')} "
                         f"| {optional(r.get('load'), '{:.1f}')} |")
    return '\n'.join(lines)


COVERED = 0.95  # the per-thread table lists the largest groups up to this share


def thread_table(runs):
    """Per program, the mean CPU seconds of each (process kind, thread group)
    over the runs, the largest first, until they cover COVERED of its total."""
    lines = ['| program | process | threads | how many | CPU [s] | share |', '|---|---|---|---|---|---|']
    for name in ('client', 'floor', 'browser'):
        groups = {}  # (kind, group) -> ThreadGroup: the most threads in a run, the mean seconds
        for run in runs:
            for entry in getattr(run, name)['threads']:
                this = ThreadGroup(*entry)  # saved figures hold lists
                so_far = groups.get((this.kind, this.group), ThreadGroup(this.kind, this.group, 0, 0.0))
                groups[(this.kind, this.group)] = so_far._replace(
                    threads=max(so_far.threads, this.threads), seconds=so_far.seconds + this.seconds / len(runs))
        ordered = sorted(groups.values(), key=lambda g: -g.seconds)
        total = sum(g.seconds for g in ordered)
        shown = 0.0
        for index, g in enumerate(ordered):
            if shown >= COVERED * total:
                rest = sum(later.seconds for later in ordered[index:])
                lines.append(f'| {name} | the rest: {len(ordered) - index} groups | | '
                             f'| {rest:.2f} | {rest / total * 100:.0f} % |')
                break
            shown += g.seconds
            lines.append(f'| {name} | {g.kind} | {g.group} | {g.threads} | {g.seconds:.2f} '
                         f'| {g.seconds / total * 100:.0f} % |')
        lines.append(f'| {name} | all | | | {total:.2f} | 100 % |')
    return '\n'.join(lines)


def chart(runs, rows):
    """One strip per metric: every run's value, client and browser, and the medians."""
    panel_w, panel_h, top, bottom = 190, 230, 46, 40
    width = panel_w * len(rows) + 20
    colours = {'client': '#2f6fb2', 'browser': '#d08e22', 'floor': '#5a9a4a'}
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{panel_h + 30}" '
             f'font-family="sans-serif" font-size="11">',
             f'<rect width="{width}" height="{panel_h + 30}" fill="#ffffff"/>']
    for index, row in enumerate(rows):
        left = 10 + index * panel_w
        metric = row.metric
        values = {kind: [getattr(run, kind)[metric.key] for run in runs] for kind in KINDS}
        high = max(max(v) for v in values.values()) or 1
        scale = (panel_h - top - bottom) / (high * 1.1)
        base = panel_h - bottom
        parts.append(f'<text x="{left + panel_w / 2}" y="16" text-anchor="middle" '
                     f'font-weight="bold">{html.escape(metric.name)}</text>')
        parts.append(f'<text x="{left + panel_w / 2}" y="31" text-anchor="middle" fill="#555">'
                     f'{html.escape(metric.unit)}, ratio {row.ratio.median:.2f}</text>')
        parts.append(f'<line x1="{left + 30}" y1="{base}" x2="{left + panel_w - 10}" y2="{base}" '
                     f'stroke="#999"/>')
        parts.append(f'<line x1="{left + 30}" y1="{top}" x2="{left + 30}" y2="{base}" stroke="#999"/>')
        for fraction in (0.0, 0.5, 1.0):
            y = base - fraction * high * scale
            parts.append(f'<text x="{left + 27}" y="{y + 4:.1f}" text-anchor="end" fill="#555">'
                         f'{metric.fmt.format(fraction * high)}</text>')
        for k, kind in enumerate(KINDS):
            centre = left + 30 + (panel_w - 40) * (0.2 + 0.3 * k)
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
                 f'Blue: the client; orange: Chromium --app; green: a bare engine view.</text>')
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


def revision():
    """The commit measured, marked when the work tree differs from it."""
    git = ['git', '-C', os.path.dirname(os.path.abspath(__file__))]
    try:
        head = subprocess.run([*git, 'rev-parse', '--short', 'HEAD'], capture_output=True, text=True)
    except OSError:
        return 'unknown'
    if head.returncode != 0:
        return 'unknown'
    # The report and its charts are the bench's own output, not what it measured.
    dirty = subprocess.run([*git, 'status', '--porcelain', '--untracked-files=no', '--', ':/',
                            ':(top,exclude)docs/performance*'], capture_output=True, text=True).stdout.strip()
    return head.stdout.strip() + (' (with changes not committed)' if dirty else '')


def chart_path(report, section):
    """The chart beside the report, named after its section: 'Qt 6.4, pixi-webgl'
    draws into performance-runs-qt6.4-pixi-webgl.svg."""
    name = 'performance-runs-{}.svg'.format(section.lower().replace(' ', '').replace(',', '-'))
    return os.path.join(os.path.dirname(report), name)


def qt_series():
    """'Qt 6.4': the Qt the client is built with, which names its part of the report."""
    return 'Qt ' + '.'.join(package_version('libqt6core6', 'libqt6core6t64').split('.')[:2])


def package_version(*names):
    """The installed version of the first of `names` installed (Debian 13
    renamed some libraries, libqt6core6 to libqt6core6t64)."""
    for name in names:
        result = subprocess.run(['dpkg-query', '-W', '-f=${Version}', name], capture_output=True, text=True)
        if result.stdout.strip():
            return result.stdout.strip()
    return 'unknown'


def engine(user_agent):
    found = re.findall(r'(QtWebEngine/\S+|Chrome/\S+)', user_agent)
    return ' '.join(found) or user_agent


def other_engines(runs):
    """The range of other engine processes the runs counted, per engine."""
    counted = [r['otherEngines'] for run in runs for r in run if r.get('otherEngines') is not None]
    if not counted:
        return 'not counted in these runs'
    parts = []
    for kind in ('Qt WebEngine', 'chromium'):
        low, high = min(c.get(kind, 0) for c in counted), max(c.get(kind, 0) for c in counted)
        parts.append(f'{kind} {low}' + (f' to {high}' if high != low else ''))
    return ', '.join(parts)


def report_block(chart_file, runs, rows, context):
    met = [row.metric.name for row in rows if row.met is True]
    missed = [row.metric.name for row in rows if row.met is False]
    lines = [
        f"Run of {context['date']} on commit {context['revision']}: `scripts/bench {context['command']}`, "
        f"{len(runs)} measured runs of each program after one warm-up each, alternately.",
        '',
        f"- Machine: {machine()}.",
        f"- Load: 1-minute load average {context['load_before']:.2f} before the warm-up, "
        f"{context['load_after']:.2f} at the end (the measured programs included); other "
        f"processes used {context['others']:.2f} cores on average during the run.",
        f"- Other engine processes on the machine while each program's memory was read (they share "
        f"the engine's pages, and so lower its PSS, not its USS): {other_engines(runs)}.",
        f"- Client: Release build, Qt {package_version('libqt6core6', 'libqt6core6t64')}, "
        f"Qt WebEngine {package_version('libqt6webenginecore6')} "
        f"({engine(context['client_ua'])}).",
        f"- Browser: Debian's chromium {package_version('chromium')} "
        f"({engine(context['browser_ua'])}): a newer Chromium than the client's engine"
        + ("; with OpenGL let through (`--ignore-gpu-blocklist`, no `--disable-gpu`)"
           if context.get('browser_gpu') else '') + '.',
        f"- Engine floor: a bare `QWebEngineView` (`tools/bench/engineview.cpp`) of the client's Qt, "
        f"showing `/wd/?enter=direct` at the client's game size, with Qt Quick's software back end "
        f"where the client offers no WebGL, which Qt runs the engine without OpenGL for "
        f"({engine(context['floor_ua'])}).",
        f"- Game page: {context['page_title']} (`--page {context['page']}`"
        + (f", {context['engine']} from npm, as pinned in `tools/bench/package-lock.json`" if context['engine'] else '')
        + ')' + (', with ' + ', '.join(f'`{k}={v}`' for k, v in context['qt_env'].items())
                 if context['qt_env'] else '') + '.',
        f"- Game viewport (page size): client {runs[0].client['viewport']}, "
        f"browser {runs[0].browser['viewport']}, floor {runs[0].floor['viewport']}.",
        '',
        table(rows),
        '',
        f"Targets met: {', '.join(met) or 'none'}. Not met: {', '.join(missed) or 'none'}."
        + (" Nothing drew in any program (the runs table's last column says why): the figures are"
           " those of a page whose engine failed to start, not of a game."
           if not any(r['fps'] for run in runs for r in run) else ''),
        '',
        f'![The runs of each metric]({os.path.basename(chart_file)})',
        '',
        'Every run:',
        '',
        runs_table(runs),
        '',
        f'Per thread: CPU seconds in the {CPU_SPAN_S:.0f} s window, the mean of the {len(runs)} runs, '
        f'for each kind of process and its threads ("main thread": the process\'s first; Linux keeps '
        f'15 characters of a thread\'s name; '
        f'numbers in names are folded, so "how many" is the most threads of one group in a run), '
        f'the largest first until {COVERED * 100:.0f} % of the program\'s total. Read every second: '
        f'the time of a thread that ended after its last reading is missing, so "all" can fall short '
        f'of the CPU figure above.',
        '',
        thread_table(runs),
    ]
    return '\n'.join(lines)


def write_report(path, block, section):
    """Replaces the section's generated part (one per Qt version and page),
    or adds it after the last one. Benches of both Qt versions may run at
    once: the file is locked while it is rewritten."""
    with open(path, 'a+') as f:
        fcntl.flock(f, fcntl.LOCK_EX)
        f.seek(0)
        text = f.read()
        f.seek(0)
        f.truncate()
        f.write(updated_report(text, block, section))


def updated_report(text, block, section):
    begin = f'<!-- scripts/bench writes from here: {section} -->'
    end = f'<!-- scripts/bench writes up to here: {section} -->'
    generated = f'{begin}\n{block}\n{end}'
    if begin in text and end in text:
        text = text[:text.index(begin)] + generated + text[text.index(end) + len(end):]
    else:
        last = text.rfind('<!-- scripts/bench writes up to here')
        at = text.index('-->', last) + 3 if last >= 0 else len(text)
        text = f'{text[:at]}\n\n### {section}\n\n{generated}\n{text[at:]}'
    return text
