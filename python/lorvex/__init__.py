"""Lorvex for Python: converts the Vietnamese text of documents between Vietnamese charsets,
extracts their text and tells their charset, over the Lorvex library (ctypes).

    import lorvex
    unicode_rtf = lorvex.convert(tcvn3_rtf)                  # source "auto", target "UNICODE"
    text = lorvex.extract(unicode_rtf)                       # str, LF line ends, NFC
    result = lorvex.convert_path("in.rtf", "out/in.rtf")     # a Result row, never raises
    "Việt".encode("lorvex-vni"); b"Vi\\xd6t".decode("lorvex-tcvn3")

Charsets are named by id (20), name ("TCVN3") or alias ("ABC"), in any case. Every call is
independent and releases the GIL while the library works: threads and processes may run any of
them at once.
"""

import collections
import ctypes
import dataclasses
import datetime
import errno
import json
import os
import stat
import tempfile
import time
from typing import Iterator, List, Optional, Sequence, Tuple, Union

from . import _native

__all__ = [
    "__version__", "LorvexError", "CharsetError", "NotADocumentError", "NotRecognisedError",
    "TextConversionError", "Charset", "Detection", "Result", "charsets", "charset_id",
    "detect", "convert", "convert_file", "convert_path", "convert_text", "extract", "walk",
    "AUTO", "OK", "BAD_LENGTH", "BAD_CHARSET", "INPUT_UNREADABLE", "OUTPUT_UNWRITABLE",
    "NO_MEMORY", "WRITE_FAILED", "NOT_RECOGNISED", "NOT_A_DOCUMENT", "UNREPRESENTABLE",
    "INVALID_INPUT", "BAD_ARGUMENT",
]

_lib = _native.lib

__version__: str = _lib.lorvex_version().decode("ascii")

# Result codes, as in lorvex.h.
OK = 0
BAD_LENGTH = -1
BAD_CHARSET = 2
INPUT_UNREADABLE = 3
OUTPUT_UNWRITABLE = 4
NO_MEMORY = 5
WRITE_FAILED = 6
NOT_RECOGNISED = 7
NOT_A_DOCUMENT = 8
UNREPRESENTABLE = 9
INVALID_INPUT = 10
BAD_ARGUMENT = 11

# The source that converts each document by what its fonts say.
AUTO = 255

# Flags, as in lorvex.h.
_FORCE = 1
_GENERIC_FONTS = 2
_SUBSTITUTE = 4
_NFC = 8
_CRLF = 16
_RAW = 32
_OMIT = 64
_TRANSLIT = 128

# Verdicts of the checked conversion, and the words of the command's --log lines for them.
_VERDICT_CONVERT = 0
_VERDICT_UNCHANGED = 1
_VERDICT_NOT_A_DOCUMENT = 2
_VERDICT_FAILED = 3
_VERDICT_WORDS = {_VERDICT_CONVERT: "convert", _VERDICT_UNCHANGED: "unchanged",
                  _VERDICT_NOT_A_DOCUMENT: "skip", _VERDICT_FAILED: "fail"}

_DETECTED = {0: "charset", 1: "mixed", 2: "unicode", 3: "viqr", 4: "unknown"}


def _message(code: int) -> str:
    return _lib.lorvex_strerror(code).decode("utf-8")


class LorvexError(Exception):
    """A call of the library failed; ``code`` is its result code (lorvex.BAD_CHARSET, ...).

    The subclasses say what kind of failure it is in the standard hierarchy as well:
    CharsetError, NotADocumentError, NotRecognisedError and TextConversionError are ValueErrors.
    Every one pickles with its code and detail, so it crosses process pools and Dask intact.
    """

    def __init__(self, code: int, detail: Optional[str] = None):
        self.code = code
        self.detail = detail
        reason = _message(code)
        super().__init__("%s: %s" % (reason, detail) if detail else reason)

    def __reduce__(self):
        return (self.__class__, (self.code, self.detail))


class CharsetError(LorvexError, ValueError):
    """An unknown charset name or id (BAD_CHARSET); the message names the valid ones."""


class NotADocumentError(LorvexError, ValueError):
    """The input is neither RTF nor a document Lorvex reads (NOT_A_DOCUMENT)."""


class NotRecognisedError(LorvexError, ValueError):
    """The document does not show its charset; name the source (NOT_RECOGNISED)."""


class TextConversionError(LorvexError, ValueError):
    """Plain text that cannot be converted: a character the target lacks (UNREPRESENTABLE) or
    input that is no text of the source (INVALID_INPUT). ``line``, ``column`` and ``offset``
    (a byte offset in the input) say where."""

    def __init__(self, code: int, detail: Optional[str] = None, line: int = 0, column: int = 0,
                 offset: int = 0):
        super().__init__(code, detail)
        self.line = line
        self.column = column
        self.offset = offset

    def __reduce__(self):
        return (self.__class__, (self.code, self.detail, self.line, self.column, self.offset))


_ERRORS = {BAD_CHARSET: CharsetError, NOT_A_DOCUMENT: NotADocumentError,
           NOT_RECOGNISED: NotRecognisedError, UNREPRESENTABLE: TextConversionError,
           INVALID_INPUT: TextConversionError, NO_MEMORY: LorvexError}


def _error(code: int, detail: Optional[str] = None) -> Exception:
    if code == NO_MEMORY:
        return MemoryError(_message(code))
    return _ERRORS.get(code, LorvexError)(code, detail)


Charset = collections.namedtuple("Charset", "id name aliases")
Charset.__doc__ = "A charset of the library: its id, name and the aliases the command takes."


def _charset_rows() -> Tuple[Charset, ...]:
    rows = []
    index = 0
    while True:
        row = _lib.lorvex_charset_at(index)
        if not row:
            return tuple(rows)
        aliases = row.contents.aliases.decode("ascii")
        rows.append(Charset(row.contents.id, row.contents.name.decode("ascii"),
                            tuple(aliases.split(",")) if aliases else ()))
        index += 1


_CHARSETS = _charset_rows()
_NAMES = {c.id: c.name for c in _CHARSETS}


def charsets() -> List[Charset]:
    """The charsets: a list of Charset(id, name, aliases), in id order."""
    return list(_CHARSETS)


def _charset(charset: Union[int, str], what: str, auto: bool) -> int:
    if isinstance(charset, bool) or not isinstance(charset, (int, str)):
        raise TypeError("%s must be a charset name or id, not %s" % (what,
                                                                      type(charset).__name__))
    if isinstance(charset, int):
        found = charset if charset in _NAMES or (auto and charset == AUTO) else -1
    else:
        found = _lib.lorvex_charset_by_name(charset.strip().encode("utf-8", "replace"))
        if found == AUTO and not auto:
            found = -1
    if found < 0:
        valid = ", ".join(c.name for c in _CHARSETS)
        raise CharsetError(BAD_CHARSET, "%s %r (valid: %s%s)" % (what, charset,
                                                                 "auto, " if auto else "", valid))
    return found


def charset_id(charset: Union[int, str]) -> int:
    """The id of a charset given by id, name or alias; CharsetError (a ValueError) if none."""
    return _charset(charset, "charset", False)


def charset_name(charset: Union[int, str]) -> str:
    """The library's name of a charset given by id, name or alias ("abc" -> "TCVN3")."""
    return _NAMES[charset_id(charset)]


def _input(data, what: str = "data"):
    """The argument as something ctypes passes without a copy, and its length."""
    if isinstance(data, bytes):
        return data, len(data)
    if isinstance(data, str):
        raise TypeError("%s must be bytes, not str" % what)
    try:
        view = memoryview(data)
    except TypeError:
        raise TypeError("%s must be bytes-like, not %s" % (what, type(data).__name__)) from None
    if view.readonly or not view.contiguous:
        data = bytes(view)
        return data, len(data)
    view = view.cast("B")
    return (ctypes.c_char * len(view)).from_buffer(view), len(view)


@dataclasses.dataclass(frozen=True)
class Detection:
    """What a document's fonts and text say its charset is, as ``lorvex detect`` prints it.
    verdict: "charset", "mixed", "unicode", "viqr" or "unknown"; charset: the charset's name
    (also "UNICODE" and "VIQR"), None for mixed and unknown; text: the command's words."""
    verdict: str
    charset: Optional[str]
    mixed: Tuple[str, ...]
    text: str


def detect(data) -> Detection:
    """The charset of the RTF document ``data`` (bytes), from its font table and a sample of
    its text (at most a few megabytes are read)."""
    data, length = _input(data)
    found = _native.Detection()
    result = _lib.lorvex_detect(data, length, ctypes.byref(found))
    if result != OK:
        raise _error(result)
    return Detection(_DETECTED[found.verdict], _NAMES.get(found.charset),
                     tuple(_NAMES[found.mixed[i]] for i in range(found.mixed_count)),
                     found.text.decode("utf-8"))


def _checked(data, source, target, force, generic_fonts):
    """Runs the checked conversion: (result, report, buffer); the caller frees the buffer."""
    source_id = _charset(source, "source", True)
    target_id = _charset(target, "target", False)
    data, length = _input(data)
    flags = (_FORCE if force else 0) | (_GENERIC_FONTS if generic_fonts else 0)
    output = _native.Buffer()
    report = _native.Report()
    result = _lib.lorvex_convert(source_id, target_id, data, length, flags, ctypes.byref(output),
                                 ctypes.byref(report))
    return result, report, output


def convert(data, source: Union[int, str] = "auto", target: Union[int, str] = "UNICODE",
            force: bool = False, generic_fonts: bool = False) -> bytes:
    """The document ``data`` (bytes) converted from ``source`` to ``target``, checked as the
    lorvex command checks it: input that is not RTF raises NotADocumentError; a document that
    needs no change (already the target, no legacy text, or no text of a named legacy source's
    fonts) comes back as it is; with a named legacy source only the text that reads as that
    charset is decoded unless ``force``. ``generic_fonts`` maps every font to the target's
    generic faces."""
    result, report, output = _checked(data, source, target, force, generic_fonts)
    if result != OK:
        _native.lib.lorvex_buffer_free(ctypes.byref(output))
        raise _error(result, report.reason.decode("utf-8", "replace") or None)
    if report.verdict == _VERDICT_UNCHANGED:
        _native.lib.lorvex_buffer_free(ctypes.byref(output))
        return data if isinstance(data, bytes) else bytes(data)
    return _native.take(output)


@dataclasses.dataclass(frozen=True)
class Result:
    """One document of convert_path: the fields of the lorvex command's --log JSON lines.
    verdict: "convert" (written to output), "unchanged" (needs no change), "skip" (not a
    document) or "fail"; source: the charset read, or None; reason: why, in words."""
    path: str
    verdict: str
    source: Optional[str]
    target: str
    output: Optional[str]
    bytes_in: int
    bytes_out: int
    reason: str
    seconds: float
    time: str

    @property
    def ok(self) -> bool:
        """Whether the document is done: converted, or needing nothing."""
        return self.verdict != "fail"

    def to_json(self) -> str:
        """The row as the command writes it to --log, one line without its line end."""
        row = dataclasses.asdict(self)
        row["seconds"] = round(self.seconds, 3)
        return json.dumps(row, ensure_ascii=False, separators=(",", ":"))


def _utc_now() -> str:
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def _write_beside(path: str, chunks: Sequence, like: Optional[os.stat_result],
                  make_dirs: bool) -> int:
    """Writes chunks to a temporary file beside path and puts it in place; the bytes written.
    The file keeps like's permissions (not set-user-id or set-group-id) and times."""
    folder = os.path.dirname(os.path.abspath(path))
    if make_dirs:
        os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".lorvex-", dir=folder)
    try:
        written = 0
        with os.fdopen(handle, "wb") as out:
            for chunk in chunks:
                out.write(chunk)
                written += len(chunk)
            out.flush()
            os.fsync(out.fileno())
        if like is not None:
            os.chmod(temporary, stat.S_IMODE(like.st_mode) & ~(stat.S_ISUID | stat.S_ISGID))
            os.utime(temporary, ns=(like.st_atime_ns, like.st_mtime_ns))
        os.replace(temporary, path)
        return written
    except BaseException:
        os.unlink(temporary)
        raise


def _read(path) -> Tuple[bytes, os.stat_result]:
    with open(path, "rb") as f:
        info = os.fstat(f.fileno())
        if not stat.S_ISREG(info.st_mode):
            raise IsADirectoryError(errno.EISDIR, "not a regular file", path) if \
                stat.S_ISDIR(info.st_mode) else OSError(errno.EINVAL, "not a regular file", path)
        return f.read(), info


def _convert_to_path(src, dst, source, target, force, generic_fonts, copy_unchanged, touch,
                     make_dirs):
    """The work of convert_file and convert_path: (verdict word, source name, reason, bytes in,
    bytes out, output or None); raises for a failure."""
    data, info = _read(src)
    result, report, output = _checked(data, source, target, force, generic_fonts)
    try:
        reason = report.reason.decode("utf-8", "replace")
        source_name = _NAMES.get(report.source)
        if result != OK:
            raise _error(result, reason or None)
        verdict = _VERDICT_WORDS[report.verdict]
        like = None if touch else info
        if report.verdict == _VERDICT_CONVERT:
            # Written from the library's buffer itself: no copy of the output in Python.
            written = _write_beside(os.fspath(dst), [_native.view(output)], like, make_dirs)
            return verdict, source_name, reason, len(data), written, os.fspath(dst)
        if copy_unchanged and not _same_file(src, dst):
            written = _write_beside(os.fspath(dst), [data], info, make_dirs)
            return verdict, source_name, reason, len(data), written, os.fspath(dst)
        return verdict, source_name, reason, len(data), 0, None
    finally:
        _lib.lorvex_buffer_free(ctypes.byref(output))


def _same_file(a, b) -> bool:
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def convert_file(src, dst, source: Union[int, str] = "auto", target: Union[int, str] = "UNICODE",
                 force: bool = False, generic_fonts: bool = False, copy_unchanged: bool = False,
                 touch: bool = False, make_dirs: bool = False) -> Result:
    """Converts the document at ``src`` into ``dst`` (which may be the same path), checked as
    convert is. ``dst`` is written beside its place and replaced only when complete, keeping the
    original's permissions and modification time (``touch``: today's). A document that needs no
    change is not written (``copy_unchanged``: copied as it is to a different ``dst``);
    ``make_dirs`` makes the missing folders of ``dst`` for a file that is written. Raises
    FileNotFoundError and the other OSErrors for the files, LorvexError for the document."""
    started = time.monotonic()
    verdict, source_name, reason, bytes_in, bytes_out, output = _convert_to_path(
        src, dst, source, target, force, generic_fonts, copy_unchanged, touch, make_dirs)
    return Result(os.fspath(src), verdict, source_name, _NAMES[charset_id(target)], output,
                  bytes_in, bytes_out, reason, time.monotonic() - started, _utc_now())


def convert_path(src, dst, source: Union[int, str] = "auto", target: Union[int, str] = "UNICODE",
                 force: bool = False, generic_fonts: bool = False, copy_unchanged: bool = False,
                 touch: bool = False, make_dirs: bool = False) -> Result:
    """convert_file that never raises for a document's own failure (a missing or unreadable
    file, input that is not a document, a conversion that fails): the Result says what
    happened. Bad arguments (a charset no name knows, a wrong type) still raise."""
    target_name = _NAMES[charset_id(target)]
    _charset(source, "source", True)
    started = time.monotonic()
    try:
        verdict, source_name, reason, bytes_in, bytes_out, output = _convert_to_path(
            src, dst, source, target, force, generic_fonts, copy_unchanged, touch, make_dirs)
    except NotADocumentError as error:
        verdict, source_name, reason, output = "skip", None, error.detail or str(error), None
        bytes_in, bytes_out = _size(src), 0
    except (LorvexError, MemoryError) as error:
        verdict, source_name, reason, output = "fail", None, str(error), None
        bytes_in, bytes_out = _size(src), 0
    except OSError as error:
        verdict, source_name, output = "fail", None, None
        reason = error.strerror or str(error)
        bytes_in, bytes_out = _size(src), 0
    return Result(os.fspath(src), verdict, source_name, target_name, output, bytes_in, bytes_out,
                  reason, time.monotonic() - started, _utc_now())


def _size(path) -> int:
    try:
        return os.stat(path).st_size
    except OSError:
        return 0


def convert_text(data, source: Union[int, str], target: Union[int, str], omit: bool = False,
                 substitute: bool = False, translit: bool = False, nfc: bool = False) -> bytes:
    """Plain text converted as ``lorvex text`` converts it. A character the target lacks, or
    input that is no text of the source, raises TextConversionError with its place, unless
    ``omit`` (the command's -c: left out, invalid input skipped) or ``substitute``
    (--substitute: the target's substitute instead); ``translit`` writes the nearest form the
    target has (//TRANSLIT). ``nfc`` composes Unicode output too."""
    flags = ((_OMIT if omit else 0) | (_SUBSTITUTE if substitute else 0) |
             (_TRANSLIT if translit else 0) | (_NFC if nfc else 0))
    return _convert_text(data, _charset(source, "source", False),
                         _charset(target, "target", False), flags)[0]


def _convert_text(data, source_id: int, target_id: int, flags: int):
    data, length = _input(data)
    output = _native.Buffer()
    report = _native.TextReport()
    result = _lib.lorvex_convert_text(source_id, target_id, data, length, flags,
                                      ctypes.byref(output), ctypes.byref(report))
    converted = _native.take(output)
    if result != OK:
        message = report.message.decode("utf-8", "replace")
        if result in (UNREPRESENTABLE, INVALID_INPUT):
            raise TextConversionError(result, message, report.line, report.column, report.offset)
        raise _error(result)
    return converted, report


def extract(data, crlf: bool = False, raw: bool = False) -> str:
    """The plain text of the RTF document ``data`` (bytes), as ``lorvex extract`` gives it:
    LF line ends (``crlf``: CR LF) and Vietnamese letters composed (``raw``: as they stand)."""
    data, length = _input(data)
    output = _native.Buffer()
    result = _lib.lorvex_extract_utf8(data, length, (_CRLF if crlf else 0) | (_RAW if raw else 0),
                                      ctypes.byref(output))
    text = _native.take(output)
    if result != OK:
        raise _error(result)
    return text.decode("utf-8", "surrogatepass")


# The documents a walk finds, by extension (lower case).
DOCUMENT_EXTENSIONS = (".rtf",)


def walk(root, exclude=None, extensions: Sequence[str] = DOCUMENT_EXTENSIONS) -> Iterator[str]:
    """The documents under ``root`` as ``lorvex convert -r`` walks it: regular files whose
    extension (any case) is one of ``extensions``, in the order of their paths below root.
    Symbolic links are not followed (neither to directories nor to files), and the directory
    ``exclude`` (where the output goes) is not walked. Paths start with root."""
    root = os.fspath(root)
    excluded = os.path.realpath(exclude) if exclude is not None else None
    found = []
    for folder, directories, files in os.walk(root, followlinks=False):
        directories[:] = [d for d in directories
                          if not os.path.islink(os.path.join(folder, d)) and
                          (excluded is None or
                           os.path.realpath(os.path.join(folder, d)) != excluded)]
        for name in files:
            path = os.path.join(folder, name)
            if os.path.splitext(name)[1].lower() in extensions and not os.path.islink(path) and \
                    os.path.isfile(path):
                found.append((os.path.relpath(path, root).replace(os.sep, "/"), path))
    found.sort()
    return iter([path for _, path in found])


from . import _codecs  # noqa: E402  (registers the lorvex-* codecs)

_codecs.register()
