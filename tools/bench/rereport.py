#!/usr/bin/env python3
"""Writes a bench run's part of the report again from the figures it saved
(bench.py --json), with the report's current tables: for a run whose report
could not be written, or after the tables changed.
  rereport.py RUNS.json REPORT.md [SECTION]
SECTION defaults to the Qt this machine has and the run's page."""

import json
import sys

from report import chart, chart_path, qt_series, report_block, summarize, write_report
from running import Run


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip())
    with open(sys.argv[1]) as f:
        saved = json.load(f)
    context = saved['context']
    runs = [Run(*run) for run in saved['runs']]
    section = sys.argv[3] if len(sys.argv) == 4 else qt_series() + (
        f", {context['page']}" if context.get('page', 'demo') != 'demo' else '')
    report = sys.argv[2]
    chart_file = chart_path(report, section)
    rows = summarize(runs)
    with open(chart_file, 'w') as f:
        f.write(chart(runs, rows))
    write_report(report, report_block(chart_file, runs, rows, context), section)
    print(f'rereport: wrote {section} into {report} and {chart_file}')


if __name__ == '__main__':
    main()
