"""What the bench reads of processes and the machine: process trees, their
memory (PSS and USS) and CPU time, per process and per thread, from /proc."""

import os
import re
import signal
import time
from typing import NamedTuple

CLOCK_TICKS = os.sysconf('SC_CLK_TCK')
SETTLE_S = 5.0      # memory is read this long after the game page loaded
CPU_SPAN_S = 10.0   # CPU time is summed over this span, the game visible


def stat_fields(path):
    """The fields of a /proc stat file after the command's name; None once it has gone."""
    try:
        with open(path) as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rfind(')') + 2:].split()


class ProcessInfo(NamedTuple):
    ppid: int
    session: int
    ticks: int   # CPU ticks so far, reaped children's included
    start: int   # start time: with the pid, tells a reused pid apart


class ThreadTicks(NamedTuple):
    kind: str    # the process's kind: main, renderer, GPU…
    group: str   # the thread's name, numbers folded
    ticks: int


class ThreadGroup(NamedTuple):
    kind: str
    group: str
    threads: int
    seconds: float


def read_processes():
    """pid -> ProcessInfo of every live process."""
    table = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        fields = stat_fields(f'/proc/{entry}/stat')
        if fields is None:
            continue
        if fields[0] == 'Z':
            continue  # holds nothing, and goes once its parent waits
        table[int(entry)] = ProcessInfo(ppid=int(fields[1]), session=int(fields[3]),
                                        ticks=sum(int(x) for x in fields[11:15]), start=int(fields[19]))
    return table


def process_tree(root, table=None):
    """The root's session and every descendant: helpers that start a session
    of their own are still children, and orphans keep the session."""
    table = table or read_processes()
    members = {pid for pid, info in table.items() if info.session == root or pid == root}
    grew = True
    while grew:
        grew = False
        for pid, info in table.items():
            if pid not in members and info.ppid in members:
                members.add(pid)
                grew = True
    return {pid: table[pid] for pid in members}


def tree_ticks(root):
    """CPU ticks of the root's tree so far."""
    return sum(info.ticks for info in process_tree(root).values())


def memory_mib(pids):
    """{'pss': …, 'uss': …} of the processes in MiB, from smaps_rollup. PSS
    shares each page among all processes that map it, on the whole machine;
    USS counts only the pages no other process maps, so other programs of the
    same engine (which share its library's pages) do not move it."""
    totals = {'pss': 0, 'uss': 0}
    for pid in pids:
        try:
            with open(f'/proc/{pid}/smaps_rollup') as f:
                kib = rollup_kib(f.read())
        except OSError:
            continue  # gone meanwhile
        for key in totals:
            totals[key] += kib[key]
    return {key: kib / 1024 for key, kib in totals.items()}


def rollup_kib(text):
    """{'pss': …, 'uss': …} in KiB from the text of one smaps_rollup."""
    kib = {'pss': 0, 'uss': 0}
    for line in text.splitlines():
        name, _, rest = line.partition(':')
        if name == 'Pss':
            kib['pss'] += int(rest.split()[0])
        elif name in ('Private_Clean', 'Private_Dirty', 'Private_Hugetlb'):
            kib['uss'] += int(rest.split()[0])
    return kib


ENGINE_LIBRARY = 'libQt6WebEngineCore.so'


def engine_kind(pid):
    """'Qt WebEngine' or 'chromium' for a process of either engine, else None:
    the engine's helpers and the browser by their program, a program that runs
    Qt WebEngine (a test, another client) by the library it maps."""
    try:
        program = os.path.basename(os.readlink(f'/proc/{pid}/exe'))
    except OSError:
        return None
    if program == 'QtWebEngineProcess':
        return 'Qt WebEngine'
    if program in ('chromium', 'chrome'):
        return 'chromium'
    try:
        with open(f'/proc/{pid}/maps') as f:
            if any(ENGINE_LIBRARY in line for line in f):
                return 'Qt WebEngine'
    except OSError:
        pass
    return None


def other_engine_processes(tree):
    """How many processes of each engine run outside the tree: those that
    share its library's pages, and so lower its PSS."""
    counts = {}
    for pid in read_processes():
        if pid in tree:
            continue
        kind = engine_kind(pid)
        if kind:
            counts[kind] = counts.get(kind, 0) + 1
    return counts


def cpu_snapshot(root):
    """(pid, start) -> CPU ticks of the root's tree."""
    return {(pid, info.start): info.ticks for pid, info in process_tree(root).items()}


def cpu_seconds(before, after):
    # A process that started in between counts whole; one that ended is in
    # its parent's reaped-children time when the parent waited for it.
    return sum(ticks - before.get(key, 0) for key, ticks in after.items()) / CLOCK_TICKS


def switches(pid):
    """The process's --name=value switches."""
    try:
        with open(f'/proc/{pid}/cmdline', 'rb') as f:
            # Chromium rewrites its helpers' titles into one space-separated string.
            args = re.split(r'[\0 ]', f.read().decode(errors='replace'))
    except OSError:
        return {}
    return dict(a[2:].split('=', 1) for a in args if a.startswith('--') and '=' in a)


def process_kind(pid, root, table):
    """main (the program itself), renderer, GPU, utility (network), zygote…:
    what an engine process is, from its --type."""
    if pid == root:
        return 'main'
    own = switches(pid)
    kind = own.get('type')
    if kind is None:
        return thread_name(pid, pid)
    if kind == 'zygote' and switches(table[pid].ppid).get('type') == 'zygote':
        return 'renderer'  # Qt WebEngine's zygote children keep the zygote's command line
    if kind == 'utility':
        return f"utility ({own.get('utility-sub-type', '?').split('.')[0]})"
    return {'gpu-process': 'GPU'}.get(kind, kind)


def thread_name(pid, tid):
    try:
        with open(f'/proc/{pid}/task/{tid}/comm') as f:
            return f.read().strip()
    except OSError:
        return '?'


def thread_ticks(root, kinds):
    """(tid, start) -> ThreadTicks of every thread in the root's tree. Numbers
    in names are folded (CompositorTileW1..4 are one group); kinds caches each
    process's kind."""
    threads = {}
    table = read_processes()
    for pid, info in process_tree(root, table).items():
        if (pid, info.start) not in kinds:
            kinds[(pid, info.start)] = process_kind(pid, root, table)
        kind = kinds[(pid, info.start)]
        try:
            tids = os.listdir(f'/proc/{pid}/task')
        except OSError:
            continue
        for tid in tids:
            fields = stat_fields(f'/proc/{pid}/task/{tid}/stat')
            if fields is None:
                continue
            group = 'main thread' if tid == str(pid) else re.sub(r'\d+', '*', thread_name(pid, tid))
            threads[(tid, fields[19])] = ThreadTicks(kind, group, int(fields[11]) + int(fields[12]))
    return threads


def thread_seconds(root, span_s, every_s=1.0):
    """CPU seconds per (process kind, thread group) of the root's tree over
    span_s, read every every_s: a thread that starts meanwhile counts whole,
    one that ends counts up to its last reading. ThreadGroups, the busiest first."""
    kinds, first, last = {}, {}, {}
    deadline = time.monotonic() + span_s
    while True:
        later = bool(last)
        for key, thread in thread_ticks(root, kinds).items():
            first.setdefault(key, 0 if later else thread.ticks)
            last[key] = thread
        left = deadline - time.monotonic()
        if left <= 0:
            break
        time.sleep(min(every_s, left))
    groups = {}
    for key, thread in last.items():
        count, total = groups.get((thread.kind, thread.group), (0, 0))
        groups[(thread.kind, thread.group)] = (count + 1, total + thread.ticks - first[key])
    return sorted((ThreadGroup(kind, group, count, total / CLOCK_TICKS)
                   for (kind, group), (count, total) in groups.items()), key=lambda row: -row.seconds)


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
