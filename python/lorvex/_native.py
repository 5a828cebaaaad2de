"""The Lorvex shared library through ctypes: where it is found, and the prototypes."""

import ctypes
import ctypes.util
import os
import sys

# Where the installation put the library, relative to this package, when it is not inside it;
# the source holds a placeholder that the build or the installation replaces.
_LIBRARY_DIR = "@LORVEX_PYTHON_LIBRARY_DIR@"

if sys.platform == "win32":
    _NAMES = ("Lorvex.dll",)
elif sys.platform == "darwin":
    _NAMES = ("liblorvex.0.dylib", "liblorvex.dylib")
else:
    _NAMES = ("liblorvex.so.0", "liblorvex.so")


class Buffer(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_ubyte)), ("length", ctypes.c_size_t),
                ("capacity", ctypes.c_size_t)]


class Report(ctypes.Structure):
    _fields_ = [("verdict", ctypes.c_int), ("source", ctypes.c_int),
                ("reason", ctypes.c_char * 192)]


class Detection(ctypes.Structure):
    _fields_ = [("verdict", ctypes.c_int), ("charset", ctypes.c_int),
                ("mixed_count", ctypes.c_int), ("mixed", ctypes.c_int * 24),
                ("text", ctypes.c_char * 192)]


class TextReport(ctypes.Structure):
    _fields_ = [("substituted", ctypes.c_ulonglong), ("skipped", ctypes.c_ulonglong),
                ("offset", ctypes.c_ulonglong), ("line", ctypes.c_ulonglong),
                ("column", ctypes.c_ulonglong), ("code_point", ctypes.c_ulong),
                ("length", ctypes.c_int), ("first_byte", ctypes.c_int),
                ("message", ctypes.c_char * 192)]


class CharsetRow(ctypes.Structure):
    _fields_ = [("id", ctypes.c_int), ("name", ctypes.c_char_p), ("aliases", ctypes.c_char_p),
                ("description", ctypes.c_char_p)]


def _candidates():
    explicit = os.environ.get("LORVEX_LIBRARY")
    if explicit:
        yield explicit
        return
    here = os.path.dirname(os.path.abspath(__file__))
    # pip install puts the library inside the package.
    for name in _NAMES:
        yield os.path.join(here, name)
    if not _LIBRARY_DIR.startswith("@"):
        for name in _NAMES:
            yield os.path.normpath(os.path.join(here, _LIBRARY_DIR, name))
    found = ctypes.util.find_library("lorvex") or ctypes.util.find_library("Lorvex")
    if found:
        yield found
    yield from _NAMES


def _prototypes(lib):
    size = ctypes.c_size_t
    buffer_pointer = ctypes.POINTER(Buffer)
    table = {
        "lorvex_version": (ctypes.c_char_p, []),
        "lorvex_strerror": (ctypes.c_char_p, [ctypes.c_int]),
        "lorvex_charset_by_name": (ctypes.c_int, [ctypes.c_char_p]),
        "lorvex_charset_at": (ctypes.POINTER(CharsetRow), [size]),
        "lorvex_detect": (ctypes.c_int, [ctypes.c_char_p, size, ctypes.POINTER(Detection)]),
        "lorvex_convert": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, size,
                                          ctypes.c_uint, buffer_pointer, ctypes.POINTER(Report)]),
        "lorvex_convert_text": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, size,
                                               ctypes.c_uint, buffer_pointer,
                                               ctypes.POINTER(TextReport)]),
        "lorvex_extract_utf8": (ctypes.c_int, [ctypes.c_char_p, size, ctypes.c_uint,
                                               buffer_pointer]),
        "lorvex_buffer_free": (None, [buffer_pointer]),
    }
    for name, (restype, argtypes) in table.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes


def load():
    """The library, with its prototypes set; ImportError naming what was tried."""
    errors = []
    for candidate in _candidates():
        if os.path.isabs(candidate) and not os.path.exists(candidate):
            continue
        try:
            lib = ctypes.CDLL(candidate)
            _prototypes(lib)
            return lib
        except (OSError, AttributeError) as error:
            errors.append("%s: %s" % (candidate, error))
    raise ImportError("the Lorvex library cannot be loaded (install the lorvex package with pip, "
                      "or set LORVEX_LIBRARY to liblorvex.so / Lorvex.dll): " +
                      ("; ".join(errors) or "not found"))


lib = load()


def take(buffer):
    """The bytes of a filled Buffer (copied), the buffer freed."""
    try:
        return ctypes.string_at(buffer.data, buffer.length) if buffer.length else b""
    finally:
        lib.lorvex_buffer_free(ctypes.byref(buffer))


def view(buffer):
    """A memoryview over a filled Buffer, valid until the buffer is freed."""
    if not buffer.length:
        return memoryview(b"")
    array = (ctypes.c_ubyte * buffer.length).from_address(ctypes.addressof(buffer.data.contents))
    return memoryview(array).cast("B")
