"""lorvex.dask over real clusters of worker processes on this machine, compared with
lorvex convert -r --output-dir --log on the same tree."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import installed_package

try:
    import dask  # noqa: F401
    import distributed
    DASK_MISSING = None
except ImportError as error:
    DASK_MISSING = ("needs dask and distributed (Debian: python3-dask python3-distributed, "
                    "under /usr/bin/python3): %s" % error)

CLI = os.environ.get("LORVEX_CLI", "lorvex")

FONTS = b"{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 Arial;}{\\f3 Book Antiqua;}}"
# The tree: legacy documents, already converted and foreign ones, files that are no document.
TREE = {
    "Công văn/2001/tcvn3.rtf": b"{\\rtf1" + FONTS + b"\\f0 C\\'abng h\\'b8a}",
    "Công văn/2001/vni.rtf": b"{\\rtf1" + FONTS + b"\\f1 Vie\\'e4t Nam}",
    "Công văn/mixed.rtf": b"{\\rtf1" + FONTS + b"\\f0 c\\'e9ng\\par\\f1 Vie\\'e4t\\par\\f2 H\\u224?}",
    "unicode.rtf": b"{\\rtf1{\\fonttbl{\\f2 Arial;}}\\f2 Vi\\u7879?t Nam}",
    "french.rtf": b"{\\rtf1{\\fonttbl{\\f3 Book Antiqua;}}\\f3 Le caf\\'e9 est tr\\'e8s chaud}",
    "zip named.rtf": b"PK\x03\x04\x14\x00\x00\x00",
    "empty.rtf": b"",
    "notes.txt": b"not a document",
}
# What each document of the tree needs, by source: a named TCVN3 leaves the VNI document alone.
VERDICTS = {
    "auto": {"Công văn/2001/tcvn3.rtf": "convert", "Công văn/2001/vni.rtf": "convert",
             "Công văn/mixed.rtf": "convert", "unicode.rtf": "unchanged",
             "french.rtf": "unchanged", "zip named.rtf": "skip", "empty.rtf": "skip"},
}
VERDICTS["TCVN3"] = dict(VERDICTS["auto"], **{"Công văn/2001/vni.rtf": "unchanged"})
# Fields of a row that differ between two runs by nature.
TIMING = ("seconds", "time")
# The command's advice after a reason, which names its own option.
ADVICE = " \u2014 use --force to convert anyway"


def make_tree(root):
    for name, data in TREE.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


def rows(lines, out_dir):
    """The rows without their timing, the output directory written as OUT."""
    result = []
    for line in lines:
        row = json.loads(line)
        for field in TIMING:
            row.pop(field, None)
        if row.get("output"):
            row["output"] = row["output"].replace(out_dir, "OUT", 1)
        if row["reason"].endswith(ADVICE):
            row["reason"] = row["reason"][:-len(ADVICE)]
        result.append(row)
    return result


class CommandComparison:
    """What the command makes of the tree, to compare a Dask run with."""

    def command_run(self, src, out, source):
        log = out + ".jsonl"
        subprocess.run([CLI, "convert", "--from", source, "--to", "UNICODE", "-r", src,
                        "--output-dir", out, "--log", log, "--quiet"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(log, encoding="utf-8") as f:
            return rows(f, out)

    def assert_same_as_the_command(self, src, work, source, convert_tree):
        command_out = os.path.join(work, "command-" + source)
        dask_out = os.path.join(work, "dask-" + source)
        want = self.command_run(src, command_out, source)
        manifest = os.path.join(work, "manifest-%s.jsonl" % source)
        results = convert_tree(src, dask_out, source, manifest)
        with open(manifest, encoding="utf-8") as f:
            got = rows(f, dask_out)
        self.assertEqual(got, [r for r in want if r["path"].lower().endswith(".rtf")])
        self.assertEqual(rows([r.to_json() for r in results], dask_out), got)
        self.assertEqual(files_under(dask_out), files_under(command_out))
        return got


@unittest.skipIf(DASK_MISSING, DASK_MISSING)
class LocalClusterTest(CommandComparison, unittest.TestCase):
    def test_tree_over_worker_processes(self):
        import lorvex.dask
        with tempfile.TemporaryDirectory() as work:
            src = os.path.join(work, "archive")
            make_tree(src)
            with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                          host="127.0.0.1", dashboard_address=None) as cluster, \
                    distributed.Client(cluster) as client:
                def convert_tree(src, out, source, manifest):
                    return lorvex.dask.convert_tree(client, src, out, source=source,
                                                    manifest=manifest, partition_size=2)
                auto = self.assert_same_as_the_command(src, work, "auto", convert_tree)
                named = self.assert_same_as_the_command(src, work, "TCVN3", convert_tree)
            for rows_of_run, source in ((auto, "auto"), (named, "TCVN3")):
                verdicts = {row["path"][len(src) + 1:]: row["verdict"] for row in rows_of_run}
                self.assertEqual(verdicts, VERDICTS[source])


def wait_for(condition, what, seconds=30):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.2)


@unittest.skipIf(DASK_MISSING or installed_package.missing(),
                 DASK_MISSING or installed_package.missing())
class SeparateProcessesTest(CommandComparison, unittest.TestCase):
    """A scheduler and workers started on their own, as on a cluster's machines: a worker
    without the package is named in an ImportError, one with it converts the tree."""

    def start(self, *args, python=sys.executable):
        process = subprocess.Popen([python, "-m"] + list(args), env=installed_package.environment(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.addCleanup(self.stop, process)
        return process

    def stop(self, process):
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(15)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()

    def test_installed_package_on_separate_workers(self):
        python, _ = installed_package.install()
        with tempfile.TemporaryDirectory() as work:
            src = os.path.join(work, "archive")
            make_tree(src)
            address_file = os.path.join(work, "scheduler.json")
            self.start("distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                       "--no-dashboard", "--scheduler-file", address_file, python=python)
            wait_for(lambda: os.path.exists(address_file), "the scheduler")
            worker = ["distributed.cli.dask_worker", "--scheduler-file", address_file,
                      "--host", "127.0.0.1", "--no-dashboard", "--nworkers", "1",
                      "--nthreads", "1"]
            # Debian's Python without the package: the client's check names the worker.
            bare = self.start(*worker)
            client_script = os.path.join(work, "client.py")
            with open(client_script, "w") as f:
                f.write("""
import sys, time, distributed, lorvex.dask
with distributed.Client(scheduler_file=sys.argv[1]) as client:
    client.wait_for_workers(1, timeout=30)
    try:
        results = lorvex.dask.convert_tree(client, sys.argv[2], sys.argv[3],
                                           source=sys.argv[4], manifest=sys.argv[5])
    except ImportError as error:
        print("ImportError:", error)
        sys.exit(3)
print(len(results))
""")

            def convert_tree(src, out, source, manifest):
                run = subprocess.run([python, client_script, address_file, src, out, source,
                                      manifest], env=installed_package.environment(),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                import lorvex
                with open(manifest, encoding="utf-8") as f:
                    return [lorvex.Result(**json.loads(line)) for line in f]

            run = subprocess.run([python, client_script, address_file, src,
                                  os.path.join(work, "never"), "auto",
                                  os.path.join(work, "never.jsonl")],
                                 env=installed_package.environment(), stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=120)
            self.assertEqual(run.returncode, 3, run.stdout + run.stderr)
            self.assertIn(b"ImportError: lorvex is not installed on a Dask worker", run.stdout)
            self.assertFalse(os.path.exists(os.path.join(work, "never")))
            self.stop(bare)
            self.start(*worker, python=python)
            self.assert_same_as_the_command(src, work, "auto", convert_tree)


if __name__ == "__main__":
    unittest.main()
