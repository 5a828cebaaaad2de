"""One scratch virtual environment per test run, with the package pip-installed into it from a
copy of the sources (no network, no build isolation): the package as a user installs it."""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.environ.get("LORVEX_SOURCE_DIR",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# What pip install needs of the checkout: the library's sources and the package.
PARTS = ["CMakeLists.txt", "pyproject.toml", "setup.py", "README.md", "LICENSE", "cmake",
         "include", "src", "tools", "python"]

_installed = {}


def missing():
    """Why a virtual environment cannot be made here, or None."""
    try:
        import ensurepip  # noqa: F401  (python3-venv on Debian)
        import setuptools  # noqa: F401
        import wheel  # noqa: F401
    except ImportError as error:
        return ("needs venv, setuptools and wheel (Debian: python3-venv python3-setuptools "
                "python3-wheel): %s" % error)
    if shutil.which("cmake") is None:
        return "needs cmake"
    return None


def environment():
    """The environment of a program that must find lorvex only where pip put it."""
    env = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    env.pop("LORVEX_LIBRARY", None)
    return env


def install():
    """(python of the virtual environment, its folder); built once, removed at exit."""
    if "python" in _installed:
        return _installed["python"], _installed["venv"]
    work = tempfile.mkdtemp(prefix="lorvex-venv-")
    atexit.register(shutil.rmtree, work, True)
    checkout = os.path.join(work, "checkout")
    os.makedirs(checkout)
    for part in PARTS:
        source = os.path.join(SOURCE, part)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(checkout, part),
                            ignore=shutil.ignore_patterns("__pycache__", "*.egg-info"))
        else:
            shutil.copy(source, checkout)
    venv = os.path.join(work, "venv")
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
    python = os.path.join(venv, "bin", "python")
    pip = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation",
                          "--no-cache-dir", "--quiet", checkout], env=environment(),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if pip.returncode != 0:
        raise AssertionError("pip install failed:\n" +
                             pip.stdout.decode("utf-8", "replace")[-3000:])
    shutil.rmtree(checkout)  # nothing may come from the sources any more
    _installed.update(python=python, venv=os.path.realpath(venv))
    return python, _installed["venv"]
