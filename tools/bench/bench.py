#!/usr/bin/env python3
"""Times the client against Chromium's app window on the demo operator's
self-entering lobby, in one X session, and prints (and optionally writes) the
comparison. Started by scripts/bench inside tests/e2e/xsession --tray."""

import argparse
import datetime
import json
import os
import sys
import time

from report import (chart, chart_path, qt_series, report_block, revision, summarize, table, thread_table,
                    write_report)
from running import PAGES, Bench, RunError, engine_version, log, prepare_page, start_operator, wait_for_operator
from sampling import CLOCK_TICKS, busy_ticks, tree_ticks


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--client', required=True, help='the client built for the operator port')
    parser.add_argument('--browser', default='chromium')
    parser.add_argument('--floor', required=True, help='the bare engine view (engine-view)')
    parser.add_argument('--operator', required=True, help='the demo operator executable')
    parser.add_argument('--port', type=int, required=True)
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--page', choices=sorted(PAGES), default='demo',
                        help='the game to serve: the demo operator\'s own, or an engine page')
    parser.add_argument('--logs', required=True, help='folder for the programs\' output')
    parser.add_argument('--client-args', default='', help='extra engine switches for the client')
    parser.add_argument('--browser-gpu', action='store_true',
                        help='let the browser use OpenGL (without --disable-gpu, with --ignore-gpu-blocklist)')
    parser.add_argument('--variant', default='', help='names the report\'s part for a run with other settings')
    parser.add_argument('--report', help='write the run into this Markdown file')
    parser.add_argument('--chart', help='SVG chart of the runs (default: beside the report)')
    parser.add_argument('--json', help='write every run\'s figures here')
    parser.add_argument('--command', default='', help='how the bench was started, for the report')
    args = parser.parse_args()
    section = qt_series()
    if args.page != 'demo':
        section += f', {args.page}'
    if args.variant:
        section += f', {args.variant}'
    if args.report and not args.chart:
        args.chart = chart_path(args.report, section)

    os.makedirs(args.logs, exist_ok=True)
    try:
        game_folder = prepare_page(args.page, args.logs)
    except RunError as error:
        sys.exit(f'bench: {error}')
    operator, operator_log = start_operator(args.operator, args.port, args.logs, game_folder)
    with operator_log:
        run_bench(args, section, operator, operator_log)


def run_bench(args, section, operator, operator_log):
    """The runs against the started operator, which ends with them."""
    try:
        wait_for_operator(operator, operator_log, args.port)

        bench = Bench(args)
        load_before = os.getloadavg()[0]
        log(f'bench: load average {load_before:.2f}; demo operator on port {args.port}; '
            f'browser window {bench.window.width}×{bench.window.height}')
        if load_before > 1.0:
            log('bench: the machine is busy: figures taken now are not comparable')
        ours = os.getppid()  # the X session, and so the harness and all it starts
        busy_start, ours_start, wall_start = busy_ticks(), tree_ticks(ours), time.time()

        runs = bench.run_all(args.runs)

        wall = time.time() - wall_start
        ours_ticks = tree_ticks(ours) - ours_start
        others = max(0.0, (busy_ticks() - busy_start - ours_ticks) / CLOCK_TICKS / wall)
        page = PAGES[args.page]
        context = {
            'date': datetime.datetime.now().strftime('%Y-%m-%d %H:%M'),
            'revision': revision(),
            'command': args.command,
            'load_before': load_before,
            'load_after': os.getloadavg()[0],
            'others': others,
            'client_ua': runs[0].client['userAgent'],
            'browser_ua': runs[0].browser['userAgent'],
            'floor_ua': runs[0].floor['userAgent'],
            'page': args.page,
            'browser_gpu': args.browser_gpu,
            'page_title': page.title,
            'engine': engine_version(page.engine) if page.engine else None,
            'qt_env': {name: os.environ[name] for name in ('QT_QUICK_BACKEND', 'QTWEBENGINE_CHROMIUM_FLAGS',
                                                           'QSG_RHI_BACKEND', 'QT_XCB_GL_INTEGRATION')
                       if name in os.environ},
        }
        rows = summarize(runs)
        log('')
        log(table(rows))
        log('')
        log(thread_table(runs))
        log('')
        log(f"load average {context['load_before']:.2f} before, {context['load_after']:.2f} after; "
            f"other processes {others:.2f} cores")
        if args.json:
            with open(args.json, 'w') as f:
                json.dump({'context': context, 'runs': runs}, f, indent=1)
        if args.report:
            with open(args.chart, 'w') as f:
                f.write(chart(runs, rows))
            write_report(args.report, report_block(args.chart, runs, rows, context), section)
            log(f'bench: wrote {args.report} and {args.chart}')
    except RunError as error:
        sys.exit(f'bench: {error}')
    finally:
        operator.terminate()
        operator.wait(timeout=10)


if __name__ == '__main__':
    main()
