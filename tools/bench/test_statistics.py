"""The report's statistics: medians of the runs, and the client's ratios taken
run by run, then their median (not the ratio of the medians)."""

import math
import unittest

from report import summarize
from running import Run
from sampling import rollup_kib

INF = math.inf


def runs_of(key, client, browser, floor):
    """Runs that report one figure; every other metric is missing from them."""
    return [Run({key: c}, {key: b}, {key: f}) for c, b, f in zip(client, browser, floor)]


def row_of(rows, key):
    found = [row for row in rows if row.metric.key == key]
    return found[0] if found else None


class RatioTest(unittest.TestCase):
    # name, client, browser, floor per run; the client's (median, min, max),
    # client / browser and client / floor as (median, min, max), target met.
    CASES = [
        # The median of the ratios is 0.5; the ratio of the medians would be 1.0.
        ('odd runs', [100, 300, 200], [200, 200, 400], [100, 100, 100],
         (200, 100, 300), (0.5, 0.5, 1.5), (2.0, 1.0, 3.0), True),
        ('even runs: the mean of the middle two', [100, 200, 400, 800], [100, 100, 100, 100], [50, 50, 50, 50],
         (300, 100, 800), (3.0, 1.0, 8.0), (6.0, 2.0, 16.0), False),
        ('a single run', [50], [200], [25], (50, 50, 50), (0.25, 0.25, 0.25), (2.0, 2.0, 2.0), True),
        ('a zero figure gives an infinite ratio', [100, 100, 100], [0, 100, 200], [100, 0, 100],
         (100, 100, 100), (1.0, 0.5, INF), (1.0, 1.0, INF), False),
        ('zero over zero is infinite too', [0], [0], [0], (0, 0, 0), (INF, INF, INF), (INF, INF, INF), False),
    ]

    def test_startup(self):
        for name, client, browser, floor, figures, ratio, floor_ratio, met in self.CASES:
            with self.subTest(name):
                row = row_of(summarize(runs_of('startup', client, browser, floor)), 'startup')
                self.assertEqual(tuple(row.client), figures)
                self.assertEqual(tuple(row.ratio), ratio)
                self.assertEqual(tuple(row.floor_ratio), floor_ratio)
                self.assertIs(row.met, met)


class FloorTargetTest(unittest.TestCase):
    # name, USS of client, browser, floor per run; whether client / floor
    # (not client / browser) meets its target of 1.0.
    CASES = [
        ('at the floor, twice the browser: met', [200, 210], [100, 100], [200, 210], True),
        ('under the browser, above the floor: not met', [110, 120], [200, 200], [100, 100], False),
        ('the median of the run ratios (1.5), not of the figures (0.5)', [100, 100, 300], [100, 100, 100], [50, 200, 200], False),
    ]

    def test_uss(self):
        for name, client, browser, floor, met in self.CASES:
            with self.subTest(name):
                row = row_of(summarize(runs_of('uss', client, browser, floor)), 'uss')
                self.assertIs(row.met, met)


class LeftOutTest(unittest.TestCase):
    # name, metric, client, browser, floor per run: none of them makes a row.
    CASES = [
        ('a program missed the figure in one run', 'startup', [100, 100], [100, None], [100, 100]),
        ('nothing drew anywhere', 'fps', [0, 0], [0.0, 0.0], [0, 0]),
    ]

    def test_no_row(self):
        for name, key, client, browser, floor in self.CASES:
            with self.subTest(name):
                self.assertIsNone(row_of(summarize(runs_of(key, client, browser, floor)), key))

    def test_one_program_drew(self):
        row = row_of(summarize(runs_of('fps', [0, 0], [30, 30], [0, 0])), 'fps')
        self.assertEqual(tuple(row.ratio), (0.0, 0.0, 0.0))


class HiddenTicksTest(unittest.TestCase):
    # name, the client's (visible, hidden) ticks per run; its hidden share as
    # (median, min, max), and whether its median shortfall is within a tick.
    CASES = [
        ('all ticks kept', [(100, 100)], (1.0, 1.0, 1.0), True),
        ('a tick short', [(100, 99), (100, 99), (100, 90)], (0.99, 0.9, 0.99), True),
        ('a median shortfall of 1.5 ticks', [(100, 99), (100, 98)], (0.985, 0.98, 0.99), False),
        ('no visible ticks: a share of 0', [(0, 0), (100, 100)], (0.5, 0.0, 1.0), True),
    ]

    def test_share(self):
        for name, ticks, share, met in self.CASES:
            with self.subTest(name):
                others = {'visible': 100, 'hidden': 5}
                runs = [Run({'visible': v, 'hidden': h}, others, others) for v, h in ticks]
                row = row_of(summarize(runs), 'hidden')
                for got, expected in zip(row.share, share):
                    self.assertAlmostEqual(got, expected)
                self.assertIs(row.met, met)


class RollupTest(unittest.TestCase):
    # One process's smaps_rollup as Linux 6 writes it: its Pss_* break-down
    # lines and its shared pages count in neither figure.
    ROLLUP = """55d0c0a00000-7ffd5e5f1000 ---p 00000000 00:00 0                          [rollup]
Rss:              203404 kB
Pss:              120311 kB
Pss_Dirty:         60020 kB
Pss_Anon:          58000 kB
Pss_File:          62311 kB
Pss_Shmem:             0 kB
Shared_Clean:     110000 kB
Shared_Dirty:       2000 kB
Private_Clean:     31404 kB
Private_Dirty:     60000 kB
Referenced:       203404 kB
Anonymous:         58000 kB
LazyFree:              0 kB
AnonHugePages:      4096 kB
ShmemPmdMapped:        0 kB
Shared_Hugetlb:        0 kB
Private_Hugetlb:    2048 kB
Swap:                  0 kB
SwapPss:               0 kB
Locked:                0 kB
"""

    def test_pss_and_uss(self):
        self.assertEqual(rollup_kib(self.ROLLUP), {'pss': 120311, 'uss': 31404 + 60000 + 2048})


if __name__ == '__main__':
    unittest.main()
