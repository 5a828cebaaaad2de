"""Lorvex for Python: converts the Vietnamese text of RTF documents between Vietnamese
charsets, and extracts their plain text. Standard library only (ctypes over the Lorvex shared
library).

    import lorvex
    unicode_rtf = lorvex.convert(tcvn3_rtf, "TCVN3", "UNICODE")
    text = lorvex.extract(unicode_rtf)

Charsets are named by id (20), name ("TCVN3") or alias ("ABC"), in any case. Failures raise
LorvexError, whose ``code`` is the library's result code. Every call is independent: calls may
run on several threads at once (ctypes releases the GIL while the library works).

The library is looked for in the file named by the environment variable LORVEX_LIBRARY, then
beside this module where the build or the installation put it, then on the system's library
path.
"""

import collections
import ctypes
import ctypes.util
import os
import sys

__all__ = ["LorvexError", "Charset", "charsets", "charset_id", "convert", "convert_file",
           "extract", "OK", "BAD_LENGTH", "BAD_CHARSET", "INPUT_UNREADABLE",
           "OUTPUT_UNWRITABLE", "WRITE_FAILED", "NOT_RECOGNISED", "AUTO"]

# Result codes, as in lorvex.h.
OK = 0
BAD_LENGTH = -1
BAD_CHARSET = 2
INPUT_UNREADABLE = 3
OUTPUT_UNWRITABLE = 4
WRITE_FAILED = 6
NOT_RECOGNISED = 7

# The source that converts each document by what its fonts say, as in lorvex.h.
AUTO = 255

_REASONS = {
    BAD_LENGTH: "bad input length",
    BAD_CHARSET: "unknown charset",
    INPUT_UNREADABLE: "the input cannot be opened or read",
    OUTPUT_UNWRITABLE: "the output file cannot be created or put in place",
    WRITE_FAILED: "the output refused a write",
    NOT_RECOGNISED: "the document does not show its charset; name the source",
}


class LorvexError(Exception):
    """A call failed; ``code`` is the library's result code (BAD_CHARSET, WRITE_FAILED...)."""

    def __init__(self, code, detail=None):
        self.code = code
        reason = _REASONS.get(code, "result %d" % code)
        super().__init__("%s: %s" % (reason, detail) if detail else reason)


Charset = collections.namedtuple("Charset", "id name aliases")

# The charsets of the library, with the names and aliases that the lorvex command accepts.
_CHARSETS = (
    Charset(0, "UNICODE", ("UCS-2", "UCS2", "UTF-16LE", "UTF16LE", "UTF-16", "UTF16")),
    Charset(1, "UTF-8", ("UTF8",)),
    Charset(2, "NCR-DEC", ("NCR", "NCRDEC")),
    Charset(3, "NCR-HEX", ("NCRHEX",)),
    Charset(4, "UNI-COMP", ("UNICOMP", "UNICODE-COMPOSITE")),
    Charset(5, "WINCP-1258", ("CP1258", "WINDOWS-1258", "WIN1258")),
    Charset(6, "HEX-ESCAPE", ("BACKSLASH-X",)),
    Charset(10, "VIQR", ()),
    Charset(11, "UVIQR", ()),
    Charset(20, "TCVN3", ("ABC", "TCVN-3")),
    Charset(21, "VPS", ()),
    Charset(22, "VISCII", ()),
    Charset(23, "BKHCM1", ()),
    Charset(24, "VIETWARE-F", ("VIETWAREF",)),
    Charset(40, "VNI", ()),
    Charset(41, "BKHCM2", ()),
    Charset(42, "VIETWARE-X", ("VIETWAREX",)),
)
_BY_NAME = {name.upper(): c.id for c in _CHARSETS for name in (c.name,) + c.aliases}
_IDS = frozenset(c.id for c in _CHARSETS)

# Where the build or the installation put the library, relative to this file; the source
# file itself holds a placeholder, not a path.
_LIBRARY_DIR = "@LORVEX_PYTHON_LIBRARY_DIR@"


def charsets():
    """The charsets: a list of Charset(id, name, aliases)."""
    return list(_CHARSETS)


def charset_id(charset):
    """The id of a charset given by id, name or alias; LorvexError(BAD_CHARSET) if none."""
    if isinstance(charset, int) and not isinstance(charset, bool):
        if charset in _IDS:
            return charset
    elif isinstance(charset, str):
        found = _BY_NAME.get(charset.strip().upper())
        if found is not None:
            return found
        if charset.strip().isdigit() and int(charset) in _IDS:
            return int(charset)
    raise LorvexError(BAD_CHARSET, repr(charset))


def _source_id(source):
    """charset_id, or AUTO for AUTO and "auto" (any case)."""
    if isinstance(source, str) and source.strip().upper() == "AUTO":
        return AUTO
    if source == AUTO and isinstance(source, int) and not isinstance(source, bool):
        return AUTO
    return charset_id(source)


def _library_candidates():
    if sys.platform == "win32":
        names = ["Lorvex.dll"]
    elif sys.platform == "darwin":
        names = ["liblorvex.0.dylib", "liblorvex.dylib"]
    else:
        names = ["liblorvex.so.0", "liblorvex.so"]
    explicit = os.environ.get("LORVEX_LIBRARY")
    if explicit:
        yield explicit
        return
    if not _LIBRARY_DIR.startswith("@"):
        here = os.path.dirname(os.path.abspath(__file__))
        for name in names:
            path = os.path.normpath(os.path.join(here, _LIBRARY_DIR, name))
            if os.path.exists(path):
                yield path
    found = ctypes.util.find_library("lorvex") or ctypes.util.find_library("Lorvex")
    if found:
        yield found
    yield from names


def _load():
    errors = []
    for candidate in _library_candidates():
        try:
            library = ctypes.CDLL(candidate)
            break
        except OSError as error:
            errors.append(str(error))
    else:
        raise ImportError("the Lorvex library cannot be loaded (set LORVEX_LIBRARY): " +
                          "; ".join(errors))
    byte_pointer = ctypes.POINTER(ctypes.c_ubyte)
    int_pointer = ctypes.POINTER(ctypes.c_int)
    library.InitLorvex.argtypes = []
    library.InitLorvex.restype = ctypes.c_int
    library.RtfMemExtractText.argtypes = [byte_pointer, byte_pointer, int_pointer, int_pointer,
                                          ctypes.c_int]
    library.RtfMemExtractText.restype = ctypes.c_int
    library.RtfMemConvert.argtypes = [ctypes.c_int, ctypes.c_int, byte_pointer, byte_pointer,
                                      int_pointer, int_pointer, ctypes.c_int]
    library.RtfMemConvert.restype = ctypes.c_int
    library.RtfFileConvert.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                       ctypes.c_char_p, ctypes.c_int]
    library.RtfFileConvert.restype = ctypes.c_int
    library.InitLorvex()
    return library


_lib = _load()

# A buffer's byte count travels as a C int.
_INT_MAX = 2**31 - 1


def _bytes_argument(data):
    if isinstance(data, str):
        raise TypeError("an RTF document is bytes, not str")
    data = bytes(data)
    if len(data) >= _INT_MAX:
        raise LorvexError(BAD_LENGTH, "%d bytes" % len(data))
    return data


def _run_to_buffer(call, data, capacity):
    """Runs a memory export, growing the output to the size it reports; the output without
    its terminator."""
    while True:
        source = ctypes.create_string_buffer(data, len(data))  # the export takes it writable
        output = (ctypes.c_ubyte * max(capacity, 1))()
        input_length = ctypes.c_int(len(data))
        output_size = ctypes.c_int(capacity)
        result = call(ctypes.cast(source, ctypes.POINTER(ctypes.c_ubyte)), output,
                      ctypes.byref(input_length), ctypes.byref(output_size))
        needed = output_size.value
        if result == WRITE_FAILED and capacity < needed:
            capacity = needed
            continue
        if result != OK:
            raise LorvexError(result)
        return bytes(output)[:needed]


def convert(data, source, target, generic_fonts=False):
    """Converts the RTF document ``data`` (bytes) from charset ``source`` to ``target``; the
    converted document as bytes. ``generic_fonts`` maps every font to the target's generic
    font instead of the font of the same face. ``source`` "auto" (or AUTO) converts the text
    of each font by the charset the font says; LorvexError(NOT_RECOGNISED) when none does."""
    data = _bytes_argument(data)
    source_id = _source_id(source)
    target_id = charset_id(target)
    font_option = 1 if generic_fonts else 0
    out = _run_to_buffer(
        lambda src, dst, length, size: _lib.RtfMemConvert(source_id, target_id, src, dst, length,
                                                          size, font_option),
        data, 2 * len(data) + 4096)
    return out[:-1]  # the zero byte after the document


def extract(data):
    """The plain text of the RTF document ``data`` (bytes), as str; paragraphs end in CR LF."""
    data = _bytes_argument(data)
    out = _run_to_buffer(
        lambda src, dst, length, size: _lib.RtfMemExtractText(src, dst, length, size, 1),
        data, 2 * len(data) + 2)
    return out[:-2].decode("utf-16-le", errors="surrogatepass")


def _path_argument(path):
    if path is None:
        return None
    path = os.fspath(path)
    if isinstance(path, bytes):
        return path
    # The Windows library takes a path that is valid UTF-8 as UTF-8, whatever the code page.
    return path.encode("utf-8") if sys.platform == "win32" else os.fsencode(path)


def convert_file(src_path, dst_path, source, target, generic_fonts=False):
    """Converts the RTF file ``src_path`` into ``dst_path`` (which may be the same file). The
    output is written to a temporary file beside it and replaces it only when complete.
    None reads standard input or writes standard output. ``source`` may be "auto", as for
    convert."""
    source_id = _source_id(source)
    target_id = charset_id(target)
    result = _lib.RtfFileConvert(source_id, target_id, _path_argument(src_path),
                                 _path_argument(dst_path), 1 if generic_fonts else 0)
    if result != OK:
        raise LorvexError(result, "%s -> %s" % (src_path, dst_path))
