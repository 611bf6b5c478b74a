"""What the bench reads of processes and the machine: process trees, their
memory (PSS) and CPU time, from /proc."""

import os
import signal
import time

CLOCK_TICKS = os.sysconf('SC_CLK_TCK')
SETTLE_S = 5.0      # memory is read this long after the game page loaded
CPU_SPAN_S = 10.0   # CPU time is summed over this span, the game visible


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


def tree_ticks(root):
    """CPU ticks of the root's tree so far."""
    return sum(info[2] for info in process_tree(root).values())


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
