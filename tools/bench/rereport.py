#!/usr/bin/env python3
"""Writes a bench run's part of the report again from the figures it saved
(bench.py --json), with the report's current tables: for a run whose report
could not be written, or after the tables changed.
  rereport.py RUNS.json REPORT.md [SECTION]
SECTION defaults to the Qt this machine has and the run's page."""

import os
import sys
from types import SimpleNamespace
import json

from report import chart, qt_series, report_block, summarize, write_report


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip())
    with open(sys.argv[1]) as f:
        saved = json.load(f)
    context, runs = saved['context'], saved['runs']
    section = sys.argv[3] if len(sys.argv) == 4 else qt_series() + (
        f", {context['page']}" if context.get('page', 'demo') != 'demo' else '')
    report = sys.argv[2]
    name = 'performance-runs-{}.svg'.format(section.lower().replace(' ', '').replace(',', '-'))
    args = SimpleNamespace(chart=os.path.join(os.path.dirname(report), name))
    rows = summarize(runs)
    with open(args.chart, 'w') as f:
        f.write(chart(runs, rows))
    write_report(report, report_block(args, runs, rows, context), section)
    print(f'rereport: wrote {section} into {report} and {args.chart}')


if __name__ == '__main__':
    main()
