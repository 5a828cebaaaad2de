"""Throughput of lorvex.dask.convert_tree on a LocalCluster against lorvex convert -r -j N, on
one generated tree of TCVN3 documents (run under Debian's /usr/bin/python3 with the package on
PYTHONPATH, e.g. PYTHONPATH=build/python):

    /usr/bin/python3 bench/dask_tree.py build/bin/lorvex [--documents 2000] [--kib 32] [--jobs N]
"""

import argparse
import os
import shutil
import subprocess
import tempfile
import time

import distributed

import lorvex
import lorvex.dask

# A TCVN3 paragraph ("Cộng hòa xã hội chủ nghĩa Việt Nam. ") as an RTF document's body.
PARAGRAPH = b"C\\'abng h\\'b8a x\\'b8 h\\'abi ch\\'f7 ngh\\'a9a Vi\\'d6t Nam. "


def make_tree(root, documents, kib):
    body = PARAGRAPH * max(1, kib * 1024 // len(PARAGRAPH))
    for i in range(documents):
        folder = os.path.join(root, "%03d" % (i // 100))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "doc%05d.rtf" % i), "wb") as f:
            f.write(b"{\\rtf1{\\fonttbl{\\f0 .VnTime;}}\\f0 " + body + b"\\par}")
    return documents * len(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lorvex")
    parser.add_argument("--documents", type=int, default=2000)
    parser.add_argument("--kib", type=int, default=32)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="lorvex-dask-bench-")
    try:
        src = os.path.join(work, "archive")
        total = make_tree(src, args.documents, args.kib)
        started = time.monotonic()
        subprocess.run([args.lorvex, "convert", "--from", "auto", "--to", "UNICODE", "-r", src,
                        "--output-dir", os.path.join(work, "command"), "-j", str(args.jobs),
                        "--quiet"], check=True)
        command = time.monotonic() - started
        started = time.monotonic()
        with distributed.LocalCluster(n_workers=args.jobs, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            ready = time.monotonic() - started
            started = time.monotonic()
            results = lorvex.dask.convert_tree(client, src, os.path.join(work, "dask"))
            mapped = time.monotonic() - started
        assert all(r.verdict == "convert" for r in results), "a document was not converted"
        mib = total / 2**20
        print("%d documents of %d KiB (%.0f MiB), %d jobs / workers" % (
            args.documents, args.kib, mib, args.jobs))
        print("lorvex convert -j %d: %.2f s, %.0f documents/s, %.1f MiB/s" % (
            args.jobs, command, args.documents / command, mib / command))
        print("lorvex.dask.convert_tree: %.2f s (+ %.2f s to start the cluster), %.0f "
              "documents/s, %.1f MiB/s" % (mapped, ready, args.documents / mapped, mib / mapped))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
