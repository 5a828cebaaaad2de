"""A tree of documents converted over a Dask cluster.

    from dask.distributed import Client
    import lorvex.dask
    with Client("tcp://scheduler:8786") as client:
        results = lorvex.dask.convert_tree(client, "archive", "converted", manifest="run.jsonl")

Each worker converts with the lorvex package installed on it (pip install lorvex there), so the
workers and the client need the same version of it; nothing is shipped with the tasks but paths,
which every worker must reach (a shared file system).
"""

import json
import os
from typing import List, Optional, Union

try:
    import dask.bag
    import distributed
except ImportError as error:  # pragma: no cover - depends on the machine
    raise ImportError("lorvex.dask needs dask and distributed (Debian: apt-get install "
                      "python3-dask python3-distributed; pip: pip install 'lorvex[dask]'): %s"
                      % error) from error

import lorvex

__all__ = ["convert_tree"]

# Documents per partition when none is chosen: enough for the scheduler's overhead per task to
# vanish beside the conversions, few enough to spread a small tree over every worker.
_PARTITION_DOCUMENTS = 64


def _worker_package() -> str:
    """Where the worker's lorvex comes from, and its version."""
    import lorvex as package  # the worker's own
    return "%s %s" % (package.__version__, os.path.dirname(package.__file__))


def _check_workers(client: "distributed.Client") -> None:
    """ImportError naming the workers that lack the package or carry another version."""
    try:
        found = client.run(_worker_package)
    except Exception as error:  # a worker's failure to unpickle comes back as a bare Exception
        if "No module named" not in str(error) and not isinstance(error, ImportError):
            raise
        raise ImportError("lorvex is not installed on a Dask worker (pip install lorvex there): "
                          "%s" % error) from error
    wrong = sorted(worker for worker, where in found.items()
                   if not where.startswith(lorvex.__version__ + " "))
    if wrong:
        raise ImportError("the Dask workers %s carry another version of lorvex than %s: %s" % (
            ", ".join(wrong), lorvex.__version__, "; ".join(found[w] for w in wrong)))


def _convert_one(item, dst_root, options):
    path, relative = item
    return lorvex.convert_path(path, os.path.join(dst_root, relative), **options)


def convert_tree(client: "distributed.Client", src_root, dst_root,
                 source: Union[int, str] = "auto", target: Union[int, str] = "UNICODE",
                 force: bool = False, generic_fonts: bool = False, copy_unchanged: bool = False,
                 partition_size: Optional[int] = None,
                 manifest: Optional[str] = None) -> List[lorvex.Result]:
    """Converts the documents that lorvex.walk finds under ``src_root`` into the same relative
    paths under ``dst_root``, as ``lorvex convert -r SRC --output-dir DST`` does, mapped over
    the cluster as a Dask bag of ``partition_size`` documents per partition. Returns the
    Result of each document in walk order, and writes them to ``manifest`` as the command's
    --log lines when it is given. A document's failure is its row, not an exception; the
    directories under dst_root are made as needed."""
    # The charsets are checked here, once, rather than on every worker.
    lorvex.charset_id(target)
    if not (isinstance(source, str) and source.strip().lower() == "auto"):
        lorvex.charset_id(source)
    src_root = os.fspath(src_root)
    dst_root = os.fspath(dst_root)
    _check_workers(client)
    items = []
    for path in lorvex.walk(src_root, exclude=dst_root if os.path.isdir(dst_root) else None):
        relative = os.path.relpath(path, src_root)
        if relative.startswith(os.pardir):  # walk gives paths below root only
            raise ValueError("%s is not below %s" % (path, src_root))
        items.append((path, relative))
    options = dict(source=source, target=target, force=force, generic_fonts=generic_fonts,
                   copy_unchanged=copy_unchanged, make_dirs=True)
    results: List[lorvex.Result] = []
    if items:
        size = partition_size or _PARTITION_DOCUMENTS
        bag = dask.bag.from_sequence(items, partition_size=size)
        results = client.compute(bag.map(_convert_one, dst_root, options)).result()
    if manifest is not None:
        with open(manifest, "w", encoding="utf-8") as f:
            for result in results:
                f.write(result.to_json() + "\n")
    return results
